// The advance of dynamic objects and their timed events, on the simulated clock: which
// objects step, the time step that turns per-second speeds into per-step ones (first step
// unscaled, a second step in the same tick unscaled), events fired after drawn frames, and
// the frame step's own advance. Objects are drawn where their placement puts them.
#include <cmath>
#include <string>

#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "motion/object_advance.h"
#include "motion/object_events.h"
#include "support/draw_scene.h"

namespace {

constexpr int kCentreX = 32, kCentreY = 24;  // the middle of the 64 x 48 frame

// Fixture for the advance tests: each test starts from an empty viewer world with automatic
// advance switched off, so objects move only when a test calls an advance function itself.
class AdvanceTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // VIEWER_MODE is required here: the editor-mode test below shows that both object creation and
    // the advance loop refuse editor worlds.
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
    // With this setting off, no other path steps the objects. The draw tests below show the frame
    // step advancing objects when it is on.
    Kavrel_engine_advance_objects_automatically(0);
  }
  // Builds an object whose speed has magnitude 5 (a 3-4-5 triangle), with a downward force and the
  // given chase type. On an unscaled first step its distance counter therefore reads exactly 5.
  static KAVREL_HANDLE moving(const char* name, int chase_type) {
    KAVREL_HANDLE o = Kavrel_object_create(name);
    const double speed[3] = {3, 4, 0};  // 5 per second
    const double force[3] = {0, 0, -2};
    Kavrel_object_set_speed(o, speed);
    Kavrel_object_set_force(o, force);
    Kavrel_object_set_chase_type(o, chase_type);
    return o;
  }
  // The counter adds up the length of each step's move, so a step's size is the change in this
  // value.
  static double distance(KAVREL_HANDLE o) { return Kavrel_object_get_distance_counter(o); }
};

// A NO_CHASE object is skipped both by the loop and by the single-object advance. Its last_tick
// stays 0, which is the "never stepped" state that lets a later first step go unscaled.
TEST_F(AdvanceTest, NoChaseIsNeitherMovedNorCounted) {
  KAVREL_HANDLE o = moving("still", NO_CHASE);
  kp::clock_advance(100);
  Kavrel_object_advance_all();
  kp::clock_advance(100);
  Kavrel_object_advance(o);
  EXPECT_EQ(distance(o), 0);
  EXPECT_EQ(reinterpret_cast<DynamicObject*>(o)->motion.last_tick, 0u);
}

TEST_F(AdvanceTest, TheFirstStepIsUnscaledThenSpeedTimesElapsed) {
  KAVREL_HANDLE o = moving("car", NO_CHASE);
  kp::clock_advance(700);
  // The chase type is switched on only after 700 ms have passed. The step below still ignores that
  // time, because the object has no previous tick.
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  Kavrel_object_advance_all();
  EXPECT_DOUBLE_EQ(distance(o), 5);  // no previous tick: the stored per-second value
  kp::clock_advance(250);
  Kavrel_object_advance_all();
  // 250 ms at 5 per second: 5 * 0.25 = 1.25 added to the earlier 5.
  EXPECT_DOUBLE_EQ(distance(o), 5 + 1.25);
  // Between steps the values are per second again.
  double v[3];
  // Speed and force are scaled to per-step values only during the step and restored afterwards.
  // The checks allow 1e-12 for rounding in that round trip.
  Kavrel_object_get_speed(o, v);
  EXPECT_NEAR(v[0], 3, 1e-12);
  EXPECT_NEAR(v[1], 4, 1e-12);
  Kavrel_object_get_force(o, v);
  EXPECT_NEAR(v[2], -2, 1e-12);
  EXPECT_NEAR(Kavrel_object_get_absolute_speed(o), 5, 1e-12);
  // A second advance within the same tick moves by the whole unscaled speed.
  Kavrel_object_advance_all();
  // Zero elapsed milliseconds would scale the step to nothing. The expected full 5 shows that a
  // step in the same tick is taken unscaled instead.
  EXPECT_DOUBLE_EQ(distance(o), 5 + 1.25 + 5);
  // Back to NO_CHASE and out again: the time step starts over.
  Kavrel_object_set_chase_type(o, NO_CHASE);
  kp::clock_advance(1000);
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  // The counter is reset so that the restarted first step can be read on its own: 5, even though
  // 1000 ms passed while the object was out of chase.
  Kavrel_object_reset_distance_counter(o);
  Kavrel_object_advance_all();
  EXPECT_DOUBLE_EQ(distance(o), 5);
}

