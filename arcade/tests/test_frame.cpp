// The frame of the scenes on the null devices and the simulated clock: the scroll's
// arithmetic, layouts and the schedule, the queues, ring and grids, palette fades and
// flashes, effect and music volumes, and whole scenes run from their load through the
// shell, on the data the build made.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "core/game.h"
#include "devices/null_devices.h"
#include "game/palette_fx.h"
#include "game/rules.h"
#include "game/scene_runner.h"
#include "game/world.h"

using namespace tarvesk;

namespace {

const std::string kData = TARVESK_BUILT_DATA;

// ---- the scroll ---------------------------------------------------------------------------

TEST(Scroll, EightOneMillisecondFramesMakeOneUnit) {
  World w;
  w.reset(1, scene_info(1), nullptr, nullptr, nullptr);
  for (int i = 0; i < 7; ++i) {
    w.advance_scroll(1);
    EXPECT_EQ(w.scroll(), 0);
  }
  w.advance_scroll(1);
  EXPECT_EQ(w.scroll(), 1);
}

TEST(Scroll, AnySplitOfTheTimeGivesTheSameUnits) {
  std::mt19937 rng(33);
  for (int total : {0, 7, 8, 9, 100, 1001, 12345}) {
    for (int trial = 0; trial < 20; ++trial) {
      World w;
      w.reset(1, scene_info(1), nullptr, nullptr, nullptr);
      int left = total;
      while (left > 0) {
        const int part = std::min(left, static_cast<int>(rng() % 40));
        w.advance_scroll(part);
        left -= part;
      }
      EXPECT_EQ(w.scroll(), total / 8) << total;
    }
  }
}

TEST(Scroll, TheTwoLayersFollowAtTwoFifthsAndFiveHalves) {
  const struct {
    int scroll, layer1, layer2;
  } cases[] = {{0, 0, 0}, {1, 0, 2}, {5, 2, 12}, {1199, 479, 2997}, {19400, 7760, 48500}, {-300, -120, -750}};
  World w;
  for (const auto& c : cases) {
    w.set_scroll(c.scroll);
    EXPECT_EQ(w.layer1(), c.layer1) << c.scroll;
    EXPECT_EQ(w.layer2(), c.layer2) << c.scroll;
    EXPECT_EQ(layer1_of(c.scroll), c.layer1);
    EXPECT_EQ(layer2_of(c.scroll), c.layer2);
  }
}

TEST(Scroll, TheScoreGrowsByOneOnlyPastTenUnitsAndOnceAFrame) {
  World w;
  w.reset(1, scene_info(1), nullptr, nullptr, nullptr);
  w.values.score = 0;
  w.advance_scroll(80);  // 10 units: not past 10
  EXPECT_EQ(w.values.score, 0);
  w.advance_scroll(8);  // 11
  EXPECT_EQ(w.values.score, 1);
  w.advance_scroll(80);  // 21: 10 past the point scored
  EXPECT_EQ(w.values.score, 1);
  w.advance_scroll(8000);  // 1000 units in one frame: still one point
  EXPECT_EQ(w.values.score, 2);
  // Scene 9 scores nothing for the scroll.
  World core;
  core.reset(9, scene_info(9), nullptr, nullptr, nullptr);
  core.values.score = 0;
  core.advance_scroll(800);
  EXPECT_EQ(core.values.score, 0);
}

// ---- layouts, schedule, queues, ring, grids ----------------------------------------------

struct WorldTest : ::testing::Test {
  World w;
  WorldTest() { w.reset(1, scene_info(1), nullptr, nullptr, nullptr); }
};

TEST_F(WorldTest, ARecordExactlyAtItsTriggerSpawnsThatFrame) {
  Layout layout;
  layout.lists[0] = {{40, 100, 11}};    // far scenery by the layer-1 position
  layout.lists[1] = {{100, 300, 20}};   // a crawler by the scroll
  layout.lists[2] = {{250, 540, 15}};   // near scenery by the layer-2 position
  w.set_layout(layout, {});
  w.set_scroll(99);  // layer 1: 39, layer 2: 247
  w.update_and_draw(0, false);
  EXPECT_EQ(w.count_kind(11) + w.count_kind(20) + w.count_kind(15), 0);
  w.set_scroll(100);  // layer 1: 40, layer 2: 250: all three exactly at their triggers
  w.update_and_draw(0, false);
  EXPECT_EQ(w.count_kind(11), 1);
  EXPECT_EQ(w.count_kind(20), 1);
  EXPECT_EQ(w.count_kind(15), 1);
  EXPECT_EQ(w.cursors(), (std::array<size_t, 3>{1, 1, 1}));
}

TEST_F(WorldTest, ScheduleRecordsAppearAtTriggerPlusOffsetLess800) {
  // A ground unit keeps its spawn position as its world x.
  Schedule schedule = {{500, 300, 900, 20, 0, 0}, {500, 200, -40, 21, 0, 0}, {501, 200, 0, 20, 0, 0}};
  w.set_layout({}, schedule);
  w.set_scroll(500);
  w.begin_update(0);
  EXPECT_EQ(w.schedule_cursor(), 2u);
  std::vector<int32_t> xs;
  for (int slot : w.layer(LAYER_GROUND_UNITS)) xs.push_back(w.object(slot).x);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<int32_t>{schedule_position(500, -40), schedule_position(500, 900)}));
  EXPECT_EQ(schedule_position(500, 900), 600);
  EXPECT_EQ(schedule_position(500, -40), -340);
}

