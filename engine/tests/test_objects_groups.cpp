// Groups that stand for dynamic objects: their motion description through the group
// functions (the whole world has none), group-wide settings of member polygons, and the
// object a viewer load makes from such a group, with every motion value kept through a
// binary save.
#include <array>
#include <cmath>
#include <vector>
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

// In an editor world a group keeps its motion description. Softness above 1 reads back as 1, while
// friction 2 is kept. The falling height shows in the chase type's name, and setting the absolute
// speed rescales the speed vector.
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
  // The falling height is appended to the chase type's name.
  EXPECT_STREQ(Kavrel_group_get_chase_type_name(g), "CHASE_TRACK_FALL12.5");
  Kavrel_group_unset_falling_from_track(g);
  EXPECT_EQ(Kavrel_group_get_chase_type(g), CHASE_TRACK);  // reading the name turns falling back on
  int falling = 0, through = 0;
  double height = 0;
  // Even after the unset, the parameters report falling on at height 12.5.
  Kavrel_group_get_falling_from_track_params(g, &falling, &height, &through);
  EXPECT_EQ(falling, 1);
  EXPECT_EQ(height, 12.5);
  const double speed[3] = {0, 3, 4};
  Kavrel_group_set_speed(g, speed);
  EXPECT_EQ(Kavrel_group_get_absolute_speed(g), 5);
  // The direction is kept and the length doubled: (0, 3, 4) becomes (0, 6, 8).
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
  // Every call runs while the array is built, in order, with a null handle. Each must return -1
  // and leave its own box.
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
    // Several boxes are recorded, so each expected text is searched for among all of them.
    for (const auto& b : kp::message_box_records()) shown = shown || b.text == r.box;
    EXPECT_TRUE(shown);
  }
  // The friction getter also answers a null handle with -1.
  EXPECT_EQ(Kavrel_group_get_physics_friction(nullptr), -1);
  // The chase distance pair refuses quietly.
  const size_t boxes = kp::message_box_records().size();
  EXPECT_EQ(Kavrel_group_set_chase_distance(nullptr, 4), -1);
  EXPECT_EQ(Kavrel_group_get_chase_distance(nullptr), 0);
  EXPECT_EQ(kp::message_box_records().size(), boxes);
  double offset[3] = {9, 9, 9};
  EXPECT_EQ(Kavrel_group_get_track_offset(nullptr, offset), -1);
  // The getter clears the caller's offset before refusing, so the 9 written above becomes 0.
  EXPECT_EQ(offset[0], 0);  // cleared first
}

// Ambient set on the car group reaches only its one polygon, while specular set with a null handle
// reaches every polygon in the world.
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
  // The world holds two polygons: the car's body and the ground.
  EXPECT_EQ(members, 1);
  EXPECT_EQ(others, 1);
  KAVREL_HANDLE body = Kavrel_group_get_first_polygon(car);
  // Orientation bits as the comments name them: 1 TOP, 2 BOTTOM, 4 FRONT.
  Kavrel_polygon_set_orientation(body, 2 | 4);  // BOTTOM and FRONT
  ASSERT_EQ(Kavrel_group_set_orientation(car, body, 1), 0);
  EXPECT_EQ(Kavrel_polygon_get_orientation(body), 1 | 4);  // TOP replaced BOTTOM; FRONT stays
  // 3 asks for TOP and BOTTOM together and is refused.
  EXPECT_EQ(Kavrel_group_set_orientation(car, body, 3), -1);
}

// Motion values set on the car group are saved to a binary file. Reloaded in viewer mode, the
// group becomes an object that reads back each value.
TEST_F(GroupMotionTest, AnObjectMadeFromAGroupKeepsEveryMotionValueThroughABinarySave) {
  write("car.wld", kCarDesign);
  ASSERT_TRUE(load("car.wld"));
  KAVREL_HANDLE car = Kavrel_group_get_using_name("car");
  ASSERT_NE(car, nullptr);
  // Zero means the group is not static, so a viewer load makes an object from it.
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
  // Speed (1, 2, 2) has length 3.
  EXPECT_EQ(Kavrel_object_get_absolute_speed(o), 3);
  Kavrel_object_get_force(o, v);
  EXPECT_EQ(v[2], -4);
  EXPECT_EQ(Kavrel_object_get_max_speed(o), 40);
  EXPECT_EQ(Kavrel_object_get_friction(o), 0.75);
  EXPECT_EQ(Kavrel_object_get_elasticity(o), 0.5);
  EXPECT_EQ(Kavrel_object_get_physics_rotation(o, v), OBJECT_SPACE);
  // The rotation is compared within 1e-5, not exactly.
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
  EXPECT_STREQ(Kavrel_object_get_type_name(o), "regular");  // the file keeps no type
  EXPECT_STREQ(Kavrel_object_get_track_name(o), "path");
  EXPECT_NE(Kavrel_object_get_track_handle(o), nullptr);
  EXPECT_EQ(Kavrel_object_get_number_of_polygons(o), 1);
  // Its world box is right before any frame is drawn: the body (0..2, 0..2 at z 0) turned a
  // quarter about z and placed at (5, 6, 0).
  const double* box = reinterpret_cast<DynamicObject*>(o)->world_box;
  // Box layout is minimum x, y, z then maximum x, y, z. The quarter turn maps (x, y) to (-y, x),
  // so x spans -2..0 + 5 = 3..5 and y spans 0..2 + 6 = 6..8.
  EXPECT_NEAR(box[0], 3, 1e-5);
  EXPECT_NEAR(box[3], 5, 1e-5);
  EXPECT_NEAR(box[1], 6, 1e-5);
  EXPECT_NEAR(box[4], 8, 1e-5);
}

