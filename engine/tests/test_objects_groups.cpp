// Groups that stand for dynamic objects: their motion description through the group
// functions (the whole world has none), group-wide settings of member polygons, and the
// object a viewer load makes from such a group, with every motion value kept through a
// binary save.
#include <cmath>
#include <string>

#include "core/dynamic_object_record.h"
#include "core/world_state.h"
#include "support/text_fixture.h"

namespace {

// A world with a track and a car standing for a dynamic object.
const char* kCarDesign = R"WLD(BEGIN_DESIGN:
TRACK: path
	CYCLIC: YES
	0 0 0
	10 0 0
	10 10 0.5
END_TRACK: path
BEGIN_MODULE: main
	POLYGON: ground
		COLOR: 100 150 100
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			0 0 -1   0 1  100
			0 8 -1   0 0  100
			8 8 -1   1 0  100
			8 0 -1   1 1  100
	DYNAMIC: car
		MODULE_NAME: car
		FATHER: NONE
		TYPE: CAR
		CONTROL: COMPUTER
		TRACK: path 0 0 1
		CHASE: NO_CHASE 0 0 0
		CHASE_TYPE: CHASE_TRACK 0.5
		CHASE_DISTANCE: 3
		PHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 20 FRICTION: 0.5 ELASTICITY: 0.25
		ROTATION: WORLD_SPACE 0 0 0
		MATRIX: 0 1 0  -1 0 0  0 0 1
		LOCATION: 5 6 0
		SCALE: 1 1 1
	END_OBJECT: car
END_MODULE: main
BEGIN_MODULE: car
	POLYGON: body
		COLOR: 1 2 3
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 3
			0 0 0   0 0 100
			0 2 0   0 1 100
			2 2 0   1 1 100
END_MODULE: car
END_DESIGN:
)WLD";

using GroupMotionTest = TextWorldTest;

TEST_F(GroupMotionTest, TheDescriptionKeepsItsValuesAndTheWholeWorldHasNone) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  KAVREL_HANDLE g = Kavrel_group_create("truck");
  ASSERT_NE(g, nullptr);
  Kavrel_group_set_chase_softness(g, 7);
  EXPECT_EQ(Kavrel_group_get_chase_softness(g), 1);
  Kavrel_group_set_physics_friction(g, 2);  // not clamped for groups
  EXPECT_EQ(Kavrel_group_get_physics_friction(g), 2);
  Kavrel_group_set_falling_from_track(g, 12.5, 1);
  ASSERT_EQ(Kavrel_group_set_chase_type(g, CHASE_TRACK), 0);
  EXPECT_STREQ(Kavrel_group_get_chase_type_name(g), "CHASE_TRACK_FALL12.5");
  Kavrel_group_unset_falling_from_track(g);
  EXPECT_EQ(Kavrel_group_get_chase_type(g), CHASE_TRACK);  // reading the name turns falling back on
  int falling = 0, through = 0;
  double height = 0;
  Kavrel_group_get_falling_from_track_params(g, &falling, &height, &through);
  EXPECT_EQ(falling, 1);
  EXPECT_EQ(height, 12.5);
  const double speed[3] = {0, 3, 4};
  Kavrel_group_set_speed(g, speed);
  EXPECT_EQ(Kavrel_group_get_absolute_speed(g), 5);
  Kavrel_group_set_absolute_speed(g, 10);
  double v[3];
  Kavrel_group_get_speed(g, v);
  EXPECT_DOUBLE_EQ(v[2], 8);
  Kavrel_group_set_physics_rotation(g, OBJECT_SPACE, 0, 90, 0);
  EXPECT_EQ(Kavrel_group_get_physics_rotation(g, v), OBJECT_SPACE);
  EXPECT_NEAR(v[1], 90, 1e-12);

  // The whole world: every description function refuses it with its own box.
  struct Refusal {
    const char* box;
    int result;
  };
  const double one[3] = {1, 1, 1};
  const Refusal refusals[] = {
      {"Kavrel_group_set_physics_force: got a NULL handle\n", Kavrel_group_set_physics_force(nullptr, one)},
      {"Kavrel_group_set_physics_maxspeed: got a NULL handle\n", Kavrel_group_set_physics_maxspeed(nullptr, 3)},
      {"Kavrel_group_set_physics_friction: got a NULL handle\n", Kavrel_group_set_physics_friction(nullptr, 0.5)},
      {"Kavrel_group_set_physics_elasticity: got a NULL handle\n", Kavrel_group_set_physics_elasticity(nullptr, 1)},
      {"Kavrel_group_set_physics_rotation: got a NULL handle\n",
       Kavrel_group_set_physics_rotation(nullptr, WORLD_SPACE, 1, 2, 3)},
      {"Kavrel_group_set_chase_type: got a NULL handle\n", Kavrel_group_set_chase_type(nullptr, CHASE_TRACK)},
      {"Kavrel_group_set_speed: got a NULL handle\n", Kavrel_group_set_speed(nullptr, one)},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.box);
    EXPECT_EQ(r.result, -1);
    bool shown = false;
    for (const auto& b : kp::message_box_records()) shown = shown || b.text == r.box;
    EXPECT_TRUE(shown);
  }
  EXPECT_EQ(Kavrel_group_get_physics_friction(nullptr), -1);
  // The chase distance pair refuses quietly.
  const size_t boxes = kp::message_box_records().size();
  EXPECT_EQ(Kavrel_group_set_chase_distance(nullptr, 4), -1);
  EXPECT_EQ(Kavrel_group_get_chase_distance(nullptr), 0);
  EXPECT_EQ(kp::message_box_records().size(), boxes);
  double offset[3] = {9, 9, 9};
  EXPECT_EQ(Kavrel_group_get_track_offset(nullptr, offset), -1);
  EXPECT_EQ(offset[0], 0);  // cleared first
}

