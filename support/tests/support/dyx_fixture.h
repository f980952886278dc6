// The fixture of dyx's tests: each test runs in a private current directory on the
// simulated clock and leaves the engine shut down. Worlds are made through the engine's
// interface alone, as a game makes them: squares as object faces (viewer worlds) or as
// polygons of the main module in groups (editor worlds).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dyx_api.h"
#include "kplatform/clock.h"
#include "kplatform/msgbox.h"
#include "kplatform/paths.h"

using V3 = std::array<double, 3>;

inline V3 add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V3 sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V3 mul(double k, V3 a) { return {k * a[0], k * a[1], k * a[2]}; }
inline double dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 cross(V3 a, V3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 unit(V3 a) { return mul(1.0 / length(a), a); }

#define EXPECT_NEAR_V3(expected, actual, tolerance)             \
  do {                                                          \
    const V3 e_ = (expected), a_ = (actual);                    \
    for (int i_ = 0; i_ < 3; i_++) EXPECT_NEAR(e_[i_], a_[i_], tolerance) << "component " << i_; \
  } while (0)

class DyxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kp::clock_use_simulated(5000);
    old_dir_ = std::filesystem::current_path();
    dir_ = kp::make_temp_dir("dyx-test-");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
    kp::message_box_clear_records();
  }
  void TearDown() override {
    Kavrel_engine_close();
    std::filesystem::current_path(old_dir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void load_empty_world(int mode) { ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", mode), 0); }

  // A square of side 2 * half centred at `centre`, its visible side facing along `facing`
  // (its plane normal), as a new polygon in no list yet.
  static KAVREL_HANDLE square(V3 centre, V3 facing, double half) {
    const V3 n = unit(facing);
    // Two axes in the plane; seen from the front the corners run clockwise.
    const V3 helper = std::fabs(n[2]) < 0.9 ? V3{0, 0, 1} : V3{1, 0, 0};
    const V3 a = unit(cross(helper, n)), b = cross(n, a);
    const V3 corners[4] = {add(centre, add(mul(half, a), mul(half, b))), add(centre, sub(mul(half, a), mul(half, b))),
                           sub(centre, add(mul(half, a), mul(half, b))), add(centre, sub(mul(half, b), mul(half, a)))};
    KAVREL_HANDLE polygon = Kavrel_polygon_create();
    const double bitmap_xy[2] = {0, 0};
    for (const V3& c : corners) Kavrel_polygon_add_point(polygon, c.data(), bitmap_xy, 100.0);
    return polygon;
  }

  // Viewer worlds: an object named `name` at the origin, unturned, with a square face at
  // `centre` (world and object space agree until it is placed). NULL face: no polygons.
  static KAVREL_HANDLE object_with_square(const char* name, V3 centre, V3 facing, double half) {
    KAVREL_HANDLE object = Kavrel_object_create(name);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(Kavrel_object_add_polygon(object, square(centre, facing, half)), 0);
    return object;
  }
  static KAVREL_HANDLE object_at(const char* name, V3 location) {
    KAVREL_HANDLE object = Kavrel_object_create(name);
    EXPECT_NE(object, nullptr);
    Kavrel_object_set_location(object, location[0], location[1], location[2]);
    return object;
  }

  // Editor worlds: a square added to the main module in `group` (NULL: none).
  static KAVREL_HANDLE group_square(KAVREL_HANDLE group, V3 centre, V3 facing, double half) {
    KAVREL_HANDLE polygon = square(centre, facing, half);
    EXPECT_EQ(Kavrel_engine_add_polygon(polygon), 0);
    if (group) {
      EXPECT_EQ(Kavrel_polygon_set_group(polygon, group), 0);
    }
    return polygon;
  }

  static V3 location_of(KAVREL_HANDLE object) {
    V3 v{};
    Kavrel_object_get_location(object, &v[0], &v[1], &v[2]);
    return v;
  }
  static V3 direction_of(KAVREL_HANDLE object) {
    V3 v{};
    Kavrel_object_get_direction(object, v.data());
    return v;
  }

  std::filesystem::path old_dir_;
  std::string dir_;
};
