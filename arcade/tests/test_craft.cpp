// The player's craft on a world without devices: speed steps and their table, fire and
// charge, weapons and stocks, contacts with their costs, pick-ups and the loss of a craft;
// the high-score table's insertion and the title's hit areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/craft.h"
#include "game/scene_runner.h"
#include "game/world.h"

using namespace tarvesk;

namespace {

// Records the effect id of every play_at and play_pan call and drops the second argument, so tests
// can count how often a sound was asked for without any audio device.
struct Effects : EffectSink {
  std::vector<int> played;
  void play_at(int effect, int) override { played.push_back(effect); }
  void play_pan(int effect, int) override { played.push_back(effect); }
  // Counts the recorded requests equal to effect; the result is 0 when it was never played.
  int count(int effect) const { return static_cast<int>(std::count(played.begin(), played.end(), effect)); }
};

// A world of one scene with the craft in play.
struct Flight {
  World w;
  Effects effects;
  Craft craft;
  // Passed to every Craft::update; the exit test sets it to kExitAfterMs to start the automatic
  // exit, and the other tests leave it at 0.
  int32_t end_timer = 0;

  // Resets the world to the given scene with this sink as its effect output and the other two
  // arguments null. It then clears level_start so the craft flies at once and puts it at (100,
  // 300). Finally it queues the craft sprite and spawns the queue, so the craft exists before the
  // first frame.
  explicit Flight(int scene = 1) {
    w.reset(scene, scene_info(scene), nullptr, &effects, nullptr);
    w.flags.level_start = false;
    w.craft_x = 100;
    w.craft_y = 300;
    w.add_sprite(sprite::kCraft, 0, 0);
    w.spawn_queued();
  }
  // One frame as the scene runner orders it.
  void frame(const Controls& c, int32_t ms) {
    // The steps keep the scene runner's order: parity, frame start, the craft, the layers, then
    // removal. The pick-up and ground tests count frames on this order: an object made between
    // frames registers in one frame and meets the craft in the next.
    w.toggle_parity();
    w.begin_update(ms);
    craft.update(w, c, ms, end_timer);
    w.update_layers(false);
    w.remove_finished();
  }
};

// Mixes the gtest fixture with a scene 1 Flight, so test bodies reach w, craft, effects and frame
// directly.
struct CraftTest : ::testing::Test, Flight {};

// With 1 ms frames the step is 13 after 153 ms and reaches kMaxSpeedStep on the 154th. At that
// step 30 ms move the craft exactly 10 pixels, one per 3 ms.
TEST_F(CraftTest, HoldingRightReachesTopSpeedAfter154MsThenAPixelEvery3Ms) {
  Controls right;
  right.right = true;
  for (int t = 1; t <= 153; ++t) frame(right, 1);
  EXPECT_EQ(craft.h_speed, 13);
  frame(right, 1);
  EXPECT_EQ(craft.h_speed, kMaxSpeedStep);
  const int x0 = w.craft_x;
  for (int t = 0; t < 30; ++t) frame(right, 1);
  EXPECT_EQ(w.craft_x - x0, 10);
  // Let go: the speed falls at the same rate and the craft comes to rest.
  for (int t = 0; t < 14 * 11 + 11; ++t) frame(Controls{}, 1);
  EXPECT_EQ(craft.h_state, 0);
  const int x1 = w.craft_x;
  // One long 50 ms frame at rest still moves nothing, so no leftover remainder pushes a stopped
  // craft.
  frame(Controls{}, 50);
  EXPECT_EQ(w.craft_x, x1);
}

TEST_F(CraftTest, TheSameMovementWhateverTheFrameLength) {
  // Every division keeps its remainder: 1 ms frames and 7 ms frames end at one place.
  Controls rd;
  rd.right = rd.down = true;
  // Both flights last 700 ms, here 700 frames of 1 ms and there 100 frames of 7 ms. The 2 pixel
  // tolerance absorbs rounding at frame edges, and the last check makes sure the craft really
  // travelled more than 150 pixels.
  for (int t = 0; t < 700; ++t) frame(rd, 1);
  const int x1 = w.craft_x, y1 = w.craft_y;
  Flight other;
  for (int t = 0; t < 100; ++t) other.frame(rd, 7);
  EXPECT_NEAR(other.w.craft_x, x1, 2);
  EXPECT_NEAR(other.w.craft_y, y1, 2);
  EXPECT_GT(x1, 100 + 150);
}

TEST_F(CraftTest, TheCraftStaysInsideItsLimitsAndTheViewFollowsIt) {
  Controls c;
  c.down = c.left = true;
  // Three seconds of down-left at 10 ms frames drive the craft into both held limits.
  for (int t = 0; t < 300; ++t) frame(c, 10);
  EXPECT_LT(w.craft_y, kLowLimitHeld);
  EXPECT_GE(w.craft_x, kLeftLimitHeld);
  // The view stops following at the bottom of its range.
  EXPECT_GE(w.view_offsets[0], kViewSpan / 2 - 2);
  EXPECT_LE(w.view_offsets[0], kViewSpan / 2);
  // The other two layers follow layer 0 in fixed integer ratios: an offset of 100 gives 40 for
  // layer 1 and 150 for layer 2.
  EXPECT_EQ(w.view_offsets[1], w.view_offsets[0] * 2 / 5);
  EXPECT_EQ(w.view_offsets[2], w.view_offsets[0] * 3 / 2);
  // Down tilts toward frame 6, letting go returns to level flight.
  EXPECT_EQ(craft.tilt_frame, 6);
  c = {};
  c.up = c.right = true;
  for (int t = 0; t < 300; ++t) frame(c, 10);
  EXPECT_GE(w.craft_y, kLeftLimitHeld);
  EXPECT_LT(w.craft_x, kRightLimit);
  EXPECT_EQ(craft.tilt_frame, 0);
  // One second with no controls brings the tilt back to state 0.
  for (int t = 0; t < 100; ++t) frame(Controls{}, 10);
  EXPECT_EQ(craft.tilt_state, 0);
}

// One row of the fire table: how long fire is held, when the first shot sound is expected, and the
// sprite, effect and number of charge-ready sounds that must follow.
struct FireCase {
  const char* what;
  int hold_ms;           // fire held this long, in 10 ms frames
  int fired_after_ms;    // from the press; -1: while still held
  int sprite;
  int effect;
  int charge_sounds;
};

TEST(CraftFire, WhatAHoldOfFireFires) {
  // The rows mark the thresholds. A hold under 300 ms gives a plain shot on release. Holds of 300,
  // 600 and 1400 ms give charged shots 1, 2 and 3, and the last also plays one ready sound. A 4 s
  // hold fires by itself at 2510 ms and plays the ready sound twice.
  const FireCase cases[] = {
      {"a tap fires 100 ms after the press", 30, 100, sprite::kShot0, effect::kShot0, 0},
      {"just short of a charge", 290, 300, sprite::kShot0, effect::kShot0, 0},
      {"charged shot 1", 300, 310, sprite::kCharged1, effect::kChargedShot, 0},
      {"exactly 600 ms is charged shot 2", 600, 610, sprite::kCharged2, effect::kChargedShot, 0},
      {"charged shot 3", 1400, 1410, sprite::kCharged3, effect::kChargedShot, 1},
      {"held too long fires by itself, and charges again", 4000, 2510, sprite::kCharged3, effect::kChargedShot, 2},
  };
  for (const FireCase& fc : cases) {
    SCOPED_TRACE(fc.what);
    // Each case gets a fresh Flight so sounds and sprites from one case never count in the next.
    Flight t;
    Controls fire;
    fire.fire = true;
    int t_ms = 0, fired_at = -1;
    bool seen = false;
    for (; t_ms < 4000; t_ms += 10) {
      const bool held = t_ms < fc.hold_ms;
      t.frame(held ? fire : Controls{}, 10);
      // Kept as a running flag because a shot sprite can leave the world before the loop ends.
      seen = seen || t.w.count_kind(fc.sprite) > 0;
      // The firing time is the end of the 10 ms frame whose update first played a shot sound. A 30
      // ms tap therefore reports 100.
      if (fired_at < 0 && (t.effects.count(effect::kShot0) || t.effects.count(effect::kChargedShot))) fired_at = t_ms + 10;
    }
    EXPECT_EQ(fired_at, fc.fired_after_ms);
    EXPECT_GE(t.effects.count(fc.effect), 1);
    EXPECT_EQ(t.effects.count(effect::kChargeReady), fc.charge_sounds);
    EXPECT_TRUE(seen);
  }
}

TEST(CraftFire, ShotsAreTheWeaponsOwnAndTheExtraWeaponAddsItsShot) {
  Flight t;
  Values& v = t.w.values;
  v.weapon = 1;
  v.stocks = {3, 0, 0};
  v.extra_weapon = true;
  // Calls release_fire directly at 120 ms instead of driving the fire control; spawn_queued then
  // makes the queued shots countable.
  t.craft.release_fire(t.w, 120);
  t.w.spawn_queued();
  // Weapon 1 with stock plus the extra weapon gives exactly one each of kinds 160 to 164 and one
  // extra shot, with one kShot1 sound.
  for (int k : {160, 161, 162, 163, 164, int(sprite::kExtraShot)}) EXPECT_EQ(t.w.count_kind(k), 1) << k;
  EXPECT_EQ(t.effects.count(effect::kShot1), 1);
  // Shots leave the craft at the scene's offset.
  const int slot = [&] {
    for (int s : t.w.layer(LAYER_PLAYER_SHOTS))
      if (t.w.object(s).kind == 160) return s;
    return -1;
  }();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(t.w.object(slot).sx, t.w.craft_x + scene_info(1)->shot_offset[0]);
  // normal_shots gives two entries for (1, 1, false), and with the last argument true the first
  // entry for (0, 0) is the kShot349 sprite.
  EXPECT_EQ(Craft::normal_shots(1, 1, false).size(), 2u);
  EXPECT_EQ(Craft::normal_shots(0, 0, true)[0].sprite, sprite::kShot349);
}

TEST(CraftWeapons, NextWeaponSkipsEmptyStocks) {
  const struct {
    std::array<int, 3> stocks;
    int from;
    std::vector<int> then;
  } cases[] = {
      {{0, 0, 0}, 0, {0, 0}},
      {{1, 0, 2}, 0, {1, 3, 0, 1}},
      {{0, 3, 0}, 2, {0, 2, 0}},
  };
  // Weapon n draws on stocks[n - 1], and weapon 0 needs no stock. From 0 with stocks {1, 0, 2} the
  // cycle runs 1, then 3 (2 is empty), then back to 0. From 2 with {0, 3, 0}, weapon 3 is empty,
  // so the next is 0.
  for (const auto& c : cases) {
    Values v;
    v.stocks = c.stocks;
    v.weapon = c.from;
    for (int w : c.then) {
      Craft::next_weapon(v);
      EXPECT_EQ(v.weapon, w);
    }
  }
  // Left Alt acts on its release.
  Flight t;
  t.w.values.stocks = {1, 0, 0};
  Controls alt;
  alt.next_weapon = true;
  // Holding the key changes nothing; the switch happens on the frame where it is let go.
  t.frame(alt, 10);
  EXPECT_EQ(t.w.values.weapon, 0);
  t.frame(Controls{}, 10);
  EXPECT_EQ(t.w.values.weapon, 1);
}

TEST(CraftPickUps, EachPickUpAndItsLimits) {
  const struct {
    PickUp what;
    Values before;
    std::function<void(const Values&)> check;
  } cases[] = {
      {PickUp::weapon1, [] { Values v; v.stocks = {3, 0, 0}; return v; }(),
       [](const Values& v) { EXPECT_EQ(v.stocks[0], 3); EXPECT_EQ(v.weapon, 1); }},
      {PickUp::weapon2, Values{}, [](const Values& v) { EXPECT_EQ(v.stocks[1], 1); EXPECT_EQ(v.weapon, 2); }},
      {PickUp::weapon3, [] { Values v; v.stocks = {0, 0, 4}; return v; }(),
       [](const Values& v) { EXPECT_EQ(v.stocks[2], 5); EXPECT_EQ(v.weapon, 3); }},
      {PickUp::energy, [] { Values v; v.energy = 12; return v; }(), [](const Values& v) { EXPECT_EQ(v.energy, 900); }},
      {PickUp::life, [] { Values v; v.lives = 9; return v; }(), [](const Values& v) { EXPECT_EQ(v.lives, 10); }},
      {PickUp::extra_weapon, Values{}, [](const Values& v) { EXPECT_TRUE(v.extra_weapon); }},
      {PickUp::shield, [] { Values v; v.shields = 2; return v; }(),
       [](const Values& v) { EXPECT_EQ(v.shields, 3); EXPECT_EQ(v.spare_life, 0); }},
      {PickUp::shield, [] { Values v; v.shields = 3; return v; }(),
       [](const Values& v) { EXPECT_EQ(v.shields, 3); EXPECT_EQ(v.spare_life, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.what));
    // The volcano's pick-up of that kind, met by the craft through the grid.
    const SceneInfo* s = scene_info(5);
    uint16_t kind = 0;
    // The last nonzero kind in scene 5's pick-up list whose kind record gives this pick-up wins.
    for (uint16_t k : s->pick_ups)
      if (k && find_kind(k)->pick_up == c.what) kind = k;
    ASSERT_NE(kind, 0);
    Flight u(5);
    u.w.values = c.before;
    // The x uses the same scroll()-based form as the ground strip below, and the numbers put it
    // near the craft's (100, 300).
    const int p = u.w.make_object(kind, u.w.scroll() - 800 + 110, 305);
    ASSERT_GE(p, 0);
    const int64_t score = u.w.values.score;
    u.frame(Controls{}, 10);  // the pick-up registers
    u.frame(Controls{}, 10);  // the craft meets it
    c.check(u.w.values);
    // Every pick-up, whatever its kind, adds kPickUpScore and plays one kPickUp sound.
    EXPECT_EQ(u.w.values.score - score, kPickUpScore);
    EXPECT_EQ(u.effects.count(effect::kPickUp), 1);
    // The object is gone one frame after it was taken.
    u.frame(Controls{}, 10);
    EXPECT_EQ(u.w.count_kind(kind), 0);
  }
}

TEST_F(CraftTest, ContactsCostEnergyAtTheKindsRateKeepingTheRemainder) {
  // A heavy enemy shot (rate 200): (elapsed + remainder) x 200 / 10.
  const int shot_kind = scene_info(1)->first_kind + ROLE_HEAVY_SHOT;
  ASSERT_EQ(find_kind(shot_kind)->contact_rate, 200);
  w.values.invulnerable_ms = 0;
  // contact_rule takes the touched object's slot and the elapsed milliseconds.
  int s = w.make_object(shot_kind, 0, 0);
  ASSERT_GE(s, 0);
  const int energy = w.values.energy;
  craft.contact_rule(w, s, 7);
  // 7 ms at rate 200 costs 7 x 200 / 10 = 140, and the shot's strength is set to -1.
  EXPECT_EQ(w.values.energy, energy - 7 * 200 / 10);
  EXPECT_EQ(w.object(s).strength, -1);
  EXPECT_EQ(effects.count(effect::kScrape), 1);
  // An invulnerable craft pays nothing.
  w.values.invulnerable_ms = 100;
  s = w.make_object(shot_kind, 0, 0);
  // While invulnerable_ms is above 0 the energy stays at energy - 140 and the shot keeps strength
  // 0.
  craft.contact_rule(w, s, 7);
  EXPECT_EQ(w.values.energy, energy - 140);
  EXPECT_EQ(w.object(s).strength, 0);
  // The end enemy takes the craft's energy but stays.
  w.values.invulnerable_ms = 0;
  s = w.make_object(195, 0, 0);
  // Kind 195 costs 120 over 3 ms, which matches a rate of 400 under the same formula. Its strength
  // stays positive.
  craft.contact_rule(w, s, 3);
  EXPECT_EQ(w.values.energy, energy - 140 - 120);
  EXPECT_GT(w.object(s).strength, 0);
}

TEST_F(CraftTest, ScrapingTheGroundCostsAUnitAMillisecondUntilTheCraftIsLost) {
  w.values.invulnerable_ms = 0;
  w.values.lives = 3;
  w.values.weapon = 2;
  w.values.stocks = {2, 1, 0};
  w.values.extra_weapon = true;
  w.values.shields = 2;
  // A ground strip under the craft.
  const int ground = w.make_object(scene_info(1)->first_kind + ROLE_GROUND, w.scroll() - 800 + 40, 300);
  ASSERT_GE(ground, 0);
  // The first frame only registers the new ground strip; the scraping starts after it.
  frame(Controls{}, 10);
  int frames = 0;
  // The 200 frame cap ends the loop even if the craft is never lost.
  while (w.craft_slot() >= 0 && frames < 200) {
    frame(Controls{}, 10);
    ++frames;
  }
  // 88 to 92 frames of 10 ms, about 900 ms of scraping, before the craft slot disappears.
  EXPECT_GE(frames, 88);
  EXPECT_LE(frames, 92);
  EXPECT_GE(effects.count(effect::kScrape), 80);
  EXPECT_EQ(effects.count(effect::kCraftLost), 1);
  const Values& v = w.values;
  // Losing the craft costs one life, one unit of each stock, the extra weapon and one shield, and
  // it sets level_start.
  EXPECT_EQ(v.lives, 2);
  EXPECT_EQ(v.stocks, (std::array<int, 3>{1, 0, 0}));
  EXPECT_EQ(v.weapon, 0);  // weapon 2 had its last stock
  EXPECT_FALSE(v.extra_weapon);
  EXPECT_EQ(v.shields, 1);
  EXPECT_TRUE(w.flags.level_start);
  frame(Controls{}, 10);
  // The explosion and the lost banner appear one frame after the loss.
  EXPECT_EQ(w.count_kind(sprite::kCraftExplosion), 1);
  EXPECT_EQ(w.count_kind(sprite::kCraftLostBanner), 1);
  // It comes again where it was lost, but never inside the ground.
  EXPECT_EQ(w.entry_x, 100);
  EXPECT_EQ(w.craft_y, 300);
  Flight low;
  low.w.craft_y = 650;
  low.w.craft_x = 700;
  // Losing a craft at (700, 650) moves its entry point back to x 600 and raises it to y 400 or
  // less.
  low.craft.lose(low.w);
  EXPECT_EQ(low.w.entry_x, 600);
  EXPECT_LE(low.w.craft_y, 400);
}

TEST_F(CraftTest, TheAutomaticExitLeavesToTheRight) {
  w.craft_y = 600;
  w.flags.level_complete = true;
  Controls c;
  // Left and fire are held throughout to show that they no longer act once level_complete is set.
  c.left = c.fire = true;  // the player's controls no longer act
  for (int t = 0; t < 100; ++t) frame(c, 10);
  // For one second the craft neither moves nor fires while end_timer is below kExitAfterMs.
  EXPECT_EQ(w.craft_x, 100);
  EXPECT_EQ(effects.count(effect::kShot0), 0);
  end_timer = kExitAfterMs;
  for (int t = 0; t < 300; ++t) frame(c, 10);
  // Once the timer reaches kExitAfterMs, three seconds carry the craft past x 800 and upward from
  // 600.
  EXPECT_GT(w.craft_x, 800);
  EXPECT_LT(w.craft_y, 600);
}

TEST(HighScores, InsertionGoesBeforeTheFirstNotHigher) {
  HighScores t = shipped_high_scores();  // 50000 .. 5000
  const auto name = name_glyphs("NEW");
  // The place is the index of the first entry not higher than the score. A score below the lowest
  // entry gets kHighScoreCount, and inserting it leaves the table equal.
  EXPECT_EQ(high_score_place(t, 4999), kHighScoreCount);
  EXPECT_EQ(insert_high_score(t, 4999, name), t);
  const struct {
    uint32_t score;
    int place;
  } cases[] = {{5000, 7}, {25000, 3}, {25001, 3}, {60000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(high_score_place(t, c.score), c.place);
    const HighScores u = insert_high_score(t, c.score, name);
    // Brute force: the old entries with the new one before its equals, sorted, cut to 8.
    std::vector<HighScore> all(t.begin(), t.end());
    all.insert(all.begin() + c.place, HighScore{c.score, name});
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.score > b.score; }));
    for (int i = 0; i < kHighScoreCount; ++i) EXPECT_EQ(u[size_t(i)], all[size_t(i)]);
  }
  const auto line = high_score_line(HighScore{1234, name_glyphs("AB")});
  EXPECT_EQ(line, (std::vector<uint8_t>{26, 26, 27, 28, 29, 30, kGlyphBlank, 0, 1}));
  // Glyph widths: glyph 0 advances 20 pixels, digit glyphs 22 and the blank 12.
  EXPECT_EQ(glyph_advance(0), 20);
  EXPECT_EQ(glyph_advance(kGlyphDigit0), 22);
  EXPECT_EQ(glyph_advance(kGlyphBlank), 12);
  // Keys map to name glyphs: Q to 16, digit keys from kGlyphDigit0 upward, space to the blank, and
  // keys with no glyph such as F1 to -1.
  EXPECT_EQ(name_key_glyph(kp::DIK_Q), 16);
  EXPECT_EQ(name_key_glyph(kp::DIK_0), kGlyphDigit0);
  EXPECT_EQ(name_key_glyph(kp::DIK_9), kGlyphDigit0 + 9);
  EXPECT_EQ(name_key_glyph(kp::DIK_SPACE), kGlyphBlank);
  EXPECT_EQ(name_key_glyph(kp::DIK_F1), -1);
}