// Each case takes a second step 500 ms after an unscaled first one. The step is halved to 2.5 only
// for per-second units (1) on a time-based object that is not a collision-tested CHASE_PHYSICS
// object. Per-step units (2), time_based 0, or physics with the collision test all give the full
// 5.
TEST_F(AdvanceTest, TheTimeStepAppliesOnlyWhenItShould) {
  struct Case {
    const char* what;
    int chase_type;
    bool cancel_physics_test;
    int units;
    int time_based;
    double second_step;  // distance of a step 500 ms after the first
  };
  const Case cases[] = {
      {"per second", CHASE_TRACK, false, 1, 1, 2.5},
      {"per step", CHASE_TRACK, false, 2, 1, 5},
      {"not time based", CHASE_TRACK, false, 1, 0, 5},
      {"physics tested for collisions", CHASE_PHYSICS, false, 1, 1, 5},
      {"physics without the test", CHASE_PHYSICS, true, 1, 1, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Speed units is a global setting, not a per-object one, so it is set before each case's
    // object steps.
    Kavrel_object_set_speed_units(c.units);
    KAVREL_HANDLE o = moving(c.what, c.chase_type);
    const double no_force[3] = {0, 0, 0};
    Kavrel_object_set_force(o, no_force);  // physics would add it to the speed
    // There is no setter for time_based in these calls, so the flag is written straight into the
    // object record.
    reinterpret_cast<DynamicObject*>(o)->motion.time_based = c.time_based;
    if (c.cancel_physics_test) Kavrel_object_cancel_collision_test_for_chase_physics(o);
    // The first step is always unscaled, so only the difference after 500 ms shows whether the
    // time step applied.
    Kavrel_object_advance(o);
    const double first = distance(o);
    kp::clock_advance(500);
    Kavrel_object_advance(o);
    EXPECT_DOUBLE_EQ(distance(o) - first, c.second_step);
    Kavrel_object_delete(o);
  }
  // An out-of-range unit value is not stored as given: 5 reads back as 2, the per-step setting.
  Kavrel_object_set_speed_units(5);
  EXPECT_EQ(Kavrel_object_get_speed_units(), 2);
  Kavrel_object_set_speed_units(1);
  EXPECT_EQ(Kavrel_object_get_speed_units(), 1);
}

// The loop skips disabled objects and objects whose automatic advance is off. Each skipped object
// stays at a distance of 0 while the enabled one takes its unscaled first step of 5.
TEST_F(AdvanceTest, TheLoopSkipsDisabledAndHandAdvancedObjects) {
  KAVREL_HANDLE on = moving("on", CHASE_TRACK);
  KAVREL_HANDLE off = moving("off", CHASE_TRACK);
  KAVREL_HANDLE by_hand = moving("by hand", CHASE_TRACK);
  Kavrel_object_disable(off);
  Kavrel_object_advance_automatically(by_hand, NO);
  Kavrel_object_advance_all();
  EXPECT_EQ(distance(on), 5);
  EXPECT_EQ(distance(off), 0);
  EXPECT_EQ(distance(by_hand), 0);
  // One object's own advance works on a disabled object, and leaves it disabled.
  Kavrel_object_advance(off);
  EXPECT_EQ(distance(off), 5);
  EXPECT_EQ(Kavrel_object_is_enabled(off), 0);
  // Back in the loop, the hand-advanced object still has no previous tick, so its first step is
  // the unscaled 5.
  Kavrel_object_advance_automatically(by_hand, YES);
  Kavrel_object_advance_all();
  EXPECT_EQ(distance(by_hand), 5);
}

// CHASE_FLEXIBLE has no step in the advance loop. The loop logs the chase type, the object's name
// and the supported list, then leaves the object where it was.
TEST_F(AdvanceTest, ChaseTypesWithoutAStepHereAreLoggedAndStay) {
  KAVREL_HANDLE o = moving("odd", CHASE_FLEXIBLE);
  Kavrel_object_set_location(o, 1, 2, 3);
  Kavrel_object_advance_all();
  EXPECT_NE(log_text().find("engine_move_dynamic_objects: Chasing type CHASE_FLEXIBLE (for object odd) is not "
                            "supported yet\n\t\tCurrently available are: NO_CHASE, CHASE_TRACK, "
                            "CHASE_TRACK_AIRPLANE, CHASE_LOCATION\n"),
            std::string::npos);
  double x, y, z;
  Kavrel_object_get_location(o, &x, &y, &z);
  // 1 + 2 + 3 = 6 confirms the location set above survived the advance despite a speed of 5.
  EXPECT_EQ(x + y + z, 6);
}

// In an editor world the loop returns -1 and creation returns null. Each shows its own message box
// naming the function.
TEST_F(AdvanceTest, EditorWorldsRefuseTheAdvance) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(Kavrel_object_advance_all(), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_advance_all:\nWorks only in viewer mode !!\n");
  EXPECT_EQ(Kavrel_object_create("x"), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_create:\nWorks only in VIEWER_MODE !!\n");
}

// Event delays are milliseconds from the moment they are set; an event is due once the clock
// reaches that time. At 999 ms the 500 ms disable and the unknown event 77 have fired, but the
// 1000 ms delete has not. The event that was cleared never fires.
TEST_F(AdvanceTest, EventsFireWhenDueAndDisableStaysArmed) {
  KAVREL_HANDLE gone = Kavrel_object_create("gone");
  KAVREL_HANDLE off = Kavrel_object_create("off");
  KAVREL_HANDLE odd = Kavrel_object_create("odd");
  KAVREL_HANDLE cleared = Kavrel_object_create("cleared");
  // Setting an event returns the event's code; the odd code 77 is returned as well.
  EXPECT_EQ(Kavrel_object_set_event(gone, 1000, EVENT_DELETE), EVENT_DELETE);
  EXPECT_EQ(Kavrel_object_set_event(off, 500, EVENT_DISABLE), EVENT_DISABLE);
  EXPECT_EQ(Kavrel_object_set_event(odd, 500, 77), 77);
  Kavrel_object_set_event(cleared, 10, EVENT_DELETE);
  // A delay of zero clears the pending event and returns 0 instead of the code.
  EXPECT_EQ(Kavrel_object_set_event(cleared, 0, EVENT_DELETE), 0);
  kp::clock_advance(999);
  // Without drawn frames, events fire only through this explicit call.
  objects_do_events();
  EXPECT_EQ(Kavrel_object_is_object(gone, nullptr), 1);
  EXPECT_EQ(Kavrel_object_is_enabled(off), 0);
  // The unknown code is only logged; the other due events in the same pass still fire.
  EXPECT_NE(log_text().find("dynamic_do_event: unknown event\n"), std::string::npos);
  Kavrel_object_enable(off);
  kp::clock_advance(1);
  objects_do_events();
  // At 1000 ms the delete is due: the handle is no longer an object and its name finds nothing.
  EXPECT_EQ(Kavrel_object_is_object(gone, nullptr), 0);
  EXPECT_EQ(Kavrel_object_get_object_using_name("gone"), nullptr);
  EXPECT_EQ(Kavrel_object_is_enabled(off), 0);  // disabled again
  // The cleared object outlived its original 10 ms delay.
  EXPECT_EQ(Kavrel_object_is_object(cleared, nullptr), 1);
  // Only a new event (or clearing it) lets it stay on.
  Kavrel_object_set_event(off, 0, 0);
  Kavrel_object_enable(off);
  objects_do_events();
  EXPECT_EQ(Kavrel_object_is_enabled(off), 1);
}

TEST_F(AdvanceTest, AnEventWhoseTimeWrapsPastZeroStillFires) {
  // The 32-bit millisecond clock starts 0x100 short of wrapping. The due time 0xFFFFFF00 + 0x100
  // wraps to 0, and after advancing 0x101 the clock reads 1; the disable must still fire.
  kp::clock_set(0xFFFFFF00u);
  KAVREL_HANDLE o = Kavrel_object_create("late");
  Kavrel_object_set_event(o, 0x100, EVENT_DISABLE);  // due exactly where the counter wraps
  kp::clock_advance(0x101);
  objects_do_events();
  EXPECT_EQ(Kavrel_object_is_enabled(o), 0);
}

// An event tied to an animation frame is refused with an "Error" box when the polygon has no
// animation. Otherwise its due time is the sum of the frame durations from the current frame up to
// and including the target frame.
TEST_F(AdvanceTest, AnAnimationFrameEventIsDueWhenThePolygonHasShownThatFrame) {
  KAVREL_HANDLE o = Kavrel_object_create("torch");
  Polygon* p = reinterpret_cast<Polygon*>(Kavrel_polygon_create());
  EXPECT_EQ(Kavrel_object_set_event_on_animation_frame(o, handle_of(p), 0, EVENT_DELETE), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_object_delete_on_animation_frame: polygon has no animation");
  EXPECT_EQ(last_box()->caption, "Error");

  BitmapAnimation* a = init_animation("flame");
  ASSERT_NE(a, nullptr);
  animation_push(a);
  const uint32_t times[3] = {10, 20, 30};  // hundredths of a second
  // Three frames of 10, 20 and 30 hundredths: 100, 200 and 300 ms.
  ASSERT_EQ(animation_set_frame_count(a, 3, times), 0);
  p->has_animation = 1;
  p->animation = a;
  struct Case {
    int current, frame;
    uint32_t milliseconds;
  };
  // Worked sums: from frame 1 to frame 2 is 200 + 300 = 500; frame 1 itself is 200; from 1 around
  // to 0 is 200 + 300 + 100 = 600; from 2 to 1 is 300 + 100 + 200 = 600. Frame 99 from frame 0
  // gives 600, and -1 from frame 1 gives 500, the same as frame 2.
  const Case cases[] = {{1, 2, 500}, {1, 1, 200}, {1, 0, 600}, {2, 1, 600}, {0, 99, 600}, {1, -1, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    p->animation_frame = c.current;
    const uint32_t now = kp::ticks_ms();
    EXPECT_EQ(Kavrel_object_set_event_on_animation_frame(o, handle_of(p), c.frame, EVENT_DISABLE), EVENT_DISABLE);
    EXPECT_EQ(reinterpret_cast<DynamicObject*>(o)->event_time, now + c.milliseconds);
    // The polygon's animation clock is restarted at the moment the event is set, so the current
    // frame is counted in full.
    EXPECT_EQ(static_cast<uint32_t>(p->animation_time), now);
    // The clock moves 7 ms per case, so each due time is checked against its own starting time.
    kp::clock_advance(7);
  }
  p->has_animation = 0;
  p->animation = nullptr;
  Kavrel_polygon_delete(handle_of(p));
}

// Rendered frames: the frame step advances objects before drawing and fires events after.
class AdvanceDrawTest : public DrawTest {
 protected:
  // Builds an object holding one filled square of side 2 * half in the y-z plane at x = 0, with
  // all corners at brightness 100. Adding the polygon must return 0.
  KAVREL_HANDLE object_square(const char* name, double half, int r, int g, int b) {
    KAVREL_HANDLE o = Kavrel_object_create(name);
    KAVREL_HANDLE p = Kavrel_polygon_create();
    const double corners[4][3] = {{0, half, half}, {0, -half, half}, {0, -half, -half}, {0, half, -half}};
    const double uv[2] = {0, 0};
    for (const auto& c : corners) Kavrel_polygon_add_point(p, c, uv, 100);
    Kavrel_polygon_set_color_fill(p, r, g, b);
    EXPECT_EQ(Kavrel_object_add_polygon(o, p), 0);
    return o;
  }
};

TEST_F(AdvanceDrawTest, EventsFireAtTheFirstFrameDrawnWhenDue) {
  load();
  KAVREL_HANDLE o = object_square("crate", 2, 0, 255, 0);
  // Ten units along x, where the first check below finds it covering the centre pixel.
  Kavrel_object_set_location(o, 10, 0, 0);
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), kGreen);
  Kavrel_object_set_event(o, 1000, EVENT_DELETE);
  // At 999 ms the delete is not yet due, so the object survives the frame.
  kp::clock_advance(999);
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), kGreen);
  EXPECT_EQ(Kavrel_object_is_object(o, nullptr), 1);
  kp::clock_advance(1);
  // At 1000 ms the frame is drawn first and the event fires after it, so the square still shows in
  // that frame.
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), kGreen);  // drawn, then deleted
  EXPECT_EQ(Kavrel_object_is_object(o, nullptr), 0);
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), background());
}

