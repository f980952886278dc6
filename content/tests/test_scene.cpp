// The scene description: polygon facing against the engine's plane rule, the height
// field's surface against its own polygons, roads above the ground, the soundness check,
// number writing, and a small scene written and read back by the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "kavrel_api.h"
#include "scene/height_field.h"
#include "scene/road.h"
#include "scene/scene.h"
#include "scene/structures.h"
#include "scene/wld_writer.h"
#include "support/content_test.h"
#include "textures/noise.h"

using namespace content;
using content_test::EngineSession;
using content_test::TempDir;

namespace {

// Only the position is set; every other field of the vertex keeps its default.
Vertex at(double x, double y, double z) {
  Vertex v;
  v.p = {x, y, z};
  return v;
}

HeightField hilly_field() {
  // Filled from fractal noise, which lies in [0, 1], so heights stay within 0 to 200. The +3 shift
  // keeps the lattice coordinates positive over the field: x/400 runs from about -1.25 to 1.25, so
  // x/400 + 3 runs from 1.75 to 4.25. The same seed gives the same hills on every call.
  HeightField f(-500, -400, 100, 10, 8);
  f.fill([](double x, double y) { return 200 * fractal_noise(x / 400 + 3, y / 400 + 3, 77, 3); });
  return f;
}

}  // namespace

TEST(SceneFacing, VisibleNormalAgreesWithTheEnginesPlane) {
  // Fifty triangles come from a fixed hash, so any failure repeats exactly. Both normals must
  // agree in direction and scale, which ties the content's winding rule to the engine's.
  for (int k = 0; k < 50; k++) {
    std::vector<Vertex> tri;
    double p[3][3];
    for (int i = 0; i < 3; i++) {
      // Each triangle, vertex and coordinate takes its own lattice point, and (hash − 0.5) × 1000
      // puts every coordinate in [-500, 500).
      for (int c = 0; c < 3; c++) p[i][c] = 1000 * (hash_unit(k, i * 3 + c, 5) - 0.5);
      tri.push_back(at(p[i][0], p[i][1], p[i][2]));
    }
    double plane[4];
    // The fourth plane value is not compared; only the normal matters for facing.
    ASSERT_EQ(Kavrel_math_points_to_plane(plane, p[0], p[1], p[2]), 0);
    Vec3 n = visible_normal(tri);
    EXPECT_NEAR(n.x, plane[0], 1e-9);
    EXPECT_NEAR(n.y, plane[1], 1e-9);
    EXPECT_NEAR(n.z, plane[2], 1e-9);
  }
}

TEST(SceneFacing, FaceTowardTurnsOnlyWrongFacingPoints) {
  std::vector<Vertex> quad = {at(0, 0, 0), at(10, 0, 0), at(10, 10, 0), at(0, 10, 0)};
  face_toward(quad, {0, 0, 1});
  EXPECT_GT(visible_normal(quad).z, 0.99);
  auto before = quad;
  // A second call toward the same side must leave the order alone. Turning the order round would
  // put a different point at index 1, so comparing that point's x is enough.
  face_toward(quad, {0, 0, 1});
  EXPECT_EQ(before[1].p.x, quad[1].p.x);  // already right: unchanged
  face_toward(quad, {0, 0, -1});
  EXPECT_LT(visible_normal(quad).z, -0.99);
}

