// Fuzz target for the binary world reader: any bytes, read in viewer and in editor mode, must
// load or fail with a report, never crash, and a world that loads must save again. Seeds
// are files of the sample world made by the writer.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/report.h"
#include "core/world_state.h"
#include "fuzz/binary_sample_world.h"
#include "fuzz/fuzz_engine_start.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "worldfiles/binary_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start_engine_once();
  for (int editor : {0, EDITOR_MODE}) {
    fuzz_fresh_world(editor);
    if (bfl_read_world_from_memory(data, size, "fuzz.kavrel", nullptr) == 0) {
      g_engine.world_loaded = 1;
      std::vector<uint8_t> again;
      bfl_write_world_to_memory("fuzz.kavrel", nullptr, 0, &again);
    }
  }
  fuzz_fresh_world(0);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  fuzz_start_engine_once();
  for (int editor : {0, EDITOR_MODE}) {
    if (Kavrel_engine_load_world(nullptr, "", "", editor) != 0) continue;
    if (!binary_sample::build(editor != 0)) continue;
    std::vector<uint8_t> file;
    if (bfl_write_world_to_memory("sample.kavrel", nullptr, 0, &file) == 0) add(file.data(), file.size());
  }
  fuzz_fresh_world(0);
}
