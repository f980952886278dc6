// The Kavrel_object_ exports of 3D animation (an object showing a model, its sequence and
// the change when finished) and the advance of all objects, whose last step, the poses, is
// this stage's.
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "media/animation3d.h"
#include "motion/object_advance.h"

namespace {

constexpr const char* kSequenceCaller = "Kavrel_object_set_3D_sequence";

}  // namespace

extern "C" {

KAVREL_API int Kavrel_object_advance_all(void) {
  if (g_engine.world_loaded && g_engine.editor_mode) {
    engine_message_box(nullptr, "Kavrel_object_advance_all:\nWorks only in viewer mode !!\n");
    return -1;
  }
  objects_advance_all();
  objects_update_poses();
  return 0;
}

KAVREL_API int Kavrel_object_set_3D_animation(KAVREL_HANDLE object, KAVREL_HANDLE animation3d) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  if (!animation3d) return object_set_animation3d(o, nullptr);
  Animation3D* a = handle_as<Animation3D>(animation3d, __func__);
  return a ? object_set_animation3d(o, a) : -1;
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_3D_animation(KAVREL_HANDLE object) {
  const DynamicObject* o = handle_as<const DynamicObject>(object, __func__);
  return o ? handle_of(o->animation3d) : nullptr;
}

KAVREL_API int Kavrel_object_set_3D_sequence(KAVREL_HANDLE object, KAVREL_HANDLE sequence3d,
                                             int transition_milliseconds) {
  DynamicObject* o = handle_as<DynamicObject>(object, kSequenceCaller);
  Sequence3D* s = o ? handle_as<Sequence3D>(sequence3d, kSequenceCaller) : nullptr;
  if (!s || transition_milliseconds < 0) return -1;
  return object_change_sequence3d(o, s, transition_milliseconds);
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_3D_sequence(KAVREL_HANDLE object) {
  const DynamicObject* o = handle_as<const DynamicObject>(object, kSequenceCaller);
  return o ? handle_of(o->sequence3d) : nullptr;
}

KAVREL_API int Kavrel_object_replace_3D_sequence_when_finished(KAVREL_HANDLE object, KAVREL_HANDLE sequence3d,
                                                               int transition_milliseconds) {
  DynamicObject* o = handle_as<DynamicObject>(object, kSequenceCaller);
  if (!o) return -1;
  Sequence3D* s = nullptr;
  if (sequence3d && !(s = handle_as<Sequence3D>(sequence3d, kSequenceCaller))) return -1;
  // Another object's blend may be freed at any advance: it is no sequence to change to.
  if (s && s->temporary) return -1;
  o->next_sequence3d = s;
  o->transition_duration = transition_milliseconds;
  return transition_milliseconds;
}

}  // extern "C"