// The surface the height field reports is the one its polygons make: checked by finding,
// for sample points, the polygon above them and its plane's height.
TEST(HeightFieldSurface, MatchesTheTerrainPolygons) {
  HeightField field = hilly_field();
  // These are the four lattice points around one cell, so that cell is planar and can stay a
  // single quad.
  field.set_height(3, 3, 50);  // one flat cell among hills
  field.set_height(4, 3, 50);
  field.set_height(3, 4, 50);
  field.set_height(4, 4, 50);
  Scene scene;
  ASSERT_TRUE(scene.add_group("Ground"));
  TerrainStyle style;
  style.group = "Ground";
  // The count must exceed the number of cells, since non-flat cells are built from more than one
  // polygon.
  ASSERT_GT(add_terrain(scene, field, style), field.cells_x() * field.cells_y());
  for (int k = 0; k < 400; k++) {
    // The hash value lies in [0, 1), so samples fall anywhere across the field's full width and,
    // in the next line, its height.
    const double x = field.x0() + field.cell() * field.cells_x() * hash_unit(k, 1, 9);
    const double y = field.y0() + field.cell() * field.cells_y() * hash_unit(k, 2, 9);
    int found = 0;
    for (const Face& f : scene.faces()) {
      // Inside the polygon's outline seen from above (clockwise from above: all turns right).
      bool inside = true;
      for (size_t i = 0; i < f.points.size() && inside; i++) {
        const Vec3 a = f.points[i].p, b = f.points[(i + 1) % f.points.size()].p;
        // This is the z of the cross product of edge a→b with a→sample. A value ≤ 0 means the
        // sample is right of the edge or on it. The 1e-9 slack lets points on a shared edge count
        // for both polygons, which is why the check below asks for at least one polygon, not
        // exactly one.
        inside = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) <= 1e-9;
      }
      if (!inside) continue;
      const Vec3 n = visible_normal(f.points), a = f.points[0].p;
      // The height comes from solving n·(p − a) = 0 for z. This needs n.z ≠ 0, which the
      // upward-facing check below guarantees for every terrain face.
      const double z = a.z - (n.x * (x - a.x) + n.y * (y - a.y)) / n.z;
      EXPECT_NEAR(field.surface_height(x, y), z, 1e-6);
      found++;
    }
    EXPECT_GE(found, 1) << "no polygon over " << x << ", " << y;
  }
  for (const Face& f : scene.faces()) EXPECT_GT(visible_normal(f.points).z, 0) << "terrain must face up";
  EXPECT_EQ(std::count_if(scene.faces().begin(), scene.faces().end(), [](const Face& f) { return f.points.size() == 4; }),
            1) << "the flat cell stays one quad";
}

TEST(Roads, LieOnTheGroundAndFaceUp) {
  HeightField field = hilly_field();
  RoadPath road({{-450, -350, 0}, {0, 0, 0}, {450, 350, 0}}, field);
  // The field is flattened before the road is built, so the road and the surface checks below both
  // use the flattened heights.
  flatten_along(field, road, 120, 250);
  Scene scene;
  ASSERT_TRUE(scene.add_group("Road"));
  RoadStyle style;
  style.group = "Road";
  style.width = 80;
  style.step = 40;
  style.raise = 2;
  ASSERT_GT(add_road(scene, field, road, style), 0);
  for (const Face& f : scene.faces()) {
    EXPECT_GT(visible_normal(f.points).z, 0.5);
    // Every vertex must lie at least style.raise (2) above the ground under it, less 1e-9 for
    // rounding.
    for (const Vertex& v : f.points) EXPECT_GE(v.p.z, field.surface_height(v.p.x, v.p.y) + 2 - 1e-9);
  }
  // Ten points are laid along the road. The first must sit at the road's start x (-450) and the
  // last at its end y (350).
  Track t = track_along("T", road, 10, 0);
  ASSERT_EQ(t.points.size(), 10u);
  EXPECT_NEAR(t.points.front().x, -450, 1e-9);
  EXPECT_NEAR(t.points.back().y, 350, 1e-9);
}

