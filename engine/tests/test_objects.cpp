// Dynamic objects: chase type names both ways, creation and the objects list, names, the
// clamps of the motion setters, the father/son tree, placement and the conversions, the
// world box, duplicates that share their polygons and deletion.
#include <cmath>
#include <string>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/motion_state.h"
#include "render/cameras/camera_list.h"
#include "support/frame_fixture.h"

namespace {

// Loads an empty world in viewer mode before each case; the ASSERT stops the case if the load
// fails.
class ObjectTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  }
  // A square of side 2 * half in the object's plane x = 0, facing -x.
  static KAVREL_HANDLE square(KAVREL_HANDLE object, double half, int r = 0, int g = 255, int b = 0) {
    KAVREL_HANDLE p = Kavrel_polygon_create();
    // The corners go in order around the square in the plane x = 0, and every uv is zero.
    const double corners[4][3] = {{0, half, half}, {0, -half, half}, {0, -half, -half}, {0, half, -half}};
    const double uv[2] = {0, 0};
    for (const auto& c : corners) Kavrel_polygon_add_point(p, c, uv, 100);
    Kavrel_polygon_set_color_fill(p, r, g, b);
    // EXPECT is used rather than ASSERT because the helper returns a value. The polygon handle is
    // returned so a caller can check which object owns it.
    EXPECT_EQ(Kavrel_object_add_polygon(object, p), 0);
    return p;
  }
  // Handles are cast straight to the record, so fields with no export can be read.
  static DynamicObject* record(KAVREL_HANDLE h) { return reinterpret_cast<DynamicObject*>(h); }
};

using ChaseNames = FrameTest;

// A table row: the name parsed, the code expected, whether a falling part is expected, and its
// height, which is checked only when falling is 1.
struct ChaseName {
  const char* name;
  int code;
  int falling;
  double height;
};

TEST_F(ChaseNames, ChaseTypeNamesBecomeCodesAndBack) {
  // Names match in any case. A _FALL suffix followed by a number sets falling and the height.
  const ChaseName table[] = {
      {"NO_CHASE", NO_CHASE, 0, 0},
      {"chase_location", CHASE_LOCATION, 0, 0},
      {"Chase_Precise", CHASE_PRECISE, 0, 0},
      {"CHASE_FLEXIBLE", CHASE_FLEXIBLE, 0, 0},
      {"CHASE_PHYSICS", CHASE_PHYSICS, 0, 0},
      {"CHASE_TRACK", CHASE_TRACK, 0, 0},
      {"CHASE_TRACK_AIRPLANE", CHASE_TRACK_AIRPLANE, 0, 0},
      {"CHASE_TRACK_FALL12.5", CHASE_TRACK, 1, 12.5},
      {"chase_track_airplane_fall-3", CHASE_TRACK_AIRPLANE, 1, -3},
      {"CHASE_TRACK_fall7xyz", CHASE_TRACK, 1, 7},  // the number is read as far as it goes
  };
  for (const ChaseName& c : table) {
    SCOPED_TRACE(c.name);
    // Starting values outside any result show that the parse always writes falling; height is
    // checked only for falling rows.
    int falling = -1;
    double height = 99;
    EXPECT_EQ(chase_type_from_name(c.name, &falling, &height), c.code);
    EXPECT_EQ(falling, c.falling);
    if (c.falling) {
      EXPECT_DOUBLE_EQ(height, c.height);
    }
    // Back to a name, and that name back to the same code and height.
    char name[64];
    // A name made from the parsed values must parse back to the same code, falling and height.
    chase_type_to_name(c.code, c.falling, c.height, name, sizeof name);
    int falling2 = 0;
    double height2 = 0;
    EXPECT_EQ(chase_type_from_name(name, &falling2, &height2), c.code) << name;
    EXPECT_EQ(falling2, c.falling);
    if (c.falling) {
      EXPECT_DOUBLE_EQ(height2, c.height);
    }
  }
  char name[64];
  // The written form is upper case with the height after FALL; with falling 0 the height is left
  // out.
  chase_type_to_name(CHASE_TRACK, 1, 12.5, name, sizeof name);
  EXPECT_STREQ(name, "CHASE_TRACK_FALL12.5");
  chase_type_to_name(CHASE_PHYSICS, 0, 12.5, name, sizeof name);
  EXPECT_STREQ(name, "CHASE_PHYSICS");
}