TEST_F(WorldTest, AQueuePastItsSizeDropsAndAFullRingSkipsTheSpawn) {
  for (int i = 0; i < kQueueSize; ++i) ASSERT_TRUE(w.add_sprite(169, 0, 0));
  EXPECT_FALSE(w.add_sprite(169, 0, 0));
  EXPECT_EQ(w.queued(LAYER_EXPLOSIONS), size_t(kQueueSize));
  EXPECT_FALSE(w.add_sprite(4000, 0, 0));  // no such kind
  w.spawn_queued();
  EXPECT_EQ(w.live_objects(), kQueueSize);

  // Fill the ring with live objects: a further one is not made and nothing is overwritten.
  while (w.make_object(140, 0, 457) >= 0) {
  }
  EXPECT_EQ(w.live_objects(), kRingSize);
  const Object before = w.object(0);
  EXPECT_EQ(w.make_object(20, 5, 5), -1);
  EXPECT_EQ(w.object(0).kind, before.kind);
  EXPECT_EQ(w.object(0).generation, before.generation);
}

TEST_F(WorldTest, GridsFindLastFramesOverlapsAndNeverAStaleSlot) {
  // Two crawlers side by side on the screen.
  const int a = w.make_object(20, 0, 300), b = w.make_object(20, 0, 300);
  w.object(a).sx = 100, w.object(a).sy = 300;
  w.object(b).sx = 120, w.object(b).sy = 300;
  w.toggle_parity();
  w.register_in_grid(2, b);
  // This frame's registration is not seen until the next frame.
  EXPECT_EQ(w.test_grid(2, a), -1);
  w.toggle_parity();
  EXPECT_EQ(w.test_grid(2, a), b);
  EXPECT_EQ(w.test_grid(1, a), -1);  // another grid
  // Boxes that only touch do not overlap.
  w.object(a).sx = 120 - (w.object(a).info->box.w);
  EXPECT_EQ(w.test_grid(2, a), -1);
  w.object(a).sx = 100;
  // b goes and its slot is reused: the old registration must not hit the newcomer.
  w.object(b).finished = true;
  w.remove_finished();
  EXPECT_FALSE(w.object(b).live);
  int reused = -1;
  for (int i = 0; i < kRingSize && reused != b; ++i) {
    reused = w.make_object(20, 0, 300);
    if (reused != b) w.object(reused).sx = 5000;  // far away
  }
  ASSERT_EQ(reused, b);
  w.object(b).sx = 120, w.object(b).sy = 300;
  EXPECT_EQ(w.test_grid(2, a), -1);
  // A contact handled this frame stops the craft's further tests.
  w.register_in_grid(2, b);
  w.toggle_parity();
  EXPECT_EQ(w.contact_test(2, a), b);
  w.contact_handled = true;
  EXPECT_EQ(w.contact_test(2, a), -1);
}

