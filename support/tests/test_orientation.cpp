// Turning toward objects, cameras and points (directions and headings computed here from
// the blend T + inertia·O), the pointing cameras, distances, the nearest object of a name
// and the side tests at their ±1 bands.
#include "support/dyx_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double degrees(double radians) { return radians * 180 / kPi; }

// Each test starts from an empty viewer world. camera_count walks the camera list so that tests
// can count the cameras the turning functions create.
class OrientationTest : public DyxTest {
 protected:
  void SetUp() override {
    DyxTest::SetUp();
    load_empty_world(VIEWER_MODE);
  }
  static int camera_count() {
    int n = 0;
    for (KAVREL_HANDLE c = Kavrel_camera_get_first_camera(); c; c = Kavrel_camera_get_next_camera(c)) n++;
    return n;
  }
};

enum class Target { object, camera, point };
struct TurnCase {
  Target target;
  bool keep_height;
  V3 start_direction;
  V3 offset;  // of the target from the turning object
  double inertia;
};

// For an object target, a temporary object is placed and deleted after the turn. For a camera
// target, a camera named "target" is made and left in place. A point target always uses the xy
// form, whatever keep_height says.
int turn(const TurnCase& c, KAVREL_HANDLE object, V3 target) {
  switch (c.target) {
    case Target::object: {
      KAVREL_HANDLE t = Kavrel_object_create("target");
      Kavrel_object_set_location(t, target[0], target[1], target[2]);
      const int r = c.keep_height ? Dyx_object_rotate_to_object_xy(object, t, c.inertia)
                                  : Dyx_object_rotate_to_object(object, t, c.inertia);
      Kavrel_object_delete(t);
      return r;
    }
    case Target::camera: {
      KAVREL_HANDLE t = Kavrel_camera_create("target");
      Kavrel_camera_set_location(t, target[0], target[1], target[2]);
      return c.keep_height ? Dyx_object_rotate_to_camera_xy(object, t, c.inertia)
                           : Dyx_object_rotate_to_camera(object, t, c.inertia);
    }
    default:
      return Dyx_object_rotate_to_points_xy(object, target.data(), c.inertia);
  }
}

// The expected direction is unit(unit(offset) + inertia·old). For the xy forms, z is taken from
// the old unit direction instead. Example: offset (0, 50, 0), start (1, 0, 0), inertia 1 gives
// blend (1, 1, 0), so the object faces 45° between x and y.
TEST_F(OrientationTest, TurningBlendsTheWayToTheTargetWithTheOldHeading) {
  const V3 at = {10, 20, 5};
  const TurnCase cases[] = {
      {Target::object, false, {1, 0, 0}, {0, 50, 0}, 0},
      {Target::object, false, {1, 0, 0}, {0, 50, 0}, 1},
      {Target::object, false, {1, 0, 0}, {-30, 40, 25}, 0.4},
      {Target::object, true, {1, 0, 0.5}, {-30, -40, 25}, 0.4},
      {Target::camera, false, {0, 1, 0}, {100, 0, -50}, 0.001},
      {Target::camera, true, {0, 1, 0.2}, {100, 100, -50}, 1.8},
      {Target::point, true, {1, 0, 0}, {-1, 0.001, 0}, 0},
      {Target::point, true, {-1, -1, 0.3}, {3, -4, 7}, 0.4},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "target kind " << int(c.target) << ", offset " << c.offset[0] << " "
                                    << c.offset[1] << " " << c.offset[2] << ", inertia " << c.inertia);
    KAVREL_HANDLE object = object_at("turner", at);
    Kavrel_object_set_direction(object, c.start_direction[0], c.start_direction[1], c.start_direction[2]);
    const V3 old = unit(c.start_direction);
    EXPECT_EQ(turn(c, object, add(at, c.offset)), 0);

    V3 blend = add(unit(c.offset), mul(c.inertia, old));
    // Example: start (1, 0, 0.5) has unit z ≈ 0.447, so the turned direction keeps that z whatever
    // the target's height.
    if (c.keep_height) blend[2] = old[2];
    const V3 now = direction_of(object);
    EXPECT_NEAR_V3(unit(blend), now, 1e-9);
    // The heading, as an angle about z.
    const double heading = degrees(std::atan2(c.offset[1] / length(c.offset) + c.inertia * old[1],
                                              c.offset[0] / length(c.offset) + c.inertia * old[0]));
    EXPECT_NEAR(degrees(std::atan2(now[1], now[0])), heading, 1e-7);
    Kavrel_object_delete(object);
  }
}

