// What the real input devices report, in the terms the game reads: keys by DirectInput
// code, joystick axes on the range the game sets (-1000..1000), and the mouse in the
// game's 800 x 600 picture however large the window shows it. Plain functions, so the
// mapping is tested without a device.
#pragma once
#include <cstdint>

#include "devices/devices.h"

namespace tarvesk {

constexpr int kAxisRange = 1000;

// The DirectInput code of a key by its USB HID usage (an SDL scancode); 0 for none.
int dik_of_hid_usage(int usage);

// The keyboard as the game reads it from a table of down flags by HID usage (SDL's
// keyboard state): 0x80 for every key down.
void key_state_of(const uint8_t* down_by_usage, int count, KeyState* out);

// A raw axis (-32768..32767) on the game's range, centred at 0: the ends reach ±1000.
int scale_axis(int raw);

// A window position to the 800 x 600 picture shown in it, scaled to fit with black bars
// (as the display presents it), clamped to the picture.
void window_to_picture(int x, int y, int window_width, int window_height, int* px, int* py);

}  // namespace tarvesk
