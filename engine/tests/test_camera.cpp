// Cameras and projection: known projections, frustum planes and boxes against independent
// checks, window <-> world round trips, picking, edge clipping, names and orientation, and
// the motion state cameras share with dynamic objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/motion_state.h"
#include "motion/picking.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"
#include "render/cameras/screen_conversion.h"
#include "support/world_fixture.h"

namespace {

using world_fixture::Corners;
using world_fixture::WorldBuilder;

Camera* as_camera(KAVREL_HANDLE h) { return reinterpret_cast<Camera*>(h); }

// A wall in the plane x = at, seen from +x (its visible side faces +x).
Corners wall_facing_plus_x(double at, double y0, double y1, double z0, double z1) {
  // Clockwise as the camera at +x sees it: right is +y, up is +z.
  return {{at, y0, z1}, {at, y1, z1}, {at, y1, z0}, {at, y0, z0}};
}

class CameraTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world_ = std::make_unique<WorldBuilder>(VIEWER_MODE);
    ASSERT_TRUE(world_->loaded());
    screen_set_window_size(0, 0);
  }
  void TearDown() override {
    screen_set_window_size(0, 0);
    WorldTest::TearDown();
  }
  // A listed camera with a picture of w x h and the given field of view.
  Camera* make(int w, int h, double fov = 90.0) {
    const double origin[3] = {0, 0, 0}, direction[3] = {-1, 0, 0};
    Camera* c = camera_init("probe", w, h, fov, 0, 0.0, origin, direction, 4.0);
    if (c) camera_add_camera(c);
    return c;
  }
  std::unique_ptr<WorldBuilder> world_;
};

TEST_F(CameraTest, EveryWorldStartsWithTheDefaultCameraCurrent) {
  KAVREL_HANDLE first = Kavrel_camera_get_first_camera();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(Kavrel_camera_get_name(first), "default_camera");
  EXPECT_EQ(Kavrel_camera_get_width(first), 100);
  EXPECT_EQ(Kavrel_camera_get_height(first), 100);
  EXPECT_EQ(Kavrel_camera_get_next_camera(first), nullptr);
  EXPECT_EQ(Kavrel_camera_get_current(), first);
  double d[3];
  ASSERT_EQ(Kavrel_camera_get_direction(first, d), 0);
  EXPECT_DOUBLE_EQ(d[0], -1.0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_head_angle(first), 0.0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_tilt(first), 0.0);
}

TEST_F(CameraTest, WithoutAWorldCamerasAndConversionsAreRefused) {
  KAVREL_HANDLE default_camera = Kavrel_camera_get_first_camera();
  ASSERT_NE(default_camera, nullptr);
  Kavrel_engine_close();
  EXPECT_EQ(Kavrel_camera_create("cam"), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text,
            "Kavrel_camera_create:\nYou must call Kavrel_engine_load_world()\n before calling this function !!\n");
  double p[3];
  EXPECT_EQ(Kavrel_engine_2D_point_to_3D(10, 10, p, nullptr, nullptr), -1);
  EXPECT_EQ(last_box()->text,
            "Kavrel_engine_2D_point_to_3D:\nYou must call Kavrel_engine_load_world()\n before calling this function !!\n");
  EXPECT_EQ(Kavrel_camera_is_camera(default_camera, nullptr), 0);  // closing freed it
}

// Camera-space points with their picture positions worked out by hand.
TEST_F(CameraTest, ProjectsKnownPoints) {
  struct Case {
    int w, h;
    double fov;
    double point[3];
    double column, row;
  };
  const Case cases[] = {
      {300, 300, 90, {-7, 0, 0}, 150, 150},         // centre
      {300, 300, 90, {-2, 2, 2}, 300, 0},           // top right corner at 45 degrees
      {300, 300, 90, {-2, -2, -2}, 0, 300},         // bottom left corner
      {640, 480, 90, {-1, -1, 0.75}, 0, 0},         // top left of a 4:3 picture
      {640, 480, 90, {-4, 2, -1.5}, 480, 360},
      {301, 201, 90, {-1, 0, 0}, 151, 101},         // odd sizes: centre is ceil(W/2), ceil(H/2)
      {301, 201, 90, {-2, -2, 0}, 0.5, 101},        // half widths are 150.5 either way
      {301, 201, 90, {-2, 2, 0}, 301.5, 101},
      {301, 201, 90, {-2, 0, 1}, 151, 25.75},
      {300, 300, 60, {-1, 0.5773502691896257, 0}, 300, 150},  // tan 30: the right edge
  };
  for (const Case& k : cases) {
    Camera* c = make(k.w, k.h, k.fov);
    ASSERT_NE(c, nullptr);
    double column, row;
    ASSERT_EQ(camera_project_to_picture(c, k.point, &column, &row), 0);
    EXPECT_NEAR(column, k.column, 1e-9) << k.w << "x" << k.h << " fov " << k.fov;
    EXPECT_NEAR(row, k.row, 1e-9) << k.w << "x" << k.h << " fov " << k.fov;
  }
}

