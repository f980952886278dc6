// Fuzz target for the MD2 model reader: any bytes load as a 3D animation or fail with a
// report, never crash; a model that loads plays every one of its sequences (poses through
// whole cycles, a blend between sequences, backwards play) and is deleted again.
#include <cstdint>
#include <string>
#include <vector>

#include "core/animation3d_record.h"
#include "core/handles.h"
#include "fuzz/fuzz_engine_start.h"
#include "kavrel_api.h"
#include "md2_writer.h"
#include "media/animation3d.h"
#include "motion/object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start_engine_once();
  fuzz_fresh_world(0);
  DynamicObject* o = object_create("fuzz");
  if (!o) return 0;
  Animation3D* a = anim3d_load_md2_data(data, size, "fuzz", 0, o->module);
  if (!a) {
    object_delete(o);
    return 0;
  }
  o->animation3d = a;
  o->sequence3d = a->sequences;
  for (Sequence3D* s = a->sequences; s; s = s->next) {
    object_change_sequence3d(o, s, 0);
    for (int step = 0; step < 4; step++) {
      kp::clock_advance(70);
      objects_update_poses();
    }
    Kavrel_3D_sequence_backwards_play(handle_of(s), 1);
    kp::clock_advance(130);
    objects_update_poses();
    if (s->next) {
      object_change_sequence3d(o, s->next, 150);
      o->transition_duration = 50;
      for (int step = 0; step < 6; step++) {
        kp::clock_advance(60);
        objects_update_poses();
      }
    }
  }
  Kavrel_3D_animation_delete(handle_of(a));
  objects_update_poses();
  object_delete(o);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  const std::vector<std::string> names = {"run01", "run02", "stand01", "stand02", "run03", "7up"};
  const std::vector<uint8_t> model = md2::write(md2::make_swinging_tube(2, 4, names));
  add(model.data(), model.size());
}
