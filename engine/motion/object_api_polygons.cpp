// The Kavrel_object_ exports of an object's polygons: finding, counting and listing them,
// adding and deleting one, giving them all a bitmap.
#include <strings.h>

#include "core/handles.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "motion/object.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/polygon_bitmap.h"

namespace {

// Every polygon of the object's module, node lists in tree order; fn returns false to stop.
template <class Fn>
void for_polygons(const DynamicObject* o, Fn fn) {
  // An object without a module or without a root visits no polygons.
  if (!o->module || !o->module->root) return;
  // `go` is shared across nodes. Once fn returns false, the inner loop of every later node runs
  // zero times, but bsp_for_each_node still walks those nodes.
  bool go = true;
  bsp_for_each_node(o->module->root, [&](BspNode* n) {
    for (Polygon* p = n->polygons; p && go; p = p->next) go = fn(p);
  });
}

// Every polygon is counted, but only the first `size` handles are written. The total is returned
// even when it exceeds `size`, which shows the caller the output was cut short. A null array turns
// this into a plain count.
int list_polygons(KAVREL_HANDLE object, const char* caller, KAVREL_HANDLE* polygons, long long size) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o) return -1;
  int count = 0;
  for_polygons(o, [&](Polygon* p) {
    if (polygons && count < size) polygons[count] = handle_of(p);
    count++;
    return true;
  });
  return count;
}

}  // namespace

extern "C" {

// The match ignores case and skips unnamed polygons. The first match in tree order wins and stops
// the walk.
KAVREL_API KAVREL_HANDLE Kavrel_object_get_polygon(KAVREL_HANDLE object, const char* name) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !name) return nullptr;
  Polygon* found = nullptr;
  for_polygons(o, [&](Polygon* p) {
    if (p->name && strcasecmp(p->name, name) == 0) found = p;
    return !found;
  });
  return handle_of(found);
}

// Membership is the same module pointer. An object without a module answers 0, and -1 is kept for
// a bad handle.
KAVREL_API int Kavrel_object_is_polygon_part_of(KAVREL_HANDLE object, KAVREL_HANDLE polygon) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  return o->module && p->module == o->module ? 1 : 0;
}

// Counting only: the array is null and the size is 0.
KAVREL_API int Kavrel_object_get_number_of_polygons(KAVREL_HANDLE object) {
  return list_polygons(object, __func__, nullptr, 0);
}

KAVREL_API int Kavrel_object_get_all_polygons(KAVREL_HANDLE object, KAVREL_HANDLE* polygons) {
  // The size passed is effectively unbounded, so the caller's array must have room for every
  // polygon the count reports.
  return list_polygons(object, __func__, polygons, polygons ? 1LL << 40 : 0);
}

// A negative size counts as 0, which only counts the polygons. Errors are reported under the name
// without _n.
KAVREL_API int Kavrel_object_get_all_polygons_n(KAVREL_HANDLE object, KAVREL_HANDLE* polygons, int array_size) {
  return list_polygons(object, "Kavrel_object_get_all_polygons", polygons, array_size < 0 ? 0 : array_size);
}

// The checks run in this order: the object has a module root, the polygon is in no module and is
// no patch, and the polygon has a plane. Any failure returns -1 before anything changes.
KAVREL_API int Kavrel_object_add_polygon(KAVREL_HANDLE object, KAVREL_HANDLE polygon) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!o->module || !o->module->root) {
    engine_report_error("Kavrel_object_add_polygon: the object has no polygons of its own\n");
    return -1;
  }
  if (p->module || p->patch_type != 0) {
    engine_report_error("Kavrel_object_add_polygon: the polygon is already part of the world\n");
    return -1;
  }
  // The || short-circuits, so no plane is calculated for fewer than 3 points.
  if (p->point_count < 3 || polygon_calculate_plane(p) != 0) {
    engine_report_error("Kavrel_object_add_polygon: the polygon has no plane (fewer than 3 points or all in a line)\n");
    return -1;
  }
  // The polygon leaves the world lists before it is appended. If the unlink fails, the call stops
  // with -1 and the object is untouched.
  if (!world_unlink_polygon(p)) return -1;
  polygon_compute_box(p);
  module_append_polygon(o->module, p);
  // The back pointer is set, then both the world and the object are told their polygons changed.
  p->dynamic_object = o;
  world_polygons_changed();
  object_placement_changed(o);
  return 0;
}

KAVREL_API int Kavrel_object_delete_polygon(KAVREL_HANDLE object, KAVREL_HANDLE polygon) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // The polygon must belong to this object's module.
  if (!o->module || p->module != o->module) return -1;
  if (bsp_tree_is_built(o->module->root)) {
    engine_log_printf("Kavrel_object_delete_polygon: doesnt work when using CREATE_BSP_FOR_DYNAMIC_OBJECTS\n");
    return -1;
  }
  // The polygon is unlinked and its references are released before the memory is freed, so no list
  // or light is left holding it.
  if (!world_unlink_polygon(p)) return -1;
  polygon_forget_references(p);  // lights and sounds on it (or its patches) let go
  free_polygon(p);
  world_polygons_changed();
  object_placement_changed(o);
  return 0;
}

// Every polygon is given the bitmap even after one fails, and -1 reports that at least one failed.
// An object with no polygons returns 0 and changes nothing.
KAVREL_API int Kavrel_object_set_bitmap(KAVREL_HANDLE object, KAVREL_HANDLE bitmap) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  if (!o->module || !o->module->root) return 0;
  int result = 0;
  bsp_for_each_node(o->module->root, [&](BspNode* n) {
    for (Polygon* p = n->polygons; p; p = p->next)
      if (polygon_set_bitmap(p, b) != 0) result = -1;
  });
  return result;
}

}  // extern "C"