TEST(SceneValidate, RefusesWhatTheWorldFileCannotHold) {
  auto square = [](const std::string& group) {
    Face f;
    f.group = group;
    f.points = {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)};
    return f;
  };
  Scene good;
  ASSERT_TRUE(good.add_group("A"));
  good.add_face(square("A"));
  // An empty string from validate means the scene is sound; any other text describes the fault.
  EXPECT_EQ(good.validate(), "");

  // "a" clashes with the existing "A", because names are compared without case.
  EXPECT_FALSE(good.add_group("a")) << "group names are unique without case";
  EXPECT_FALSE(good.add_group("two words"));
  EXPECT_FALSE(good.add_group("main"));
  EXPECT_FALSE(good.add_group("B", "NoSuchParent"));

  struct Case {
    const char* what;
    std::function<void(Scene&)> spoil;
  };
  const Case cases[] = {
      {"unknown group", [&](Scene& s) { s.add_face(square("Nope")); }},
      {"two points", [&](Scene& s) { Face f = square("A"); f.points.resize(2); s.add_face(f); }},
      {"collinear points", [&](Scene& s) { Face f = square("A"); f.points = {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)}; s.add_face(f); }},
      {"bad colour", [&](Scene& s) { Face f = square("A"); f.red = 256; s.add_face(f); }},
      {"bitmap name with a blank", [&](Scene& s) { Face f = square("A"); f.bitmap = "a b"; s.add_face(f); }},
      {"camera twice", [&](Scene& s) { Camera c; c.name = "cam"; s.add_camera(c); c.name = "CAM"; s.add_camera(c); }},
      {"track of one point", [&](Scene& s) { s.add_track({"t", false, {{0, 0, 0}}}); }},
      {"object named like a group", [&](Scene& s) { DynamicObject o; o.name = "A"; o.faces.push_back(square("")); s.add_object(o); }},
      {"object on an unknown track", [&](Scene& s) { DynamicObject o; o.name = "O"; o.track = "x"; o.faces.push_back(square("")); s.add_object(o); }},
      {"light of an unknown object", [&](Scene& s) { Light l; l.name = "lamp"; l.object = "none"; s.add_light(l); }},
  };
  // Each case spoils its own copy of the sound scene, so only that one fault can make validate
  // fail.
  for (const Case& c : cases) {
    Scene s = good;
    c.spoil(s);
    EXPECT_NE(s.validate(), "") << c.what;
  }
}

TEST(WorldNumbers, AreShortExactAndLocaleFree) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {-0.0, "0"}, {-0.00004, "0"}, {1.5, "1.5"}, {-2.25, "-2.25"}, {1.23456, "1.2346"},
      {1234567.125, "1234567.125"}, {100, "100"}, {0.1, "0.1"}, {-3800, "-3800"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(world_number(v), text) << v;
}

