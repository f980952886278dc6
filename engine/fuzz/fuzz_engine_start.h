// What the world-reader fuzz targets share: the engine started once, headless, on the
// simulated clock, quiet, writing its logs into a private folder; a fresh world per input;
// and reading a text into it with digestion.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/engine_state.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "session/lifecycle.h"
#include "worldfiles/read_world.h"

inline void fuzz_start_engine_once() {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("KAVREL_HEADLESS", "1", 1);
  kp::clock_use_simulated(1000);
  // Log files and anything else the engine writes go to a private folder.
  std::string dir = kp::make_temp_dir("kavrel-fuzz-");
  if (!dir.empty() && chdir(dir.c_str()) != 0) std::abort();
  engine_lazy_start();
  engine_set_reporting(0);
}

// A fresh world of the mode, as a load makes it.
inline void fuzz_fresh_world(int editor) {
  engine_close(0);
  engine_reset_world_state(editor);
}

// A fresh world of the mode that loads no bitmap.
inline void fuzz_fresh_world_without_bitmaps(int editor) {
  fuzz_fresh_world(editor);
  g_world.settings.dont_load_bitmaps = 1;
}

// Reads `text` with `read` (a reader of world text in memory: text, size, name) into a fresh
// world of the mode and digests it; true when both succeed, the world then counting as loaded.
template <class Reader>
bool fuzz_read_and_digest(Reader read, const std::string& text, int editor, const char* name) {
  fuzz_fresh_world_without_bitmaps(editor);
  if (read(text.data(), text.size(), name) != 0) return false;
  if (engine_digest_worlds("", &g_world, 1) != 0) return false;
  g_engine.world_loaded = 1;
  return true;
}

// One input of a format whose writer gives text: read in viewer and in editor mode, and what
// the editor world writes must read back ("whatever the writer writes, its reader reads").
template <class Reader, class Writer>
void fuzz_read_write_read(Reader read, Writer write, const uint8_t* data, size_t size, const char* name) {
  fuzz_start_engine_once();
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz_read_and_digest(read, text, 0, name);
  if (fuzz_read_and_digest(read, text, EDITOR_MODE, name)) {
    std::string again;
    if (write(nullptr, &again)) {
      fuzz_fresh_world_without_bitmaps(EDITOR_MODE);
      if (read(again.data(), again.size(), name) != 0) std::abort();
    }
  }
  fuzz_fresh_world_without_bitmaps(0);
  g_engine.world_loaded = 0;
}
