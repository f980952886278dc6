// Where the game's files are: "..\data\<name>" from the current directory, or a folder a
// test or a run names. An empty name means nothing to load.
#pragma once
#include <string>

namespace tarvesk {

constexpr const char* kDefaultDataDir = "..\\data";

// The path of a data file: the folder joined with the name as the platform joins paths.
std::string data_path(const std::string& data_dir, const std::string& name);

// Reads a whole data file; false when it cannot be opened or read.
bool read_data_file(const std::string& path, std::string* bytes);

}  // namespace tarvesk
