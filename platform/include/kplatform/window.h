// Windows: a title, a client area of a given size, show / hide / minimise / maximise /
// full screen, close requests, and the event pump that keeps windows, keys and mouse
// up to date. Two back ends: SDL2 (a real window, video started on first use) and
// headless (no display, or KAVREL_HEADLESS=1: windows are kept as models only, so
// tests and replays run without a display). Call from one thread, the window thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "kplatform/export.h"

// Never defined: a window handle is a number dressed as a pointer, checked against the
// live windows on every use, so a stale or made-up handle is refused, never followed.
struct kp_window;

namespace kp {

using Window = kp_window*;

enum WindowFlags : unsigned {
  WINDOW_RESIZABLE = 0x1,
  WINDOW_BORDERLESS = 0x2,
  WINDOW_HIDDEN = 0x4,       // created hidden; shown by window_show
  WINDOW_MAXIMISED = 0x8,
  WINDOW_FULL_SCREEN = 0x10, // covers the display (the desktop's mode, stretched)
  WINDOW_TOOL = 0x20,        // small helper: on top, not in the task bar
};

enum class VideoKind { None, Headless, Sdl };

// Chooses and starts the back end (done by the first window otherwise): headless when
// is_headless(), else SDL2 video, which also installs the message-box hook. False
// (with a reason) when SDL cannot start; nothing falls back silently to headless.
KP_API bool video_init(std::string* error = nullptr);
// The back end in use; None before video_init or after video_shutdown.
KP_API VideoKind video_kind();
// Destroys every window and stops the back end; the next window starts it again.
KP_API void video_shutdown();

// A window with a client area of width × height (1..16384 each). Shown at once unless
// WINDOW_HIDDEN. nullptr (and a reason) when it cannot be made.
KP_API Window window_create(std::string_view title, int client_width, int client_height,
                            unsigned flags = 0, std::string* error = nullptr);
// False for a handle that is not a live window.
KP_API bool window_destroy(Window window);
KP_API bool window_valid(Window window);

KP_API bool window_set_title(Window window, std::string_view title);
KP_API std::string window_title(Window window);  // "" for a bad handle

// Shows a window without changing its minimised or maximised state. With activate
// false the window does not take the keyboard focus (where the system allows).
KP_API bool window_show(Window window, bool activate = true);
KP_API bool window_hide(Window window);
KP_API bool window_minimise(Window window);
KP_API bool window_maximise(Window window);
// Undoes minimising first, then maximising (as the system's restore does).
KP_API bool window_restore(Window window);
KP_API bool window_set_full_screen(Window window, bool on);
// Raises a window above the others. Helper windows (WINDOW_TOOL) are always on top;
// raising another window with SDL gives it the focus as well.
KP_API bool window_raise(Window window);

// The client area's top-left corner in screen coordinates.
KP_API bool window_move(Window window, int x, int y);
KP_API bool window_position(Window window, int* x, int* y);
KP_API bool window_set_client_size(Window window, int width, int height);
// The client size of the window's normal, maximised or full-screen state; a minimised
// window keeps the size it had (ask window_is_minimised). 0 × 0 for a bad handle.
KP_API bool window_client_size(Window window, int* width, int* height);

KP_API bool window_is_visible(Window window);
KP_API bool window_is_minimised(Window window);
KP_API bool window_is_maximised(Window window);
KP_API bool window_is_full_screen(Window window);
KP_API bool window_has_focus(Window window);

// The system's window behind a handle (an SDL_Window*), for services that draw into
// it another way (GL); nullptr headless or for a bad handle.
KP_API void* window_system_handle(Window window);

// Close requests (the title bar's close button, or window_post_close) are recorded per
// window until cleared; nothing is closed by itself.
KP_API bool window_close_requested(Window window);
KP_API void window_clear_close_request(Window window);
KP_API bool window_post_close(Window window);

// Takes every pending system event: window state, close requests, keys, mouse. Key and
// mouse state change only here (and through the scripted input of input.h).
KP_API void pump_events();
// The process was asked to end (the last window closed by the user, a session end).
KP_API bool quit_requested();
KP_API void post_quit();
KP_API void clear_quit_request();

// The display's size in pixels; headless, a simulated display of 800 × 600 unless set.
KP_API bool display_size(int* width, int* height);
KP_API void headless_set_display_size(int width, int height);

}  // namespace kp
