// The movement test: its verdict against a brute-force "does the segment cross any live
// polygon" on seeded random triangle worlds and on the generated game world; a box room
// with a window, a cage and a crate for the cases one by one; the combined normal; the
// list test of editor worlds; picking through the camera; and the exports' failures.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "motion/collision.h"
#include "support/bitmap_fixture.h"
#include "support/world_fixture.h"

using world_fixture::Corners;
using world_fixture::Vec3;

namespace {

// ---- the oracle: every live polygon of every tree, tested on its own -------------------

// The segment meets the polygon's plane within 0 <= t <= 1 and the point is inside every
// edge within 0.001 (the rule of the test, written out again without the tree).
bool brute_crosses(const Polygon* p, const double a[3], const double b[3], double* t_out) {
  double v[3];
  vector_subtract(b, a, v);
  const double along = vector_dot(p->plane, v);
  if (std::fabs(along) < 1e-35) return false;
  const double t = (-vector_dot(p->plane, a) - p->plane[3]) / along;
  if (!(t >= 0.0 && t <= 1.0)) return false;
  double hit[3];
  vector_add_scaled(a, v, t, hit);
  for (const Point* q = p->points; q; q = q->next) {
    const Point* r = q->next ? q->next : p->points;
    double edge[3] = {r->x - q->x, r->y - q->y, r->z - q->z}, inward[3];
    vector_cross(edge, p->plane, inward);
    if (vector_normalize(inward) != 0) continue;
    const double rel[3] = {hit[0] - r->x, hit[1] - r->y, hit[2] - r->z};
    if (vector_dot(inward, rel) < -0.001) return false;
  }
  *t_out = t;
  return true;
}

std::vector<Polygon*> tree_polygons(const Module* m) {
  std::vector<Polygon*> all;
  bsp_for_each_node(m->root, [&](BspNode* n) {
    for (Polygon* p = n->polygons; p; p = p->next) all.push_back(p);
  });
  return all;
}

bool live(const Polygon* p) { return !p->disabled && p->collisional && polygon_is_switched_on(p); }

// Runs `count` segments from `segment` and compares the engine's answer with the oracle:
// the static polygons as they are, then every enabled, collisional object's polygons with
// the segment carried into its space (objects held in trees: no camera rule). Counts the
// blocked segments into `blocked` and those blocked by objects into `by_objects`.
void compare_with_oracle(const std::vector<Polygon*>& polygons, int count,
                         const std::function<void(int, double*, double*)>& segment, int* blocked,
                         int* by_objects = nullptr) {
  *blocked = 0;
  int objects = 0;
  for (int i = 0; i < count; i++) {
    double a[3], b[3];
    segment(i, a, b);
    struct Crossing {
      const Polygon* polygon;
      const DynamicObject* object;
      double t;
    };
    std::vector<Crossing> crossed;
    for (const Polygon* p : polygons) {
      double t;
      if (live(p) && brute_crosses(p, a, b, &t)) crossed.push_back({p, nullptr, t});
    }
    for (const DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
      if (o->disabled || !o->collisional || !o->module) continue;
      double inverse[16], oa[3], ob[3];
      if (matrix_invert(o->scaled_matrix, inverse) != 0) continue;
      matrix_transform_point(inverse, a, oa);
      matrix_transform_point(inverse, b, ob);
      for (const Polygon* p : tree_polygons(o->module)) {
        double t;
        if (live(p) && brute_crosses(p, oa, ob, &t)) crossed.push_back({p, o, t});
      }
    }
    KAVREL_HANDLE polygon = nullptr, object = nullptr;
    double at[3];
    const int result = Kavrel_engine_is_movement_possible(a, b, &polygon, at, &object);
    SCOPED_TRACE("segment " + std::to_string(i));
    ASSERT_EQ(result, crossed.empty() ? 1 : 0);
    if (crossed.empty()) {
      EXPECT_EQ(polygon, nullptr);
      continue;
    }
    (*blocked)++;
    objects += object != nullptr;
    auto found = std::find_if(crossed.begin(), crossed.end(), [&](const Crossing& c) {
      return handle_of(c.polygon) == polygon && handle_of(c.object) == object;
    });
    ASSERT_NE(found, crossed.end());
    // The intersection is where the segment meets that polygon.
    double v[3], expected[3];
    vector_subtract(b, a, v);
    vector_add_scaled(a, v, found->t, expected);
    EXPECT_TRUE(vector_equal(at, expected, 1e-6 * (1 + vector_length(v))));
  }
  if (by_objects) *by_objects = objects;
}

// A random triangle with sides up to `size` somewhere in a cube of side 2 * extent, now and
// then in an axis plane (the planes the tree likes to choose).
Polygon* random_triangle(std::mt19937& rng, double extent, double size) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::uniform_int_distribution<int> kind(0, 4);
  const double centre[3] = {u(rng) * extent, u(rng) * extent, u(rng) * extent};
  const int flat = kind(rng);
  Polygon* p = init_poly();
  for (int k = 0; k < 3; k++) {
    double xyz[3];
    for (int j = 0; j < 3; j++) xyz[j] = centre[j] + (flat == j ? 0.0 : u(rng) * size);
    const double uv[2] = {double(k & 1), double(k >> 1)};
    polygon_add_point(p, xyz, uv, brightness_percent_to_internal(100), nullptr, false);
  }
  if (polygon_calculate_plane(p) != 0) {
    free_polygon(p);
    return nullptr;
  }
  polygon_compute_box(p);
  return p;
}

