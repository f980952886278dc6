// The SDL window (events, title, icon, focus and minimising) and the display presented
// through a streaming texture.
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "devices/platform_devices.h"
#include "devices/sdl/sdl_devices.h"

namespace tarvesk {

// ---- probe ----

int SdlProbe::level() {
  // The probe is rated by what starts: 0 when video fails, the display level when only video
  // starts, and the joystick level when the controller subsystems start too. Each subsystem is
  // quit again before returning, so probing leaves nothing running.
  int level = 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return level;
  level = 768;  // a display and its events (keyboard and mouse come with them)
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) {
    level = kLevelJoystickReacquire;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return level;
}

// ---- window ----

namespace {

// The window's icon, drawn here: a dark disc with a bright swept wing across it.
SDL_Surface* make_icon() {
  constexpr int kSize = 32;
  // The RGBA32 format puts red, green, blue and alpha bytes in that order in memory, which the
  // p[0]..p[3] writes below rely on.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Rows are stepped by the surface pitch rather than kSize * 4, since a surface row may be
      // padded.
      uint8_t* p = px + y * s->pitch + x * 4;
      const int dx = x - 16, dy = y - 16;
      // The disc has radius 15 around the centre (16, 16); alpha is 0 outside it, so the corners
      // stay transparent.
      const bool disc = dx * dx + dy * dy < 15 * 15;
      // The wing is the band of rows 13 to 19 whose left edge moves one pixel right per row (x > 5
      // on row 13, x > 11 on row 19), cut off at x 27 and by the disc.
      const bool wing = disc && y > 12 && y < 20 && x > 4 + (y - 12) && x < 28;
      p[0] = wing ? 250 : 20;
      p[1] = wing ? 190 : 40;
      p[2] = wing ? 40 : 90;
      p[3] = disc ? 255 : 0;
    }
  return s;
}

}  // namespace

bool SdlWindow::create(const std::string& title, int width, int height) {
  // A second create while a window exists fails without touching it.
  if (window_) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Tarvesk: no display: %s\n", SDL_GetError());
    return false;
  }
  // Set before the window is made, so the destroy() on a failed window also quits the video
  // subsystem started above.
  video_ = true;
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  // Desktop full screen keeps the desktop's mode rather than switching the monitor's resolution.
  if (full_screen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    std::fprintf(stderr, "Tarvesk: no window: %s\n", SDL_GetError());
    destroy();
    return false;
  }
  // The icon is optional: if its surface cannot be made, the window simply has none.
  if (SDL_Surface* icon = make_icon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  SDL_RaiseWindow(window_);
  return true;
}

// Both the window and the video flag are cleared, so a second call does nothing, and create() can
// run again afterwards.
void SdlWindow::destroy() {
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_ = false;
}

void SdlWindow::minimise() {
  if (window_) SDL_MinimizeWindow(window_);
}

bool SdlWindow::minimised() { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED); }

bool SdlWindow::foreground() {
  // Either keyboard or mouse focus counts as being in the foreground.
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)) != 0;
}

// Zeroed first, so without a window the caller gets 0 by 0.
void SdlWindow::size(int* width, int* height) const {
  *width = *height = 0;
  if (window_) SDL_GetWindowSize(window_, width, height);
}

// Drains the queue until it finds an event worth reporting, and returns that one at once; the rest
// of the queue waits for the next call. Events it passes over are consumed and lost. Returns false
// once the queue is empty or there is no window.
bool SdlWindow::next_event(WindowEvent* event) {
  if (!window_) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        *event = {WindowEventKind::close, false, 0};
        return true;
      case SDL_WINDOWEVENT:
        // Window events for any other window are dropped.
        if (e.window.windowID != SDL_GetWindowID(window_)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            *event = {WindowEventKind::close, false, 0};
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            *event = {WindowEventKind::activate, true, 0};
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            *event = {WindowEventKind::activate, false, 0};
            return true;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Print Screen is tested before Alt, so Alt+Print Screen is reported as the print key.
        if (e.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
          *event = {WindowEventKind::print_key, false, 0};
          return true;
        }
        if (e.key.keysym.mod & KMOD_ALT) {
          *event = {WindowEventKind::system_key, false, 0};
          return true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Presses are gathered as a bit mask, SDL_BUTTON(n) being 1 << (n - 1), so a click shorter
        // than a frame is not missed by state polling.
        if (e.button.windowID == SDL_GetWindowID(window_)) mouse_presses_ |= SDL_BUTTON(e.button.button);
        break;
      default:
        break;  // keys and the mouse are read as states
    }
  }
  return false;
}

// ---- display ----

