// The Kavrel_3D_card_ exports and the Kavrel_engine_ names of the accelerator (the card:
// card3d*.cpp).
#include <string>
#include <vector>

#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/gl.h"
#include "render/card/card3d.h"
#include "render/card/card3d_modes.h"

namespace {

// Accepts only YES or NO; any other value is reported with the calling export's name and gives
// false, and every caller then returns -1 without changing anything.
bool yes_no_ok(int v, const char* fn) {
  if (v == YES || v == NO) return true;
  engine_report_errorf("%s: bad arguments\n", fn);
  return false;
}

// True as soon as one device in the platform's GL list is flagged as hardware; an empty list gives
// false.
bool hardware_present() {
  for (const kp::GlDevice& d : kp::gl_devices())
    if (d.hardware) return true;
  return false;
}

// Backing store for the pointer returned by Kavrel_3D_card_get_device_name; each call overwrites
// it, so an earlier returned pointer should not be used after the next call.
std::string g_device_name;

}  // namespace

extern "C" {

// NO stops whichever card mode is running and returns 0; YES starts window mode and returns what
// that start returns.
KAVREL_API int Kavrel_3D_card_use(int yes_no) {
  if (!yes_no_ok(yes_no, __func__)) return -1;
  if (!yes_no) {
    card3d_stop_mode();
    return 0;
  }
  return card3d_start_window_mode();
}

KAVREL_API int Kavrel_engine_use_3D_accelerator_card(int yes_no) { return Kavrel_3D_card_use(yes_no); }

KAVREL_API int Kavrel_3D_card_is_used(void) { return card3d_in_use() ? YES : NO; }
KAVREL_API int Kavrel_engine_is_3D_accelerator_card_used(void) { return Kavrel_3D_card_is_used(); }

KAVREL_API int Kavrel_3D_card_set_full_screen_mode(int width, int height) {
  if (width <= 0 || height <= 0) {
    engine_report_error("Kavrel_3D_card_set_full_screen_mode: bad arguments\n");
    return -1;
  }
  return card3d_start_full_screen(width, height);
}

// Stops the current mode first, so a full-screen card is restarted in a window rather than left
// running.
KAVREL_API int Kavrel_3D_card_set_window_mode(void) {
  card3d_stop_mode();
  return card3d_start_window_mode();
}

// Flag bit 4 only stops the card. Otherwise the mode is stopped, the device choice is stored and
// hardware_only is cleared before restarting. Only full_screen == YES picks full screen, and the
// bit depth changes only when positive. Width and height go to card3d_start_full_screen without
// the checks Kavrel_3D_card_set_full_screen_mode makes.
KAVREL_API int Kavrel_3D_card_use_detailed(int flags, int device_choice, int width, int height, int bits,
                                           int full_screen) {
  if (flags & 4) {
    card3d_stop_mode();
    return 0;
  }
  card3d_stop_mode();
  g_card3d.device_choice = device_choice;
  g_card3d.hardware_only = 0;
  if (full_screen == YES) {
    if (bits > 0) g_card3d.full_screen_bits = bits;
    return card3d_start_full_screen(width, height);
  }
  return card3d_start_window_mode();
}

KAVREL_API int Kavrel_3D_card_check_hardware_support(void) { return hardware_present() ? YES : NO; }
KAVREL_API int Kavrel_engine_check_3d_hardware_support(void) { return Kavrel_3D_card_check_hardware_support(); }

// Fails with a message box unless the card is in use. Null framebuffer or viewport pointers are
// skipped. The viewport always starts at 0,0 and has the back buffer's current size, which
// card3d_stop resets to 0 by 0.
KAVREL_API int Kavrel_3D_card_get_directx_internals(void** display, void** context, unsigned int* framebuffer,
                                                    int viewport[4]) {
  if (!card3d_in_use()) {
    engine_message_box(nullptr, "Kavrel_3D_card_get_directx_internals() :\n\n3D card rendering mode must be used first !");
    return -1;
  }
  kp::gl_context_handles(g_card3d.context, display, context);
  if (framebuffer) *framebuffer = g_card3d.framebuffer;
  if (viewport) {
    viewport[0] = viewport[1] = 0;
    viewport[2] = g_card3d.buffer_width;
    viewport[3] = g_card3d.buffer_height;
  }
  return 0;
}

KAVREL_API int Kavrel_engine_set_3D_accelerator_resolution(int width, int height) {
  if (width <= 0 || height <= 0) {
    engine_report_error("Kavrel_engine_set_3D_accelerator_resolution: bad arguments\n");
    return -1;
  }
  // A restart happens only when the card is running full screen at a different size. For example,
  // at 640x480 a call with 800x600 restarts, a call with 640x480 returns 0, and in window mode the
  // size is only stored for a later full-screen start.
  const bool restart = card3d_in_use() && g_card3d.full_screen &&
                       (width != g_card3d.full_screen_width || height != g_card3d.full_screen_height);
  g_card3d.full_screen_width = width;
  g_card3d.full_screen_height = height;
  return restart ? card3d_start_full_screen(width, height) : 0;
}

// Reports the stored full-screen values whether or not the card is running; null pointers are
// skipped.
KAVREL_API int Kavrel_engine_get_3D_accelerator_resolution(int* width, int* height, int* bits) {
  if (width) *width = g_card3d.full_screen_width;
  if (height) *height = g_card3d.full_screen_height;
  if (bits) *bits = g_card3d.full_screen_bits;
  return 0;
}

KAVREL_API int Kavrel_3D_card_hide_driver_selection_window(int yes_no) {
  if (!yes_no_ok(yes_no, __func__)) return -1;
  g_card3d.hide_selection_window = yes_no;
  return 0;
}

KAVREL_API int Kavrel_3D_card_allow_software_emulation(int yes_no) {
  if (!yes_no_ok(yes_no, __func__)) return -1;
  g_card3d.allow_software_emulation = yes_no;
  return 0;
}

KAVREL_API int Kavrel_3D_card_set_bilinear_filtering(int yes_no) {
  if (!yes_no_ok(yes_no, __func__)) return -1;
  // When the filter changes while the card runs, every texture is released so none keeps the old
  // filter. If the context cannot be made current, the textures stay and only the setting is
  // stored.
  if (g_card3d.bilinear_filtering != yes_no && card3d_in_use() && kp::gl_context_make_current(g_card3d.context)) {
    card3d_release_textures(true);
    kp::gl_context_release(g_card3d.context);
  }
  g_card3d.bilinear_filtering = yes_no;
  return 0;
}

KAVREL_API int Kavrel_3D_card_get_number_of_devices(void) { return int(kp::gl_devices().size()); }

// An index outside the device list gives an empty string, never null. The list is fetched again on
// every call.
KAVREL_API const char* Kavrel_3D_card_get_device_name(int index) {
  const std::vector<kp::GlDevice> devices = kp::gl_devices();
  g_device_name = index >= 0 && size_t(index) < devices.size() ? devices[size_t(index)].name : std::string();
  return g_device_name.c_str();
}

}  // extern "C"
