// The mission world as the game first shows it, for pictures and the viewer: the objects
// the game hides at its start hidden (templates, wrecks, the zone, the barrier's pieces,
// the effects), and the soldiers standing at their start points, animated.
#pragma once
#include <string>
#include <vector>

#include "kavrel_api.h"

namespace content {

// Disables every object the game disables when it starts (the vehicles and the helicopter
// stay, so they can be seen driving and flying their tracks). Returns how many it found.
int hide_what_the_game_hides();

// Makes the soldiers from the MD2 files in `models_dir` with skins loaded from
// `bitmaps_dir`: five enemies at their start points, the two guards at their posts, six
// staff soldiers at theirs, each playing its model's first sequence ("idle"). Returns the
// objects made (an empty list when a model cannot be loaded).
std::vector<KAVREL_HANDLE> place_soldiers(const std::string& models_dir, const std::string& bitmaps_dir);

// Whether the loaded world is the mission's (it holds the game's zone and convoy).
bool is_mission_world();

}  // namespace content
