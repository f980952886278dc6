// What the world-reader fuzz targets share: the engine started once, headless, on the
// simulated clock, quiet, writing its logs into a private folder; and a fresh world per input.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/engine_state.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "session/lifecycle.h"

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