// The same through the exported call, for a moved and turned camera: world points in front,
// outside, behind and in the camera's plane.
TEST_F(CameraTest, WorldPointsToWindowPixels) {
  KAVREL_HANDLE c = Kavrel_camera_get_current();  // 100 x 100, fov 90
  ASSERT_EQ(Kavrel_camera_set_location(c, 10, 20, 30), 0);
  ASSERT_EQ(Kavrel_camera_set_direction(c, 0, 1, 0), 0);  // looking along +y: right is +x
  struct Case {
    double point[3];
    int result, x, y;
  };
  const Case cases[] = {
      {{10, 30, 30}, 0, 50, 50},     // straight ahead
      {{15, 30, 30}, 0, 75, 50},     // right: f = -50, offset 50 * 5 / 10
      {{10, 30, 35}, 0, 50, 25},     // up
      {{30, 30, 30}, 1, 150, 50},    // in front, beyond the right edge
      {{10, 10, 30}, 2, 50, 50},     // straight behind: mirrored through the eye
      {{12, 10, 30}, 2, 40, 50},     // behind and to the right appears left
      {{90, 10, 30}, 3, -349, 50},   // behind, outside: -349.5 truncated toward zero
      {{15, 20, 31}, -1, 0, 0},      // in the camera's plane
  };
  for (const Case& k : cases) {
    int x = 0, y = 0;
    EXPECT_EQ(Kavrel_engine_3D_point_to_2D(k.point, &x, &y), k.result) << k.point[0] << " " << k.point[2];
    if (k.result < 0) continue;
    EXPECT_EQ(x, k.x) << k.point[0] << " " << k.point[1] << " " << k.point[2];
    EXPECT_EQ(y, k.y) << k.point[0] << " " << k.point[1] << " " << k.point[2];
  }
}

// A point is inside the five planes exactly when it is beyond the near plane and projects
// into the picture less the 0.001 margin; world-space planes agree with camera-space ones.
TEST_F(CameraTest, FrustumPlanesAgreeWithProjection) {
  std::mt19937 rng(1234);
  // Sideways offsets in proportion to the depth, so that the sample crowds the frustum's edges.
  std::uniform_real_distribution<double> depth(-60.0, 1.0), slope(-1.2, 1.2), unit(-1.0, 1.0);
  const int sizes[][2] = {{300, 300}, {301, 201}, {64, 17}};
  const double e = CAMERA_FRUSTUM_EPSILON;
  for (const auto& size : sizes) {
    Camera* c = make(size[0], size[1], 70.0);
    ASSERT_NE(c, nullptr);
    const double location[3] = {5, -7, 11}, direction[3] = {unit(rng), unit(rng), unit(rng)};
    camera_set_location(c, location);
    ASSERT_EQ(camera_set_direction(c, direction), 0);
    camera_update(c);
    double f = -(size[0] / 2.0) / std::tan(degrees_to_radians(35.0));
    int cx = (size[0] + 1) / 2, cy = (size[1] + 1) / 2;
    const double near_distance = Kavrel_camera_get_distance_from_eye(handle_of(c));
    int agree = 0, inside_count = 0;
    for (int i = 0; i < 4000; i++) {
      double x = depth(rng);
      double p[3] = {x, -x * slope(rng), -x * slope(rng)};
      bool expected = p[0] <= -near_distance;
      if (expected) {
        double column = cx + f * p[1] / p[0], row = cy - f * p[2] / p[0];
        expected = column >= e && column <= size[0] - e && row >= e && row <= size[1] - e;
      }
      bool inside = frustum_point_inside(c->planes, CAMERA_PLANE_COUNT, p);
      double world[3];
      camera_camera_to_world_point(c, p, world);
      EXPECT_EQ(frustum_point_inside(c->world_planes, CAMERA_PLANE_COUNT, world), inside) << i;
      agree += inside == expected;
      inside_count += inside;
    }
    EXPECT_EQ(agree, 4000) << size[0] << "x" << size[1];
    EXPECT_GT(inside_count, 100);  // the sample reaches inside as well
  }
  // Odd widths: the left edge is ceil(W/2) from the centre, the right edge floor(W/2).
  Camera* odd = make(301, 201);
  EXPECT_GT(std::fabs(odd->planes[CAMERA_PLANE_LEFT][0] - odd->planes[CAMERA_PLANE_RIGHT][0]), 1e-6);
}

