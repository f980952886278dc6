// Effects: the waves against their formula on the simulated clock, the debris burst (its
// copies, their motion values from the seeded generator, their end; a pattern that is a
// prefix of the copies' own name), bubbles timed and by animation, translucency.
#include <cstdint>

#include "kplatform/bmp.h"
#include "kplatform/random.h"
#include "support/dyx_fixture.h"

namespace {

// The clock reading set in SetUp and used by most wave cases; with kPeriod its phase is 123457 /
// 80 truncated, that is 1543.
constexpr uint32_t kNow = 123457;
constexpr int kPeriod = 80;

// The phase of the waves: the tick count over the period, as a whole number.
double phase_at(uint32_t now, int period) { return static_cast<double>(now / static_cast<uint32_t>(period)); }
// One wave term: the amplitude times the sine of the phase plus the two coordinates other than the
// one being moved.
double term(double a, double phase, double u, double v) { return a * std::sin(phase + u + v); }

// The run-time generator, step by step from a seed.
struct Generator {
  // The seed at first, then replaced by each draw, so two Generators seeded alike give the same
  // sequence.
  uint32_t state;
  int next() {
    // The unsigned multiply and add wrap modulo 2^32, which the sequence relies on.
    state = state * 214013u + 2531011u;
    // Bits 16 to 30 of the new state, so each draw lies in 0 .. 32767.
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

class EffectTest : public DyxTest {
 protected:
  // The base fixture starts the simulated clock at 5000; it is moved to kNow only after the empty
  // viewer world is loaded.
  void SetUp() override {
    DyxTest::SetUp();
    load_empty_world(VIEWER_MODE);
    kp::clock_set(kNow);
  }
  // Counts by walking the engine's object list, so copies made by the effects and copies deleted
  // by a render both show in the count.
  static int object_count() {
    int n = 0;
    for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o; o = Kavrel_object_get_next_object(o)) n++;
    return n;
  }
  // Rendering with the first camera is what lets the engine remove copies whose time is up; the
  // tests below advance the clock and then call this.
  static void render() { ASSERT_EQ(Kavrel_engine_render(nullptr, Kavrel_camera_get_first_camera()), 0); }
};

// The expected camera wave. Axis 0 moves x by twice its term and then moves y and z using the
// already moved x; axes 1 and 2 move only their own coordinate; any other axis leaves the point
// unchanged.
V3 camera_wave(V3 p, double a, double phase, int axis) {
  switch (axis) {
    case 0: {
      const double t = term(a, phase, p[1], p[2]);
      p[0] += 2 * t;
      p[1] += term(a, phase, p[0], p[2]);
      p[2] += term(a, phase, p[0], p[1]);
      return p;
    }
    case 1:
      p[1] += term(a, phase, p[0], p[2]);
      return p;
    case 2:
      p[2] += term(a, phase, p[0], p[1]);
      return p;
    default:
      return p;
  }
}

// The expected object wave. An axis outside 0 .. 2 moves all three coordinates in turn, and each
// later term reads the coordinates already moved, so y sees the new x.
V3 object_wave(V3 p, double a, double phase, int axis) {
  if (axis == 0 || axis < 0 || axis > 2) p[0] += term(a, phase, p[1], p[2]);
  if (axis == 1 || axis < 0 || axis > 2) p[1] += term(a, phase, p[0], p[2]);
  if (axis == 2 || axis < 0 || axis > 2) p[2] += term(a, phase, p[0], p[1]);
  return p;
}

struct WaveCase {
  int axis, mode;
  double amplitude;
  uint32_t now;
};
// Each axis in modes 1 and 2, mode 0, out-of-range axes 3 and -1, and zero amplitude. kNow + 79
// and kNow + 80 both truncate to phase 1544 (123536 / 80 and 123537 / 80). 0xFFFFFFF0 over 80 is
// exactly 53687091.
const WaveCase kWaves[] = {
    {0, 1, 0.3, kNow}, {1, 1, 0.3, kNow}, {2, 1, 0.3, kNow},      {3, 1, 0.3, kNow},
    {0, 2, 0.3, kNow}, {1, 2, 0.3, kNow}, {2, 2, 0.3, kNow},      {-1, 2, 0.3, kNow},
    {1, 0, 5, kNow},   {2, 1, 5, kNow + 79}, {2, 1, 5, kNow + 80}, {0, 1, 0, kNow},
    {0, 2, 0, kNow},   {1, 1, 2, 0xFFFFFFF0u},
};

TEST_F(EffectTest, CameraWavesFollowTheirFormula) {
  KAVREL_HANDLE camera = Kavrel_camera_create("shaking");
  const V3 location = {3, -2, 7}, direction = unit({1, 0.5, 0.2});
  for (const WaveCase& c : kWaves) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", mode " << c.mode << ", amplitude " << c.amplitude
                                    << ", now " << c.now);
    // Location and direction are reset for every case, so one wave does not build on the last.
    kp::clock_set(c.now);
    Kavrel_camera_set_location(camera, location[0], location[1], location[2]);
    Kavrel_camera_set_direction(camera, direction[0], direction[1], direction[2]);
    EXPECT_EQ(Kavrel_effect_wave_camera(camera, kPeriod, c.amplitude, c.axis, c.mode), 0);
    const double phase = phase_at(c.now, kPeriod);
    V3 now_location{}, now_direction{};
    Kavrel_camera_get_location(camera, now_location.data());
    Kavrel_camera_get_direction(camera, now_direction.data());
    // Mode 2 waves the direction and renormalises it while the location stays exact; the other
    // modes, 0 included, wave the location and keep the direction.
    if (c.mode == 2) {
      EXPECT_NEAR_V3(location, now_location, 0);
      EXPECT_NEAR_V3(unit(camera_wave(direction, c.amplitude, phase, c.axis)), now_direction, 1e-12);
    } else {
      EXPECT_NEAR_V3(camera_wave(location, c.amplitude, phase, c.axis), now_location, 1e-12);
      EXPECT_NEAR_V3(direction, now_direction, 1e-12);
    }
    // Zero amplitude makes every term zero, and axis 3 matches no case of camera_wave, so both
    // leave the camera as it was.
    if (c.amplitude == 0 || c.axis == 3) {
      EXPECT_NEAR_V3(location, now_location, 0);
      EXPECT_NEAR_V3(direction, now_direction, 1e-12);
    }
  }
}

