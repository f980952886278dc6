// The shell on null devices: start-up and its failures, the settings, the high scores,
// activation and minimising, the video between scenes, close and quit, the exit box.
#include <gtest/gtest.h>

#include <functional>

#include "core/game.h"
#include "core/settings.h"
#include "devices/null_devices.h"
#include "devices/platform_devices.h"
#include "kplatform/settings.h"
#include "support/scratch_data.h"

using namespace tarvesk;
using arcade_test::DataDir;

namespace {

// Scenes that record what the shell asks of them; a frame can run a test's action.
class FakeScenes : public Scenes {
 public:
  // Each requested step is pushed onto loads before the failure check, so a failing step still
  // shows there; when step equals fail_load_step it sets ERR_PICTURE_READ with the detail "x.tgd"
  // on the game's error and returns false, which the shell turns into the box "Can't read file
  // (x.tgd).".
  bool load(Game& game, int step) override {
    loads.push_back(step);
    if (fail_load_step == step) {
      game.error().set(ERR_PICTURE_READ, "x.tgd");
      return false;
    }
    return true;
  }
  // Counts the frame first, so on_frame sees a frame number starting at 1; tests use the hook to
  // ask for an end, raise the video flag or fail partway through a run.
  void run_frame(Game& game) override {
    ++frames;
    if (on_frame) on_frame(game, frames);
  }
  // Always succeeds and counts calls: a restore from minimised must call it once, and returning to
  // a video must not call it.
  bool restore_display(Game&) override {
    ++restores;
    return true;
  }
  void release_display(Game&) override { ++display_releases; }
  void release_sound(Game&) override { ++sound_releases; }
  void play_effect(Game&, int effect) override { effects.push_back(effect); }

  std::vector<int> loads, effects;
  int frames = 0, restores = 0, display_releases = 0, sound_releases = 0;
  // -1 matches no step, since steps start at 0; a test sets 0 to fail the title's load.
  int fail_load_step = -1;
  std::function<void(Game&, int)> on_frame;
};

// Seven values, each present, so a read finds no gap; music volume 7 and sound volume 6 differ
// from the default 9, so tests can tell read values from defaults.
void full_settings(MemorySettings& s) {
  s.values = {{"files_music", 1}, {"files_sound", 1}, {"volume_music", 7}, {"volume_sound", 6},
              {"channel_speaker", 1}, {"joypad", 0}, {"priority", 0}};
}

struct Shell : ::testing::Test {
  NullDevices dev;
  FakeScenes scenes;
  DataDir data;
  std::unique_ptr<Game> game;