// Boxes against the frustum, checked by looking at all eight corners.
TEST_F(CameraTest, BoxesAgainstTheFrustumMatchTheirCorners) {
  Camera* c = make(320, 200, 60.0);
  ASSERT_NE(c, nullptr);
  const double location[3] = {0, 0, 0}, direction[3] = {-1, 0.3, -0.2};
  camera_set_location(c, location);
  camera_set_direction(c, direction);
  camera_update(c);
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> centre(-120.0, 40.0), half(0.5, 30.0);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 3000; i++) {
    double mid[3] = {centre(rng), centre(rng) * 0.8, centre(rng) * 0.5};
    double lo[3], hi[3];
    for (int k = 0; k < 3; k++) {
      double h = half(rng);
      lo[k] = mid[k] - h;
      hi[k] = mid[k] + h;
    }
    bool all_inside = true, outside_one = false;
    for (int p = 0; p < CAMERA_PLANE_COUNT; p++) {
      int out = 0;
      for (int corner = 0; corner < 8; corner++) {
        double q[3] = {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
        if (plane_point_value(c->world_planes[p], q) < 0) out++;
      }
      if (out == 8) outside_one = true;
      if (out > 0) all_inside = false;
    }
    int expected = outside_one ? FRUSTUM_OUTSIDE : (all_inside ? FRUSTUM_INSIDE : FRUSTUM_INTERSECTS);
    int got = frustum_box_relation(c->world_planes, CAMERA_PLANE_COUNT, lo, hi);
    ASSERT_EQ(got, expected) << i;
    seen[got]++;
  }
  EXPECT_GT(seen[FRUSTUM_OUTSIDE], 0);
  EXPECT_GT(seen[FRUSTUM_INTERSECTS], 0);
  EXPECT_GT(seen[FRUSTUM_INSIDE], 0);
}

// A window pixel turned into a viewing ray, a point anywhere along it projected back, lands
// on the same pixel (within one pixel when the window is larger than the picture).
TEST_F(CameraTest, WindowPixelsRoundTripThroughTheWorld) {
  struct Case {
    int w, h, window_w, window_h;
    bool parallel;
    int tolerance;
  };
  const Case cases[] = {
      {100, 100, 100, 100, false, 0}, {301, 201, 301, 201, false, 0}, {320, 240, 800, 600, false, 1},
      {100, 100, 100, 100, true, 0},  {200, 150, 200, 150, true, 0},
  };
  for (const Case& k : cases) {
    Camera* c = make(k.w, k.h, 75.0);
    ASSERT_NE(c, nullptr);
    const double location[3] = {-3, 8, 2}, direction[3] = {0.4, -1, 0.25};
    camera_set_location(c, location);
    camera_set_direction(c, direction);
    if (k.parallel) {
      ASSERT_EQ(camera_set_parallel_projection(c, 0, 0), 0);
    }
    for (int x = 0; x < k.window_w; x += 7) {
      for (int y = 0; y < k.window_h; y += 11) {
        double origin[3], ray[3];
        ASSERT_EQ(screen_window_to_camera_ray(c, x, y, k.window_w, k.window_h, origin, ray), 0);
        for (double t : {0.5, 3.0, 40.0}) {
          double p[3], world[3];
          vector_add_scaled(origin, ray, t, p);
          camera_camera_to_world_point(c, p, world);
          int wx, wy;
          int result = screen_world_point_to_window(c, world, k.window_w, k.window_h, &wx, &wy);
          EXPECT_TRUE(result == 0 || result == 1) << x << "," << y;
          EXPECT_LE(std::abs(wx - x), k.tolerance) << k.w << " " << x << "," << y;
          EXPECT_LE(std::abs(wy - y), k.tolerance) << k.w << " " << x << "," << y;
        }
      }
    }
  }
}

