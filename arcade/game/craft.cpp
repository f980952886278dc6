// The player's craft.
#include "game/craft.h"

#include <algorithm>
#include <cstdlib>

namespace tarvesk {

namespace {

constexpr int kExitRow = 300, kExitFarRow = 820;
constexpr int kTrailStillMs = 800, kTrailRightMs = 300, kTrailLeftMs = 1000, kTrailEarlyMs = 100;
constexpr int kEntryMinX = 0, kEntryMaxX = 600;
// A craft lost low re-enters in the open above the ground, not inside it.
constexpr int kEntryMinY = 40, kEntryMaxY = 400;
// World x range of scene 8 where charged shots are refused.
constexpr int kScene8NormalFrom = 10725, kScene8NormalTo = 37050;

// One axis: speeding up in the direction held, slowing down otherwise; false once still.
void speed_axis(bool first, bool second, int32_t el, int* state, int* speed, Divider* steps, Divider* move) {
  // A direction counts as speeding up only when it is held and the axis is still or already moving
  // that way; holding the opposite way while moving slows the craft instead of reversing it. For
  // example, moving right with only left held leaves up1 and up2 false, so the speed falls.
  const bool up1 = first && *state != 2, up2 = second && *state != 1;
  if (!up1 && !up2 && *state == 0) {
    *steps = {};
    return;
  }
  // Whole speed steps of 11 ms in this frame; the Divider keeps the rest, so 25 ms from zero gives
  // 2 steps and keeps 3 ms.
  const int n = steps->add(el, kSpeedStepMs);
  if (up1 || up2) {
    *state = up1 ? 1 : 2;
    *speed = std::min(kMaxSpeedStep, *speed + n);
    return;
  }
  *speed -= n;
  // Below zero the axis stops and every partial accumulator is cleared, so the next start begins
  // fresh.
  if (*speed < 0) {
    *speed = 0;
    *state = 0;
    *move = {};
    *steps = {};
  }
}

int shot_height(int sprite) {
  const KindInfo* k = find_kind(sprite);
  const PictureInfo* p = k ? find_picture(k->picture) : nullptr;
  // Falls back to 8 when the kind or its picture is unknown.
  return p ? p->frame_h : 8;
}

}  // namespace

void Craft::reset() { *this = Craft{}; }

void Craft::update(World& w, const Controls& in, int32_t el, int32_t end_timer) {
  const int s = w.craft_slot();
  if (s != slot) {
    // A craft newly in play starts still and level.
    const bool keep_exit = exit_ref_set;
    const int ref = exit_ref_y;
    reset();
    exit_ref_set = keep_exit;
    exit_ref_y = ref;
    slot = s;
    if (slot >= 0) {
      // The view offset is half the craft's depth within the view range, for three layers; y 300
      // gives o 100 and offsets {100, 40, 150}.
      const int o = (std::clamp(w.craft_y, kViewTop, kViewTop + kViewSpan) - kViewTop) / 2;
      w.view_offsets = {o, o * 2 / 5, o * 3 / 2};
    }
  }
  // Nothing moves while paused or while no craft is in play.
  if (slot < 0 || w.flags.paused) return;
  Controls c = in;
  bool exiting = false;
  if (w.flags.level_complete) {
    // The player's own controls no longer act; later the craft leaves by itself.
    if (!exit_ref_set) {
      exit_ref_set = true;
      exit_ref_y = w.craft_y;
    }
    c = {};
    // The automatic exit starts 3000 ms into the end timer, except in scenes 8 and 10.
    if (end_timer >= kExitAfterMs && w.scene() != 8 && w.scene() != 10) {
      exiting = true;
      // The craft climbs to row 300 only when both it and its reference are below that row, and
      // descends only when both are at or above it, so it never swings across. It flies right
      // while nearer row 300 than row 820; at y 500, 200 is less than 320, so it does.
      c.up = w.craft_y > kExitRow && exit_ref_y > kExitRow;
      c.down = w.craft_y <= kExitRow && exit_ref_y <= kExitRow;
      c.right = std::abs(w.craft_y - kExitRow) < std::abs(w.craft_y - kExitFarRow);
    }
  }
  move(w, c, el, exiting);
  if (!w.flags.level_complete) {
    fire(w, c.fire, el);
    // The weapon changes when the key is released, not when it is pressed; the held state below is
    // kept even at a level's end, so a key held across that point does not fire on release later.
    if (next_was_held && !c.next_weapon) next_weapon(w.values);
  }
  next_was_held = c.next_weapon;
  Object& o = w.object(slot);
  o.sx = w.craft_x;
  o.sy = w.craft_y;
  o.frame = tilt_frame;
  contacts(w, slot, el);
  // Energy of exactly 0 still flies; only below zero is the craft lost.
  if (w.values.energy < 0) lose(w);
}

void Craft::move(World& w, Controls c, int32_t el, bool exiting) {
  // Horizontal.
  speed_axis(c.right, c.left, el, &h_state, &h_speed, &h_steps, &h_move);
  // Held means the key for the current direction of motion is still down; the limits are then two
  // pixels looser.
  const bool h_held = (h_state == 1 && c.right) || (h_state == 2 && c.left);
  if (h_state == 1) {
    const int nx = w.craft_x + h_move.add(el, kMsPerPixel[size_t(h_speed)]);
    // A step past the limit is dropped whole rather than clamped; while exiting, the craft may go
    // as far as x 1000 to leave the screen.
    if (nx < (exiting ? kExitRightLimit : kRightLimit)) w.craft_x = nx;
  } else if (h_state == 2) {
    const int nx = w.craft_x - h_move.add(el, kMsPerPixel[size_t(h_speed)]);
    if (nx >= (h_held ? kLeftLimitHeld : kLeftLimitSlowing)) w.craft_x = nx;
  }
  // Vertical, with the tilt: down tilts one way, up the other.
  speed_axis(c.up, c.down, el, &v_state, &v_speed, &v_steps, &v_move);
  const bool v_held = (v_state == 1 && c.up) || (v_state == 2 && c.down);
  // Tilt state 2 is up, 1 is down and 3 is returning to level.
  if (c.up && v_state == 1) tilt_state = 2;
  else if (c.down && v_state == 2) tilt_state = 1;
  else if (!c.up && !c.down && (tilt_state == 1 || tilt_state == 2)) tilt_state = 3;
  const int y0 = w.craft_y;
  if (v_state == 1) {
    const int ny = w.craft_y - v_move.add(el, kMsPerPixel[size_t(v_speed)]);
    if (ny >= (v_held ? kLeftLimitHeld : kLeftLimitSlowing)) w.craft_y = ny;
  } else if (v_state == 2) {
    const int ny = w.craft_y + v_move.add(el, kMsPerPixel[size_t(v_speed)]);
    if (ny < (v_held ? kLowLimitHeld : kLowLimitSlowing)) w.craft_y = ny;
  }
  // The view follows the craft within the scene's vertical range.
  if (w.craft_y != y0 && w.craft_y >= kViewTop && w.craft_y <= kViewTop + kViewSpan) {
    const int o = (w.craft_y - kViewTop) / 2;
    w.view_offsets = {o, o * 2 / 5, o * 3 / 2};
  }
  // Tilt frames, and the rocking of level flight.
  tilt_ms += el;
  // Tilting steps every 50 ms; returning and rocking step every 190 ms.
  if (tilt_ms > kTiltMs[size_t(tilt_state)]) {
    tilt_ms = 0;
    switch (tilt_state) {
      case 1: tilt_frame = std::min(6, tilt_frame + 1); break;
      case 2: tilt_frame = std::max(0, tilt_frame - 1); break;
      case 3:
        if (tilt_frame == 3 || tilt_frame == 4) {
          tilt_state = 0;
          // Rocking resumes from the frame it reached: kLevelFlight[2] is 3 and kLevelFlight[7] is
          // 4.
          flight_position = tilt_frame == 3 ? 2 : 7;
        } else {
          tilt_frame += tilt_frame < 3 ? 1 : -1;
        }
        break;
      default:
        flight_position = (flight_position + 1) % static_cast<int>(kLevelFlight.size());
        tilt_frame = kLevelFlight[size_t(flight_position)];
        break;
    }
  }
  // The trail of the water and spark levels.
  const SceneInfo* info = w.info();
  if (info && info->trail) {
    trail_ms += el;
    int every = h_state == 0 ? kTrailStillMs : h_state == 1 ? kTrailRightMs : kTrailLeftMs;
    // Below top speed the trail comes 100 ms sooner; moving right at speed 10 it comes every 200
    // ms.
    if (h_speed < kMaxSpeedStep) every -= kTrailEarlyMs;
    if (trail_ms >= every) {
      trail_ms = 0;
      // craft_x + scroll() - 800 turns the screen x into a world x, as the other spawns do.
      w.add_sprite(info->trail, w.craft_x + 2 + w.scroll() - 800, w.craft_y + 14);
    }
  }
}

void Craft::fire(World& w, bool held, int32_t el) {
  // The hold time lives in the World's values, so lose() can clear it.
  int& hold = w.values.hold_ms;
  // The hold grows only while fire is held and no shot is pending.
  if (held && !firing) {
    hold += el;
    if (hold > kChargeReadyMs && !charge_sounded) {
      charge_sounded = true;
      w.play_at(effect::kChargeReady, w.craft_x);
    }
  }
  // A shot is due on release, or once the hold passes 2500 ms even if fire is still held.
  if (!firing && ((!held && fire_was_held) || hold > kFireMaxHoldMs)) firing = true;
  fire_was_held = held;
  if (!firing) return;
  // A tap still fires, once 100 ms have gone since the press.
  if (hold < kFireMinHoldMs) {
    // A tap released early keeps counting elapsed time over the next frames until 100 ms, then
    // fires.
    hold += el;
    if (hold < kFireMinHoldMs) return;
  }
  release_fire(w, hold);
  hold = 0;
  firing = false;
  charge_sounded = false;
}

int Craft::charged_shot(int32_t hold) {
  // Holds under 300 ms give a normal shot; 700 ms, for example, gives the second charge level.
  if (hold < 300) return 0;
  if (hold < 600) return sprite::kCharged1;
  if (hold < 1100) return sprite::kCharged2;
  return sprite::kCharged3;
}

std::vector<ShotSpawn> Craft::normal_shots(int weapon, int stock, bool alt) {
  switch (weapon) {
    case 1: {
      std::vector<ShotSpawn> v = {{160, 0, -5}, {161, 0, 5}};
      // Weapon 1 makes 2 shots at stock 1, 4 at stock 2 and 5 at stock 3 or more.
      if (stock > 1) v.push_back({162, -6, -8}), v.push_back({164, -6, 8});
      if (stock >= 3) v.push_back({163, 8, 0});
      return v;
    }
    case 2:
      // Weapon 2 makes one shot until stock 3, then a second one 90 pixels behind.
      if (stock <= 1) return {{150, 0, 2}};
      if (stock == 2) return {{151, 0, 1}};
      return {{151, 0, 1}, {165, -90, 2}};
    case 3: {
      // Weapon 3 makes 1 shot, 2 from stock 2 and 3 from stock 4.
      std::vector<ShotSpawn> v = {{152, 0, -4}};
      if (stock >= 2) v.push_back({153, 0, 4});
      if (stock >= 4) v.push_back({154, -20, 10});
      return v;
    }
    default:
      return {{static_cast<uint16_t>(alt ? sprite::kShot349 : sprite::kShot0), 0, 0}};
  }
}

void Craft::release_fire(World& w, int32_t hold) {
  const SceneInfo* info = w.info();
  const Values& v = w.values;
  // Without scene info the shot comes out at offset (84, 17) from the craft.
  const auto off = info ? (v.alt_craft ? info->alt_shot_offset : info->shot_offset) : std::array<int16_t, 2>{84, 17};
  const int x = w.craft_x + off[0], y = w.craft_y + off[1];
  const int32_t world_x = w.craft_x + w.scroll() - 800;
  auto spawn = [&](int sprite, int dx, int dy) { w.add_sprite(sprite, x + dx + w.scroll() - 800, y + dy); };
  // The station's long corridor allows normal shots only.
  const bool normal_only = w.scene() == 8 && world_x > kScene8NormalFrom && world_x < kScene8NormalTo;
  const int charged = normal_only ? 0 : charged_shot(hold);
  if (charged) {
    w.play_at(effect::kChargedShot, w.craft_x);
    // The charged shot is centred four pixels below the shot point; a height of 24 gives dy -8.
    spawn(charged, 0, 4 - shot_height(charged) / 2);
  } else {
    const int weapon = v.weapon;
    const int stock = weapon > 0 ? v.stocks[size_t(weapon - 1)] : 0;
    static constexpr int sounds[4] = {effect::kShot0, effect::kShot1, effect::kShot2, effect::kShot3};
    // Weapons 0 to 3 each have their own shot sound.
    w.play_at(sounds[weapon & 3], w.craft_x);
    for (const ShotSpawn& s : normal_shots(weapon, stock, v.alt_craft)) spawn(s.sprite, s.dx, s.dy);
  }
  if (v.extra_weapon) {
    w.play_at(effect::kExtraShot, w.craft_x);
    // The extra weapon fires with every shot, charged or not.
    spawn(sprite::kExtraShot, -10, 12);
  }
}

void Craft::next_weapon(Values& v) {
  for (int i = 1; i <= 4; ++i) {
    // Tries the following weapons in turn, wrapping to 0; weapon 0 is always allowed, so the loop
    // always chooses one. With weapon 1 and stocks {2, 0, 1}, 2 is skipped and 3 is chosen.
    const int candidate = (v.weapon + i) % 4;
    if (candidate == 0 || v.stocks[size_t(candidate - 1)] > 0) {
      v.weapon = candidate;
      return;
    }
  }
}

void Craft::contacts(World& w, int craft, int32_t el) {
  if (w.flags.paused) return;
  Values& v = w.values;
  // Invulnerability ignores the ground and shots but not grid 2, so pick-ups can still be taken.
  if (v.invulnerable_ms <= 0) {
    // Scraping the ground or a tall piece: one unit a millisecond.
    if (w.contact_test(0, craft) >= 0) {
      w.contact_handled = true;
      w.play_at(effect::kScrape, w.craft_x);
      // The cost includes the kept remainder of a rated contact, which is then spent.
      v.energy -= el + energy_left.remainder;
      energy_left.remainder = 0;
    }
    const int shot = w.contact_test(1, craft);
    if (shot >= 0) contact_rule(w, shot, el);
  }
  const int other = w.contact_test(2, craft);
  if (other >= 0) contact_rule(w, other, el);
}

void Craft::contact_rule(World& w, int other, int32_t el) {
  Object& t = w.object(other);
  const KindInfo& k = *t.info;
  Values& v = w.values;
  w.contact_handled = true;
  if (k.family == Family::pick_up && k.pick_up != PickUp::none) {
    // A negative strength marks a pick-up already taken, so a pick-up touched on several frames
    // counts once.
    if (t.strength < 0) return;  // already taken
    pick_up(w, k.pick_up);
    // A full energy refill also drops the partial cost.
    if (k.pick_up == PickUp::energy) energy_left = {};
    w.play_at(effect::kPickUp, t.sx);
    t.strength = -1;
    w.add_score(kPickUpScore);
    return;
  }
  if (k.contact_rate > 0) {
    if (v.invulnerable_ms > 0) return;
    // Costs (elapsed + remainder) * rate tenths, keeping the leftover tenths; with el 16 and rate
    // 3, the first frame costs 4 and keeps 8, and the next costs (16 + 8) * 3 = 72, that is 7,
    // keeping 2.
    const int64_t total = int64_t(el + energy_left.remainder) * k.contact_rate;
    v.energy -= static_cast<int>(total / 10);
    energy_left.remainder = static_cast<int32_t>(total % 10);
    w.play_at(effect::kScrape, w.craft_x);
    // The end enemies stand their ground: the craft pays, they go on.
    if (!is_end_enemy(k.id)) t.strength = -1;
    return;
  }
  // Any other contact removes the object.
  t.strength = -1;
}

void Craft::pick_up(World& w, PickUp what) {
  Values& v = w.values;
  switch (what) {
    // Weapon stocks stop at 3, 3 and 5, and taking a weapon also selects it.
    case PickUp::weapon1: v.stocks[0] = std::min(3, v.stocks[0] + 1), v.weapon = 1; break;
    case PickUp::weapon2: v.stocks[1] = std::min(3, v.stocks[1] + 1), v.weapon = 2; break;
    case PickUp::weapon3: v.stocks[2] = std::min(5, v.stocks[2] + 1), v.weapon = 3; break;
    case PickUp::energy: v.energy = kFullEnergy; break;
    case PickUp::life: ++v.lives; break;
    case PickUp::extra_weapon: v.extra_weapon = true; break;
    case PickUp::shield:
      // A fourth shield becomes the spare life instead.
      if (v.shields < 3) ++v.shields;
      else v.spare_life = 1;
      break;
    case PickUp::none: break;
  }
}

void Craft::lose(World& w) {
  Values& v = w.values;
  w.play_at(effect::kCraftLost, w.craft_x);
  w.flags.level_start = true;
  // A spare life is used up first, then a shield.
  if (v.spare_life > 0) --v.spare_life;
  else if (v.shields > 0) --v.shields;
  for (int i = 1; i <= 3; ++i) {
    int& stock = v.stocks[size_t(i - 1)];
    if (stock <= 0) continue;
    // A weapon whose last stock is lost falls back to weapon 0.
    if (v.weapon == i && stock == 1) v.weapon = 0;
    --stock;
  }
  v.extra_weapon = false;
  // The craft re-enters at x between 0 and 600 and y between 40 and 400.
  w.entry_x = std::clamp(w.craft_x, kEntryMinX, kEntryMaxX);
  w.add_sprite(sprite::kCraftExplosion, w.craft_x + w.scroll() - 800, w.craft_y - 28);
  w.craft_y = std::clamp(w.craft_y, kEntryMinY, kEntryMaxY);
  --v.lives;
  v.hold_ms = 0;
  // The craft object ends and the slot is freed, so the next update finds no craft in play.
  if (slot >= 0) w.object(slot).finished = true;
  slot = -1;
  firing = fire_was_held = charge_sounded = false;
  w.add_sprite(sprite::kCraftLostBanner, 0, kBannerY);
  w.play_pan(effect::kBanner, 0);
}

}  // namespace tarvesk
