// Keyboard and mouse: one process-wide key table read by Windows virtual-key codes (the
// engine and the 3D game poll keys that way) and by DirectInput scan codes (the
// arcade's keyboard), the mouse in screen and client coordinates, and the cursor.
// Real input arrives through pump_events(); scripted input (tests, replays) is merged
// with it: a key is down while either says so, and the mouse is where it was put last.
#pragma once
#include <cstdint>
#include "kplatform/export.h"
#include "kplatform/window.h"

namespace kp {

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '7').
enum : int {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04,
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,  // either side; VK_MENU is Alt
  VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,  // .. VK_NUMPAD9 = 0x69
  VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,  // .. VK_F12 = 0x7B
  VK_F12 = 0x7B,
  VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4, VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
  VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

// DirectInput keyboard codes: PC set-1 scan codes, extended keys with 0x80 added.
enum : int {
  DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06,
  DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B,
  DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F,
  DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14, DIK_Y = 0x15,
  DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19,
  DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D,
  DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23,
  DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26, DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28,
  DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B,
  DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31,
  DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36,
  DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A,
  DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E, DIK_F5 = 0x3F,
  DIK_F6 = 0x40, DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44,
  DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46,
  DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A,
  DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
  DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52,
  DIK_DECIMAL = 0x53, DIK_OEM_102 = 0x56, DIK_F11 = 0x57, DIK_F12 = 0x58,
  DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7,
  DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5, DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9,
  DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1,
  DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD,
};

// Keys by virtual-key code. VK_SHIFT, VK_CONTROL and VK_MENU are down while either
// side is; VK_LBUTTON, VK_RBUTTON, VK_MBUTTON follow the mouse buttons. Codes outside
// 0..255 are never down.
KP_API bool key_down(int vk);
// Whether the key went down since the last time this key was asked by key_pressed or
// key_state; asking clears it.
KP_API bool key_pressed(int vk);
// The asynchronous key state's shape: 0x8000 while down, | 1 when pressed since asked.
KP_API int key_state(int vk);

// Keys by DirectInput scan code (0..255).
KP_API bool scan_down(int dik);

// The scan code a virtual key comes from (the left one for VK_SHIFT, VK_CONTROL,
// VK_MENU), and back; 0 when there is none (mouse buttons, unmapped codes).
KP_API int scan_code_of_vk(int vk);
KP_API int vk_of_scan_code(int dik);
// The scan code of a key by its USB HID keyboard usage (SDL's scancodes are the same
// numbers); 0 for a usage no key of the table has.
KP_API int scan_code_of_hid_usage(int usage);

// Scripted input. A scripted key presses its virtual key and its scan code together
// (a key of a real keyboard has both); it stays down until scripted up or input_reset.
KP_API void input_set_key(int vk, bool down);
KP_API void input_set_scan(int dik, bool down);

enum MouseButton : unsigned { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

// Puts the mouse at (x, y) in screen coordinates (the motion counts as mouse motion)
// with the scripted buttons held (MOUSE_ flags).
KP_API void input_set_mouse(int x, int y, unsigned buttons);
KP_API void input_add_wheel(int notches);
// Releases every scripted key and button and forgets pressed marks and motion.
KP_API void input_reset();

// The mouse in screen coordinates, and relative to a window's client area (may lie
// outside it). False for a bad window.
KP_API void mouse_position(int* x, int* y);
KP_API bool mouse_position_in(Window window, int* x, int* y);
KP_API unsigned mouse_buttons();  // MOUSE_ flags, real or scripted
// Motion and wheel since last taken (moves made by the cursor warps below do not count).
KP_API void mouse_take_motion(int* dx, int* dy);
KP_API int mouse_take_wheel();  // notches, positive away from the user

enum class CursorShape { Arrow, Cross, SizeWE, SizeNS };

KP_API void cursor_set_visible(bool visible);
KP_API bool cursor_visible();
KP_API void cursor_set_shape(CursorShape shape);
KP_API CursorShape cursor_shape();
// Puts the cursor at a screen position, or at a position in a window's client area.
KP_API void cursor_set_position(int x, int y);
KP_API bool cursor_warp(Window window, int x, int y);

}  // namespace kp
