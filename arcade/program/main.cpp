// Tarvesk: the arcade game's program. It makes the SDL devices in the shell's order
// (probe, window, sound, display) and, until the scenes exist, shows what the game can
// show without them: the cut-scene e.tvd, with its sound, through the real display and
// mixer. A failure ends with the game's own error box.
//
//   Tarvesk [--headless] [--window] [--frames N] [--seed N] [--screenshot DIR] [--data DIR]
//
// --headless runs on SDL's dummy display and sound with the simulated clock (as does a
// machine without a display); --frames ends after N passes of the loop; --screenshot
// writes the last picture shown to DIR/tarvesk_last.png.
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
#include "video/player.h"

using namespace tarvesk;

namespace {

struct Options {
  bool headless = false, window = false;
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
               "usage: Tarvesk [--headless] [--window] [--frames N] [--seed N] [--screenshot DIR] [--data DIR]\n");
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

  PlatformClock real_clock;
  SimulatedClock simulated_clock;
  Clock& clock = o.headless ? static_cast<Clock&>(simulated_clock) : real_clock;
  SdlWindow window(!o.window && !o.headless);
  SdlBoxes boxes(window, o.headless);
  ErrorState error;
  SdlAudio audio;
  SdlDisplay display(window, clock);
  VideoPlayer video(clock, audio, display);

  auto fail = [&](int code, const std::string& detail) {
    error.set(code, detail);
    video.close();
    display.close();
    audio.close();
    window.destroy();
    boxes.show(kErrorCaption, format_error(error.code, error.detail));
    return 1;
  };

  if (SdlProbe().level() < kLevelNeeded) return fail(ERR_DIRECTX_LEVEL, "");
  if (!window.create(kTitle, Display::kWidth, Display::kHeight)) return fail(ERR_WINDOW, "");
  if (!audio.open()) return fail(ERR_SOUND_INIT, "");
  if (!audio.set_primary_format(2, 22050, 16)) return fail(ERR_PRIMARY_SOUND_BUFFER, "");
  if (!display.open()) return fail(ERR_DISPLAY_INIT, "");
  SdlPointer pointer(window);
  pointer.show_cursor(false);

  // No scene exists yet: the program shows the cut-scene, as the shell would between scenes.
  std::printf("Tarvesk: the scenes are not built yet; showing the cut-scene %s\n", kVideoFile);
  if (!video.init()) return fail(ERR_VIDEO_COM, " (video)");
  if (!display.set_mode(16)) return fail(ERR_DISPLAY_INIT, " (video)");
  if (!video.open(data_path(o.data_dir, kVideoFile))) {
    std::fprintf(stderr, "Tarvesk: %s\n", video.why().c_str());
    return fail(ERR_VIDEO_GRAPH, " (video)");
  }
  if (!video.pause()) return fail(ERR_VIDEO_PAUSE_START, " (video)");
  if (!video.play()) return fail(ERR_VIDEO_PLAY, " (video)");

  long passes = 0;
  bool closed = false;
  while (o.frames < 0 || passes < o.frames) {
    WindowEvent e;
    while (window.next_event(&e))
      if (e.kind == WindowEventKind::close) closed = true;
    if (closed || video.completed()) break;
    // The loop polls; a short sleep keeps it from spinning while a frame is still due.
    clock.sleep_ms(o.headless ? 40 : 5);
    ++passes;
  }
  std::printf("Tarvesk: %d of %d frames shown\n", video.frames_shown(), video.frame_count());
  if (!o.screenshot_dir.empty() && !save_screenshot(display, o.screenshot_dir)) {
    video.close();
    return 1;
  }
  video.stop();
  video.close();
  display.close();
  audio.close();
  window.destroy();
  return 0;
}