TEST_F(GroupMotionTest, GroupWideSettingsReachEveryMemberAndOnlyThem) {
  write("car.wld", kCarDesign);
  ASSERT_TRUE(load("car.wld"));
  KAVREL_HANDLE car = Kavrel_group_get_using_name("car");
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(Kavrel_group_set_ambient(car, 7), 0);
  Kavrel_group_set_specular(nullptr, 3);  // the whole world
  int members = 0, others = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    const bool member = Kavrel_polygon_is_in_group(p, car) == 1;
    (member ? members : others)++;
    EXPECT_EQ(Kavrel_polygon_get_ambient(p) == 7, member);
    EXPECT_EQ(Kavrel_polygon_get_specular(p), 3);
  }
  EXPECT_EQ(members, 1);
  EXPECT_EQ(others, 1);
  KAVREL_HANDLE body = Kavrel_group_get_first_polygon(car);
  Kavrel_polygon_set_orientation(body, 2 | 4);  // BOTTOM and FRONT
  ASSERT_EQ(Kavrel_group_set_orientation(car, body, 1), 0);
  EXPECT_EQ(Kavrel_polygon_get_orientation(body), 1 | 4);  // TOP replaced BOTTOM; FRONT stays
  EXPECT_EQ(Kavrel_group_set_orientation(car, body, 3), -1);
}

