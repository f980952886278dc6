// Every kind's spawn and update routine, chosen by its family and, where a kind does
// more, by its identifier. Positions: scenery on its layer's position, everything on the
// ground (and what it leaves behind) on the scroll, flyers and shots on the screen.
#include <algorithm>

#include "game/world.h"

namespace tarvesk {

namespace {

constexpr int kFlyerSmokeMs = 80;
constexpr int kEnemyShotSpeed = 300, kHeavyShotSpeed = 220;  // pixels a second
constexpr int kPlayerShotSpeed = 1000;
constexpr int kGroundFireMs = 1800, kEndEnemyFireMs = 1100;
constexpr int kFinalDelayMs = 3300;
constexpr int kFinalInvulnerableMs = 10000;
constexpr int kEntryInvulnerableMs = 4000;
constexpr int kEntryMsPerPixel = 3;  // the craft comes in at its own height
constexpr int kCoreCountdownMs = 20000;  // the core turns into the end enemy after this on screen
constexpr int kFinalExplosionScore = 10000;
constexpr int kLargeExplosion = 172;
constexpr int kBannerTravel = 109, kBannerInMs = 11, kBannerOutMs = 9;

int role_of(const World& w, int kind) {
  const SceneInfo* s = w.info();
  if (!s || !s->first_kind || kind < s->first_kind || kind > s->first_kind + ROLE_GUARDIAN_SHOT) return -1;
  return kind - s->first_kind;
}

int frame_width(const Object& o) { return o.source.right - o.source.left; }

bool off_left(const Object& o) {
  const int w = std::max(frame_width(o), 1);
  return o.sx + w < 0;
}

bool off_screen(const Object& o) {
  return off_left(o) || o.sx > Display::kWidth + 400 || o.sy > 1000 || o.sy + (o.source.bottom - o.source.top) < -200;
}

// Frames in turn at the kind's step; true once the last frame has been shown its time.
bool animate(Object& o, int32_t elapsed, bool once) {
  const KindInfo& k = *o.info;
  if (k.frames <= 1 || k.frame_ms == 0) return false;
  o.frame_ms += elapsed;
  while (o.frame_ms >= k.frame_ms) {
    o.frame_ms -= k.frame_ms;
    if (o.frame + 1 >= k.frames) {
      if (once) return true;
      o.frame = 0;
    } else {
      ++o.frame;
    }
  }
  return false;
}

}  // namespace

void World::spawn(const QueueEntry& e) {
  const KindInfo* k = find_kind(e.sprite);
  if (!k) return;
  const int role = role_of(*this, e.sprite);
  switch (k->family) {
    case Family::path_flyer: {
      // The flyer's path starts from where its record puts it on the screen.
      const int slot = make_object(e.sprite, e.position, e.coordinate);
      if (slot < 0) return;
      Object& o = object(slot);
      o.value = e.first;  // the path; a carrier's first parameter is what it carries
      o.value2 = e.second;
      if (role == ROLE_CARRIER) {
        o.value2 = e.first + 1;
        o.value = 0;
      } else if (!e.with_parameters || !info_ || info_->paths.empty()) {
        o.value = 0;
      }
      if (info_ && !info_->paths.empty()) o.value %= static_cast<int32_t>(info_->paths.size());
      o.step = 0;
      o.sx = e.position - scroll_ + 800;
      o.sy = e.coordinate;
      o.timer = 0;
      o.x = o.sx;  // the path's origin on the screen
      return;
    }
    case Family::enemy_shot: {
      const int slot = make_object(e.sprite, e.position, e.coordinate);
      if (slot < 0) return;
      Object& o = object(slot);
      if (e.sprite == sprite::kLightning) {
        // The storm's lightning strikes at a place on the screen, in front of the craft.
        o.sx = e.position - scroll_;
        o.sy = e.coordinate;
        return;
      }
      o.sx = e.position - scroll_ + 800;
      o.sy = e.coordinate;
      // Aimed at the craft where it is now.
      const int speed = role == ROLE_SHOT ? kEnemyShotSpeed : kHeavyShotSpeed;
      int dx = craft_x + 40 - o.sx, dy = craft_y + 20 - o.sy;
      const int len = std::max(1, std::abs(dx) + std::abs(dy));
      if (dx >= 0 && role == ROLE_GUARDIAN_SHOT) dx = -len / 2;  // the guardian only fires forward
      o.value = dx * speed / len;
      o.value2 = dy * speed / len;
      if (o.value == 0 && o.value2 == 0) o.value = -speed;
      return;
    }
    case Family::player_shot: {
      const int slot = make_object(e.sprite, e.position, e.coordinate);
      if (slot < 0) return;
      Object& o = object(slot);
      o.sx = e.position - scroll_ + 800;
      o.sy = e.coordinate;
      // Slanted shots climb or sink as they go.
      o.value = kPlayerShotSpeed;
      o.value2 = e.sprite == 162 ? -250 : e.sprite == 164 ? 250 : e.sprite == 153 ? 120 : 0;
      if (e.sprite == 165) o.value = -kPlayerShotSpeed;
      if (e.sprite == 154) o.value = kPlayerShotSpeed / 2, o.value2 = 300;  // the bomb falls away
      return;
    }
    case Family::end_enemy: {
      const int slot = make_object(e.sprite, e.position, e.coordinate);
      if (slot < 0) return;
      Object& o = object(slot);
      o.value = e.sprite == sprite::kCountedEndEnemy ? kCoreCountdownMs : 0;
      o.value2 = e.coordinate;  // the middle of its rise and fall
      // The reef's guardian brings its turret.
      if (e.sprite == 330) add_sprite(331, e.position + 20, e.coordinate + 60);
      return;
    }
    case Family::craft: {
      const int slot = make_object(e.sprite, e.position, e.coordinate);
      if (slot < 0) return;
      Object& o = object(slot);
      if (e.sprite == sprite::kCraftEntry) {
        o.sx = -96;
        o.sy = craft_y;
        o.frame = 0;
      } else if (e.sprite == sprite::kCraftEntryGlow) {
        o.sx = e.position;
        o.sy = e.coordinate;
      } else {
        o.sx = craft_x;
        o.sy = craft_y;
        o.frame = 3;
      }
      return;
    }
    default: {
      make_object(e.sprite, e.position, e.coordinate);
      return;
    }
  }
}

// A hit enemy that has lost its strength: its score, its sound, its remains.
static void destroy(World& w, Object& o) {
  const KindInfo& k = *o.info;
  w.add_score(k.score);
  if (k.end_effect >= 0) w.play_at(k.end_effect, o.sx);
  if (k.remains) w.add_sprite(k.remains, o.sx + w.scroll() - 800, o.sy);
  o.finished = true;
}

void World::update(int slot) {
  Object& o = objects_[size_t(slot)];
  const KindInfo& k = *o.info;
  const int32_t el = elapsed_;
  const bool levels = scene_ != 7 && scene_ != 10;
  const bool running = !flags.paused;
  switch (k.family) {
    case Family::scenery_far:
    case Family::scenery_near: {
      o.sx = o.x - (k.family == Family::scenery_far ? layer1_ : layer2_) + 800;
      o.sy = o.y;
      if (off_left(o)) o.finished = true;
      return;
    }
    case Family::set_piece: {
      if (levels) {
        o.sx = o.x - scroll_ + 800;
        o.sy = o.y;
        if (running) animate(o, el, false);
        if (off_left(o)) o.finished = true;
        else if (k.grid == Grid::body) register_in_grid(0, slot);
      } else if (running) {
        animate(o, el, false);  // the title's twinkling stars
      }
      return;
    }
    case Family::ground_unit: {
      o.sx = o.x - scroll_ + 800;
      o.sy = o.y;
      if (o.strength < 0) return destroy(*this, o);
      if (off_left(o)) {
        o.finished = true;
        return;
      }
      if (!running) return;
      animate(o, el, false);
      register_in_grid(2, slot);
      const int role = role_of(*this, o.kind);
      // Tanks and turrets fire at the craft while they are on the screen.
      const bool gun = role == ROLE_TANK || role == ROLE_TURRET || o.kind == 490 || o.kind == 794;
      if (gun && !flags.level_start && o.sx > 0 && o.sx < 780) {
        o.timer += el;
        if (o.timer >= kGroundFireMs + (slot % 7) * 100) {
          o.timer = 0;
          const int shot = info_ ? info_->first_kind + (role == ROLE_TURRET ? ROLE_HEAVY_SHOT : ROLE_SHOT) : 0;
          if (add_sprite(shot, o.x, o.y + 4)) play_at(effect::kEnemyFire, o.sx);
        }
      }
      return;
    }
    case Family::path_flyer: {
      if (o.strength < 0) {
        // A carrier leaves what it carries.
        if (role_of(*this, o.kind) == ROLE_CARRIER && info_ && o.value2 >= 1 && o.value2 <= 7) {
          const uint16_t pick = info_->pick_ups[size_t(o.value2 - 1)];
          if (pick) add_sprite(pick, o.sx + scroll_ - 800, o.sy);
        }
        return destroy(*this, o);
      }
      if (running) {
        animate(o, el, false);
        o.timer += el;
        const int step_ms = info_ && info_->path_step_ms ? info_->path_step_ms : 18;
        o.step += o.move.add(el, step_ms);
        // Smoke behind the flyers of the open-air levels.
        if (info_ && info_->smoke) {
          if (o.timer >= kFlyerSmokeMs) {
            o.timer -= kFlyerSmokeMs;
            add_sprite(info_->smoke, o.sx + frame_width(o) + scroll_ - 800, o.sy + 8);
          }
        }
      }
      const auto* path = info_ && !info_->paths.empty() ? &info_->paths[size_t(o.value)] : nullptr;
      if (!path || o.step >= static_cast<int32_t>(path->size())) {
        o.finished = true;  // the path's end
        return;
      }
      const PathPoint& p = (*path)[size_t(o.step)];
      o.sx = o.x + p.x;
      o.sy = o.y + p.y;
      if (running) register_in_grid(2, slot);
      return;
    }
    case Family::enemy_shot: {
      if (o.strength < 0) {
        o.finished = true;
        return;
      }
      if (o.kind == sprite::kLightning) {
        if (running && animate(o, el, true)) o.finished = true;
        else if (running) register_in_grid(1, slot);
        return;
      }
      if (running) {
        o.sx += o.move.add(o.value * el, 1000);
        o.sy += o.move2.add(o.value2 * el, 1000);
        animate(o, el, false);
      }
      if (off_screen(o)) o.finished = true;
      else if (running) register_in_grid(1, slot);
      return;
    }
    case Family::explosion: {
      o.sx = o.x - scroll_ + 800;
      o.sy = o.y;
      if (!running) return;
      if (animate(o, el, true)) {
        o.finished = true;
        if (o.kind == sprite::kFinalExplosion) {
          add_score(kFinalExplosionScore);
          flash(Flash::long_yellow);
        }
      }
      return;
    }
    case Family::pick_up: {
      o.sx = o.x - scroll_ + 800;
      o.sy = o.y;
      if (o.strength < 0 || off_left(o)) {
        o.finished = true;  // taken, or gone by
        return;
      }
      if (running) {
        animate(o, el, false);
        register_in_grid(2, slot);
      }
      return;
    }
    case Family::end_enemy: {
      o.sx = o.x - scroll_ + 800;
      if (o.strength < 0) {
        const bool body = o.kind != 331 && o.kind != 1024 && o.kind != 1025;
        if (body) {
          // The guardian's parts go down with it; the level ends after the final explosion.
          for (auto& l : layers_)
            for (int s : l) {
              Object& part = objects_[size_t(s)];
              if (s != slot && part.info->family == Family::end_enemy && !part.finished) {
                part.finished = true;
                add_sprite(kLargeExplosion, part.sx + scroll_ - 800, part.sy);
              }
            }
          add_sprite(sprite::kFinalExplosion, o.sx + scroll_ - 800, o.sy);
          values.invulnerable_ms = kFinalInvulnerableMs;
          final_countdown = kFinalDelayMs;
        }
        return destroy(*this, o);
      }
      if (running) {
        animate(o, el, false);
        // A slow rise and fall about its place.
        o.step += el;
        const int phase = (o.step / 20) % 240;
        o.sy = o.value2 + (phase < 120 ? phase - 60 : 180 - phase);
        if (o.kind == sprite::kCountedEndEnemy && o.sx < 800 && o.value > 0) o.value -= el;
        register_in_grid(2, slot);
        if (!flags.level_start && o.sx < 800 && o.sx > 0 && info_ && info_->first_kind) {
          o.timer += el;
          if (o.timer >= kEndEnemyFireMs) {
            o.timer = 0;
            add_sprite(info_->first_kind + ROLE_GUARDIAN_SHOT, o.x, o.sy + 60);
            play_at(effect::kSceneOwn3, o.sx);
          }
        }
      }
      return;
    }
    case Family::craft: {
      if (o.kind == sprite::kCraftEntry) {
        // The craft flies in from the left; at its place the level starts.
        if (running) o.sx += o.move.add(el, kEntryMsPerPixel);
        o.sy = craft_y;
        o.frame = 3;
        if (o.sx >= entry_x) {
          o.finished = true;
          craft_x = entry_x;
          values.energy = 900;
          values.invulnerable_ms = kEntryInvulnerableMs;
          flags.level_start = false;
          add_sprite(values.alt_craft ? sprite::kCraftAlt : sprite::kCraft, 0, 0);
          add_sprite(sprite::kCraftEntryGlow, craft_x + 24, craft_y - 4);
          play_at(effect::kCraftEntry, craft_x);
        }
        return;
      }
      if (o.kind == sprite::kCraftEntryGlow) {
        if (running && animate(o, el, true)) o.finished = true;
        return;
      }
      // The craft itself shows where it is; it counts its invulnerability down.
      o.sx = craft_x;
      o.sy = craft_y;
      if (running && values.invulnerable_ms > 0) values.invulnerable_ms -= el;
      return;
    }
    case Family::player_shot: {
      if (o.kind == sprite::kShield167 || o.kind == sprite::kShield168) {
        // A field goes with the craft and wears down what it touches.
        o.sx = craft_x;
        o.sy = craft_y - 10;
        if (running) {
          animate(o, el, false);
          player_shot_hits(slot);
        }
        return;
      }
      if (running) {
        o.sx += o.move.add(o.value * el, 1000);
        o.sy += o.move2.add(o.value2 * el, 1000);
        animate(o, el, false);
        player_shot_hits(slot);
      }
      if (o.finished) return;
      if (off_screen(o)) o.finished = true;
      return;
    }
    case Family::widget: {
      update_widget(o);
      return;
    }
    case Family::banner: {
      // Slides down into view, waits for fire, slides back up; then the craft comes again
      // or, after the last life, the game is over.
      o.sx = (Display::kWidth - frame_width(o)) / 2;
      o.sy = o.y - kBannerTravel + o.value;
      if (!running) return;
      if (o.step == 0) {
        o.value = std::min(kBannerTravel, o.value + o.move.add(el, kBannerInMs));
        if (o.value >= kBannerTravel) o.step = 1;
      } else if (o.step == 1) {
        if (fire) o.step = 2, o.move = {};
      } else {
        o.value -= o.move.add(el, kBannerOutMs);
        if (o.value <= 0) {
          o.finished = true;
          if (o.kind == sprite::kGameOverBanner) {
            game_over_due = true;
          } else if (values.lives > 0) {
            add_sprite(sprite::kCraftEntry, 0, 0);
            if (values.alt_craft) {
              values.alt_craft = false;
              add_sprite(sprite::kShield167, 0, 0);
            }
          } else {
            add_sprite(sprite::kGameOverBanner, 0, o.y);  // no craft left: the game is over
          }
        }
      }
      o.sy = o.y - kBannerTravel + o.value;
      return;
    }
    case Family::glyph:
      o.sx = o.x;  // the title's column moves them
      o.sy = o.y;
      return;
  }
}

// A player's shot against what it meets: the third grid first (pick-ups passed over),
// then the hostile-body grid, where it ends.
void World::player_shot_hits(int slot) {
  Object& shot = objects_[size_t(slot)];
  const int id = shot.kind;
  const bool charged = id >= sprite::kCharged1 && id <= sprite::kCharged3;
  const bool field = id == sprite::kShield167 || id == sprite::kShield168;
  auto proof = [](int kind, std::span<const uint16_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  const int hit = test_grid_except(2, slot, Family::pick_up);
  if (hit >= 0) {
    Object& t = objects_[size_t(hit)];
    const bool end_enemy =
        is_end_enemy(t.kind) && (t.kind != sprite::kCountedEndEnemy || t.value <= 0);
    if (field) {
      if (!end_enemy && !proof(t.kind, sprite::kFieldProof))
        t.strength = static_cast<int16_t>(t.strength - (id == sprite::kShield167 ? 4 : 2));
    } else if (end_enemy) {
      // In the dunes a normal shot already past the guardian's front flies over it.
      const bool passes = scene_ == 1 && !charged && shot.sx > t.sx + t.info->box.x + 10;
      if (!passes) {
        if (flags.scroll_end) {
          if (scene_ != 8) flash(Flash::white);
          play_pan(effect::kEndEnemyHit, 0);
          t.strength = static_cast<int16_t>(t.strength - shot.strength);
        }
        shot.strength = -1;
      }
    } else if (!charged) {
      if (!proof(t.kind, sprite::kShotProof)) t.strength = static_cast<int16_t>(t.strength - shot.strength);
      shot.strength = -1;
    } else if (t.strength < shot.strength && !proof(t.kind, sprite::kShotProof)) {
      // A charged shot goes through what it can destroy, losing that much of itself.
      shot.strength = static_cast<int16_t>(shot.strength - std::max<int16_t>(t.strength, 0));
      t.strength = -1;
    } else {
      t.strength = static_cast<int16_t>(t.strength - shot.strength);
      shot.strength = -1;
    }
  }
  if (field) return;
  if (test_grid(0, slot) >= 0 || shot.strength < 0) {
    if (shot.info->hit_effect >= 0) play_at(shot.info->hit_effect, shot.sx);
    if (shot.info->remains) add_sprite(shot.info->remains, shot.sx + scroll_ - 800, shot.sy);
    shot.finished = true;
  }
}

// The status panel's indicators follow the game's values; the other widgets (the pause
// menu, the title's controls) stay as placed.
void World::update_widget(Object& o) {
  const int id = o.kind;
  const Values& v = values;
  o.sx = o.x;
  o.sy = o.y;
  if (id >= sprite::kScoreDigit1 && id < sprite::kScoreDigit1 + 6) {
    int64_t s = v.score;
    for (int i = 0; i < id - sprite::kScoreDigit1; ++i) s /= 10;
    o.frame = static_cast<int>(s % 10);
  } else if (id >= sprite::kLifeLamp1 && id < sprite::kLifeLamp1 + 9) {
    o.hidden = v.lives < id - sprite::kLifeLamp1 + 1;
  } else if (id >= sprite::kChargeLamp1 && id < sprite::kChargeLamp1 + 10) {
    o.hidden = v.hold_ms < 200 + 100 * (id - sprite::kChargeLamp1);
  } else if (id >= sprite::kWeaponMark0 && id <= sprite::kWeaponMark1) {
    constexpr int weapon_of[4] = {0, 3, 2, 1};
    o.hidden = v.weapon != weapon_of[id - sprite::kWeaponMark0];
  } else if (id == sprite::kExtraWeaponMark) {
    o.hidden = !v.extra_weapon;
  } else if (id == sprite::kSpareLifeMark) {
    o.hidden = v.spare_life <= 0;
  } else if (id == sprite::kAltCraftMark) {
    o.hidden = !v.alt_craft;
  } else if (id >= sprite::kShieldLamp1 && id < sprite::kShieldLamp1 + 3) {
    o.hidden = v.shields < id - sprite::kShieldLamp1 + 1;
  } else if (id >= sprite::kGauge1 && id < sprite::kGauge1 + 8) {
    const int k = (id - sprite::kGauge1) / 2 + 1;
    const bool edge = (id - sprite::kGauge1) % 2 == 1;
    o.hidden = edge ? !(v.energy >= 100 * k + 1 && v.energy <= 100 * k + 400) : !(v.energy > 100 * k);
  }
}

}  // namespace tarvesk
