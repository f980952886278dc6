// The Kavrel_light_ exports: the handle check of light handles (the records:
// core/light_record.h). Lights, like backgrounds, change what a frame shows, so their
// exports sit with the frame pipeline.
#include "core/handles.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_light_is_light(KAVREL_HANDLE light, const char* caller_name) {
  return handle_check(light, ENTITY_TYPE_LIGHT, caller_name);
}

}  // extern "C"
