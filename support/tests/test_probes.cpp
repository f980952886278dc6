// The collision probes: for each direction, the probed segment (computed here from the
// object's location, direction and own y axis) is pinned down by walls: one across it near
// its end blocks the probe, one just past its end or just before its start does not.
#include "support/dyx_fixture.h"

namespace {

constexpr double kDistance = 7, kOffset = 3;
const V3 kLocation = {100, 50, 20};
const V3 kDirection = {0.6, 0.8, 0};  // a unit vector; the own y axis is then (0.8, -0.6, 0)

struct Segment {
  V3 start, end;
};

// The probe of each direction, as the table of the probes gives it.
Segment expected_probe(int direction, bool second_form) {
  const V3 l = kLocation, d = kDirection, y_axis = {0.8, -0.6, 0};
  const double b = kDistance, c = kOffset;
  const V3 ahead = add(l, mul(c, d));
  auto rising = [&](V3 s, double dz) { return V3{s[0] + b * d[0], s[1] + b * d[1], s[2] + b * (d[2] + dz)}; };
  switch (direction) {
    case DYX_FORWARD:
      return {ahead, add(ahead, mul(b, d))};
    case DYX_BACKWARD: {
      const V3 s = sub(l, d);
      return {s, sub(s, mul(b, d))};
    }
    case DYX_UP: {
      const V3 s = add(ahead, {0, 0, b});
      return {s, rising(s, b)};
    }
    case DYX_DOWN: {
      const V3 s = sub(ahead, {0, 0, b});
      return {s, rising(s, -b)};
    }
    case DYX_LEFT:
      if (second_form) {
        const V3 s = add(ahead, {0, b, 0});
        return {s, rising(s, -b)};
      }
      return {{l[0], l[1] - c, l[2]}, add(l, mul(c - b, y_axis))};
    default:
      if (second_form) {
        const V3 s = sub(ahead, {0, b, 0});
        return {s, rising(s, -b)};
      }
      return {{l[0], l[1] + c, l[2]}, add(l, mul(b + c, y_axis))};
  }
}

class ProbeTest : public DyxTest {
 protected:
  void SetUp() override {
    DyxTest::SetUp();
    load_empty_world(VIEWER_MODE);
    walker_ = object_at("walker", kLocation);
    Kavrel_object_set_direction(walker_, kDirection[0], kDirection[1], kDirection[2]);
  }
  // A wall square across the segment at the given fraction of its length, facing its start.
  // Objects without trees are tested as the current camera sees them: it is put at the
  // start, in front of the wall.
  KAVREL_HANDLE wall_at(const Segment& s, double fraction) {
    Kavrel_camera_set_location(Kavrel_camera_get_current(), s.start[0], s.start[1], s.start[2]);
    const V3 along = sub(s.end, s.start);
    const V3 centre = add(s.start, mul(fraction, along));
    wall_ = object_with_square("wall", centre, mul(-1, along), 2);
    return wall_;
  }
  int probe(int direction, bool second_form, double height_limit = 0) {
    if (!second_form) return Dyx_object_test_collision(walker_, kDistance, direction, kOffset, height_limit);
    return Dyx_object_test_collision_new(walker_, kDistance, direction, kOffset, height_limit, &hit_polygon_,
                                         hit_point_.data(), &hit_object_);
  }

