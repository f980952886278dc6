// Tarvesk: the arcade game's program. It wires the SDL and platform devices to the shell
// and its scenes, and runs the main loop from the title. A failure ends with the game's
// own error box.
//
//   Tarvesk [--headless] [--window] [--intro] [--frames N] [--seed N] [--screenshot DIR] [--data DIR]
//
// --intro shows the cut-scene e.tvd first (as the game does after the last level) and goes
// on to the first level;
// --headless runs on SDL's dummy display and sound with the simulated clock (as does a
// machine without a display); --frames ends after N passes of the loop (closing as the
// window's close does); --screenshot writes the last picture shown to
// DIR/tarvesk_last.png.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game.h"
#include "data/data_files.h"
#include "data/errors.h"
#include "devices/platform_devices.h"
#include "devices/sdl/sdl_devices.h"
#include "kplatform/files.h"
#include "kplatform/msgbox.h"
#include "kplatform/png.h"
#include "kplatform/random.h"
#include "game/scene_runner.h"
#include "video/player.h"

using namespace tarvesk;

namespace {

struct Options {
  bool headless = false, window = false, intro = false;
  long frames = -1;
  std::string screenshot_dir, data_dir = kDefaultDataDir;
};

bool number(const char* text, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || v < 0) return false;
  *out = v;
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: Tarvesk [--headless] [--window] [--intro] [--frames N] [--seed N] [--screenshot DIR] [--data DIR]\n");
  return 2;
}

bool save_screenshot(const SdlDisplay& display, const std::string& dir) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!display.read_output(&rgb, &w, &h) || !kp::make_dirs(dir)) return false;
  kp::Image image;
  if (!image.allocate(w, h, 24)) return false;
  image.pixels = std::move(rgb);
  std::string path = dir + "/tarvesk_last.png", why;
  if (!kp::png_write(path, image, &why)) {
    std::fprintf(stderr, "Tarvesk: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long n = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--window") o.window = true;
    else if (a == "--intro") o.intro = true;
    else if (a == "--frames" && i + 1 < argc && number(argv[i + 1], &n)) o.frames = n, ++i;
    else if (a == "--seed" && i + 1 < argc && number(argv[i + 1], &n)) kp::seed_random(uint32_t(n)), ++i;
    else if (a == "--screenshot" && i + 1 < argc) o.screenshot_dir = argv[++i];
    else if (a == "--data" && i + 1 < argc) o.data_dir = argv[++i];
    else return usage();
  }
  if (kp::is_headless()) o.headless = true;
  if (o.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The program keeps one hold on the display for its life: the probe lets go of its own,
  // and a display server left without clients may reset just as the window is made.
  const bool display_held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;

  PlatformClock real_clock;
  SimulatedClock simulated_clock;
  Clock& clock = o.headless ? static_cast<Clock&>(simulated_clock) : real_clock;
  SdlProbe probe;
  SdlWindow window(!o.window && !o.headless);
  SdlDisplay display(window, clock);
  SdlKeyboard keyboard;
  SdlJoystick joystick;
  SdlPointer pointer(window);
  SdlAudio audio;
  VideoPlayer video(clock, audio, display);
  PlatformSettings settings;
  SdlBoxes boxes(window, o.headless);
  PlatformPriority priority;
  Devices devices{&clock, &probe, &window, &display, &keyboard, &joystick, &pointer,
                  &audio, &video, &settings, &boxes, &priority};
  SceneRunner scenes;
  Game game(devices, scenes, o.data_dir);
  auto let_go = [&] {
    if (display_held) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  };
  if (!game.start_up()) {
    game.finish_failed_start();
    let_go();
    return 1;
  }
  // On request the cut-scene comes first; the shell then loads the step after the title's.
  if (o.intro) game.raise_video_flag();

  long passes = 0;
  int shown = 0, count = 0;
  bool video_reported = false;
  while (o.frames < 0 || passes < o.frames) {
    if (!game.pass()) break;
    ++passes;
    if (game.state() == STATE_VIDEO) {
      shown = video.frames_shown();
      count = video.frame_count();
      // The video is polled: a short sleep keeps the loop from spinning between its frames.
      clock.sleep_ms(o.headless ? 40 : 20);
    } else if (count > 0 && !video_reported) {
      video_reported = true;
      std::printf("Tarvesk: %d of %d frames shown\n", shown, count);
      std::fflush(stdout);
    }
  }
  if (count > 0 && !video_reported) std::printf("Tarvesk: %d of %d frames shown\n", shown, count);
  if (game.state() == STATE_RUNNING)
    std::printf("Tarvesk: scene step %d, scroll %d, score %lld, %d objects\n", scenes.step(),
                scenes.world().scroll(), static_cast<long long>(scenes.world().values.score),
                scenes.world().live_objects());
  bool ok = true;
  if (!game.ended() && !o.screenshot_dir.empty()) ok = save_screenshot(display, o.screenshot_dir);
  if (!game.ended()) game.close();
  let_go();
  return ok ? game.exit_code() : 1;
}
