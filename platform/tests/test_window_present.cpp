// Presenting headless: the last picture is kept bit for bit per window and for the
// process, the client area reads back as the picture stretched (checked against a
// brute-force nearest-pixel reference), and the progress window draws its bar and text.
#include <gtest/gtest.h>

#include "kplatform/present.h"
#include "kplatform/progress_window.h"
#include <algorithm>
#include "kplatform/window.h"

namespace {

// Video shuts down after each test, which also invalidates any window a test leaves behind.
class Present : public testing::Test {
 protected:
  void TearDown() override { kp::video_shutdown(); }
};

// A linear congruential generator (mod 2^32 through unsigned wrap-around) keeps its upper 24 bits.
// Each pixel is masked to 16 bits for Rgb565 or to 8 bits for an index. For Indexed8, later draws
// also fill all 256 palette entries, taking r, g and b from successive bytes. Equal seeds give
// equal pictures.
void fill_noise(kp::Surface* s, uint32_t seed) {
  uint32_t state = seed;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int y = 0; y < s->height(); ++y)
    for (int x = 0; x < s->width(); ++x) s->set_pixel(x, y, next() & (s->format() == kp::PixelFormat::Rgb565 ? 0xFFFF : 0xFF));
  if (s->format() == kp::PixelFormat::Indexed8)
    for (int i = 0; i < 256; ++i) {
      const uint32_t v = next();
      s->palette()[i] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
    }
}

// Pictures are equal only if their size, format and every pixel match, plus all 256 palette
// entries for Indexed8.
bool same_picture(const kp::Surface& a, const kp::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.get_pixel(x, y) != b.get_pixel(x, y)) return false;
  if (a.format() == kp::PixelFormat::Indexed8)
    for (int i = 0; i < 256; ++i)
      if (!(a.palette()[i] == b.palette()[i])) return false;
  return true;
}

// Nothing is stored before the first present, and a surface that was never created is refused
// without being counted.
TEST_F(Present, LastPictureIsKeptBitForBit) {
  kp::Window a = kp::window_create("a", 64, 48), b = kp::window_create("b", 32, 32);
  ASSERT_TRUE(a && b);
  kp::Surface out;
  EXPECT_FALSE(kp::last_presented(a, &out));
  EXPECT_FALSE(kp::last_presented(nullptr, &out));
  kp::Surface p16, p8, empty;
  ASSERT_TRUE(p16.create(37, 23, kp::PixelFormat::Rgb565));
  ASSERT_TRUE(p8.create(40, 30, kp::PixelFormat::Indexed8));
  fill_noise(&p16, 1);
  fill_noise(&p8, 2);
  EXPECT_FALSE(kp::present(a, empty));
  EXPECT_EQ(kp::present_count(a), 0u);

  ASSERT_TRUE(kp::present(a, p16));
  ASSERT_TRUE(kp::last_presented(a, &out));
  EXPECT_TRUE(same_picture(out, p16));
  ASSERT_TRUE(kp::present(b, p8));
  ASSERT_TRUE(kp::last_presented(b, &out));
  EXPECT_TRUE(same_picture(out, p8));
  // Null returns the last picture presented on any window: p8 on b came after p16 on a.
  ASSERT_TRUE(kp::last_presented(nullptr, &out));
  EXPECT_TRUE(same_picture(out, p8));

  // The copy is the window's own: drawing on the picture afterwards changes nothing.
  p16.clear(0x1234);
  ASSERT_TRUE(kp::last_presented(a, &out));
  EXPECT_FALSE(same_picture(out, p16));
  ASSERT_TRUE(kp::present(a, p16));
  ASSERT_TRUE(kp::last_presented(a, &out));
  EXPECT_TRUE(same_picture(out, p16));
  // Two presents on a succeeded; the refused empty one does not count.
  EXPECT_EQ(kp::present_count(a), 2u);
  EXPECT_EQ(kp::present_count(b), 1u);

  // The process's last picture outlives its window.
  ASSERT_TRUE(kp::window_destroy(a));
  ASSERT_TRUE(kp::last_presented(nullptr, &out));
  EXPECT_TRUE(same_picture(out, p16));
}

// Reference stretch: destination pixel i samples source floor((2i + 1) * src / (2 * dst)).
uint16_t reference_pixel(const kp::Surface& pic, int x, int y, int cw, int ch) {
  // The products are taken in 64 bits so large sizes cannot overflow int. For example, 7 wide
  // shown 20 wide: x=0 gives 1*7/40 = 0 and x=19 gives 39*7/40 = 6, the last source column.
  const int sx = int((2LL * x + 1) * pic.width() / (2LL * cw));
  const int sy = int((2LL * y + 1) * pic.height() / (2LL * ch));
  const uint32_t v = pic.get_pixel(sx, sy);
  // Read-back is always Rgb565, so an indexed pixel is looked up in the palette and packed before
  // comparing.
  if (pic.format() == kp::PixelFormat::Rgb565) return uint16_t(v);
  const kp::PaletteEntry& p = pic.palette()[v];
  return kp::pack565(p.r, p.g, p.b);
}

