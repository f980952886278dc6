// The keyboard test control: once a frame, the arrows and the space bar fly the player's
// planes, drive its cars and move the current camera (following the player object, or
// flying freely without one). Every amount is per frame.
#include "motion/keyboard_control.h"

#include <algorithm>
#include <cmath>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/beep.h"
#include "kplatform/input.h"
#include "motion/collision.h"
#include "motion/object.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/frame_output.h"

namespace {

// The values of object_type_number this control acts on: keyboard_control_frame steps planes and
// cars, and car_step turns the wheel sub-objects; every other type number is left alone.
constexpr int kPlane = 1, kCar = 2, kBackWheel = 3, kFrontWheel = 4;
// For example, at car speed 16 each wheel turns by -(16 / 16) * 3 = -3 radians a frame. A car
// turning at tau 0.2 turns by -0.2 * 16 / (16 * 12), about -0.0167.
constexpr double kCarLength = 16, kWheelSpin = 3, kTurnRadius = 12;

// While accelerating, the speed grows by increment up to maximum. Otherwise it is multiplied by
// decay and becomes 0 once it falls below floor.
struct SpeedRule {
  double increment, maximum, decay, floor;
};
// Plane example: 10 decays to 9.2, and 0.85 decays to 0.782, which is below 0.8 and becomes 0. For
// a car, 0.2 decays to 0.196, which is below 0.2, so one frame without space stops it.
constexpr SpeedRule kPlaneSpeed{1, 48, 0.92, 0.8};
constexpr SpeedRule kCarSpeed{0.1, 16, 0.98, 0.2};
constexpr SpeedRule kCameraSpeed{1, 48, 0.92, 0.8};

enum class Turn { none, left, right };
enum class Pitch { none, up, down };

// Left wins when both arrows are held.
Turn turn_key() {
  if (kp::key_down(kp::VK_LEFT)) return Turn::left;
  if (kp::key_down(kp::VK_RIGHT)) return Turn::right;
  return Turn::none;
}

// Up wins when both arrows are held.
Pitch pitch_key() {
  if (kp::key_down(kp::VK_UP)) return Pitch::up;
  if (kp::key_down(kp::VK_DOWN)) return Pitch::down;
  return Pitch::none;
}

double speed_step(double s, bool accelerate, const SpeedRule& rule) {
  if (accelerate) return std::min(s + rule.increment, rule.maximum);
  s *= rule.decay;
  return s < rule.floor ? 0 : s;
}

void blocked_beep() {
  kp::beep(5000, 1);
  kp::system_sound();
}

// s units along the object's facing, unless the way is blocked: then it stops and beeps.
void forward_move(DynamicObject* o, double s) {
  // The object's forward is its -x axis. The step is turned into world space by the total move
  // matrix for the test, and the object itself is excluded so its own polygons never block it.
  // When blocked, it does not move at all.
  const double v[3] = {-s, 0, 0};
  double from[3], step[3], to[3];
  matrix_get_location(o->total_move_matrix, from);
  matrix_transform_direction(o->total_move_matrix, v, step);
  vector_add(from, step, to);
  MovementHit hit;
  if (movement_test(o, from, to, &hit)) {
    object_move(o, OBJECT_SPACE, v);
  } else {
    o->motion.absolute_speed = 0;
    blocked_beep();
  }
}

// A value moves towards its target, faster away from the limit 0.4, by 0.01 towards 0.
double rate_limit(double t, double c) {
  // Example with c = 0.2: target 0.4 gives 0.2 + 0.2 * 0.01 = 0.202, and target -0.4 gives 0.19.
  // With c = -0.2: target -0.4 gives -0.2 - 0.6 * 0.01 = -0.206, and target 0.4 gives -0.19.
  if (c >= 0) return t > c ? std::min(t, c + (0.4 - c) * 0.01) : std::max(t, c - 0.01);
  return t >= c ? std::min(t, c + 0.01) : std::max(t, c - (0.4 - c) * 0.01);
}

void plane_step(DynamicObject* o, bool accelerate) {
  o->motion.absolute_speed = speed_step(o->motion.absolute_speed, accelerate, kPlaneSpeed);
  forward_move(o, o->motion.absolute_speed);

  double d[3], w[3];
  object_get_direction(o, d);
  // Right and left turn the horizontal part of the direction by a quarter turn about z. Up asks
  // for z -1 and down for z +1.
  switch (turn_key()) {
    case Turn::right:
      vector_set(w, d[1], -d[0], 0);
      break;
    case Turn::left:
      vector_set(w, -d[1], d[0], 0);
      break;
    case Turn::none:
      vector_set(w, d[0], d[1], 0);
      break;
  }
  const Pitch pitch = pitch_key();
  w[2] = pitch == Pitch::up ? -1 : pitch == Pitch::down ? 1 : 0;
  // Normalising fails only when w is zero, which is a vertical direction with no pitch key. The
  // current direction is then kept.
  if (vector_normalize(w) != 0) {
    engine_report_error(
        "get_wanted_direction: Fatal error (probably we are moving up in the direction of 0,0,1 which is not alwed\n");
    vector_copy(d, w);
  }

  // The pitch moves the direction's z towards the wanted z, clamped to ±0.4 and rate limited.
  // Example: direction (1, 0, 0) with up gives a wanted z of -0.707, clamped to -0.4. From c = 0
  // that limits to -0.01, a turn of asin(-0.01).
  const double c = std::clamp(d[2], -1.0, 1.0);
  const double n = rate_limit(std::clamp(w[2], -0.4, 0.4), c);
  object_rotate(o, 1, std::asin(std::clamp(n, -1.0, 1.0)) - std::asin(c), OBJECT_SPACE);

  const double b = std::clamp(o->total_move_matrix[6], -1.0, 1.0);
  double dh[3], wh[3];
  object_get_direction(o, dh);
  dh[2] = 0;
  vector_set(wh, w[0], w[1], 0);
  double bank_turn = 0;
  if (vector_normalize(dh) != 0) {
    engine_report_error("get_rotate_x_angle_track: current_dir==(0,0,1) shouldnt have happened !!!, illegal !!!\n");
  } else if (vector_normalize(wh) != 0) {
    engine_report_error("get_rotate_x_angle_track: wanted_dir==(0,0,1) shouldnt have happened !!!, illegal !!!\n");
  } else {
    // The horizontal angle to the wanted direction is capped at 0.1 and signed by the cross
    // product's z. Ten times it, clamped to ±0.4, is the bank target. The acos expression is the
    // cosine of asin(nb) - asin(b), so bank_turn equals that difference. Example: b = 0 and target
    // 0.4 give nb = 0.004, a turn of about 0.004.
    double q = std::acos(std::clamp(vector_dot(dh, wh), -1.0, 1.0));
    if (10 * q > 1) q = 0.1;
    double cross[3];
    vector_cross(dh, wh, cross);
    if (cross[2] < 0) q = -q;
    const double t = std::clamp(10 * q, -0.4, 0.4);
    const double nb = rate_limit(t, b);
    bank_turn = std::acos(std::clamp(std::sqrt(1 - nb * nb) * std::sqrt(1 - b * b) + nb * b, -1.0, 1.0));
    if (nb < b) bank_turn = -bank_turn;
  }
  object_rotate(o, 0, bank_turn, OBJECT_SPACE);
  // The yaw about world z is proportional to matrix element 6, so the plane turns as it banks.
  object_rotate(o, 2, 0.1 * o->total_move_matrix[6], WORLD_SPACE);
}

void car_step(DynamicObject* o, bool accelerate) {
  const double s0 = o->motion.absolute_speed;
  const bool left = kp::key_down(kp::VK_LEFT), right = kp::key_down(kp::VK_RIGHT);
  double sigma = 0;
  double x_axis[3];
  matrix_get_row(o->total_move_matrix, 0, x_axis);
  vector_normalize(x_axis);
  // Right steers a front wheel by -0.1 a frame until a passes 0.8, and left by 0.1 until a is
  // below -0.8. Without a key the wheel turns by a * s0 / 96, for example 0.5 * 16 / 96, about
  // 0.083. Steering uses the speed from before this frame's update. sigma keeps a of the last
  // front wheel, or 0 without one.
  for (DynamicObject* f = o->first_sub_object; f; f = f->next_sub_object) {
    if (f->object_type_number != kFrontWheel) continue;
    double y_axis[3];
    matrix_get_row(f->total_move_matrix, 1, y_axis);
    vector_normalize(y_axis);
    const double a = vector_dot(y_axis, x_axis);
    double angle;
    if (right)
      angle = a > 0.8 ? 0 : -0.1;
    else if (left)
      angle = a < -0.8 ? 0 : 0.1;
    else
      angle = a * s0 * (1.0 / 6) / kCarLength;
    object_rotate_in_container(f, 2, angle);
    sigma = a;
  }

  o->motion.absolute_speed = speed_step(o->motion.absolute_speed, accelerate, kCarSpeed);
  const double s = o->motion.absolute_speed;
  forward_move(o, s);

  double tau = sigma;
  // Arrow keys override the wheels' sigma with ±0.2 for the car's yaw.
  if (left) tau = -0.2;
  if (right) tau = 0.2;
  object_rotate(o, 2, -tau * s / (kCarLength * kTurnRadius), OBJECT_SPACE);
  for (DynamicObject* f = o->first_sub_object; f; f = f->next_sub_object)
    if (f->object_type_number == kBackWheel || f->object_type_number == kFrontWheel)
      object_rotate(f, 1, -(s / kCarLength) * kWheelSpin, OBJECT_SPACE);
}

void follow_view(Camera* c, const DynamicObject* player) {
  double at[3];
  matrix_get_location(player->total_move_matrix, at);
  // Only the location follows the player. The axes are set once, in keyboard_control_frame.
  const double offset[3] = {500, 0, 20};
  vector_add(at, offset, at);
  camera_set_location(c, at);
  camera_update(c);
}

void free_flight(Camera* c, bool accelerate) {
  Motion& m = c->motion;
  const double s = speed_step(m.absolute_speed, accelerate, kCameraSpeed);
  motion_set_absolute_speed(&m, s);

  // The camera moves only at a nonzero speed. It is updated before its camera_to_world matrix
  // turns the -x step. Any object may block it.
  if (s != 0) {
    camera_update(c);
    const double v[3] = {-s, 0, 0};
    double from[3], step[3], to[3];
    camera_get_location(c, from);
    matrix_transform_direction(c->camera_to_world, v, step);
    vector_add(from, step, to);
    MovementHit hit;
    if (movement_test(nullptr, from, to, &hit)) {
      camera_set_location(c, to);
    } else {
      motion_set_absolute_speed(&m, 0);
      blocked_beep();
    }
  }

  double d[3];
  camera_get_direction(c, d);
  // p is the z of the view direction. A key pitches by (1 - p) * 0.02 or (-p - 1) * 0.02 until p
  // passes ±0.5. Without a key the camera levels: by -p when |p| < 0.01, else by -0.1 * p. For
  // example, p = 0.3 gives -0.03.
  const double p = d[2];
  double pitch = 0;
  switch (pitch_key()) {
    case Pitch::down:
      pitch = p < 0.5 ? (1 - p) * 0.02 : 0;
      break;
    case Pitch::up:
      pitch = p > -0.5 ? (-p - 1) * 0.02 : 0;
      break;
    case Pitch::none:
      pitch = (p > -0.01 && p < 0.01) ? -p : -0.1 * p;
      break;
  }
  camera_rotate(c, 1, pitch, CAMERA_SPACE);

  // The bank uses the z of camera axis 1 the same way, with the limit ±0.4. The yaw that follows
  // is proportional to it.
  const double r = camera_axis(c, 1)[2];
  double bank = 0;
  switch (turn_key()) {
    case Turn::left:
      bank = r < 0.4 ? (1 - r) * 0.02 : 0;
      break;
    case Turn::right:
      bank = r > -0.4 ? (-r - 1) * 0.02 : 0;
      break;
    case Turn::none:
      bank = (r > -0.01 && r < 0.01) ? -r : -0.1 * r;
      break;
  }
  camera_rotate(c, 0, bank, CAMERA_SPACE);
  camera_rotate(c, 2, 0.1 * camera_axis(c, 1)[2], WORLD_SPACE);
  camera_update(c);
}

}  // namespace

void keyboard_control_frame() {
  const bool accelerate = kp::key_down(kp::VK_SPACE);
  for (DynamicObject* o = g_world.dynamic_objects; o;) {
    // The next link is read before the object is stepped, and the walk goes on from it.
    DynamicObject* next = o->next;
    if (o->control == CONTROL_PLAYER) {
      if (o->object_type_number == kPlane)
        plane_step(o, accelerate);
      else if (o->object_type_number == kCar)
        car_step(o, accelerate);
    }
    o = next;
  }
  Camera* c = camera_get_current();
  // Without a camera the objects still step, but the started flag is not set.
  if (!c) return;
  // Following a player, the camera starts on the world's axes: looking along -x from its
  // place 500 along x, it faces the player.
  if (!g_frame_output.keyboard_control_started && g_world.player_object) {
    static const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    camera_set_axes(c, x, y, z);
  }
  // The flag is set on the first frame with a camera. A player object that appears later never
  // gets the axes reset.
  g_frame_output.keyboard_control_started = 1;
  if (g_world.player_object)
    follow_view(c, g_world.player_object);
  else
    free_flight(c, accelerate);
}
