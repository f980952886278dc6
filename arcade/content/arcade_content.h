// The generator of the arcade game's data files. So far it makes the high-score table the
// game ships with; the scenes' pictures, palettes, layouts and sounds join it with them.
#pragma once
#include <string>

namespace tarvesk {

// Writes the data files into a native folder (made when missing). False, with a line on
// standard error, when a file cannot be written.
bool write_arcade_content(const std::string& native_dir);

}  // namespace tarvesk
