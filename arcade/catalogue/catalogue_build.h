// What the two halves of the catalogue's tables share while they are built: the kinds
// (catalogue.cpp) hand themselves to the scenes (catalogue_scenes.cpp).
#pragma once
#include <array>
#include <span>
#include <vector>

#include "catalogue/catalogue.h"

namespace tarvesk::catalogue_build {

// Fills the ten scenes from the kinds (sorted by id).
void build_scenes(std::array<SceneInfo, 10>& scenes, std::span<const KindInfo> kinds);
// The ids of the kinds within [first, last].
std::vector<uint16_t> kinds_between(std::span<const KindInfo> kinds, int first, int last);
// A scene's sprite list from its kinds: its own pictures by key, then the shared ones.
void finish_scene_pictures(SceneInfo& s, std::span<const KindInfo> kinds);

}  // namespace tarvesk::catalogue_build
