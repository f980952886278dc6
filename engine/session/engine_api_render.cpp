// The render exports: each runs one frame step (session/frame_step.cpp) and hands out the
// picture in the form asked for; automatic quality control times two frame steps.
#include "core/guards.h"
#include "kavrel_api.h"
#include "kplatform/window.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/pipeline/frame_output.h"
#include "render/pipeline/render_manager.h"
#include "session/frame_step.h"

extern "C" {

// Only this export passes copy true, so the frame is presented in the window; it returns 0, or -1
// when nothing was drawn.
KAVREL_API int Kavrel_engine_render(void* window, KAVREL_HANDLE camera) {
  return engine_render_frame("Kavrel_engine_render", window, camera, true);
}

// Hands out the rendering manager's own dc, not a copy; null when the frame failed or the dc is
// not valid.
KAVREL_API KAVREL_DC Kavrel_engine_render_on_dc(void* window, KAVREL_HANDLE camera) {
  if (engine_render_frame("Kavrel_engine_render_on_dc", window, camera, false) != 0) return nullptr;
  if (!g_rendering_manager.dc.valid()) return nullptr;
  return reinterpret_cast<KAVREL_DC>(&g_rendering_manager.dc);
}

KAVREL_API KAVREL_DC Kavrel_engine_render_on_memCDC(void* window, KAVREL_HANDLE camera) {
  if (engine_render_frame("Kavrel_engine_render_on_memCDC", window, camera, false) != 0) return nullptr;
  if (!g_rendering_manager.dc.valid()) return nullptr;
  return reinterpret_cast<KAVREL_DC>(&g_rendering_manager.dc);
}

// The picture pointer goes out only when it is set, still live and valid.
KAVREL_API KAVREL_PICTURE Kavrel_engine_render_on_bitmap(void* window, KAVREL_HANDLE camera) {
  if (engine_render_frame("Kavrel_engine_render_on_bitmap", window, camera, false) != 0) return nullptr;
  kp::Surface* picture = g_rendering_manager.picture;
  if (!picture || !picture_is_live(picture) || !picture->valid()) return nullptr;
  return reinterpret_cast<KAVREL_PICTURE>(picture);
}

KAVREL_API int Kavrel_engine_set_automatic_quality_control(void* window, KAVREL_HANDLE camera) {
  if (!window_argument_ok(window, "Kavrel_engine_set_automatic_quality_control")) return 0;
  if (!require_world_loaded("Kavrel_engine_set_automatic_quality_control")) return 0;
  const char* fn = "Kavrel_engine_set_automatic_quality_control";
  kp::Window w = window ? reinterpret_cast<kp::Window>(window) : render_manager_default_window();
  int cw = 0, ch = 0;
  if (!w || !kp::window_client_size(w, &cw, &ch) || cw <= 0 || ch <= 0) return 0;
  // Width times height is taken in 64 bits so a large window cannot overflow int; it is capped at
  // 2000000000 when applied.
  const int64_t area = int64_t(cw) * ch;
  const int previous = Kavrel_engine_get_picture_quality();
  // A quality already at or above the window's area leaves nothing to try, so the result is 0.
  if (previous >= area) return 0;
  if (engine_render_frame(fn, window, camera, false) != 0) return 0;
  const double at_current = g_frame_output.last_render_ms;
  render_manager_apply_quality(area > 2000000000 ? 2000000000 : static_cast<int>(area));
  if (engine_render_frame(fn, window, camera, false) != 0) {
    // A failed second frame puts the previous quality back.
    render_manager_apply_quality(previous);
    return 0;
  }
  const double at_full = g_frame_output.last_render_ms;
  // Full quality stays only if it costs at most a third more time: 30 ms then 36 ms gives 0.83 and
  // 1; 30 ms then 50 ms gives 0.6, the old quality and 0. The at_full > 0 test keeps the division
  // away from zero.
  if (at_full > 0 && at_current / at_full > 0.75) return 1;
  render_manager_apply_quality(previous);
  return 0;
}

}  // extern "C"