// Picking finds the nearest polygon whose front faces the camera.
TEST_F(CameraTest, PickingFindsTheNearestPolygonFacingTheCamera) {
  Polygon* near_wall = world_->coloured("near", nullptr, wall_facing_plus_x(-20, -5, 5, -5, 5), 255, 0, 0);
  Polygon* far_wall = world_->coloured("far", nullptr, wall_facing_plus_x(-50, -100, 100, -10, 10), 0, 255, 0);
  Corners backwards = wall_facing_plus_x(-10, -3, 3, -3, 3);
  std::swap(backwards[1], backwards[3]);  // its front faces away: not drawn, not picked
  Polygon* back_wall = world_->coloured("back", nullptr, backwards, 0, 0, 255);
  world_->finish();
  double near_plane[4], back_plane[4];
  Kavrel_polygon_get_plane(handle_of(near_wall), near_plane);
  Kavrel_polygon_get_plane(handle_of(back_wall), back_plane);
  ASSERT_GT(near_plane[0], 0.9);
  ASSERT_LT(back_plane[0], -0.9);
  (void)far_wall;

  // The default camera: 100 x 100 at the origin looking along -x.
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(50, 50), handle_of(near_wall));
  double hit[3];
  Camera* c = camera_get_current();
  DynamicObject* object = nullptr;
  EXPECT_EQ(pick_drawn_polygon(c, 50, 50, &object, hit), near_wall);
  EXPECT_EQ(object, nullptr);
  EXPECT_NEAR(hit[0], -20, 1e-6);
  EXPECT_NEAR(hit[1], 0, 1e-6);
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(5, 50), handle_of(far_wall));
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(50, 2), nullptr);  // above the far wall
  EXPECT_EQ(Kavrel_engine_get_object_at_point_2D(50, 50), nullptr);   // the static world

  // Turned round, the camera sees the backs of all three: nothing to pick.
  Kavrel_camera_set_location(handle_of(c), -100, 0, 0);
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(50, 50), nullptr);
  Kavrel_camera_set_direction(handle_of(c), 1, 0, 0);
  EXPECT_EQ(Kavrel_engine_get_polygon_at_point_2D(50, 50), handle_of(back_wall));
}

TEST_F(CameraTest, ClipsEdgesToTheView) {
  KAVREL_HANDLE c = Kavrel_camera_get_current();  // 100 x 100 at the origin looking along -x
  double a[3], b[3];
  int p1[2], p2[2];

  const double inside1[3] = {-10, 1, 1}, inside2[3] = {-30, -5, 2};
  EXPECT_EQ(Kavrel_engine_clip_edge(inside1, inside2, a, b), 2);
  EXPECT_EQ(a[0], -10);
  EXPECT_EQ(b[1], -5);

  const double behind1[3] = {2, 0, 0}, behind2[3] = {30, 5, 5};  // wholly behind the near plane
  EXPECT_EQ(Kavrel_engine_clip_edge(behind1, behind2, a, b), 1);
  EXPECT_EQ(Kavrel_engine_3D_edge_to_2D(behind1, behind2, p1, p2), 1);
  EXPECT_EQ(p1[0], 0);
  EXPECT_EQ(p1[1], 0);
  EXPECT_EQ(p2[0], 1000);
  EXPECT_EQ(p2[1], 1000);

  // From the centre out through the left edge: cut where it leaves the picture.
  const double centre[3] = {-10, 0, 0}, far_left[3] = {-10, -40, 0};
  EXPECT_EQ(Kavrel_engine_clip_edge(centre, far_left, a, b), 3);
  Camera* cam = as_camera(c);
  EXPECT_NEAR(plane_point_value(cam->world_planes[CAMERA_PLANE_LEFT], b), 0.0, 1e-9);
  EXPECT_EQ(Kavrel_engine_3D_edge_to_2D(centre, far_left, p1, p2), 3);
  EXPECT_EQ(p1[0], 50);
  EXPECT_EQ(p1[1], 50);
  EXPECT_EQ(p2[0], 0);
  EXPECT_EQ(p2[1], 50);
}

