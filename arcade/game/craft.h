// The player's craft: inertial movement by speed steps with its table of milliseconds per
// pixel, tilt and the level-flight rocking, the view offsets that follow it, the trail;
// charged fire with four weapons and their stocks; contacts by the three grids with energy,
// pick-ups and the loss of a craft; the automatic exit at a level's end. It works on the
// World's objects and values; the scene runner reads the controls and calls it once a frame.
#pragma once
#include <array>
#include <cstdint>

#include "game/rules.h"
#include "game/world.h"

namespace tarvesk {

// The player's controls as held this frame (keyboard or joystick).
struct Controls {
  bool right = false, left = false, up = false, down = false;
  bool fire = false;
  bool next_weapon = false;  // held; acts on release
};

constexpr std::array<int, 15> kMsPerPixel = {15, 13, 11, 10, 8, 7, 7, 6, 5, 4, 3, 3, 3, 3, 3};
constexpr std::array<int, 4> kTiltMs = {190, 50, 50, 190};
constexpr std::array<int, 10> kLevelFlight = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2};
constexpr int kMaxSpeedStep = 14, kSpeedStepMs = 11;
constexpr int kRightLimit = 750, kExitRightLimit = 1000;
constexpr int kLeftLimitHeld = -9, kLeftLimitSlowing = -7;
constexpr int kLowLimitHeld = 670, kLowLimitSlowing = 668;
constexpr int kViewTop = 100, kViewSpan = 218 * 2;
constexpr int32_t kChargeReadyMs = 1300, kFireMaxHoldMs = 2500, kFireMinHoldMs = 100;
constexpr int32_t kExitAfterMs = 3000;
constexpr int kPickUpScore = 200;
constexpr int kFullEnergy = 900;
constexpr int kBannerY = 240;

// Which shots a normal fire makes: the shot kinds and their offsets from the shot place.
struct ShotSpawn {
  uint16_t sprite;
  int dx, dy;
};

class Craft {
 public:
  // A new scene: the craft not yet in play, every accumulator cleared.
  void reset();
  // One frame of the player: movement, fire, contacts and a loss. `end_timer` is the level
  // end's timer (the automatic exit starts 3000 ms after the level is complete).
  void update(World& w, const Controls& controls, int32_t elapsed, int32_t end_timer);

  // Pieces, for the frame and the tests.
  void move(World& w, Controls c, int32_t elapsed, bool exiting);
  void fire(World& w, bool held, int32_t elapsed);
  void release_fire(World& w, int32_t hold);  // the shot of a hold time
  static void next_weapon(Values& v);
  void contacts(World& w, int slot, int32_t elapsed);
  void contact_rule(World& w, int other, int32_t elapsed);
  static void pick_up(World& w, PickUp what);
  void lose(World& w);
  // The normal shots of a weapon at a stock (weapon 0 with or without the alternative picture).
  static std::vector<ShotSpawn> normal_shots(int weapon, int stock, bool alt);
  // Charged shot of a hold time: 0 for a normal shot.
  static int charged_shot(int32_t hold);

  int h_state = 0, v_state = 0;  // 0 still, 1 right / up, 2 left / down
  int h_speed = 0, v_speed = 0;  // speed steps 0..14
  int tilt_state = 0, tilt_frame = 3;
  int flight_position = 2;
  int32_t tilt_ms = 0, trail_ms = 0;
  Divider h_move, v_move;    // milliseconds not yet turned into pixels
  Divider h_steps, v_steps;  // milliseconds not yet turned into speed steps
  Divider energy_left;       // the contact cost's kept remainder
  bool firing = false;       // fire released (or held too long) before its shot went
  bool fire_was_held = false, charge_sounded = false;
  bool next_was_held = false;
  bool exit_ref_set = false;
  int exit_ref_y = 0;
  int slot = -1;  // the craft object, -1 while none is in play
};

}  // namespace tarvesk
