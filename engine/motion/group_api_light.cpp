// The Kavrel_group_ exports of lighting: a light applied to a group's polygons, and the
// polygon lighting functions on every polygon of a group (NULL: the whole world).
#include <vector>

#include "core/handles.h"
#include "core/light_record.h"
#include "core/membership.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "motion/light_apply.h"
#include "render/bitmaps/lightmap.h"

namespace {

// The group of a handle: NULL is the whole world; false after the report for a bad one.
bool group_of(KAVREL_HANDLE group, const char* fn, Group** out) {
  *out = nullptr;
  if (!group) return true;
  *out = handle_as<Group>(group, fn);
  return *out != nullptr;
}

std::vector<Polygon*> members(const Group* g) {
  std::vector<Polygon*> out;
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p)) out.push_back(p);
  return out;
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_group_light_group(KAVREL_HANDLE group, KAVREL_HANDLE light, int operation) {
  Group* g = nullptr;
  if (!group_of(group, __func__, &g)) return -1;
  Light* l = handle_as<Light>(light, __func__);
  if (!l) return -1;
  if (operation != LIGHT_SET && operation != LIGHT_ADD && operation != LIGHT_SUBTRACT) {
    engine_message_box(nullptr,
                       "Kavrel_group_light_group: Light operation can be only one of the three:\nLight_ADD\n"
                       "LIGHT_SUBTRACT\nLIGHT_SET\n");
    return -1;
  }
  return light_activate_on(l, g, ENTITY_TYPE_GROUP, operation);
}

KAVREL_API int Kavrel_group_set_light(KAVREL_HANDLE group, int red, int green, int blue) {
  Group* g = nullptr;
  if (!group_of(group, __func__, &g)) return -1;
  for (Polygon* p : members(g)) polygon_set_point_colours(p, red, green, blue);
  return 0;
}

KAVREL_API int Kavrel_group_remove_light(KAVREL_HANDLE group) {
  Group* g = nullptr;
  if (!group_of(group, __func__, &g)) return -1;
  for (Polygon* p : members(g)) polygon_set_default_point_colours(p);
  return 0;
}

KAVREL_API int Kavrel_group_create_lightmap(KAVREL_HANDLE group, int width, int height) {
  Group* g = nullptr;
  if (!group_of(group, __func__, &g)) return -1;
  int made = 0;
  for (Polygon* p : members(g))
    if (polygon_create_lightmap(p, width, height, "Kavrel_group_create_lightmap")) made++;
  return made;
}

}  // extern "C"