TEST_F(WorldTest, AFullCellTakesNoMoreEntries) {
  std::vector<int> slots;
  for (int i = 0; i < kCellSize + 5; ++i) {
    const int s = w.make_object(20, 0, 0);
    w.object(s).sx = 110, w.object(s).sy = 110;  // inside one cell
    slots.push_back(s);
  }
  w.toggle_parity();
  for (int s : slots) w.register_in_grid(2, s);
  w.toggle_parity();
  // The probe sees one of the first hundred registered, never one of the five over.
  const int probe = w.make_object(20, 0, 0);
  w.object(probe).sx = 110, w.object(probe).sy = 110;
  const int hit = w.test_grid(2, probe);
  ASSERT_GE(hit, 0);
  EXPECT_LT(std::find(slots.begin(), slots.end(), hit) - slots.begin(), kCellSize);
}

struct RecordingFlashes : FlashSink {
  void flash(Flash f) override { flashes.push_back(f); }
  std::vector<Flash> flashes;
};

struct ShotCase {
  int scene, shot, target;
  bool scroll_end;
  int target_after;  // its strength after the meeting (the target starts at `start`)
  int start;
  bool shot_ends;
  int flashes;
};

TEST(Shots, WhatAShotDoesToWhatItMeets) {
  const ShotCase cases[] = {
      {1, 156, 20, false, 2, 3, true, 0},      // a normal shot: strength 1 off a crawler, used up
      {1, 158, 20, false, -1, 3, false, 0},    // a charged shot goes through what it can destroy
      {1, 158, 21, false, 2, 12, true, 0},     // ... and is used up on what it cannot
      {3, 156, 486, false, 6, 6, true, 0},     // the armoured dome shrugs off a normal shot
      {3, 159, 490, false, -14, 10, true, 0},  // ... and a charged one harms it, used up
      {1, 156, 195, false, 90, 90, true, 0},   // an end enemy before the scroll's end: no harm
      {1, 156, 195, true, 89, 90, true, 1},    // ... after it: harmed, with the white flash
      {8, 156, 1023, true, 89, 90, true, 0},   // scene 8's guardian: no flash
      {1, 156, 26, false, 0, 0, false, 0},     // pick-ups are passed over
      {1, 167, 20, false, -1, 3, false, 0},    // the strong field: 4 a frame, never used up
      {6, 168, 794, false, 20, 20, false, 0},  // a living crystal does not mind a field
  };
  for (const ShotCase& c : cases) {
    World w;
    RecordingFlashes flashes;
    w.reset(c.scene, scene_info(c.scene), nullptr, nullptr, &flashes);
    w.flags.scroll_end = c.scroll_end;
    w.craft_x = 260, w.craft_y = 300;  // a field covers the target from here
    const int t = w.make_object(c.target, 300 - 800 + 10, 300);  // on the scroll: screen x 310
    w.object(t).strength = static_cast<int16_t>(c.start);
    w.object(t).value2 = 300;  // an end enemy's middle height
    const int s = w.make_object(c.shot, 0, 0);
    w.object(s).value = 0;  // held still for the meeting
    for (int frame = 0; frame < 2; ++frame) {
      w.toggle_parity();
      w.begin_update(0);
      if (frame == 1 && c.shot != sprite::kShield167 && c.shot != sprite::kShield168) {
        // The shot's front just inside the target's box.
        const Object& o = w.object(t);
        w.object(s).sx = o.sx + o.info->box.x - 10;
        w.object(s).sy = o.sy + o.info->box.y + o.info->box.h / 2 - 4;
      }
      w.update_layers(false);
    }
    SCOPED_TRACE(testing::Message() << "shot " << c.shot << " on " << c.target);
    EXPECT_EQ(w.object(t).strength, c.target_after);
    EXPECT_EQ(w.object(s).finished, c.shot_ends);
    EXPECT_EQ(static_cast<int>(flashes.flashes.size()), c.flashes);
  }
}