TEST(Title, HitAreasIncludeBothBounds) {
  const struct {
    int x, y, control;
  } cases[] = {{764, 2, TITLE_MINIMISE}, {777, 15, TITLE_MINIMISE}, {778, 15, -1}, {797, 2, TITLE_QUIT},
               {554, 25, TITLE_SPEAKER_LEFT}, {616, 47, TITLE_SPEAKER_SWAP}, {656, 25, TITLE_SPEAKER_RIGHT},
               {582, 61, TITLE_SOUND_KNOB}, {639, 118, TITLE_SOUND_KNOB}, {561, 206, TITLE_SOUND_SWITCH},
               {600, 267, TITLE_MUSIC_KNOB}, {604, 416, TITLE_MUSIC_SWITCH}, {677, 553, TITLE_JOYSTICK_SWITCH},
               {548, 472, TITLE_START}, {585, 519, TITLE_START}, {586, 519, -1}, {0, 0, -1}};
  // Both corners of a hit area are inside it: (764, 2) and (777, 15) are the minimise area but x
  // 778 is not. START covers (548, 472) to (585, 519), x 586 is outside, and the origin hits
  // nothing.
  for (const auto& c : cases) EXPECT_EQ(title_control_at(c.x, c.y), c.control) << c.x << "," << c.y;
}

}  // namespace
