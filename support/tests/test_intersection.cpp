// Segments against polygons, groups and objects, and the angle-sum point-in-polygon test:
// hits, misses, edges and the tolerances, against an angle sum and crossing points
// computed here.
#include "support/dyx_fixture.h"

namespace {

// The angle-sum rule computed here in double precision over the corners of a polygon.
bool angle_sum_inside(V3 point, const std::vector<V3>& corners) {
  double sum = 0;
  for (size_t i = 0; i < corners.size(); i++) {
    const V3 a = sub(point, corners[i]), b = sub(point, corners[(i + 1) % corners.size()]);
    if (length(a) == 0 || length(b) == 0) continue;  // a zero vector: its pairs give a right angle each
    const double c = dot(unit(a), unit(b));
    if (c >= -1 && c <= 1) sum += std::acos(c);
  }
  return std::fabs(sum - 6.28) < 0.01;
}

std::vector<V3> corners_of(KAVREL_HANDLE polygon) {
  std::vector<V3> corners;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_point(polygon); p; p = Kavrel_point_get_next_point(p)) {
    V3 v{};
    Kavrel_point_get_xyz(p, v.data());
    corners.push_back(v);
  }
  return corners;
}

class IntersectionTest : public DyxTest {
 protected:
  void SetUp() override {
    DyxTest::SetUp();
    load_empty_world(EDITOR_MODE);
    group_ = Kavrel_group_create("house");
    // A floor square of side 200 around the origin, facing up.
    floor_ = group_square(group_, {0, 0, 0}, {0, 0, 1}, 100);
  }
  KAVREL_HANDLE group_ = nullptr, floor_ = nullptr;
};

TEST_F(IntersectionTest, TheFloorIsMetWhereTheSegmentCrossesItsPlane) {
  const struct {
    V3 from, to;
    int hit;
  } cases[] = {
      {{10, 20, 50}, {10, 20, -50}, 1},    // straight through
      {{-50, 30, 10}, {50, -30, -30}, 1},  // slanting
      {{10, 20, -5}, {10, 20, 5}, 1},      // from behind
      {{10, 20, 50}, {10, 20, 0}, 1},      // ends on the plane (t = 1)
      {{10, 20, 0}, {10, 20, 50}, 1},      // starts on it (t = 0)
      {{10, 20, 50}, {10, 20, 0.5}, 0},    // stops short
      {{10, 20, -1}, {10, 20, -50}, 0},    // all behind
      {{150, 20, 50}, {150, 20, -50}, 0},  // beside it
      {{-20, 5, 0}, {40, 5, 0}, 0},        // in its plane
      {{-20, 5, 1e-6}, {40, 5, -1e-6}, 0}, // nearly in its plane: |N·d| below 0.0001
      {{100, 0, 50}, {100, 0, -50}, 1},    // through the middle of an edge
      {{100, 100, 50}, {100, 100, -50}, 0},  // through a corner: a zero vector, no full turn
      {{100.0001, 50, 1}, {100.0001, 50, -1}, 1},  // a hair outside: within the tolerance
      {{103, 50, 1}, {103, 50, -1}, 0},
  };
  const std::vector<V3> corners = corners_of(floor_);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from[0] << " " << c.from[1] << " " << c.from[2] << " -> " << c.to[0]
                                    << " " << c.to[1] << " " << c.to[2]);
    V3 out = {-7, -7, -7};
    EXPECT_EQ(Dyx_get_intersection_polygon(c.from.data(), c.to.data(), floor_, out.data()), c.hit);
    if (!c.hit) continue;
    const double t = c.from[2] / (c.from[2] - c.to[2]);
    const V3 expected = add(c.from, mul(t, sub(c.to, c.from)));
    EXPECT_NEAR_V3(expected, out, 1e-4);  // single precision on the plane
    EXPECT_EQ(angle_sum_inside(out, corners), true);
  }
}