TEST_F(ChaseNames, UnknownChaseNamesAndFallsWithoutANumberAreLogged) {
  // This fixture loads no world itself, so the world is loaded here.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  int falling = -1;
  double height = 4;
  // An unknown name gives NO_CHASE with falling cleared, and is logged.
  EXPECT_EQ(chase_type_from_name("CHASE_SIDEWAYS", &falling, &height), NO_CHASE);
  EXPECT_EQ(falling, 0);
  EXPECT_NE(log_text().find("chase_convert_string_to_number: Chasing type CHASE_SIDEWAYS is not supported yet\n"),
            std::string::npos);
  // FALL with no number still gives CHASE_TRACK, but falling stays 0 and height keeps its 4.
  EXPECT_EQ(chase_type_from_name("CHASE_TRACK_FALL", &falling, &height), CHASE_TRACK);
  EXPECT_EQ(falling, 0);
  EXPECT_EQ(height, 4);
  EXPECT_NE(log_text().find("chase_convert_string_to_number: coudnt extract the number after FALL\n"),
            std::string::npos);
}

TEST_F(ObjectTest, ANewObjectHasTheDefaultsAndGoesAtTheHeadOfTheList) {
  KAVREL_HANDLE a = Kavrel_object_create("tank");
  KAVREL_HANDLE b = Kavrel_object_create("soldier");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Each new object goes at the head, so the later one comes first and the list ends with null.
  EXPECT_EQ(Kavrel_object_get_first_object(), b);
  EXPECT_EQ(Kavrel_object_get_next_object(b), a);
  EXPECT_EQ(Kavrel_object_get_next_object(a), nullptr);
  // Lookup by name ignores case, and answers null when nothing matches.
  EXPECT_EQ(Kavrel_object_get_object_using_name("SOLDIER"), b);
  EXPECT_EQ(Kavrel_object_get_object_using_name("nobody"), nullptr);
  EXPECT_STREQ(Kavrel_object_get_name(a), "tank");
  EXPECT_EQ(Kavrel_object_get_chase_type(a), NO_CHASE);
  EXPECT_DOUBLE_EQ(Kavrel_object_get_chase_softness(a), 0.4);
  EXPECT_EQ(Kavrel_object_get_next_point_on_track(a), 1);
  EXPECT_EQ(Kavrel_object_get_control_type_number(a), 1);
  // The default max speed is FLT_MAX widened to double.
  EXPECT_EQ(Kavrel_object_get_max_speed(a), 3.4028234663852886e38);
  EXPECT_EQ(Kavrel_object_is_collisional(a), 1);
  EXPECT_EQ(Kavrel_object_is_collision_test_for_chase_physics(a), 1);
  EXPECT_EQ(Kavrel_object_is_enabled(a), 1);
  double s[3];
  Kavrel_object_get_scale(a, s);
  EXPECT_EQ(s[0] * s[1] * s[2], 1);

  // An empty name is refused and logged, and the old name stays.
  EXPECT_EQ(Kavrel_object_set_name(a, ""), -1);
  EXPECT_NE(log_text().find("Kavrel_object_set_name: can set an empty name\n"), std::string::npos);
  EXPECT_STREQ(Kavrel_object_get_name(a), "tank");
  EXPECT_EQ(Kavrel_object_set_type_name(a, "vehicle"), 0);
  EXPECT_STREQ(Kavrel_object_get_type_name(a), "vehicle");
  Kavrel_object_disable(a);
  EXPECT_EQ(Kavrel_object_is_enabled(a), 0);
}

