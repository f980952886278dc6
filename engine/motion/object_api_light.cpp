// The Kavrel_object_ exports of lighting: the polygon lighting functions on every polygon of
// an object's module.
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "motion/light_apply.h"
#include "render/bitmaps/lightmap.h"

namespace {

// The object's polygons, node lists in tree order; false after the report for a bad handle.
bool polygons_of(KAVREL_HANDLE object, const char* fn, std::vector<Polygon*>* out) {
  const DynamicObject* o = handle_as<DynamicObject>(object, fn);
  if (!o) return false;
  if (o->module && o->module->root)
    bsp_for_each_node(o->module->root, [&](BspNode* n) {
      for (Polygon* p = n->polygons; p; p = p->next) out->push_back(p);
    });
  return true;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_object_set_light(KAVREL_HANDLE object, int red, int green, int blue) {
  std::vector<Polygon*> polygons;
  if (!polygons_of(object, __func__, &polygons)) return -1;
  for (Polygon* p : polygons) polygon_set_point_colours(p, red, green, blue);
  return 0;
}

KAVREL_API int Kavrel_object_remove_light(KAVREL_HANDLE object) {
  std::vector<Polygon*> polygons;
  if (!polygons_of(object, __func__, &polygons)) return -1;
  for (Polygon* p : polygons) polygon_set_default_point_colours(p);
  return 0;
}

KAVREL_API int Kavrel_object_create_lightmap(KAVREL_HANDLE object, int width, int height) {
  std::vector<Polygon*> polygons;
  if (!polygons_of(object, __func__, &polygons)) return -1;
  int made = 0;
  for (Polygon* p : polygons)
    if (polygon_create_lightmap(p, width, height, "Kavrel_object_create_lightmap")) made++;
  return made;
}

}  // extern "C"
