// The keyboard test control of worlds loaded with KEYBOARD_TEST_CONTROL, frame by frame
// through real renders with scripted keys: the free-flying camera's speed, stops at walls
// and levelling, the player's car with its wheels, and the follow view.
#include <array>
#include <cmath>
#include <string>

#include "core/dynamic_object_record.h"
#include "kplatform/beep.h"
#include "kplatform/input.h"
#include "support/text_fixture.h"

namespace {

using V = std::array<double, 3>;

// The floor (facing up) and a wall at x = 50 facing -x.
const char* kRoom = R"WLD(
	POLYGON: floor
		COLOR: 100 150 100
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			-1000 -1000 0   0 1 100
			-1000  1000 0   0 0 100
			 1000  1000 0   1 0 100
			 1000 -1000 0   1 1 100
	POLYGON: wall
		COLOR: 150 100 100
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			50  100 100   0 0 100
			50 -100 100   1 0 100
			50 -100 0     1 1 100
			50  100 0     0 1 100
)WLD";

std::string dynamic(const char* name, const char* module, const char* type, const char* control, const V& at) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "\tDYNAMIC: %s\n\t\tMODULE_NAME: %s\n\t\tFATHER: NONE\n\t\tTYPE: %s\n\t\tCONTROL: %s\n"
                "\t\tTRACK: NO_TRACK\n\t\tCHASE: NO_CHASE 0 0 0\n\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n"
                "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 100 FRICTION: 0 ELASTICITY: 0\n"
                "\t\tROTATION: WORLD_SPACE 0 0 0\n\t\tMATRIX: 1 0 0  0 1 0  0 0 1\n\t\tLOCATION: %g %g %g\n"
                "\t\tSCALE: 1 1 1\n\tEND_OBJECT: %s\n",
                name, module, type, control, at[0], at[1], at[2], name);
  return text;
}

std::string part(const char* module) {
  return std::string("BEGIN_MODULE: ") + module +
         "\n\tPOLYGON: " + module + "_face\n\t\tCOLOR: 9 9 9\n\t\tBITMAP: NO_BITMAP\n\t\tNUM_OF_POINTS: 3\n"
         "\t\t\t0 0 0   0 0 100\n\t\t\t0 1 0   0 1 100\n\t\t\t1 1 0   1 1 100\nEND_MODULE: " +
         module + "\n";
}

// A player car at (0, 0, 1) with a front wheel and a back wheel, and a computer's plane.
std::string car_world() {
  return "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + std::string(kRoom) + dynamic("car", "car", "CAR", "PLAYER", {0, 0, 1}) +
         dynamic("plane", "plane", "PLANE", "COMPUTER", {-200, 0, 40}) + "END_MODULE: main\n" +
         "BEGIN_MODULE: car\n\tPOLYGON: body\n\t\tCOLOR: 1 2 3\n\t\tBITMAP: NO_BITMAP\n\t\tNUM_OF_POINTS: 3\n"
         "\t\t\t0 0 0   0 0 100\n\t\t\t0 2 0   0 1 100\n\t\t\t2 2 0   1 1 100\n" +
         dynamic("front", "wheel", "CAR_FRONT_WHEEL", "COMPUTER", {-2, 1, 0}) +
         dynamic("back", "wheel", "CAR_BACK_WHEEL", "COMPUTER", {2, 1, 0}) + "END_MODULE: car\n" + part("wheel") +
         part("plane") + "END_DESIGN:\n";
}

class KeyboardControlTest : public TextWorldTest {
 protected:
  void TearDown() override {
    kp::input_reset();
    TextWorldTest::TearDown();
  }
  void load_design(const std::string& design) {
    write("k.wld", design);
    ASSERT_TRUE(load("k.wld", VIEWER_MODE | DONT_LOAD_BITMAPS | KEYBOARD_TEST_CONTROL))
        << Kavrel_engine_get_last_error();
    camera_ = Kavrel_camera_get_current();
    ASSERT_NE(camera_, nullptr);
  }
  void frame() { ASSERT_EQ(Kavrel_engine_render(nullptr, camera_), 0); }
  V camera_at() const {
    V v{};
    Kavrel_camera_get_location(camera_, v.data());
    return v;
  }
  KAVREL_HANDLE camera_ = nullptr;
};

