// The Kavrel_animation_ exports: the handle check of bitmap animation handles (the records:
// core/bitmap_animation_record.h). Bitmap animation is the media stage's.
#include "core/handles.h"
#include "kavrel_api.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_animation_is_animation(KAVREL_HANDLE animation, const char* caller_name) {
  return handle_check(animation, ENTITY_TYPE_ANIMATION, caller_name);
}

}  // extern "C"
