// Fuzz target for the raw triangle reader: any bytes, read from memory in viewer and in
// editor mode, must load (and digest) or fail with a report, never crash. A world that loads
// in editor mode is written again as raw triangles, and what the writer writes must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/engine_state.h"
#include "core/world_state.h"
#include "fuzz/fuzz_engine_start.h"
#include "kavrel_api.h"
#include "worldfiles/raw_world.h"
#include "worldfiles/read_world.h"

namespace {

const char kSeed[] =
    "0 0 0  0 1 0  1 1 0\n"
    "\n"
    "0.5 -2 1e2  3 4 5  6 7 8.25 trailing text\r\n"
    "1 1 1 2 2 2 3 3 3\n"
    "0 0 5 0 1 5 1 1\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_read_write_read(raw_read_world_from_memory, raw_write_world_to_text, data, size, "fuzz.raw");
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  add(reinterpret_cast<const uint8_t*>(kSeed), sizeof kSeed - 1);
}