TEST(Banners, SlideInWaitForFireSlideOutThenTheCraftOrTheEnd) {
  for (int banner : {198, 199}) {
    World w;
    w.reset(1, scene_info(1), nullptr, nullptr, nullptr);
    w.values.lives = 2;
    w.add_sprite(banner, 0, 260);
    int frames = 0;
    auto frame = [&](int ms) {
      w.toggle_parity();
      w.update_and_draw(ms, false);
      ++frames;
    };
    frame(0);
    ASSERT_EQ(w.count_kind(banner), 1);
    const int slot = w.layer(LAYER_BANNERS).front();
    for (int i = 0; i < 108; ++i) frame(11);
    EXPECT_EQ(w.object(slot).value, 108);
    frame(11);
    EXPECT_EQ(w.object(slot).value, 109);  // in place: it waits
    for (int i = 0; i < 50; ++i) frame(11);
    EXPECT_EQ(w.object(slot).value, 109);
    w.fire = true;
    frame(9);  // fire seen
    frame(9 * 108);
    EXPECT_EQ(w.object(slot).value, 1);
    EXPECT_EQ(w.count_kind(sprite::kCraftEntry), 0);
    frame(9);
    EXPECT_EQ(w.count_kind(banner), 0);
    frame(0);
    EXPECT_EQ(w.count_kind(sprite::kCraftEntry), banner == 198 ? 1 : 0);
    EXPECT_EQ(w.game_over_due, banner == 199);
  }
}

TEST(Scene9, TheScrollWrapsAndTheLoopingObjectsGoBack) {
  World w;
  w.reset(9, scene_info(9), nullptr, nullptr, nullptr);
  Layout layout;
  layout.lists[1] = {{14400, 500, 1097}};
  w.set_layout(layout, {});
  w.set_scroll(14501);
  w.update_and_draw(0, false);
  ASSERT_EQ(w.count_kind(1097), 1);
  const int slot = w.layer(LAYER_GROUND).front();
  const int sx = w.object(slot).sx;
  w.wrap_scroll();
  EXPECT_EQ(w.scroll(), -300);
  EXPECT_EQ(w.cursors(), (std::array<size_t, 3>{0, 0, 0}));
  EXPECT_EQ(w.object(slot).x, 14400 - (14501 + 300));
  w.update_and_draw(0, false);
  EXPECT_EQ(w.object(slot).sx, sx);  // the same place on the screen
}

TEST(Overlay, EachRowMovesByTheShiftOfItsEntryFromThePhase) {
  World w;
  w.reset(2, scene_info(2), nullptr, nullptr, nullptr);
  int sum = 0;
  for (int e = 0; e < 80; ++e) sum += World::overlay_shift(e);
  EXPECT_EQ(sum, 15 - 5 - 20 - 45 - 20 - 5);
  // The phase steps once per frame whose time has gone past 30 ms, and not while paused.
  w.advance_overlay(30);
  EXPECT_EQ(w.overlay_phase(), 0);
  w.advance_overlay(1);
  EXPECT_EQ(w.overlay_phase(), 1);
  w.flags.paused = true;
  w.advance_overlay(100);
  EXPECT_EQ(w.overlay_phase(), 1);
  w.flags.paused = false;
  for (int phase_target : {1, 37, 78, 0}) {
    while (w.overlay_phase() != phase_target) w.advance_overlay(31);
    std::vector<uint8_t> pixels(size_t(800) * 600), expect;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i % 800) * 7 + i / 800);
    expect = pixels;
    // The reference, row by row: row r takes the shift of entry (phase + r) mod 80.
    for (int r = 0; r < World::kOverlayRows; ++r) {
      const int s = World::overlay_shift((phase_target + r) % 80);
      std::vector<uint8_t> row(pixels.begin() + r * 800, pixels.begin() + r * 800 + 800), out = row;
      for (int x = 0; x < 797; ++x) {
        if (s > 0) out[size_t(x)] = row[size_t(x + s)];
        if (s < 0) out[size_t(x - s)] = row[size_t(x)];
      }
      std::copy(out.begin(), out.end(), expect.begin() + r * 800);
    }
    w.draw_overlay(pixels.data(), 800);
    EXPECT_EQ(pixels, expect) << phase_target;
  }
}

// ---- formulas -----------------------------------------------------------------------------