// Back along the viewing direction so that the rectangle's width fills the picture: the
// world span the rectangle covered projects onto the picture's full width from there.
TEST_F(CameraTest, LocationToFitARectangle) {
  Camera* c = make(200, 100, 90.0);
  ASSERT_NE(c, nullptr);
  const double target[3] = {-100, 0, 0};
  double where[3];
  ASSERT_EQ(camera_location_to_fit_rectangle(c, target, 50, 20, 150, 80, 200, where), 0);
  // The rectangle spans 100 of 200 pixels: at depth 100 that is 100 world units.
  const double left_edge[3] = {-100, -50, 0}, right_edge[3] = {-100, 50, 0};
  int x1, y1, x2, y2;
  ASSERT_EQ(screen_world_point_to_window(c, left_edge, 200, 100, &x1, &y1), 0);
  ASSERT_EQ(screen_world_point_to_window(c, right_edge, 200, 100, &x2, &y2), 0);
  EXPECT_EQ(x1, 50);
  EXPECT_EQ(x2, 150);
  camera_set_location(c, where);
  double column1, row1, column2, row2, p[3];
  camera_world_to_camera_point(c, left_edge, p);
  camera_project_to_picture(c, p, &column1, &row1);
  camera_world_to_camera_point(c, right_edge, p);
  camera_project_to_picture(c, p, &column2, &row2);
  EXPECT_NEAR(column1, 0.0, 1e-9);
  EXPECT_NEAR(column2, 200.0, 1e-9);
  EXPECT_EQ(camera_location_to_fit_rectangle(c, where, 0, 0, 10, 10, 200, where), -1);  // at the eye
}

TEST_F(CameraTest, NamesAreUniqueAndTheListKeepsCreationOrder) {
  KAVREL_HANDLE made[4] = {Kavrel_camera_create("cam"), Kavrel_camera_create("cam"), Kavrel_camera_create("Cam"),
                           Kavrel_camera_create("cam_2")};
  const char* names[] = {"cam", "cam_2", "Cam_3", "cam_4"};
  KAVREL_HANDLE walk = Kavrel_camera_get_next_camera(Kavrel_camera_get_first_camera());
  for (int i = 0; i < 4; i++, walk = Kavrel_camera_get_next_camera(walk)) {
    ASSERT_NE(made[i], nullptr);
    EXPECT_STREQ(Kavrel_camera_get_name(made[i]), names[i]);
    EXPECT_EQ(walk, made[i]);
    EXPECT_EQ(Kavrel_camera_get_width(made[i]), 300);
    EXPECT_DOUBLE_EQ(Kavrel_camera_get_zoom(made[i]), 90.0);
    EXPECT_DOUBLE_EQ(Kavrel_camera_get_distance_from_eye(made[i]), 4.0);
    EXPECT_EQ(Kavrel_camera_is_perspective_projection(made[i]), YES);
  }
  EXPECT_EQ(walk, nullptr);
  EXPECT_EQ(Kavrel_camera_get_using_name("CAM_3"), made[2]);
  EXPECT_EQ(Kavrel_camera_get_using_name("nothing"), nullptr);
  EXPECT_EQ(Kavrel_camera_get_using_name(nullptr), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_camera_get_using_name: got a NULL string\n");

  EXPECT_EQ(Kavrel_camera_set_name(made[0], ""), -1);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "Kavrel_camera_set_name: can set an empty name\n");
  EXPECT_EQ(Kavrel_camera_set_name(made[0], "cam_4"), 0);  // set_name does not make it unique
  EXPECT_STREQ(Kavrel_camera_get_name(made[0]), "cam_4");

  // Deleting the current camera makes the first one current.
  ASSERT_EQ(Kavrel_camera_set_current(made[1], nullptr), 0);
  ASSERT_EQ(Kavrel_camera_delete(made[1]), 0);
  EXPECT_EQ(Kavrel_camera_get_current(), Kavrel_camera_get_first_camera());
  EXPECT_EQ(Kavrel_camera_is_camera(made[1], nullptr), 0);
  EXPECT_EQ(Kavrel_camera_get_next_camera(made[0]), made[2]);
  Kavrel_camera_delete_all();
  EXPECT_EQ(Kavrel_camera_get_first_camera(), nullptr);
  EXPECT_EQ(Kavrel_camera_get_current(), nullptr);
}

