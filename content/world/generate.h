// Writes the land's data into a data directory: the textures into
// "VuzuRoviv/bitmaps", the text world "VuzuRoviv/land.wld", and the binary world
// "VuzuRoviv/land.kavrel" that the engine makes from it; then loads the binary world
// back to check it. Uses the engine (and closes it at the end).
#pragma once
#include <string>
#include <vector>

#include "textures/texture_files.h"

namespace content {

struct GenerateResult {
  std::string error;                 // empty on success
  int text_polygons = 0;             // polygons in the text world file
  int loaded_polygons = 0;           // polygons of the world loaded from it (after splitting)
  std::vector<std::string> files;    // every file written, relative to the data directory
  std::vector<SheetEntry> pictures;  // the bitmaps, for a contact sheet
  bool ok() const { return error.empty(); }
};

// `progress` (may be null) is told each step in a line of text.
GenerateResult generate_land(const std::string& data_directory, void (*progress)(const std::string&) = nullptr);

// The land and everything else the game reads: the soldier models, the sounds, the splash
// pictures and the game window's pictures.
GenerateResult generate_game_data(const std::string& data_directory,
                                  void (*progress)(const std::string&) = nullptr);

}  // namespace content
