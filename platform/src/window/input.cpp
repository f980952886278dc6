// The key table and the mouse: real input reported by the window back end and
// scripted input from tests and replays, merged. Keys are held by virtual-key code and
// by scan code; one table of physical keys ties USB HID usages (what SDL reports) to
// both, so a key pressed on a real keyboard or scripted by either code shows in both.
#include <array>
#include <cstdint>
#include <mutex>

#include "kplatform/input.h"
#include "window/input_internal.h"
#include "window/window_backend.h"

namespace kp {
namespace {

// Ties one physical key, by its USB HID usage, to the virtual-key code and scan code it holds
// down; several rows may share a code (usages 49 and 50 both give VK_OEM_5 and DIK_BACKSLASH, and
// both Enters give VK_RETURN).
struct PhysicalKey {
  uint8_t hid;  // USB HID keyboard usage
  uint8_t vk;
  uint8_t dik;
};

// First rows win when a code is looked up backwards (VK_RETURN gives DIK_RETURN, not
// the keypad's Enter).
constexpr PhysicalKey kKeys[] = {
    {4, 'A', DIK_A}, {5, 'B', DIK_B}, {6, 'C', DIK_C}, {7, 'D', DIK_D}, {8, 'E', DIK_E},
    {9, 'F', DIK_F}, {10, 'G', DIK_G}, {11, 'H', DIK_H}, {12, 'I', DIK_I}, {13, 'J', DIK_J},
    {14, 'K', DIK_K}, {15, 'L', DIK_L}, {16, 'M', DIK_M}, {17, 'N', DIK_N}, {18, 'O', DIK_O},
    {19, 'P', DIK_P}, {20, 'Q', DIK_Q}, {21, 'R', DIK_R}, {22, 'S', DIK_S}, {23, 'T', DIK_T},
    {24, 'U', DIK_U}, {25, 'V', DIK_V}, {26, 'W', DIK_W}, {27, 'X', DIK_X}, {28, 'Y', DIK_Y},
    {29, 'Z', DIK_Z},
    {30, '1', DIK_1}, {31, '2', DIK_2}, {32, '3', DIK_3}, {33, '4', DIK_4}, {34, '5', DIK_5},
    {35, '6', DIK_6}, {36, '7', DIK_7}, {37, '8', DIK_8}, {38, '9', DIK_9}, {39, '0', DIK_0},
    {40, VK_RETURN, DIK_RETURN}, {41, VK_ESCAPE, DIK_ESCAPE}, {42, VK_BACK, DIK_BACK},
    {43, VK_TAB, DIK_TAB}, {44, VK_SPACE, DIK_SPACE}, {45, VK_OEM_MINUS, DIK_MINUS},
    {46, VK_OEM_PLUS, DIK_EQUALS}, {47, VK_OEM_4, DIK_LBRACKET}, {48, VK_OEM_6, DIK_RBRACKET},
    {49, VK_OEM_5, DIK_BACKSLASH}, {50, VK_OEM_5, DIK_BACKSLASH}, {51, VK_OEM_1, DIK_SEMICOLON},
    {52, VK_OEM_7, DIK_APOSTROPHE}, {53, VK_OEM_3, DIK_GRAVE}, {54, VK_OEM_COMMA, DIK_COMMA},
    {55, VK_OEM_PERIOD, DIK_PERIOD}, {56, VK_OEM_2, DIK_SLASH}, {57, VK_CAPITAL, DIK_CAPITAL},
    {58, VK_F1 + 0, DIK_F1}, {59, VK_F1 + 1, DIK_F2}, {60, VK_F1 + 2, DIK_F3}, {61, VK_F1 + 3, DIK_F4},
    {62, VK_F1 + 4, DIK_F5}, {63, VK_F1 + 5, DIK_F6}, {64, VK_F1 + 6, DIK_F7}, {65, VK_F1 + 7, DIK_F8},
    {66, VK_F1 + 8, DIK_F9}, {67, VK_F1 + 9, DIK_F10}, {68, VK_F1 + 10, DIK_F11}, {69, VK_F12, DIK_F12},
    {70, VK_SNAPSHOT, DIK_SYSRQ}, {71, VK_SCROLL, DIK_SCROLL}, {72, VK_PAUSE, DIK_PAUSE},
    {73, VK_INSERT, DIK_INSERT}, {74, VK_HOME, DIK_HOME}, {75, VK_PRIOR, DIK_PRIOR},
    {76, VK_DELETE, DIK_DELETE}, {77, VK_END, DIK_END}, {78, VK_NEXT, DIK_NEXT},
    {79, VK_RIGHT, DIK_RIGHT}, {80, VK_LEFT, DIK_LEFT}, {81, VK_DOWN, DIK_DOWN}, {82, VK_UP, DIK_UP},
    {83, VK_NUMLOCK, DIK_NUMLOCK}, {84, VK_DIVIDE, DIK_DIVIDE}, {85, VK_MULTIPLY, DIK_MULTIPLY},
    {86, VK_SUBTRACT, DIK_SUBTRACT}, {87, VK_ADD, DIK_ADD}, {88, VK_RETURN, DIK_NUMPADENTER},
    {89, VK_NUMPAD0 + 1, DIK_NUMPAD1}, {90, VK_NUMPAD0 + 2, DIK_NUMPAD2}, {91, VK_NUMPAD0 + 3, DIK_NUMPAD3},
    {92, VK_NUMPAD0 + 4, DIK_NUMPAD4}, {93, VK_NUMPAD0 + 5, DIK_NUMPAD5}, {94, VK_NUMPAD0 + 6, DIK_NUMPAD6},
    {95, VK_NUMPAD0 + 7, DIK_NUMPAD7}, {96, VK_NUMPAD0 + 8, DIK_NUMPAD8}, {97, VK_NUMPAD0 + 9, DIK_NUMPAD9},
    {98, VK_NUMPAD0, DIK_NUMPAD0}, {99, VK_DECIMAL, DIK_DECIMAL}, {100, VK_OEM_102, DIK_OEM_102},
    {101, VK_APPS, DIK_APPS},
    {224, VK_LCONTROL, DIK_LCONTROL}, {225, VK_LSHIFT, DIK_LSHIFT}, {226, VK_LMENU, DIK_LMENU},
    {227, VK_LWIN, DIK_LWIN}, {228, VK_RCONTROL, DIK_RCONTROL}, {229, VK_RSHIFT, DIK_RSHIFT},
    {230, VK_RMENU, DIK_RMENU}, {231, VK_RWIN, DIK_RWIN},
};

// Linear search that returns the first row with this usage, or nullptr for a usage the table
// lacks, which real_key then drops.
const PhysicalKey* key_by_hid(int hid) {
  for (const PhysicalKey& k : kKeys)
    if (k.hid == hid) return &k;
  return nullptr;
}

// The either-side code a sided modifier also counts for (0 for other keys).
int generic_of(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
  }
}

// Mouse buttons live in the same virtual-key tables as keys, so key_down(VK_LBUTTON) works too; 0
// for any other button, which callers treat as "ignore".
int button_vk(unsigned button) {
  switch (button) {
    case MOUSE_LEFT: return VK_LBUTTON;
    case MOUSE_RIGHT: return VK_RBUTTON;
    case MOUSE_MIDDLE: return VK_MBUTTON;
    default: return 0;
  }
}

// Every table below has 256 entries, so each code is checked here before it is used as an index.
bool in_range(int code) { return code >= 0 && code < 256; }

// Real and scripted input are kept in separate tables so input_reset can clear the script without
// touching real keys, and release_real the reverse; `pressed` is a latch set on each up-to-down
// change and cleared when read.
struct State {
  std::array<uint8_t, 256> real_vk{};  // physical keys holding each code (two may share one)
  std::array<bool, 256> script_vk{};
  std::array<bool, 256> real_dik{};
  std::array<bool, 256> script_dik{};
  // Per-usage state, so the key table sees each physical key change only once however often the
  // back end repeats it.
  std::array<bool, 256> real_hid{};
  std::array<bool, 256> pressed{};
  // dx, dy and wheel add up until mouse_take_motion or mouse_take_wheel reads and zeroes them.
  int x = 0, y = 0;
  int dx = 0, dy = 0, wheel = 0;
  bool cursor_visible = true;
  CursorShape shape = CursorShape::Arrow;
};

// Guards `g`; helpers that take no lock (own_down, down_locked, change_key, move_to) expect the
// caller to hold it.
std::mutex g_mutex;
State g;

bool own_down(int vk) { return g.real_vk[size_t(vk)] > 0 || g.script_vk[size_t(vk)]; }

// A generic modifier counts as down when either side is; for example, with only right Shift held,
// VK_SHIFT is down through own_down(VK_RSHIFT).
bool down_locked(int vk) {
  if (!in_range(vk)) return false;
  if (own_down(vk)) return true;
  switch (vk) {
    case VK_SHIFT: return own_down(VK_LSHIFT) || own_down(VK_RSHIFT);
    case VK_CONTROL: return own_down(VK_LCONTROL) || own_down(VK_RCONTROL);
    case VK_MENU: return own_down(VK_LMENU) || own_down(VK_RMENU);
    default: return false;
  }
}

// Runs a change of the key `vk`, marking it (and its either-side code) pressed when
// the change took it from up to down.
template <typename F>
void change_key(int vk, F&& fn) {
  // Both states are taken before the change, so the latch fires only on a real transition:
  // pressing right Shift while left Shift is held latches VK_RSHIFT but not VK_SHIFT, which was
  // already down.
  const int generic = generic_of(vk);
  const bool before = down_locked(vk), before_generic = generic && down_locked(generic);
  fn();
  if (!before && down_locked(vk)) g.pressed[size_t(vk)] = true;
  if (generic && !before_generic && down_locked(generic)) g.pressed[size_t(generic)] = true;
}

// With `counts` false the position jumps without adding motion; moving from (10,10) to (15,8) with
// counts adds 5 to dx and -2 to dy.
void move_to(int x, int y, bool counts) {
  if (counts) {
    g.dx += x - g.x;
    g.dy += y - g.y;
  }
  g.x = x;
  g.y = y;
}

}  // namespace

