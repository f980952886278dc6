// Fuzz target for the text world reader: any bytes, read from memory in viewer and in editor
// mode, must load (and digest) or fail with a report, never crash; INCLUDE_FILE: records
// open nothing. A world that loads in editor mode is written again, and what the writer
// writes must read back. Seeds: a design of every record kind and the binary sample world
// written as text.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/world_state.h"
#include "fuzz/binary_sample_world.h"
#include "fuzz/fuzz_engine_start.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "media/sound_record.h"
#include "render/cameras/camera_list.h"
#include "worldfiles/read_world.h"
#include "worldfiles/text_world_reader.h"
#include "worldfiles/text_world_writer.h"

namespace {

const char kSeedDesign[] = R"WLD(BEGIN_DESIGN:
ATMOSPHERE: 100 110 120 FOG: 0.25  LIGHT: 3
DEFAULT_COLOR: 10 20 30
CAMERA: cam LOCATION: 1 2 3 AXIS_X: 0 -1 0 AXIS_Y: 1 0 0 AXIS_Z: 0 0 1 VIEW_FIELD: 60 CULLING_DEPTH: 500
  EYE_DISTANCE: 2.5 TRACK: path 0.5 0.25 1 CHASE: car 1 2 3 CHASE_TYPE: CHASE_LOCATION 0.5 CHASE_DISTANCE: 12
  PHYSICS: SPEED: 1 2 3 FORCE: 0 0 -1 MAX_SPEED: 40 FRICTION: 0.25 ELASTICITY: 0.5 ROTATION: OBJECT_SPACE 0 0 90
END_CAMERA: cam
BACKGROUND: sky NUMBER_OF_FRAMES: 2 REPLACE_RATE: 1 PICTURES_EXTENSION: jbm
  PICTURES: sky1 sky2
  DISTANCE: 5000 BOTTOM: -10 BOTTOM_INTENSITY: 80 INTENSITY_STEP: 0.5 CURRENT: YES END_BACKGROUND: sky
LIGHT: lamp LOCATION: 10 20 30 DIRECTION: 0 0 -1 COLOR: 255 128 64 AMBIENT: 1.5 10 0.5 2 RAYTRACING: YES
  DISTANCE: 100 TARGET: GROUP house AUTO: YES LIGHT_ADD
  TYPE: LIGHT_DIRECTIONAL LIGHT_DIFFUSE
END_LIGHT: lamp
TRACK: path CYCLIC: YES 0 0 0 10 0 0 10 10 0.5 END_TRACK: path
SOUND: bell OBJECT_TYPE: group OBJECT_NAME: house FILE_NAME: bell.wav END_SOUND: bell
ANIMATION: fire NUMBER_OF_FRAMES: 2 TIMES: 10 20 BACK: b1 b2 FRONT: f1 f2 END_ANIMATION: fire
BEGIN_MODULE: main
  OBJECT: MODULE_NAME: house MATRIX: 1 0 0 0 0 1 0 0 0 0 1 0 100 0 0 1 END_OBJECT:
  DYNAMIC: car MODULE_NAME: car FATHER: NONE TYPE: CAR CONTROL: COMPUTER TRACK: path 0 0 1 CHASE: NO_CHASE
    CHASE_TYPE: CHASE_TRACK_FALL2 0.5 CHASE_DISTANCE: 3
    PHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 20 FRICTION: 0.5 ELASTICITY: 0.25 ROTATION: WORLD_SPACE 0 0 0
    MATRIX: 0 1 0 -1 0 0 0 0 1 LOCATION: 50 60 0 SCALE: 1 1 1
  END_OBJECT: car
END_MODULE: main
BEGIN_MODULE: house
  POLYGON: ground COLOR: 100 150 100 BITMAP: grass.bmp SECOND lm TRANSPARENT: -1  DISABLE_BLENDING ROTATED: NO
    LIGHT_DIMINUTION: 40 NUM_OF_POINTS: 4
    0 0 0   0 1  100  RGB: 250 251 252  UV2: 0 0.5
    0 8 0   0 0  100  RGB: 10 20 30     UV2: 0 0
    8 8 0   1 0  100  RGB: 1 2 3        UV2: 0.5 0
    8 0 0   1 1  100  RGB: 4 5 6        UV2: 0.5 0.5
  POLYGON: roof ORIENTATION: TOP COLOR: -1 10 10 BITMAP: ANIMATION fire TRANSPARENT: 0  NORMAL_GLASS
    ROTATED: YES LIGHT_DIMINUTION: 20 NUM_OF_POINTS: 3
    0 0 10   0.25 0.5 100  RGB: 7 8 9   N: 0 0 127
    0 4 10   0.25 0   100  RGB: 7 8 9   N: 0 0 127
    4 4 10   0.75 0   400
  POLYGON: RELEASE_SAVE: NO COLOR: 1 2 3 NUM_OF_POINTS: 3
    0 0 20 0 0 0
    0 4 20 0 1 50
    4 4 20 1 1 250
END_MODULE: house
BEGIN_MODULE: car
  POLYGON: body ORIENTATION: FRONT COLOR: 1 2 3 BITMAP: NO_BITMAP TRANSPARENT: 5  DARK_FILTER_GLASS ROTATED: NO
    NUM_OF_POINTS: 3
    0 0 0   0 0 100
    0 2 0   0 1 100
    2 2 0   1 1 100
END_MODULE: car
END_DESIGN:
)WLD";

bool read_and_digest(const std::string& text, int editor) {
  auto read = [](const char* t, size_t n, const char* name) { return text_read_world_from_memory(t, n, name); };
  return fuzz_read_and_digest(read, text, editor, "fuzz.wld");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start_engine_once();
  const std::string text(reinterpret_cast<const char*>(data), size);
  read_and_digest(text, 0);
  if (read_and_digest(text, EDITOR_MODE)) {
    std::vector<std::string> files;
    if (text_write_world_files("fuzz", nullptr, 0, &files) == 0) {
      // Whatever the writer writes, its reader reads.
      fuzz_fresh_world_without_bitmaps(EDITOR_MODE);
      if (text_read_world_from_memory(files[0].data(), files[0].size(), "again.wld") != 0) std::abort();
    }
  }
  fuzz_fresh_world_without_bitmaps(0);
  sound_free_all();
  g_engine.world_loaded = 0;
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  fuzz_start_engine_once();
  add(reinterpret_cast<const uint8_t*>(kSeedDesign), sizeof kSeedDesign - 1);
  // The binary sample world (patches, fragments, every optional polygon field) as text.
  if (Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE) == 0 && binary_sample::build(true)) {
    // Its cameras chase an object that only its viewer-mode form has; here they chase the
    // dynamic group, so that the seed digests.
    for (Camera* c = camera_list_first(); c; c = c->next)
      if (c->motion.chased_name) mem_replace_text(&c->motion.chased_name, "car");
    std::vector<std::string> files;
    if (text_write_world_files("sample", nullptr, 0, &files) == 0)
      add(reinterpret_cast<const uint8_t*>(files[0].data()), files[0].size());
  }
  fuzz_fresh_world_without_bitmaps(0);
  sound_free_all();
}
