// Input mapping: keys through the platform's table of physical keys.
#include "devices/input_mapping.h"

#include <algorithm>

#include "kplatform/input.h"

namespace tarvesk {

int dik_of_hid_usage(int usage) { return kp::scan_code_of_hid_usage(usage); }

// Clears the whole table first, so any key not reported down reads as up; a usage with no
// DirectInput code (0) is skipped.
void key_state_of(const uint8_t* down_by_usage, int count, KeyState* out) {
  out->fill(0);
  for (int usage = 0; usage < count; ++usage) {
    if (!down_by_usage[usage]) continue;
    if (int dik = dik_of_hid_usage(usage)) (*out)[static_cast<size_t>(dik)] = 0x80;
  }
}

int scale_axis(int raw) {
  raw = std::clamp(raw, -32768, 32767);
  // Both ends reach the range: the negative side has one step more.
  int v = raw < 0 ? raw * kAxisRange / 32768 : raw * kAxisRange / 32767;
  return std::clamp(v, -kAxisRange, kAxisRange);
}

void window_to_picture(int x, int y, int window_width, int window_height, int* px, int* py) {
  const int w = Display::kWidth, h = Display::kHeight;
  // With no usable window size the position is taken as already in picture coordinates and only
  // clamped.
  if (window_width <= 0 || window_height <= 0) {
    *px = std::clamp(x, 0, w - 1);
    *py = std::clamp(y, 0, h - 1);
    return;
  }
  // For a 1600 x 900 window the scale is min(2, 1.5) = 1.5, so the picture is 1200 x 900 with ox =
  // 200 and oy = 0; window x 200 maps to 0 and x 1399 to 799.
  const double scale = std::min(double(window_width) / w, double(window_height) / h);
  const double ox = (window_width - w * scale) / 2, oy = (window_height - h * scale) / 2;
  *px = std::clamp(static_cast<int>((x - ox) / scale), 0, w - 1);
  *py = std::clamp(static_cast<int>((y - oy) / scale), 0, h - 1);
}

}  // namespace tarvesk
