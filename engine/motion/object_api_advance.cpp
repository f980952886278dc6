// The Kavrel_object_ exports of advancing and events: one object's step, advancing by hand,
// and timed events. The advance of all objects ends with the poses of 3D animations, so its
// export is media/object_api_3D_animation.cpp.
#include "core/bitmap_animation_record.h"
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "motion/object_advance.h"
#include "motion/object_events.h"

namespace {

// True only when a world is loaded and the engine is in editor mode; then the text goes to a
// message box and the caller returns its failure value.
bool editor_refuses(const char* text) {
  if (!(g_engine.world_loaded && g_engine.editor_mode)) return false;
  engine_message_box(nullptr, text);
  return true;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_object_advance(KAVREL_HANDLE object) {
  // The mode check comes before the handle check, so in editor mode a bad handle gets the message
  // box, not the handle report.
  if (editor_refuses("Kavrel_object_advance:\nWorks only in viewer mode !!\n")) return -1;
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // object_step reads neither disabled nor manual_advance, so this steps objects that
  // objects_advance_all skips.
  object_step(o);
  return 0;
}

KAVREL_API int Kavrel_object_advance_automatically(KAVREL_HANDLE object, int yes_no) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // Only 1 means automatic; 0, 2 or any other value sets manual_advance, which makes
  // objects_advance_all skip the object.
  o->manual_advance = yes_no == 1 ? 0 : 1;
  return 0;
}

KAVREL_API int Kavrel_object_set_event(KAVREL_HANDLE object, int milliseconds, int event_code) {
  DynamicObject* o = handle_as<DynamicObject>(object, "Kavrel_object_set_expiration_timer");
  if (!o) return -1;
  return object_set_event(o, static_cast<uint32_t>(milliseconds), event_code);
}

KAVREL_API int Kavrel_object_set_event_on_animation_frame(KAVREL_HANDLE object, KAVREL_HANDLE polygon, int frame,
                                                         int event_code) {
  const char* checked_as = "Kavrel_object_delete_on_animation_frame";
  DynamicObject* o = handle_as<DynamicObject>(object, checked_as);
  if (!o) return -1;
  Polygon* p = handle_as<Polygon>(polygon, checked_as);
  if (!p) return -1;
  BitmapAnimation* a = p->has_animation && handle_kind(p->animation) == ENTITY_TYPE_ANIMATION ? p->animation : nullptr;
  if (!a || a->frame_count <= 0 || !a->times) {
    engine_message_box("Error", "Kavrel_object_delete_on_animation_frame: polygon has no animation");
    engine_log_printf("Kavrel_object_delete_on_animation_frame: polygon has no animation\n");
    return -1;
  }
  const int last = a->frame_count - 1;
  // A frame out of range means the last one: with 5 frames, frame 9 becomes 4.
  if (frame < 0 || frame > last) frame = last;
  int current = p->animation_frame;
  if (current < 0 || current > last) current = 0;
  // The display times from the frame shown now to the given one, wrapping past the last.
  uint64_t hundredths = 0;
  // times are hundredths of a second and the current frame counts in full: times {10, 20, 30},
  // current 2, frame 0 gives 30 + 10 = 40, so the event comes after 400 ms.
  if (frame >= current) {
    for (int i = current; i <= frame; i++) hundredths += a->times[i];
  } else {
    for (int i = current; i <= last; i++) hundredths += a->times[i];
    for (int i = 0; i <= frame; i++) hundredths += a->times[i];
  }
  // The animation time is set to now, the same moment the event delay is measured from.
  p->animation_time = static_cast<int32_t>(kp::ticks_ms());
  return object_set_event(o, static_cast<uint32_t>(hundredths * 10), event_code);
}

}  // extern "C"
