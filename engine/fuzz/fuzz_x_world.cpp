// Fuzz target for the DirectX text mesh reader: any bytes, read from memory in viewer and in
// editor mode, must load (and digest) or fail with a report, never crash. A world that loads
// in editor mode is written again as a DirectX file, and what the writer writes must read
// back. Seed: a mesh among a template, frames, a header and a referenced material.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/engine_state.h"
#include "core/world_state.h"
#include "fuzz/fuzz_engine_start.h"
#include "kavrel_api.h"
#include "worldfiles/read_world.h"
#include "worldfiles/x_world.h"

namespace {

const char kSeed[] = R"X(xof 0303txt 0032
template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 [...]
}
# a comment
Header { 1; 0; 1; }
Material Shiny { 0.2;0.4;1.0;1.0;; 5.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh Box {
    5;
    0.0;0.0;0.0;, 0.0;2.0;0.0;, 2.0;2.0;0.0;, 2.0;0.0;0.0;, 0.0;0.0;3.0;;
    2;
    4;0,1,2,3;,
    3;0,3,4;;
    MeshNormals { 1; 0;0;1;; 2; 4;0,0,0,0;, 3;0,0,0;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      Material {
        0.5;0.25;0.999;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;
        TextureFilename { "C:\\models\\Brick.png"; }
      }
      { Shiny }
    }
    MeshTextureCoords { 5; 0.0;0.0;, 0.0;1.0;, 1.0;1.0;, 1.0;0.0;, 0.5;0.5;; }
  }
}
)X";

bool read_and_digest(const std::string& text, int editor) {
  return fuzz_read_and_digest(x_read_world_from_memory, text, editor, "fuzz.x");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_read_write_read(x_read_world_from_memory, x_write_world_to_text, data, size, "fuzz.x");
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  add(reinterpret_cast<const uint8_t*>(kSeed), sizeof kSeed - 1);
  fuzz_start_engine_once();
  // The seed as the writer writes it.
  std::string text(kSeed);
  if (read_and_digest(text, EDITOR_MODE)) {
    std::string again;
    if (x_write_world_to_text(nullptr, &again)) add(reinterpret_cast<const uint8_t*>(again.data()), again.size());
  }
  fuzz_fresh_world_without_bitmaps(0);
  g_engine.world_loaded = 0;
}
