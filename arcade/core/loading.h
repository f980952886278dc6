// Loading a scene's files onto the devices: pictures into display surfaces, sounds into
// effect and music buffers, the layouts into their lists. An empty name loads nothing and
// succeeds. Every failure sets its code and returns false: a file's own error has its path
// as detail, a device's failure on a file " (<path>)".
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/settings.h"
#include "data/errors.h"
#include "data/layout.h"
#include "data/scene_files.h"
#include "devices/devices.h"

namespace tarvesk {

struct SurfacePicture {
  int surface = -1;  // -1: nothing loaded
  int width = 0, height = 0;
};

// A picture file into a new surface of its size (errors 8, 24, 11, 9, 10); with
// `colour_key` palette index 255 is transparent. Nothing is left behind on failure.
bool load_picture_surface(Display& display, const std::string& data_dir, const std::string& name,
                          bool colour_key, SurfacePicture* out, ErrorState& error);

// A palette file for the display (errors 6, 25), then given to it: error 7 with the path
// when the display refuses it. An empty name leaves the display's palette as it is.
bool load_display_palette(Display& display, const std::string& data_dir, const std::string& name,
                          Palette* out, ErrorState& error);

struct SceneSounds {
  std::array<std::vector<int>, kEffectSlots> effects;  // the buffers of each slot's copies
  int music = -1;
  int end_music = -1;
};

// The scene's effects (only when sound is on) and music (only when music is on). Each
// effect is loaded once and duplicated to its number of copies; when a duplicate cannot
// be made, the copies so far are released and the effect is loaded again into a software
// buffer, once. Errors 12 / 13 (effects), 14 / 15 (music), 24 for a table out of bounds.
// On failure what was loaded stays in `out`, for release_scene_sounds.
bool load_scene_sounds(Audio& audio, const std::string& data_dir, const SceneFiles& files,
                       const GameSettings& settings, SceneSounds* out, ErrorState& error);
void release_scene_sounds(Audio& audio, SceneSounds* sounds);

// The level layout and enemy schedule of a scene (errors 16-19).
bool load_scene_layouts(const std::string& data_dir, const SceneFiles& files, Layout* layout,
                        Schedule* schedule, ErrorState& error);

}  // namespace tarvesk