// ---- what the back ends report ----

namespace input {

void real_key(int hid, bool down) {
  const PhysicalKey* k = key_by_hid(hid);
  if (!k) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g.real_hid[k->hid] == down) return;  // repeats and stray releases
  g.real_hid[k->hid] = down;
  change_key(k->vk, [&] {
    // A counter rather than a flag, so releasing one Enter while the keypad Enter is still held
    // leaves VK_RETURN down.
    uint8_t& n = g.real_vk[k->vk];
    if (down) ++n;
    else if (n > 0) --n;
    g.real_dik[k->dik] = down;
  });
}

void real_button(unsigned button, bool down) {
  const int vk = button_vk(button);
  if (!vk) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Mouse buttons have one physical source each, so a plain 1 or 0 is enough here.
  change_key(vk, [&] { g.real_vk[size_t(vk)] = down ? 1 : 0; });
}

void real_mouse_at(int x, int y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  move_to(x, y, true);
}

void real_wheel(int notches) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g.wheel += notches;
}

// Clears only what the back end reported; it bypasses change_key, so nothing is latched, and the
// position, motion and scripted keys stay as they are.
void release_real() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g.real_vk.fill(0);
  g.real_dik.fill(false);
  g.real_hid.fill(false);
}

void warped_to(int x, int y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  move_to(x, y, false);
}

}  // namespace input