TEST_F(IntersectionTest, PointInPolygonAgreesWithTheAngleSum) {
  // A triangle, tilted, so no coordinate plane helps.
  KAVREL_HANDLE triangle = Kavrel_polygon_create();
  const V3 corners[3] = {{0, 0, 0}, {0, 40, 30}, {50, 0, 0}};
  const double bitmap_xy[2] = {0, 0};
  for (const V3& c : corners) Kavrel_polygon_add_point(triangle, c.data(), bitmap_xy, 100);
  ASSERT_EQ(Kavrel_engine_add_polygon(triangle), 0);
  const std::vector<V3> listed = corners_of(triangle);
  int inside = 0, outside = 0;
  // Points of the plane on a grid of barycentric weights inside and outside the edges (not
  // on them, where rounding decides whether a straight angle counts: the floor's edge case
  // is above).
  for (double u = -0.47; u <= 1.5; u += 0.11) {
    for (double v = -0.47; v <= 1.5; v += 0.11) {
      const V3 p = add(add(mul(1 - u - v, corners[0]), mul(u, corners[1])), mul(v, corners[2]));
      const bool expected = angle_sum_inside(p, listed);
      EXPECT_EQ(Dyx_hit_polygon(p.data(), triangle), expected ? 1 : 0) << u << " " << v;
      (expected ? inside : outside)++;
      if (u > 0 && v > 0 && u + v < 1) {
        EXPECT_TRUE(expected) << u << " " << v;
      }
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 100);
}

TEST_F(IntersectionTest, ANonCollisionalPolygonIsNeverMet) {
  const V3 from = {0, 0, 10}, to = {0, 0, -10};
  V3 out{};
  Kavrel_polygon_make_non_collisional(floor_);
  EXPECT_EQ(Dyx_get_intersection_polygon(from.data(), to.data(), floor_, out.data()), 0);
  EXPECT_EQ(Dyx_get_intersection_group(from.data(), to.data(), group_, out.data()), 0);
  EXPECT_EQ(Dyx_engine_is_movement_possible(from.data(), to.data(), nullptr, out.data(), nullptr), 0);
}

TEST_F(IntersectionTest, AGroupAnswersWithItsFirstPolygonMetNotTheNearest) {
  // Two more floors above the first, in the same group: the walk meets the lowest first.
  group_square(group_, {0, 0, 20}, {0, 0, 1}, 100);
  group_square(group_, {0, 0, 40}, {0, 0, 1}, 100);
  ASSERT_EQ(Kavrel_group_get_first_polygon(group_), floor_);
  const V3 from = {5, 5, 100}, to = {5, 5, -100};
  V3 out{};
  EXPECT_EQ(Dyx_get_intersection_group(from.data(), to.data(), group_, out.data()), 1);
  EXPECT_NEAR_V3((V3{5, 5, 0}), out, 1e-4);
  // A segment that only meets the top floor.
  const V3 high = {5, 5, 50}, middle = {5, 5, 30};
  EXPECT_EQ(Dyx_get_intersection_group(high.data(), middle.data(), group_, out.data()), 1);
  EXPECT_NEAR_V3((V3{5, 5, 40}), out, 1e-4);
  const V3 far_from = {500, 5, 50}, far_to = {500, 5, -50};
  EXPECT_EQ(Dyx_get_intersection_group(far_from.data(), far_to.data(), group_, out.data()), 0);
}

TEST_F(IntersectionTest, TheWorldTestAnswersBlockedForAnyGroupsPolygon) {
  KAVREL_HANDLE loose = group_square(nullptr, {500, 0, 0}, {0, 0, 1}, 50);
  KAVREL_HANDLE wall_group = Kavrel_group_create("wall");
  group_square(wall_group, {-500, 0, 0}, {1, 0, 0}, 50);
  (void)loose;
  const struct {
    V3 from, to;
    int blocked;
    V3 at;
  } cases[] = {
      {{0, 0, 10}, {0, 0, -10}, 1, {0, 0, 0}},         // the floor, in a group
      {{500, 0, 10}, {500, 0, -10}, 0, {}},            // a polygon in no group
      {{-400, 0, 10}, {-600, 0, 10}, 1, {-500, 0, 10}},  // the wall
      {{0, 300, 10}, {0, 300, -10}, 0, {}},
  };
  for (const auto& c : cases) {
    V3 out{};
    KAVREL_HANDLE polygon = reinterpret_cast<KAVREL_HANDLE>(0x10), object = polygon;
    EXPECT_EQ(Dyx_engine_is_movement_possible(c.from.data(), c.to.data(), &polygon, out.data(), &object),
              c.blocked);
    if (c.blocked) {
      EXPECT_NEAR_V3(c.at, out, 1e-4);
    }
    // The two handle outputs are left alone.
    EXPECT_EQ(polygon, reinterpret_cast<KAVREL_HANDLE>(0x10));
    EXPECT_EQ(object, polygon);
  }
}

TEST_F(IntersectionTest, AnObjectsPolygonsAreMetWhereTheObjectStands) {
  load_empty_world(VIEWER_MODE);
  // A face at x = 0 in the object's own space, facing -x; the object placed at (300, 40, 10),
  // turned to face +y and scaled by 2.
  KAVREL_HANDLE object = object_with_square("crate", {0, 0, 0}, {-1, 0, 0}, 10);
  Kavrel_object_set_location(object, 300, 40, 10);
  Kavrel_object_set_direction(object, 0, 1, 0);
  const double scale[3] = {2, 2, 2};
  ASSERT_EQ(Kavrel_object_set_scale(object, scale), 0);
  // The face now stands in the plane y = 40 with half-size 20 around (300, 40, 10).
  const struct {
    V3 from, to;
    int hit;
  } cases[] = {
      {{300, 0, 10}, {300, 100, 10}, 1},
      {{315, 100, 25}, {315, 0, 25}, 1},  // within the scaled face, outside the unscaled one
      {{321, 0, 10}, {321, 100, 10}, 0},  // just beside the scaled face
      {{290, 0, 10}, {290, 39, 10}, 0},   // short of it
      {{-10, 0, 0}, {10, 0, 0}, 0},       // where the face would be without the placement
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from[0] << " " << c.from[1] << " " << c.from[2]);
    V3 out{};
    EXPECT_EQ(Dyx_get_intersection_object(c.from.data(), c.to.data(), object, out.data()), c.hit);
    if (c.hit) {
      EXPECT_NEAR_V3((V3{c.from[0], 40, c.from[2]}), out, 1e-4);
    }
  }
}

}  // namespace