TEST_F(AdvanceDrawTest, DisabledByAnEventAnObjectIsDisabledAgainAfterTheNextFrame) {
  load();
  KAVREL_HANDLE o = object_square("crate", 2, 0, 255, 0);
  Kavrel_object_set_location(o, 10, 0, 0);
  Kavrel_object_set_event(o, 10, EVENT_DISABLE);
  kp::clock_advance(10);
  // The disable fires after this frame is drawn; the next frame already omits the square.
  frame();
  EXPECT_EQ(Kavrel_object_is_enabled(o), 0);
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), background());
  Kavrel_object_enable(o);
  // Re-enabled, the object is drawn once more. The disable event stays armed and fires again after
  // that frame.
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), kGreen);  // drawn once more
  EXPECT_EQ(Kavrel_object_is_enabled(o), 0);
}

TEST_F(AdvanceDrawTest, RenderingAdvancesObjectsWhenTheSettingIsOn) {
  load();
  KAVREL_HANDLE o = object_square("crate", 2, 0, 255, 0);
  const double speed[3] = {1, 0, 0};
  Kavrel_object_set_speed(o, speed);
  Kavrel_object_set_chase_type(o, CHASE_TRACK);
  // The first frame advances the object by its unscaled speed of 1.
  frame();
  EXPECT_EQ(Kavrel_object_get_distance_counter(o), 1);
  Kavrel_engine_advance_objects_automatically(0);
  // No time has passed since the last frame, and with the setting off the object takes no step at
  // all; a same-tick step would have added 1.
  frame();
  EXPECT_EQ(Kavrel_object_get_distance_counter(o), 1);
  Kavrel_engine_advance_objects_automatically(1);
  kp::clock_advance(100);
  frame();
  // The earlier tick is still stored, so after 100 ms the step is scaled: 1 + 1 * 0.1 = 1.1.
  EXPECT_DOUBLE_EQ(Kavrel_object_get_distance_counter(o), 1.1);
}

