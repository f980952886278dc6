// The window service's front end: the live windows and their models, handle checks,
// the choice of back end (headless or SDL2, made once, on first use), and the calls
// every back end shares. Handles are numbers never reused in a process, so a
// destroyed window's handle stays invalid.
#include <map>
#include <memory>
#include <mutex>

#include "kplatform/msgbox.h"
#include "kplatform/window.h"
#include "window/input_internal.h"
#include "window/window_backend.h"

namespace kp {
namespace video {
namespace {

// Far from small numbers, so a made-up handle (0x10, 1, -1) is never a window.
constexpr uintptr_t kFirstId = 0x57494E00;
// Each new handle is 16 above the previous one, so handles never repeat within the process.
constexpr uintptr_t kIdStep = 16;
// Limits each side of a window, both at creation and when resizing.
constexpr int kMaxSide = 16384;

// Every field is used with mutex held.
struct Service {
  std::mutex mutex;
  std::unique_ptr<Backend> backend;
  std::map<uintptr_t, std::unique_ptr<WindowState>> windows;
  // Advanced only after a back end has made the window, so a failed create uses up no handle.
  uintptr_t next_id = kFirstId;
  // Set by the back end's quit event or post_quit; cleared by clear_quit_request and
  // video_shutdown.
  bool quit = false;
};

// Never destroyed: windows may outlive static destruction order in other files.
Service& svc() {
  // Deliberately leaked so that it is never destroyed.
  static Service* s = new Service;
  return *s;
}

// Every other window loses the focus the headless model gives this one.
void take_focus(WindowState& w) {
  for (auto& [id, other] : svc().windows) other->focused = false;
  w.focused = true;
}

void keep_normal_geometry(WindowState& w) {
  // Saved only from the normal state, so maximising an already maximised window keeps the geometry
  // from before the first one.
  if (w.maximised || w.full_screen) return;
  w.normal_x = w.x;
  w.normal_y = w.y;
  w.normal_width = w.width;
  w.normal_height = w.height;
}

// Runs `fn` on a live window's model with the lock held and the model refreshed from
// the system; false for a bad handle.
template <typename F>
bool with_window(Window window, F&& fn) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  WindowState* w = find_locked(window);
  if (!w) return false;
  // Refreshing first makes what fn reads match what the system shows.
  svc().backend->refresh(*w);
  fn(*w, *svc().backend);
  return true;
}

}  // namespace

std::mutex& lock() { return svc().mutex; }

Backend* backend_locked(std::string* error) {
  Service& s = svc();
  if (s.backend) return s.backend.get();
  // A failed start leaves backend null, so the next call tries again.
  if (is_headless())
    s.backend = make_headless_backend();
  else
    s.backend = make_sdl_backend(error);
  // Applies the cursor state the input service already holds, since changes made before the start
  // had no back end to reach.
  if (s.backend) s.backend->set_cursor(cursor_visible(), cursor_shape());
  return s.backend.get();
}

WindowState* find_locked(Window window) {
  // The handle is the id itself; an unknown number finds nothing and gives nullptr.
  auto it = svc().windows.find(reinterpret_cast<uintptr_t>(window));
  return it == svc().windows.end() ? nullptr : it->second.get();
}

Window handle_of(const WindowState& w) { return reinterpret_cast<Window>(w.id); }

void quit_locked() { svc().quit = true; }

void cursor_changed(bool visible, CursorShape shape) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  // Without a back end nothing is sent; backend_locked applies the state when it starts.
  if (svc().backend) svc().backend->set_cursor(visible, shape);
}

bool warp_cursor(Window window, int x, int y) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  Backend* b = backend_locked();
  // A null window means a screen position; a non-null handle that is not found fails.
  WindowState* w = window ? find_locked(window) : nullptr;
  if (window && !w) return false;
  // With no back end, only a screen warp succeeds, though the input service still learns the
  // position.
  if (!b) {
    input::warped_to(x, y);
    return !window;
  }
  // Motion that happened before the warp still counts; the warp's own does not.
  b->pump();
  if (w) {
    b->refresh(*w);
    b->warp_in(*w, x, y);
    // Turns the client position into a screen one from the refreshed model, to match the warp.
    input::warped_to(w->x + x, w->y + y);
  } else {
    b->warp_screen(x, y);
    input::warped_to(x, y);
  }
  return true;
}

}  // namespace video

