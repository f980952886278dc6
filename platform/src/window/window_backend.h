// Inside the window service: the model kept for every window, and the interface a back
// end (headless, SDL2) implements. The front end (window.cpp) owns the models and
// calls the back end with the service's lock held; back ends never take it themselves.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "kplatform/input.h"
#include "kplatform/picture.h"
#include "kplatform/window.h"

namespace kp::video {

struct WindowState {
  uintptr_t id = 0;
  std::string title;
  unsigned flags = 0;
  int x = 0, y = 0;           // client origin on the screen
  int width = 0, height = 0;  // client size
  bool visible = false, minimised = false, maximised = false, full_screen = false;
  bool focused = false, close_requested = false;
  // Where maximising or full screen came from (the headless model restores to it).
  int normal_x = 0, normal_y = 0, normal_width = 0, normal_height = 0;
  Surface last;  // the last picture presented
  uint64_t presents = 0;
  void* native = nullptr;  // the back end's own record
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual VideoKind kind() const = 0;
  // The model holds the requested title, size, position and flags; the back end makes
  // the window and may correct the model (position, size, visibility).
  virtual bool create(WindowState& w, std::string* error) = 0;
  virtual void destroy(WindowState& w) = 0;
  // The model already shows what was asked; the back end carries it out.
  virtual void set_title(WindowState& w) = 0;
  virtual void show(WindowState& w, bool activate) = 0;
  virtual void hide(WindowState& w) = 0;
  virtual void minimise(WindowState& w) = 0;
  virtual void maximise(WindowState& w) = 0;
  virtual void restore(WindowState& w) = 0;
  virtual void set_full_screen(WindowState& w, bool on) = 0;
  virtual void raise(WindowState& w) = 0;
  virtual void move(WindowState& w) = 0;
  virtual void resize(WindowState& w) = 0;
  // Brings the model up to date with the system (no-op headless).
  virtual void refresh(WindowState& w) = 0;
  virtual bool present(WindowState& w, const Surface& picture) = 0;
  virtual bool read_pixels(WindowState& w, Surface* out) = 0;
  virtual void pump() = 0;
  virtual bool display_size(int* width, int* height) = 0;
  virtual void set_cursor(bool visible, CursorShape shape) = 0;
  // Cursor to a screen position, or to a client position of a window.
  virtual void warp_screen(int x, int y) = 0;
  virtual void warp_in(WindowState& w, int x, int y) = 0;
  virtual void* system_handle(WindowState& w) = 0;
};

std::unique_ptr<Backend> make_headless_backend();
// nullptr (and a reason) when SDL video cannot start.
std::unique_ptr<Backend> make_sdl_backend(std::string* error);
// The SDL message-box hook (installed by the SDL back end).
int sdl_message_box(const std::string& caption, const std::string& text, int kind);

// The service's lock, and lookups valid while it is held.
std::mutex& lock();
// The back end, started on first use; nullptr when it cannot start.
Backend* backend_locked(std::string* error = nullptr);
WindowState* find_locked(Window window);
// The process was asked to end (back ends report it from their event pump).
void quit_locked();
// The window a model belongs to (for back ends reporting events).
Window handle_of(const WindowState& w);
// The cursor's look changed (called by the input service without its own lock held).
void cursor_changed(bool visible, CursorShape shape);
// Puts the cursor at a client position of a window, or at a screen position when the
// window is nullptr; the input service learns the new position as a warp, not motion.
bool warp_cursor(Window window, int x, int y);
// Keeps the last picture of a window about to be destroyed (present.cpp).
void window_going(WindowState& w);
// Both back ends deliver pictures for the headless read-back through this: the last
// picture stretched over a client-sized 16-bit surface.
bool stretch_last(const WindowState& w, Surface* out);

}  // namespace kp::video
