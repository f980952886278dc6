// The game end to end on the null devices and the simulated clock, on a copy of the data
// the build made: from the title through level 1 to a lost game and the high-score entry;
// a level won with its end enemy destroyed; the pause menu; the title's controls; the
// core's end through the cut-scene to the ending. All input is scripted keys and mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/game.h"
#include "devices/null_devices.h"
#include "game/scene_runner.h"
#include "support/scratch_data.h"

using namespace tarvesk;

namespace {

const std::string kData = TARVESK_BUILT_DATA;

struct Play : ::testing::Test {
  arcade_test::DataDir data;
  NullDevices dev;
  SceneRunner runner;
  std::unique_ptr<Game> game;
  uint32_t frame_ms = 20;
  HighScores table;

  Play() {
    // The build's files, linked; the high-score table a real file of its own, low enough
    // for a short game to get in.
    for (const auto& e : std::filesystem::directory_iterator(kData))
      if (e.is_regular_file() && e.path().filename() != kHighScoreFile)
        std::filesystem::create_symlink(e.path(), data / e.path().filename().string());
    const char* names[8] = {"ANA", "BOR", "CID", "DAG", "EVA", "FIN", "GUS", "HAL"};
    for (int i = 0; i < kHighScoreCount; ++i) table[size_t(i)] = {uint32_t(80 - 10 * i), name_glyphs(names[i])};
    data.put(kHighScoreFile, write_high_scores(table));
    dev.settings.values = {{"files_music", 1}, {"files_sound", 1}, {"volume_music", 9}, {"volume_sound", 9},
                           {"channel_speaker", 1}, {"joypad", 0}, {"priority", 0}};
    game = std::make_unique<Game>(dev.devices(), runner, data.path);
  }
  void start() {
    ASSERT_TRUE(game->start_up()) << format_error(game->error().code, game->error().detail);
    ASSERT_EQ(game->state(), STATE_RUNNING);
    ASSERT_EQ(game->high_scores(), table);
  }
  bool pass() {
    dev.clock.advance(frame_ms);
    return game->pass();
  }
  void tap(int code) {
    dev.keyboard.set_down(code, true);
    pass();
    dev.keyboard.set_down(code, false);
    pass();
  }
  void click(int x, int y, int hold_frames = 1, bool right = false) {
    dev.pointer.mouse_state = {x, y, !right, right};
    for (int i = 0; i < hold_frames; ++i) pass();
    dev.pointer.mouse_state = {x, y, false, false};
    pass();
  }
  // From the title's start button to the first level's first frame.
  void start_a_game() {
    click(560, 490);
    for (int i = 0; i < 400 && game->scene_step() == 0; ++i) pass();
    ASSERT_EQ(game->scene_step(), 1);
    ASSERT_EQ(runner.scene(), 1);
  }
  int count_calls(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : dev.audio.calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(Play, FromTheTitleThroughALostGameToTheHighScoreEntry) {
  start();
  pass();
  EXPECT_EQ(runner.scene(), 7);
  EXPECT_FALSE(runner.entering_name());
  EXPECT_GT(runner.column_slots().size(), 20u);  // the title's lines are up
  // The column climbs one pixel every 40 ms.
  const int slot = runner.column_slots().front();
  const int y0 = runner.world().object(slot).y;
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_EQ(runner.world().object(slot).y, y0 - 5);

  start_a_game();
  World& w = runner.world();
  EXPECT_EQ(w.values.lives, 5);
  EXPECT_EQ(w.values.score, 0);
  // Dive into the ground, crash, and fire the banners away, until the game is over.
  frame_ms = 40;
  dev.keyboard.set_down(kp::DIK_DOWN, true);
  int lowest_lives = 5, frames = 0;
  bool lost_banner = false, over_banner = false, explosion = false;
  while (game->scene_step() != 0 && frames < 4000) {
    dev.keyboard.set_down(kp::DIK_SPACE, frames % 2 == 0);
    pass();
    ++frames;
    lowest_lives = std::min(lowest_lives, w.values.lives);
    lost_banner = lost_banner || w.count_kind(sprite::kCraftLostBanner) > 0;
    over_banner = over_banner || w.count_kind(sprite::kGameOverBanner) > 0;
    explosion = explosion || w.count_kind(sprite::kCraftExplosion) > 0;
  }
  dev.keyboard.set_down(kp::DIK_DOWN, false);
  dev.keyboard.set_down(kp::DIK_SPACE, false);
  ASSERT_EQ(game->scene_step(), 0);
  EXPECT_EQ(lowest_lives, 0);
  EXPECT_TRUE(lost_banner);
  EXPECT_TRUE(over_banner);
  EXPECT_TRUE(explosion);
  EXPECT_GE(count_calls("play "), 10);
  const int64_t score = runner.world().values.score;
  ASSERT_GE(score, 10);

  // The score gets in: name entry opens and the column stands still.
  EXPECT_TRUE(runner.entering_name());
  for (int code : {kp::DIK_A, kp::DIK_C, kp::DIK_E, kp::DIK_SPACE, kp::DIK_7, kp::DIK_X}) tap(code);
  dev.keyboard.set_down(kp::DIK_B, true);  // held: taken once
  for (int i = 0; i < 5; ++i) pass();
  dev.keyboard.set_down(kp::DIK_B, false);
  tap(kp::DIK_BACK);
  tap(kp::DIK_BACK);
  EXPECT_EQ(name_text(name_glyphs("")), "");
  std::array<uint8_t, kNameGlyphs> typed;
  typed.fill(kGlyphBlank);
  std::copy(runner.entry().begin(), runner.entry().end(), typed.begin());
  EXPECT_EQ(name_text(typed), "ACE 7");
  for (int i = 0; i < 12; ++i) tap(kp::DIK_Z);
  EXPECT_EQ(runner.entry().size(), size_t(kNameGlyphs));  // no more than twelve
  for (int i = 0; i < 7; ++i) tap(kp::DIK_BACK);
  tap(kp::DIK_RETURN);
  EXPECT_FALSE(runner.entering_name());

  const HighScores expected = insert_high_score(table, uint32_t(score), name_glyphs("ACE 7"));
  EXPECT_EQ(game->high_scores(), expected);
  EXPECT_NE(expected, table);
  // Written whole, to a file of its own, with nothing left beside it.
  HighScores on_disk;
  ASSERT_TRUE(parse_high_scores(data.get(kHighScoreFile), &on_disk));
  EXPECT_EQ(on_disk, expected);
  EXPECT_FALSE(std::filesystem::is_symlink(data / kHighScoreFile));
  for (const auto& e : std::filesystem::directory_iterator(data.path))
    EXPECT_TRUE(e.is_symlink() || e.path().filename() == kHighScoreFile) << e.path();
  // The column starts again with the scores, from below the screen.
  EXPECT_EQ(runner.column_next(), static_cast<int>(title_lines().size()));
  for (int i = 0; i < 80; ++i) pass();
  EXPECT_FALSE(runner.column_slots().empty());
  for (int s : runner.column_slots()) EXPECT_GT(runner.world().object(s).y, 560);
}

TEST_F(Play, ALevelWonWithItsEndEnemyDestroyed) {
  start();
  pass();
  for (uint8_t key : cheat_sequence()) tap(key);
  ASSERT_TRUE(runner.world().flags.cheat);
  start_a_game();
  World& w = runner.world();
  for (int i = 0; i < 60 && w.flags.level_start; ++i) pass();
  ASSERT_FALSE(w.flags.level_start);
  pass();
  // Untouchable, and at a fast scroll.
  tap(kp::DIK_7);
  for (int i = 0; i < 7; ++i) tap(kp::DIK_F5);
  ASSERT_EQ(w.rate_denominator, 1);
  frame_ms = 50;
  for (int i = 0; i < 3000 && !w.flags.scroll_end; ++i) pass();
  ASSERT_TRUE(w.flags.scroll_end);
  const int64_t score = w.values.score;

  // Line up with the end enemy and fire charged shots at it.
  frame_ms = 20;
  const KindInfo& boss_kind = *find_kind(195);
  int frames = 0, hold = 0, hits = 0, last_strength = 0;
  while (w.end_enemy_slot() >= 0 && frames < 5000) {
    const Object& boss = w.object(w.end_enemy_slot());
    if (last_strength && boss.strength < last_strength) ++hits;
    last_strength = boss.strength;
    const int target = boss.sy + boss_kind.box.y + boss_kind.box.h / 2 - 21;
    dev.keyboard.set_down(kp::DIK_UP, w.craft_y > target + 4);
    dev.keyboard.set_down(kp::DIK_DOWN, w.craft_y < target - 4);
    hold = (hold + 1) % 60;  // 1180 ms held, then let go: charged shot 3
    dev.keyboard.set_down(kp::DIK_SPACE, hold != 0);
    pass();
    ++frames;
  }
  for (int code : {kp::DIK_UP, kp::DIK_DOWN, kp::DIK_SPACE}) dev.keyboard.set_down(code, false);
  ASSERT_EQ(w.end_enemy_slot(), -1);
  EXPECT_GE(hits, 5);
  EXPECT_GT(w.values.invulnerable_ms, 0);
  // The level completes; the craft leaves by itself; the next level loads.
  int most_x = 0;
  for (int i = 0; i < 1000 && game->scene_step() == 1; ++i) {
    pass();
    if (game->scene_step() == 1) most_x = std::max(most_x, w.craft_x);
  }
  EXPECT_GT(most_x, 800);
  EXPECT_EQ(game->scene_step(), 2);
  EXPECT_EQ(runner.scene(), 2);
  EXPECT_GE(runner.world().values.score, score + 650 + 10000);
}

TEST_F(Play, ThePauseMenuStepsChangesVolumesResumesAndQuits) {
  start();
  pass();
  start_a_game();
  World& w = runner.world();
  for (int i = 0; i < 60 && w.flags.level_start; ++i) pass();
  pass();
  tap(kp::DIK_ESCAPE);
  ASSERT_TRUE(runner.menu_open());
  EXPECT_TRUE(w.flags.paused);
  EXPECT_EQ(w.count_kind(sprite::kMenuLine), 4);
  const int32_t scroll = w.scroll();
  pass();
  EXPECT_EQ(w.scroll(), scroll);
  dev.audio.calls.clear();
  tap(kp::DIK_DOWN);
  EXPECT_EQ(runner.menu_line(), MENU_MUSIC);
  EXPECT_EQ(count_calls("play "), 1);  // the menu's step
  tap(kp::DIK_LEFT);
  tap(kp::DIK_LEFT);
  EXPECT_EQ(game->settings().music_volume, 7);
  EXPECT_EQ(runner.music_volume(), music_volume_db(7));  // at once
  tap(kp::DIK_RIGHT);
  EXPECT_EQ(game->settings().music_volume, 8);
  tap(kp::DIK_DOWN);
  for (int i = 0; i < 12; ++i) tap(kp::DIK_LEFT);
  EXPECT_EQ(game->settings().sound_volume, 0);  // not below 0
  // With music off the music line is passed over.
  game->settings().music_on = false;
  tap(kp::DIK_UP);
  EXPECT_EQ(runner.menu_line(), MENU_RESUME);
  tap(kp::DIK_SPACE);  // fire on resume
  EXPECT_FALSE(runner.menu_open());
  EXPECT_FALSE(w.flags.paused);
  EXPECT_EQ(w.count_kind(sprite::kMenuLine), 0);
  // Escape opens and closes it.
  tap(kp::DIK_ESCAPE);
  EXPECT_TRUE(runner.menu_open());
  tap(kp::DIK_ESCAPE);
  EXPECT_FALSE(runner.menu_open());
  // Quit: fire released on the last line; the title follows.
  tap(kp::DIK_ESCAPE);
  for (int i = 0; i < 4; ++i) tap(kp::DIK_DOWN);
  EXPECT_EQ(runner.menu_line(), MENU_QUIT);
  dev.keyboard.set_down(kp::DIK_SPACE, true);
  pass();
  EXPECT_TRUE(runner.menu_open());  // not on the press
  dev.keyboard.set_down(kp::DIK_SPACE, false);
  pass();
  EXPECT_FALSE(runner.menu_open());
  EXPECT_TRUE(w.flags.level_complete);
  EXPECT_EQ(runner.step(), -1);
  frame_ms = 50;
  for (int i = 0; i < 100 && game->scene_step() != 0; ++i) pass();
  EXPECT_EQ(game->scene_step(), 0);
}

TEST_F(Play, TheTitlesControls) {
  dev.joystick.attached = true;
  start();
  ASSERT_TRUE(game->joystick_present());
  pass();
  GameSettings& s = game->settings();
  // Cursors: a cross over buttons, sizing cursors over knobs and switches.
  const struct {
    int x, y;
    Cursor cursor;
  } over[] = {{770, 8, Cursor::cross}, {600, 90, Cursor::size_we}, {580, 150, Cursor::size_ns},
              {560, 490, Cursor::cross}, {100, 100, Cursor::arrow}};
  for (const auto& o : over) {
    dev.pointer.mouse_state = {o.x, o.y, false, false};
    pass();
    EXPECT_EQ(dev.pointer.cursor(), o.cursor) << o.x << "," << o.y;
  }
  // Speaker tests, left and right by the channel sign; the swap turns them round.
  dev.audio.calls.clear();
  click(560, 30);
  EXPECT_EQ(count_calls("pan "), 1);
  auto panned = [&](const std::string& end) {
    return std::any_of(dev.audio.calls.begin(), dev.audio.calls.end(), [&](const std::string& c) {
      return c.rfind("pan ", 0) == 0 && c.size() >= end.size() && c.compare(c.size() - end.size(), end.size(), end) == 0;
    });
  };
  EXPECT_TRUE(panned(" -10000"));
  click(600, 30);
  EXPECT_EQ(s.channel_sign, -1);
  dev.audio.calls.clear();
  click(640, 30);
  EXPECT_TRUE(panned(" -10000"));  // the right speaker, turned round
  // Knobs: the right button raises, the left lowers, one step a three-frame turn.
  s.sound_volume = 5;
  click(600, 90, 13, true);  // 13 x 20 ms: a step at 240 ms
  EXPECT_EQ(s.sound_volume, 6);
  click(600, 90, 25, false);  // two turns
  EXPECT_EQ(s.sound_volume, 4);
  click(600, 290, 40, false);
  EXPECT_EQ(s.music_volume, 6);
  EXPECT_EQ(runner.music_volume(), music_volume_db(6));
  // Switches animate at 150 ms a frame.
  click(580, 150);
  EXPECT_FALSE(s.sound_on);
  for (int i = 0; i < 30; ++i) pass();
  EXPECT_EQ(runner.control_frame(TITLE_SOUND_SWITCH), 3);
  click(580, 150);
  EXPECT_TRUE(s.sound_on);
  click(700, 500);
  EXPECT_TRUE(s.joystick);
  // Minimise: the program goes inactive; back again, then quit with the settings saved.
  click(770, 8);
  pass();
  EXPECT_EQ(game->state(), STATE_INACTIVE);
  dev.window.restore();
  pass();
  pass();
  EXPECT_EQ(game->state(), STATE_RUNNING);
  dev.pointer.mouse_state = {790, 8, true, false};
  pass();
  EXPECT_EQ(game->state(), STATE_FATAL);
  EXPECT_FALSE(pass());
  EXPECT_EQ(dev.settings.values["volume_sound"], 4u);
  EXPECT_EQ(dev.settings.values["volume_music"], 6u);
  EXPECT_EQ(dev.settings.values["channel_speaker"], 0u);
  EXPECT_EQ(dev.settings.values["joypad"], 1u);
  EXPECT_TRUE(dev.boxes.shown.empty());
}

TEST_F(Play, TheCoresEndShowsTheCutSceneThenTheEnding) {
  start();
  game->set_scene_step(8);
  ASSERT_TRUE(runner.load(*game, 8));
  World& w = runner.world();
  for (int i = 0; i < 60 && w.flags.level_start; ++i) pass();
  w.flags.level_complete = true;
  frame_ms = 100;
  int i = 0;
  for (; i < 200 && game->state() != STATE_VIDEO; ++i) pass();
  ASSERT_EQ(game->state(), STATE_VIDEO);
  EXPECT_GE(runner.end_timer(), 8000);
  EXPECT_EQ(dev.video.opened, game->data_path(kVideoFile));
  for (i = 0; i < 20 && game->state() == STATE_VIDEO; ++i) pass();
  EXPECT_EQ(game->scene_step(), 9);
  EXPECT_EQ(runner.scene(), 10);
}

}  // namespace
