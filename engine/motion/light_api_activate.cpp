// The Kavrel_light_ exports that apply lights: now, before each render, and taking a light
// away again (the work: light_apply.cpp).
#include "core/handles.h"
#include "core/light_record.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/light_apply.h"

namespace {

// Accepts only LIGHT_SET, LIGHT_ADD and LIGHT_SUBTRACT; both activate exports reject any other
// value before they touch the light.
bool operation_ok(int operation) {
  return operation == LIGHT_SET || operation == LIGHT_ADD || operation == LIGHT_SUBTRACT;
}

}  // namespace

extern "C" {

// Returns -1 for a handle that is not a Light, or for a bad operation after a message box.
// Otherwise it returns 0, even when light_activate does nothing because the 3D card is not in use.
KAVREL_API int Kavrel_light_activate(KAVREL_HANDLE light, int operation) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  if (!operation_ok(operation)) {
    engine_message_box(nullptr,
                       "Kavrel_light_activate: Light operation can be only one of the three:\nLight_ADD\n"
                       "LIGHT_SUBTRACT\nLIGHT_SET\n");
    return -1;
  }
  light_activate(l, operation);
  return 0;
}

// Only records the flag and the operation; lights_apply_before_render does the lighting later. The
// operation is checked before yes_no, and on either failure nothing is stored, so the earlier
// settings stay.
KAVREL_API int Kavrel_light_activate_before_each_render(KAVREL_HANDLE light, int yes_no, int operation) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  if (!operation_ok(operation)) {
    engine_message_box(nullptr,
                       "Kavrel_light_activate_before_each_render: Light operation can be only one of the three:\n"
                       "Light_ADD\nLIGHT_SUBTRACT\nLIGHT_SET\n");
    return -1;
  }
  if (yes_no != YES && yes_no != NO) {
    engine_report_error("Kavrel_light_activate_before_each_render: bad arguments\n");
    return -1;
  }
  l->activate_before_render = yes_no;
  l->operation = operation;
  return 0;
}

KAVREL_API int Kavrel_light_is_activated_before_render(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  // Gives the stored flag, or -1 when the handle is not a Light.
  return l ? l->activate_before_render : -1;
}

KAVREL_API int Kavrel_light_remove_light(KAVREL_HANDLE light) {
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  // Unlike activation, this does not depend on the 3D card being in use.
  light_remove_light(l);
  return 0;
}

}  // extern "C"
