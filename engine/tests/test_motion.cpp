// Objects and cameras moving by themselves, in per-step units on the simulated clock: the
// track walk, the chase steps, physics with its bounces, falling from a track, camera steps
// and camera moves that keep out of walls.
#include <algorithm>
#include <array>
#include <random>
#include <cmath>
#include <string>

#include "core/dynamic_object_record.h"
#include "motion/chase.h"
#include "render/cameras/camera.h"
#include "support/text_fixture.h"

namespace {

using V = std::array<double, 3>;

// A floor at z = 0 (x and y from -100 to 100) facing up and a wall across it at x = 50 (z 0
// to 100) facing -x: clockwise as seen from the side they face.
const char* kRoomDesign = R"WLD(BEGIN_DESIGN:
BEGIN_MODULE: main
	POLYGON: floor
		COLOR: 100 150 100
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			-100 -100 0   0 1 100
			-100  100 0   0 0 100
			 100  100 0   1 0 100
			 100 -100 0   1 1 100
	POLYGON: wall
		COLOR: 150 100 100
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			50  100 100   0 0 100
			50 -100 100   1 0 100
			50 -100 0     1 1 100
			50  100 0     0 1 100
END_MODULE: main
END_DESIGN:
)WLD";

// location reads the object's location straight into the three components.
V location(KAVREL_HANDLE o) {
  V v{};
  Kavrel_object_get_location(o, &v[0], &v[1], &v[2]);
  return v;
}

V direction(KAVREL_HANDLE o) {
  V v{};
  Kavrel_object_get_direction(o, v.data());
  return v;
}

V camera_location(KAVREL_HANDLE c) {
  V v{};
  Kavrel_camera_get_location(c, v.data());
  return v;
}

// Each component is compared within eps, and a failure names the component.
void expect_near(const V& got, const V& want, double eps = 1e-9) {
  for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], eps) << "component " << i;
}

class MotionTest : public TextWorldTest {
 protected:
  // Automatic advancing is turned off, so objects move only when a test advances them, one step at
  // a time.
  void SetUp() override {
    TextWorldTest::SetUp();
    write("room.wld", kRoomDesign);
    ASSERT_TRUE(load("room.wld", VIEWER_MODE | DONT_LOAD_BITMAPS)) << Kavrel_engine_get_last_error();
    Kavrel_engine_advance_objects_automatically(0);
    Kavrel_object_set_speed_units(2);  // per step
  }
  static KAVREL_HANDLE object_at(const char* name, const V& at) {
    KAVREL_HANDLE o = Kavrel_object_create(name);
    Kavrel_object_set_location(o, at[0], at[1], at[2]);
    return o;
  }
  // track flattens the points into x, y, z triples and passes the number of points, not the number
  // of doubles.
  static KAVREL_HANDLE track(const char* name, int cyclic, std::initializer_list<V> points) {
    std::vector<double> flat;
    for (const V& p : points) flat.insert(flat.end(), p.begin(), p.end());
    return Kavrel_track_create(name, cyclic, flat.data(), static_cast<int>(points.size()));
  }
};