TEST(Sound, PanAndVolumeAtTheExamplePositions) {
  const struct {
    int x, volume, sign;
    int pan;
    int64_t db;
  } cases[] = {
      {400, 9, 1, 0, 0},         {400, 0, 1, 0, -9963},    {0, 9, 1, -1600, 0},
      {800, 9, -1, -1600, 0},    {750, 5, 1, 1400, -1968}, {5878, 9, 1, 10000, -123},
      {5878, 0, 1, 10000, -10086}, {-5000, 9, 1, -10000, 0}, {-5200, 9, -1, 10000, -123},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(effect_pan(c.x, c.sign), c.pan) << c.x;
    EXPECT_EQ(effect_volume(c.x, c.volume), c.db) << c.x << " " << c.volume;
  }
  EXPECT_LT(effect_volume(5878, 0), kSilence);   // not played
  EXPECT_GE(effect_volume(400, 0), kSilence);    // still played
}

TEST(Sound, MusicVolumesAndFades) {
  EXPECT_EQ(music_volume_db(9), 0);
  EXPECT_EQ(music_volume_db(8), -13);
  EXPECT_EQ(music_volume_db(0), -9477);
  // The closing fade: the set volume while it is below -5 d, else -6 d; 0 is taken as 1.
  const struct {
    int set, d, v;
  } fades[] = {{0, 0, 0}, {0, 10, -60}, {-500, 0, -500}, {-500, 99, -500}, {-500, 100, -600}, {-500, 1000, -6000}};
  for (const auto& f : fades) EXPECT_EQ(closing_fade_volume(f.set, f.d), f.v) << f.set << " " << f.d;
  // After the level: 18000 - 3 t while below the set volume.
  EXPECT_EQ(end_fade_volume(0, 0), 0);
  EXPECT_EQ(end_fade_volume(0, 6000), 0);
  EXPECT_EQ(end_fade_volume(0, 7000), -3000);
  EXPECT_EQ(end_fade_volume(-1000, 6200), -1000);
}

TEST(PaletteEffects, FadeInKeepsItsRemainderAndEndsOnTheScenePalette) {
  Palette scene;
  scene.entries[1] = {200, 100, 50};
  FadeIn f;
  f.start();
  for (int i = 0; i < 7; ++i) f.advance(1);
  EXPECT_EQ(f.level(), 0);
  f.advance(1);
  EXPECT_EQ(f.level(), 1);
  const Palette half = faded_palette(scene, 128);
  EXPECT_EQ(half.entries[1], (Rgb{100, 50, 25}));
  f.advance(100000);
  EXPECT_FALSE(f.running());
  EXPECT_EQ(f.level(), 256);
  Palette p = scene;
  lower_palette(&p, 60);
  EXPECT_EQ(p.entries[1], (Rgb{140, 40, 0}));
}

TEST(PaletteEffects, AFlashIsArmedThenRisesPastItsPeakAndFallsBack) {
  Palette scene;
  scene.entries[5] = {100, 100, 100};
  PaletteFlash f;
  Palette p;
  f.request(Flash::red);
  f.request(Flash::white);  // ignored: one at a time
  EXPECT_FALSE(f.advance(10, 256, scene, &p));  // armed only
  ASSERT_TRUE(f.advance(10, 256, scene, &p));   // 256 + 2.0 x 10
  EXPECT_EQ(f.level(), 276);
  EXPECT_EQ(p.entries[5], (Rgb{108, 100, 100}));  // red only
  int frames = 0;
  while (f.active() && frames < 1000) {
    f.advance(10, 256, scene, &p);
    ++frames;
  }
  EXPECT_FALSE(f.active());
  EXPECT_EQ(p, scene);
  // Up from 276 past 500 (516) and back to 255 or below (236) in steps of 20.
  EXPECT_EQ(frames, 12 + 14);
}

// ---- whole scenes through the shell --------------------------------------------------------

struct Scenes : ::testing::Test {
  NullDevices dev;
  SceneRunner runner;
  std::unique_ptr<Game> game;
  uint32_t frame_ms = 20;

