// The frame step behind Kavrel_engine_render and its variants. It calls each stage in the
// frame's order: the camera, the advance of objects and cameras (unless in editor mode), the
// keyboard test control, the lights applied before each render, drawing and presenting, the
// 3D card switch asked for during the frame, the objects' timed events and the sound
// listener. A stage that is added to the engine adds its call here, in that order.
#include "session/frame_step.h"

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/profile_scope.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kplatform/clock.h"
#include "kplatform/input.h"
#include "media/animation3d.h"
#include "motion/camera_motion.h"
#include "motion/keyboard_control.h"
#include "motion/light_apply.h"
#include "motion/object_advance.h"
#include "media/sound_system.h"
#include "motion/object_events.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/card/card3d.h"
#include "render/card/card3d_modes.h"
#include "render/pipeline/frame_output.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/render_manager.h"

namespace {

constexpr int kKeyF = 1, kKeyR = 2, kKeyV = 4;

// "Program cycle" runs from one render's start to the next.
void measure_program_cycle() {
  const char* name = "Program cycle";
  int index = profiler_find_chunk(name);
  if (index >= 0 && g_frame_output.cycle_running) end_measuring(index);
  index = start_measuring(index, name);
  g_frame_output.cycle_running = index >= 0;
}

// While Alt and Ctrl are held: F asks for full-screen 3D card rendering (or back), R turns
// the frame-rate display on, V asks for the 3D card in the window (or back). A key acts when
// it goes down, not in every frame it is held.
void alt_ctrl_switches() {
  FrameOutput& f = g_frame_output;
  int down = 0;
  if (kp::key_down(kp::VK_MENU) && kp::key_down(kp::VK_CONTROL)) {
    if (kp::key_down('F')) down |= kKeyF;
    if (kp::key_down('R')) down |= kKeyR;
    if (kp::key_down('V')) down |= kKeyV;
  }
  const int went_down = down & ~f.keys_down;
  f.keys_down = down;
  if (went_down & kKeyF) f.card_request = 2;
  if (went_down & kKeyR) f.frames_per_second = 1;
  if (went_down & kKeyV) f.card_request = 1;
}

// NULL is the default rendering window, which shows while the engine renders into it and
// hides while it renders into another window.
kp::Window choose_window(void* window) {
  if (!window) {
    kp::Window default_window = render_manager_default_window();
    if (default_window) kp::window_show(default_window, false);
    return default_window;
  }
  kp::Window w = reinterpret_cast<kp::Window>(window);
  if (!kp::window_valid(w)) return nullptr;
  kp::Window default_window = g_rendering_manager.default_window;
  if (default_window && kp::window_valid(default_window)) {
    if (w == default_window)
      kp::window_show(default_window, false);
    else
      kp::window_hide(default_window);
  }
  return w;
}

}  // namespace

int engine_render_frame(const char* fn, void* window, KAVREL_HANDLE camera, bool copy) {
  if (!g_engine.world_loaded) return -1;
  ProfileScope measure("Kavrel_engine_render");
  measure_program_cycle();
  const uint32_t start = kp::ticks_ms();

  if (!window_argument_ok(window, fn)) return -1;
  kp::Window w = choose_window(window);
  if (!w) return -1;
  alt_ctrl_switches();

  Camera* c = nullptr;
  if (camera) {
    c = handle_as<Camera>(camera, fn);
    if (!c) return -1;
  } else {
    c = frame_output_default_camera();
  }
  if (!c) return -1;
  camera_update(c);

  // The advance before anything is drawn: objects, then cameras, then the keys.
  if (!g_engine.editor_mode) {
    if (g_general_settings.advance_objects) {
      objects_advance_all();
      objects_update_poses();
    }
    if (g_general_settings.advance_cameras) cameras_advance_all();
    if (g_world.settings.keyboard_test_control) keyboard_control_frame();
  }
  lights_apply_before_render();
  camera_make_current(c);
  camera_update(c);  // the advance may have moved it

  engine_enter_render_priority();
  int result = card3d_in_use() ? card3d_draw_frame(w, c, copy) : render_manager_draw_frame(w, c, copy);
  // A card that cannot draw gives the frame back to the software path.
  if (result < 0 && card3d_in_use()) {
    card3d_stop_mode();
    result = render_manager_draw_frame(w, c, copy);
  }
  const int request = g_frame_output.card_request;
  g_frame_output.card_request = 0;
  if (request) card3d_frame_switch(request);
  // Timed events fire after a drawn frame; an event may delete an object.
  if (result >= 0) objects_do_events();
  sound_update_listener();  // playing positional sounds follow their entities
  engine_leave_render_priority();
  g_frame_output.last_render_ms = kp::ticks_ms() - start;
  return result;
}
