// The `Kavrel_engine_` drawing settings of the frame pipeline: depth buffer, rendering modes,
// culling depth, far-object colour accuracy, group to render, drawing on top, background
// colour and perspective correction.
#include <cmath>

#include "core/engine_state.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/pixel_format.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/pipeline_reach.h"
#include "render/pipeline/pipeline_settings.h"
#include "render/raster/raster.h"

namespace {

GeneralSettings& gs() { return g_general_settings; }

// Limits a channel to 0..255: 300 becomes 255 and -5 becomes 0.
int clamp_channel(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

extern "C" {

KAVREL_API int Kavrel_engine_use_zbuffer(int yes_no) {
  // Refused with -1, and with no message, while a loaded world is in editor mode.
  if (g_engine.world_loaded && g_engine.editor_mode) return -1;
  g_world.settings.zbuffer = yes_no ? 1 : 0;
  return g_world.settings.zbuffer;
}

KAVREL_API int Kavrel_engine_is_zbuffer(void) { return g_world.settings.zbuffer ? 1 : 0; }

KAVREL_API int Kavrel_engine_set_normal_rendering_mode(void) {
  if (!require_world_loaded("Kavrel_engine_set_normal_rendering_mode")) return -1;
  gs().rendering_mode = RASTER_MODE_NORMAL;
  // Normal mode also clears the wire frame flag; the other mode setters leave it as it is.
  gs().wire_frame_flag = 0;
  return gs().rendering_mode;
}

KAVREL_API int Kavrel_engine_set_color_fill_rendering_mode(void) {
  if (!require_world_loaded("Kavrel_engine_set_color_fill_rendering_mode")) return -1;
  gs().rendering_mode = RASTER_MODE_COLOUR_FILL;
  return gs().rendering_mode;
}

KAVREL_API int Kavrel_engine_set_wire_frame_rendering_mode(void) {
  if (!require_world_loaded("Kavrel_engine_set_wire_frame_rendering_mode")) return -1;
  gs().rendering_mode = RASTER_MODE_WIRE_FRAME;
  return gs().rendering_mode;
}

KAVREL_API int Kavrel_engine_toggle_rendering_mode(void) {
  if (!require_world_loaded("Kavrel_engine_toggle_rendering_mode")) return -1;
  int& mode = gs().rendering_mode;
  // Cycles 0, 1, 2, 4, 3 and back to 0; any other stored value also goes to 0.
  switch (mode) {
    case 0: mode = 1; break;
    case 1: mode = 2; break;
    case 2: mode = 4; break;
    case 4: mode = 3; break;
    default: mode = 0; break;
  }
  return mode;
}

KAVREL_API int Kavrel_engine_toggle_wire_frame_flag(void) {
  if (!require_world_loaded("Kavrel_engine_toggle_wire_frame_flag")) return -1;
  gs().wire_frame_flag = gs().wire_frame_flag ? 0 : 1;
  return gs().wire_frame_flag;
}

KAVREL_API double Kavrel_engine_set_culling_depth(double value) {
  if (!require_world_loaded("Kavrel_engine_set_culling_depth")) return -1;
  // Written as !(value >= 0) so that NaN is rejected along with negative values.
  if (!(value >= 0)) return -1;
  gs().culling_depth = value;
  // Every reach depends on the culling depth, so all polygon and node reaches of the world are
  // recomputed here.
  set_bsp_nodes_visibility();
  return value;
}

KAVREL_API double Kavrel_engine_get_culling_depth(void) {
  if (!require_world_loaded("Kavrel_engine_get_culling_depth")) return -1;
  return gs().culling_depth;
}

KAVREL_API double Kavrel_engine_increase_culling_depth(void) {
  if (!require_world_loaded("Kavrel_engine_increase_culling_depth")) return -1;
  double v = gs().culling_depth + 32;
  // Steps up by 32 but jumps to 3200 once 160 is reached: 32, 64, 96, 128, then 3200.
  if (v >= 160) v = 3200;  // practically never
  gs().culling_depth = v;
  set_bsp_nodes_visibility();
  return v;
}

KAVREL_API double Kavrel_engine_decrease_culling_depth(void) {
  if (!require_world_loaded("Kavrel_engine_decrease_culling_depth")) return -1;
  double v = gs().culling_depth - 32;
  // Steps down by 32 within 32..160, so from 3200 the first decrease lands on 160, and from 32 it
  // stays at 32.
  v = v < 32 ? 32 : v > 160 ? 160 : v;
  gs().culling_depth = v;
  set_bsp_nodes_visibility();
  return v;
}

KAVREL_API double Kavrel_engine_set_default_culling_depth(void) {
  if (!require_world_loaded("Kavrel_engine_set_default_culling_depth")) return -1;
  gs().culling_depth = 32;
  set_bsp_nodes_visibility();
  return 32;
}

KAVREL_API int Kavrel_engine_set_far_objects_color_accuracy(int level) {
  if (!require_world_loaded("Kavrel_engine_set_far_objects_color_accuracy")) return -1;
  // Levels run from 0 to NUMBER_OF_PALETTES-1; the increase and decrease below stop at these ends
  // instead of failing.
  if (level < 0 || level > NUMBER_OF_PALETTES - 1) return -1;
  gs().far_objects_colour_accuracy = level;
  return level;
}

KAVREL_API int Kavrel_engine_get_far_objects_color_accuracy(void) {
  if (!require_world_loaded("Kavrel_engine_get_far_objects_color_accuracy")) return -1;
  return gs().far_objects_colour_accuracy;
}

KAVREL_API int Kavrel_engine_increase_far_objects_color_accuracy(void) {
  if (!require_world_loaded("Kavrel_engine_increase_far_objects_color_accuracy")) return -1;
  int& v = gs().far_objects_colour_accuracy;
  if (v < NUMBER_OF_PALETTES - 1) v++;
  return v;
}

KAVREL_API int Kavrel_engine_decrease_far_objects_color_accuracy(void) {
  if (!require_world_loaded("Kavrel_engine_decrease_far_objects_color_accuracy")) return -1;
  int& v = gs().far_objects_colour_accuracy;
  if (v > 0) v--;
  return v;
}

KAVREL_API int Kavrel_engine_set_group_to_render(KAVREL_HANDLE group) {
  Group* g;
  // handle_check_as checks the handle and yields the group; with a bad handle the group to render
  // stays as it was.
  if (!handle_check_as(group, __func__, &g)) return -1;
  g_pipeline.group_to_render = g;
  return 0;
}

KAVREL_API int Kavrel_engine_render_on_top_of_previous_rendering(int yes_no) {
  g_pipeline.render_on_top = yes_no ? 1 : 0;
  return g_pipeline.render_on_top;
}

KAVREL_API int Kavrel_engine_set_background_color(int red, int green, int blue) {
  GeneralSettings& s = gs();
  s.background[0] = static_cast<uint8_t>(clamp_channel(red));
  s.background[1] = static_cast<uint8_t>(clamp_channel(green));
  s.background[2] = static_cast<uint8_t>(clamp_channel(blue));
  // The packed pixel and its copy are both rebuilt from the clamped channels, so all three agree.
  s.background_pixel = pixel_pack(s.background[0], s.background[1], s.background[2]);
  s.background_pixel_copy = s.background_pixel;
  return 0;
}

// Reads the stored channels rather than the packed pixel; null pointers are skipped.
KAVREL_API int Kavrel_engine_get_background_color(int* red, int* green, int* blue) {
  const GeneralSettings& s = gs();
  if (red) *red = s.background[0];
  if (green) *green = s.background[1];
  if (blue) *blue = s.background[2];
  return 0;
}

KAVREL_API int Kavrel_engine_set_perspective_correction_accuracy(double accuracy) {
  if (!require_world_loaded("Kavrel_engine_set_perspective_correction_accuracy")) return -1;
  // The exact value is not stored: it selects fixed mode with step 1 and leaves
  // perspective_correction_accuracy as it was. Non-finite values are then refused; any other value
  // is stored and selects automatic mode.
  if (accuracy == PERSPECTIVE_EXACT_ACCURACY) {
    g_pipeline.perspective_mode = PERSPECTIVE_FIXED;
    g_pipeline.fixed_step = 1;
    return 0;
  }
  if (!std::isfinite(accuracy)) return -1;
  gs().perspective_correction_accuracy = accuracy;
  g_pipeline.perspective_mode = PERSPECTIVE_AUTOMATIC;
  return 0;
}

KAVREL_API int Kavrel_engine_toggle_automatic_perspective_correction(void) {
  if (!require_world_loaded("Kavrel_engine_toggle_automatic_perspective_correction")) return -1;
  // Flips between automatic and linear, and goes to automatic from fixed. Returns 1 when automatic
  // is now on.
  g_pipeline.perspective_mode =
      g_pipeline.perspective_mode == PERSPECTIVE_AUTOMATIC ? PERSPECTIVE_LINEAR : PERSPECTIVE_AUTOMATIC;
  return g_pipeline.perspective_mode == PERSPECTIVE_AUTOMATIC ? 1 : 0;
}

KAVREL_API int Kavrel_engine_toggle_perspective_correction_accuracy(void) {
  if (!require_world_loaded("Kavrel_engine_toggle_perspective_correction_accuracy")) return -1;
  // From another mode, the first call switches to fixed and keeps the current step. Later calls
  // double the step: 1, 2, 4, 8, 16, 32, then back to 1.
  if (g_pipeline.perspective_mode != PERSPECTIVE_FIXED) {
    g_pipeline.perspective_mode = PERSPECTIVE_FIXED;
  } else {
    g_pipeline.fixed_step *= 2;
    if (g_pipeline.fixed_step > 32) g_pipeline.fixed_step = 1;
  }
  return g_pipeline.fixed_step;
}

}  // extern "C"