TEST_F(EffectTest, ObjectWavesFollowTheirFormula) {
  KAVREL_HANDLE object = object_at("aiming", {0, 0, 0});
  const V3 location = {-40, 12, 3}, direction = unit({-0.3, 0.9, 0.1});
  for (const WaveCase& c : kWaves) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", mode " << c.mode << ", amplitude " << c.amplitude
                                    << ", now " << c.now);
    kp::clock_set(c.now);
    Kavrel_object_set_location(object, location[0], location[1], location[2]);
    Kavrel_object_set_direction(object, direction[0], direction[1], direction[2]);
    EXPECT_EQ(Kavrel_effect_wave_object(object, kPeriod, c.amplitude, c.axis, c.mode), 0);
    const double phase = phase_at(c.now, kPeriod);
    // As for cameras, mode 2 moves only the direction, but axis -1 here moves all three components
    // through object_wave.
    if (c.mode == 2) {
      EXPECT_NEAR_V3(location, location_of(object), 0);
      EXPECT_NEAR_V3(unit(object_wave(direction, c.amplitude, phase, c.axis)), direction_of(object), 1e-12);
    } else {
      EXPECT_NEAR_V3(object_wave(location, c.amplitude, phase, c.axis), location_of(object), 1e-12);
      EXPECT_NEAR_V3(direction, direction_of(object), 1e-12);
    }
  }
  // Axis 3 moves all three coordinates.
  Kavrel_object_set_location(object, location[0], location[1], location[2]);
  // Unlike the camera wave, axis 3 on an object moves every coordinate; an amplitude of 1 keeps
  // each change away from zero at this phase.
  Kavrel_effect_wave_object(object, kPeriod, 1, 3, 1);
  for (int i = 0; i < 3; i++) EXPECT_NE(location_of(object)[i], location[i]) << i;
}

