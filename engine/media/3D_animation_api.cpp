// The Kavrel_3D_animation_ exports: the handle check, the list of loaded models, names and
// deleting. Loading is done by object creation from a file and by the world loader.
#include <strings.h>

#include "core/handles.h"
#include "core/memory.h"
#include "kavrel_api.h"
#include "media/animation3d.h"

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_3D_animation_is_3D_animation(KAVREL_HANDLE animation3d, const char* caller_name) {
  return handle_check(animation3d, ENTITY_TYPE_ANIMATION3D, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_3D_animation_get_first(void) { return handle_of(g_world.animations3d); }

KAVREL_API KAVREL_HANDLE Kavrel_3D_animation_get_next(KAVREL_HANDLE animation3d) {
  const Animation3D* a = handle_as<const Animation3D>(animation3d, "Kavrel_3D_animation_get_next_anim3d");
  return a ? handle_of(a->next) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_3D_animation_get_using_name(const char* name) {
  if (!name) return nullptr;
  for (const Animation3D* a = g_world.animations3d; a; a = a->next)
    if (a->name && strcasecmp(a->name, name) == 0) return handle_of(a);
  return nullptr;
}

KAVREL_API const char* Kavrel_3D_animation_get_name(KAVREL_HANDLE animation3d) {
  const Animation3D* a = handle_as<const Animation3D>(animation3d, __func__);
  return a ? a->name : nullptr;
}

KAVREL_API int Kavrel_3D_animation_delete(KAVREL_HANDLE animation3d) {
  Animation3D* a = handle_as<Animation3D>(animation3d, __func__);
  return a ? anim3d_delete(a) : -1;
}

KAVREL_API void Kavrel_3D_animation_delete_all(void) {
  while (g_world.animations3d) anim3d_delete(g_world.animations3d);
}

}  // extern "C"
