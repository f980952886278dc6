// A small world made in code for tests: an empty world is loaded, then groups, coloured and
// textured polygons and a second module are put straight into the world model, the way the
// world readers do. Works in editor and viewer mode. Also the handle of a record, and a
// polygon of the loaded world found by its name.
#pragma once
#include <cmath>
#include <vector>

#include "core/world_state.h"
#include "kavrel_api.h"
#include "support/frame_fixture.h"

// A record as the interface hands it out.
inline KAVREL_HANDLE handle_of(const void* record) { return static_cast<KAVREL_HANDLE>(const_cast<void*>(record)); }

// The first polygon in iteration order with this name, ignoring case (as
// Kavrel_polygon_get_handle_using_name finds it); NULL when none.
inline Polygon* polygon_named(const char* name) {
  return reinterpret_cast<Polygon*>(Kavrel_polygon_get_handle_using_name(name));
}

namespace world_fixture {

struct Vec3 {
  double x, y, z;
};
using Corners = std::vector<Vec3>;

// The four corners of a square of side 2 * half centred at (cx, cy, z), listed so that its
// visible side faces up (+z).
Corners floor_square(double cx, double cy, double z, double half);

// The area of a polygon from its points (Newell's sum), worked out apart from the engine.
inline double polygon_area(KAVREL_HANDLE polygon) {
  double n[3] = {0, 0, 0};
  const Polygon* p = reinterpret_cast<const Polygon*>(polygon);
  for (const Point* a = p->points; a; a = a->next) {
    const Point* b = a->next ? a->next : p->points;
    n[0] += (a->y - b->y) * (a->z + b->z);
    n[1] += (a->z - b->z) * (a->x + b->x);
    n[2] += (a->x - b->x) * (a->y + b->y);
  }
  return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Builds into the current world. The constructor loads the empty world with load_flags.
class WorldBuilder {
 public:
  explicit WorldBuilder(int load_flags);
  bool loaded() const { return loaded_; }

  // A group (the dictionary makes the name unique) under `father` (NULL: top level).
  Group* group(const char* name, Group* father = nullptr);
  // A module besides MAIN (named uniquely), with a static object placing it at `at` in MAIN.
  Module* module(const char* name, Vec3 at);
  // A polygon with the given corners (brightness 100 %, bitmap coordinates 0/1 around the
  // corners), appended to `module` (NULL: MAIN), its plane and box computed.
  Polygon* coloured(const char* name, Group* g, const Corners& corners, int red, int green, int blue,
                    Module* module = nullptr);
  // The same with a bitmap by name (the bitmap itself is not loaded).
  Polygon* textured(const char* name, Group* g, const Corners& corners, const char* bitmap_name,
                    Module* module = nullptr);
  // After building: the all-polygons list (viewer mode) and the bounding boxes.
  void finish();

 private:
  Polygon* polygon(const char* name, Group* g, const Corners& corners, Module* module);
  bool loaded_ = false;
};

// The standard small world:
//   groups  house > door, house > roof, tree (newest first: tree, roof, door, house)
//   MAIN    floor (no group, textured "grass.bmp"), wall (house, coloured),
//           door (door, textured "door.bmp"), roof (roof, coloured), trunk (tree, textured
//           "bark.bmp"), in that order in MAIN's list
//   crate   a second module with one polygon "crate_top" (no group), placed at (50, 0, 0)
struct SmallWorld {
  Group* house = nullptr;
  Group* door = nullptr;
  Group* roof = nullptr;
  Group* tree = nullptr;
  Polygon* floor = nullptr;
  Polygon* wall = nullptr;
  Polygon* door_polygon = nullptr;
  Polygon* roof_polygon = nullptr;
  Polygon* trunk = nullptr;
  Module* crate = nullptr;
  Polygon* crate_top = nullptr;
};
SmallWorld build_small_world(int load_flags);

}  // namespace world_fixture

// Tests on a world: the frame fixture (private directory, simulated clock, engine shut
// down afterwards) with the small world at hand.
class WorldTest : public FrameTest {
 protected:
  world_fixture::SmallWorld load_small_world(int load_flags) { return world_fixture::build_small_world(load_flags); }
};