TEST_F(EffectTest, TheWaveStepsOncePerPeriod) {
  KAVREL_HANDLE object = object_at("bobbing", {0, 0, 0});
  // Period 100, amplitude 1, axis 2 from the origin, so the height is sin(phase + 0 + 0).
  auto height_at = [&](uint32_t now) {
    kp::clock_set(now);
    Kavrel_object_set_location(object, 0, 0, 0);
    Kavrel_effect_wave_object(object, 100, 1, 2, 1);
    return location_of(object)[2];
  };
  // 1000 / 100 gives phase 10.
  EXPECT_DOUBLE_EQ(height_at(1000), std::sin(10.0));
  // 1099 / 100 still truncates to 10, so the height has not changed within the period.
  EXPECT_DOUBLE_EQ(height_at(1099), std::sin(10.0));
  EXPECT_DOUBLE_EQ(height_at(1100), std::sin(11.0));
}

// The square faces along -x at the origin, so every corner has x 0; a period of 0 must leave that,
// the object's location and the camera's location as they were.
TEST_F(EffectTest, AZeroPeriodChangesNothing) {
  KAVREL_HANDLE object = object_with_square("still", {0, 0, 0}, {-1, 0, 0}, 5);
  Kavrel_object_set_location(object, 1, 2, 3);
  KAVREL_HANDLE camera = Kavrel_camera_create("still");
  Kavrel_camera_set_location(camera, 4, 5, 6);
  // Both movement waves report the zero period with -1.
  EXPECT_EQ(Kavrel_effect_wave_object(object, 0, 1, 0, 1), -1);
  EXPECT_EQ(Kavrel_effect_wave_camera(camera, 0, 1, 0, 1), -1);
  Kavrel_effect_wave_object_point(object, 0, 1, 0);
  EXPECT_NEAR_V3((V3{1, 2, 3}), location_of(object), 0);
  V3 at{};
  Kavrel_camera_get_location(camera, at.data());
  EXPECT_NEAR_V3((V3{4, 5, 6}), at, 0);
  KAVREL_HANDLE face = nullptr;
  Kavrel_object_get_all_polygons_n(object, &face, 1);
  V3 corner{};
  Kavrel_point_get_xyz(Kavrel_polygon_get_first_point(face), corner.data());
  EXPECT_EQ(corner[0], 0);
}

// A vertex wave sets the chosen coordinate to the term rather than adding to it; axes 3 and 7 set
// all three, and zero amplitude sets the chosen coordinate to exactly 0.
TEST_F(EffectTest, VertexWavesReplaceTheChosenCoordinate) {
  const struct {
    int axis;
    double amplitude;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {7, 0.5}, {0, 0}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", amplitude " << c.amplitude);
    KAVREL_HANDLE object = object_with_square("flag", {5, 1, 2}, {-1, 0.2, 0}, 4);
    Kavrel_object_add_polygon(object, square({-3, 0, 8}, {0, 0, 1}, 2));
    // The expected values come from the points' own coordinates, so moving the object must not
    // change them.
    Kavrel_object_set_location(object, 100, 100, 100);  // vertices stay in the object's own space
    std::vector<KAVREL_HANDLE> points;
    std::vector<V3> before;
    KAVREL_HANDLE faces[2];
    ASSERT_EQ(Kavrel_object_get_all_polygons_n(object, faces, 2), 2);
    for (KAVREL_HANDLE f : faces)
      for (KAVREL_HANDLE p = Kavrel_polygon_get_first_point(f); p; p = Kavrel_point_get_next_point(p)) {
        V3 v{};
        Kavrel_point_get_xyz(p, v.data());
        points.push_back(p);
        before.push_back(v);
      }
    // Two square faces of four corners each.
    ASSERT_EQ(points.size(), 8u);
    Kavrel_effect_wave_object_point(object, kPeriod, c.amplitude, c.axis);
    const double phase = phase_at(kNow, kPeriod);
    for (size_t i = 0; i < points.size(); i++) {
      V3 e = before[i];
      const bool all = c.axis < 0 || c.axis > 2;
      // Replacement in order x, y, z, each later term reading the values already replaced, as in
      // object_wave.
      if (c.axis == 0 || all) e[0] = term(c.amplitude, phase, e[1], e[2]);
      if (c.axis == 1 || all) e[1] = term(c.amplitude, phase, e[0], e[2]);
      if (c.axis == 2 || all) e[2] = term(c.amplitude, phase, e[0], e[1]);
      V3 now{};
      Kavrel_point_get_xyz(points[i], now.data());
      EXPECT_NEAR_V3(e, now, 1e-12);
      if (c.amplitude == 0 && !all) {
        EXPECT_EQ(now[c.axis], 0);
      }
    }
    // Each case builds and removes its own object, so the point list holds only these eight
    // corners.
    Kavrel_object_delete(object);
  }
}