class CollisionTest : public BitmapTest {};

TEST_F(CollisionTest, RandomTriangleWorldsAnswerAsEveryPolygonTestedOnItsOwn) {
  for (double precision : {1.0, 0.01}) {
    for (uint32_t seed : {11u, 12u}) {
      SCOPED_TRACE("precision " + std::to_string(precision) + " seed " + std::to_string(seed));
      ASSERT_EQ(Kavrel_engine_set_bsp_precision(precision), 0);
      world_fixture::WorldBuilder builder(VIEWER_MODE);
      ASSERT_TRUE(builder.loaded());
      std::mt19937 rng(seed);
      for (int i = 0; i < 300; i++)
        if (Polygon* p = random_triangle(rng, 200, 60)) module_append_polygon(g_world.main_module, p);
      ASSERT_EQ(build_modules_bsp_trees(g_world.modules, g_world.main_module), 0);
      world_polygons_changed();
      std::vector<Polygon*> polygons = tree_polygons(g_world.main_module);
      // Some polygons switched off, so that the walk's skipping is compared too.
      for (size_t i = 0; i < polygons.size(); i += 17) polygons[i]->disabled = 1;
      for (size_t i = 5; i < polygons.size(); i += 19) polygons[i]->collisional = 0;

      std::uniform_real_distribution<double> u(-1, 1);
      std::uniform_int_distribution<size_t> pick(0, polygons.size() - 1);
      int blocked = 0;
      compare_with_oracle(polygons, 3000, [&](int i, double* a, double* b) {
        for (int j = 0; j < 3; j++) a[j] = u(rng) * 240;
        switch (i % 4) {
          case 0:  // short probes
            for (int j = 0; j < 3; j++) b[j] = a[j] + u(rng) * 50;
            break;
          case 1:  // long rays across the world
            for (int j = 0; j < 3; j++) b[j] = u(rng) * 240;
            break;
          case 2: {  // ending exactly on a polygon's plane, at its centre
            const Polygon* p = polygons[pick(rng)];
            double centre[3] = {0, 0, 0};
            for (const Point* q = p->points; q; q = q->next) {
              centre[0] += q->x / 3;
              centre[1] += q->y / 3;
              centre[2] += q->z / 3;
            }
            vector_copy(centre, b);
            break;
          }
          default:  // straight down, the ground probe
            vector_set(b, a[0], a[1], -1000);
        }
      }, &blocked);
      EXPECT_GT(blocked, 100);
      EXPECT_LT(blocked, 2900);
      Kavrel_engine_close();
    }
  }
}

// The game's world with its objects held in trees, and segments aimed at the objects too.
TEST_F(CollisionTest, GeneratedGameWorldAnswersAsEveryPolygonTestedOnItsOwn) {
  // The text form: digestion builds every module's tree (the binary form keeps the main one).
  // A copy, so that the tree's partition file is written here.
  const std::string world = dir_ + "/land.wld";
  std::filesystem::copy_file(std::string(KAVREL_BUILT_DATA_DIR) + "/VuzuRoviv/land.wld", world);
  ASSERT_EQ(Kavrel_engine_load_world(world.c_str(), "", "", 128 | DONT_LOAD_BITMAPS | CREATE_BSP_FOR_DYNAMIC_OBJECTS),
            0)
      << Kavrel_engine_get_last_error();
  std::vector<Polygon*> polygons = tree_polygons(g_world.main_module);
  ASSERT_GT(polygons.size(), 1000u);
  std::vector<const DynamicObject*> objects;
  for (const DynamicObject* o = g_world.dynamic_objects; o; o = o->next)
    if (!o->disabled && o->collisional && bsp_tree_is_built(o->module->root)) objects.push_back(o);
  ASSERT_FALSE(objects.empty());
  const double* box = g_world.world_box;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1), step(-60, 60);
  auto inside = [&](double* p, const double* within) {
    for (int j = 0; j < 3; j++) p[j] = within[j] + u(rng) * (within[j + 3] - within[j]);
  };
  int blocked = 0, by_objects = 0;
  compare_with_oracle(polygons, 4000, [&](int i, double* a, double* b) {
    if (i % 4 == 3) {  // through an object's box, from outside it
      const DynamicObject* o = objects[i / 4 % objects.size()];
      double target[3];
      inside(target, o->world_box);
      inside(a, box);
      double v[3];
      vector_subtract(target, a, v);
      vector_add_scaled(a, v, 1.2, b);
      return;
    }
    inside(a, box);
    if (i % 4 == 0) {
      for (int j = 0; j < 3; j++) b[j] = a[j] + step(rng);
    } else if (i % 4 == 1) {
      inside(b, box);
    } else {
      vector_set(b, a[0], a[1], box[2] - 100);
    }
  }, &blocked, &by_objects);
  EXPECT_GT(blocked, 100);
  EXPECT_GT(by_objects, 50);
}

