// The Kavrel_object_ exports of advancing and events: the advance of all objects, one
// object's step, advancing by hand, and timed events.
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/object_advance.h"
#include "motion/object_events.h"

namespace {

bool editor_refuses(const char* text) {
  if (!(g_engine.world_loaded && g_engine.editor_mode)) return false;
  engine_message_box(nullptr, text);
  return true;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_object_advance_all(void) {
  if (editor_refuses("Kavrel_object_advance_all:\nWorks only in viewer mode !!\n")) return -1;
  objects_advance_all();
  return 0;
}

KAVREL_API int Kavrel_object_advance(KAVREL_HANDLE object) {
  if (editor_refuses("Kavrel_object_advance:\nWorks only in viewer mode !!\n")) return -1;
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  object_step(o);
  return 0;
}

KAVREL_API int Kavrel_object_advance_automatically(KAVREL_HANDLE object, int yes_no) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  o->manual_advance = yes_no == 1 ? 0 : 1;
  return 0;
}

KAVREL_API int Kavrel_object_set_event(KAVREL_HANDLE object, int milliseconds, int event_code) {
  DynamicObject* o = handle_as<DynamicObject>(object, "Kavrel_object_set_expiration_timer");
  if (!o) return -1;
  return object_set_event(o, static_cast<uint32_t>(milliseconds), event_code);
}

}  // extern "C"
