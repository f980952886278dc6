// kavrel-content: writes the game's world data into a data directory (the build runs it
// to fill build/<config>/data). Optionally also a contact sheet of the textures.
#include <cstdio>
#include <cstring>
#include <string>

#include "kavrel_api.h"
#include "textures/texture_files.h"
#include "world/generate.h"

namespace {

void usage(FILE* to) {
  std::fprintf(to,
               "usage: kavrel-content DATA_DIR [--contact-sheet FILE.png] [--quiet]\n"
               "Writes the world VuzuRoviv/land (.wld, .kavrel and bitmaps), the soldier models, the\n"
               "sounds and the pictures of the game into DATA_DIR.\n");
}

void print_step(const std::string& line) { std::printf("kavrel-content: %s\n", line.c_str()); }

}  // namespace

// Arguments may come in any order. --help or -h prints usage to stdout and exits 0.
// --contact-sheet takes the next argument only when there is one; a trailing --contact-sheet falls
// through to the error branch. The first argument not starting with '-' is DATA_DIR, and a second
// such argument is an error with exit code 2.
int main(int argc, char** argv) {
  std::string data_dir, sheet;
  bool quiet = false;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      usage(stdout);
      return 0;
    } else if (!std::strcmp(argv[i], "--contact-sheet") && i + 1 < argc) {
      sheet = argv[++i];
    } else if (!std::strcmp(argv[i], "--quiet")) {
      quiet = true;
    } else if (argv[i][0] != '-' && data_dir.empty()) {
      data_dir = argv[i];
    } else {
      std::fprintf(stderr, "kavrel-content: unexpected argument %s\n", argv[i]);
      usage(stderr);
      return 2;
    }
  }
  if (data_dir.empty()) {
    usage(stderr);
    return 2;
  }
  // When --quiet is given, no progress callback is passed, so generate_game_data reports no steps;
  // the polygon counts below are skipped as well.
  content::GenerateResult result = content::generate_game_data(data_dir, quiet ? nullptr : print_step);
  if (!result.ok()) {
    std::fprintf(stderr, "kavrel-content: FAILED: %s\n", result.error.c_str());
    return 1;
  }
  if (!quiet)
    std::printf("kavrel-content: %d polygons written, %d after the engine's splitting\n", result.text_polygons,
                result.loaded_polygons);
  if (!sheet.empty()) {
    std::string why;
    bool ok = content::write_contact_sheet(result.pictures, sheet, &why);
    // The engine is closed as soon as the contact sheet has been written, whether or not that
    // worked, and before the outcome is printed. Runs without --contact-sheet return without this
    // call.
    Kavrel_engine_close();
    if (!ok) {
      std::fprintf(stderr, "kavrel-content: FAILED: %s\n", why.c_str());
      return 1;
    }
  }
  return 0;
}
