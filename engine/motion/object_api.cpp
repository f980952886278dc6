// The Kavrel_object_ exports: the handle check of dynamic object handles (the records:
// core/dynamic_object_record.h). What objects do - moving, tracks, chase and physics - is
// the motion stage's, and so are their exports.
#include "core/handles.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_object_is_object(KAVREL_HANDLE object, const char* caller_name) {
  return handle_check(object, ENTITY_TYPE_OBJECT, caller_name);
}

}  // extern "C"