// ---- keys ----

bool key_down(int vk) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return down_locked(vk);
}

bool key_pressed(int vk) {
  if (!in_range(vk)) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  const bool p = g.pressed[size_t(vk)];
  g.pressed[size_t(vk)] = false;
  return p;
}

// Bit 0x8000 means down now and bit 1 means pressed since the last query; a key tapped and
// released between two calls reads 1. key_pressed clears the same latch, so either call consumes
// it for the other.
int key_state(int vk) {
  if (!in_range(vk)) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  int state = down_locked(vk) ? 0x8000 : 0;
  if (g.pressed[size_t(vk)]) state |= 1;
  g.pressed[size_t(vk)] = false;
  return state;
}

bool scan_down(int dik) {
  if (!in_range(dik)) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  return g.real_dik[size_t(dik)] || g.script_dik[size_t(dik)];
}

// Generic modifiers are given the left-side scan code; the first matching row wins, so VK_RETURN
// gives DIK_RETURN. Returns 0 when no row matches.
int scan_code_of_vk(int vk) {
  switch (vk) {
    case VK_SHIFT: vk = VK_LSHIFT; break;
    case VK_CONTROL: vk = VK_LCONTROL; break;
    case VK_MENU: vk = VK_LMENU; break;
    default: break;
  }
  for (const PhysicalKey& k : kKeys)
    if (k.vk == vk) return k.dik;
  return 0;
}