TEST_F(KeyboardControlTest, TheFreeCameraSpeedsUpToItsMaximumAndSlowsToAStop) {
  load_design(TextWorldTest::design("", kRoom));
  Kavrel_camera_set_location(camera_, 0, 0, 50);
  Kavrel_camera_set_direction(camera_, -1, 0, 0);
  kp::input_set_key(kp::VK_SPACE, true);
  for (int i = 1; i <= 50; i++) {
    frame();
    EXPECT_EQ(Kavrel_camera_get_absolute_speed(camera_), std::min(i, 48)) << "frame " << i;
  }
  EXPECT_NEAR(camera_at()[0], -(48 * 49 / 2 + 2 * 48), 1e-6);  // straight on, level
  kp::input_set_key(kp::VK_SPACE, false);
  double expected = 48;
  while (expected > 0) {
    expected *= 0.92;
    if (expected < 0.8) expected = 0;
    frame();
    EXPECT_NEAR(Kavrel_camera_get_absolute_speed(camera_), expected, 1e-9);
  }
  EXPECT_EQ(kp::beep_count(), 0);
}

TEST_F(KeyboardControlTest, AnEmptyWorldIsFlownToo) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE | KEYBOARD_TEST_CONTROL), 0);
  camera_ = Kavrel_camera_get_current();
  ASSERT_NE(camera_, nullptr);
  const V start = camera_at();
  kp::input_set_key(kp::VK_SPACE, true);
  frame();
  frame();
  EXPECT_EQ(Kavrel_camera_get_absolute_speed(camera_), 2);
  double d[3];
  Kavrel_camera_get_direction(camera_, d);
  const V at = camera_at();
  EXPECT_NEAR(at[0] - start[0], 3 * d[0], 1e-9);
  EXPECT_NEAR(at[1] - start[1], 3 * d[1], 1e-9);
}

TEST_F(KeyboardControlTest, TheFreeCameraStopsAtAWallWithABeepAndLevelsOut) {
  load_design(TextWorldTest::design("", kRoom));
  Kavrel_camera_set_location(camera_, 40, 0, 50);
  Kavrel_camera_set_direction(camera_, 1, 0, 0);
  kp::input_set_key(kp::VK_SPACE, true);
  for (int i = 0; i < 6 && kp::beep_count() == 0; i++) frame();
  EXPECT_GT(kp::beep_count(), 0);
  EXPECT_EQ(Kavrel_camera_get_absolute_speed(camera_), 0);
  EXPECT_LT(camera_at()[0], 50);
  kp::input_set_key(kp::VK_SPACE, false);

  // No arrow held: the nose is brought back towards level.
  struct Case {
    double z, turn;
  } cases[] = {{0.005, -0.005}, {0.3, -0.03}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    Kavrel_camera_set_location(camera_, 0, 0, 50);
    Kavrel_camera_set_direction(camera_, -std::sqrt(1 - c.z * c.z), 0, c.z);
    frame();
    double d[3];
    Kavrel_camera_get_direction(camera_, d);
    EXPECT_NEAR(std::asin(d[2]), std::asin(c.z) + c.turn, 1e-9);
  }
}

