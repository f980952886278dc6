// The rendering manager: picture size from the window and the quality, the picture and its
// draw buffers, drawing a frame into it and copying it to the window.
#include "render/pipeline/render_manager.h"

#include <algorithm>
#include <cmath>

#include "core/profile_scope.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kplatform/present.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/screen_conversion.h"
#include "render/pipeline/background_draw.h"
#include "render/pipeline/draw_world.h"
#include "render/pipeline/general_settings_record.h"
#include "render/visibility/pvs_realtime.h"

// The one manager state shared by every function here; render_manager_shutdown resets it wholesale
// to value-initialised fields, so quality returns to 0 and the default window handle is dropped.
RenderingManager g_rendering_manager;

namespace {

RenderingManager& g = g_rendering_manager;
// Set by ensure_started and cleared only by render_manager_shutdown, so the start-up settings are
// applied once per start.
bool g_started = false;
// What a window shows, read back for the picture utilities.
kp::Surface g_window_surface;

// A picture is usable only while it is non-NULL, still registered (picture_is_live) and valid;
// when this is false, rebuild_picture makes a new picture and render_manager_begin_frame forces a
// reconfigure.
bool picture_usable() { return g.picture && picture_is_live(g.picture) && g.picture->valid(); }

// Called at the top of the public entry points, so the 16-bit 5-6-5 layout and empty draw buffers
// exist before any frame.
void ensure_started() {
  if (g_started) return;
  g_started = true;
  g.output_mode = 0;
  g.bits_per_pixel = 16;
  g.red_bits = 5;
  g.green_bits = 6;
  g.blue_bits = 5;
  // A quality set before the first frame stays.
  if (g.quality <= 0) g.quality = DEFAULT_PICTURE_QUALITY;
  g.original_depth = 16;
  // Cell sizes match the pixel layout: 2 bytes for a 5-6-5 pixel, 1 for the coverage mask, 4 for
  // depth.
  init_draw_buffer(&g.picture_buffer, 2);
  init_draw_buffer(&g.mask_buffer, 1);
  init_draw_buffer(&g.depth_buffer, 4);
  // Installed again on each start, as well as at library load by g_install_provider.
  render_manager_install_window_provider();
}

// The picture W x H: a new surface (the previous one goes), the device context on it and
// the picture draw buffer over its pixels (rows of W rounded up to an even number).
int rebuild_picture(int width, int height) {
  // A picture that was deleted elsewhere is no longer live and is not deleted a second time; only
  // a live but invalid one is deleted before a new one is made.
  if (!picture_usable()) {
    if (g.picture && picture_is_live(g.picture)) picture_delete(g.picture);
    g.picture = picture_create();
  }
  // The draw buffer's row length is pitch / 2 cells because the pitch is in bytes at 2 bytes a
  // pixel; with a pitch of 1284 bytes, rows hold 642 cells and the box limits drawing to the first
  // 641.
  if (!g.picture || !g.picture->create(width, height, kp::PixelFormat::Rgb565) ||
      set_buffer_foreign_memory(&g.picture_buffer, g.picture->pixels(), g.picture->pitch() / 2, height) != 0 ||
      set_picture_box(&g.picture_buffer, 0, 0, width, height) != 0) {
    engine_report_error("set_camera_resolution: mj_film set_picture_box() failed ()\n");
    engine_log_printf("\t\tnew_width=%d\tnew_height=%d\n", width, height);
    // On failure the device context holds nothing and force_reconfigure makes the next
    // render_manager_begin_frame try again.
    g.dc.select(nullptr);
    g.force_reconfigure = 1;
    return -1;
  }
  g.dc.select(g.picture);
  return 0;
}

// Picks the window in this order: the window passed in, then the last window rendered to if still
// valid, then the default window, which is made here if needed.
kp::Window resolve_window(void* window) {
  if (window) return reinterpret_cast<kp::Window>(window);
  if (g.window && kp::window_valid(g.window)) return g.window;
  return render_manager_default_window();
}

kp::Surface* window_surface_provider(void* window) { return render_manager_window_surface(window); }

// The window a picture call names: NULL is the engine's rendering window.
kp::Window picture_target_window(void* window);

bool window_surface_presenter(void* window, const kp::Surface& surface) {
  kp::Window w = picture_target_window(window);
  return w && kp::present(w, surface);
}

// The pictures' window provider is there from the library's start: applications paste
// pictures on windows before any world is loaded.
struct InstallProvider {
  // Runs during static initialisation, so picture calls can reach windows before ensure_started
  // ever runs.
  InstallProvider() {
    picture_set_window_surface_provider(&window_surface_provider);
    picture_set_window_surface_presenter(&window_surface_presenter);
  }
} g_install_provider;

}  // namespace