  KAVREL_HANDLE walker_ = nullptr, wall_ = nullptr;
  KAVREL_HANDLE hit_polygon_ = nullptr, hit_object_ = nullptr;
  V3 hit_point_{};
};

struct WallCase {
  double fraction;  // where the wall stands along the probe
  int expected;
};
const WallCase kWalls[] = {{-1, 1}, {-0.05, 1}, {0.5, 0}, {0.95, 0}, {1.05, 1}};

TEST_F(ProbeTest, EachDirectionProbesItsOwnSegment) {
  for (bool second_form : {false, true}) {
    for (int direction = DYX_FORWARD; direction <= DYX_RIGHT; direction++) {
      const Segment s = expected_probe(direction, second_form);
      for (const WallCase& w : kWalls) {
        SCOPED_TRACE(testing::Message() << "form " << (second_form ? "new" : "first") << ", direction " << direction
                                        << ", wall at " << w.fraction);
        KAVREL_HANDLE wall = w.fraction < -0.5 ? nullptr : wall_at(s, w.fraction);
        EXPECT_EQ(probe(direction, second_form), w.expected);
        // The walker is where it was, facing the same way.
        EXPECT_NEAR_V3(kLocation, location_of(walker_), 1e-9);
        EXPECT_NEAR_V3(kDirection, direction_of(walker_), 1e-9);
        if (second_form && w.expected == 0) {
          // The movement test's report reaches the caller.
          EXPECT_EQ(hit_object_, wall);
          EXPECT_EQ(Kavrel_object_is_polygon_part_of(wall, hit_polygon_), 1);
          EXPECT_NEAR_V3(add(s.start, mul(w.fraction, sub(s.end, s.start))), hit_point_, 1e-6);
        }
        if (wall) {
          ASSERT_EQ(Kavrel_object_delete(wall), 0);
        }
      }
    }
  }
}

TEST_F(ProbeTest, DownwardProbeOfAHorizontalObjectReachesDistanceSquaredBelowItsStart) {
  // Distance 7 downward: from 7 below the offset point to 49 below that.
  const Segment s = expected_probe(DYX_DOWN, false);
  EXPECT_DOUBLE_EQ(s.start[2], kLocation[2] - 7);
  EXPECT_DOUBLE_EQ(s.end[2], s.start[2] - 49);
  wall_at(s, 0.99);
  EXPECT_EQ(probe(DYX_DOWN, false), 0);
}

TEST_F(ProbeTest, AnEndAboveTheHeightLimitIsNotFree) {
  // Upward the probe ends 49 + 7 above its start point.
  const double end_z = expected_probe(DYX_UP, false).end[2];
  const struct {
    double limit;
    int expected;
  } cases[] = {{0, 1}, {end_z + 0.5, 1}, {end_z - 0.5, 0}, {kLocation[2], 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(probe(DYX_UP, false, c.limit), c.expected) << c.limit;
    EXPECT_EQ(probe(DYX_UP, true, c.limit), c.expected) << c.limit;
  }
}

TEST_F(ProbeTest, AnUnknownDirectionTestsNothing) {
  for (int direction : {-1, 6, 100}) {
    EXPECT_EQ(probe(direction, false), -1);
    EXPECT_EQ(probe(direction, true), -1);
    EXPECT_EQ(hit_polygon_, nullptr);
  }
  EXPECT_NEAR_V3(kLocation, location_of(walker_), 0);
}

TEST_F(ProbeTest, ATrackFollowerKeepsItsNextPoint) {
  // The sideways probe of the first form must not move the object: a move would redo a
  // track follower's bookkeeping and change the point it heads for.
  const double points[4][3] = {{0, 0, 20}, {100, 50, 20}, {200, 100, 20}, {300, 150, 20}};
  KAVREL_HANDLE track = Kavrel_track_create("road", NO, &points[0][0], 4);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(Kavrel_object_set_track(walker_, track), 0);
  ASSERT_EQ(Kavrel_object_set_chase_type(walker_, CHASE_TRACK), 0);
  ASSERT_EQ(Kavrel_object_set_next_point_on_track(walker_, 3), 0);
  for (int direction : {DYX_LEFT, DYX_RIGHT}) {
    EXPECT_EQ(probe(direction, false), 1);
    EXPECT_EQ(Kavrel_object_get_next_point_on_track(walker_), 3);
  }
}

TEST_F(ProbeTest, ABadObjectIsReportedNotFree) {
  KAVREL_HANDLE gone = object_at("gone", {0, 0, 0});
  ASSERT_EQ(Kavrel_object_delete(gone), 0);
  EXPECT_EQ(Dyx_object_test_collision(gone, kDistance, DYX_FORWARD, kOffset, 0), -1);
  EXPECT_EQ(Dyx_object_test_collision_new(gone, kDistance, DYX_FORWARD, kOffset, 0, nullptr, nullptr, nullptr), -1);
}

}  // namespace