TEST_F(GroupMotionTest, AnObjectMadeFromAGroupKeepsEveryMotionValueThroughABinarySave) {
  write("car.wld", kCarDesign);
  ASSERT_TRUE(load("car.wld"));
  KAVREL_HANDLE car = Kavrel_group_get_using_name("car");
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(Kavrel_group_is_static(car), 0);
  const double speed[3] = {1, 2, 2}, force[3] = {0, 0, -4}, chase_offset[3] = {1, -2, 3},
               track_offset[3] = {0.5, 0.25, 1};
  Kavrel_group_set_speed(car, speed);
  Kavrel_group_set_physics_force(car, force);
  Kavrel_group_set_physics_maxspeed(car, 40);
  Kavrel_group_set_physics_friction(car, 0.75);
  Kavrel_group_set_physics_elasticity(car, 0.5);
  Kavrel_group_set_physics_rotation(car, OBJECT_SPACE, 0, 0, 90);
  Kavrel_group_set_chase_offset(car, chase_offset);
  Kavrel_group_set_chase_softness(car, 0.25);
  Kavrel_group_set_chase_distance(car, 6);
  Kavrel_group_set_track_offset(car, track_offset);
  Kavrel_group_set_falling_from_track(car, 2.5, 1);
  Kavrel_group_set_chase_type(car, CHASE_TRACK_AIRPLANE);
  Kavrel_group_set_control_number(car, 2);
  ASSERT_EQ(Kavrel_engine_save("car.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();

  ASSERT_TRUE(load("car.kavrel", VIEWER_MODE | DONT_LOAD_BITMAPS));
  KAVREL_HANDLE o = Kavrel_object_get_object_using_name("car");
  ASSERT_NE(o, nullptr);
  double v[3];
  Kavrel_object_get_speed(o, v);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 2);
  EXPECT_EQ(Kavrel_object_get_absolute_speed(o), 3);
  Kavrel_object_get_force(o, v);
  EXPECT_EQ(v[2], -4);
  EXPECT_EQ(Kavrel_object_get_max_speed(o), 40);
  EXPECT_EQ(Kavrel_object_get_friction(o), 0.75);
  EXPECT_EQ(Kavrel_object_get_elasticity(o), 0.5);
  EXPECT_EQ(Kavrel_object_get_physics_rotation(o, v), OBJECT_SPACE);
  EXPECT_NEAR(v[2], 90, 1e-5);
  Kavrel_object_get_chase_offset(o, v);
  EXPECT_EQ(v[1], -2);
  EXPECT_EQ(Kavrel_object_get_chase_softness(o), 0.25);
  EXPECT_EQ(Kavrel_object_get_chase_distance(o), 6);
  Kavrel_object_get_track_offset(o, v);
  EXPECT_EQ(v[0], 0.5);
  EXPECT_EQ(v[2], 1);
  EXPECT_EQ(Kavrel_object_get_chase_type(o), CHASE_TRACK_AIRPLANE);
  int falling = 0, through = 0;
  double height = 0;
  Kavrel_object_get_falling_from_track_params(o, &falling, &height, &through);
  EXPECT_EQ(falling, 1);
  EXPECT_EQ(height, 2.5);
  EXPECT_EQ(Kavrel_object_get_control_type_number(o), 2);
  EXPECT_STREQ(Kavrel_object_get_track_name(o), "path");
  EXPECT_NE(Kavrel_object_get_track_handle(o), nullptr);
  EXPECT_EQ(Kavrel_object_get_number_of_polygons(o), 1);
  // Its world box is right before any frame is drawn: the body (0..2, 0..2 at z 0) turned a
  // quarter about z and placed at (5, 6, 0).
  const double* box = reinterpret_cast<DynamicObject*>(o)->world_box;
  EXPECT_NEAR(box[0], 3, 1e-5);
  EXPECT_NEAR(box[3], 5, 1e-5);
  EXPECT_NEAR(box[1], 6, 1e-5);
  EXPECT_NEAR(box[4], 8, 1e-5);
}

TEST_F(GroupMotionTest, AnObjectMadeFromAWorldFileTakesItsMainModulePolygons) {
  std::filesystem::create_directories("models");
  write("models/crate.wld", kCarDesign);
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  KAVREL_HANDLE o = Kavrel_object_create_from_file("models/crate.wld");
  ASSERT_NE(o, nullptr) << Kavrel_engine_get_last_error();
  EXPECT_STREQ(Kavrel_object_get_name(o), "crate");
  EXPECT_EQ(Kavrel_object_get_first_object(), o);
  ASSERT_EQ(Kavrel_object_get_number_of_polygons(o), 1);
  KAVREL_HANDLE ground = Kavrel_object_get_polygon(o, "ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(reinterpret_cast<Polygon*>(ground)->dynamic_object, reinterpret_cast<DynamicObject*>(o));
  EXPECT_NE(Kavrel_track_get_using_name("path"), nullptr);  // the file's track joins the world
  Kavrel_object_set_location(o, 100, 0, 0);
  double box[6];
  Kavrel_object_get_bounding_box(o, box);
  EXPECT_EQ(box[0], 100);
  EXPECT_EQ(box[3], 108);

  // Failures leave no object behind.
  const int polygons = Kavrel_group_get_number_of_polygons(nullptr);
  EXPECT_EQ(Kavrel_object_create_from_file("models/missing.wld"), nullptr);
  EXPECT_EQ(Kavrel_object_create_from_file("models/soldier.MD2"), nullptr);
  EXPECT_EQ(Kavrel_object_create_from_file(nullptr), nullptr);
  EXPECT_NE(log_text().find("dynamic_create_from_file: failed\n"), std::string::npos);
  EXPECT_EQ(Kavrel_object_get_first_object(), o);
  EXPECT_EQ(Kavrel_object_get_next_object(o), nullptr);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(nullptr), polygons);

  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(Kavrel_object_create_from_file("models/crate.wld"), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_create_from_file:\nWorks only in VIEWER_MODE !!\n");
}

}  // namespace