// An object made from a world file takes that file's name without directory or extension, together
// with its main-module polygons and its track. Failed creations leave no object or polygon behind,
// and an editor world refuses the call with a box.
TEST_F(GroupMotionTest, AnObjectMadeFromAWorldFileTakesItsMainModulePolygons) {
  std::filesystem::create_directories("models");
  write("models/crate.wld", kCarDesign);
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  KAVREL_HANDLE o = Kavrel_object_create_from_file("models/crate.wld");
  ASSERT_NE(o, nullptr) << Kavrel_engine_get_last_error();
  EXPECT_STREQ(Kavrel_object_get_name(o), "crate");
  EXPECT_EQ(Kavrel_object_get_first_object(), o);
  // Only the main module's ground polygon is counted; the car's body lives in its own module.
  ASSERT_EQ(Kavrel_object_get_number_of_polygons(o), 1);
  KAVREL_HANDLE ground = Kavrel_object_get_polygon(o, "ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(reinterpret_cast<Polygon*>(ground)->dynamic_object, reinterpret_cast<DynamicObject*>(o));
  EXPECT_NE(Kavrel_track_get_using_name("path"), nullptr);  // the file's track joins the world
  Kavrel_object_set_location(o, 100, 0, 0);
  double box[6];
  Kavrel_object_get_bounding_box(o, box);
  // The ground spans x 0..8, so at location 100 the box runs from 100 to 108.
  EXPECT_EQ(box[0], 100);
  EXPECT_EQ(box[3], 108);

  // Failures leave no object behind.
  const int polygons = Kavrel_group_get_number_of_polygons(nullptr);
  EXPECT_EQ(Kavrel_object_create_from_file("models/missing.wld"), nullptr);
  EXPECT_EQ(Kavrel_object_create_from_file("models/soldier.MD2"), nullptr);
  EXPECT_EQ(Kavrel_object_create_from_file(nullptr), nullptr);
  EXPECT_NE(log_text().find("dynamic_create_from_file: failed\n"), std::string::npos);
  EXPECT_EQ(Kavrel_object_get_first_object(), o);
  // The crate is still the only object.
  EXPECT_EQ(Kavrel_object_get_next_object(o), nullptr);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(nullptr), polygons);

  // Reloading in editor mode makes the same call refuse with a box.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(Kavrel_object_create_from_file("models/crate.wld"), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_create_from_file:\nWorks only in VIEWER_MODE !!\n");
}

// A lorry whose own module places a wheel object one unit along its x axis, inside a static
// axle placed half a unit up.
const char* kLorryDesign = R"WLD(BEGIN_DESIGN:
BEGIN_MODULE: main
	POLYGON: ground
		COLOR: 100 150 100
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 3
			0 0 -1   0 1  100
			0 8 -1   0 0  100
			8 8 -1   1 0  100
	DYNAMIC: lorry
		MODULE_NAME: lorry
		FATHER: NONE
		TYPE: CAR
		CONTROL: COMPUTER
		TRACK: NO_TRACK
		CHASE: NO_CHASE 0 0 0
		CHASE_TYPE: NO_CHASE
		CHASE_DISTANCE: 0
		PHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 20 FRICTION: 0 ELASTICITY: 0
		ROTATION: WORLD_SPACE 0 0 0
		MATRIX: 1 0 0  0 1 0  0 0 1
		LOCATION: 5 6 0
		SCALE: 1 1 1
	END_OBJECT: lorry