// With inertia 1, two unit vectors add to their bisector. Target 90°: (0, 1) + (1, 0) = (1, 1),
// which is 45°. Target -120°: (-0.5, -0.866) + (1, 0) = (0.5, -0.866), which is -60°.
TEST_F(OrientationTest, InertiaOneHalvesTheTurnAndInertiaZeroFacesTheTarget) {
  KAVREL_HANDLE object = object_at("turner", {0, 0, 0});
  for (double angle : {30.0, 90.0, 150.0, -120.0}) {
    const double r = angle * kPi / 180;
    const V3 target = {100 * std::cos(r), 100 * std::sin(r), 0};
    // The direction is reset for each angle, because the call with inertia 0 leaves the object
    // facing the previous target.
    Kavrel_object_set_direction(object, 1, 0, 0);
    Dyx_object_rotate_to_points_xy(object, target.data(), 1);
    V3 d = direction_of(object);
    EXPECT_NEAR(degrees(std::atan2(d[1], d[0])), angle / 2, 1e-9) << angle;
    Dyx_object_rotate_to_points_xy(object, target.data(), 0);
    d = direction_of(object);
    EXPECT_NEAR(degrees(std::atan2(d[1], d[0])), angle, 1e-9) << angle;
  }
}

// Calling all five functions twice adds exactly five cameras. So each function makes its camera on
// first use and reuses it afterwards.
TEST_F(OrientationTest, EachTurningFunctionKeepsOnePointingCameraAcrossWorlds) {
  const char* names[] = {"cam999999999", "cam999999995559", "cam8888888", "cam7777", "cam00000"};
  const V3 point = {0, 100, 0};
  auto turn_all = [&] {
    KAVREL_HANDLE object = object_at("turner", {0, 0, 0});
    KAVREL_HANDLE other = object_at("other", {100, 0, 0});
    KAVREL_HANDLE camera = Kavrel_camera_get_first_camera();
    EXPECT_EQ(Dyx_object_rotate_to_object(object, other, 0), 0);
    EXPECT_EQ(Dyx_object_rotate_to_camera(object, camera, 0), 0);
    EXPECT_EQ(Dyx_object_rotate_to_object_xy(object, other, 0), 0);
    EXPECT_EQ(Dyx_object_rotate_to_camera_xy(object, camera, 0), 0);
    EXPECT_EQ(Dyx_object_rotate_to_points_xy(object, point.data(), 0), 0);
    // The last call turns toward (0, 100, 0) with inertia 0, so the object must face +y exactly.
    EXPECT_NEAR_V3((V3{0, 1, 0}), direction_of(object), 1e-12);
  };
  const int before = camera_count();
  turn_all();
  turn_all();
  EXPECT_EQ(camera_count(), before + 5);
  for (const char* name : names) EXPECT_NE(Kavrel_camera_get_using_name(name), nullptr) << name;

  // A new world has none of them: they are made again, quietly.
  load_empty_world(VIEWER_MODE);
  for (const char* name : names) EXPECT_EQ(Kavrel_camera_get_using_name(name), nullptr) << name;
  // The records are cleared first so that the check after turn_all sees only what remaking the
  // cameras reported.
  kp::message_box_clear_records();
  turn_all();
  EXPECT_TRUE(kp::message_box_records().empty());
  for (const char* name : names) EXPECT_NE(Kavrel_camera_get_using_name(name), nullptr) << name;
}

// a to b is (3, 4, 0), giving 5. a to the camera is (0, 0, -12), giving 12. a to the point is (0,
// -12, 0), giving 12. The camera to the point is (0, -12, 12), giving 12√2. A null point gives -1.
TEST_F(OrientationTest, DistancesBetweenLocations) {
  KAVREL_HANDLE a = object_at("a", {1, 2, 3});
  KAVREL_HANDLE b = object_at("b", {4, 6, 3});
  KAVREL_HANDLE camera = Kavrel_camera_create("eye");
  Kavrel_camera_set_location(camera, 1, 2, -9);
  const V3 point = {1, -10, 3};
  EXPECT_DOUBLE_EQ(Dyx_object_get_distance(a, b), 5);
  EXPECT_DOUBLE_EQ(Dyx_object_get_distance(b, a), 5);
  EXPECT_DOUBLE_EQ(Dyx_object_get_distance_camera(a, camera), 12);
  EXPECT_DOUBLE_EQ(Kavrel_object_get_distance_from_point(a, point.data()), 12);
  EXPECT_DOUBLE_EQ(Kavrel_camera_get_distance_from_point(camera, point.data()), 12 * std::sqrt(2.0));
  EXPECT_EQ(Kavrel_object_get_distance_from_point(a, nullptr), -1);
}

