// The levels' layouts and enemy schedules, made from the catalogue with fixed seeds.
//
// List 0 (layer-1 positions): the sky tiles and the far scenery. List 1 (scroll
// positions): the ground, its set pieces, ground units, pick-ups, the end enemy, and in
// scenes 6, 8 and 9 (no schedule) the flyers. List 2 (layer-2 positions): the near scenery.
// Scenery starts at -800 and earlier, so the first screen is full when a level starts.
// Schedules (scenes 1-5): waves of flyers; a record's offset is the screen x where the
// flyer appears, its first parameter the path, its second the flyer's place in its wave
// (a supply carrier's first parameter is the pick-up it carries).
#pragma once
#include "data/layout.h"

namespace tarvesk::content {

// World rows: the ground's top and the vertical range flyers use.
constexpr int kGroundY = 560;
constexpr int kFlyTop = 40, kFlyBottom = 500;

Layout level_layout(int scene);
Schedule level_schedule(int scene);  // empty for scenes without one

}  // namespace tarvesk::content
