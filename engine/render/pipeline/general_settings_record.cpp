// The world's general settings and their defaults.
#include "render/pipeline/general_settings_record.h"

#include "render/bitmaps/pixel_format.h"

GeneralSettings g_general_settings;

void general_settings_reset() {
  // The value-initialised record zeroes every field not set below, such as the rendering mode, fog
  // intensity and brightness. It is built locally and copied into the global in one assignment.
  GeneralSettings s{};
  s.far_objects_colour_accuracy = 30;
  const uint8_t grey[3] = {160, 160, 170};
  for (int i = 0; i < 3; i++) {
    s.atmosphere[i] = grey[i];
    s.world_atmosphere[i] = grey[i];
    s.background[i] = grey[i];
  }
  s.background_pixel = pixel_pack(grey[0], grey[1], grey[2]);
  s.background_pixel_copy = s.background_pixel;
  s.advance_objects = 1;
  s.advance_cameras = 1;
  s.perspective_correction_accuracy = 0.1;
  s.animation_time_units = 1;
  s.culling_depth = 32;
  g_general_settings = s;
}
