// The object exports of bitmap animations: the animation an object shows and swapping one
// animation of an object for another.
#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "media/bitmap_animation.h"
#include "render/pipeline/polygon_animation.h"

namespace {

// Visits every polygon in every BSP node of the object's module; an object without a module or
// root visits none.
template <class Fn>
void for_object_polygons(const DynamicObject* o, Fn fn) {
  if (!o->module || !o->module->root) return;
  bsp_for_each_node(o->module->root, [&](BspNode* n) {
    for (Polygon* p = n->polygons; p; p = p->next) fn(p);
  });
}

// Swaps the animations only when exactly one polygon of the object shows old_animation; with no
// uses or several uses it logs a message and returns -1 without changing anything.
int replace(DynamicObject* o, BitmapAnimation* old_animation, BitmapAnimation* new_animation) {
  Polygon* only = nullptr;
  int uses = 0;
  for_object_polygons(o, [&](Polygon* p) {
    if (p->has_animation && p->animation == old_animation) {
      uses++;
      only = p;
    }
  });
  if (uses != 1) {
    engine_log_printf(
        "dynamic_replace_animation: the given old_animation_name doesnt belong to the given object or in use more "
        "then one by the object !!!\n");
    return -1;
  }
  // The result of polygon_put_animation is not checked here, and the call also reaches the
  // polygon's fragments.
  polygon_put_animation(only, new_animation);
  if (only->animation_frame >= new_animation->frame_count) only->animation_frame = 0;
  // The swapped polygon's animation is advanced once right after the change.
  polygon_animation_advance(only);
  return 0;
}

}  // namespace

extern "C" {

KAVREL_API KAVREL_HANDLE Kavrel_object_get_animation(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return nullptr;
  BitmapAnimation* found = nullptr;
  for_object_polygons(o, [&](Polygon* p) {
    // The first animated polygon found decides the result; if none is animated the handle of null
    // is returned.
    if (!found && p->has_animation) found = p->animation;
  });
  return handle_of(found);
}

KAVREL_API int Kavrel_object_replace_animation(KAVREL_HANDLE object, KAVREL_HANDLE old_animation,
                                               KAVREL_HANDLE new_animation) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  BitmapAnimation* from = handle_as<BitmapAnimation>(old_animation, __func__);
  if (!from) return -1;
  BitmapAnimation* to = handle_as<BitmapAnimation>(new_animation, __func__);
  if (!to) return -1;
  // Every handle is validated before replace runs, so a bad handle leaves the object untouched.
  return replace(o, from, to);
}

KAVREL_API int Kavrel_object_replace_animation_using_names(KAVREL_HANDLE object, const char* old_animation_name,
                                                           const char* new_animation_name) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  // The new name is looked up first, so when both names are unknown only the new one is logged.
  BitmapAnimation* to = animation_find_by_name(new_animation_name);
  if (!to) {
    engine_log_printf("dynamic_replace_animation_using_names: the given new_animation_name doesnt exist at all\n");
    return -1;
  }
  BitmapAnimation* from = animation_find_by_name(old_animation_name);
  if (!from) {
    engine_log_printf("dynamic_replace_animation_using_names: the given old_animation_name doesnt exist at all\n");
    return -1;
  }
  return replace(o, from, to);
}

}  // extern "C"