TEST_F(EffectTest, BoomCopiesEachMatchOnceWithRandomPhysicsAndDeletesThemLater) {
  // The disabled template is still copied; "Boo" is shorter than the pattern and does not match,
  // while both other names begin with it when case is ignored.
  KAVREL_HANDLE crash = object_with_square("BoomCrash", {0, 0, 0}, {-1, 0, 0}, 3);
  Kavrel_object_disable(crash);  // templates wait disabled
  KAVREL_HANDLE crash2 = object_with_square("boomcrash_2", {0, 0, 0}, {-1, 0, 0}, 3);
  object_at("Boo", {0, 0, 0});
  const int before = object_count();
  // The engine's generator and the local one get the same seed, so the test can replay the draws
  // the effect makes.
  kp::seed_random(4242);
  Generator g{4242};
  const V3 point = {10, -20, 300};
  Kavrel_effect_boom_object("boomCRASH", point.data(), 500, 7.5);
  ASSERT_EQ(object_count(), before + 2);

  // Copies come to the head of the list; the sources were chosen newest first, so the
  // newest copy is crash's.
  KAVREL_HANDLE copies[2] = {Kavrel_object_get_first_object(), nullptr};
  copies[1] = Kavrel_object_get_next_object(copies[0]);
  const KAVREL_HANDLE sources[2] = {crash, crash2};
  double expected_speeds[2][3], expected_absolute[2];
  // Per copy, three speed components and then the absolute speed. The division is integer
  // division, so a draw of 12345 gives 123; crash2 draws first because it was copied first.
  for (int i = 1; i >= 0; i--) {  // crash2 was copied first
    for (double& s : expected_speeds[i]) s = g.next();
    expected_absolute[i] = g.next() / 100;
  }
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    KAVREL_HANDLE c = copies[i];
    // Both copies carry the same name.
    EXPECT_STREQ(Kavrel_object_get_name(c), "tmpdup_1");
    EXPECT_EQ(Kavrel_object_is_enabled(c), 1);
    EXPECT_NEAR_V3(point, location_of(c), 0);
    EXPECT_EQ(Kavrel_object_get_chase_type(c), CHASE_PHYSICS);
    V3 speed{};
    Kavrel_object_get_speed(c, speed.data());
    // The speed has the drawn absolute length and points along the three drawn components.
    EXPECT_NEAR(length(speed), expected_absolute[i], 1e-9);
    EXPECT_NEAR_V3(mul(expected_absolute[i], unit({expected_speeds[i][0], expected_speeds[i][1],
                                                   expected_speeds[i][2]})),
                   speed, 1e-9);
    EXPECT_DOUBLE_EQ(Kavrel_object_get_max_speed(c), 7.5);
    EXPECT_EQ(Kavrel_object_get_friction(c), 0);
    EXPECT_DOUBLE_EQ(Kavrel_object_get_elasticity(c), 0.3);
    // The rotation starts at ones, so reading zeros shows the engine wrote it.
    V3 force{}, rotation{1, 1, 1};
    Kavrel_object_get_force(c, force.data());
    EXPECT_NEAR_V3((V3{0, 0, -1}), force, 1e-12);
    EXPECT_EQ(Kavrel_object_get_physics_rotation(c, rotation.data()), OBJECT_SPACE);
    EXPECT_NEAR_V3((V3{0, 0, 0}), rotation, 0);
    // The copy shows the source's own polygons.
    KAVREL_HANDLE face = nullptr;
    Kavrel_object_get_all_polygons_n(c, &face, 1);
    // A boom copy shares its source's polygons, unlike the bubble copy below.
    EXPECT_EQ(Kavrel_object_is_polygon_part_of(sources[i], face), 1);
  }

  // Gone when their time is up; the sources stay.
  kp::clock_advance(499);
  render();
  EXPECT_EQ(object_count(), before + 2);
  kp::clock_advance(1);
  render();
  EXPECT_EQ(object_count(), before);
  // Deleting the copies must leave both templates in place.
  EXPECT_EQ(Kavrel_object_is_object(crash, nullptr), 1);
  EXPECT_EQ(Kavrel_object_is_object(crash2, nullptr), 1);
}

