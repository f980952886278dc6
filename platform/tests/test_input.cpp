// Scripted input: keys by virtual-key code and by scan code show in both tables,
// either-side modifiers, the pressed-since-asked mark, the mouse in screen and client
// coordinates with motion, buttons and wheel, and the cursor state.
#include <gtest/gtest.h>

#include "kplatform/input.h"
#include "kplatform/window.h"

namespace {

class Input : public testing::Test {
 protected:
  void SetUp() override { kp::input_reset(); }
  void TearDown() override {
    kp::input_reset();
    kp::video_shutdown();
  }
};

// Pairs known from the keyboards' own tables, not from our mapping.
struct Pair {
  int vk, dik;
} const kPairs[] = {
    {kp::VK_ESCAPE, 0x01}, {'1', 0x02},         {'0', 0x0B},         {'Q', 0x10},        {'W', 0x11},
    {'A', 0x1E},           {'S', 0x1F},         {'D', 0x20},         {'E', 0x12},        {'P', 0x19},
    {'Z', 0x2C},           {'M', 0x32},         {kp::VK_RETURN, 0x1C}, {kp::VK_SPACE, 0x39}, {kp::VK_BACK, 0x0E},
    {kp::VK_TAB, 0x0F},    {kp::VK_F1, 0x3B},   {kp::VK_F1 + 4, 0x3F}, {kp::VK_F1 + 9, 0x44}, {kp::VK_F1 + 10, 0x57},
    {kp::VK_F12, 0x58},    {kp::VK_UP, 0xC8},   {kp::VK_DOWN, 0xD0}, {kp::VK_LEFT, 0xCB}, {kp::VK_RIGHT, 0xCD},
    {kp::VK_LSHIFT, 0x2A}, {kp::VK_RSHIFT, 0x36}, {kp::VK_LCONTROL, 0x1D}, {kp::VK_RCONTROL, 0x9D},
    {kp::VK_LMENU, 0x38},  {kp::VK_RMENU, 0xB8}, {kp::VK_NUMPAD0, 0x52}, {kp::VK_NUMPAD0 + 7, 0x47},
    {kp::VK_HOME, 0xC7},   {kp::VK_DELETE, 0xD3}, {kp::VK_PRIOR, 0xC9}, {kp::VK_NEXT, 0xD1},
};

TEST_F(Input, ScriptedKeysShowByVirtualKeyAndScanCode) {
  for (const Pair& p : kPairs) {
    EXPECT_EQ(kp::scan_code_of_vk(p.vk), p.dik) << p.vk;
    EXPECT_EQ(kp::vk_of_scan_code(p.dik), p.vk) << p.dik;
    kp::input_set_key(p.vk, true);
    EXPECT_TRUE(kp::key_down(p.vk)) << p.vk;
    EXPECT_TRUE(kp::scan_down(p.dik)) << p.vk;
    kp::input_set_key(p.vk, false);
    EXPECT_FALSE(kp::key_down(p.vk)) << p.vk;
    EXPECT_FALSE(kp::scan_down(p.dik)) << p.vk;
    kp::input_set_scan(p.dik, true);
    EXPECT_TRUE(kp::key_down(p.vk)) << p.dik;
    EXPECT_TRUE(kp::scan_down(p.dik)) << p.dik;
    kp::input_set_scan(p.dik, false);
    EXPECT_FALSE(kp::key_down(p.vk)) << p.dik;
  }
  // Nothing else went down on the way.
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(kp::key_down(code)) << code;
    EXPECT_FALSE(kp::scan_down(code)) << code;
  }
}

TEST_F(Input, EitherSideModifiers) {
  struct Case {
    int sided, generic;
  } cases[] = {{kp::VK_LSHIFT, kp::VK_SHIFT}, {kp::VK_RSHIFT, kp::VK_SHIFT},
               {kp::VK_LCONTROL, kp::VK_CONTROL}, {kp::VK_RCONTROL, kp::VK_CONTROL},
               {kp::VK_LMENU, kp::VK_MENU}, {kp::VK_RMENU, kp::VK_MENU}};
  for (const Case& c : cases) {
    kp::input_set_key(c.sided, true);
    EXPECT_TRUE(kp::key_down(c.generic)) << c.sided;
    EXPECT_TRUE(kp::key_pressed(c.generic)) << c.sided;
    kp::input_set_key(c.sided, false);
    EXPECT_FALSE(kp::key_down(c.generic)) << c.sided;
  }
  // The either-side code scripted presses the left key's scan code, not a side's code.
  kp::input_set_key(kp::VK_MENU, true);
  EXPECT_TRUE(kp::scan_down(kp::DIK_LMENU));
  EXPECT_FALSE(kp::key_down(kp::VK_RMENU));
  kp::input_set_key(kp::VK_MENU, false);
  EXPECT_FALSE(kp::scan_down(kp::DIK_LMENU));
}