// Names match the pattern as a prefix, without case. "soldier" takes soldier and SOLDIER_B, both
// at 300, plus Soldier_far at 20000. "sold" is nearer, at 2, but too short to match.
TEST_F(OrientationTest, TheNearestObjectOfANameWithinRange) {
  KAVREL_HANDLE me = object_at("player", {0, 0, 0});
  // The objects list is newest first: "Soldier_far" is walked before "soldier".
  KAVREL_HANDLE soldier = object_at("soldier", {0, 300, 0});
  KAVREL_HANDLE same_distance = object_at("SOLDIER_B", {300, 0, 0});
  object_at("Soldier_far", {0, 0, 20000});
  object_at("Tank", {1, 0, 0});
  object_at("sold", {2, 0, 0});  // shorter than the pattern
  const struct {
    const char* pattern;
    KAVREL_HANDLE nearest;
    double distance;
  } cases[] = {
      {"soldier", same_distance, 300},  // equal distances: the first walked
      {"SOLDIER_", same_distance, 300},
      {"soldier_f", nullptr, 20000},  // found below
      {"tank", nullptr, 1},
      {"nobody", nullptr, 30000},
      {nullptr, nullptr, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern ? c.pattern : "NULL");
    KAVREL_HANDLE found = Kavrel_object_get_closest_object(me, c.pattern);
    if (c.nearest) {
      EXPECT_EQ(found, c.nearest);
    }
    // In this table, 30000 means that no object is found; it is also the distance reported when
    // nothing matches.
    if (c.distance == 30000) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_DOUBLE_EQ(Dyx_object_get_distance(me, found), c.distance);
    }
    EXPECT_DOUBLE_EQ(Kavrel_object_get_names_object_distance(me, c.pattern), c.distance);
  }
  EXPECT_STREQ(Kavrel_object_get_name(Kavrel_object_get_closest_object(me, "soldier_f")), "Soldier_far");
  // Nothing at 30000 or beyond is chosen.
  Kavrel_object_set_location(soldier, 0, 30000, 0);
  Kavrel_object_set_location(same_distance, 30000.5, 0, 0);
  EXPECT_EQ(Kavrel_object_get_closest_object(me, "soldier"), Kavrel_object_get_closest_object(me, "soldier_far"));
  Kavrel_object_set_location(Kavrel_object_get_closest_object(me, "soldier_far"), 0, 0, 40000);
  EXPECT_EQ(Kavrel_object_get_closest_object(me, "soldier"), nullptr);
  EXPECT_DOUBLE_EQ(Kavrel_object_get_names_object_distance(me, "soldier"), 30000);
  // The given object is a candidate like any other.
  EXPECT_EQ(Kavrel_object_get_closest_object(me, "PLAY"), me);
}

TEST_F(OrientationTest, TheNearestOfManyIsFoundWhereverTheWalkMeetsIt) {
  KAVREL_HANDLE me = object_at("player", {0, 0, 0});
  // Created first, so walked last, after 600 farther ones.
  KAVREL_HANDLE nearest = object_at("crate", {0, 0, 10});
  // 600 matching objects lie at y = 100 to 699 and are all walked before the one at 10. Finding
  // that one shows the search looks at every candidate.
  for (int i = 0; i < 600; i++) object_at("CRATE", {0, 100.0 + i, 0});
  EXPECT_EQ(Kavrel_object_get_closest_object(me, "crate"), nearest);
  EXPECT_DOUBLE_EQ(Kavrel_object_get_names_object_distance(me, "crate"), 10);
}

// me faces +y, so a negative own x is ahead. Each point is given in my space and converted to
// world space before other is placed there.
TEST_F(OrientationTest, SideTestsReadTheOtherObjectInTheFirstObjectsSpace) {
  KAVREL_HANDLE me = object_at("me", {5, -3, 2});
  Kavrel_object_set_direction(me, 0, 1, 0);  // its own axes: x (0, -1, 0), y (1, 0, 0), z up
  KAVREL_HANDLE other = object_at("other", {0, 0, 0});
  const struct {
    V3 p;  // in my own space
    int x, y, z;
  } cases[] = {
      {{-0.5, 0, 0}, DYX_CENTRED, DYX_CENTRED, DYX_CENTRED},  // half a unit in front
      {{-2, 0, 0}, DYX_FORWARD, DYX_CENTRED, DYX_CENTRED},
      {{2, 0, 0}, DYX_BACKWARD, DYX_CENTRED, DYX_CENTRED},
      {{-1, 1, -1}, DYX_FORWARD, DYX_RIGHT, DYX_DOWN},
      {{1, -1, 1}, DYX_BACKWARD, DYX_LEFT, DYX_UP},
      {{0.999, -0.999, 0.999}, DYX_CENTRED, DYX_CENTRED, DYX_CENTRED},
      {{-1.001, 1.001, -1.001}, DYX_FORWARD, DYX_RIGHT, DYX_DOWN},
      {{-300, -40, 7}, DYX_FORWARD, DYX_LEFT, DYX_UP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p[0] << " " << c.p[1] << " " << c.p[2]);
    V3 world{};
    ASSERT_EQ(Kavrel_object_convert_point_to_world_space(me, c.p.data(), world.data()), 0);
    Kavrel_object_set_location(other, world[0], world[1], world[2]);
    EXPECT_EQ(Dyx_object_check_position_x(me, other), c.x);
    EXPECT_EQ(Dyx_object_check_position_y(me, other), c.y);
    EXPECT_EQ(Dyx_object_check_position_z(me, other), c.z);
  }
}

TEST_F(OrientationTest, SetVectorStoresThreeDoubles) {
  double v[3] = {0, 0, 0};
  set_vector(v, 1.5, -2, 1e300);
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], -2);
  EXPECT_EQ(v[2], 1e300);
  // A null target must be accepted with nothing stored.
  set_vector(nullptr, 1, 2, 3);  // nothing to store into
}

}  // namespace