TEST_F(EffectTest, BoomOnAPrefixOfTheCopiesNameEnds) {
  const V3 point = {0, 0, 0};
  const struct {
    std::vector<const char*> names;
    const char* pattern;
    int copies;
  } cases[] = {
      {{"tmp"}, "tmp", 1},
      {{"tmp", "x"}, "TMPDUP", 0},
      {{"tmpdup_1", "tmp"}, "TMPDUP", 1},
      {{"tmpdup_1", "tmpdup_1", "tmp"}, "t", 3},
      {{"a", "b"}, "", 2},
      {{"a"}, nullptr, 0},
      {{"a"}, "tmpdup_12", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern ? c.pattern : "NULL");
    // Each case starts from an empty world, so earlier cases' objects and copies do not match.
    load_empty_world(VIEWER_MODE);
    for (const char* name : c.names) object_at(name, {1, 1, 1});
    const int before = object_count();
    Kavrel_effect_boom_object(c.pattern, point.data(), 100, 10);
    // A NULL pattern copies nothing; a name shorter or longer than the pattern does not match.
    EXPECT_EQ(object_count(), before + c.copies);
    // Once more, now that copies carry the name: each existing match is copied once.
    if (c.pattern && std::string("tmpdup_1").rfind(c.pattern, 0) == 0 && c.copies > 0) {
      Kavrel_effect_boom_object(c.pattern, point.data(), 100, 10);
      EXPECT_EQ(object_count(), before + 2 * c.copies + c.copies);
    }
  }
}

// An 8-bit picture file of one colour, loaded as a bitmap.
KAVREL_HANDLE plain_bitmap(const std::string& path, uint8_t red) {
  kp::Image image;
  // A 4 by 4 picture with 8 bits per pixel.
  EXPECT_TRUE(image.allocate(4, 4, 8));
  image.palette_size = 2;
  image.palette[1] = {red, 40, 40};
  // Every pixel uses palette entry 1, so the picture is one colour.
  for (uint8_t& p : image.pixels) p = 1;
  EXPECT_TRUE(kp::bmp_write(path, image));
  return Kavrel_bitmap_load(path.c_str(), -1);
}

TEST_F(EffectTest, ATimedBubbleRisesThroughEverythingAndGoesAfterItsTime) {
  KAVREL_HANDLE bubble = object_with_square("bubble", {0, 0, 0}, {-1, 0, 0}, 1);
  Kavrel_object_set_chase_type(bubble, CHASE_LOCATION);
  KAVREL_HANDLE diver = object_at("diver", {10, 20, 30});
  const int before = object_count();
  // The copy is given 1000 ms and made timed with YES.
  Kavrel_effect_go_bubbles(bubble, diver, 1000, YES);
  ASSERT_EQ(object_count(), before + 1);
  KAVREL_HANDLE copy = Kavrel_object_get_first_object();
  // The template's chase type is cleared, and the copy alone moves by physics.
  EXPECT_EQ(Kavrel_object_get_chase_type(bubble), NO_CHASE);
  EXPECT_EQ(Kavrel_object_get_chase_type(copy), CHASE_PHYSICS);
  EXPECT_NEAR_V3((V3{10, 20, 30}), location_of(copy), 0);
  // With no collisions and no collision test for physics, the copy passes through everything while
  // the upward force of 0.6 lifts it.
  EXPECT_EQ(Kavrel_object_is_collisional(copy), 0);
  EXPECT_EQ(Kavrel_object_is_collision_test_for_chase_physics(copy), 0);
  V3 force{};
  Kavrel_object_get_force(copy, force.data());
  EXPECT_NEAR_V3((V3{0, 0, 0.6}), force, 1e-12);
  EXPECT_DOUBLE_EQ(Kavrel_object_get_elasticity(copy), 0.5);
  // Its own polygons.
  KAVREL_HANDLE face = nullptr;
  Kavrel_object_get_all_polygons_n(copy, &face, 1);
  // A bubble copy has polygons of its own, not the template's.
  EXPECT_EQ(Kavrel_object_is_polygon_part_of(bubble, face), 0);

  // Still present at 999 ms, gone at 1000.
  kp::clock_advance(999);
  render();
  EXPECT_EQ(Kavrel_object_is_object(copy, nullptr), 1);
  kp::clock_advance(1);
  render();
  EXPECT_EQ(object_count(), before);
}