// First matching row wins; 0 when the scan code is not in the table.
int vk_of_scan_code(int dik) {
  for (const PhysicalKey& k : kKeys)
    if (k.dik == dik) return k.vk;
  return 0;
}

int scan_code_of_hid_usage(int usage) {
  const PhysicalKey* k = key_by_hid(usage);
  return k ? k->dik : 0;
}

// The scan code is looked up before locking, which works because the table is constant; a virtual
// key without a scan code is set only in script_vk.
void input_set_key(int vk, bool down) {
  if (!in_range(vk) || vk == 0) return;
  const int dik = scan_code_of_vk(vk);
  std::lock_guard<std::mutex> lock(g_mutex);
  change_key(vk, [&] {
    g.script_vk[size_t(vk)] = down;
    if (dik) g.script_dik[size_t(dik)] = down;
  });
}

void input_set_scan(int dik, bool down) {
  if (!in_range(dik) || dik == 0) return;
  const int vk = vk_of_scan_code(dik);
  std::lock_guard<std::mutex> lock(g_mutex);
  // A scan code with no virtual key is only recorded, so scan_down sees it but no press is
  // latched.
  if (!vk) {
    g.script_dik[size_t(dik)] = down;
    return;
  }
  change_key(vk, [&] {
    g.script_dik[size_t(dik)] = down;
    g.script_vk[size_t(vk)] = down;
  });
}

// ---- mouse ----

void input_set_mouse(int x, int y, unsigned buttons) {
  std::lock_guard<std::mutex> lock(g_mutex);
  move_to(x, y, true);
  for (unsigned b : {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE}) {
    const int vk = button_vk(b);
    change_key(vk, [&] { g.script_vk[size_t(vk)] = (buttons & b) != 0; });
  }
}

void input_add_wheel(int notches) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g.wheel += notches;
}

// Clears scripted keys, every latch and the pending motion and wheel, but leaves real keys and the
// cursor position untouched.
void input_reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g.script_vk.fill(false);
  g.script_dik.fill(false);
  g.pressed.fill(false);
  g.dx = g.dy = g.wheel = 0;
}

void mouse_position(int* x, int* y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (x) *x = g.x;
  if (y) *y = g.y;
}

bool mouse_position_in(Window window, int* x, int* y) {
  int ox = 0, oy = 0;
  // The window's origin is fetched before g_mutex is taken, so window_position is never called
  // with the lock held.
  if (!window_position(window, &ox, &oy)) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (x) *x = g.x - ox;
  if (y) *y = g.y - oy;
  return true;
}

unsigned mouse_buttons() {
  std::lock_guard<std::mutex> lock(g_mutex);
  unsigned b = 0;
  if (down_locked(VK_LBUTTON)) b |= MOUSE_LEFT;
  if (down_locked(VK_RBUTTON)) b |= MOUSE_RIGHT;
  if (down_locked(VK_MBUTTON)) b |= MOUSE_MIDDLE;
  return b;
}

void mouse_take_motion(int* dx, int* dy) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (dx) *dx = g.dx;
  if (dy) *dy = g.dy;
  g.dx = g.dy = 0;
}

int mouse_take_wheel() {
  std::lock_guard<std::mutex> lock(g_mutex);
  const int w = g.wheel;
  g.wheel = 0;
  return w;
}

// ---- cursor ----

void cursor_set_visible(bool visible) {
  CursorShape shape;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g.cursor_visible = visible;
    shape = g.shape;
  }
  // The back end is told after the lock is released, using the values copied under it.
  video::cursor_changed(visible, shape);
}

bool cursor_visible() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g.cursor_visible;
}

void cursor_set_shape(CursorShape shape) {
  bool visible;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g.shape = shape;
    visible = g.cursor_visible;
  }
  video::cursor_changed(visible, shape);
}

CursorShape cursor_shape() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g.shape;
}

void cursor_set_position(int x, int y) { video::warp_cursor(nullptr, x, y); }

// A null window is refused here, while cursor_set_position passes null to warp in screen terms.
bool cursor_warp(Window window, int x, int y) { return window && video::warp_cursor(window, x, y); }

}  // namespace kp