TEST_F(Input, PressedMarkIsTakenOnce) {
  EXPECT_FALSE(kp::key_pressed('E'));
  kp::input_set_key('E', true);
  kp::input_set_key('E', true);  // still held: no second press
  EXPECT_EQ(kp::key_state('E'), 0x8001);
  EXPECT_EQ(kp::key_state('E'), 0x8000);
  EXPECT_FALSE(kp::key_pressed('E'));
  kp::input_set_key('E', false);
  EXPECT_EQ(kp::key_state('E'), 0);
  // A press and release between two looks still shows as pressed, not down.
  kp::input_set_key('E', true);
  kp::input_set_key('E', false);
  EXPECT_EQ(kp::key_state('E'), 1);
  EXPECT_FALSE(kp::key_pressed('E'));
  kp::input_set_key('E', true);
  kp::input_reset();
  EXPECT_FALSE(kp::key_down('E'));
  EXPECT_FALSE(kp::key_pressed('E'));
}

TEST_F(Input, CodesOutsideTheTablesAreNeverDown) {
  for (int code : {-1, 256, 1000, -100000, 0x7FFFFFFF}) {
    kp::input_set_key(code, true);
    kp::input_set_scan(code, true);
    EXPECT_FALSE(kp::key_down(code));
    EXPECT_FALSE(kp::key_pressed(code));
    EXPECT_EQ(kp::key_state(code), 0);
    EXPECT_FALSE(kp::scan_down(code));
    EXPECT_EQ(kp::scan_code_of_vk(code), 0);
    EXPECT_EQ(kp::vk_of_scan_code(code), 0);
    EXPECT_EQ(kp::scan_code_of_hid_usage(code), 0);
  }
  // HID usages: A is 4, Enter 40, the up arrow 82, the right Alt 230; 0 is no key.
  EXPECT_EQ(kp::scan_code_of_hid_usage(4), kp::DIK_A);
  EXPECT_EQ(kp::scan_code_of_hid_usage(40), kp::DIK_RETURN);
  EXPECT_EQ(kp::scan_code_of_hid_usage(82), kp::DIK_UP);
  EXPECT_EQ(kp::scan_code_of_hid_usage(230), kp::DIK_RMENU);
  EXPECT_EQ(kp::scan_code_of_hid_usage(0), 0);
  // A scan code without a virtual key still reads as a scan code.
  kp::input_set_scan(0x70, true);
  EXPECT_TRUE(kp::scan_down(0x70));
  EXPECT_EQ(kp::scan_code_of_vk(kp::VK_LBUTTON), 0);
}

TEST_F(Input, MouseInScreenAndClientCoordinates) {
  kp::Window w = kp::window_create("Form1", 800, 600);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(kp::window_move(w, 100, 50));
  kp::input_set_mouse(400, 300, 0);
  kp::mouse_take_motion(nullptr, nullptr);
  kp::input_set_mouse(410, 295, kp::MOUSE_LEFT);
  int x = 0, y = 0;
  kp::mouse_position(&x, &y);
  EXPECT_EQ(x, 410);
  EXPECT_EQ(y, 295);
  ASSERT_TRUE(kp::mouse_position_in(w, &x, &y));
  EXPECT_EQ(x, 310);
  EXPECT_EQ(y, 245);
  EXPECT_FALSE(kp::mouse_position_in(nullptr, &x, &y));
  EXPECT_TRUE(kp::key_down(kp::VK_LBUTTON));
  EXPECT_TRUE(kp::key_pressed(kp::VK_LBUTTON));
  EXPECT_EQ(kp::mouse_buttons(), unsigned(kp::MOUSE_LEFT));

  // Mouse look: move, read the motion, put the cursor back in the middle.
  kp::input_set_mouse(430, 280, kp::MOUSE_LEFT | kp::MOUSE_RIGHT);
  int dx = 0, dy = 0;
  kp::mouse_take_motion(&dx, &dy);
  EXPECT_EQ(dx, 30);
  EXPECT_EQ(dy, -20);  // both moves since the motion was last taken
  kp::cursor_set_position(400, 300);
  ASSERT_TRUE(kp::cursor_warp(w, 300, 250));
  kp::mouse_position(&x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  kp::mouse_take_motion(&dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_FALSE(kp::cursor_warp(nullptr, 1, 1));
  EXPECT_EQ(kp::mouse_buttons(), unsigned(kp::MOUSE_LEFT | kp::MOUSE_RIGHT));
  kp::input_set_mouse(400, 300, 0);
  EXPECT_FALSE(kp::key_down(kp::VK_LBUTTON));
  EXPECT_FALSE(kp::key_down(kp::VK_RBUTTON));

  kp::input_add_wheel(2);
  kp::input_add_wheel(-3);
  EXPECT_EQ(kp::mouse_take_wheel(), -1);
  EXPECT_EQ(kp::mouse_take_wheel(), 0);
}

TEST_F(Input, CursorLookIsKept) {
  EXPECT_TRUE(kp::cursor_visible());
  EXPECT_EQ(kp::cursor_shape(), kp::CursorShape::Arrow);
  kp::cursor_set_visible(false);
  kp::cursor_set_shape(kp::CursorShape::SizeNS);
  ASSERT_TRUE(kp::video_init());  // a back end started later takes the same look
  EXPECT_FALSE(kp::cursor_visible());
  EXPECT_EQ(kp::cursor_shape(), kp::CursorShape::SizeNS);
  kp::cursor_set_visible(true);
  kp::cursor_set_shape(kp::CursorShape::Arrow);
  EXPECT_TRUE(kp::cursor_visible());
}

}  // namespace