// Each accessor has its own failure value for a handle that is no object: null, -1, 0 or -9999.
TEST_F(ObjectTest, BadHandlesGetTheFailureValues) {
  // A made-up handle value, not returned by any create.
  KAVREL_HANDLE bad = reinterpret_cast<KAVREL_HANDLE>(0x10);
  // A real handle of the wrong kind: a track with no points.
  KAVREL_HANDLE track = Kavrel_track_create("t", 0, nullptr, 0);
  double v[3];
  EXPECT_EQ(Kavrel_object_get_name(bad), nullptr);
  EXPECT_EQ(Kavrel_object_get_chase_type(nullptr), -1);
  EXPECT_EQ(Kavrel_object_get_chase_softness(bad), -1);
  EXPECT_EQ(Kavrel_object_get_distance_counter(bad), 0);
  EXPECT_EQ(Kavrel_object_get_cos_head(bad), -9999);
  EXPECT_EQ(Kavrel_object_move(bad, WORLD_SPACE, 1, 2, 3), -1);
  EXPECT_EQ(Kavrel_object_get_speed(track, v), -1);  // a handle of another kind
  EXPECT_EQ(Kavrel_object_delete(bad), -1);
  EXPECT_EQ(Kavrel_object_duplicate(bad, 1), nullptr);
  EXPECT_EQ(Kavrel_object_is_objectA_included_in_objectB(bad, nullptr), -1);
  EXPECT_EQ(Kavrel_object_set_event(bad, 10, EVENT_DELETE), -1);
  EXPECT_EQ(Kavrel_object_advance(bad), -1);
}

TEST_F(ObjectTest, SettersKeepTheirValuesWithinBounds) {
  KAVREL_HANDLE o = Kavrel_object_create("o");
  const double points[5][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  KAVREL_HANDLE track = Kavrel_track_create("road", 0, &points[0][0], 5);
  // A row gives the value passed, the value that must read back, and the setter's result.
  struct Clamp {
    const char* what;
    double given, kept;
    int result;
  };
  // Softness is clamped to 0..1, and the setter still answers 0.
  const Clamp softness[] = {{"softness", 10, 1, 0}, {"softness", -3, 0, 0}, {"softness", 0.25, 0.25, 0}};
  for (const Clamp& c : softness) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(Kavrel_object_set_chase_softness(o, c.given), c.result);
    EXPECT_DOUBLE_EQ(Kavrel_object_get_chase_softness(o), c.kept);
  }
  // Friction is clamped only from above, at 1, so -1 is kept.
  const Clamp friction[] = {{"friction", 2, 1, 0}, {"friction", -1, -1, 0}, {"friction", 0.5, 0.5, 0}};
  for (const Clamp& c : friction) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(Kavrel_object_set_friction(o, c.given), c.result);
    EXPECT_DOUBLE_EQ(Kavrel_object_get_friction(o), c.kept);
  }
  EXPECT_EQ(Kavrel_object_set_next_point_on_track(o, 2), -1);  // no track yet
  ASSERT_EQ(Kavrel_object_set_track(o, track), 0);
  EXPECT_STREQ(Kavrel_object_get_track_name(o), "road");
  // With five points the index runs 0..4. Values outside are clamped to the nearest end and
  // answered with -1; values inside are answered with 0.
  const Clamp next[] = {{"next", 99, 4, -1}, {"next", -5, 0, -1}, {"next", 2, 2, 0}, {"next", 4, 4, 0}};
  for (const Clamp& c : next) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(Kavrel_object_set_next_point_on_track(o, static_cast<int>(c.given)), c.result);
    EXPECT_EQ(Kavrel_object_get_next_point_on_track(o), static_cast<int>(c.kept));
  }
  // Speeds keep their length; a zero speed takes (1, 0, 0) as its direction.
  const double speed[3] = {3, 4, 0};
  Kavrel_object_set_speed(o, speed);
  EXPECT_DOUBLE_EQ(Kavrel_object_get_absolute_speed(o), 5);
  // A negative length flips the direction: (3, 4, 0) of length 5 becomes (-6, -8, 0) of length 10.
  Kavrel_object_set_absolute_speed(o, -10);
  double v[3];
  Kavrel_object_get_speed(o, v);
  EXPECT_DOUBLE_EQ(v[0], -6);
  EXPECT_DOUBLE_EQ(v[1], -8);
  const double zero[3] = {0, 0, 0};
  Kavrel_object_set_speed(o, zero);
  Kavrel_object_set_absolute_speed(o, 2);
  Kavrel_object_get_speed(o, v);
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], 0);
  // The physics rotation goes in and out in degrees, and get gives the space.
  Kavrel_object_set_physics_rotation(o, OBJECT_SPACE, 90, 0, -45);
  EXPECT_EQ(Kavrel_object_get_physics_rotation(o, v), OBJECT_SPACE);
  EXPECT_NEAR(v[0], 90, 1e-12);
  EXPECT_NEAR(v[2], -45, 1e-12);
  // Stored in radians: 90 degrees is pi / 2.
  EXPECT_NEAR(record(o)->motion.physics_rotation[0], M_PI / 2, 1e-12);
  // A zero scale is refused with the box.
  const double flat[3] = {1, 0, 1};
  // Any zero factor is refused, and the y factor keeps its 1.
  EXPECT_EQ(Kavrel_object_set_scale(o, flat), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_set_scale: cant scale by zero");
  EXPECT_EQ(last_box()->caption, "Warning");
  Kavrel_object_get_scale(o, v);
  EXPECT_EQ(v[1], 1);
}