TEST_F(EffectTest, AnUntimedBubbleGoesWhenItsAnimationHasShownItsLastFrame) {
  KAVREL_HANDLE bubble = object_with_square("bubble", {0, 0, 0}, {-1, 0, 0}, 1);
  Kavrel_object_disable(bubble);
  KAVREL_HANDLE face = nullptr;
  Kavrel_object_get_all_polygons_n(bubble, &face, 1);
  KAVREL_HANDLE animation = Kavrel_animation_create("bubbling");
  ASSERT_NE(animation, nullptr);
  for (uint8_t red : {100, 200, 250})
    ASSERT_EQ(Kavrel_animation_add_bitmap(animation, ANIMATION_SIDE_FRONT,
                                          plain_bitmap(dir_ + "/b" + std::to_string(red) + ".bmp", red), -1),
              0);
  // 10 + 20 + 30 hundredths of a second add up to the 600 ms checked below.
  const int times[3] = {10, 20, 30};  // hundredths of a second
  ASSERT_EQ(Kavrel_animation_set_times(animation, times, 3), 0);
  ASSERT_EQ(Kavrel_polygon_set_animation(face, animation), 0);
  // The template's face is left on frame 2, so a copy showing frame 0 shows it was restarted.
  Kavrel_polygon_set_animation_frame(face, 2);  // the copy starts again from frame 0
  KAVREL_HANDLE diver = object_at("diver", {0, 0, -50});
  const int before = object_count();

  // With NO and a time far beyond 600 ms, the copy must end at the animation's last frame, not at
  // its time.
  Kavrel_effect_go_bubbles(bubble, diver, 1000000, NO);
  ASSERT_EQ(object_count(), before + 1);
  KAVREL_HANDLE copy = Kavrel_object_get_first_object();
  EXPECT_EQ(Kavrel_object_is_enabled(copy), 1);
  KAVREL_HANDLE copy_face = nullptr;
  Kavrel_object_get_all_polygons_n(copy, &copy_face, 1);
  EXPECT_EQ(Kavrel_polygon_get_animation_frame(copy_face), 0);
  // Frames 0, 1 and 2: 600 ms.
  kp::clock_advance(599);
  render();
  EXPECT_EQ(Kavrel_object_is_object(copy, nullptr), 1);
  kp::clock_advance(1);
  render();
  EXPECT_EQ(object_count(), before);
}

TEST_F(EffectTest, TranslucencyReachesEveryPolygon) {
  KAVREL_HANDLE object = object_with_square("glass", {0, 0, 0}, {-1, 0, 0}, 1);
  Kavrel_object_add_polygon(object, square({0, 5, 0}, {0, 0, 1}, 1));
  Kavrel_object_add_polygon(object, square({0, -5, 0}, {0, 0, -1}, 1));
  KAVREL_HANDLE other = object_with_square("other", {9, 0, 0}, {-1, 0, 0}, 1);
  // Three values in turn, the last setting translucency back to 0.
  for (int glass : {50, 82, 0}) {
    Kavrel_effect_set_transcluen_to_object(object, static_cast<unsigned char>(glass));
    KAVREL_HANDLE faces[3];
    ASSERT_EQ(Kavrel_object_get_all_polygons_n(object, faces, 3), 3);
    // Every one of the three faces reports the value just set.
    for (KAVREL_HANDLE f : faces) EXPECT_EQ(Kavrel_polygon_get_translucent(f), glass);
  }
  KAVREL_HANDLE face = nullptr;
  Kavrel_object_get_all_polygons_n(other, &face, 1);
  // The other object's face keeps 0, so only the target object was changed.
  EXPECT_EQ(Kavrel_polygon_get_translucent(face), 0);
}

}  // namespace