  // A readable high-score file is written up front so start-up finds no error there; the Game is
  // built later by make(), after a test has changed devices, settings or data.
  Shell() {
    full_settings(dev.settings);
    data.put("hs.thd", write_high_scores(shipped_high_scores()));
  }
  Game& make() {
    game = std::make_unique<Game>(dev.devices(), scenes, data.path);
    return *game;
  }
  // Starts and runs passes until the loop ends or `limit` passes have run.
  int run_passes(int limit) {
    // A pass that returns false is not counted, so the result equals limit only while the loop is
    // still running.
    int n = 0;
    while (n < limit && game->pass()) ++n;
    return n;
  }
  // Every box must carry the error caption; the texts come back in the order they were shown.
  std::vector<std::string> box_texts() const {
    std::vector<std::string> v;
    for (const ShownBox& b : dev.boxes.shown) {
      EXPECT_EQ(b.caption, "Tarvesk - Error");
      v.push_back(b.text);
    }
    return v;
  }
};

TEST_F(Shell, LevelTooLowShowsOnlyItsBox) {
  // Each of these probe levels must stop the run before any device is touched: one box, no window,
  // audio never opened, no scene loaded. With no settings key either, a second box would show if
  // the end tried to write settings.
  for (int level : {0, 256, 512}) {
    NullDevices d;
    d.probe.value = level;
    d.settings.key = false;
    FakeScenes s;
    Game g(d.devices(), s, data.path);
    g.run();
    ASSERT_EQ(d.boxes.shown.size(), 1u) << level;
    EXPECT_EQ(d.boxes.shown[0].text, "DirectX7 or higher must be installed!");
    EXPECT_EQ(d.window.created, 0);
    EXPECT_FALSE(d.audio.is_open());
    EXPECT_TRUE(s.loads.empty());
    EXPECT_TRUE(g.ended());
  }
}

TEST_F(Shell, StartsInOrderAndRunsTheTitle) {
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_EQ(game->state(), STATE_RUNNING);
  EXPECT_EQ(dev.window.title(), "Tarvesk");
  EXPECT_TRUE(dev.display.is_open());
  EXPECT_EQ(dev.display.bits(), 8);
  // Audio is opened before its primary format is set: two channels, 22050 Hz, 16 bits.
  EXPECT_EQ(dev.audio.calls[0], "open");
  EXPECT_EQ(dev.audio.calls[1], "primary 2 22050 16");
  EXPECT_TRUE(dev.keyboard.acquired());
  EXPECT_FALSE(dev.pointer.shown());
  // Only step 0, the title, loads at start-up.
  EXPECT_EQ(scenes.loads, std::vector<int>{0});
  EXPECT_EQ(game->settings().music_volume, 7);
  EXPECT_EQ(game->settings().sound_volume, 6);
  EXPECT_EQ(game->high_scores(), shipped_high_scores());
  // While running, each pass runs exactly one scene frame and returns true.
  EXPECT_EQ(run_passes(5), 5);
  EXPECT_EQ(scenes.frames, 5);
  EXPECT_TRUE(dev.boxes.shown.empty());
  EXPECT_TRUE(game->error().none());
}

TEST_F(Shell, DeviceFailuresAtStartEndWithTheirBox) {
  struct Case {
    const char* what;
    std::function<void(NullDevices&)> breaks;
    const char* text;
  } cases[] = {
      {"window", [](NullDevices& d) { d.window.fail_create = true; }, "Can't create a window."},
      {"sound", [](NullDevices& d) { d.audio.fail_open = true; }, "Can't initialize DSound."},
      {"primary buffer", [](NullDevices& d) { d.audio.fail_primary = true; }, "Can't initialize PrimarySoundBuffer."},
      {"display", [](NullDevices& d) { d.display.fail_open = true; }, "Can't initialize DDraw."},
      {"keyboard", [](NullDevices& d) { d.keyboard.fail_acquire = true; }, "Can't initialize DInput."},
  };
  // Fresh devices for each case; whichever device fails, its box is the only one, every opened
  // device is closed again and no scene loads.
  for (const Case& c : cases) {
    NullDevices d;
    full_settings(d.settings);
    c.breaks(d);
    FakeScenes s;
    Game g(d.devices(), s, data.path);
    g.run();
    ASSERT_EQ(d.boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(d.boxes.shown[0].text, c.text) << c.what;
    EXPECT_FALSE(d.window.is_open()) << c.what;
    EXPECT_FALSE(d.audio.is_open()) << c.what;
    EXPECT_FALSE(d.display.is_open()) << c.what;
    EXPECT_TRUE(s.loads.empty()) << c.what;
    EXPECT_EQ(d.settings.values.at("volume_music"), 7u) << c.what;  // nothing written back
  }
}

// With no key, start-up goes on with the defaults (music volume 9, music on) and keeps
// ERR_REGISTRY_READ without a box; the box comes only at the end.
TEST_F(Shell, NoSettingsKeyRunsOnDefaultsAndQuitShowsTheWriteBox) {
  dev.settings.key = false;
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_EQ(game->settings().music_volume, 9);
  EXPECT_TRUE(game->settings().music_on);
  EXPECT_EQ(game->error().code, ERR_REGISTRY_READ);
  run_passes(3);
  EXPECT_TRUE(dev.boxes.shown.empty());
  scenes.on_frame = [](Game& g, int) { g.request_end(); };
  // The frame asks for the end; the save that follows fails on the missing key, and only the write
  // box shows, not the earlier read error.
  run_passes(10);
  EXPECT_TRUE(game->ended());
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Can't write windows registry."});
  EXPECT_TRUE(dev.settings.values.size() == 7u);  // untouched: no key was made
}

// The read stops at the first missing value: values before it are kept (music 7), and that value
// and the ones after it take their defaults (sound 9, channel sign 1).
TEST_F(Shell, MissingValueKeepsDefaultsWritesBackAndShowsTheReadBox) {
  dev.settings.values.erase("volume_sound");
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_EQ(game->settings().music_volume, 7);  // read before the gap
  EXPECT_EQ(game->settings().sound_volume, 9);  // default from the gap on
  EXPECT_EQ(game->settings().channel_sign, 1);
  scenes.on_frame = [](Game& g, int) { g.request_end(); };
  // At the end the read error gets its box and the settings are written back, filling the gap with
  // the default 9.
  run_passes(10);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Can't read windows registry."});
  EXPECT_EQ(dev.settings.values.at("volume_sound"), 9u);
}

// Tests against the platform's own store, so any key left by an earlier run is deleted first; the
// assertion also passes when no key exists.
TEST_F(Shell, SettingsStoreOverThePlatform) {
  // The platform store: a missing key is not made by a write, and volumes come back clamped.
  ASSERT_TRUE(kp::settings_delete_key("Software\\Tarvesk") || !kp::settings_key_exists("Software\\Tarvesk"));
  PlatformSettings store;
  GameSettings s;
  ErrorState e;
  read_settings(store, &s, e);
  EXPECT_EQ(e.code, ERR_REGISTRY_READ);
  // Writing with no key fails with ERR_REGISTRY_WRITE, and the key is still absent afterwards.
  EXPECT_FALSE(write_settings(store, s, e));
  EXPECT_EQ(e.code, ERR_REGISTRY_WRITE);
  EXPECT_FALSE(kp::settings_key_exists("Software\\Tarvesk"));

  ASSERT_TRUE(kp::settings_create_key("Software\\Tarvesk"));
  struct Value {
    const char* name;
    uint32_t v;
  } values[] = {{"files_music", 1}, {"files_sound", 1}, {"volume_music", 12}, {"volume_sound", 0xFFFFFFFFu},
                {"channel_speaker", 0}, {"joypad", 1}, {"priority", 1}};
  // Raw values out of range: volume 12 reads as 9 and 0xFFFFFFFF as 0; channel_speaker 0 gives
  // channel_sign -1, and joypad and priority 1 turn those options on.
  for (const Value& v : values) ASSERT_TRUE(kp::settings_write_dword("Software\\Tarvesk", v.name, v.v));
  ErrorState ok;
  GameSettings r;
  read_settings(store, &r, ok);
  EXPECT_TRUE(ok.none());
  EXPECT_EQ(r.music_volume, 9);
  EXPECT_EQ(r.sound_volume, 0);
  EXPECT_EQ(r.channel_sign, -1);
  EXPECT_TRUE(r.joystick);
  EXPECT_TRUE(r.high_priority);
  // The write stores the clamped 9, and channel_sign -1 goes back as channel_speaker 0.
  ASSERT_TRUE(write_settings(store, r, ok));
  uint32_t v = 0;
  ASSERT_TRUE(kp::settings_read_dword("Software\\Tarvesk", "volume_music", &v));
  EXPECT_EQ(v, 9u);
  ASSERT_TRUE(kp::settings_read_dword("Software\\Tarvesk", "channel_speaker", &v));
  EXPECT_EQ(v, 0u);
  // Removed again so the platform store is left without the key.
  kp::settings_delete_key("Software\\Tarvesk");
}

TEST_F(Shell, SettingsTable) {
  struct Case {
    const char* what;
    std::map<std::string, uint32_t> changes;
    int music_volume, sound_volume;
    uint32_t written_music, written_sound;
  } cases[] = {
      {"volume 12 becomes 9", {{"volume_music", 12}}, 9, 6, 9, 6},
      {"negative volume becomes 0", {{"volume_sound", 0xFFFFFFFEu}}, 7, 0, 7, 0},
      {"music off forces its volume to 0", {{"files_music", 0}}, 0, 6, 0, 6},
      {"sound off forces its volume to 0", {{"files_sound", 2}}, 7, 0, 7, 0},
  };
  // Each case starts from the full settings with its changes laid over them; a read without gaps
  // records no error, and the volumes written back equal the ones the game runs on. Example:
  // files_music 0 gives music volume 0 whatever volume_music holds; files_sound 2 counts as off
  // just as 0 does.
  for (const Case& c : cases) {
    MemorySettings store;
    full_settings(store);
    for (auto& [k, v] : c.changes) store.values[k] = v;
    GameSettings s;
    ErrorState e;
    read_settings(store, &s, e);
    EXPECT_TRUE(e.none()) << c.what;
    EXPECT_EQ(s.music_volume, c.music_volume) << c.what;
    EXPECT_EQ(s.sound_volume, c.sound_volume) << c.what;
    ASSERT_TRUE(write_settings(store, s, e)) << c.what;
    EXPECT_EQ(store.values["volume_music"], c.written_music) << c.what;
    EXPECT_EQ(store.values["volume_sound"], c.written_sound) << c.what;
  }
  // A volume the game moved out of range is written as 9.
  MemorySettings store;
  // Volumes that left 0 to 9 at run time, below or above, are both written as 9.
  GameSettings s;
  s.music_volume = -3;
  s.sound_volume = 14;
  ErrorState e;
  ASSERT_TRUE(write_settings(store, s, e));
  EXPECT_EQ(store.values["volume_music"], 9u);
  EXPECT_EQ(store.values["volume_sound"], 9u);
  // A failing write stops there with error 23.
  store.fail_writes = true;
  // The failing write returns false and records ERR_REGISTRY_WRITE.
  EXPECT_FALSE(write_settings(store, s, e));
  EXPECT_EQ(e.code, ERR_REGISTRY_WRITE);
}

// Without the file the game runs on the default table, and the read failure is boxed only at the
// end, with no detail after the text.
TEST_F(Shell, NoHighScoreFileUsesDefaultsAndBoxesAtExit) {
  std::filesystem::remove(data / "hs.thd");
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_EQ(game->high_scores(), default_high_scores());
  run_passes(2);
  EXPECT_TRUE(dev.boxes.shown.empty());
  scenes.on_frame = [](Game& g, int) { g.request_end(); };
  run_passes(10);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Can't read file"});
}

TEST_F(Shell, BadHighScoreFileUsesDefaultsAndIsRewrittenWhole) {
  // Two broken files: one with its last byte flipped and one with a single byte changed; each
  // falls back to the default table with ERR_HIGH_SCORES_READ.
  std::string bad_glyph = write_high_scores(shipped_high_scores());
  bad_glyph[20] = 40;
  for (const std::string& bad : {arcade_test::flip_last(write_high_scores(shipped_high_scores())), bad_glyph}) {
    data.put("hs.thd", bad);
    make();
    ASSERT_TRUE(game->start_up());
    EXPECT_EQ(game->high_scores(), default_high_scores());
    EXPECT_EQ(game->error().code, ERR_HIGH_SCORES_READ);
    // The next write replaces the bad file with the table in use.
    ASSERT_TRUE(save_high_scores(game->data_path(kHighScoreFile), game->high_scores(), game->error()));
    EXPECT_EQ(data.get("hs.thd"), write_high_scores(default_high_scores()));
  }
}

// Volume 12 runs as 9 and is saved as 9; an end asked for with no failure shows no box.
TEST_F(Shell, VolumeTwelveRunsAsNineAndIsWrittenBackAsNine) {
  dev.settings.values["volume_music"] = 12;
  dev.settings.values["volume_sound"] = 12;
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_EQ(game->settings().music_volume, 9);
  EXPECT_EQ(game->settings().sound_volume, 9);
  scenes.on_frame = [](Game& g, int) { g.request_end(); };
  run_passes(5);
  EXPECT_EQ(dev.settings.values["volume_music"], 9u);
  EXPECT_EQ(dev.settings.values["volume_sound"], 9u);
  EXPECT_TRUE(dev.boxes.shown.empty());  // asked to end with no failure: no box
}

// Priority and joypad on with a joystick attached: start-up raises priority and uses the joystick.
TEST_F(Shell, MinimiseAndRestore) {
  dev.settings.values["priority"] = 1;
  dev.joystick.attached = true;
  dev.settings.values["joypad"] = 1;
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_TRUE(game->joystick_present());
  EXPECT_TRUE(game->settings().joystick);
  EXPECT_TRUE(dev.priority.raised);
  run_passes(2);
  int frames = scenes.frames;

  // The next pass makes the game inactive: keyboard and joystick released, priority lowered,
  // pointer shown.
  dev.window.minimise();
  game->pass();
  EXPECT_EQ(game->state(), STATE_INACTIVE);
  EXPECT_FALSE(dev.keyboard.acquired());
  EXPECT_FALSE(dev.joystick.acquired());
  EXPECT_FALSE(dev.priority.raised);
  EXPECT_TRUE(dev.pointer.shown());
  uint32_t before = dev.clock.now_ms();
  run_passes(3);
  // Each inactive pass sleeps kInactiveSleepMs on the simulated clock, so three passes move it by
  // three times that.
  EXPECT_EQ(dev.clock.now_ms() - before, 3 * kInactiveSleepMs);  // the inactive state sleeps
  EXPECT_EQ(scenes.frames, frames);                               // and runs no frame

  dev.window.restore();
  // Re-activation happens in the same pass as the restore: one display restore, devices acquired
  // and priority raised again.
  game->pass();
  EXPECT_EQ(game->state(), STATE_RUNNING);  // re-activated within the same pass
  EXPECT_EQ(scenes.restores, 1);
  EXPECT_TRUE(dev.keyboard.acquired());
  EXPECT_TRUE(dev.joystick.acquired());
  EXPECT_TRUE(dev.priority.raised);
  EXPECT_TRUE(dev.pointer.shown());  // the title shows its cursor
  // The frame count moves again only on the next pass.
  game->pass();
  EXPECT_EQ(scenes.frames, frames + 1);
  EXPECT_TRUE(dev.boxes.shown.empty());
}

TEST_F(Shell, ActivationStates) {
  make();
  ASSERT_TRUE(game->start_up());
  // Deactivated without being minimised: nothing changes.
  dev.window.push({WindowEventKind::activate, false, 0});
  game->pass();
  EXPECT_EQ(game->state(), STATE_RUNNING);
  EXPECT_TRUE(dev.keyboard.acquired());
  // Activated while minimised: nothing changes either.
  dev.window.minimise();
  game->pass();
  ASSERT_EQ(game->state(), STATE_INACTIVE);
  dev.window.push({WindowEventKind::activate, true, 0});
  game->pass();
  EXPECT_EQ(game->state(), STATE_INACTIVE);
  // A failure is never undone by an activation in the same pass.
  dev.window.restore();
  game->pass();
  ASSERT_EQ(game->state(), STATE_RUNNING);
  // The frame's failure makes the state fatal; the activate event queued after it does not bring
  // it back, the pass returns false and the failure's box shows.
  scenes.on_frame = [](Game& g, int) { g.fail(ERR_SURFACE_LOCK); };
  game->pass();
  ASSERT_EQ(game->state(), STATE_FATAL);
  dev.window.push({WindowEventKind::activate, true, 0});
  EXPECT_FALSE(game->pass());
  EXPECT_EQ(box_texts(), std::vector<std::string>{"DDraw can't lock surface."});
}

// With priority 0 from the full settings, neither minimising nor restoring changes priority.
TEST_F(Shell, HighPriorityIsNeverRaisedUnasked) {
  make();
  ASSERT_TRUE(game->start_up());
  dev.window.minimise();
  game->pass();
  dev.window.restore();
  game->pass();
  EXPECT_TRUE(dev.priority.changes.empty());
}

// Close ends in STATE_QUIT on that same pass without saving: the missing key would box on a save,
// yet none shows; every device is closed and sound released once.
TEST_F(Shell, CloseQuitsWithoutSaveOrBox) {
  dev.settings.key = false;  // a save would fail with a box
  make();
  ASSERT_TRUE(game->start_up());
  dev.window.push({WindowEventKind::close, false, 0});
  EXPECT_FALSE(game->pass());
  EXPECT_EQ(game->state(), STATE_QUIT);
  EXPECT_TRUE(dev.boxes.shown.empty());
  EXPECT_FALSE(dev.window.is_open());
  EXPECT_FALSE(dev.display.is_open());
  EXPECT_FALSE(dev.audio.is_open());
  EXPECT_FALSE(dev.keyboard.opened());
  EXPECT_EQ(scenes.sound_releases, 1);
  EXPECT_TRUE(game->ended());
}

// A value changed in the store behind the game's back survives the close, so nothing was written.
TEST_F(Shell, CloseWithKeyPresentWritesNothing) {
  make();
  ASSERT_TRUE(game->start_up());
  dev.settings.values["volume_music"] = 3;
  dev.window.push({WindowEventKind::close, false, 0});
  run_passes(5);
  EXPECT_EQ(dev.settings.values["volume_music"], 3u);
}

// run() is called without start_up(); the queued events are taken over the passes it runs, three
// frames run before the quit ends the loop, exactly one effect, number 1, is asked for, and run
// returns the quit's code 3.
TEST_F(Shell, QuitMessageEndsWithItsCode) {
  make();
  dev.window.push({WindowEventKind::print_key, false, 0});
  dev.window.push({WindowEventKind::sound_notice, false, 0});
  dev.window.push({WindowEventKind::system_key, false, 0});
  dev.window.push({WindowEventKind::quit, false, 3});
  EXPECT_EQ(game->run(), 3);
  EXPECT_EQ(scenes.effects, std::vector<int>{1});
  EXPECT_EQ(scenes.frames, 3);
  EXPECT_TRUE(dev.boxes.shown.empty());
  EXPECT_FALSE(dev.display.is_open());
}

// The video completes on its fourth poll; the flag is raised on frame 2, so the second pass starts
// it.
TEST_F(Shell, VideoCompletesAndTheNextStepLoads) {
  data.put("e.tvd", "video");
  dev.video.polls_to_complete = 4;
  make();
  ASSERT_TRUE(game->start_up());
  scenes.on_frame = [](Game& g, int frame) {
    if (frame == 2) g.raise_video_flag();
  };
  game->pass();
  uint32_t before = dev.clock.now_ms();
  // Starting the video switches the display to 16 bits, releases the scene's display, opens the
  // file at the data path joined with a backslash and waits kVideoStartWaitMs on the clock.
  game->pass();  // the flag goes up: the video starts
  EXPECT_EQ(game->state(), STATE_VIDEO);
  EXPECT_EQ(dev.display.bits(), 16);
  EXPECT_EQ(dev.video.opened, game->data_path("e.tvd"));
  EXPECT_EQ(dev.video.opened, data.path + "\\e.tvd");
  EXPECT_TRUE(dev.video.playing());
  EXPECT_EQ(dev.clock.now_ms() - before, kVideoStartWaitMs);
  int releases = scenes.display_releases;
  EXPECT_EQ(releases, 1);
  for (int i = 0; i < 3; ++i) {
    game->pass();
    EXPECT_EQ(game->state(), STATE_VIDEO);
  }
  // Completion returns to 8 bits with no palette attached, lowers the flag, moves to step 1, loads
  // it, releases the display once more and waits kVideoEndWaitMs.
  game->pass();  // the fourth poll completes
  EXPECT_EQ(game->state(), STATE_RUNNING);
  EXPECT_EQ(dev.display.bits(), 8);
  EXPECT_FALSE(dev.display.palette_attached());
  EXPECT_FALSE(game->video_flag());
  EXPECT_EQ(game->scene_step(), 1);
  EXPECT_EQ(scenes.loads, (std::vector<int>{0, 1}));
  EXPECT_EQ(scenes.display_releases, 2);
  EXPECT_EQ(dev.clock.now_ms() - before, kVideoStartWaitMs + kVideoEndWaitMs);
  EXPECT_TRUE(dev.boxes.shown.empty());
}

// A video that would need 100 polls stays playing while the window is minimised.
TEST_F(Shell, VideoMinimisedPausesAndResumes) {
  data.put("e.tvd", "video");
  dev.video.polls_to_complete = 100;
  make();
  ASSERT_TRUE(game->start_up());
  scenes.on_frame = [](Game& g, int) { g.raise_video_flag(); };
  game->pass();
  ASSERT_EQ(game->state(), STATE_VIDEO);
  dev.window.minimise();
  game->pass();
  EXPECT_EQ(game->state(), STATE_INACTIVE);
  dev.window.restore();
  // Restore returns to the video state without calling restore_display.
  game->pass();  // re-activating goes back to the video, not the scene
  EXPECT_EQ(game->state(), STATE_VIDEO);
  EXPECT_EQ(scenes.restores, 0);
  EXPECT_TRUE(dev.video.playing());
}

TEST_F(Shell, VideoFailuresTable) {
  struct Case {
    const char* what;
    bool file;
    std::function<void(NullDevices&)> breaks;
    const char* text;
  } cases[] = {
      {"missing video", false, [](NullDevices&) {}, "Can't build filter graph for video (video)."},
      {"player library", true, [](NullDevices& d) { d.video.fail_init = true; }, "Can't initialize DShow (video)"},
      {"pause", true, [](NullDevices& d) { d.video.fail_pause = true; }, "Can't pause video (video)"},
      {"play", true, [](NullDevices& d) { d.video.fail_play = true; }, "Can't play video (video)"},
  };
  // Each case runs a whole game whose first frame raises the video flag; every failure ends with
  // its one box, no video playing and the display closed.
  for (const Case& c : cases) {
    NullDevices d;
    full_settings(d.settings);
    c.breaks(d);
    DataDir dir;
    dir.put("hs.thd", write_high_scores(shipped_high_scores()));
    if (c.file) dir.put("e.tvd", "v");
    FakeScenes s;
    s.on_frame = [](Game& g, int) { g.raise_video_flag(); };
    Game g(d.devices(), s, dir.path);
    g.run();
    ASSERT_EQ(d.boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(d.boxes.shown[0].text, c.text) << c.what;
    EXPECT_FALSE(d.video.playing()) << c.what;
    EXPECT_FALSE(d.display.is_open()) << c.what;
  }
}

// The video completes on its first poll, and the switch back to the game's mode fails with its own
// box.
TEST_F(Shell, ReturnToTheGameDisplayFails) {
  data.put("e.tvd", "video");
  dev.video.polls_to_complete = 1;
  make();
  ASSERT_TRUE(game->start_up());
  scenes.on_frame = [](Game& g, int) { g.raise_video_flag(); };
  game->pass();
  ASSERT_EQ(game->state(), STATE_VIDEO);
  dev.display.fail_mode = true;
  run_passes(5);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Can't initialize DDraw (game)."});
}

// The flag is raised on the first ten frames and each video completes on one poll, so each frame
// moves on one step; after step 9 the next step is 1, not the title's 0.
TEST_F(Shell, VideoAfterTheEndingWrapsToLevelOne) {
  data.put("e.tvd", "video");
  dev.video.polls_to_complete = 1;
  make();
  ASSERT_TRUE(game->start_up());
  int raised = 0;
  scenes.on_frame = [&raised](Game& g, int) {
    if (raised++ < 10) g.raise_video_flag();
  };
  run_passes(40);
  // 0 -> 1 -> ... -> 9 -> 1 -> 2
  EXPECT_EQ(scenes.loads, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
}

// A failing load of step 0 during run() still saves the settings at the end, with 12 written as 9.
TEST_F(Shell, SceneLoadFailureEndsWithItsBoxAndSavesSettings) {
  scenes.fail_load_step = 0;
  dev.settings.values["volume_music"] = 12;
  make();
  game->run();
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Can't read file (x.tgd)."});
  EXPECT_EQ(dev.settings.values["volume_music"], 9u);
}

// A joystick that fails set-up counts as absent: the joystick setting is turned off, written back
// as 0, and the game runs on without a box.
TEST_F(Shell, JoystickThatFailsSetUpIsAbsent) {
  dev.joystick.attached = true;
  dev.joystick.fail_setup = true;
  dev.settings.values["joypad"] = 1;
  make();
  ASSERT_TRUE(game->start_up());
  EXPECT_FALSE(game->joystick_present());
  EXPECT_FALSE(game->settings().joystick);
  EXPECT_EQ(game->state(), STATE_RUNNING);
  scenes.on_frame = [](Game& g, int) { g.request_end(); };
  run_passes(5);
  EXPECT_EQ(dev.settings.values["joypad"], 0u);
  EXPECT_TRUE(dev.boxes.shown.empty());
}

}  // namespace
