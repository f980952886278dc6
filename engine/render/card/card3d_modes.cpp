// The card's modes: window or full screen through the platform window, the switches of the
// Alt+Ctrl keys, and restarting for a new full-screen size.
#include "render/card/card3d_modes.h"

#include "kplatform/window.h"
#include "render/card/card3d.h"
#include "render/pipeline/render_manager.h"

namespace {

// Takes the rendering window, or the manager's default window when there is none. Turning on
// records whether the window was already full screen, so turning off returns it to windowed mode
// only if the card made it full screen.
void window_full_screen(bool on) {
  kp::Window w = render_manager_rendering_window();
  if (!w) w = g_rendering_manager.default_window;
  if (!w || !kp::window_valid(w)) return;
  if (on) {
    g_card3d.window_was_full_screen = kp::window_is_full_screen(w) ? 1 : 0;
    kp::window_set_full_screen(w, true);
  } else if (!g_card3d.window_was_full_screen) {
    kp::window_set_full_screen(w, false);
  }
}

}  // namespace

int card3d_start_window_mode() {
  // Only a full-screen card is stopped first; a card already in the window goes straight to
  // card3d_init.
  if (g_card3d.in_use && g_card3d.full_screen) card3d_stop_mode();
  return card3d_init(false, g_card3d.device_choice, g_card3d.hardware_only != 0);
}

int card3d_start_full_screen(int width, int height) {
  card3d_stop_mode();
  // A zero or negative size keeps the stored size, which starts at 640 x 480.
  if (width > 0 && height > 0) {
    g_card3d.full_screen_width = width;
    g_card3d.full_screen_height = height;
  }
  if (card3d_init(true, g_card3d.device_choice, g_card3d.hardware_only != 0) != 0) return -1;
  // The window covers the screen only after card3d_init succeeds; on failure the window keeps its
  // mode.
  window_full_screen(true);
  return 0;
}

void card3d_stop_mode() {
  // The window's mode is given back before card3d_stop, and only when the card was full screen.
  if (g_card3d.in_use && g_card3d.full_screen) window_full_screen(false);
  card3d_stop();
}

// Request values other than 1 and 2 do nothing.
void card3d_frame_switch(int request) {
  if (request == 2) {
    if (g_card3d.in_use && g_card3d.full_screen)
      card3d_stop_mode();
    else
      card3d_start_full_screen(800, 600);
  } else if (request == 1) {
    if (g_card3d.in_use)
      card3d_stop_mode();
    else
      card3d_start_window_mode();
  }
}