// The frame of a world that holds one polygon with these world corners (a static wall).
TEST_F(AdvanceDrawTest, AMovedAndTurnedObjectIsDrawnWhereItsCornersAre) {
  // The first frame draws the turned and moved object. The second draws a fresh world holding only
  // a static polygon at the computed corners, and the two frames must match.
  const double half = 3, angle = 30 * M_PI / 180;
  const double at[3] = {12, 4, 1};
  // The square's corners turned about x by the angle (y toward z) and moved to `at`:
  // the oracle, written out without the engine's matrices.
  double world[4][3];
  const double corners[4][2] = {{half, half}, {-half, half}, {-half, -half}, {half, -half}};
  for (int i = 0; i < 4; i++) {
    const double y = corners[i][0], z = corners[i][1];
    world[i][0] = at[0];
    // A turn about x by the angle: y' = y cos a - z sin a, z' = y sin a + z cos a, then the offset
    // `at` is added.
    world[i][1] = at[1] + y * std::cos(angle) - z * std::sin(angle);
    world[i][2] = at[2] + y * std::sin(angle) + z * std::cos(angle);
  }
  load();
  KAVREL_HANDLE o = object_square("turned", half, 0, 255, 0);
  // Starting at the origin means the turn happens about the object's own centre, and the
  // world-space move then places that centre exactly at `at`.
  Kavrel_object_set_location(o, 0, 0, 0);
  Kavrel_object_rotate_x(o, 30, OBJECT_SPACE);
  Kavrel_object_move(o, WORLD_SPACE, at[0], at[1], at[2]);
  const kp::Surface drawn = frame();

  // The fresh world drops the object. Its camera must see the scene as the first frame's camera
  // did, or the pixel comparison tests nothing.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", 0), 0);
  camera_ = Kavrel_camera_create("eye");
  Kavrel_camera_set_location(camera_, 0, 0, 0);
  Kavrel_camera_set_direction(camera_, 1, 0, 0);
  Polygon* p = init_poly();
  const double uv[2] = {0, 0};
  // Corner brightness is converted from percent to the internal scale, matching the 100 given to
  // the object's square.
  for (const auto& c : world) polygon_add_point(p, c, uv, brightness_percent_to_internal(100), nullptr, false);
  polygon_calculate_plane(p);
  polygon_set_colour(p, 0, 255, 0);
  module_append_polygon(g_world.main_module, p);
  const kp::Surface expected = frame();

  // More than 100 green pixels show the square was really drawn, so two blank frames cannot pass.
  // At most 6 differing pixels are allowed.
  int green = 0, differ = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      if (pixel(drawn, x, y) == kGreen) green++;
      if (pixel(drawn, x, y) != pixel(expected, x, y)) differ++;
    }
  EXPECT_GT(green, 100);
  EXPECT_LE(differ, 6);  // rounding on the edges only
}

}  // namespace
