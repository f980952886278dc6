// Headless windows: their state through show / hide / minimise / maximise / full
// screen, geometry on the simulated display, close and quit requests, refusal of bad
// handles and sizes, and message boxes that stay headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kplatform/msgbox.h"
#include "kplatform/present.h"
#include "kplatform/window.h"

namespace {

// A snapshot of every window property these tests check.
struct State {
  bool visible, minimised, maximised, full_screen;
  int x, y, width, height;
};

// s starts value-initialised, and the results of the position and size queries are ignored, so
// whatever those calls leave in the outputs is what gets compared.
State state_of(kp::Window w) {
  State s{};
  s.visible = kp::window_is_visible(w);
  s.minimised = kp::window_is_minimised(w);
  s.maximised = kp::window_is_maximised(w);
  s.full_screen = kp::window_is_full_screen(w);
  kp::window_position(w, &s.x, &s.y);
  kp::window_client_size(w, &s.width, &s.height);
  return s;
}

// Compares each field on its own and tags every failure with the step name, so a failure shows
// both the field and the step.
void expect_state(kp::Window w, const State& want, const std::string& step) {
  const State got = state_of(w);
  EXPECT_EQ(got.visible, want.visible) << step;
  EXPECT_EQ(got.minimised, want.minimised) << step;
  EXPECT_EQ(got.maximised, want.maximised) << step;
  EXPECT_EQ(got.full_screen, want.full_screen) << step;
  EXPECT_EQ(got.x, want.x) << step;
  EXPECT_EQ(got.y, want.y) << step;
  EXPECT_EQ(got.width, want.width) << step;
  EXPECT_EQ(got.height, want.height) << step;
}

// With no display configured, video_init picks the headless back end, whose simulated display is
// 800x600 here. A headless window has no system handle, and after shutdown the kind is None and
// earlier handles are no longer valid.
TEST(Window, HeadlessBackEndIsChosenAndNeedsNoDisplay) {
  std::string error;
  ASSERT_TRUE(kp::video_init(&error)) << error;
  EXPECT_EQ(kp::video_kind(), kp::VideoKind::Headless);
  int w = 0, h = 0;
  ASSERT_TRUE(kp::display_size(&w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  kp::Window win = kp::window_create("Form1", 300, 200);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(kp::window_system_handle(win), nullptr);
  kp::video_shutdown();
  EXPECT_EQ(kp::video_kind(), kp::VideoKind::None);
  EXPECT_FALSE(kp::window_valid(win));
}

// Each step builds on the previous one: restoring from minimised returns to the maximised state,
// and a second restore brings back the 100,100 / 320x240 geometry saved before maximising. Full
// screen saves and restores the same geometry, and hiding keeps it.
TEST(Window, StateFollowsEachRequest) {
  kp::headless_set_display_size(800, 600);
  kp::Window w = kp::window_create("Kavrel default rendering window", 300, 300, kp::WINDOW_HIDDEN);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(kp::window_title(w), "Kavrel default rendering window");
  // One step: its name for failure messages, the request to make, and the state expected
  // afterwards.
  struct Step {
    const char* name;
    std::function<bool()> act;
    State want;
  } steps[] = {
      {"created hidden", [] { return true; }, {false, false, false, false, 0, 0, 300, 300}},
      {"move", [&] { return kp::window_move(w, 100, 100); }, {false, false, false, false, 100, 100, 300, 300}},
      {"show", [&] { return kp::window_show(w); }, {true, false, false, false, 100, 100, 300, 300}},
      {"resize", [&] { return kp::window_set_client_size(w, 320, 240); }, {true, false, false, false, 100, 100, 320, 240}},
      {"maximise", [&] { return kp::window_maximise(w); }, {true, false, true, false, 0, 0, 800, 600}},
      {"minimise", [&] { return kp::window_minimise(w); }, {true, true, true, false, 0, 0, 800, 600}},
      {"restore from minimised", [&] { return kp::window_restore(w); }, {true, false, true, false, 0, 0, 800, 600}},
      {"restore from maximised", [&] { return kp::window_restore(w); }, {true, false, false, false, 100, 100, 320, 240}},
      {"full screen", [&] { return kp::window_set_full_screen(w, true); }, {true, false, false, true, 0, 0, 800, 600}},
      {"full screen off", [&] { return kp::window_set_full_screen(w, false); }, {true, false, false, false, 100, 100, 320, 240}},
      {"hide", [&] { return kp::window_hide(w); }, {false, false, false, false, 100, 100, 320, 240}},
  };
  // Every request must report success before its resulting state is compared.
  for (const Step& s : steps) {
    EXPECT_TRUE(s.act()) << s.name;
    expect_state(w, s.want, s.name);
  }
  EXPECT_TRUE(kp::window_set_title(w, "Finished loading"));
  EXPECT_EQ(kp::window_title(w), "Finished loading");
  EXPECT_TRUE(kp::window_destroy(w));
}

// The display is set to 1024x768 so that maximised and full-screen windows visibly fill it instead
// of keeping the requested 800x600.
TEST(Window, CreationFlagsAndFocus) {
  kp::headless_set_display_size(1024, 768);
  kp::Window game = kp::window_create("Form1", 800, 600, kp::WINDOW_BORDERLESS | kp::WINDOW_MAXIMISED);
  ASSERT_NE(game, nullptr);
  expect_state(game, {true, false, true, false, 0, 0, 1024, 768}, "maximised at creation");
  EXPECT_TRUE(kp::window_has_focus(game));
  // A helper window shown without activation leaves the focus where it was.
  kp::Window tool = kp::window_create("log", 200, 100, kp::WINDOW_TOOL | kp::WINDOW_HIDDEN);
  ASSERT_NE(tool, nullptr);
  // false asks for the window to be shown without activation.
  EXPECT_TRUE(kp::window_show(tool, false));
  EXPECT_TRUE(kp::window_is_visible(tool));
  EXPECT_FALSE(kp::window_has_focus(tool));
  EXPECT_TRUE(kp::window_has_focus(game));
  // Raising the tool window brings it forward but still does not move the focus.
  EXPECT_TRUE(kp::window_raise(tool));
  EXPECT_TRUE(kp::window_has_focus(game));
  // A window created full screen and visible takes the focus from game.
  kp::Window full = kp::window_create("Tarvesk", 800, 600, kp::WINDOW_FULL_SCREEN);
  ASSERT_NE(full, nullptr);
  expect_state(full, {true, false, false, true, 0, 0, 1024, 768}, "full screen at creation");
  EXPECT_TRUE(kp::window_has_focus(full));
  EXPECT_FALSE(kp::window_has_focus(game));
  // Shutdown destroys all three windows; the display size is then set back to 800x600 so the
  // 1024x768 setting does not carry into later tests.
  kp::video_shutdown();
  kp::headless_set_display_size(800, 600);
}

// A posted close is recorded only once events are pumped, and only for the target window.
// post_quit, by contrast, sets the quit flag at once, without a pump.
TEST(Window, CloseAndQuitRequestsAreRecordedUntilCleared) {
  kp::Window a = kp::window_create("a", 10, 10), b = kp::window_create("b", 10, 10);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(kp::window_close_requested(a));
  EXPECT_TRUE(kp::window_post_close(a));
  kp::pump_events();
  EXPECT_TRUE(kp::window_close_requested(a));
  EXPECT_FALSE(kp::window_close_requested(b));
  EXPECT_TRUE(kp::window_valid(a));  // a request closes nothing
  kp::window_clear_close_request(a);
  EXPECT_FALSE(kp::window_close_requested(a));

  EXPECT_FALSE(kp::quit_requested());
  kp::post_quit();
  EXPECT_TRUE(kp::quit_requested());
  kp::clear_quit_request();
  EXPECT_FALSE(kp::quit_requested());
  kp::video_shutdown();
}

// The bad handles are null, a small integer, all bits set and a destroyed window. Every call must
// refuse: false, an empty title, null or zero. Size outputs are zeroed even on failure (7 becomes
// 0).
TEST(Window, BadHandlesAndSizesAreRefused) {
  kp::Window gone = kp::window_create("gone", 10, 10);
  ASSERT_NE(gone, nullptr);
  ASSERT_TRUE(kp::window_destroy(gone));
  kp::Window live = kp::window_create("live", 10, 10);
  ASSERT_NE(live, nullptr);
  kp::Surface pic;
  ASSERT_TRUE(pic.create(4, 4, kp::PixelFormat::Rgb565));
  const kp::Window bad[] = {nullptr, reinterpret_cast<kp::Window>(uintptr_t(0x10)),
                            reinterpret_cast<kp::Window>(~uintptr_t(0)), gone};
  for (kp::Window w : bad) {
    EXPECT_FALSE(kp::window_valid(w));
    EXPECT_FALSE(kp::window_destroy(w));
    EXPECT_FALSE(kp::window_set_title(w, "x"));
    EXPECT_EQ(kp::window_title(w), "");
    EXPECT_FALSE(kp::window_show(w));
    EXPECT_FALSE(kp::window_hide(w));
    EXPECT_FALSE(kp::window_minimise(w));
    EXPECT_FALSE(kp::window_maximise(w));
    EXPECT_FALSE(kp::window_restore(w));
    EXPECT_FALSE(kp::window_set_full_screen(w, true));
    EXPECT_FALSE(kp::window_raise(w));
    EXPECT_FALSE(kp::window_move(w, 1, 1));
    EXPECT_FALSE(kp::window_set_client_size(w, 5, 5));
    int cw = 7, ch = 7;
    EXPECT_FALSE(kp::window_client_size(w, &cw, &ch));
    EXPECT_EQ(cw, 0);
    EXPECT_EQ(ch, 0);
    EXPECT_FALSE(kp::window_position(w, &cw, &ch));
    EXPECT_FALSE(kp::window_is_visible(w));
    EXPECT_FALSE(kp::window_post_close(w));
    EXPECT_FALSE(kp::window_close_requested(w));
    kp::window_clear_close_request(w);
    EXPECT_EQ(kp::window_system_handle(w), nullptr);
    EXPECT_FALSE(kp::present(w, pic));
    EXPECT_EQ(kp::present_count(w), 0u);
    kp::Surface out;
    EXPECT_FALSE(kp::window_read_pixels(w, &out));
    // Null is excluded because last_presented(nullptr, ...) asks for the process-wide last
    // picture, not for a window's.
    if (w) {
      EXPECT_FALSE(kp::last_presented(w, &out));
    }
  }
  // Zero and negative sizes, 16385 (one past 16384) and 2^30 must all be refused both at creation
  // and on resize, and the creation error must mention "outside".
  struct Size {
    int w, h;
  } sizes[] = {{0, 10}, {10, 0}, {-1, 10}, {16385, 10}, {10, 1 << 30}};
  for (const Size& s : sizes) {
    std::string error;
    EXPECT_EQ(kp::window_create("x", s.w, s.h, 0, &error), nullptr) << s.w << "x" << s.h;
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    EXPECT_FALSE(kp::window_set_client_size(live, s.w, s.h));
  }
  // After every refused resize, live still has its 10x10 client size.
  int cw = 0, ch = 0;
  kp::window_client_size(live, &cw, &ch);
  EXPECT_EQ(cw, 10);
  EXPECT_EQ(ch, 10);
  kp::video_shutdown();
}

// Counts how often the hook is called; it would answer NO, so a YES answer below shows it was not
// asked.
int g_hook_calls = 0;
int answer_no(const std::string&, const std::string&, int) {
  ++g_hook_calls;
  return kp::ANSWER_NO;
}

// Headless, starting the window service installs no real box, and a hook set by anyone
// is not asked: boxes are recorded and answered with their default button.
TEST(Window, MessageBoxesStayHeadless) {
  ASSERT_TRUE(kp::video_init());
  kp::message_box_clear_records();
  kp::message_box_set_hook(answer_no);
  g_hook_calls = 0;
  // Stderr is captured and discarded around the boxes, keeping any text they write out of the test
  // output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(kp::message_box("Tarvesk - Error", "error 5", kp::BOX_OK), kp::ANSWER_OK);
  // A yes/no box is answered YES, its default button, where the hook would have said NO.
  EXPECT_EQ(kp::message_box("Quit", "Sure?", kp::BOX_YES_NO | kp::BOX_ICON_WARNING), kp::ANSWER_YES);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_hook_calls, 0);
  // Records keep each box's caption and kind flags, in call order.
  ASSERT_EQ(kp::message_box_records().size(), 2u);
  EXPECT_EQ(kp::message_box_records()[0].caption, "Tarvesk - Error");
  EXPECT_EQ(kp::message_box_records()[1].kind, kp::BOX_YES_NO | kp::BOX_ICON_WARNING);
  kp::message_box_set_hook(nullptr);
  kp::message_box_clear_records();
  kp::video_shutdown();
}

}  // namespace