// ---- a box room -----------------------------------------------------------------------

// Corners in the order that gives the polygon's front the side `facing` points to.
Corners facing(Corners c, Vec3 facing) {
  double p[3][3], plane[4];
  for (int i = 0; i < 3; i++) vector_set(p[i], c[i].x, c[i].y, c[i].z);
  plane_from_points(p[0], p[1], p[2], plane);
  if (plane[0] * facing.x + plane[1] * facing.y + plane[2] * facing.z < 0) std::reverse(c.begin(), c.end());
  return c;
}

// A room 200 x 200 x 100 with its walls facing in: floor, ceiling, walls "west" (x = 0),
// "east" (x = 200, in group east under house), "south" (y = 0), "north" (y = 200); a
// window at x = 100 (y 20..60, z 40..60) whose bitmap is see-through for y < 40; a slanted
// roof plate above the ceiling. Dynamic objects: a "cage" (one square at x = 70 facing the
// west wall) and a "crate" (one square at x = 150 facing west), both around y = 100,
// z = 50. The current camera stands at (20, 100, 50) looking east.
struct Room {
  Group* house = nullptr;
  Group* east_group = nullptr;
  Group* window_group = nullptr;
  KAVREL_HANDLE cage = nullptr, crate = nullptr;
  KAVREL_HANDLE camera = nullptr;
};

class RoomTest : public CollisionTest {
 protected:
  Room build_room(int load_flags) {
    Room r;
    world_fixture::WorldBuilder w(load_flags);
    EXPECT_TRUE(w.loaded());
    r.house = w.group("house");
    r.east_group = w.group("east", r.house);
    r.window_group = w.group("window_frame");
    const double s = 200, h = 100;
    w.coloured("floor", nullptr, facing({{0, 0, 0}, {0, s, 0}, {s, s, 0}, {s, 0, 0}}, {0, 0, 1}), 90, 90, 90);
    w.coloured("ceiling", nullptr, facing({{0, 0, h}, {0, s, h}, {s, s, h}, {s, 0, h}}, {0, 0, -1}), 200, 200, 200);
    w.coloured("west", nullptr, facing({{0, 0, 0}, {0, 0, h}, {0, s, h}, {0, s, 0}}, {1, 0, 0}), 150, 0, 0);
    w.coloured("east", r.east_group, facing({{s, 0, 0}, {s, 0, h}, {s, s, h}, {s, s, 0}}, {-1, 0, 0}), 0, 150, 0);
    w.coloured("south", nullptr, facing({{0, 0, 0}, {0, 0, h}, {s, 0, h}, {s, 0, 0}}, {0, 1, 0}), 0, 0, 150);
    w.coloured("north", nullptr, facing({{0, s, 0}, {0, s, h}, {s, s, h}, {s, s, 0}}, {0, -1, 0}), 150, 150, 0);
    // Slanted roof: normal (0, -0.6, 0.8) over the room, 50 above the ceiling.
    w.coloured("roof", nullptr, facing({{0, 0, 150}, {s, 0, 150}, {s, s, 300}, {0, s, 300}}, {0, -0.6, 0.8}),
               120, 60, 0);
    // The window's bitmap coordinates follow the corners: u = (y - 20) / 40, v = (60 - z) / 20.
    Polygon* window = w.textured("window", r.window_group, {{100, 20, 40}, {100, 20, 60}, {100, 60, 60}, {100, 60, 40}},
                                 "pane");
    const std::string pane = write_bmp8("pane.bmp", 2, 2, {0, 1, 0, 1}, {{255, 0, 255}, {0, 0, 200}});
    KAVREL_HANDLE bitmap = Kavrel_bitmap_load(pane.c_str(), 0);
    EXPECT_NE(bitmap, nullptr);
    if (!bitmap) return r;
    window->bitmap = reinterpret_cast<BitmapTexture*>(bitmap);
    window->transparent_index = window->bitmap->info.transparent_index;
    EXPECT_EQ(build_modules_bsp_trees(g_world.modules, g_world.main_module), 0);
    w.finish();
    if (!g_engine.editor_mode) {
      r.cage = object_with_square("cage", 70, -1);
      r.crate = object_with_square("crate", 150, -1);
    }
    r.camera = Kavrel_camera_get_current();
    EXPECT_NE(r.camera, nullptr);
    Kavrel_camera_set_location(r.camera, 20, 100, 50);
    Kavrel_camera_set_direction(r.camera, 1, 0, 0);
    return r;
  }

