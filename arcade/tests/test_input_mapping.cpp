// Input in the game's terms: SDL's scancodes (HID usages) to DirectInput codes, the
// keyboard state built from them, joystick axes on the game's range and its thresholds,
// and the mouse from the window to the 800 x 600 picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>

#include "devices/input_mapping.h"

using namespace tarvesk;

namespace {

TEST(InputMapping, ScancodesGiveTheirDirectInputCodes) {
  struct Case {
    SDL_Scancode sdl;
    int dik;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, kp::DIK_ESCAPE}, {SDL_SCANCODE_1, kp::DIK_1},   {SDL_SCANCODE_0, kp::DIK_0},
      {SDL_SCANCODE_A, kp::DIK_A},           {SDL_SCANCODE_P, kp::DIK_P},   {SDL_SCANCODE_Z, kp::DIK_Z},
      {SDL_SCANCODE_SPACE, kp::DIK_SPACE},   {SDL_SCANCODE_RETURN, kp::DIK_RETURN},
      {SDL_SCANCODE_BACKSPACE, kp::DIK_BACK}, {SDL_SCANCODE_TAB, kp::DIK_TAB},
      {SDL_SCANCODE_F1, kp::DIK_F1},         {SDL_SCANCODE_F5, kp::DIK_F5}, {SDL_SCANCODE_F12, kp::DIK_F12},
      {SDL_SCANCODE_UP, kp::DIK_UP},         {SDL_SCANCODE_DOWN, kp::DIK_DOWN},
      {SDL_SCANCODE_LEFT, kp::DIK_LEFT},     {SDL_SCANCODE_RIGHT, kp::DIK_RIGHT},
      {SDL_SCANCODE_LCTRL, kp::DIK_LCONTROL}, {SDL_SCANCODE_RCTRL, kp::DIK_RCONTROL},
      {SDL_SCANCODE_LSHIFT, kp::DIK_LSHIFT}, {SDL_SCANCODE_RSHIFT, kp::DIK_RSHIFT},
      {SDL_SCANCODE_LALT, kp::DIK_LMENU},    {SDL_SCANCODE_RALT, kp::DIK_RMENU},
      {SDL_SCANCODE_KP_ENTER, kp::DIK_NUMPADENTER}, {SDL_SCANCODE_KP_8, kp::DIK_NUMPAD8},
      {SDL_SCANCODE_PRINTSCREEN, kp::DIK_SYSRQ}, {SDL_SCANCODE_PAUSE, kp::DIK_PAUSE},
      {SDL_SCANCODE_MINUS, kp::DIK_MINUS},   {SDL_SCANCODE_GRAVE, kp::DIK_GRAVE},
      {SDL_SCANCODE_HOME, kp::DIK_HOME},     {SDL_SCANCODE_PAGEDOWN, kp::DIK_NEXT},
  };
  for (const Case& c : cases) EXPECT_EQ(dik_of_hid_usage(c.sdl), c.dik) << SDL_GetScancodeName(c.sdl);
  // Keys the game has no code for, and numbers outside the table, give none.
  for (int none : {0, 1, 2, 3, int(SDL_SCANCODE_MUTE), int(SDL_SCANCODE_AC_BACK), 255, -1, 100000})
    EXPECT_EQ(dik_of_hid_usage(none), 0) << none;
  // No two keys share a code, except the two backslash keys of the two layouts.
  std::set<int> seen;
  for (int usage = 0; usage < SDL_NUM_SCANCODES; ++usage) {
    int dik = dik_of_hid_usage(usage);
    if (dik == 0 || usage == SDL_SCANCODE_NONUSHASH) continue;
    EXPECT_TRUE(seen.insert(dik).second) << SDL_GetScancodeName(SDL_Scancode(usage));
    EXPECT_LT(dik, 256);
  }
}

TEST(InputMapping, KeyboardStateMarksTheKeysDown) {
  std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
  state[SDL_SCANCODE_LEFT] = 1;
  state[SDL_SCANCODE_LCTRL] = 1;
  state[SDL_SCANCODE_MUTE] = 1;  // no code: ignored
  KeyState keys;
  keys.fill(0x33);
  key_state_of(state.data(), static_cast<int>(state.size()), &keys);
  for (int dik = 0; dik < 256; ++dik) {
    const bool down = dik == kp::DIK_LEFT || dik == kp::DIK_LCONTROL;
    EXPECT_EQ(keys[size_t(dik)], down ? 0x80 : 0) << dik;
  }
}

TEST(InputMapping, AxesReachTheRangeAndTheThresholds) {
  struct Case {
    int raw, scaled;
  } cases[] = {{0, 0},        {32767, 1000}, {-32768, -1000}, {-32767, -999}, {16384, 500},
               {-16384, -500}, {6554, 200},  {6553, 199},     {-6554, -200},  {40000, 1000},
               {-40000, -1000}};
  for (const Case& c : cases) EXPECT_EQ(scale_axis(c.raw), c.scaled) << c.raw;
  // The game steers beyond ±200: a fifth of the stick's travel.
  EXPECT_GT(scale_axis(7000), 200);
  EXPECT_LT(scale_axis(-7000), -200);
  EXPECT_LE(scale_axis(6000), 200);
}

TEST(InputMapping, MouseFromWindowToPicture) {
  struct Case {
    int x, y, w, h, px, py;
  } cases[] = {
      {0, 0, 800, 600, 0, 0},          {799, 599, 800, 600, 799, 599},   {400, 300, 1600, 1200, 200, 150},
      {1599, 1199, 1600, 1200, 799, 599},
      // A wide window: bars left and right (1920 x 1080 shows the picture 1440 wide from x = 240).
      {240, 0, 1920, 1080, 0, 0},      {1680, 1080, 1920, 1080, 799, 599}, {960, 540, 1920, 1080, 400, 300},
      {100, 540, 1920, 1080, 0, 300},  // on the bar: the picture's edge
      // A tall window: bars above and below.
      {400, 100, 800, 800, 400, 0},    {400, 400, 800, 800, 400, 300},
      {-50, 9999, 800, 600, 0, 599},   {10, 20, 0, 0, 10, 20},
  };
  for (const Case& c : cases) {
    int px = -1, py = -1;
    window_to_picture(c.x, c.y, c.w, c.h, &px, &py);
    EXPECT_EQ(px, c.px) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
    EXPECT_EQ(py, c.py) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
  }
}

}  // namespace