TEST_F(ObjectTest, TheChaseTypeNameFollowsTheTypeAndFalling) {
  KAVREL_HANDLE o = Kavrel_object_create("o");
  // Height 12.5 and a third argument of 1, read back later as through.
  Kavrel_object_set_falling_from_track(o, 12.5, 1);
  ASSERT_EQ(Kavrel_object_set_chase_type(o, CHASE_TRACK), 0);
  // Setting the chase type rebuilt the name from the type and the falling settings.
  EXPECT_STREQ(record(o)->motion.chase_type_name, "CHASE_TRACK_FALL12.5");
  // Unsetting clears only the falling flag; height and through keep their values, as read below.
  Kavrel_object_unset_falling_from_track(o);
  Kavrel_object_set_chase_type(o, CHASE_PHYSICS);
  EXPECT_STREQ(record(o)->motion.chase_type_name, "CHASE_PHYSICS");
  int falling = -1, through = -1;
  double height = 0;
  Kavrel_object_get_falling_from_track_params(o, &falling, &height, &through);
  EXPECT_EQ(falling, 0);
  EXPECT_EQ(height, 12.5);
  EXPECT_EQ(through, 1);
}

TEST_F(ObjectTest, TrackBookkeepingFollowsLocationsAndMoves) {
  // Points are 10 apart along x, each with its own z from 1 to 4, so a z read back shows which
  // point it came from.
  const double points[4][3] = {{0, 0, 1}, {10, 0, 2}, {20, 0, 3}, {30, 0, 4}};
  KAVREL_HANDLE track = Kavrel_track_create("road", 0, &points[0][0], 4);
  KAVREL_HANDLE o = Kavrel_object_create("car");
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  Kavrel_object_set_track(o, track);
  struct Case {
    double x;
    int next;
    double z_before_falling;
  };
  // Nearest point, then the one after it (0 after the last).
  const Case cases[] = {{1, 1, 2}, {11, 2, 3}, {24, 3, 4}, {29, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Kavrel_object_set_location(o, c.x, 0, 0);
    EXPECT_EQ(Kavrel_object_get_next_point_on_track(o), c.next);
    double before[3];
    Kavrel_object_get_location_on_track_before_falling(o, before);
    EXPECT_EQ(before[0], c.x);
    // The x kept is the object's own, and the z is that of the next point in every row.
    EXPECT_EQ(before[2], c.z_before_falling);
  }
  Kavrel_object_move(o, WORLD_SPACE, -19, 0, 0);  // to x = 10
  // At x = 10 the nearest is point 1, so next is 2.
  EXPECT_EQ(Kavrel_object_get_next_point_on_track(o), 2);
  // A track without points leaves the bookkeeping as it was.
  KAVREL_HANDLE empty = Kavrel_track_create("none", 0, nullptr, 0);
  Kavrel_object_set_track(o, empty);
  Kavrel_object_set_location(o, 25, 0, 0);
  EXPECT_EQ(Kavrel_object_get_next_point_on_track(o), 2);
  // A non-track chase type does no bookkeeping.
  Kavrel_object_set_track(o, track);
  Kavrel_object_set_chase_type(o, CHASE_PHYSICS);
  Kavrel_object_set_location(o, 0, 0, 0);
  // 3 is what x = 25 gives (nearest point 2), not what x = 0 would give (1), so the move to 0 did
  // no bookkeeping.
  EXPECT_EQ(Kavrel_object_get_next_point_on_track(o), 3);
}

TEST_F(ObjectTest, AFatherInsideTheObjectsOwnTreeIsRefused) {
  KAVREL_HANDLE a = Kavrel_object_create("a");
  KAVREL_HANDLE b = Kavrel_object_create("b");
  KAVREL_HANDLE c = Kavrel_object_create("c");
  KAVREL_HANDLE d = Kavrel_object_create("d");
  ASSERT_EQ(Kavrel_object_set_father_object(b, a), 0);
  ASSERT_EQ(Kavrel_object_set_father_object(c, b), 0);
  EXPECT_EQ(Kavrel_object_set_father_object(a, c), -1);  // c is a's grandson
  EXPECT_EQ(Kavrel_object_get_father_object(a), nullptr);
  // An object cannot be its own father.
  EXPECT_EQ(Kavrel_object_set_father_object(a, a), -1);
  // d is outside a's tree, so it may become a's father.
  ASSERT_EQ(Kavrel_object_set_father_object(a, d), 0);
  // d is now above c, so making c its father would close a loop.
  EXPECT_EQ(Kavrel_object_set_father_object(d, c), -1);
  EXPECT_EQ(Kavrel_object_get_father_object(d), nullptr);

  EXPECT_EQ(Kavrel_object_is_objectA_included_in_objectB(c, a), 1);
  EXPECT_EQ(Kavrel_object_is_objectA_included_in_objectB(a, c), 0);
  EXPECT_EQ(Kavrel_object_is_objectA_included_in_objectB(c, c), 1);
  // A null second handle stands for the whole world, which includes every object.
  EXPECT_EQ(Kavrel_object_is_objectA_included_in_objectB(c, nullptr), 1);
  // List order is d, c, b, a: all descendants of a, then only its sons.
  EXPECT_EQ(Kavrel_object_get_first_son(a), c);
  EXPECT_EQ(Kavrel_object_get_next_son(a, c), b);
  EXPECT_EQ(Kavrel_object_get_next_son(a, b), nullptr);
  // The direct forms give only b, whose father is a itself.
  EXPECT_EQ(Kavrel_object_get_first_direct_son(a), b);
  EXPECT_EQ(Kavrel_object_get_next_direct_son(a, b), nullptr);

  Kavrel_object_set_location(b, 3, 0, 0);
  Kavrel_object_set_location(c, 6, 0, 0);
  double centre[3];
  // a, b and c sit at x 0, 3 and 6. The centre is their mean, 3, and the answer is the count of
  // objects, also 3.
  EXPECT_EQ(Kavrel_object_get_center_of_tree(a, centre), 3);
  EXPECT_DOUBLE_EQ(centre[0], 3);
  Kavrel_object_move_including_sons(a, WORLD_SPACE, 0, 1, 0);
  double x, y, z;
  Kavrel_object_get_location(c, &x, &y, &z);
  EXPECT_EQ(y, 1);
  Kavrel_object_get_location(d, &x, &y, &z);
  EXPECT_EQ(y, 0);  // d is a's father, not its son
  const double target[3] = {10, 10, 10};
  // c keeps its offset of 6 along x from a, so the tree moved by the step that takes a to the
  // target.
  Kavrel_object_set_location_of_tree(a, target, 1);
  Kavrel_object_get_location(c, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 16);
  EXPECT_DOUBLE_EQ(y, 10);
  // A half turn of the tree about a's location puts c on the other side of it.
  Kavrel_object_rotate_including_sons(a, 180, 3, WORLD_SPACE, 1, nullptr);
  Kavrel_object_get_location(c, &x, &y, &z);
  EXPECT_NEAR(x, 4, 1e-9);
  EXPECT_NEAR(y, 10, 1e-9);
}

TEST_F(ObjectTest, PlacementRotationAndConversionsAgree) {
  KAVREL_HANDLE o = Kavrel_object_create("o");
  square(o, 1);
  Kavrel_object_set_location(o, 5, 0, 0);
  // A quarter turn about z in object space, about the rotation centre set at world (5, 1, 0).
  const double centre[3] = {5, 1, 0};
  Kavrel_object_set_rotation_center(o, centre);
  Kavrel_object_rotate_z(o, 90, OBJECT_SPACE);
  double at[3], back[3];
  const double origin[3] = {0, 0, 0};
  Kavrel_object_convert_point_to_world_space(o, origin, at);
  // The origin, one unit from the centre along -y, turns to one unit along +x from it.
  EXPECT_NEAR(at[0], 6, 1e-12);
  EXPECT_NEAR(at[1], 1, 1e-12);
  // The centre reads back in world coordinates, unchanged by the turn.
  Kavrel_object_get_rotation_center(o, back);
  EXPECT_NEAR(back[0], 5, 1e-12);
  EXPECT_NEAR(back[1], 1, 1e-12);
  // Converting back gives the origin again, so the two conversions undo each other.
  Kavrel_object_convert_point_to_object_space(o, at, back);
  EXPECT_NEAR(vector_length(back), 0, 1e-12);
  // Moving along its own axes: its x axis is now world +y.
  Kavrel_object_move(o, OBJECT_SPACE, 2, 0, 0);
  double x, y, z;
  Kavrel_object_get_location(o, &x, &y, &z);
  // From (6, 1), two units along world +y reach (6, 3).
  EXPECT_NEAR(x, 6, 1e-12);
  EXPECT_NEAR(y, 3, 1e-12);
  // Direction: it faces -x of its own space.
  Kavrel_object_set_direction(o, 0, 0, 1);
  double d[3];
  Kavrel_object_get_direction(o, d);
  EXPECT_NEAR(d[2], 1, 1e-12);
  // 7 is no space flag, so the move answers -1 and shows a box.
  EXPECT_EQ(Kavrel_object_move(o, 7, 1, 1, 1), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_move: invalid space_flag\n");
}

TEST_F(ObjectTest, TheWorldBoxIsRightWithoutEverDrawing) {
  KAVREL_HANDLE o = Kavrel_object_create("o");
  square(o, 1);
  const double scale[3] = {1, 2, 3};
  Kavrel_object_set_scale(o, scale);
  Kavrel_object_set_location(o, 10, 20, 30);
  // The box holds minimum x, y, z then maximum x, y, z, and the setters themselves keep it
  // current.
  const double* box = record(o)->world_box;
  // The square is flat in x and scaled by 2 in y and 3 in z, so y runs from 18 to 22 and z from 27
  // to 33.
  EXPECT_DOUBLE_EQ(box[0], 10);
  EXPECT_DOUBLE_EQ(box[3], 10);
  EXPECT_DOUBLE_EQ(box[1], 18);
  EXPECT_DOUBLE_EQ(box[4], 22);
  EXPECT_DOUBLE_EQ(box[2], 27);
  EXPECT_DOUBLE_EQ(box[5], 33);
  // Turned about z by 90 degrees its y extent becomes an x extent.
  Kavrel_object_rotate_z(o, 90, WORLD_SPACE);
  // The y half-width of 2 now lies along x (8 to 12), and the y extent shrinks to the single value
  // 20.
  EXPECT_NEAR(box[0], 8, 1e-9);
  EXPECT_NEAR(box[3], 12, 1e-9);
  EXPECT_NEAR(box[1], 20, 1e-9);
  EXPECT_NEAR(box[4], 20, 1e-9);
  double b[6];
  // The export gives the same box.
  Kavrel_object_get_bounding_box(o, b);
  EXPECT_NEAR(b[0], 8, 1e-9);
  EXPECT_NEAR(b[3], 12, 1e-9);
}

TEST_F(ObjectTest, ADuplicateSharingPolygonsLeavesThemToWhoeverStays) {
  // Both orders of deletion are run, each ending with an empty list.
  for (bool source_first : {false, true}) {
    SCOPED_TRACE(source_first);
    KAVREL_HANDLE src = Kavrel_object_create("src");
    KAVREL_HANDLE p = square(src, 1);
    // Second argument 0 shares the source's polygons rather than copying them.
    KAVREL_HANDLE dup = Kavrel_object_duplicate(src, 0);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(Kavrel_object_get_first_object(), dup);
    EXPECT_EQ(record(dup)->shares_module, 1);
    EXPECT_EQ(Kavrel_object_get_number_of_polygons(dup), 1);
    EXPECT_NE(Kavrel_object_get_name(dup), Kavrel_object_get_name(src));  // its own copy
    EXPECT_STREQ(Kavrel_object_get_name(dup), "src");
    if (!source_first) {
      // Duplicate deleted first: the polygons stay with the source and point back at it.
      ASSERT_EQ(Kavrel_object_delete(dup), 0);
      EXPECT_EQ(Kavrel_object_get_number_of_polygons(src), 1);
      EXPECT_EQ(Kavrel_polygon_get_first_polygon(), p);
      EXPECT_EQ(reinterpret_cast<Polygon*>(p)->dynamic_object, record(src));
      EXPECT_EQ(Kavrel_object_delete(src), 0);
    } else {
      // Source deleted first: the shared polygons go with it, the duplicate is left with none, and
      // a warning is logged.
      ASSERT_EQ(Kavrel_object_delete(src), 0);
      EXPECT_NE(log_text().find("dynamic_delete: warning, there are other object that use the polygons of this deleted object\n"),
                std::string::npos);
      EXPECT_EQ(Kavrel_object_get_number_of_polygons(dup), 0);
      EXPECT_EQ(Kavrel_polygon_get_first_polygon(), nullptr);
      EXPECT_EQ(Kavrel_object_is_object(p, nullptr), 0);  // freed with the module
      EXPECT_EQ(Kavrel_object_delete(dup), 0);
    }
    EXPECT_EQ(Kavrel_object_get_first_object(), nullptr);
  }
}

TEST_F(ObjectTest, ADuplicateWithItsOwnPolygonsKeepsThemAfterTheSourceGoes) {
  KAVREL_HANDLE src = Kavrel_object_create("src");
  square(src, 1);
  KAVREL_HANDLE chaser = Kavrel_object_create("chaser");
  KAVREL_HANDLE son = Kavrel_object_create("son");
  Kavrel_object_set_object_to_chase(chaser, src);
  Kavrel_object_set_father_object(son, src);
  // Second argument 1 gives the duplicate its own polygons under its own module name.
  KAVREL_HANDLE dup = Kavrel_object_duplicate(src, 1);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(record(dup)->shares_module, 0);
  EXPECT_STRNE(record(dup)->module_name, record(src)->module_name);
  // Deleting the source clears every reference to it shown here: the chaser chases nothing and the
  // son has no father.
  ASSERT_EQ(Kavrel_object_delete(src), 0);
  EXPECT_EQ(Kavrel_object_get_chased_object(chaser), nullptr);
  EXPECT_EQ(Kavrel_object_get_father_object(son), nullptr);
  EXPECT_EQ(Kavrel_object_get_number_of_polygons(dup), 1);
  KAVREL_HANDLE polygons[4] = {};
  EXPECT_EQ(Kavrel_object_get_all_polygons_n(dup, polygons, 0), 1);
  EXPECT_EQ(polygons[0], nullptr);  // nothing written into an array of size 0
  // The full form writes every polygon, and the one written points back at the duplicate.
  EXPECT_EQ(Kavrel_object_get_all_polygons(dup, polygons), 1);
  EXPECT_EQ(reinterpret_cast<Polygon*>(polygons[0])->dynamic_object, record(dup));
  EXPECT_EQ(Kavrel_object_delete(src), -1);  // gone
}

TEST_F(ObjectTest, ChaseTargetsAreOneAtATime) {
  KAVREL_HANDLE o = Kavrel_object_create("hunter");
  KAVREL_HANDLE prey = Kavrel_object_create("prey");
  KAVREL_HANDLE cam = Kavrel_camera_create("watcher");
  KAVREL_HANDLE group = Kavrel_group_create("hill");
  ASSERT_EQ(Kavrel_object_set_object_to_chase(o, prey), 0);
  EXPECT_EQ(Kavrel_object_get_chased_object(o), prey);
  EXPECT_STREQ(record(o)->motion.chased_name, "prey");
  // Setting a camera to chase drops the chased object, and setting a group below drops the camera.
  ASSERT_EQ(Kavrel_object_set_camera_to_chase(o, cam), 0);
  EXPECT_EQ(Kavrel_object_get_chased_object(o), nullptr);
  EXPECT_EQ(Kavrel_object_get_chased_camera(o), cam);
  ASSERT_EQ(Kavrel_object_set_group_to_chase(o, group), 0);
  EXPECT_EQ(Kavrel_object_get_chased_camera(o), nullptr);
  EXPECT_EQ(Kavrel_object_get_chased_group(o), group);
  // The whole world cannot be chased: the box, and nothing changes.
  EXPECT_EQ(Kavrel_object_set_group_to_chase(o, nullptr), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_set_group_to_chase: got a NULL handle\n");
  EXPECT_EQ(Kavrel_object_get_chased_group(o), group);
  // A camera passed as an object is refused, and the chased group stays.
  EXPECT_EQ(Kavrel_object_set_object_to_chase(o, cam), -1);  // not an object
  EXPECT_EQ(Kavrel_object_get_chased_group(o), group);
}

TEST_F(ObjectTest, AxesThatCannotBeMadeOrthonormalChangeNothing) {
  KAVREL_HANDLE o = Kavrel_object_create("o");
  const double x[3] = {1, 0, 0}, same[3] = {2, 0, 0}, z[3] = {0, 0, 1};
  // Axes (1, 0, 0) and (2, 0, 0) are parallel, so no orthonormal system exists. The move matrix
  // keeps its identity diagonal.
  EXPECT_EQ(Kavrel_object_set_axis_system(o, x, same, z), -1);
  double m[16];
  Kavrel_object_get_total_move_mat(o, m);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[5], 1);
  const double turned_x[3] = {0, 1, 0}, turned_y[3] = {-1, 0, 0};
  // A quarter turn: x along world +y and y along world -x.
  ASSERT_EQ(Kavrel_object_set_axis_system(o, turned_x, turned_y, z), 0);
  double ax[3], ay[3], az[3];
  Kavrel_object_get_axis_system(o, ax, ay, az);
  EXPECT_NEAR(ax[1], 1, 1e-12);
  EXPECT_NEAR(ay[0], -1, 1e-12);
  // get_cos_head reads 0 once x is turned to +y.
  EXPECT_NEAR(Kavrel_object_get_cos_head(o), 0, 1e-12);
  // A move in camera space goes along the current camera's axes (x backward, y right).
  KAVREL_HANDLE cam = Kavrel_camera_create("eye");
  Kavrel_camera_set_location(cam, 0, 0, 0);
  Kavrel_camera_set_direction(cam, 0, 1, 0);  // looking along +y: backward is -y
  // A move in camera space uses the current camera, so this one is made current.
  camera_make_current(reinterpret_cast<Camera*>(cam));
  Kavrel_object_set_location(o, 0, 0, 0);
  Kavrel_object_move(o, CAMERA_SPACE, -5, 0, 0);  // forward
  double px, py, pz;
  Kavrel_object_get_location(o, &px, &py, &pz);
  EXPECT_NEAR(px, 0, 1e-9);
  // Backward is -y, so -5 along camera x reaches y = 5.
  EXPECT_NEAR(py, 5, 1e-9);
}

}  // namespace
