// The shell on the SDL devices under SDL's dummy drivers: start-up in its order, the
// cut-scene between scenes (16-bit mode, the player's pictures and sound, back to 8 bits
// and the next scene), and the window's close ending the loop with everything released.
// The scenes are a recording stand-in: what is checked is the shell and the devices.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/game.h"
#include "devices/sdl/sdl_devices.h"
#include "support/scratch_data.h"
#include "video/avi.h"
#include "video/jpeg_frames.h"

using namespace tarvesk;

namespace {

class RecordingScenes : public Scenes {
 public:
  bool load(Game&, int step) override {
    loads.push_back(step);
    return true;
  }
  void run_frame(Game& game) override {
    ++frames;
    if (frames == 2) game.raise_video_flag();
  }
  bool restore_display(Game&) override { return true; }
  void release_display(Game&) override { ++display_releases; }
  void release_sound(Game&) override {}
  void play_effect(Game&, int) override {}
  std::vector<int> loads;
  int frames = 0, display_releases = 0;
};

std::string short_movie() {
  MovieToWrite m;
  m.width = 80;
  m.height = 60;
  m.usec_per_frame = 50000;
  std::vector<uint8_t> rgb(80 * 60 * 3, 120);
  for (int k = 0; k < 3; ++k) m.frames.push_back(encode_jpeg_rgb(rgb.data(), 80, 60, 80));
  m.has_sound = true;
  m.sound_format.channels = 2;
  m.sound_format.bits = 16;
  m.sound_format.rate = 22050;
  m.sound_format.block_align = 4;
  m.sound.assign(size_t(22050) * 4 * 15 / 100, 0);
  return write_avi(m);
}

TEST(ShellOnSdl, StartsShowsTheCutSceneBetweenScenesAndCloses) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  arcade_test::DataDir data;
  data.put(kVideoFile, short_movie());
  SimulatedClock clock;
  SdlProbe probe;
  SdlWindow window(false);
  SdlDisplay display(window, clock);
  SdlKeyboard keyboard;
  SdlJoystick joystick;
  SdlPointer pointer(window);
  SdlAudio audio;
  VideoPlayer video(clock, audio, display);
  MemorySettings settings;
  settings.values = {{"files_music", 1}, {"files_sound", 1}, {"volume_music", 9}, {"volume_sound", 9},
                     {"channel_speaker", 1}, {"joypad", 0}, {"priority", 0}};
  RecordingBoxes boxes;
  RecordingPriority priority;
  Devices devices{&clock, &probe, &window, &display, &keyboard, &joystick, &pointer,
                  &audio, &video, &settings, &boxes, &priority};
  RecordingScenes scenes;
  data.put(kHighScoreFile, write_high_scores(shipped_high_scores()));
  Game game(devices, scenes, data.path);
  ASSERT_TRUE(game.start_up()) << format_error(game.error().code, game.error().detail);
  EXPECT_EQ(game.state(), STATE_RUNNING);
  EXPECT_TRUE(audio.device_open());
  EXPECT_EQ(display.bits(), 8);
  EXPECT_EQ(scenes.loads, std::vector<int>{0});

  // Two frames, then the video: it plays to its end on the game's clock.
  const int presents = display.presents();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(game.pass());
  ASSERT_EQ(game.state(), STATE_VIDEO);
  EXPECT_EQ(display.bits(), 16);
  EXPECT_GE(video.sound_buffer(), 0);
  for (int i = 0; i < 50 && game.state() == STATE_VIDEO; ++i) {
    ASSERT_TRUE(game.pass());
    clock.advance(20);
  }
  EXPECT_EQ(game.state(), STATE_RUNNING);
  EXPECT_EQ(video.frames_shown(), 3);
  EXPECT_GE(display.presents() - presents, 3);
  EXPECT_EQ(display.bits(), 8);
  EXPECT_FALSE(display.palette_attached());
  EXPECT_EQ(scenes.loads, (std::vector<int>{0, 1}));
  EXPECT_EQ(audio.mixer().live_buffers(), 0);  // the video's sound went with it

  // The window's close ends the loop: everything released, no box.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window.handle());
  SDL_PushEvent(&close);
  int passes = 0;
  while (game.pass() && passes < 20) ++passes;
  EXPECT_TRUE(game.ended());
  EXPECT_EQ(window.handle(), nullptr);
  EXPECT_FALSE(audio.device_open());
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
