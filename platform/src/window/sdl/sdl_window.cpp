// The SDL2 back end of the window service: real windows, each with a renderer made on
// its first picture (a window used only for GL later never gets one), pictures
// uploaded to a streaming texture and stretched with nearest sampling, and the event
// pump that feeds window state, keys and mouse to the models.
#include <SDL.h>

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "kplatform/msgbox.h"
#include "window/input_internal.h"
#include "window/window_backend.h"

// The key table is indexed by USB HID usage numbers, which SDL's scancodes are.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_KP_ENTER == 88 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231);

namespace kp {
namespace {

// The back end's record for one window, kept in WindowState::native; the renderer and texture stay
// null until the first present or read-back needs them.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The size and format the texture was made for; texture_for remakes the texture when a picture
  // differs in any of them.
  int texture_width = 0, texture_height = 0;
  PixelFormat texture_format = PixelFormat::Rgb565;
  // Reused from frame to frame and holds one 32-bit pixel per picture pixel.
  std::vector<uint32_t> scratch;  // 8-bit pictures through their palette
};

SdlWindow* native(video::WindowState& w) { return static_cast<SdlWindow*>(w.native); }

class SdlBackend final : public video::Backend {
 public:
  // Removes the message-box hook that make_sdl_backend installed, frees the cursors made on
  // demand, then stops the video subsystem.
  ~SdlBackend() override {
    message_box_set_hook(nullptr);
    for (SDL_Cursor*& c : cursors_)
      if (c) SDL_FreeCursor(c);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  VideoKind kind() const override { return VideoKind::Sdl; }

  bool create(video::WindowState& w, std::string* error) override {
    Uint32 flags = SDL_WINDOW_HIDDEN;  // shown below, so that activation is ours to decide
    if (w.flags & WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    if (w.flags & WINDOW_BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
    if (w.maximised) flags |= SDL_WINDOW_MAXIMIZED;
    if (w.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Helper windows stay above others and out of the taskbar.
    if (w.flags & WINDOW_TOOL) flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    SDL_Window* win = SDL_CreateWindow(w.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w.width,
                                       w.height, flags);
    if (!win) {
      if (error) *error = std::string("cannot make a window: ") + SDL_GetError();
      return false;
    }
    auto* n = new SdlWindow;
    n->window = win;
    w.native = n;
    // Maps SDL's window id to the model so that events can be routed to it; the model's address is
    // stable because the front end keeps it in a unique_ptr.
    by_id_[SDL_GetWindowID(win)] = &w;
    // Tool windows are shown without activation; others are shown and raised.
    if (w.visible) show(w, !(w.flags & WINDOW_TOOL));
    // Reads back what the system actually made, which may differ from the request.
    refresh(w);
    return true;
  }

  void destroy(video::WindowState& w) override {
    SdlWindow* n = native(w);
    if (!n) return;
    by_id_.erase(SDL_GetWindowID(n->window));
    if (n->texture) SDL_DestroyTexture(n->texture);
    if (n->renderer) SDL_DestroyRenderer(n->renderer);
    SDL_DestroyWindow(n->window);
    delete n;
    w.native = nullptr;
  }

  void set_title(video::WindowState& w) override { SDL_SetWindowTitle(native(w)->window, w.title.c_str()); }

  void show(video::WindowState& w, bool activate) override {
    SDL_Window* win = native(w)->window;
    if (activate) {
      SDL_ShowWindow(win);
      SDL_RaiseWindow(win);
    } else {
      // The hint is set only around this one show, so later shows activate as usual.
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
      SDL_ShowWindow(win);
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
    }
  }

  void hide(video::WindowState& w) override { SDL_HideWindow(native(w)->window); }
  void minimise(video::WindowState& w) override { SDL_MinimizeWindow(native(w)->window); }
  void maximise(video::WindowState& w) override { SDL_MaximizeWindow(native(w)->window); }
  void restore(video::WindowState& w) override { SDL_RestoreWindow(native(w)->window); }
  void set_full_screen(video::WindowState& w, bool on) override {
    SDL_SetWindowFullscreen(native(w)->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  // Helper windows stay on top by themselves; raising others gives them the focus too,
  // as SDL has no raise without it.
  void raise(video::WindowState& w) override {
    if (!(w.flags & WINDOW_TOOL)) SDL_RaiseWindow(native(w)->window);
  }
  void move(video::WindowState& w) override { SDL_SetWindowPosition(native(w)->window, w.x, w.y); }
  void resize(video::WindowState& w) override { SDL_SetWindowSize(native(w)->window, w.width, w.height); }

  void refresh(video::WindowState& w) override {
    SDL_Window* win = native(w)->window;
    SDL_GetWindowSize(win, &w.width, &w.height);
    SDL_GetWindowPosition(win, &w.x, &w.y);
    const Uint32 f = SDL_GetWindowFlags(win);
    // Counts as visible only when shown and not hidden at once.
    w.visible = (f & SDL_WINDOW_SHOWN) && !(f & SDL_WINDOW_HIDDEN);
    w.minimised = (f & SDL_WINDOW_MINIMIZED) != 0;
    w.maximised = (f & SDL_WINDOW_MAXIMIZED) != 0;
    // Both plain and desktop full screen count.
    w.full_screen = (f & SDL_WINDOW_FULLSCREEN) != 0;  // FULLSCREEN_DESKTOP includes this bit
    w.focused = (f & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  bool present(video::WindowState& w, const Surface& picture) override {
    SdlWindow* n = native(w);
    // Order matters: the texture needs the renderer made first, and the upload needs the texture.
    if (!renderer(n) || !texture_for(n, picture) || !upload(n, picture)) return false;
    draw(n);
    SDL_RenderPresent(n->renderer);
    return true;
  }

  // Draws the last picture again into the back buffer and reads it: what the window
  // shows, at the renderer's output size.
  bool read_pixels(video::WindowState& w, Surface* out) override {
    SdlWindow* n = native(w);
    if (!renderer(n)) return false;
    draw(n);
    int width = 0, height = 0;
    // The read uses the renderer's output size, not the picture's, and out is recreated at that
    // size in 16-bit.
    if (SDL_GetRendererOutputSize(n->renderer, &width, &height) != 0) return false;
    if (!out->create(width, height, PixelFormat::Rgb565)) return false;
    return SDL_RenderReadPixels(n->renderer, nullptr, SDL_PIXELFORMAT_RGB565, out->pixels(), out->pitch()) == 0;
  }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  bool display_size(int* width, int* height) override {
    SDL_DisplayMode mode;
    // Only the first display is asked.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
  }

  void set_cursor(bool visible, CursorShape shape) override {
    const int i = static_cast<int>(shape);
    // Shapes 0 to 3 pick a system cursor; any other shape keeps the current cursor, but visibility
    // is still applied.
    if (i >= 0 && i < 4) {
      static constexpr SDL_SystemCursor kSystem[4] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_CROSSHAIR,
                                                      SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
      // Each system cursor is made once, on first use, and kept until the destructor.
      if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(kSystem[i]);
      if (cursors_[i]) SDL_SetCursor(cursors_[i]);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void warp_screen(int x, int y) override { SDL_WarpMouseGlobal(x, y); }
  void warp_in(video::WindowState& w, int x, int y) override { SDL_WarpMouseInWindow(native(w)->window, x, y); }
  void* system_handle(video::WindowState& w) override { return native(w)->window; }

 private:
  bool renderer(SdlWindow* n) {
    if (n->renderer) return true;
    n->renderer = SDL_CreateRenderer(n->window, -1, 0);
    // Falls back to a software renderer when no accelerated one can be made.
    if (!n->renderer) n->renderer = SDL_CreateRenderer(n->window, -1, SDL_RENDERER_SOFTWARE);
    if (!n->renderer) {
      std::fprintf(stderr, "kplatform: no renderer for a window: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }

  bool texture_for(SdlWindow* n, const Surface& picture) {
    if (n->texture && n->texture_width == picture.width() && n->texture_height == picture.height() &&
        n->texture_format == picture.format())
      return true;
    if (n->texture) SDL_DestroyTexture(n->texture);
    // Any format other than Rgb565 gets a 32-bit texture, filled by upload's palette expansion.
    n->texture = SDL_CreateTexture(
        n->renderer, picture.format() == PixelFormat::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888,
        SDL_TEXTUREACCESS_STREAMING, picture.width(), picture.height());
    if (!n->texture) {
      std::fprintf(stderr, "kplatform: no %d x %d texture: %s\n", picture.width(), picture.height(), SDL_GetError());
      return false;
    }
    // Nearest sampling keeps pixels as sharp blocks when the picture is stretched to the window.
    SDL_SetTextureScaleMode(n->texture, SDL_ScaleModeNearest);
    n->texture_width = picture.width();
    n->texture_height = picture.height();
    n->texture_format = picture.format();
    return true;
  }

  bool upload(SdlWindow* n, const Surface& picture) {
    if (picture.format() == PixelFormat::Rgb565)
      return SDL_UpdateTexture(n->texture, nullptr, picture.pixels(), picture.pitch()) == 0;
    // 8-bit: each index through the picture's palette to full 8-bit channels.
    const int w = picture.width(), h = picture.height();
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry& p = picture.palette()[i];
      // Packs each entry as 0x00RRGGBB, e.g. r 255, g 128, b 0 gives 0xFF8000.
      colours[i] = (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
    }
    n->scratch.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = picture.row8(y);
      uint32_t* dst = n->scratch.data() + size_t(y) * size_t(w);
      for (int x = 0; x < w; ++x) dst[x] = colours[src[x]];
    }
    // Scratch rows are packed tightly, so the pitch is four bytes per pixel.
    return SDL_UpdateTexture(n->texture, nullptr, n->scratch.data(), w * 4) == 0;
  }

  void draw(SdlWindow* n) {
    // Clears to black first; without a texture the window is only black, and with one the texture
    // covers the whole target.
    SDL_SetRenderDrawColor(n->renderer, 0, 0, 0, 255);
    SDL_RenderClear(n->renderer);
    if (n->texture) SDL_RenderCopy(n->renderer, n->texture, nullptr, nullptr);
  }

  video::WindowState* by_id(Uint32 id) {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }

  // Turns window-relative positions into screen ones from the model's position, e.g. a window at
  // 100,50 with an event at 10,20 gives 110,70; an event with no known window uses SDL's global
  // mouse position.
  void mouse_at(Uint32 window_id, int x, int y) {
    if (video::WindowState* w = by_id(window_id)) {
      input::real_mouse_at(w->x + x, w->y + y);
    } else {
      int sx = 0, sy = 0;
      SDL_GetGlobalMouseState(&sx, &sy);
      input::real_mouse_at(sx, sy);
    }
  }

  static unsigned button_flag(Uint8 button) {
    switch (button) {
      case SDL_BUTTON_LEFT: return MOUSE_LEFT;
      case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
      case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE;
      // Other buttons map to no flag.
      default: return 0;
    }
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        video::quit_locked();
        break;
      case SDL_WINDOWEVENT: {
        video::WindowState* w = by_id(e.window.windowID);
        if (!w) break;
        // Every window event refreshes the model first, so the flags read below are current.
        refresh(*w);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) w->close_requested = true;
        // Redraws from the texture already held, without waiting for a new picture.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && native(*w)->texture) {
          draw(native(*w));
          SDL_RenderPresent(native(*w)->renderer);
        }
        // Keys are released only when no SDL window keeps the keyboard, so moving the focus
        // between this process's windows keeps held keys down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !SDL_GetKeyboardFocus()) input::release_real();
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeats are dropped, so only real presses and releases count; the scancode goes on
        // as the HID usage, as the static_assert requires.
        if (!e.key.repeat) input::real_key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEMOTION:
        mouse_at(e.motion.windowID, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouse_at(e.button.windowID, e.button.x, e.button.y);
        input::real_button(button_flag(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL:
        // Flipped wheels are negated so that a positive value always means the same direction.
        input::real_wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        break;
      default:
        break;
    }
  }

  // Entries are added by create and removed by destroy; events for ids not found are ignored.
  std::unordered_map<Uint32, video::WindowState*> by_id_;
  SDL_Cursor* cursors_[4] = {};
};

}  // namespace

namespace video {

std::unique_ptr<Backend> make_sdl_backend(std::string* error) {
  // Ctrl+C and termination keep their usual effect on the process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Installed only after video starts; the destructor removes it.
  message_box_set_hook(sdl_message_box);
  return std::make_unique<SdlBackend>();
}

}  // namespace video
}  // namespace kp