// Shuts down first so that ensure_started runs its full setup again.
void render_manager_reset() {
  render_manager_shutdown();
  ensure_started();
}

// The picture buffer stays; the flag makes the next render_manager_begin_frame resize the camera
// and the picture.
void render_manager_free_draw_buffers() {
  free_draw_buffer(&g.mask_buffer);
  free_draw_buffer(&g.depth_buffer);
  g.force_reconfigure = 1;
}

// Draw buffers and the device context let go of the picture before it is deleted; the picture
// buffer is over the picture's memory, which free_draw_buffer does not free.
void render_manager_shutdown() {
  free_draw_buffer(&g.mask_buffer);
  free_draw_buffer(&g.depth_buffer);
  free_draw_buffer(&g.picture_buffer);
  g.dc.select(nullptr);
  if (g.picture && picture_is_live(g.picture)) picture_delete(g.picture);
  g.picture = nullptr;
  if (g.default_window && kp::window_valid(g.default_window)) kp::window_destroy(g.default_window);
  g_window_surface.destroy();
  g = RenderingManager{};
  g_started = false;
}

void picture_size_for_window(int window_width, int window_height, int quality, int* width, int* height) {
  // The product is formed in 64 bits so that a large window cannot overflow int; for example,
  // quality 307200 and a 640x480 window give exactly 640x480.
  if (int64_t(quality) >= int64_t(window_width) * window_height) {
    *width = window_width;
    *height = window_height;
    return;
  }
  const double r = double(window_width) / window_height;
  // With a 1280x720 window and quality 307200, r is about 1.778, giving w = round(sqrt(546133)) =
  // 739 and h = round(415.7) = 416. A quality below 1 is treated as 1.
  const long w = std::lround(std::sqrt(std::max(quality, 1) * r));
  const long h = std::lround(double(w) / r);
  *width = int(std::clamp<long>(w, 1, window_width));
  *height = int(std::clamp<long>(h, 1, window_height));
}

void render_manager_apply_quality(int quality) {
  RenderingManager& m = g_rendering_manager;
  m.quality = quality;
  m.force_reconfigure = 1;
  // Uses the manager's camera only while it is still in the camera list; otherwise it uses the
  // current camera. Resizing waits until a client size has been seen.
  Camera* c = m.camera && camera_list_contains(m.camera) ? m.camera : camera_get_current();
  if (c && m.client_width > 0 && m.client_height > 0)
    render_manager_set_camera_resolution(c, m.client_width, m.client_height);
}

// The client size and the configured size are recorded only after both the camera and the picture
// succeed; render_manager_begin_frame compares against them to decide whether to reconfigure.
int render_manager_set_camera_resolution(Camera* camera, int window_width, int window_height) {
  ensure_started();
  if (window_width <= 0 || window_height <= 0) {
    engine_report_error("Rendering_manager::set_camera_quality: size.cy==0 or cx==0 !!!\n");
    return -1;
  }
  if (!camera) return -1;
  int width = 0, height = 0;
  picture_size_for_window(window_width, window_height, g.quality, &width, &height);
  if (camera_set_picture_size(camera, width, height) != 0) return -1;
  if (rebuild_picture(width, height) != 0) return -1;
  g.client_width = window_width;
  g.client_height = window_height;
  g.configured_width = width;
  g.configured_height = height;
  g.configured_quality = g.quality;
  g.force_reconfigure = 0;
  return 0;
}

int render_manager_make_camera_current(Camera* camera, void* window) {
  ensure_started();
  if (!camera) return -1;
  kp::Window w = resolve_window(window);
  if (!w || !kp::window_valid(w)) return -1;
  camera_make_current(camera);
  int cw = 0, ch = 0;
  kp::window_client_size(w, &cw, &ch);
  // A window without area leaves the camera's size as it was; the picture itself is rebuilt by the
  // next frame because of force_reconfigure.
  if (cw > 0 && ch > 0) {
    int width = 0, height = 0;
    picture_size_for_window(cw, ch, g.quality, &width, &height);
    camera_set_picture_size(camera, width, height);
  }
  g.force_reconfigure = 1;
  return 0;
}