  // An object with one square of side 40 across the x axis, facing along `side` x, placed
  // at (x, 100, 50).
  static KAVREL_HANDLE object_with_square(const char* name, double x, double side) {
    KAVREL_HANDLE o = Kavrel_object_create(name);
    KAVREL_HANDLE p = Kavrel_polygon_create();
    Corners c = facing({{0, -20, -20}, {0, -20, 20}, {0, 20, 20}, {0, 20, -20}}, {side, 0, 0});
    const double uv[2] = {0, 0};
    for (const Vec3& v : c) {
      const double xyz[3] = {v.x, v.y, v.z};
      Kavrel_polygon_add_point(p, xyz, uv, 100);
    }
    EXPECT_EQ(Kavrel_object_add_polygon(o, p), 0);
    Kavrel_object_set_location(o, x, 100, 50);
    return o;
  }

  static const char* name_of(KAVREL_HANDLE polygon) {
    return polygon ? reinterpret_cast<Polygon*>(polygon)->name : nullptr;
  }
};

struct RoomCase {
  const char* what;
  std::function<void(Room&)> setup;
  Vec3 a, b;
  int result;
  const char* polygon;  // expected hit polygon's name (NULL: none)
  const char* object;   // "cage", "crate" or NULL
  Vec3 point;           // expected intersection when blocked
  bool excluding_cage = false;  // asked as the cage's own movement
};

