// The test world builder: an empty loaded world filled with groups, polygons and a module.
#include "support/world_fixture.h"

#include "core/bounding_boxes.h"
#include "core/engine_state.h"
#include "core/group.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "kavrel_api.h"

namespace world_fixture {

// For example, floor_square(0, 0, 0, 100) gives (-100, -100, 0), (-100, 100, 0), (100, 100, 0),
// (100, -100, 0): a 200 by 200 square on the plane z = 0.
Corners floor_square(double cx, double cy, double z, double half) {
  // Clockwise seen from above, so the visible side faces up.
  return {{cx - half, cy - half, z}, {cx - half, cy + half, z}, {cx + half, cy + half, z}, {cx + half, cy - half, z}};
}

WorldBuilder::WorldBuilder(int load_flags) {
  // loaded_ is true only when the load reports 0 and leaves a main module behind; every other
  // builder call hangs records off that module, so callers check loaded() first.
  loaded_ = Kavrel_engine_load_world(nullptr, "", "", load_flags) == 0 && g_world.main_module;
}

Group* WorldBuilder::group(const char* name, Group* father) {
  Group* g = group_create(name);
  // The father is set only when both the new group and the father exist; a failed create returns
  // NULL to the caller.
  if (g && father) group_set_father(g, father);
  return g;
}

Module* WorldBuilder::module(const char* name, Vec3 at) {
  Module* m = module_create(name);
  if (!m) return nullptr;
  // The placing object takes the module's own name, which may differ from `name` once the module
  // name is made unique; if it can't be made, the module is still returned, just unplaced.
  StaticObject* o = init_object(m->name);
  if (!o) return m;
  // Elements 12 to 14 of the object's transform hold its location.
  o->transform[12] = at.x;
  o->transform[13] = at.y;
  o->transform[14] = at.z;
  o->module = m;
  BspNode* root = g_world.main_module->root;
  // Pushed on the head of the root node's object list, so the newest module's object comes first.
  o->next = root->objects;
  root->objects = o;
  return m;
}

Polygon* WorldBuilder::polygon(const char* name, Group* g, const Corners& corners, Module* module) {
  Polygon* p = init_poly();
  if (!p) return nullptr;
  // Corner i gets entry i % 4, so corners 0 to 3 get (0,1), (0,0), (1,0), (1,1) and a fifth corner
  // would get (0,1) again.
  static const double kBitmapCorners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  int i = 0;
  for (const Vec3& c : corners) {
    const double xyz[3] = {c.x, c.y, c.z};
    polygon_add_point(p, xyz, kBitmapCorners[i++ % 4], brightness_percent_to_internal(100), nullptr, false);
  }
  // The plane is worked out only after every corner is in, since it depends on all of them.
  polygon_calculate_plane(p);
  // A NULL name leaves the polygon unnamed rather than copying a name.
  if (name) p->name = mem_strdup(name);
  p->group = g;
  // Appended, so polygons keep their creation order in the module's list.
  module_append_polygon(module ? module : g_world.main_module, p);
  return p;
}

Polygon* WorldBuilder::coloured(const char* name, Group* g, const Corners& corners, int red, int green,
                                int blue, Module* module) {
  Polygon* p = polygon(name, g, corners, module);
  // The colour is set after the shared build; a failed build gives NULL and no colour call.
  if (p) polygon_set_colour(p, red, green, blue);
  return p;
}

Polygon* WorldBuilder::textured(const char* name, Group* g, const Corners& corners,
                                const char* bitmap_name, Module* module) {
  Polygon* p = polygon(name, g, corners, module);
  // Only the bitmap's name is stored, as a copy made with mem_strdup.
  if (p) p->bitmap_name = mem_strdup(bitmap_name);
  return p;
}

void WorldBuilder::finish() {
  // The all-polygons list is rebuilt only outside editor mode; the bounding boxes are computed in
  // both modes.
  if (!g_engine.editor_mode) world_rebuild_all_polygons();
  world_compute_bounding_boxes();
}

SmallWorld build_small_world(int load_flags) {
  SmallWorld w;
  WorldBuilder b(load_flags);
  // On a failed load every pointer in the result stays NULL.
  if (!b.loaded()) return w;
  // Groups are made parents first, so door and roof can name house as their father.
  w.house = b.group("house");
  w.door = b.group("door", w.house);
  w.roof = b.group("roof", w.house);
  w.tree = b.group("tree");
  w.floor = b.textured("floor", nullptr, floor_square(0, 0, 0, 100), "grass.bmp");
  w.wall = b.coloured("wall", w.house, {{10, 0, 0}, {10, 0, 20}, {10, 20, 20}, {10, 20, 0}}, 200, 180, 150);
  w.door_polygon = b.textured("door", w.door, {{9, 5, 0}, {9, 5, 10}, {9, 10, 10}, {9, 10, 0}}, "door.bmp");
  w.roof_polygon = b.coloured("roof", w.roof, floor_square(20, 10, 20, 12), 160, 40, 30);
  w.trunk = b.textured("trunk", w.tree, {{-30, -30, 0}, {-30, -30, 15}, {-30, -28, 15}, {-30, -28, 0}}, "bark.bmp");
  w.crate = b.module("crate", {50, 0, 0});
  w.crate_top = b.coloured("crate_top", nullptr, floor_square(0, 0, 5, 5), 120, 90, 40, w.crate);
  b.finish();
  return w;
}

}  // namespace world_fixture
