// The generated game world for the frame benchmarks: finding and loading it with the game's
// load flags, a headless window of a given size, and a fixed camera path of a few hundred
// poses laid out from the world itself (along the road, across the terrain, at and inside
// the buildings).
#pragma once
#include <string>
#include <vector>

#include "kavrel_api.h"
#include "kplatform/window.h"

namespace frame_bench {

struct Pose {
  double location[3];
  double direction[3];
  const char* kind;  // "road", "terrain", "building", "inside"
};

// The data folder the build writes (compile definition), or $KAVREL_DATA_DIR.
std::string data_directory();

// Loads VuzuRoviv/land.kavrel with load flags 128 and makes the player's camera ready for
// steering by hand (no automatic camera advance). False with a reason.
bool load_world(std::string* why);

// The player's camera of the loaded world.
KAVREL_HANDLE camera();

// A headless window whose client area is width x height, with the picture quality set so
// that the camera picture has exactly that size. One window per size, kept for the process.
kp::Window window_for(int width, int height);

// The fixed path, the same on every run for the same world.
const std::vector<Pose>& path();

// Puts the camera at a pose.
void place(const Pose& pose);

// Renders one frame at the camera's pose into the window and copies it there, as the game
// does (render on the device context, then copy). False when the engine refused.
bool render_frame(kp::Window window);

}  // namespace frame_bench