TEST_F(RoomTest, CasesOfTheBoxRoom) {
  auto none = [](Room&) {};
  const RoomCase cases[] = {
      {"in one empty region", none, {30, 150, 50}, {60, 160, 40}, 1, nullptr, nullptr, {0, 0, 0}},
      {"ends exactly on the west wall", none, {30, 150, 50}, {0, 150, 50}, 0, "west", nullptr, {0, 150, 50}},
      {"starts exactly on the west wall", none, {0, 150, 50}, {30, 150, 50}, 0, "west", nullptr, {0, 150, 50}},
      {"runs along the floor", none, {10, 150, 0}, {190, 150, 0}, 1, nullptr, nullptr, {0, 0, 0}},
      {"through the see-through half of the window", none, {50, 30, 50}, {150, 30, 50}, 1, nullptr, nullptr,
       {0, 0, 0}},
      {"into the opaque half of the window", none, {50, 50, 50}, {150, 50, 50}, 0, "window", nullptr,
       {100, 50, 50}},
      {"the window from its other side", none, {150, 50, 50}, {50, 50, 50}, 0, "window", nullptr, {100, 50, 50}},
      {"window made non-collisional",
       [](Room&) { Kavrel_polygon_make_non_collisional(Kavrel_polygon_get_handle_using_name("window")); },
       {50, 50, 50}, {150, 50, 50}, 1, nullptr, nullptr, {0, 0, 0}},
      {"down through the floor", none, {30, 30, 50}, {30, 30, -50}, 0, "floor", nullptr, {30, 30, 0}},
      {"the east wall in a disabled group's son",
       [](Room& r) { Kavrel_group_disable(handle_of(r.house), 1); }, {180, 150, 50}, {250, 150, 50}, 1, nullptr,
       nullptr, {0, 0, 0}},
      {"the east wall", none, {180, 150, 50}, {250, 150, 50}, 0, "east", nullptr, {200, 150, 50}},
      {"group to render without the east wall",
       [](Room& r) { Kavrel_engine_set_group_to_render(handle_of(r.window_group)); }, {180, 150, 50},
       {250, 150, 50}, 1, nullptr, nullptr, {0, 0, 0}},
      {"group to render holding the window",
       [](Room& r) { Kavrel_engine_set_group_to_render(handle_of(r.window_group)); }, {50, 50, 50},
       {150, 50, 50}, 0, "window", nullptr, {100, 50, 50}},
      {"the crate before the east wall", none, {100, 100, 50}, {250, 100, 50}, 0, nullptr, "crate",
       {150, 100, 50}},
      {"the crate disabled: the wall behind",
       [](Room& r) { Kavrel_object_disable(r.crate); }, {100, 100, 50}, {250, 100, 50}, 0, "east", nullptr,
       {200, 100, 50}},
      {"the crate non-collisional: the wall behind",
       [](Room& r) { Kavrel_object_make_non_collisional(r.crate); }, {100, 100, 50}, {250, 100, 50}, 0, "east",
       nullptr, {200, 100, 50}},
      {"the cage is nearer than the crate", none, {30, 100, 50}, {180, 100, 50}, 0, nullptr, "cage",
       {70, 100, 50}},
      {"the cage's own movement passes it", none, {30, 100, 50}, {120, 100, 50}, 1, nullptr, nullptr, {0, 0, 0},
       true},
      {"the cage's own movement meets the crate", none, {30, 100, 50}, {180, 100, 50}, 0, nullptr, "crate",
       {150, 100, 50}, true},
      {"texel 255 of a bitmap without a transparent colour is solid",
       [](Room&) {
         Polygon* window = polygon_named("window");
         BitmapTexture* solid = reinterpret_cast<BitmapTexture*>(Kavrel_bitmap_load("pane.bmp", -1));
         ASSERT_NE(solid, nullptr);
         ASSERT_EQ(solid->info.transparent_index, -1);
         for (int i = 0; i < 4; i++) jbm_pixels(&solid->info)[i] = 255;  // a colour of its own here
         window->bitmap = solid;  // the polygon still has its transparent index
       },
       {50, 30, 50}, {150, 30, 50}, 0, "window", nullptr, {100, 30, 50}},
      {"a camera-facing window is met on its box, see-through texels or not",
       [](Room&) { Kavrel_polygon_set_rotated(Kavrel_polygon_get_handle_using_name("window"), YES); },
       {50, 30, 50}, {150, 30, 50}, 0, "window", nullptr, {100, 30, 50}},
      {"a moved cage", [](Room& r) { Kavrel_object_set_location(r.cage, 90, 130, 50); }, {30, 120, 50},
       {120, 120, 50}, 0, nullptr, "cage", {90, 120, 50}},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.what);
    Room room = build_room(VIEWER_MODE);
    c.setup(room);
    const double a[3] = {c.a.x, c.a.y, c.a.z}, b[3] = {c.b.x, c.b.y, c.b.z};
    KAVREL_HANDLE polygon = reinterpret_cast<KAVREL_HANDLE>(&room), object = polygon;
    double at[3] = {-1, -1, -1};
    const int result = c.excluding_cage ? Kavrel_object_is_movement_possible(room.cage, a, b, &polygon, at, &object)
                                        : Kavrel_engine_is_movement_possible(a, b, &polygon, at, &object);
    EXPECT_EQ(result, c.result);
    const Vec3 p = c.result ? Vec3{0, 0, 0} : c.point;
    EXPECT_NEAR(at[0], p.x, 1e-9);
    EXPECT_NEAR(at[1], p.y, 1e-9);
    EXPECT_NEAR(at[2], p.z, 1e-9);
    if (c.object) {
      EXPECT_EQ(object, std::string(c.object) == "cage" ? room.cage : room.crate);
      ASSERT_NE(polygon, nullptr);
      EXPECT_EQ(reinterpret_cast<Polygon*>(polygon)->dynamic_object, reinterpret_cast<DynamicObject*>(object));
    } else {
      EXPECT_EQ(object, nullptr);
      if (c.polygon)
        EXPECT_STREQ(name_of(polygon), c.polygon);
      else
        EXPECT_EQ(polygon, nullptr);
    }
    Kavrel_engine_close();
  }
}

