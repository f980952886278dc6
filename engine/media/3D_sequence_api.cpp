// The Kavrel_3D_sequence_ exports: the handle check of the handles of 3D animation
// sequences, which belong to 3D animations (media stage).
#include "core/handles.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_3D_sequence_is_3D_sequence(KAVREL_HANDLE sequence3d, const char* caller_name) {
  return handle_check(sequence3d, ENTITY_TYPE_SEQUENCE3D, caller_name);
}

}  // extern "C"
