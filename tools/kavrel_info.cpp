// kavrel-info: starts the engine library, prints the world formats it knows, loads an
// empty world and closes the engine again.
#include <cstdio>

#include "kavrel_api.h"

int main() {
  std::printf("Kavrel 3D engine\n");
  int count = 0;
  const char** names = Kavrel_engine_get_supported_formats_names_array(&count);
  const char** extensions = Kavrel_engine_get_supported_formats_extensions_array(&count);
  std::printf("Supported world formats:\n");
  for (int i = 0; i < count; i++) std::printf("  %-8s %s\n", extensions[i], names[i]);

  if (Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE) != 0) {
    std::printf("Loading an empty world failed: %s\n", Kavrel_engine_get_last_error());
    Kavrel_engine_close();
    return 1;
  }
  std::printf("Empty world loaded: engine empty = %s, editor mode = %s\n",
              Kavrel_engine_is_engine_empty() ? "yes" : "no", Kavrel_engine_is_editor_mode() ? "yes" : "no");
  Kavrel_engine_close();
  std::printf("Engine closed.\n");
  return 0;
}