// track_walk moves p along the track by distance from the given segment and returns the segment it
// ends on. Going 15 from the start passes point 1 by 5, reaching (10,5,0) on segment 1. An open
// track stops at its last point and returns that point's index, 2. A cyclic track wraps and may go
// round many laps. The last case has three coincident points, whose lap length is zero, so the
// point stays put.
TEST(TrackWalk, EndsOpenTracksAndWrapsCyclicOnes) {
  double points[] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
  Track open{};
  open.point_count = 3;
  open.points = points;
  Track cyclic = open;
  cyclic.cyclic = 1;
  double same[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Track coincident = cyclic;
  coincident.points = same;
  // One lap of the cyclic track is 10 + 10 + the closing diagonal √200, about 34.14.
  const double lap = 20 + std::sqrt(200.0);
  struct Case {
    const char* what;
    const Track* track;
    V from;
    double distance;
    int segment;
    V to;
    int returned;
  } cases[] = {
      {"within a segment", &open, {0, 0, 0}, 5, 0, {5, 0, 0}, 0},
      {"onto the next segment", &open, {0, 0, 0}, 15, 0, {10, 5, 0}, 1},
      {"exactly to a point", &open, {0, 0, 0}, 10, 0, {10, 0, 0}, 0},
      {"past the end of an open track", &open, {0, 0, 0}, 100, 0, {10, 10, 0}, 2},
      {"around a cyclic track", &cyclic, {0, 0, 0}, lap + 2, 0, {2, 0, 0}, 0},
      {"laps from mid-segment", &cyclic, {4, 0, 0}, 5 * lap + 3, 0, {7, 0, 0}, 0},
      {"from the last point of a cyclic track", &cyclic, {10, 10, 0}, 1, 2, {10 - std::sqrt(0.5), 10 - std::sqrt(0.5), 0}, 2},
      {"a lap of one point uses no distance", &coincident, {1, 1, 1}, 5, 0, {1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double p[3] = {c.from[0], c.from[1], c.from[2]};
    const int r = track_walk(c.track, p, c.distance, c.segment);
    EXPECT_EQ(r, c.returned);
    expect_near({p[0], p[1], p[2]}, c.to);
  }
}

// At speed 4 per step the open path (length 20) is covered like this: 1 step reaches (4,0,0), 3
// steps reach (10,2,0) and 10 steps stop at the end (10,10,0). On the loop, 5 steps (20) end
// exactly at point 2, and 6 steps go 4 down the closing diagonal. 9 steps go 36, which is one lap
// plus 36 - lap on the first segment, so the next point is 1.
TEST_F(MotionTest, ObjectsFollowTracksToTheEndOrAround) {
  KAVREL_HANDLE path = track("path", NO, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  KAVREL_HANDLE loop = track("loop", YES, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  struct Case {
    KAVREL_HANDLE track;
    int steps;
    V at;
    int next;
  } cases[] = {{path, 1, {4, 0, 0}, 1},  {path, 3, {10, 2, 0}, 2}, {path, 10, {10, 10, 0}, 2},
               {loop, 3, {10, 2, 0}, 2}, {loop, 5, {10, 10, 0}, 2},
               {loop, 6, {10 - 4 / std::sqrt(2.0), 10 - 4 / std::sqrt(2.0), 0}, 0},
               {loop, 9, {36 - 20 - std::sqrt(200.0), 0, 0}, 1}};  // a lap and a bit
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Kavrel_track_get_name(c.track)) + " " + std::to_string(c.steps));
    KAVREL_HANDLE o = object_at("car", {0, 0, 0});
    Kavrel_object_set_track(o, c.track);
    Kavrel_object_set_chase_softness(o, 1);
    const double speed[3] = {4, 0, 0};
    Kavrel_object_set_speed(o, speed);
    Kavrel_object_set_chase_type(o, CHASE_TRACK);
    for (int i = 0; i < c.steps; i++) Kavrel_object_advance(o);
    expect_near(location(o), c.at, 1e-9);
    EXPECT_EQ(Kavrel_object_get_next_point_on_track(o), c.next);
    Kavrel_object_delete(o);
  }
  // At the end of an open track the object faces along the last segment.
  KAVREL_HANDLE o = object_at("car", {0, 0, 0});
  Kavrel_object_set_track(o, path);
  Kavrel_object_set_chase_softness(o, 1);
  // The absolute speed is given here instead of a vector.
  Kavrel_object_set_absolute_speed(o, 4);
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  for (int i = 0; i < 10; i++) Kavrel_object_advance(o);
  // The last segment runs from (10,0,0) to (10,10,0), that is along +y.
  expect_near(direction(o), {0, 1, 0});
}

// Deleting a track clears it from every object and camera that follows it but leaves other tracks
// alone; deleting all tracks clears the rest.
TEST_F(MotionTest, ADeletedTrackIsFollowedNoMore) {
  KAVREL_HANDLE path = track("path", NO, {{0, 0, 0}, {10, 0, 0}});
  KAVREL_HANDLE other = track("other", NO, {{0, 0, 0}, {0, 10, 0}});
  KAVREL_HANDLE o = object_at("car", {0, 0, 0});
  KAVREL_HANDLE stays = object_at("bus", {0, 0, 0});
  KAVREL_HANDLE cam = Kavrel_camera_get_current();
  Kavrel_object_set_track(o, path);
  Kavrel_object_set_track(stays, other);
  Kavrel_camera_set_track(cam, path);
  Kavrel_object_set_absolute_speed(o, 1);
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  Kavrel_camera_set_chase_type(cam, CHASE_TRACK);
  ASSERT_EQ(Kavrel_track_delete(path), 0);
  EXPECT_EQ(Kavrel_object_get_track_handle(o), nullptr);
  EXPECT_STREQ(Kavrel_object_get_track_name(o), "NO_TRACK");
  EXPECT_EQ(Kavrel_camera_get_track_handle(cam), nullptr);
  EXPECT_EQ(Kavrel_object_get_track_handle(stays), other);
  Kavrel_object_advance(o);  // no track: it stays
  kp::clock_advance(5);
  Kavrel_camera_advance(cam);
  expect_near(location(o), {0, 0, 0});
  Kavrel_track_delete_all();
  EXPECT_EQ(Kavrel_object_get_track_handle(stays), nullptr);
}

TEST_F(MotionTest, LocationAndPreciseChasing) {
  KAVREL_HANDLE leader = object_at("leader", {5, 5, 0});
  KAVREL_HANDLE follower = object_at("follower", {0, 0, 0});
  // These turns are then overridden: after the location chase the follower's x axis matches the
  // unturned leader's.
  Kavrel_object_rotate_z(follower, 30, OBJECT_SPACE);
  Kavrel_object_rotate_x(follower, 20, OBJECT_SPACE);
  const double up[3] = {0, 0, 10};
  Kavrel_object_set_chase_offset(follower, up);
  Kavrel_object_set_object_to_chase(follower, leader);
  Kavrel_object_set_chase_type(follower, CHASE_LOCATION);
  Kavrel_object_advance(follower);
  // The location chase puts the follower at the leader's location plus the offset: (5,5,0) +
  // (0,0,10).
  expect_near(location(follower), {5, 5, 10});
  double x[3];
  Kavrel_object_get_x_axis(follower, x);
  expect_near({x[0], x[1], x[2]}, {1, 0, 0});

  // Precise, softness 1: the leader's axes at once, 20 behind it along its x axis.
  Kavrel_object_rotate_z(leader, 90, OBJECT_SPACE);
  const double none[3] = {0, 0, 0};
  Kavrel_object_set_chase_offset(follower, none);
  Kavrel_object_set_chase_softness(follower, 1);
  Kavrel_object_set_chase_distance(follower, 20);
  Kavrel_object_set_chase_type(follower, CHASE_PRECISE);
  Kavrel_object_advance(follower);
  // After the turn the leader's x axis is (0,1,0), so the follower sits at (5,5,0) + 20·(0,1,0) =
  // (5,25,0).
  expect_near(location(follower), {5, 25, 0});
  expect_near(direction(follower), direction(leader));

  // A deleted leader leaves its chaser where it is.
  Kavrel_object_delete(leader);
  Kavrel_object_advance(follower);
  expect_near(location(follower), {5, 25, 0});

  // A group cannot be chased precisely: logged at every step, no move.
  ASSERT_NE(Kavrel_group_get_first_group(), nullptr);
  Kavrel_object_set_group_to_chase(follower, Kavrel_group_get_first_group());
  Kavrel_object_advance(follower);
  Kavrel_object_advance(follower);
  expect_near(location(follower), {5, 25, 0});
  const std::string log = error_log_text();
  const std::string line = "dynamic_trace_precise: chasing a group is not supported yet !!\n";
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  // The search starting just past the first match finds a second copy of the line, one for each
  // step.
  EXPECT_NE(log.find(line, first + 1), std::string::npos);
}

TEST_F(MotionTest, PhysicsSpeedForceAndMaximum) {
  KAVREL_HANDLE o = object_at("ball", {0, 0, 50});
  // With the collision test cancelled, the steps below check the speed and force arithmetic alone.
  Kavrel_object_cancel_collision_test_for_chase_physics(o);
  const double down[3] = {0, 0, -1};
  Kavrel_object_set_force(o, down);
  Kavrel_object_set_chase_type(o, CHASE_PHYSICS);
  // The force of 1 downward is added before each move: the speeds are 1, 2 and 3, and the drop is
  // 1 + 2 + 3 = 6.
  for (int i = 1; i <= 3; i++) {
    Kavrel_object_advance(o);
    EXPECT_DOUBLE_EQ(Kavrel_object_get_absolute_speed(o), i);
  }
  expect_near(location(o), {0, 0, 50 - 6});

  KAVREL_HANDLE fast = object_at("fast", {-50, 0, 50});
  const double speed[3] = {10, 0, 0};
  Kavrel_object_set_speed(fast, speed);
  // The maximum speed cuts the speed of 10 to 5 before the move, so the object goes from -50 to
  // -45.
  Kavrel_object_set_max_speed(fast, 5);
  Kavrel_object_set_chase_type(fast, CHASE_PHYSICS);
  Kavrel_object_advance(fast);
  double v[3];
  Kavrel_object_get_speed(fast, v);
  expect_near({v[0], v[1], v[2]}, {5, 0, 0});
  expect_near(location(fast), {-45, 0, 50});

  // Advancing a disabled physics object by hand moves it and leaves it disabled, though its
  // step switches it off and on around its movement test.
  Kavrel_object_disable(fast);
  Kavrel_object_advance(fast);
  // The step goes another 5 at the capped speed.
  expect_near(location(fast), {-40, 0, 50});
  EXPECT_EQ(Kavrel_object_is_enabled(fast), 0);

  // Turning: 90 degrees about z each step, about the object's own axes.
  KAVREL_HANDLE top = object_at("top", {0, 0, 10});
  Kavrel_object_set_physics_rotation(top, OBJECT_SPACE, 0, 0, 90);
  Kavrel_object_set_chase_type(top, CHASE_PHYSICS);
  Kavrel_object_advance(top);
  expect_near(direction(top), {0, -1, 0});
}

// The ball starts 4 above the floor and moves 10 down per step, so it reaches the floor with 6 of
// the step left. With elasticity 0.5 it comes back up at 5 and goes 6 · 0.5 = 3 up. With
// elasticity 1 it comes back at 10 and goes the full 6 up. With elasticity 0 it rests on the floor
// with no speed. Every ball stays enabled.
TEST_F(MotionTest, PhysicsBouncesOffTheFloor) {
  struct Case {
    double elasticity;
    V at;
    V speed;
  } cases[] = {{0.5, {0, 0, 3}, {0, 0, 5}}, {1, {0, 0, 6}, {0, 0, 10}}, {0, {0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elasticity);
    KAVREL_HANDLE o = object_at("ball", {0, 0, 4});
    const double speed[3] = {0, 0, -10};
    Kavrel_object_set_speed(o, speed);
    Kavrel_object_set_elasticity(o, c.elasticity);
    Kavrel_object_set_chase_type(o, CHASE_PHYSICS);
    Kavrel_object_advance(o);
    expect_near(location(o), c.at, 1e-6);
    double v[3];
    Kavrel_object_get_speed(o, v);
    expect_near({v[0], v[1], v[2]}, c.speed, 1e-9);
    EXPECT_EQ(Kavrel_object_is_enabled(o), 1);
    Kavrel_object_delete(o);
  }
}

TEST_F(MotionTest, FallingKeepsItsHeightOverTheGround) {
  KAVREL_HANDLE hill = track("hill", NO, {{-40, 0, 30}, {0, 0, 7}, {40, 0, 12}});
  KAVREL_HANDLE o = object_at("crate", {-40, 0, 30});
  Kavrel_object_set_track(o, hill);
  Kavrel_object_set_absolute_speed(o, 10);
  // With a height of 2 and not falling through objects, the crate is kept 2 above the floor at z =
  // 0 while it follows the hill.
  Kavrel_object_set_falling_from_track(o, 2, 0);
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  for (int i = 0; i < 6; i++) {
    Kavrel_object_advance(o);
    EXPECT_NEAR(location(o)[2], 2, 1e-9);
    double on_track[3];
    Kavrel_object_get_location_on_track_before_falling(o, on_track);
    // The track itself is between z = 7 and z = 30 along the 60 units covered, above 6 at every
    // step.
    EXPECT_GT(on_track[2], 6);  // the track's own height is kept
  }
}

TEST_F(MotionTest, FallingThroughAnObjectLandsOnTheFloorBelowIt) {
  // A lorry roof 5 above the floor under the track.
  // The lorry stands at (0, 0, 2), its roof 3 above that; falling through it the drop goes
  // on from the lorry's location.
  KAVREL_HANDLE lorry = Kavrel_object_create("lorry");
  KAVREL_HANDLE roof = Kavrel_polygon_create();
  const double corners[4][3] = {{-10, -10, 3}, {10, -10, 3}, {10, 10, 3}, {-10, 10, 3}};
  const double xy[2] = {0, 0};
  for (const auto& q : corners) Kavrel_polygon_add_point(roof, q, xy, 100);
  // Adding the polygon returns 0 on success; otherwise the last error explains why.
  ASSERT_EQ(Kavrel_object_add_polygon(lorry, roof), 0) << Kavrel_engine_get_last_error();
  Kavrel_object_set_location(lorry, 0, 0, 2);
  KAVREL_HANDLE line = track("line", NO, {{0, 0, 20}, {1, 0, 20}, {100, 0, 20}});
  // Not falling through, the crate lands on the roof at 5, giving 5 + 1 = 6. Falling through, it
  // lands on the floor, giving 0 + 1 = 1.
  for (int through = 0; through <= 1; through++) {
    SCOPED_TRACE(through);
    KAVREL_HANDLE o = object_at("crate", {0, 0, 20});
    Kavrel_object_set_track(o, line);
    Kavrel_object_set_absolute_speed(o, 1);
    Kavrel_object_set_falling_from_track(o, 1, through);
    Kavrel_object_set_chase_type(o, CHASE_TRACK);
    Kavrel_object_advance(o);
    EXPECT_NEAR(location(o)[2], through ? 1 : 6, 1e-9);
    Kavrel_object_delete(o);
  }
}

TEST_F(MotionTest, AirplaneBanksIntoACornerAndYawsByItsBank) {
  KAVREL_HANDLE route = track("route", NO, {{0, 0, 20}, {-100, 0, 20}, {-100, -100, 20}});
  KAVREL_HANDLE plane = object_at("plane", {0, 0, 20});
  Kavrel_object_set_track(plane, route);
  Kavrel_object_set_absolute_speed(plane, 10);
  Kavrel_object_set_chase_type(plane, CHASE_TRACK_AIRPLANE);
  // bank takes the angle whose cosine is m[6] of the object's total move matrix, in degrees. The
  // sign of m[10] picks between a and 360 - a, and 90 is subtracted so that level flight reads 0.
  auto bank = [&] {
    const double* m = reinterpret_cast<DynamicObject*>(plane)->total_move_matrix;
    const double a = std::acos(std::clamp(m[6], -1.0, 1.0)) * 180 / M_PI;
    return (m[10] >= 0 ? a : 360 - a) - 90;
  };
  // On the straight the plane flies level along the track.
  for (int i = 0; i < 5; i++) {
    Kavrel_object_advance(plane);
    EXPECT_NEAR(bank(), 0, 1e-9);
    expect_near(direction(plane), {-1, 0, 0}, 1e-9);
  }
  // Ten steps of 10 bring the plane to the corner at (-100,0,20).
  for (int i = 0; i < 5; i++) Kavrel_object_advance(plane);
  expect_near(location(plane), {-100, 0, 20}, 1e-9);
  // Round the corner the bank grows a tenth of the way to its target each step.
  double previous = bank();
  for (int i = 0; i < 5; i++) {
    Kavrel_object_advance(plane);
    const double b = bank();
    EXPECT_NE(b, previous);
    // The bank changes every step, stays within 45 degrees, and after five steps exceeds 10.
    EXPECT_LE(std::fabs(b), 45 + 1e-9);
    previous = b;
  }
  EXPECT_GT(std::fabs(previous), 10);
}

// The camera speed is per second on the simulated clock, so 1 ms at 4000 per second is 4 units. A
// camera moves only when the clock has moved since its last step. Ten more ms would take it 40
// units, more than the 20-unit path, so it stops at the end, facing along the last segment (+y).
TEST_F(MotionTest, CamerasFollowTracksAndChaseFlexibly) {
  KAVREL_HANDLE cam = Kavrel_camera_get_current();
  ASSERT_NE(cam, nullptr);
  Kavrel_camera_set_location(cam, 0, 0, 10);
  KAVREL_HANDLE path = track("path", NO, {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}});
  Kavrel_camera_set_track(cam, path);
  Kavrel_camera_set_chase_softness(cam, 1);
  Kavrel_camera_set_absolute_speed(cam, 4000);  // per second
  Kavrel_camera_set_chase_type(cam, CHASE_TRACK);
  Kavrel_camera_advance(cam);  // no previous tick: no move
  expect_near(camera_location(cam), {0, 0, 10});
  kp::clock_advance(1);
  Kavrel_camera_advance_all();
  expect_near(camera_location(cam), {4, 0, 10});
  Kavrel_camera_advance_all();  // the same tick: no move
  expect_near(camera_location(cam), {4, 0, 10});
  for (int i = 0; i < 10; i++) {
    kp::clock_advance(1);
    Kavrel_camera_advance(cam);
  }
  expect_near(camera_location(cam), {10, 10, 10});
  double d[3];
  Kavrel_camera_get_direction(cam, d);
  expect_near({d[0], d[1], d[2]}, {0, 1, 0});
  EXPECT_EQ(Kavrel_camera_get_absolute_speed(cam), 4000);  // put back after each step

  // Flexible with softness 1: the chase distance behind the object, looking its way.
  KAVREL_HANDLE leader = object_at("leader", {30, 30, 10});
  Kavrel_object_rotate_z(leader, 45, OBJECT_SPACE);
  Kavrel_camera_set_object_to_chase(cam, leader);
  Kavrel_camera_set_chase_distance(cam, 15);
  Kavrel_camera_set_chase_type(cam, CHASE_FLEXIBLE);
  kp::clock_advance(1);
  Kavrel_camera_advance(cam);
  double x[3];
  Kavrel_object_get_x_axis(leader, x);
  expect_near(camera_location(cam), {30 + 15 * x[0], 30 + 15 * x[1], 10});
  Kavrel_camera_get_direction(cam, d);
  expect_near({d[0], d[1], d[2]}, direction(leader));

  // Cameras have no physics.
  Kavrel_camera_set_chase_type(cam, CHASE_PHYSICS);
  Kavrel_camera_advance(cam);
  EXPECT_NE(log_text().find("engine_move_cameras: Chasing type CHASE_PHYSICS (for camera "), std::string::npos);
}

// The next point cannot be set without a track and stays at 1. Setting 0 on the open track
// succeeds with 0, and setting the same open track again keeps that 0. The loop starts at 2, and
// 99 is refused with -1, leaving 2.
TEST_F(MotionTest, ACameraTrackKeepsTheNextPointOfAnOpenTrack) {
  KAVREL_HANDLE cam = Kavrel_camera_get_current();
  Kavrel_camera_set_location(cam, 9, 0, 0);
  KAVREL_HANDLE open = track("open", NO, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  KAVREL_HANDLE loop = track("loop", YES, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  Kavrel_camera_set_next_point_on_track(cam, 0);
  EXPECT_EQ(Kavrel_camera_get_next_point_on_track(cam), 1);  // no track: refused
  Kavrel_camera_set_track(cam, open);
  EXPECT_EQ(Kavrel_camera_get_next_point_on_track(cam), 1);
  EXPECT_EQ(Kavrel_camera_set_next_point_on_track(cam, 0), 0);
  Kavrel_camera_set_track(cam, open);
  EXPECT_EQ(Kavrel_camera_get_next_point_on_track(cam), 0);
  Kavrel_camera_set_track(cam, loop);
  EXPECT_EQ(Kavrel_camera_get_next_point_on_track(cam), 2);
  EXPECT_EQ(Kavrel_camera_set_next_point_on_track(cam, 99), -1);
  EXPECT_EQ(Kavrel_camera_get_next_point_on_track(cam), 2);
}

// Traced from the cases, the camera heads for 10 above the floor and changes by at most 2 per
// call: 30 becomes 28, while 11 and 10.5 both reach 10. Each call returns the floor polygon and
// the hit point on it at z = 0.
TEST_F(MotionTest, TheCameraKeepsItsHeightAboveTheGround) {
  KAVREL_HANDLE cam = Kavrel_camera_get_current();
  struct Case {
    double z, after;
  } cases[] = {{30, 28}, {11, 10}, {10.5, 10}};
  for (const Case& c : cases) {
    Kavrel_camera_set_location(cam, 0, 0, c.z);
    double hit[3];
    EXPECT_EQ(Kavrel_camera_set_height_above_ground(cam, 10, 2, hit), Kavrel_polygon_get_handle_using_name("floor"));
    EXPECT_NEAR(camera_location(cam)[2], c.after, 1e-9);
    EXPECT_NEAR(hit[2], 0, 1e-9);
  }
  // Beyond the floor nothing is found, so the call returns null, accepts a null hit pointer and
  // leaves the height unchanged.
  Kavrel_camera_set_location(cam, 500, 0, 30);  // nothing below
  EXPECT_EQ(Kavrel_camera_set_height_above_ground(cam, 10, 2, nullptr), nullptr);
  EXPECT_EQ(camera_location(cam)[2], 30);
}

// A free move returns 1 and arrives. A straight move into the wall at x = 50 returns 0 and leaves
// the camera where it was.
TEST_F(MotionTest, CameraMovesStaySlideOrArePushedOut) {
  KAVREL_HANDLE cam = Kavrel_camera_get_current();
  Kavrel_camera_set_direction(cam, 1, 0, 0);
  struct Case {
    const char* what;
    V from, to;
    int result;
    V at;
  } cases[] = {
      {"free", {0, 0, 50}, {10, 0, 50}, 1, {10, 0, 50}},
      {"into the wall: stays", {40, 0, 50}, {60, 0, 50}, 0, {40, 0, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kavrel_camera_set_location(cam, c.from[0], c.from[1], c.from[2]);
    EXPECT_EQ(Kavrel_camera_move_with_collision_detection(cam, c.to.data(), 2), c.result);
    expect_near(camera_location(cam), c.at, 1e-9);
  }
  // Along the wall at an angle: the camera slides and never passes it.
  Kavrel_camera_set_location(cam, 45, 0, 50);
  const double slanted[3] = {55, 10, 50};
  EXPECT_EQ(Kavrel_camera_move_with_collision_detection(cam, slanted, 2), 1);
  const V at = camera_location(cam);
  EXPECT_LT(at[0], 50);
  EXPECT_GT(at[1], 0);
  // Standing in the wall: pushed back out of it.
  Kavrel_camera_set_location(cam, 49.5, 0, 50);
  const double on[3] = {50.5, 0, 50};
  EXPECT_EQ(Kavrel_camera_move_with_collision_detection(cam, on, 2), 1);
  EXPECT_LT(camera_location(cam)[0], 49.5);
}

// Bouncing objects stay inside closed rooms: seeded random boxes, turned any way, walls
// facing in; every step of every object ends inside, whatever its speed, force and
// elasticity.
using PhysicsOracle = TextWorldTest;

// The fixed seed makes the random rooms and balls the same on every run.
TEST_F(PhysicsOracle, BouncingObjectsNeverEndAStepOutsideTheirRoom) {
  std::mt19937 random(20261213);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  int steps = 0, bounced = 0;
  for (int room = 0; room < 8; room++) {
    SCOPED_TRACE("room " + std::to_string(room));
    // The room's frame: a random rotation (three turns) and centre, random half sizes.
    double axes[3][3];
    {
      const double a = uniform(0, 6.28), b = uniform(-1.5, 1.5), c = uniform(0, 6.28);
      const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                   sc = std::sin(c);
      // Rz(a) * Ry(b) * Rx(c), rows are the room's axes in world space.
      const double m[3][3] = {{ca * cb, ca * sb * sc - sa * cc, ca * sb * cc + sa * sc},
                              {sa * cb, sa * sb * sc + ca * cc, sa * sb * cc - ca * sc},
                              {-sb, cb * sc, cb * cc}};
      // Transposing m makes each row of axes one of the room's local axes in world coordinates.
      for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) axes[r][k] = m[k][r];
    }
    const V centre{uniform(-500, 500), uniform(-500, 500), uniform(-500, 500)};
    const V half{uniform(20, 200), uniform(20, 200), uniform(20, 200)};
    auto world = [&](const V& local) {
      V w = centre;
      for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) w[k] += local[r] * axes[r][k];
      return w;
    };
    // local projects the offset from the centre onto each axis, which undoes world because the
    // axes are orthonormal rotation rows.
    auto local = [&](const V& w) {
      V l{};
      for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) l[r] += (w[k] - centre[k]) * axes[r][k];
      return l;
    };
    std::string design = "BEGIN_DESIGN:\nBEGIN_MODULE: main\n";
    // Two walls per axis, at minus and plus the half size.
    for (int axis = 0; axis < 3; axis++)
      for (int side = -1; side <= 1; side += 2) {
        // u and v are the other two axes, and the corner signs go round the square in order.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        V corners[4];
        const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; i++) {
          V l{};
          l[axis] = side * half[axis];
          l[u] = su[i] * half[u];
          l[v] = sv[i] * half[v];
          corners[i] = world(l);
        }
        // Seen from inside, clockwise: the cross product of the first edges points out.
        V e1, e2, n, out;
        for (int k = 0; k < 3; k++) {
          e1[k] = corners[1][k] - corners[0][k];
          e2[k] = corners[2][k] - corners[0][k];
          out[k] = side * axes[axis][k];
        }
        n = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // If the cross product points into the room, swapping corners 1 and 3 reverses the order.
        if (n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0) std::swap(corners[1], corners[3]);
        design += "\tPOLYGON: wall\n\t\tCOLOR: 90 90 90\n\t\tBITMAP: NO_BITMAP\n\t\tNUM_OF_POINTS: 4\n";
        for (const V& c : corners) {
          char line[160];
          // %.17g prints each double with enough digits to read back the same value.
          std::snprintf(line, sizeof line, "\t\t\t%.17g %.17g %.17g 0 0 100\n", c[0], c[1], c[2]);
          design += line;
        }
      }
    design += "END_MODULE: main\nEND_DESIGN:\n";
    write("room.wld", design);
    ASSERT_EQ(Kavrel_engine_load_world("room.wld", "", "", VIEWER_MODE | DONT_LOAD_BITMAPS), 0)
        << Kavrel_engine_get_last_error();
    Kavrel_object_set_speed_units(2);
    // Every wall faces into the room.
    for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
      double plane[4];
      ASSERT_EQ(Kavrel_polygon_get_plane(p, plane), 0);
      // The centre gives a positive plane value, so each wall faces into the room.
      ASSERT_GT(plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3], 0);
    }
    for (int k = 0; k < 5; k++) {
      KAVREL_HANDLE o = Kavrel_object_create("ball");
      const V at = world({uniform(-0.8, 0.8) * half[0], uniform(-0.8, 0.8) * half[1], uniform(-0.8, 0.8) * half[2]});
      Kavrel_object_set_location(o, at[0], at[1], at[2]);
      // Speeds up to twice the largest half size let a single step cross the whole room.
      const double reach = 2 * std::max({half[0], half[1], half[2]});
      const double speed[3] = {uniform(-reach, reach), uniform(-reach, reach), uniform(-reach, reach)};
      const double force[3] = {uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)};
      Kavrel_object_set_speed(o, speed);
      Kavrel_object_set_force(o, force);
      Kavrel_object_set_elasticity(o, uniform(0, 1));
      Kavrel_object_set_chase_type(o, CHASE_PHYSICS);
      for (int s = 0; s < 120; s++, steps++) {
        double before[3], after[3];
        Kavrel_object_get_speed(o, before);
        Kavrel_object_advance(o);
        Kavrel_object_get_speed(o, after);
        // A bounce turns the speed against the force-and-speed it had.
        const double dot = (before[0] + force[0]) * after[0] + (before[1] + force[1]) * after[1] +
                           (before[2] + force[2]) * after[2];
        if (dot < 0) bounced++;
        V w{};
        Kavrel_object_get_location(o, &w[0], &w[1], &w[2]);
        const V l = local(w);
        for (int a = 0; a < 3; a++)
          ASSERT_LE(std::fabs(l[a]), half[a] + 1e-6) << "object " << k << " step " << s << " axis " << a;
      }
    }
  }
  // 8 rooms, 5 balls and 120 steps make 4800 steps.
  EXPECT_EQ(steps, 8 * 5 * 120);
  EXPECT_GT(bounced, steps / 4);  // the walls were met, often
}

}  // namespace