// A small scene with nested groups placed at their origins, a dynamic object, a track, a
// camera, a background and the atmosphere, read back by the engine.
TEST(WorldWriter, WritesWhatTheEngineReadsBack) {
  EngineSession session;
  TempDir dir;
  Scene scene;
  ASSERT_TRUE(scene.add_group("Yard", "", {100, 200, 0}));
  ASSERT_TRUE(scene.add_group("Hut", "Yard", {150, 260, 5}));
  BoxPlan box;
  box.group = "Hut";
  box.centre = {150, 260, 0};
  box.length = 40;
  box.depth = 30;
  box.bottom = 5;
  box.top = 45;
  // add_box reports five polygons for this box, matching the Hut count checked after loading.
  ASSERT_EQ(add_box(scene, box), 5);
  Face marker;
  marker.name = "marker";
  marker.group = "Yard";
  marker.points = {at(10, 20, 1), at(30, 20, 1), at(30, 40, 1), at(10, 40, 1)};
  // The marker is turned to face up whatever order its points were listed in.
  face_toward(marker.points, {0, 0, 1});
  scene.add_face(marker);
  scene.add_track({"path", true, {{0, 0, 10}, {100, 0, 10}, {100, 100, 12}}});
  DynamicObject crate;
  crate.name = "Crate";
  crate.location = {300, 300, 20};
  crate.track = "path";
  Face side = marker;
  // With name and group cleared, the face belongs to the object, which gets a group of its own
  // named after it ("Crate", checked below).
  side.name = "";
  side.group = "";
  crate.faces.push_back(side);
  scene.add_object(crate);
  Camera cam;
  cam.name = "camera";
  cam.location = {-50, -60, 70};
  cam.direction = {1, 1, -0.2};
  scene.add_camera(cam);
  scene.set_background(Background{"sky", "sky", 5000, -10, 90, 0.5});
  scene.set_atmosphere(Atmosphere{10, 20, 30, 0.5, 0});
  scene.set_default_colour(Colour{40, 50, 60});
  std::string error;
  ASSERT_TRUE(write_world_file(scene, dir / "small.wld", "test", &error)) << error;

  // The temporary directory serves as both world and bitmap directory. DONT_LOAD_BITMAPS lets the
  // bitmap names in the scene load without any files behind them.
  ASSERT_EQ(Kavrel_engine_load_world("small.wld", dir.path.c_str(), dir.path.c_str(), DONT_LOAD_BITMAPS), 0)
      << Kavrel_engine_get_last_error();
  // Seven polygons: the five box faces, the marker and the crate's one face.
  EXPECT_EQ(content_test::count_polygons(), 7);
  KAVREL_HANDLE yard = Kavrel_group_get_using_name("Yard"), hut = Kavrel_group_get_using_name("Hut");
  ASSERT_NE(yard, nullptr);
  ASSERT_NE(hut, nullptr);
  EXPECT_EQ(Kavrel_group_get_father_group(hut), yard);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(hut), 5);
  EXPECT_NE(Kavrel_group_get_using_name("Crate"), nullptr) << "the object's group";
  // Group origins do not move polygons: they land where the scene put them.
  double centre[3];
  ASSERT_EQ(Kavrel_polygon_get_center(Kavrel_polygon_get_handle_using_name("marker"), centre), 0);
  // The corners (10..30, 20..40, 1) average to (20, 30, 1). The Yard origin (100, 200, 0) is not
  // added.
  EXPECT_NEAR(centre[0], 20, 1e-6);
  EXPECT_NEAR(centre[1], 30, 1e-6);
  EXPECT_NEAR(centre[2], 1, 1e-6);
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(hut); p; p = Kavrel_group_get_next_polygon(hut, p)) {
    double plane[4], c[3];
    Kavrel_polygon_get_plane(p, plane);
    Kavrel_polygon_get_center(p, c);
    // The box centre is (150, 260), and mid-height (5 + 45) / 2 = 25. A positive dot product of
    // the normal with the centre-to-face vector means the face points outward.
    EXPECT_GT(plane[0] * (c[0] - 150) + plane[1] * (c[1] - 260) + plane[2] * (c[2] - 25), 0) << "faces outward";
    EXPECT_GE(c[2], 5 - 1e-6);
  }
  KAVREL_HANDLE track = Kavrel_track_get_using_name("path");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(Kavrel_track_get_number_of_points(track), 3);
  EXPECT_EQ(Kavrel_track_is_cyclic(track), YES);
  KAVREL_HANDLE camera = Kavrel_camera_get_using_name("camera");
  ASSERT_NE(camera, nullptr);
  double location[3];
  Kavrel_camera_get_location(camera, location);
  EXPECT_NEAR(location[2], 70, 1e-6);
  int r, g, b;
  Kavrel_engine_get_atmospheric_effect(&r, &g, &b);
  // Packing the colour as r·10000 + g·100 + b compares all three channels at once. Atmosphere 10,
  // 20, 30 gives 102030; this works while each channel is below 100.
  EXPECT_EQ(r * 10000 + g * 100 + b, 102030);
  EXPECT_DOUBLE_EQ(Kavrel_engine_get_atmospheric_effect_intensity(), 0.5);
  Kavrel_engine_get_background_color(&r, &g, &b);
  // The background colour checked here is the one given to set_default_colour (40, 50, 60), not
  // anything in the Background.
  EXPECT_EQ(r * 10000 + g * 100 + b, 405060);
}
