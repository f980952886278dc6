// The `Kavrel_engine_` frame output family: copying the picture to the window, picture
// quality, display mode, rendering times, automatic advancing, and the default rendering
// window. The render exports themselves run the frame step (session/engine_api_render.cpp).
#include <cmath>
#include <string>

#include "core/engine_state.h"
#include "core/guards.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/beep.h"
#include "kplatform/window.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/frame_output.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/render_manager.h"

namespace {

RenderingManager& manager() { return g_rendering_manager; }

// The window's area, or 0 when no window has been rendered to yet.
int64_t window_area() {
  // Both sides are widened to 64 bits before multiplying, so large client sizes cannot overflow an
  // int.
  return int64_t(manager().client_width) * manager().client_height;
}

// Starts the engine lazily, then asks the manager for its default window. When there is none, it
// shows an Internal Error box headed by the caller's name and returns the null window, which the
// callers below turn into -1 or return as it is.
kp::Window default_window_or_box(const char* fn) {
  engine_lazy_start();
  kp::Window w = render_manager_default_window();
  if (!w) engine_message_box(nullptr, (std::string(fn) + ":\nInternal Error\n").c_str());
  return w;
}

}  // namespace

extern "C" {

// This export and Kavrel_engine_bitblt both copy the picture through the same manager call and
// return its result unchanged.
KAVREL_API int Kavrel_engine_copy_image_from_dc_to_screen(void) { return render_manager_copy_to_window(); }

KAVREL_API int Kavrel_engine_bitblt(void) { return render_manager_copy_to_window(); }

KAVREL_API int Kavrel_engine_set_resolution(int width, int height, int bits_per_pixel) {
  engine_lazy_start();
  // Every argument is checked before anything is stored. Sides must lie in 1..kMaxPictureSide and
  // the depth must be 8, 16, 24 or 32, so (800, 0, 32) or (800, 600, 15) keeps the old mode and
  // returns -1.
  if (width <= 0 || height <= 0 || width > kp::kMaxPictureSide || height > kp::kMaxPictureSide ||
      (bits_per_pixel != 8 && bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32))
    return -1;
  RenderingManager& m = manager();
  // Called only for its side effect of starting the manager; the window is read back from
  // m.default_window below.
  render_manager_default_window();  // starts the manager
  m.mode_width = width;
  m.mode_height = height;
  m.mode_bits = bits_per_pixel;
  // The mode is stored even when there is no window. An existing, valid default window is moved to
  // the top-left corner and its client area is sized to the mode.
  if (m.default_window && kp::window_valid(m.default_window)) {
    kp::window_move(m.default_window, 0, 0);
    kp::window_set_client_size(m.default_window, width, height);
  }
  return 0;
}

KAVREL_API int Kavrel_engine_get_resolution(int* width, int* height, int* bits_per_pixel) {
  const RenderingManager& m = manager();
  int w = m.mode_width, h = m.mode_height, bits = m.mode_bits;
  // When no mode is set (either side is 0), the display size and a depth of 16 are reported; null
  // output pointers are skipped.
  if (!w || !h) {
    kp::display_size(&w, &h);
    bits = 16;
  }
  if (width) *width = w;
  if (height) *height = h;
  if (bits_per_pixel) *bits_per_pixel = bits;
  return 0;
}

KAVREL_API int Kavrel_engine_set_color_depth(int bits_per_pixel) {
  int w = 0, h = 0;
  kp::display_size(&w, &h);
  // Keeps the display's current size, so only the depth changes, under the same checks as
  // Kavrel_engine_set_resolution.
  return Kavrel_engine_set_resolution(w, h, bits_per_pixel);
}

KAVREL_API int Kavrel_engine_get_original_color_depth(void) {
  return manager().original_depth ? manager().original_depth : 16;
}

KAVREL_API int Kavrel_engine_set_picture_quality(int pixels) {
  if (!require_world_loaded("Kavrel_engine_set_picture_quality")) return -1;
  if (pixels < MINIMUM_PICTURE_QUALITY) return -1;
  render_manager_apply_quality(pixels);
  // Returns the value asked for rather than reading the manager back, unlike the increase below.
  return pixels;
}

KAVREL_API int Kavrel_engine_get_picture_quality(void) {
  if (!require_world_loaded("Kavrel_engine_get_picture_quality")) return -1;
  // A stored 0 means no quality was set and reads as DEFAULT_PICTURE_QUALITY.
  return manager().quality ? manager().quality : DEFAULT_PICTURE_QUALITY;
}

KAVREL_API int Kavrel_engine_increase_picture_quality(void) {
  if (!require_world_loaded("Kavrel_engine_increase_picture_quality")) return -1;
  const int q = Kavrel_engine_get_picture_quality();
  const int64_t area = window_area();
  // Once the quality reaches the window's pixel count, the call beeps and returns q unchanged;
  // with no window (area 0) this check is skipped.
  if (area > 0 && q >= area) {
    kp::system_sound();
    return q;
  }
  // Grows by 10 percent, rounded, so 1000 becomes 1100. The value is capped at 2000000000 before
  // the int conversion, and the manager's stored quality is returned.
  const double next = std::round(q * 1.1);
  render_manager_apply_quality(next > 2e9 ? 2000000000 : static_cast<int>(next));
  return manager().quality;
}

KAVREL_API int Kavrel_engine_decrease_picture_quality(void) {
  if (!require_world_loaded("Kavrel_engine_decrease_picture_quality")) return -1;
  const double reduced = Kavrel_engine_get_picture_quality() * 0.9;
  int next = static_cast<int>(std::round(reduced));
  // Shrinks by 10 percent, rounded, so 1000 becomes 900; below MINIMUM_PICTURE_QUALITY the minimum
  // is used and the call beeps.
  if (reduced < MINIMUM_PICTURE_QUALITY) {
    next = MINIMUM_PICTURE_QUALITY;
    kp::system_sound();
  }
  render_manager_apply_quality(next);
  return next;
}

KAVREL_API int Kavrel_engine_show_frames_per_second_rate(int yes_no) {
  g_frame_output.frames_per_second = yes_no ? 1 : 0;
  return g_frame_output.frames_per_second;
}

KAVREL_API int Kavrel_engine_get_last_render_execution_time(void) {
  return static_cast<int>(g_frame_output.last_render_ms);
}

KAVREL_API int Kavrel_engine_set_maximum_rendering_time(int milliseconds) {
  // A negative value changes nothing, so passing -1 only reads the current time. The minimum
  // setter below follows the same rule.
  if (milliseconds >= 0) g_world.settings.max_rendering_time = milliseconds;
  return g_world.settings.max_rendering_time;
}

KAVREL_API int Kavrel_engine_get_maximum_rendering_time(void) { return g_world.settings.max_rendering_time; }

KAVREL_API int Kavrel_engine_set_minimum_rendering_time(int milliseconds) {
  if (milliseconds >= 0) g_world.settings.min_rendering_time = milliseconds;
  return g_world.settings.min_rendering_time;
}

KAVREL_API int Kavrel_engine_get_minimum_rendering_time(void) { return g_world.settings.min_rendering_time; }

KAVREL_API int Kavrel_engine_advance_objects_automatically(int yes_no) {
  // Refused with a message only while a loaded world is in editor mode, so the flag can be set
  // before any load.
  if (g_engine.world_loaded && g_engine.editor_mode) {
    engine_message_box(nullptr, "Kavrel_engine_advance_objects_automatically:\nWorks only in viewer mode !!\n");
    return -1;
  }
  g_general_settings.advance_objects = yes_no ? 1 : 0;
  return g_general_settings.advance_objects;
}

KAVREL_API int Kavrel_engine_advance_cameras_automatically(int yes_no) {
  g_general_settings.advance_cameras = yes_no ? 1 : 0;
  return g_general_settings.advance_cameras;
}

KAVREL_API void* Kavrel_engine_get_default_rendering_window_hwnd(void) {
  kp::Window w = default_window_or_box("Kavrel_engine_get_default_rendering_window_hwnd");
  // The window goes through window_show with false before its handle is returned.
  if (w) kp::window_show(w, false);
  return w;
}

KAVREL_API int Kavrel_engine_maximize_default_rendering_window(void) {
  kp::Window w = default_window_or_box("Kavrel_engine_maximize_default_rendering_window");
  if (!w) return -1;
  kp::window_show(w, false);
  return kp::window_maximise(w) ? 0 : -1;
}

KAVREL_API int Kavrel_engine_minimize_default_rendering_window(void) {
  kp::Window w = default_window_or_box("Kavrel_engine_minimize_default_rendering_window");
  if (!w) return -1;
  return kp::window_hide(w) ? 0 : -1;
}

KAVREL_API int Kavrel_engine_set_default_rendering_window_title(const char* title) {
  kp::Window w = default_window_or_box("Kavrel_engine_set_default_rendering_window_title");
  if (!w) return -1;
  // A null title is set as an empty one.
  return kp::window_set_title(w, title ? title : "") ? 0 : -1;
}

KAVREL_API int Kavrel_engine_set_default_rendering_window_size(int left, int top, int width, int height) {
  kp::Window w = default_window_or_box("Kavrel_engine_set_default_rendering_window_size");
  if (!w) return -1;
  // The window is fetched first, so a missing window shows the box even when the size is also bad;
  // sizes that are not positive return -1 without touching the window.
  if (width <= 0 || height <= 0) return -1;
  const bool moved = kp::window_move(w, left, top);
  // The && stops after a failed move, so the client size is set only when the move succeeded.
  return moved && kp::window_set_client_size(w, width, height) ? 0 : -1;
}

}  // extern "C"
