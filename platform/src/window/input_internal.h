// Inside the input service: what the window back ends report. Keys arrive as USB HID
// keyboard usage numbers (SDL's scancodes are the same numbers), so the key table
// needs no back end to map them to virtual keys and scan codes.
#pragma once

namespace kp::input {

void real_key(int hid_usage, bool down);
void real_button(unsigned button, bool down);  // one MOUSE_ flag
void real_mouse_at(int screen_x, int screen_y);
void real_wheel(int notches);
// The process lost the keyboard: real keys and buttons count as released.
void release_real();
// The cursor was put at a screen position by the program: no motion counted.
void warped_to(int screen_x, int screen_y);

}  // namespace kp::input