END_MODULE: main
BEGIN_MODULE: lorry
	POLYGON: body
		COLOR: 1 2 3
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 3
			0 0 0   0 0 100
			0 2 0   0 1 100
			2 2 0   1 1 100
	OBJECT:
		MODULE_NAME: axle
		MATRIX: 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0.5 1
	END_OBJECT:
END_MODULE: lorry
BEGIN_MODULE: axle
	DYNAMIC: wheel
		MODULE_NAME: wheel
		FATHER: NONE
		TYPE: CAR_BACK_WHEEL
		CONTROL: COMPUTER
		TRACK: NO_TRACK
		CHASE: NO_CHASE 0 0 0
		CHASE_TYPE: NO_CHASE
		CHASE_DISTANCE: 0
		PHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 20 FRICTION: 0 ELASTICITY: 0
		ROTATION: WORLD_SPACE 0 0 0
		MATRIX: 1 0 0  0 1 0  0 0 1
		LOCATION: 1 0 0
		SCALE: 1 1 1
	END_OBJECT: wheel
END_MODULE: axle
BEGIN_MODULE: wheel
	POLYGON: tyre
		COLOR: 9 9 9
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 3
			0 0 0   0 0 100
			0 0.5 0   0 1 100
			0.5 0.5 0   1 1 100
END_MODULE: wheel
END_DESIGN:
)WLD";

// Reads an object's location into an array, so whole positions can be compared at once.
std::array<double, 3> location_of(KAVREL_HANDLE o) {
  std::array<double, 3> v{};
  Kavrel_object_get_location(o, &v[0], &v[1], &v[2]);
  return v;
}

// Compares each component within 1e-9 and reports the failing index.
void expect_near(const std::array<double, 3>& got, const std::array<double, 3>& want) {
  for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 1e-9) << "component " << i;
}

