// The `Kavrel_engine_` colour settings: the atmosphere colour that far polygons fade into,
// the fog density and the brightness offset. Changing the density or the brightness moves
// the reaches of every polygon and node.
#include <cmath>

#include "core/guards.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/palette.h"
#include "render/bitmaps/pixel_format.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/pipeline_reach.h"

namespace {

// Shorthand for the shared settings record that every setter and getter here reads and writes.
GeneralSettings& gs() { return g_general_settings; }

// Brightness steps stop at plus or minus this; intensities under kSmallIntensity count as zero
// when decreasing.
constexpr int kBrightnessLimit = 16;
constexpr double kMaxIntensity = 10.0;
constexpr double kSmallIntensity = 0.01;
constexpr double kDefaultIntensity = 2.0;

// Clamps to a byte: 300 gives 255 and -4 gives 0.
uint8_t channel(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The atmosphere colour, the bitmaps' shades built with it, and the background colour.
void set_atmosphere(Rgb8 colour) {
  // The background takes the same colour. Bitmap palettes are rebuilt because their shades are
  // built with the atmosphere colour.
  palette_set_atmosphere(colour);
  GeneralSettings& s = gs();
  s.atmosphere[0] = s.background[0] = colour.r;
  s.atmosphere[1] = s.background[1] = colour.g;
  s.atmosphere[2] = s.background[2] = colour.b;
  s.background_pixel = pixel_pack(colour.r, colour.g, colour.b);
  s.background_pixel_copy = s.background_pixel;
  bitmap_table_refresh_palettes(g_world.bitmaps);
}

// The value is stored before node visibility is recomputed, so the recomputed reaches use the new
// density.
double set_intensity(double value) {
  gs().atmospheric_intensity = value;
  set_bsp_nodes_visibility();
  return value;
}

int set_brightness(int brightness) {
  gs().brightness = brightness;
  set_bsp_nodes_visibility();
  return brightness;
}

}  // namespace

extern "C" {

// Every entry point returns -1 when no world is loaded.
KAVREL_API int Kavrel_engine_set_atmospheric_effect(int red, int green, int blue) {
  if (!require_world_loaded("Kavrel_engine_set_atmospheric_effect")) return -1;
  set_atmosphere(Rgb8{channel(red), channel(green), channel(blue)});
  return 0;
}

KAVREL_API int Kavrel_engine_get_atmospheric_effect(int* red, int* green, int* blue) {
  if (!require_world_loaded("Kavrel_engine_get_atmospheric_effect")) return -1;
  const Rgb8 c = palette_atmosphere();
  if (red) *red = c.r;
  if (green) *green = c.g;
  if (blue) *blue = c.b;
  return 0;
}

KAVREL_API int Kavrel_engine_toggle_atmospheric_effect(void) {
  if (!require_world_loaded("Kavrel_engine_toggle_atmospheric_effect")) return -1;
  const Rgb8 grey{128, 128, 128}, white{255, 255, 255}, black{0, 0, 0};
  const Rgb8 now = palette_atmosphere();
  // Cycles grey, white, black, default; any other colour goes to grey.
  if (now == grey)
    set_atmosphere(white);
  else if (now == white)
    set_atmosphere(black);
  else if (now == black)
    set_atmosphere(DEFAULT_ATMOSPHERE_COLOUR);
  else
    set_atmosphere(grey);
  return 0;
}

KAVREL_API double Kavrel_engine_set_atmospheric_effect_intensity(double value) {
  if (!require_world_loaded("Kavrel_engine_set_atmospheric_effect_intensity")) return -1;
  // Negative, NaN (fails >= 0) and infinite values leave the setting alone and return the current
  // value.
  if (!(value >= 0) || !std::isfinite(value)) return gs().atmospheric_intensity;
  return set_intensity(value);
}

KAVREL_API double Kavrel_engine_get_atmospheric_effect_intensity(void) {
  if (!require_world_loaded("Kavrel_engine_get_atmospheric_effect_intensity")) return -1;
  return gs().atmospheric_intensity;
}

KAVREL_API double Kavrel_engine_increase_atmospheric_effect_intensity(void) {
  if (!require_world_loaded("Kavrel_engine_increase_atmospheric_effect_intensity")) return -1;
  const double v = gs().atmospheric_intensity;
  // Below 0.01 it jumps to 0.01, otherwise grows by a quarter, capped at 10: 2.0 gives 2.5 and 9
  // gives 10.
  double next = v < kSmallIntensity ? kSmallIntensity : v * 1.25;
  if (next > kMaxIntensity) next = kMaxIntensity;
  return set_intensity(next);
}

KAVREL_API double Kavrel_engine_decrease_atmospheric_effect_intensity(void) {
  if (!require_world_loaded("Kavrel_engine_decrease_atmospheric_effect_intensity")) return -1;
  // Shrinks by a fifth; results under 0.01 become 0, so 0.012 gives 0.
  double next = gs().atmospheric_intensity * 0.8;
  if (next < kSmallIntensity) next = 0;
  return set_intensity(next);
}

KAVREL_API double Kavrel_engine_set_default_atmospheric_effect_intensity(void) {
  if (!require_world_loaded("Kavrel_engine_set_default_atmospheric_effect_intensity")) return -1;
  return set_intensity(kDefaultIntensity);
}

KAVREL_API int Kavrel_engine_set_brightness(int brightness) {
  if (!require_world_loaded("Kavrel_engine_set_brightness")) return -1;
  // Any int is stored here; only the increase and decrease steps stop at the limit.
  return set_brightness(brightness);
}

KAVREL_API int Kavrel_engine_get_brightness(void) {
  if (!require_world_loaded("Kavrel_engine_get_brightness")) return -1;
  return gs().brightness;
}

KAVREL_API int Kavrel_engine_increase_brightness(void) {
  if (!require_world_loaded("Kavrel_engine_increase_brightness")) return -1;
  const int b = gs().brightness;
  // At the limit the value is returned without recomputing visibility.
  return b < kBrightnessLimit ? set_brightness(b + 1) : b;
}

KAVREL_API int Kavrel_engine_decrease_brightness(void) {
  if (!require_world_loaded("Kavrel_engine_decrease_brightness")) return -1;
  const int b = gs().brightness;
  return b > -kBrightnessLimit ? set_brightness(b - 1) : b;
}

KAVREL_API int Kavrel_engine_set_default_brightness(void) {
  if (!require_world_loaded("Kavrel_engine_set_default_brightness")) return -1;
  return set_brightness(0);
}

}  // extern "C"