TEST_F(RoomTest, CombinedNormalCountsEveryPolygonCrossedAndRestoresTheirMarks) {
  build_room(VIEWER_MODE);
  struct Case {
    Vec3 a, b;
    int count;
    Vec3 normal;
  };
  const Case cases[] = {
      {{30, 30, -10}, {30, 30, 110}, 2, {0, 0, 0}},            // floor and ceiling: their normals cancel
      {{30, 30, -10}, {30, 30, 1000}, 3, {0, -0.6, 0.8}},  // and the slanted roof
      {{30, 150, 50}, {60, 160, 40}, 0, {0, 0, 0}},
  };
  Polygon* ceiling = polygon_named("ceiling");
  Kavrel_polygon_make_non_collisional(handle_of(ceiling));
  EXPECT_EQ(Kavrel_engine_get_number_of_collisions(std::array<double, 3>{30, 30, -10}.data(),
                                                   std::array<double, 3>{30, 30, 1000}.data(), nullptr),
            2);
  Kavrel_polygon_make_collisional(handle_of(ceiling));
  for (const Case& c : cases) {
    const double a[3] = {c.a.x, c.a.y, c.a.z}, b[3] = {c.b.x, c.b.y, c.b.z};
    double normal[3] = {9, 9, 9};
    EXPECT_EQ(Kavrel_engine_get_number_of_collisions(a, b, normal), c.count);
    EXPECT_NEAR(normal[0], c.normal.x, 1e-9);
    EXPECT_NEAR(normal[1], c.normal.y, 1e-9);
    EXPECT_NEAR(normal[2], c.normal.z, 1e-9);
    for (Polygon* p : tree_polygons(g_world.main_module)) EXPECT_EQ(p->disabled, 0) << p->name;
  }
  // A polygon disabled beforehand stays disabled.
  polygon_named("roof")->disabled = 1;
  const double a[3] = {30, 30, -10}, b[3] = {30, 30, 1000};
  EXPECT_EQ(Kavrel_engine_get_number_of_collisions(a, b, nullptr), 2);
  EXPECT_EQ(polygon_named("roof")->disabled, 1);
}

TEST_F(RoomTest, ObjectNormalsCountInWorldSpace) {
  Room room = build_room(VIEWER_MODE);
  Kavrel_object_rotate_z(room.crate, 90, WORLD_SPACE);  // now faces -y
  Kavrel_camera_set_location(room.camera, 150, 0, 50);  // on the side it faces
  const double a[3] = {150, 50, 50}, b[3] = {150, 150, 50};
  double normal[3];
  EXPECT_EQ(Kavrel_engine_get_number_of_collisions(a, b, normal), 1);
  EXPECT_NEAR(std::fabs(normal[1]), 1.0, 1e-9);
  EXPECT_NEAR(normal[0], 0.0, 1e-9);
}

TEST_F(RoomTest, EditorWorldsPassThroughWallsTurnedFromTheCamera) {
  Room room = build_room(EDITOR_MODE);
  // From outside, behind the west wall, the camera sees the east wall's front and the west
  // wall's back.
  Kavrel_camera_set_location(room.camera, -100, 150, 50);
  const double a[3] = {100, 150, 50};
  const double east[3] = {250, 150, 50}, west[3] = {-50, 150, 50};
  KAVREL_HANDLE polygon = nullptr, object = nullptr;
  double at[3];
  EXPECT_EQ(Kavrel_engine_is_movement_possible(a, east, &polygon, at, &object), 0);
  EXPECT_STREQ(name_of(polygon), "east");
  EXPECT_EQ(Kavrel_engine_is_movement_possible(a, west, &polygon, at, &object), 1);
  EXPECT_EQ(polygon, nullptr);
}

TEST_F(CollisionTest, AMainModuleWithoutItsTreeIsReadPolygonByPolygon) {
  world_fixture::WorldBuilder w(VIEWER_MODE | NO_BSP_FOR_MAIN_MODULE);
  ASSERT_TRUE(w.loaded());
  for (int i = 0; i < 3; i++) w.coloured(nullptr, nullptr, world_fixture::floor_square(0, 0, 10 * i, 10), 9, 9, 9);
  w.finish();
  ASSERT_FALSE(bsp_tree_is_built(g_world.main_module->root));
  // Below them the camera sees only their backs: they block all the same.
  Kavrel_camera_set_location(Kavrel_camera_get_current(), 0, 0, -100);
  struct Case {
    double from, to;  // heights along x = 1, y = 2
    int result;
    double at;
  } cases[] = {{25, -5, 0, 20}, {-5, 25, 0, 0}, {15, 5, 0, 10}, {15, 12, 1, 0}};
  for (const Case& c : cases) {
    const double a[3] = {1, 2, c.from}, b[3] = {1, 2, c.to};
    double at[3];
    EXPECT_EQ(Kavrel_engine_is_movement_possible(a, b, nullptr, at, nullptr), c.result) << c.from;
    if (c.result == 0) EXPECT_DOUBLE_EQ(at[2], c.at) << c.from;
  }
}