// The cases enlarge (including by odd factors), shrink, keep the size for an indexed picture, and
// in the 10x10 to 33x7 case stretch one axis while shrinking the other.
TEST_F(Present, ClientAreaShowsThePictureStretched) {
  struct Case {
    int pw, ph, cw, ch;
    kp::PixelFormat format;
  } cases[] = {
      {640, 480, 800, 600, kp::PixelFormat::Rgb565},  // quality 307200 in the game's window
      {7, 5, 20, 13, kp::PixelFormat::Rgb565},
      {64, 48, 32, 20, kp::PixelFormat::Rgb565},
      {800, 600, 800, 600, kp::PixelFormat::Indexed8},
      {10, 10, 33, 7, kp::PixelFormat::Indexed8},
  };
  for (const Case& c : cases) {
    kp::Window w = kp::window_create("w", c.cw, c.ch);
    ASSERT_NE(w, nullptr);
    kp::Surface shown;
    // Before the first present, the client area must read back as all zero.
    ASSERT_TRUE(kp::window_read_pixels(w, &shown));
    ASSERT_EQ(shown.width(), c.cw);
    bool black = true;
    for (int y = 0; y < c.ch; ++y)
      for (int x = 0; x < c.cw; ++x) black = black && shown.get_pixel(x, y) == 0;
    EXPECT_TRUE(black) << "before the first picture";

    kp::Surface pic;
    ASSERT_TRUE(pic.create(c.pw, c.ph, c.format));
    // Each case gets its own seed, so the pictures differ from one another.
    fill_noise(&pic, uint32_t(c.pw * 31 + c.cw));
    ASSERT_TRUE(kp::present(w, pic));
    ASSERT_TRUE(kp::window_read_pixels(w, &shown));
    ASSERT_EQ(shown.format(), kp::PixelFormat::Rgb565);
    ASSERT_EQ(shown.width(), c.cw);
    ASSERT_EQ(shown.height(), c.ch);
    int wrong = 0;
    for (int y = 0; y < c.ch; ++y)
      for (int x = 0; x < c.cw; ++x) wrong += shown.get_pixel(x, y) != reference_pixel(pic, x, y, c.cw, c.ch);
    EXPECT_EQ(wrong, 0) << c.pw << "x" << c.ph << " -> " << c.cw << "x" << c.ch;
    ASSERT_TRUE(kp::window_destroy(w));
  }
}

constexpr uint16_t kOrange = kp::pack565(255, 128, 0);
constexpr uint16_t kWhite = kp::pack565(255, 255, 255);

// A width of 7 is refused, and a created window starts hidden. bar_y is the middle row of the bar
// at the bottom edge. inner = 260 because the bar is inset by one pixel on each side, which leaves
// column 0 black.
TEST_F(Present, ProgressWindowDrawsBarAndCentredText) {
  kp::ProgressWindow pw;
  std::string error;
  EXPECT_FALSE(pw.create("tiny", 7, 100, &error));
  ASSERT_TRUE(pw.create("Kavrel 3D Graphics Engine", 262, 200, &error)) << error;
  EXPECT_TRUE(pw.exists());
  EXPECT_FALSE(kp::window_is_visible(pw.window()));
  const int bar_y = 200 - 1 - kp::ProgressWindow::kBarHeight / 2, inner = 262 - 2;
  struct Case {
    int percent, drawn;
  } cases[] = {{0, 0}, {50, 50}, {33, 33}, {100, 100}, {250, 100}, {-5, 0}};
  for (const Case& c : cases) {
    pw.set_progress(c.percent, "Load world");
    kp::Surface shown;
    ASSERT_TRUE(kp::last_presented(pw.window(), &shown));
    int orange = 0;
    for (int x = 0; x < shown.width(); ++x) orange += shown.get_pixel(x, bar_y) == kOrange;
    EXPECT_EQ(orange, inner * c.drawn / 100) << c.percent;
    EXPECT_EQ(shown.get_pixel(0, bar_y), 0u) << "inset";
    EXPECT_EQ(pw.percent(), c.drawn);
  }
  // The text is white and centred at the top: its ink is balanced about the middle.
  pw.set_progress(50, "Load world 50%");
  EXPECT_EQ(pw.text(), "Load world 50%");
  kp::Surface shown;
  ASSERT_TRUE(kp::last_presented(pw.window(), &shown));
  // left and right collect the outermost white pixels in the top 20 rows. Centred text gives
  // left+right close to 261, the picture width minus one, within 16.
  int left = shown.width(), right = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.get_pixel(x, y) == kWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "no text drawn";
  EXPECT_NEAR(left + right, shown.width() - 1, 16);

  // A logo above the bar.
  kp::Surface logo;
  // A plain blue logo: pixel (10,100) must turn blue while it is set and black again once it is
  // removed. Each call presents at once, with no set_progress in between.
  ASSERT_TRUE(logo.create(16, 16, kp::PixelFormat::Rgb565));
  logo.clear(kp::pack565(0, 0, 255));
  pw.set_picture(&logo);
  ASSERT_TRUE(kp::last_presented(pw.window(), &shown));
  EXPECT_EQ(shown.get_pixel(10, 100), kp::pack565(0, 0, 255));
  pw.set_picture(nullptr);
  ASSERT_TRUE(kp::last_presented(pw.window(), &shown));
  EXPECT_EQ(shown.get_pixel(10, 100), 0u);

  // Shown without activation, the window is visible but does not take the focus.
  pw.show_no_activate();
  EXPECT_TRUE(kp::window_is_visible(pw.window()));
  EXPECT_FALSE(kp::window_has_focus(pw.window()));
  pw.minimise();
  EXPECT_TRUE(kp::window_is_minimised(pw.window()));
  pw.restore();
  pw.move(100, 100);
  int x = 0, y = 0;
  kp::window_position(pw.window(), &x, &y);
  EXPECT_EQ(x, 100);
  pw.set_title("Finished loading");
  EXPECT_EQ(kp::window_title(pw.window()), "Finished loading");
  pw.hide();
  EXPECT_FALSE(kp::window_is_visible(pw.window()));
  // The handle is kept so the test can check that destroy invalidates it.
  const kp::Window old = pw.window();
  pw.destroy();
  EXPECT_FALSE(pw.exists());
  EXPECT_FALSE(kp::window_valid(old));
  pw.set_progress(10, "after");  // no window: nothing drawn, nothing breaks
}

}  // namespace