bool SdlDisplay::open() {
  // Needs a created window; the base display is opened first and closed again on any later
  // failure.
  if (!window_.handle() || !MemoryDisplay::open()) return false;
  renderer_ = SDL_CreateRenderer(window_.handle(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Falls back to the software renderer when no accelerated one with vsync can be made.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_.handle(), -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    MemoryDisplay::close();
    return false;
  }
  SDL_RendererInfo info;
  // Only a renderer on the graphics card really waits for the vertical blank; the
  // software one claims to but presents at once.
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
           (info.flags & SDL_RENDERER_ACCELERATED);
  // Scaled to the window keeping its shape; black bars fill the rest.
  SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
  // The hint is read when a texture is created, so it must come before the texture below to give
  // sharp, unblurred scaling.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!picture_) {
    // close() also releases the renderer and the base display.
    close();
    return false;
  }
  // Every pixel starts opaque black (alpha 0xFF, colour 0).
  converted_.assign(size_t{kWidth} * kHeight, 0xFF000000u);
  // The next pace() only records the time instead of waiting.
  paced_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The window shows black at once instead of whatever was there before the first flip.
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlDisplay::close() {
  // Destroyed before the renderer that owns them.
  if (video_) SDL_DestroyTexture(video_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  video_ = picture_ = nullptr;
  renderer_ = nullptr;
  video_width_ = video_height_ = 0;
  MemoryDisplay::close();
}

// Each flip adds 1000 ms to the remainder and takes a whole-millisecond share of it; with
// kFlipsPerSecond at 70, the rest goes 1000 to an interval of 14 and a remainder of 20, then 1020
// to 14 and 40, and so on, adding an extra millisecond when it overflows, so the average stays
// exact. When on time, last_flip_ moves by exactly one interval.
void SdlDisplay::pace() {
  // Without the vertical blank, flips are held to kFlipsPerSecond, the remainder kept.
  if (vsync_) return;
  const uint32_t now = clock_.now_ms();
  if (paced_) {
    pace_rest_ += 1000;
    const uint32_t interval = pace_rest_ / kFlipsPerSecond;
    pace_rest_ %= kFlipsPerSecond;
    const uint32_t since = now - last_flip_;
    if (since < interval) clock_.sleep_ms(interval - since);
    // A late flip does not bank time for the next ones.
    last_flip_ = since < interval ? last_flip_ + interval : now;
  } else {
    last_flip_ = now;
    paced_ = true;
  }
}

bool SdlDisplay::present_texture(SDL_Texture* texture) {
  // The clear colour is reset because the logical size leaves bars that must stay black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture, nullptr, nullptr) != 0) return false;
  // Pacing waits just before the present, after the frame is already drawn.
  pace();
  SDL_RenderPresent(renderer_);
  ++presents_;
  return true;
}

bool SdlDisplay::flip() {
  // Returns false when not open or when the base flip fails.
  if (!renderer_ || !MemoryDisplay::flip()) return false;
  if (bits() != 8) return true;  // the video owns the screen in the 16-bit mode
  // The palette is applied here, once per flip: changing it every frame costs nothing more.
  uint32_t colours[256];
  const Palette& p = palette();
  for (size_t i = 0; i < 256; ++i)
    colours[i] = 0xFF000000u | uint32_t(p.entries[i].r) << 16 | uint32_t(p.entries[i].g) << 8 | p.entries[i].b;
  const std::vector<uint8_t>& f = front();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return false;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* src = f.data() + size_t(y) * kWidth;
    // The source rows are kWidth bytes apart, and the destination rows are the locked texture's
    // pitch apart.
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
    for (int x = 0; x < kWidth; ++x) dst[x] = colours[src[x]];
  }
  SDL_UnlockTexture(picture_);
  return present_texture(picture_);
}

bool SdlDisplay::show_rgb(const uint8_t* rgb, int width, int height) {
  if (!renderer_ || width <= 0 || height <= 0) return false;
  // The texture is only remade when the frame size changes, so a stream of same-size frames reuses
  // one texture.
  if (!video_ || video_width_ != width || video_height_ != height) {
    if (video_) SDL_DestroyTexture(video_);
    video_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!video_) return false;
    video_width_ = width;
    video_height_ = height;
  }
  // The input rows must be packed, width * 3 bytes apart, with no padding.
  if (SDL_UpdateTexture(video_, nullptr, rgb, width * 3) != 0) return false;
  return present_texture(video_);
}

// Converts the indexed front buffer through the palette to 3 bytes a pixel, without the renderer;
// the output is 3 bytes for each byte of the front buffer.
void SdlDisplay::front_rgb(std::vector<uint8_t>* rgb) const {
  const std::vector<uint8_t>& f = front();
  const Palette& p = palette();
  rgb->resize(f.size() * 3);
  for (size_t i = 0; i < f.size(); ++i) {
    const Rgb& c = p.entries[f[i]];
    (*rgb)[3 * i] = c.r;
    (*rgb)[3 * i + 1] = c.g;
    (*rgb)[3 * i + 2] = c.b;
  }
}

bool SdlDisplay::read_output(std::vector<uint8_t>* rgb, int* width, int* height) const {
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, width, height) != 0 || *width <= 0 || *height <= 0)
    return false;
  rgb->resize(size_t(*width) * size_t(*height) * 3);
  // Read back what the last present left in the renderer's buffer (the whole output).
  SDL_Rect all{0, 0, *width, *height};
  SDL_Rect logical_view;
  // Read pixels are relative to the viewport, which the logical size sets to the letterboxed area,
  // so the viewport is cleared to read the whole output, bars included, and then put back.
  SDL_RenderGetViewport(renderer_, &logical_view);
  SDL_RenderSetViewport(renderer_, nullptr);
  int ok = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB24, rgb->data(), *width * 3);
  SDL_RenderSetViewport(renderer_, &logical_view);
  return ok == 0;
}

// ---- boxes ----

void SdlBoxes::show(const std::string& caption, const std::string& text) {
  // A shown box ends here; when headless, or when SDL cannot show the box, the platform's own
  // boxes are used instead.
  if (!headless_ &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_.handle()) == 0)
    return;
  PlatformBoxes().show(caption, text);
}

}  // namespace tarvesk