TEST_F(GroupMotionTest, SubObjectsFollowTheirContainerAndKeepTheirOwnMoves) {
  write("lorry.wld", kLorryDesign);
  ASSERT_TRUE(load("lorry.wld", VIEWER_MODE | DONT_LOAD_BITMAPS)) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE lorry = Kavrel_object_get_object_using_name("lorry");
  KAVREL_HANDLE wheel = Kavrel_object_get_object_using_name("wheel");
  ASSERT_NE(lorry, nullptr);
  ASSERT_NE(wheel, nullptr);
  auto* l = reinterpret_cast<DynamicObject*>(lorry);
  auto* w = reinterpret_cast<DynamicObject*>(wheel);
  ASSERT_EQ(w->container, l);
  EXPECT_EQ(l->first_sub_object, w);
  // The container link is separate from the father/son links.
  EXPECT_EQ(Kavrel_object_get_father_object(wheel), nullptr);  // not part of the father/son tree
  expect_near(location_of(wheel), {6, 6, 0.5});

  // The container moves and turns: the wheel goes with it.
  Kavrel_object_move(lorry, WORLD_SPACE, 10, 0, 0);
  expect_near(location_of(wheel), {16, 6, 0.5});
  Kavrel_object_rotate_z(lorry, 90, OBJECT_SPACE);
  // A quarter turn about z maps the wheel's offset (1, 0) to (0, 1), giving 15, 6 + 1.
  expect_near(location_of(wheel), {15, 7, 0.5});
  double x_axis[3];
  Kavrel_object_get_x_axis(wheel, x_axis);
  EXPECT_NEAR(x_axis[1], 1, 1e-9);
  // The wheel's box is updated at once.
  EXPECT_GT(w->world_box[0], 14.4);  // the box follows too, with no frame drawn

  // The wheel moved on its own keeps that place in the lorry.
  Kavrel_object_move(wheel, WORLD_SPACE, 0, 0, 2);
  Kavrel_object_set_location(lorry, 0, 0, 0);
  // The wheel keeps its offset in the lorry, now (1, 0, 2.5). Under the lorry's quarter turn that
  // lands at (0, 1, 2.5) once the lorry is at the origin.
  expect_near(location_of(wheel), {0, 1, 2.5});

  // A duplicate of the lorry has no wheels of its own; the lorry gone, the wheel stays.
  KAVREL_HANDLE copy = Kavrel_object_duplicate(lorry, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(reinterpret_cast<DynamicObject*>(copy)->first_sub_object, nullptr);
  Kavrel_object_move(copy, WORLD_SPACE, 3, 0, 0);
  expect_near(location_of(wheel), {0, 1, 2.5});
  ASSERT_EQ(Kavrel_object_delete(lorry), 0);
  // Deleting the container clears the wheel's link, and the wheel stays where it was.
  EXPECT_EQ(w->container, nullptr);
  Kavrel_object_move(copy, WORLD_SPACE, 3, 0, 0);
  expect_near(location_of(wheel), {0, 1, 2.5});
  EXPECT_EQ(Kavrel_object_delete(copy), 0);
  // With both lorries gone, the wheel is the only object left.
  EXPECT_EQ(Kavrel_object_get_first_object(), wheel);
}

// Modules of objects made after the load get the trees the load rules give them.
TEST_F(GroupMotionTest, ObjectsMadeLaterGetTreesUnderTheLoadRules) {
  write("car.wld", kCarDesign);
  std::filesystem::create_directories("models");
  write("models/crate.wld", kCarDesign);
  struct Case {
    int flags;
    bool tree;
  } cases[] = {{VIEWER_MODE | DONT_LOAD_BITMAPS, false},
               {VIEWER_MODE | DONT_LOAD_BITMAPS | CREATE_BSP_FOR_DYNAMIC_OBJECTS, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_TRUE(load("car.wld", c.flags));
    KAVREL_HANDLE crate = Kavrel_object_create_from_file("models/crate.wld");
    ASSERT_NE(crate, nullptr);
    KAVREL_HANDLE copy = Kavrel_object_duplicate(crate, 1);
    ASSERT_NE(copy, nullptr);
    for (KAVREL_HANDLE o : {crate, copy}) {
      const Module* m = reinterpret_cast<DynamicObject*>(o)->module;
      EXPECT_EQ(bsp_tree_is_built(m->root), c.tree);
      // Whether or not a tree is built, the root box holds the ground's extent: minimum x 0,
      // maximum y 8.
      EXPECT_EQ(m->root->box[0][0], 0);  // the box is there either way
      EXPECT_EQ(m->root->box[1][1], 8);
      KAVREL_HANDLE ground = Kavrel_object_get_polygon(o, "ground");
      ASSERT_NE(ground, nullptr);
      EXPECT_EQ(reinterpret_cast<Polygon*>(ground)->dynamic_object, reinterpret_cast<DynamicObject*>(o));
      EXPECT_EQ(Kavrel_object_delete_polygon(o, ground), c.tree ? -1 : 0);
    }
    EXPECT_EQ(log_text().find("Kavrel_object_delete_polygon: doesnt work when using CREATE_BSP_FOR_DYNAMIC_OBJECTS\n") !=
                  std::string::npos,
              c.tree);
  }
}

TEST_F(GroupMotionTest, AnObjectsBitmapReachesEveryPolygon) {
  write("car.wld", kCarDesign);
  ASSERT_TRUE(load("car.wld", VIEWER_MODE | DONT_LOAD_BITMAPS));
  std::filesystem::create_directories("bitmaps");
  kp::Image image;
  // A 4 x 4 image of 24 bits, with every pixel set to the same three bytes.
  ASSERT_TRUE(image.allocate(4, 4, 24));
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      uint8_t* p = image.row(y) + 3 * x;
      p[0] = 200, p[1] = 40, p[2] = 10;
    }
  ASSERT_TRUE(kp::bmp_write("bitmaps/paint.bmp", image));
  // The file was written under bitmaps/ and is loaded by its bare name.
  KAVREL_HANDLE paint = Kavrel_bitmap_load("paint.bmp", -1);
  ASSERT_NE(paint, nullptr) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE car = Kavrel_object_get_object_using_name("car");
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(Kavrel_object_set_bitmap(car, paint), 0);
  // The vector is sized from the object's polygon count, and the next call fills it with that many
  // handles.
  std::vector<KAVREL_HANDLE> polygons(static_cast<size_t>(Kavrel_object_get_number_of_polygons(car)));
  ASSERT_FALSE(polygons.empty());
  Kavrel_object_get_all_polygons(car, polygons.data());
  for (KAVREL_HANDLE h : polygons) {
    const auto* p = reinterpret_cast<Polygon*>(h);
    EXPECT_EQ(p->bitmap, reinterpret_cast<BitmapTexture*>(paint));
    // The name is compared without regard to case.
    EXPECT_STRCASEEQ(p->bitmap_name, "paint");  // the name a saved world writes
  }
  // The world's own polygons are untouched; bad handles change nothing.
  EXPECT_EQ(reinterpret_cast<Polygon*>(Kavrel_polygon_get_handle_using_name("ground"))->bitmap, nullptr);
  // A handle of the wrong kind in either place returns -1.
  EXPECT_EQ(Kavrel_object_set_bitmap(car, car), -1);
  EXPECT_EQ(Kavrel_object_set_bitmap(paint, paint), -1);
}

}  // namespace