using video::Backend;
using video::WindowState;
using video::svc;
using video::with_window;

bool video_init(std::string* error) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  return video::backend_locked(error) != nullptr;
}

VideoKind video_kind() {
  std::lock_guard<std::mutex> lock(svc().mutex);
  return svc().backend ? svc().backend->kind() : VideoKind::None;
}

void video_shutdown() {
  std::lock_guard<std::mutex> lock(svc().mutex);
  video::Service& s = svc();
  for (auto& [id, w] : s.windows) {
    // Keeps the last picture before the back end and the model go.
    video::window_going(*w);
    s.backend->destroy(*w);
  }
  s.windows.clear();
  s.backend.reset();
  // Reset so that a later start begins with no quit pending.
  s.quit = false;
}

Window window_create(std::string_view title, int client_width, int client_height, unsigned flags,
                     std::string* error) {
  // Checked before the lock is taken.
  if (client_width < 1 || client_height < 1 || client_width > video::kMaxSide ||
      client_height > video::kMaxSide) {
    if (error)
      *error = "window size " + std::to_string(client_width) + " x " + std::to_string(client_height) +
               " is outside 1..16384";
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(svc().mutex);
  Backend* b = video::backend_locked(error);
  if (!b) return nullptr;
  auto w = std::make_unique<WindowState>();
  w->id = svc().next_id;
  w->title = std::string(title);
  w->flags = flags;
  w->width = w->normal_width = client_width;
  w->height = w->normal_height = client_height;
  w->visible = !(flags & WINDOW_HIDDEN);
  w->maximised = (flags & WINDOW_MAXIMISED) != 0;
  w->full_screen = (flags & WINDOW_FULL_SCREEN) != 0;
  // On failure the model is freed and no handle is used up.
  if (!b->create(*w, error)) return nullptr;
  svc().next_id += video::kIdStep;
  // The reference is taken before the move, because w is empty after it.
  WindowState& made = *w;
  svc().windows.emplace(w->id, std::move(w));
  // Hidden and tool windows do not take the focus in the model.
  if (made.visible && !(flags & WINDOW_TOOL)) video::take_focus(made);
  return video::handle_of(made);
}

bool window_destroy(Window window) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  WindowState* w = video::find_locked(window);
  if (!w) return false;
  // window_going must run before the model is erased, or the last picture would be lost.
  video::window_going(*w);
  svc().backend->destroy(*w);
  // Erasing frees the model; the handle stays invalid because ids are never reused.
  svc().windows.erase(w->id);
  return true;
}

bool window_valid(Window window) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  return video::find_locked(window) != nullptr;
}

bool window_set_title(Window window, std::string_view title) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    w.title = std::string(title);
    b.set_title(w);
  });
}

std::string window_title(Window window) {
  std::string title;
  with_window(window, [&](WindowState& w, Backend&) { title = w.title; });
  return title;
}

bool window_show(Window window, bool activate) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    w.visible = true;
    if (activate) video::take_focus(w);
    b.show(w, activate);
  });
}

bool window_hide(Window window) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    w.visible = false;
    w.focused = false;
    b.hide(w);
  });
}

bool window_minimise(Window window) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    w.minimised = true;
    w.focused = false;
    b.minimise(w);
  });
}

bool window_maximise(Window window) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    video::keep_normal_geometry(w);
    w.maximised = true;
    w.minimised = false;
    b.maximise(w);
  });
}

bool window_restore(Window window) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    // A minimised window is first brought back to its earlier state; a second restore then clears
    // maximising.
    if (w.minimised)
      w.minimised = false;
    else
      w.maximised = false;
    b.restore(w);
  });
}

