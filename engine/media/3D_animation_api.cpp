// The Kavrel_3D_animation_ exports: the handle check of 3D animation (model) handles.
// 3D animations are the media stage's.
#include "core/handles.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_3D_animation_is_3D_animation(KAVREL_HANDLE animation3d, const char* caller_name) {
  return handle_check(animation3d, ENTITY_TYPE_ANIMATION3D, caller_name);
}

}  // extern "C"