TEST_F(RoomTest, CameraSpaceEndsAreCarriedByTheCamera) {
  Room room = build_room(VIEWER_MODE);
  // The camera looks east: camera -x is world +x; its right (+y) is world -y.
  const double a[3] = {0, 0, 0}, b[3] = {-200, 0, 0};
  KAVREL_HANDLE polygon = nullptr, object = nullptr;
  double at[3];
  EXPECT_EQ(Kavrel_engine_is_movement_possible_camera_space(a, b, &polygon, at, &object), 0);
  EXPECT_EQ(object, room.cage);
  EXPECT_NEAR(at[0], 70, 1e-9);
  EXPECT_NEAR(at[1], 100, 1e-9);
  EXPECT_NEAR(at[2], 50, 1e-9);
}

TEST_F(RoomTest, PickingThroughTheCameraFindsWorldAndObjects) {
  Room room = build_room(VIEWER_MODE);
  const int w = Kavrel_camera_get_width(room.camera), h = Kavrel_camera_get_height(room.camera);
  double point[3];
  KAVREL_HANDLE object = nullptr, polygon = nullptr;
  // The middle of the picture looks along y = 100, z = 50 at the cage.
  ASSERT_EQ(Kavrel_engine_2D_point_to_3D(w / 2, h / 2, point, &object, &polygon), 0);
  EXPECT_EQ(object, room.cage);
  EXPECT_NEAR(point[0], 70, 1e-6);
  EXPECT_EQ(Kavrel_engine_get_object_at_point_2D(w / 2, h / 2), room.cage);
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(w / 2, h / 2), polygon);
  Kavrel_object_disable(room.cage);
  Kavrel_object_disable(room.crate);
  ASSERT_EQ(Kavrel_engine_2D_point_to_3D(w / 2, h / 2, point, &object, &polygon), 0);
  EXPECT_EQ(object, nullptr);
  EXPECT_STREQ(name_of(polygon), "east");
  EXPECT_EQ(Kavrel_engine_get_object_at_point_2D(w / 2, h / 2), nullptr);
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(w / 2, h / 2), polygon);
  // Half way there, then turned to what the top left corner shows.
  ASSERT_EQ(Kavrel_camera_move_toward_point_2D(room.camera, w / 2, h / 2, 0.5), 0);
  double location[3];
  Kavrel_camera_get_location(room.camera, location);
  EXPECT_NEAR(location[0], 110, 1e-6);
  ASSERT_EQ(Kavrel_engine_2D_point_to_3D(0, 0, point, &object, &polygon), 0);
  ASSERT_EQ(Kavrel_camera_point_at_2D(room.camera, 0, 0), 0);
  double direction[3], expected[3];
  Kavrel_camera_get_direction(room.camera, direction);
  vector_subtract(point, location, expected);
  vector_normalize(expected);
  EXPECT_TRUE(vector_equal(direction, expected, 1e-9));
  // Seen from its front, through the see-through half of the window the wall behind it is
  // drawn; the opaque half is drawn itself. From behind it is not drawn at all.
  const double side = polygon_named("window")->plane[0] > 0 ? 1 : -1;
  const char* behind = side > 0 ? "west" : "east";
  Kavrel_camera_set_direction(room.camera, -side, 0, 0);
  Kavrel_camera_set_location(room.camera, 100 + 80 * side, 30, 50);
  EXPECT_STREQ(name_of(Kavrel_engine_get_polygon_at_point_2D(w / 2, h / 2)), behind);
  Kavrel_camera_set_location(room.camera, 100 + 80 * side, 50, 50);
  EXPECT_STREQ(name_of(Kavrel_engine_get_polygon_at_point_2D(w / 2, h / 2)), "window");
  Kavrel_camera_set_direction(room.camera, side, 0, 0);
  Kavrel_camera_set_location(room.camera, 100 - 80 * side, 50, 50);
  EXPECT_STREQ(name_of(Kavrel_engine_get_polygon_at_point_2D(w / 2, h / 2)), side > 0 ? "east" : "west");
  // Out of the room nothing is under any pixel.
  Kavrel_camera_set_location(room.camera, 1000, 1000, 1000);
  Kavrel_camera_set_direction(room.camera, 1, 1, 1);
  EXPECT_EQ(Kavrel_engine_2D_point_to_3D(w / 2, h / 2, point, &object, &polygon), -1);
  EXPECT_EQ(Kavrel_camera_point_at_2D(room.camera, w / 2, h / 2), -1);
  EXPECT_EQ(Kavrel_camera_move_toward_point_2D(room.camera, w / 2, h / 2, 0.5), -1);
}