bool window_set_full_screen(Window window, bool on) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    // Geometry is saved only when going full screen, not when leaving it.
    if (on) video::keep_normal_geometry(w);
    w.full_screen = on;
    b.set_full_screen(w, on);
  });
}

bool window_raise(Window window) {
  return with_window(window, [&](WindowState& w, Backend& b) { b.raise(w); });
}

bool window_move(Window window, int x, int y) {
  return with_window(window, [&](WindowState& w, Backend& b) {
    w.x = x;
    w.y = y;
    // Normal geometry follows moves only while neither maximised nor full screen.
    if (!w.maximised && !w.full_screen) {
      w.normal_x = x;
      w.normal_y = y;
    }
    b.move(w);
  });
}

bool window_position(Window window, int* x, int* y) {
  int px = 0, py = 0;
  const bool ok = with_window(window, [&](WindowState& w, Backend&) {
    px = w.x;
    py = w.y;
  });
  // For a bad handle, both outputs get 0.
  if (x) *x = px;
  if (y) *y = py;
  return ok;
}

bool window_set_client_size(Window window, int width, int height) {
  if (width < 1 || height < 1 || width > video::kMaxSide || height > video::kMaxSide) return false;
  return with_window(window, [&](WindowState& w, Backend& b) {
    w.width = width;
    w.height = height;
    // As with moves, the normal size follows only while in the normal state.
    if (!w.maximised && !w.full_screen) {
      w.normal_width = width;
      w.normal_height = height;
    }
    b.resize(w);
  });
}

bool window_client_size(Window window, int* width, int* height) {
  int cw = 0, ch = 0;
  const bool ok = with_window(window, [&](WindowState& w, Backend&) {
    cw = w.width;
    ch = w.height;
  });
  if (width) *width = cw;
  if (height) *height = ch;
  return ok;
}

namespace {
template <typename F>
bool read_flag(Window window, F&& get) {
  bool v = false;
  with_window(window, [&](WindowState& w, Backend&) { v = get(w); });
  return v;
}
}  // namespace

bool window_is_visible(Window window) { return read_flag(window, [](WindowState& w) { return w.visible; }); }
bool window_is_minimised(Window window) { return read_flag(window, [](WindowState& w) { return w.minimised; }); }
bool window_is_maximised(Window window) { return read_flag(window, [](WindowState& w) { return w.maximised; }); }
bool window_is_full_screen(Window window) {
  return read_flag(window, [](WindowState& w) { return w.full_screen; });
}
bool window_has_focus(Window window) { return read_flag(window, [](WindowState& w) { return w.focused; }); }
void* window_system_handle(Window window) {
  void* handle = nullptr;
  with_window(window, [&](WindowState& w, Backend& b) { handle = b.system_handle(w); });
  return handle;
}

bool window_close_requested(Window window) {
  return read_flag(window, [](WindowState& w) { return w.close_requested; });
}

void window_clear_close_request(Window window) {
  with_window(window, [](WindowState& w, Backend&) { w.close_requested = false; });
}

bool window_post_close(Window window) {
  return with_window(window, [](WindowState& w, Backend&) { w.close_requested = true; });
}

void pump_events() {
  std::lock_guard<std::mutex> lock(svc().mutex);
  // Before the back end starts there is nothing to pump.
  if (svc().backend) svc().backend->pump();
}

bool quit_requested() {
  std::lock_guard<std::mutex> lock(svc().mutex);
  return svc().quit;
}

void post_quit() {
  std::lock_guard<std::mutex> lock(svc().mutex);
  svc().quit = true;
}

void clear_quit_request() {
  std::lock_guard<std::mutex> lock(svc().mutex);
  svc().quit = false;
}

bool display_size(int* width, int* height) {
  std::lock_guard<std::mutex> lock(svc().mutex);
  // This may start the back end.
  Backend* b = video::backend_locked();
  int w = 0, h = 0;
  const bool ok = b && b->display_size(&w, &h);
  // On failure both outputs get 0.
  if (width) *width = w;
  if (height) *height = h;
  return ok;
}

}  // namespace kp