TEST_F(CameraTest, HeadTiltAndBank) {
  KAVREL_HANDLE c = Kavrel_camera_create("eye");
  struct Direction {
    double d[3];
    double head, tilt;
  };
  const Direction directions[] = {
      {{-1, 0, 0}, 0, 0},    {{0, -1, 0}, 90, 0},  {{0, 1, 0}, -90, 0},
      {{1, 0, 0}, 180, 0},   {{-1, 0, 1}, 0, 45},  {{0, -2, -2}, 90, -45},
  };
  for (const Direction& k : directions) {
    ASSERT_EQ(Kavrel_camera_set_direction(c, k.d[0], k.d[1], k.d[2]), 0);
    EXPECT_NEAR(Kavrel_camera_get_head_angle(c), k.head, 1e-9) << k.d[0] << " " << k.d[1] << " " << k.d[2];
    EXPECT_NEAR(Kavrel_camera_get_tilt(c), k.tilt, 1e-9) << k.d[0] << " " << k.d[1] << " " << k.d[2];
    EXPECT_NEAR(Kavrel_camera_get_bank(c), 0.0, 1e-9);
  }

  // Looking straight up: the right axis stays (0, 1, 0).
  ASSERT_EQ(Kavrel_camera_set_direction(c, 0, 0, 1), 0);
  double x[3], y[3], z[3];
  Kavrel_camera_get_axis_system(c, x, y, z);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], 1.0);
  EXPECT_NEAR(Kavrel_camera_get_tilt(c), 90.0, 1e-12);

  // Tilt is limited to [-90, 90]; turning the head keeps it.
  Kavrel_camera_set_direction(c, -1, 0, 0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_set_tilt(c, 120), 90.0);
  EXPECT_NEAR(Kavrel_camera_get_tilt(c), 90.0, 1e-6);
  EXPECT_DOUBLE_EQ(Kavrel_camera_set_tilt(c, 30), 30.0);
  for (double head : {-135.0, -90.0, 0.0, 45.0, 170.0}) {
    EXPECT_NEAR(Kavrel_camera_set_head_angle(c, head), head, 1e-6);
    EXPECT_NEAR(Kavrel_camera_get_tilt(c), 30.0, 1e-9);
  }
  EXPECT_NEAR(Kavrel_camera_modify_tilt(c, -150), -90.0, 1e-9);

  // Bank: given values come back, reduced into (-90, 270].
  Kavrel_camera_set_direction(c, 0.3, -1, 0);
  struct Bank {
    double asked, got;
  };
  for (const Bank& b : {Bank{30, 30}, Bank{-60, -60}, Bank{200, 200}, Bank{-100, 260}, Bank{0, 0}}) {
    EXPECT_NEAR(Kavrel_camera_set_bank(c, b.asked), b.got, 1e-9) << b.asked;
    EXPECT_NEAR(Kavrel_camera_get_tilt(c), 0.0, 1e-9) << b.asked;  // rolling keeps the view
  }
}

