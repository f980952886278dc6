// A real window on a virtual X server (run by xvfb-run): pictures presented through SDL
// come back from the renderer with their colours, and SDL's own key, mouse and window
// events reach the key table and the window models. Never headless: a display that
// cannot be opened fails the test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kplatform/input.h"
#include "kplatform/msgbox.h"
#include "kplatform/present.h"
#include "kplatform/progress_window.h"
#include "kplatform/window.h"

namespace {

// Plain ints, so the EXPECT_NEAR differences cannot wrap as small unsigned channels would.
struct Rgb {
  int r, g, b;
};

Rgb shown_at(const kp::Surface& s, int x, int y) {
  const kp::PaletteEntry p = kp::unpack565(uint16_t(s.get_pixel(x, y)));
  return {p.r, p.g, p.b};
}

// The tolerance of 16 per channel allows for the precision lost when colours are packed into 5 or
// 6 bits.
void expect_near(Rgb got, Rgb want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 16) << where;
  EXPECT_NEAR(got.g, want.g, 16) << where;
  EXPECT_NEAR(got.b, want.b, 16) << where;
}

// Four quadrants of distinct colours, plus a one-pixel white frame.
constexpr Rgb kQuadrant[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// The quadrant index is 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right. For 64x48,
// pixel (40,30) gives (30>=24)*2 + (40>=32) = 3, yellow. In the indexed picture, frame pixels use
// palette entry 4, white.
void paint_quadrants(kp::Surface* s, bool indexed) {
  const int w = s->width(), h = s->height();
  if (indexed) {
    kp::PaletteEntry pal[5];
    for (int i = 0; i < 4; ++i) pal[i] = {uint8_t(kQuadrant[i].r), uint8_t(kQuadrant[i].g), uint8_t(kQuadrant[i].b)};
    pal[4] = {255, 255, 255};
    s->set_palette(pal, 5);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int q = (y >= h / 2) * 2 + (x >= w / 2);
      const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const Rgb c = frame ? Rgb{255, 255, 255} : kQuadrant[q];
      s->set_pixel(x, y, indexed ? uint32_t(frame ? 4 : q) : kp::pack565(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)));
    }
}

// Video starts once for the whole suite and must come up as the SDL back end, with DISPLAY set.
// Key and mouse state is reset after each test so pressed keys do not leak between tests.
class XvfbWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    std::string error;
    ASSERT_TRUE(kp::video_init(&error)) << error;
    ASSERT_EQ(kp::video_kind(), kp::VideoKind::Sdl);
  }
  static void TearDownTestSuite() { kp::video_shutdown(); }
  void TearDown() override { kp::input_reset(); }
};

// Events are pumped after creation and after each present before anything is checked. The sample
// points are the centres of the four quadrants of 320x240.
TEST_F(XvfbWindow, PresentedPicturesComeBackStretched) {
  std::string error;
  kp::Window w = kp::window_create("Kavrel smoke", 320, 240, 0, &error);
  ASSERT_NE(w, nullptr) << error;
  kp::pump_events();
  EXPECT_TRUE(kp::window_is_visible(w));
  int cw = 0, ch = 0;
  ASSERT_TRUE(kp::window_client_size(w, &cw, &ch));
  EXPECT_EQ(cw, 320);
  EXPECT_EQ(ch, 240);

  for (bool indexed : {false, true}) {
    kp::Surface pic;
    ASSERT_TRUE(pic.create(64, 48, indexed ? kp::PixelFormat::Indexed8 : kp::PixelFormat::Rgb565));
    paint_quadrants(&pic, indexed);
    ASSERT_TRUE(kp::present(w, pic));
    kp::pump_events();
    kp::Surface shown;
    ASSERT_TRUE(kp::window_read_pixels(w, &shown));
    ASSERT_EQ(shown.width(), 320);
    ASSERT_EQ(shown.height(), 240);
    bool blank = true;
    for (int y = 0; y < shown.height() && blank; ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.get_pixel(x, y) != 0) {
          blank = false;
          break;
        }
    EXPECT_FALSE(blank);
    const char* what = indexed ? "8-bit" : "16-bit";
    expect_near(shown_at(shown, 80, 60), kQuadrant[0], what);
    expect_near(shown_at(shown, 240, 60), kQuadrant[1], what);
    expect_near(shown_at(shown, 80, 180), kQuadrant[2], what);
    expect_near(shown_at(shown, 240, 180), kQuadrant[3], what);
    // 64 to 320 is a factor of 5, so the one-pixel frame column covers destination columns 0 to 4,
    // and column 2 lies inside it.
    expect_near(shown_at(shown, 2, 120), {255, 255, 255}, what);  // the frame, five pixels wide now
  }
  EXPECT_TRUE(kp::window_destroy(w));
}

