// The game's world "VuzuRoviv/land": a valley ringed by hills with a fenced base, a road
// through a checkpoint with a barrier, a dirt road up into the hills, the convoy's and
// the helicopter's tracks, the player's camera, a sky panorama and haze. Its textures and
// its scene are described here; generate.h writes them.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "textures/rgb_image.h"

namespace content {

// A texture of the land to make: its bitmap's name, size and file kind, and the recipe that
// paints it.
struct TexturePlan {
  std::string name;  // bitmap base name (content_names.h)
  int width = 256, height = 256;
  bool jpeg = false;   // written as JPEG, else as an 8-bit BMP
  bool tiles = false;  // repeated across surfaces, so it must meet itself without a seam
  std::function<RgbImage(int width, int height)> make;
};

// Every texture of the land, in the order they are written.
std::vector<TexturePlan> land_textures();

// What the scene needs to know of the written textures.
struct LandTextureFacts {
  int fence_transparent_index = 0;  // the engine's number of the fence's hole colour
  // The engine's number of the see-through colour of each picture that has one, by name.
  std::map<std::string, int> transparent_numbers;
};

Scene build_land_scene(const LandTextureFacts& facts);

}  // namespace content
