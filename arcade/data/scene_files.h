// The names of every file a scene loads, scene by scene (scenes 1-10), and the bounds the
// tables must keep: at most 236 sprites, 32 effect slots, 20 copies of an effect.
// An empty name means there is nothing to load.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/errors.h"

namespace tarvesk {

constexpr int kSceneCount = 10;
constexpr size_t kMaxSprites = 236;
constexpr size_t kEffectSlots = 32;
constexpr int kMaxEffectCopies = 20;

struct SpriteFile {
  std::string name;
  bool colour_key = true;  // index 255 is transparent
};

struct EffectSlot {
  std::string name;  // "" = an unused slot
  int copies = 0;
};

struct SceneFiles {
  std::string palette;
  std::string layout;
  std::string schedule;
  std::string music;
  std::string end_music;
  std::string loading_picture;
  std::string loading_palette;
  std::vector<SpriteFile> sprites;
  std::array<EffectSlot, kEffectSlots> effects;
  int effect_count = 0;  // slots in use, from slot 0
};

// The files of scene 1..10; nullptr for any other number.
const SceneFiles* scene_files(int scene);

// Checks a table against the bounds; error 24 with the scene's palette name as detail
// when it breaks one.
bool check_scene_files(const SceneFiles& files, ErrorState& error);

}  // namespace tarvesk
