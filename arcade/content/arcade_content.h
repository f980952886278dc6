// The generator of the arcade game's data files: every file the ten scenes name (from the
// catalogue), the cut-scene (e.tvd), the high-score table the game ships with and a fresh
// installation's settings. Fixed seeds and no clock: the same bytes on every run.
#pragma once
#include <string>

namespace tarvesk {

// Writes the data files into a native folder (made when missing). False, with a line on
// standard error, when a file cannot be written.
bool write_arcade_content(const std::string& native_dir);

// The cut-scene: the craft crossing a night sky over a planet, with the hum of its
// engine, as a file the video player reads.
std::string make_cut_scene();

}  // namespace tarvesk