// Key events are pushed with windowID 0, so they are not tied to any window. Each scancode must
// set both its virtual key and its scan code, and key_pressed must report the press. Keypad Enter
// maps to VK_RETURN but keeps its own scan code.
TEST_F(XvfbWindow, SdlEventsReachKeysMouseAndWindows) {
  kp::Window w = kp::window_create("Kavrel events", 200, 100);
  ASSERT_NE(w, nullptr);
  kp::pump_events();
  auto* sdl = static_cast<SDL_Window*>(kp::window_system_handle(w));
  ASSERT_NE(sdl, nullptr);
  const Uint32 id = SDL_GetWindowID(sdl);

  struct Key {
    SDL_Scancode code;
    int vk, dik;
  } keys[] = {{SDL_SCANCODE_UP, kp::VK_UP, kp::DIK_UP},
              {SDL_SCANCODE_ESCAPE, kp::VK_ESCAPE, kp::DIK_ESCAPE},
              {SDL_SCANCODE_W, 'W', kp::DIK_W},
              {SDL_SCANCODE_LALT, kp::VK_LMENU, kp::DIK_LMENU},
              {SDL_SCANCODE_KP_ENTER, kp::VK_RETURN, kp::DIK_NUMPADENTER}};
  auto push_key = [&](SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  for (const Key& k : keys) {
    push_key(k.code, true);
    kp::pump_events();
    EXPECT_TRUE(kp::key_down(k.vk)) << k.vk;
    EXPECT_TRUE(kp::scan_down(k.dik)) << k.dik;
    EXPECT_TRUE(kp::key_pressed(k.vk)) << k.vk;
    push_key(k.code, false);
    kp::pump_events();
    EXPECT_FALSE(kp::key_down(k.vk)) << k.vk;
    EXPECT_FALSE(kp::scan_down(k.dik)) << k.dik;
  }
  // Either Alt counts as VK_MENU.
  push_key(SDL_SCANCODE_RALT, true);
  kp::pump_events();
  EXPECT_TRUE(kp::key_down(kp::VK_MENU));
  push_key(SDL_SCANCODE_RALT, false);
  kp::pump_events();
  EXPECT_FALSE(kp::key_down(kp::VK_MENU));

  // A left press at 30,40 in this window sets VK_LBUTTON and only MOUSE_LEFT, and records the
  // position in window coordinates. The same event is then pushed again as a release.
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.windowID = id;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  b.button.x = 30;
  b.button.y = 40;
  ASSERT_EQ(SDL_PushEvent(&b), 1);
  kp::pump_events();
  EXPECT_TRUE(kp::key_down(kp::VK_LBUTTON));
  EXPECT_EQ(kp::mouse_buttons(), unsigned(kp::MOUSE_LEFT));
  int x = 0, y = 0;
  ASSERT_TRUE(kp::mouse_position_in(w, &x, &y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  b.type = SDL_MOUSEBUTTONUP;
  b.button.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&b), 1);
  kp::pump_events();
  EXPECT_FALSE(kp::key_down(kp::VK_LBUTTON));

  // The SDL close event only records a close request; the window stays valid.
  SDL_Event c{};
  c.type = SDL_WINDOWEVENT;
  c.window.windowID = id;
  c.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&c), 1);
  kp::pump_events();
  EXPECT_TRUE(kp::window_close_requested(w));
  EXPECT_TRUE(kp::window_valid(w));  // a request, nothing closed

  // SDL_QUIT sets the quit flag, which is cleared again so it cannot leak into later tests.
  SDL_Event q{};
  q.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&q), 1);
  kp::pump_events();
  EXPECT_TRUE(kp::quit_requested());
  kp::clear_quit_request();
  EXPECT_TRUE(kp::window_destroy(w));
}

// Five pumps 10 ms apart let the new window settle, and any motion it caused is then discarded.
// The warp must move the reported position to 120,70 while adding no motion; dx and dy start at 1
// so the zeros show they were actually written.
TEST_F(XvfbWindow, CursorWarpMovesTheMouseWithoutCountingMotion) {
  kp::Window w = kp::window_create("Kavrel mouse", 200, 150, kp::WINDOW_BORDERLESS);
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 5; ++i) {
    kp::pump_events();
    SDL_Delay(10);
  }
  kp::mouse_take_motion(nullptr, nullptr);  // whatever the new window's appearance reported
  ASSERT_TRUE(kp::cursor_warp(w, 120, 70));
  for (int i = 0; i < 5; ++i) {
    kp::pump_events();
    SDL_Delay(10);
  }
  int x = 0, y = 0;
  ASSERT_TRUE(kp::mouse_position_in(w, &x, &y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 70);
  int dx = 1, dy = 1;
  kp::mouse_take_motion(&dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // Cursor visibility is checked through SDL's own query.
  kp::cursor_set_visible(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  kp::cursor_set_visible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_TRUE(kp::window_destroy(w));
}

// At 50% the bar fills about 99 of the 198 inner columns, starting at x=1, so x=40 lies in the
// orange part and x=160 in the black rest.
TEST_F(XvfbWindow, ProgressWindowDrawsItsBar) {
  kp::ProgressWindow pw;
  std::string error;
  ASSERT_TRUE(pw.create("Kavrel 3D Graphics Engine", 200, 120, &error)) << error;
  pw.show_no_activate();
  pw.set_progress(50, "Load world 50%");
  kp::pump_events();
  EXPECT_TRUE(kp::window_is_visible(pw.window()));
  kp::Surface shown;
  ASSERT_TRUE(kp::window_read_pixels(pw.window(), &shown));
  const int bar_y = 120 - 1 - kp::ProgressWindow::kBarHeight / 2;
  expect_near(shown_at(shown, 40, bar_y), {255, 128, 0}, "done part");
  expect_near(shown_at(shown, 160, bar_y), {0, 0, 0}, "rest");
}

}  // namespace