TEST_F(CameraTest, MovesRotationsAndOptics) {
  KAVREL_HANDLE c = Kavrel_camera_create("eye");
  double p[3];
  Kavrel_camera_set_direction(c, 0, -1, 0);  // right is -x
  ASSERT_EQ(Kavrel_camera_move(c, CAMERA_SPACE, -10, 2, 3), 0);  // forward 10, right 2, up 3
  Kavrel_camera_get_location(c, p);
  EXPECT_NEAR(p[0], -2, 1e-12);
  EXPECT_NEAR(p[1], -10, 1e-12);
  EXPECT_NEAR(p[2], 3, 1e-12);
  ASSERT_EQ(Kavrel_camera_move(c, WORLD_SPACE, 1, 1, 1), 0);
  Kavrel_camera_get_location(c, p);
  EXPECT_NEAR(p[0], -1, 1e-12);
  EXPECT_EQ(Kavrel_camera_move(c, OBJECT_SPACE, 1, 0, 0), -1);
  EXPECT_EQ(last_box()->text, "Kavrel_camera_move: invalid space_flag\n");

  // A turn of -6 degrees about the camera's own y axis lowers the view by 6 degrees; about
  // the world z axis it turns the head.
  ASSERT_EQ(Kavrel_camera_rotate_y(c, -6, CAMERA_SPACE), 0);
  EXPECT_NEAR(Kavrel_camera_get_tilt(c), -6.0, 1e-9);
  ASSERT_EQ(Kavrel_camera_rotate_z_radians(c, std::numbers::pi / 2, WORLD_SPACE), 0);
  EXPECT_NEAR(Kavrel_camera_get_head_angle(c), 180.0, 1e-6);
  EXPECT_NEAR(Kavrel_camera_get_tilt(c), -6.0, 1e-9);
  double camera_point[3] = {-5, 1, 2}, world[3], back[3];
  Kavrel_camera_convert_point_to_world_space(c, camera_point, world);
  Kavrel_camera_convert_point_to_camera_space(c, world, back);
  for (int k = 0; k < 3; k++) EXPECT_NEAR(back[k], camera_point[k], 1e-12);

  // A refused zoom keeps the field of view; the near distance must be positive.
  EXPECT_DOUBLE_EQ(Kavrel_camera_set_zoom(c, 60), 60.0);
  EXPECT_EQ(Kavrel_camera_set_zoom(c, 180), -1.0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_zoom(c), 60.0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_modify_zoom(c, 15), 75.0);
  EXPECT_EQ(Kavrel_camera_set_distance_from_eye(c, 0), -1);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_distance_from_eye(c), 4.0);
  EXPECT_EQ(Kavrel_camera_set_focus(c, 3), -1);
  EXPECT_EQ(last_box()->caption, "Under construction !!");

  // Parallel projection: sizes below 1 follow the picture (300 x 300 here).
  ASSERT_EQ(Kavrel_camera_set_parallel_projection(c, 0, 0), 0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_parallel_projection_width(c), 300.0);
  ASSERT_EQ(Kavrel_camera_set_parallel_projection(c, 0, 600), 0);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_parallel_projection_width(c), 600.0);
  EXPECT_EQ(Kavrel_camera_is_perspective_projection(c), NO);
}

// Values copied out come back in unchanged; invalid values change nothing.
TEST_F(CameraTest, ValuesAndDescribedCameras) {
  KAVREL_HANDLE c = Kavrel_camera_create("eye");
  Kavrel_camera_set_direction(c, 1, 2, -0.5);
  Kavrel_camera_set_location(c, 4, 5, 6);
  KAVREL_CAMERA_VALUES v{}, again{};
  ASSERT_EQ(Kavrel_camera_save(c, &v), 0);
  v.width = 640;
  v.height = 480;
  v.field_of_view = 70;
  ASSERT_EQ(Kavrel_camera_set_values(c, &v), 0);
  ASSERT_EQ(Kavrel_camera_save(c, &again), 0);
  EXPECT_EQ(again.width, 640);
  EXPECT_DOUBLE_EQ(again.field_of_view, 70);
  EXPECT_DOUBLE_EQ(again.location[2], 6);
  for (int k = 0; k < 3; k++) EXPECT_NEAR(again.axis_y[k], v.axis_y[k], 1e-12);

  KAVREL_CAMERA_VALUES bad = again;
  bad.axis_z[2] = -bad.axis_z[2];  // left-handed
  bad.width = 10;
  EXPECT_EQ(Kavrel_camera_set_values(c, &bad), -1);
  EXPECT_EQ(Kavrel_camera_get_width(c), 640);

  // A camera as a world file describes it, with its axes.
  CameraDescription d;
  camera_describe_defaults(&d);
  d.name = "eye";
  d.has_axes = 1;
  const double axes[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};  // looking along -y
  for (int i = 0; i < 3; i++) vector_copy(axes[i], d.axes[i]);
  d.track_name = "road";
  Camera* read = camera_create_described(d);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(Kavrel_camera_get_name(handle_of(read)), "eye_2");
  EXPECT_EQ(read->of_last_world, 1);
  EXPECT_STREQ(read->motion.track_name, "road");
  EXPECT_NEAR(Kavrel_camera_get_head_angle(handle_of(read)), 90.0, 1e-12);
  d.axes[2][2] = -1;  // not a right-handed frame
  auto count_cameras = [] {
    int n = 0;
    for (KAVREL_HANDLE k = Kavrel_camera_get_first_camera(); k; k = Kavrel_camera_get_next_camera(k)) n++;
    return n;
  };
  const int cameras = count_cameras();
  EXPECT_EQ(camera_create_described(d), nullptr);
  EXPECT_EQ(count_cameras(), cameras);
}