TEST_F(CollisionTest, ExportsRefuseWithoutAWorldOrWithABadObject) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  KAVREL_HANDLE polygon = nullptr, object = nullptr;
  double at[3];
  EXPECT_EQ(Kavrel_engine_is_movement_possible(a, b, &polygon, at, &object), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text,
            "Kavrel_engine_is_movement_possible:\nYou must call Kavrel_engine_load_world()\n before calling this "
            "function !!\n");
  EXPECT_EQ(Kavrel_engine_is_movement_possible_camera_space(a, b, &polygon, at, &object), -1);
  EXPECT_EQ(last_box()->text,
            "Kavrel_engine_is_movement_possible_camera_space:\nYou must call Kavrel_engine_load_world()\n before "
            "calling this function !!\n");
  double normal[3] = {1, 1, 1};
  EXPECT_EQ(Kavrel_engine_get_number_of_collisions(a, b, normal), 0);
  EXPECT_EQ(normal[0] + normal[1] + normal[2], 0.0);

  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  KAVREL_HANDLE o = Kavrel_object_create("thing");
  const double stray = 0;
  for (KAVREL_HANDLE bad : {KAVREL_HANDLE(nullptr), handle_of(&stray), Kavrel_camera_get_current()}) {
    polygon = object = o;
    EXPECT_EQ(Kavrel_object_is_movement_possible(bad, a, b, &polygon, at, &object), -1);
    EXPECT_EQ(polygon, nullptr);
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_EQ(Kavrel_object_is_movement_possible(o, a, b, &polygon, at, &object), 1);
  EXPECT_EQ(Kavrel_engine_is_movement_possible(nullptr, b, &polygon, at, &object), -1);
}

TEST_F(CollisionTest, CombinedNormalStopsAtAThousandPolygons) {
  world_fixture::WorldBuilder w(VIEWER_MODE);
  ASSERT_TRUE(w.loaded());
  for (int i = 0; i < 1005; i++) w.coloured(nullptr, nullptr, world_fixture::floor_square(0, 0, i, 10), 9, 9, 9);
  ASSERT_EQ(build_modules_bsp_trees(g_world.modules, g_world.main_module), 0);
  w.finish();
  const double a[3] = {1, 2, -1}, b[3] = {1, 2, 2000};
  double normal[3];
  EXPECT_EQ(Kavrel_engine_get_number_of_collisions(a, b, normal), 1000);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
  EXPECT_NE(log_text().find("calculate_combined_normal: the given point is included in to many polygons !!!\n"),
            std::string::npos);
  for (Polygon* p : tree_polygons(g_world.main_module)) ASSERT_EQ(p->disabled, 0);
}

TEST_F(CollisionTest, AMissingTreeCountsAsNoHitWithALogLine) {
  world_fixture::WorldBuilder w(VIEWER_MODE);
  ASSERT_TRUE(w.loaded());
  w.coloured("floor", nullptr, world_fixture::floor_square(0, 0, 0, 10), 9, 9, 9);
  ASSERT_EQ(build_modules_bsp_trees(g_world.modules, g_world.main_module), 0);
  const double a[3] = {0, 0, 5}, b[3] = {0, 0, -5};
  EXPECT_EQ(Kavrel_engine_is_movement_possible(a, b, nullptr, nullptr, nullptr), 0);
  BspNode* root = g_world.main_module->root;
  g_world.main_module->root = nullptr;
  EXPECT_EQ(Kavrel_engine_is_movement_possible(a, b, nullptr, nullptr, nullptr), 1);
  g_world.main_module->root = root;
  EXPECT_NE(log_text().find("is_movement_possible: bsp_root==NULL\n"), std::string::npos);
}

TEST_F(CollisionTest, AnObjectWhoseMatrixCannotBeInvertedIsSkippedWithALogLine) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  KAVREL_HANDLE o = Kavrel_object_create("flat");
  KAVREL_HANDLE p = Kavrel_polygon_create();
  const double uv[2] = {0, 0};
  for (const auto& c : {std::array<double, 3>{0, -5, -5}, {0, -5, 5}, {0, 5, 5}, {0, 5, -5}})
    Kavrel_polygon_add_point(p, c.data(), uv, 100);
  ASSERT_EQ(Kavrel_object_add_polygon(o, p), 0);
  DynamicObject* record = reinterpret_cast<DynamicObject*>(o);
  // A scale of zero along x flattens the object into its plane: no inverse.
  for (int i = 0; i < 3; i++) record->scaled_matrix[i] = 0;
  vector_set(record->world_box, -10, -10, -10);
  vector_set(record->world_box + 3, 10, 10, 10);
  const double a[3] = {-5, 0, 0}, b[3] = {5, 0, 0};
  EXPECT_EQ(Kavrel_engine_is_movement_possible(a, b, nullptr, nullptr, nullptr), 1);
  EXPECT_NE(log_text().find("is_movement_possible: failed inverting mat\n"), std::string::npos);
}

}  // namespace