TEST_F(KeyboardControlTest, ThePlayerCarSteersItsFrontWheelsAndSpinsItsWheels) {
  load_design(car_world());
  KAVREL_HANDLE car = Kavrel_object_get_object_using_name("car");
  KAVREL_HANDLE plane = Kavrel_object_get_object_using_name("plane");
  auto* front = reinterpret_cast<DynamicObject*>(Kavrel_object_get_object_using_name("front"));
  auto* back = reinterpret_cast<DynamicObject*>(Kavrel_object_get_object_using_name("back"));
  ASSERT_TRUE(car && plane && front && back);
  ASSERT_EQ(front->container, reinterpret_cast<DynamicObject*>(car));
  Kavrel_object_set_absolute_speed(plane, 5);
  const double* m = reinterpret_cast<DynamicObject*>(car)->total_move_matrix;
  auto steering = [&] {
    double y[3] = {front->total_move_matrix[4], front->total_move_matrix[5], front->total_move_matrix[6]};
    const double l = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    return (y[0] * m[0] + y[1] * m[1] + y[2] * m[2]) / l;
  };

  // The follow view: 500 along x and 20 above the player, every frame, looking along -x.
  frame();
  double look[3];
  Kavrel_camera_get_direction(camera_, look);
  EXPECT_NEAR(look[0], -1, 1e-12);
  double at[3];
  Kavrel_object_get_location(car, &at[0], &at[1], &at[2]);
  EXPECT_NEAR(camera_at()[0], at[0] + 500, 1e-9);
  EXPECT_NEAR(camera_at()[2], at[2] + 20, 1e-9);

  // Right arrow: the front wheel turns 0.1 a frame until its steering value passes 0.8.
  kp::input_set_key(kp::VK_RIGHT, true);
  double last = steering();
  int turning = 0;
  for (int i = 0; i < 20; i++) {
    frame();
    if (steering() != last) turning++;
    last = steering();
  }
  EXPECT_EQ(turning, 10);  // sin(1.0) > 0.8 after ten turns
  EXPECT_GT(last, 0.8);
  EXPECT_LT(last, 0.9);

  // With the space bar the car drives off, turning right by 0.2 x s / 192 a frame.
  kp::input_set_key(kp::VK_SPACE, true);
  double heading = std::atan2(m[1], m[0]);
  double s = 0;
  for (int i = 0; i < 5; i++) {
    frame();
    s += 0.1;
    const double now = std::atan2(m[1], m[0]);
    EXPECT_NEAR(std::fabs(now - heading), 0.2 * s / 192, 1e-9);
    heading = now;
  }
  EXPECT_NEAR(Kavrel_object_get_absolute_speed(car), 0.5, 1e-9);

  // At full speed the wheels spin by 3 radians a frame; a disabled player car is driven.
  kp::input_set_key(kp::VK_RIGHT, false);
  Kavrel_object_set_absolute_speed(car, 15.95);
  Kavrel_object_disable(car);
  double x_before[3] = {back->total_move_matrix[0], back->total_move_matrix[1], back->total_move_matrix[2]};
  double car_x[3] = {m[0], m[1], m[2]};
  frame();
  EXPECT_NEAR(Kavrel_object_get_absolute_speed(car), 16, 1e-9);
  // The spin is about the wheel's own y axis: measured in the car's frame, which may have
  // turned a little itself.
  const double before_in_car = std::atan2(x_before[2], x_before[0] * car_x[0] + x_before[1] * car_x[1]);
  const double after_in_car = std::atan2(back->total_move_matrix[2], back->total_move_matrix[0] * m[0] +
                                                                         back->total_move_matrix[1] * m[1]);
  double spin = std::fabs(after_in_car - before_in_car);
  if (spin > M_PI) spin = 2 * M_PI - spin;
  EXPECT_NEAR(spin, 3, 1e-6);

  // The computer's plane was never flown.
  EXPECT_EQ(Kavrel_object_get_absolute_speed(plane), 5);
  double p[3];
  Kavrel_object_get_location(plane, &p[0], &p[1], &p[2]);
  EXPECT_EQ(p[0], -200);

  // The player car gone, the next PLAYER object is followed (and flown).
  Kavrel_object_set_control_type_number(plane, 1);
  ASSERT_EQ(Kavrel_object_delete(car), 0);
  frame();
  Kavrel_object_get_location(plane, &p[0], &p[1], &p[2]);
  EXPECT_LT(p[0], -200);  // flown forward: it faces -x
  EXPECT_NEAR(camera_at()[0], p[0] + 500, 1e-9);
}

}  // namespace