  Scenes() {
    dev.settings.values = {{"files_music", 1}, {"files_sound", 1}, {"volume_music", 9}, {"volume_sound", 9},
                           {"channel_speaker", 1}, {"joypad", 0}, {"priority", 0}};
    game = std::make_unique<Game>(dev.devices(), runner, kData);
  }
  void start() {
    ASSERT_TRUE(game->start_up()) << format_error(game->error().code, game->error().detail);
    ASSERT_EQ(game->state(), STATE_RUNNING);
  }
  void load(int step) {
    game->set_scene_step(step);
    ASSERT_TRUE(runner.load(*game, step)) << format_error(game->error().code, game->error().detail);
  }
  void pass() {
    dev.clock.advance(frame_ms);
    ASSERT_TRUE(game->pass());
  }
  int count_calls(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : dev.audio.calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(Scenes, LoadingHoldsOnTheClockAndLeavesTheFirstScreenReady) {
  start();
  const uint64_t slept = dev.clock.slept();
  load(1);
  // The fade-in (256 steps of 8 ms) and the 3500 ms hold went by on the game's clock.
  EXPECT_GE(dev.clock.slept() - slept, uint64_t(2048 + 3500));
  EXPECT_EQ(dev.display.palette(), runner.scene_palette());
  const World& w = runner.world();
  EXPECT_EQ(w.scroll(), kPreRunSteps - 1);  // where the pre-run left it
  EXPECT_TRUE(w.flags.level_start);
  EXPECT_GT(w.count_family(Family::scenery_far), 0);
  EXPECT_GT(w.count_family(Family::set_piece), 0);
  EXPECT_EQ(w.count_kind(sprite::kPanel), 1);
  EXPECT_EQ(w.count_kind(sprite::kCraftEntry), 1);
  EXPECT_EQ(w.values.lives, 5);
  EXPECT_EQ(w.values.energy, 900);
  EXPECT_GE(count_calls("play "), 1);  // the music
}

TEST_F(Scenes, AWholeLevelFromItsLoadToTheNextScene) {
  start();
  load(1);
  World& w = runner.world();
  // The craft flies in; the scroll waits for it.
  const int32_t at_start = w.scroll();
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_TRUE(w.flags.level_start);
  EXPECT_EQ(w.scroll(), at_start);
  for (int i = 0; i < 40 && w.flags.level_start; ++i) pass();
  ASSERT_FALSE(w.flags.level_start);
  pass();  // the craft comes out of its queue
  EXPECT_EQ(w.count_kind(sprite::kCraft), 1);
  EXPECT_EQ(w.values.invulnerable_ms > 0, true);
  // Untouchable from here on (as cheat key 7 makes it), so the craft sees the end.
  w.values.invulnerable_ms = 2000000000;

  // The level at a fast rate (the cheat keys' rate, one unit a millisecond): enemies come
  // from the schedule, the score grows with the scroll, and the scroll stops at its end.
  w.rate_denominator = 1;
  frame_ms = 100;
  int flyers_seen = 0, most_objects = 0;
  const int64_t score0 = w.values.score;
  int frames = 0;
  while (!w.flags.scroll_end && frames < 2000) {
    pass();
    ++frames;
    flyers_seen = std::max(flyers_seen, w.count_family(Family::path_flyer));
    most_objects = std::max(most_objects, w.live_objects());
  }
  ASSERT_TRUE(w.flags.scroll_end);
  EXPECT_GT(w.scroll(), scene_info(1)->level_length);
  EXPECT_GT(flyers_seen, 0);
  EXPECT_GT(most_objects, 30);
  EXPECT_GT(w.values.score - score0, 100);
  EXPECT_TRUE(runner.end_music_playing());
  const int32_t at_end = w.scroll();
  pass();
  EXPECT_EQ(w.scroll(), at_end);  // no further scroll past the end

  // The end enemy waits; the craft's shots (their own routine) bring it down.
  const int boss = w.end_enemy_slot();
  ASSERT_GE(boss, 0);
  EXPECT_EQ(w.object(boss).kind, 195);
  const int64_t before = w.values.score;
  w.object(boss).strength = -1;
  pass();
  EXPECT_EQ(w.end_enemy_slot(), -1);
  EXPECT_EQ(w.values.score - before, 650);
  EXPECT_EQ(w.final_countdown > 0, true);
  EXPECT_GT(w.values.invulnerable_ms, 9000);
  // 3300 ms later the level is complete; the final explosion's end adds 10000.
  frame_ms = 100;
  for (int i = 0; i < 34 && !w.flags.level_complete; ++i) pass();
  ASSERT_TRUE(w.flags.level_complete);
  EXPECT_GE(w.values.score - before, 650 + 10000);
  // The end timeline: the music fades after 6000 ms, the next scene loads after 8000.
  int32_t last_timer = 0;
  while (game->scene_step() == 1 && last_timer < 9000) {
    last_timer = runner.end_timer();
    pass();
  }
  EXPECT_GE(last_timer, 7900);
  EXPECT_EQ(game->scene_step(), 2);
  EXPECT_EQ(runner.step(), 2);
  EXPECT_EQ(runner.scene(), 2);
  EXPECT_EQ(runner.world().values.lives, 5);
  EXPECT_GE(runner.world().values.score, before + 10650);  // kept into the next level
}

TEST_F(Scenes, EffectsPlayOnlyWhatTheSceneHasAndOnlyWithSoundOn) {
  start();
  load(1);
  const int effect_count = scene_files(1)->effect_count;
  dev.audio.calls.clear();
  runner.play_at(0, 400);
  EXPECT_EQ(count_calls("play "), 1);
  EXPECT_EQ(count_calls("pan "), 1);
  runner.play_at(effect_count, 400);  // past the scene's count
  runner.play_at(31, 400);
  runner.play_at(-1, 400);
  EXPECT_EQ(count_calls("play "), 1);
  // Copies in turn: five copies, the sixth play takes the first again.
  dev.audio.calls.clear();
  std::vector<std::string> plays;
  for (int i = 0; i < 6; ++i) runner.play_at(4, 400);
  for (const auto& c : dev.audio.calls)
    if (c.rfind("play ", 0) == 0) plays.push_back(c);
  ASSERT_EQ(plays.size(), 6u);
  EXPECT_EQ(plays[0], plays[5]);
  EXPECT_NE(plays[0], plays[1]);
  // Too far and too quiet: not played.
  game->settings().sound_volume = 0;
  dev.audio.calls.clear();
  runner.play_at(4, 5878);
  EXPECT_EQ(count_calls("play "), 0);
  runner.play_at(4, 400);
  EXPECT_EQ(count_calls("play "), 1);
  // Sound off: nothing.
  game->settings().sound_on = false;
  dev.audio.calls.clear();
  runner.play_at(4, 400);
  runner.play_effect(*game, 1);
  EXPECT_EQ(count_calls("play "), 0);
}

TEST_F(Scenes, TheMusicFadesOutOverTheLastThousandUnitsEvenWhilePaused) {
  start();
  load(1);
  World& w = runner.world();
  const int length = scene_info(1)->level_length;
  w.set_scroll(length - 1000 + 200);
  w.flags.paused = true;
  dev.audio.calls.clear();
  pass();
  EXPECT_EQ(runner.music_volume(), -6 * 200);
  EXPECT_EQ(w.scroll(), length - 800);  // paused: the scroll stays
  w.set_scroll(length - 1000 + 500);
  pass();
  EXPECT_EQ(runner.music_volume(), -3000);
}

TEST_F(Scenes, AfterALongMinimiseTheScrollDoesNotJump) {
  start();
  load(1);
  World& w = runner.world();
  for (int i = 0; i < 60 && w.flags.level_start; ++i) pass();
  ASSERT_FALSE(w.flags.level_start);
  pass();
  const int32_t before = w.scroll();
  dev.window.minimise();
  pass();
  ASSERT_EQ(game->state(), STATE_INACTIVE);
  dev.clock.advance(600000);  // ten minutes away
  dev.window.restore();
  pass();  // re-activating
  pass();  // the first frame back
  EXPECT_LE(w.scroll() - before, 10);
}

TEST_F(Scenes, GameOverLowersTheLevelStartAndTheTitleComesBack) {
  start();
  load(1);
  World& w = runner.world();
  ASSERT_TRUE(w.flags.level_start);  // the craft has not entered: as after a last loss
  runner.game_over();
  EXPECT_TRUE(w.flags.paused);
  EXPECT_FALSE(w.flags.level_start);
  EXPECT_EQ(runner.end_timer(), 6000);
  for (int i = 0; i < 200 && game->scene_step() != 0; ++i) pass();
  EXPECT_EQ(game->scene_step(), 0);
  EXPECT_EQ(runner.scene(), 7);
  EXPECT_LE(runner.frames(), 200);
}

TEST_F(Scenes, TheGameOverBannerGoesOnFireAndTheTitleFollows) {
  start();
  load(1);
  World& w = runner.world();
  w.values.lives = 0;
  w.add_sprite(199, 0, 260);
  frame_ms = 50;
  for (int i = 0; i < 40; ++i) pass();
  EXPECT_FALSE(w.flags.level_complete);
  dev.keyboard.set_down(kp::DIK_SPACE, true);
  for (int i = 0; i < 30 && !w.flags.level_complete; ++i) pass();
  dev.keyboard.set_down(kp::DIK_SPACE, false);
  EXPECT_TRUE(w.flags.level_complete);
  EXPECT_FALSE(w.flags.level_start);
  EXPECT_GE(runner.end_timer(), 6000);
  for (int i = 0; i < 60 && game->scene_step() != 0; ++i) pass();
  EXPECT_EQ(game->scene_step(), 0);
}

TEST_F(Scenes, TheCheatSequenceOnTheTitleAndTheCheatKeysInALevel) {
  start();
  pass();
  for (uint8_t key : cheat_sequence()) {
    dev.keyboard.set_down(key, true);
    pass();
    dev.keyboard.set_down(key, false);
    pass();
  }
  EXPECT_TRUE(runner.world().flags.cheat);
  EXPECT_TRUE(runner.palette_flash().active());
  load(1);
  World& w = runner.world();
  EXPECT_TRUE(w.flags.cheat);  // the game's, kept from scene to scene
  dev.keyboard.set_down(kp::DIK_F5, true);
  pass();
  pass();  // held: once per press
  dev.keyboard.set_down(kp::DIK_F5, false);
  EXPECT_EQ(w.rate_denominator, 7);
  dev.keyboard.set_down(kp::DIK_3, true);
  pass();
  dev.keyboard.set_down(kp::DIK_3, false);
  EXPECT_EQ(w.values.stocks[2], 5);
  dev.keyboard.set_down(kp::DIK_F1, true);
  pass();
  dev.keyboard.set_down(kp::DIK_F1, false);
  EXPECT_EQ(runner.step(), 2);
  EXPECT_EQ(game->scene_step(), 2);
}

TEST_F(Scenes, TheEndingScrollsOnSpaceAndReturnsToTheTitle) {
  start();
  load(9);
  EXPECT_EQ(runner.scene(), 10);
  World& w = runner.world();
  EXPECT_EQ(w.count_kind(1070), 1);
  pass();
  EXPECT_EQ(w.view_offsets[0], 0);
  dev.keyboard.set_down(kp::DIK_SPACE, true);
  frame_ms = 30;
  pass();
  dev.keyboard.set_down(kp::DIK_SPACE, false);
  EXPECT_TRUE(w.flags.level_complete);
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_EQ(w.view_offsets[0], 11);
  frame_ms = 100;
  for (int i = 0; i < 100 && game->scene_step() == 9; ++i) pass();
  EXPECT_EQ(game->scene_step(), 0);
}

TEST_F(Scenes, Scene9StartsPastItsEndAndLoops) {
  start();
  load(8);
  World& w = runner.world();
  for (int i = 0; i < 60 && w.flags.level_start; ++i) pass();
  pass();
  EXPECT_TRUE(w.flags.scroll_end);
  EXPECT_TRUE(runner.end_music_playing());
  w.set_scroll(scene_info(9)->level_length - 2);
  frame_ms = 40;
  pass();
  EXPECT_EQ(w.scroll(), -300);
  pass();
  EXPECT_GT(w.scroll(), -300);
}

}  // namespace