// Returns 1 when ready to draw, 0 when there is nothing to draw, and -1 on failure. The visibility
// step runs before the window checks, so it runs even for minimised or empty windows.
int render_manager_begin_frame(kp::Window window, Camera* camera) {
  ensure_started();
  if (!camera) return -1;
  // Visited points are recorded, or the speed database hides what this location cannot see.
  double location[3];
  camera_get_location(camera, location);
  pvs_frame_step(location);
  int cw = 0, ch = 0;
  if (!kp::window_client_size(window, &cw, &ch)) return -1;
  if (cw <= 0 || ch <= 0 || kp::window_is_minimised(window)) return 0;
  screen_set_window_size(cw, ch);
  // A reconfigure is also needed when the camera's picture size was changed elsewhere, or when the
  // picture was lost.
  const bool changed = window != g.window || camera != g.camera || cw != g.client_width || ch != g.client_height ||
                       g.quality != g.configured_quality || g.force_reconfigure || !picture_usable() ||
                       camera->width != g.configured_width || camera->height != g.configured_height;
  // The window and camera are recorded even if the resize below fails, and force_reconfigure stays
  // set in that case.
  g.window = window;
  g.camera = camera;
  if (changed && render_manager_set_camera_resolution(camera, cw, ch) != 0) return -1;
  return 1;
}

// The frame is counted even when the copy fails.
int render_manager_end_frame(bool copy) {
  int result = 0;
  if (copy) result = render_manager_copy_to_window();
  g.frames++;
  g_world.frames_rendered++;
  return result;
}

int render_manager_draw_frame(kp::Window window, Camera* camera, bool copy) {
  const int ready = render_manager_begin_frame(window, camera);
  if (ready <= 0) return ready;
  // The background fills the picture first, and the world is drawn over it.
  engine_draw_world_background(background_current(), &g.picture_buffer, g_general_settings.background_pixel, camera);
  if (g_world.main_module && g_world.main_module->root) {
    FrameBuffers buffers{&g.picture_buffer, &g.mask_buffer, &g.depth_buffer};
    draw_world(&buffers, g_world.main_module->root, camera, g_world.dynamic_objects);
  }
  return render_manager_end_frame(copy);
}

int render_manager_copy_to_window() {
  ensure_started();
  if (g.output_mode != 0) {
    engine_report_error("Rendering_manager::bitblt_rendering invalid rendering mode\n");
    return -1;
  }
  // A lost picture sets force_reconfigure so that the next frame rebuilds it.
  if (!picture_usable()) {
    engine_report_error("Rendering_manager::bitblt_rendering_gdi: internal error\n");
    g.force_reconfigure = 1;
    return -1;
  }
  if (!g.window || !kp::window_valid(g.window)) return -1;
  ProfileScope measure("BitBlt GDI");
  // The window stretches the picture over its client area when the sizes differ.
  return kp::present(g.window, *g.picture) ? 0 : -1;
}

kp::Window render_manager_rendering_window() {
  return g.window && kp::window_valid(g.window) ? g.window : nullptr;
}

kp::Window render_manager_default_window() {
  ensure_started();
  if (g.default_window && kp::window_valid(g.default_window)) return g.default_window;
  std::string why;
  // The default window is made hidden and reused while valid; when it cannot be made, the failure
  // is logged and the next call tries again.
  g.default_window = kp::window_create(DEFAULT_RENDERING_WINDOW_TITLE, DEFAULT_RENDERING_WINDOW_SIZE,
                                       DEFAULT_RENDERING_WINDOW_SIZE, kp::WINDOW_HIDDEN | kp::WINDOW_RESIZABLE, &why);
  if (!g.default_window) engine_log_printf("the default rendering window cannot be made: %s\n", why.c_str());
  return g.default_window;
}

namespace {
// A window passed in is used only if valid. With NULL, the rendering window is used, or else the
// default window, and only if it already exists; this function never creates it.
kp::Window picture_target_window(void* window) {
  kp::Window w = window ? reinterpret_cast<kp::Window>(window) : render_manager_rendering_window();
  if (!w && !window) w = g.default_window;
  return w && kp::window_valid(w) ? w : nullptr;
}
}  // namespace

// Every call reads pixels into the same g_window_surface, so each call overwrites the surface that
// earlier calls returned.
kp::Surface* render_manager_window_surface(void* window) {
  kp::Window w = picture_target_window(window);
  if (!w || !kp::window_read_pixels(w, &g_window_surface)) return nullptr;
  return &g_window_surface;
}

void render_manager_install_window_provider() {
  picture_set_window_surface_provider(&window_surface_provider);
  picture_set_window_surface_presenter(&window_surface_presenter);
}
