// The palettes of the scenes: index 0 the clear colour, 1-176 eleven ramps of 16 shades
// of the scene's own (sky, far scenery, ground, rock, plants, near scenery, two hulls,
// glow, end enemy, shots), 192-251 four ramps of 15 shades every scene shares (metal,
// fire, lamp green, cockpit blue) for the craft, the panel and the effects, 252-254 white,
// black and panel grey, and 255 the colour key (never shown).
#pragma once
#include <cstdint>

#include "data/palette.h"

namespace tarvesk::content {

constexpr uint8_t kClear = 0, kWhite = 252, kBlack = 253, kPanelGrey = 254, kKey = 255;

// Palette index of a shade (0 dark .. 15 light) of a ramp (0-10 the scene's, 16-19 shared).
uint8_t shade(uint8_t ramp, int level);

// The palette of scene 1..10.
Palette scene_palette(int scene);

}  // namespace tarvesk::content