// What a new camera or object moves by: no track, no chase, no physics.
void expect_default_motion(const Motion& m) {
  EXPECT_STREQ(m.track_name, "NO_TRACK");
  EXPECT_EQ(m.track, nullptr);
  EXPECT_STREQ(m.chased_name, nullptr);
  EXPECT_STREQ(m.chase_type_name, "NO_CHASE");
  EXPECT_EQ(m.chase_type, NO_CHASE);
  EXPECT_EQ(m.chased_camera, nullptr);
  EXPECT_EQ(m.chased_object, nullptr);
  EXPECT_EQ(m.chased_group, nullptr);
  EXPECT_EQ(m.next_point_on_track, 1);
  EXPECT_EQ(m.chase_softness, 0.4);
  EXPECT_EQ(m.chase_distance, 0.0);
  EXPECT_EQ(m.falling, 0);
  EXPECT_EQ(m.height_above_ground, 0.0);
  EXPECT_EQ(m.fall_through_objects, 0);
  EXPECT_EQ(m.absolute_speed, 0.0);
  EXPECT_EQ(m.friction, 0.0);
  EXPECT_EQ(m.elasticity, 0.0);
  EXPECT_EQ(m.max_speed, 3.4028234663852886e38);
  EXPECT_EQ(m.rotation_space, WORLD_SPACE);
  EXPECT_EQ(m.last_tick, 0u);
  EXPECT_EQ(m.time_based, 1);
  const double* vectors[] = {m.track_offset, m.chase_offset, m.location_before_falling,
                             m.speed,        m.force,        m.physics_rotation};
  for (const double* v : vectors)
    for (int i = 0; i < 3; i++) EXPECT_EQ(v[i], 0.0);
}

TEST_F(CameraTest, NewCamerasAndObjectsShareTheMotionDefaults) {
  Camera* c = as_camera(Kavrel_camera_create("mover"));
  ASSERT_NE(c, nullptr);
  expect_default_motion(c->motion);
  DynamicObject* o = init_dynamic("mover");
  ASSERT_NE(o, nullptr);
  expect_default_motion(o->motion);
  dynamic_free(o);

  // Recreating a camera that moved takes it back to the same state.
  Motion& m = c->motion;
  ASSERT_EQ(mem_replace_text(&m.track_name, "road"), 0);
  ASSERT_EQ(mem_replace_text(&m.chased_name, "car"), 0);
  ASSERT_EQ(mem_replace_text(&m.chase_type_name, "CHASE_TRACK_FALL3"), 0);
  m.chase_type = CHASE_TRACK;
  m.chased_camera = c;
  m.next_point_on_track = 4;
  m.falling = 1;
  m.speed[1] = 2;
  m.physics_rotation[2] = 0.5;
  m.rotation_space = OBJECT_SPACE;
  m.max_speed = 9;
  m.last_tick = 77;
  m.time_based = 0;
  KAVREL_CAMERA_VALUES v{};
  ASSERT_EQ(Kavrel_camera_save(handle_of(c), &v), 0);
  ASSERT_EQ(Kavrel_camera_recreate(handle_of(c), &v), 0);
  expect_default_motion(c->motion);
}

}  // namespace
