// The world's general settings as world files carry them: drawing, colour and timing
// settings of the rendering and motion stages. Each load starts from the defaults; the
// stages that give a setting its behaviour read and change it here.
#pragma once
#include <cstdint>

struct GeneralSettings {
  int32_t rendering_mode;               // 0 normal, 1 normal, 2 flat colours, 3 wire frame, 4 colour fill
  int32_t wire_frame_flag;              // the outline flag
  int32_t unused_byte;                  // kept but not used
  double atmospheric_intensity;         // fog density, 0 (off)
  int32_t brightness;                   // as the interface gives it (offset = -brightness)
  int32_t far_objects_colour_accuracy;  // 30
  uint8_t atmosphere[3];                // 160, 160, 170
  uint8_t world_atmosphere[3];          // the world's own, restored by the "default" setters
  uint16_t background_pixel;            // background colour as a 16-bit pixel
  uint8_t background[3];                // 160, 160, 170
  uint16_t background_pixel_copy;
  double light_direction[3];            // kept with the lighting settings
  double unused_floats[2];              // kept but not used
  double group_rotation_reference[3];
  int32_t advance_objects;              // 1
  int32_t advance_cameras;              // 1
  double perspective_correction_accuracy;  // 0.1
  int32_t animation_time_units;         // 1: hundredths of a second
  double culling_depth;                 // 32
};

extern GeneralSettings g_general_settings;

// Back to the values of a fresh world.
void general_settings_reset();
