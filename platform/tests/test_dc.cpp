// Device contexts: text position and clipping, fills, and the blits (copy / OR / AND,
// stretch, colour key) checked pixel by pixel against brute-force references.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "kplatform/dc.h"

namespace {

using kp::PixelFormat;
using kp::RasterOp;

// A deterministic linear congruential generator, seeded by aggregate initialisation, so the
// iteration printed on a failure replays exactly. next() wraps modulo 2^32 through unsigned
// arithmetic and drops the low 8 bits, which cycle fastest in such a generator.
struct Rng {
  uint32_t state;
  uint32_t next() {
    state = state * 214013u + 2531011u;
    return state >> 8;
  }
  // Inclusive range, so hi must not be below lo. For range(-3, 60) the span is 64, next() % 64
  // gives 0..63, and adding -3 gives -3..60.
  int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

kp::Surface make(int w, int h, PixelFormat f) {
  kp::Surface s;
  EXPECT_TRUE(s.create(w, h, f));
  return s;
}

// Pixel values are masked to the format's width: 16 bits for Rgb565, 8 for Indexed8. A full
// 256-entry palette is set for both formats, so converted() can look up any 8-bit source value.
void randomise(kp::Surface& s, Rng& rng) {
  const uint32_t mask = s.format() == PixelFormat::Rgb565 ? 0xFFFF : 0xFF;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.set_pixel(x, y, rng.next() & mask);
  kp::PaletteEntry pal[256];
  for (auto& e : pal) e = {uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next())};
  s.set_palette(pal, 256);
}

kp::Surface clone(const kp::Surface& s) {
  kp::Surface c = make(s.width(), s.height(), s.format());
  c.set_palette(s.palette(), 256);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) c.set_pixel(x, y, s.get_pixel(x, y));
  return c;
}

// Taking long long lets sums such as sx + i, with operands near the int limits, be bounds-checked
// without overflowing first.
bool inside(const kp::Surface& s, long long x, long long y) {
  return x >= 0 && y >= 0 && x < s.width() && y < s.height();
}

// The destination value of a source pixel (16 <- 8 goes through the palette).
uint32_t converted(const kp::Surface& dst, const kp::Surface& src, uint32_t v) {
  // Only a 16-bit destination with an 8-bit source converts. Same-format pairs pass the raw value,
  // and 8 <- 16 never reaches here because the blits refuse it.
  if (dst.format() == PixelFormat::Rgb565 && src.format() == PixelFormat::Indexed8) {
    const kp::PaletteEntry e = src.palette()[v];
    return kp::pack565(e.r, e.g, e.b);
  }
  return v;
}

uint32_t combine(uint32_t d, uint32_t s, RasterOp op) {
  return op == RasterOp::Copy ? s : op == RasterOp::Or ? (d | s) : (d & s);
}

// An ASSERT inside this void helper returns from the helper only, so each call reports just its
// first differing pixel.
void expect_same(const kp::Surface& got, const kp::Surface& want, const std::string& what) {
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      ASSERT_EQ(got.get_pixel(x, y), want.get_pixel(x, y)) << what << " at (" << x << "," << y << ")";
}

// Every one of the 800 × 600 pixels is checked. Inside the glyph rows a pixel is ink exactly where
// the glyph's bit is set, and everywhere else the background stays.
TEST(Text, PositionAndGlyphsOfFrameRateText) {
  // The game's frame-rate text: (720, 5), transparent, text colour 255 (pure red).
  kp::Surface s = make(800, 600, PixelFormat::Rgb565);
  s.clear(0x0841);
  kp::DC dc(&s);
  dc.set_bk_mode(kp::BkMode::Transparent);
  dc.set_bk_colour(0);
  dc.set_text_colour(255);
  const std::string text = "Fps = 1000";
  // The return is the advance width: 10 characters × 8 pixels = 80, so the text ends exactly at x
  // = 799.
  EXPECT_EQ(dc.text_out(720, 5, text), 80);
  const kp::Font* f = kp::font_8x16();
  int ink = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      bool want = false;
      if (x >= 720 && y >= 5 && y < 5 + f->height) {
        // For x = 735: character k = 15 / 8 = 1 and column i = 7. A glyph row's top bit is its
        // leftmost column, hence the 0x80 >> i mask.
        const int k = (x - 720) / f->width, i = (x - 720) % f->width;
        want = (kp::font_glyph(f, uint8_t(text[size_t(k)]))[y - 5] & (0x80 >> i)) != 0;
      }
      ASSERT_EQ(s.get_pixel(x, y), want ? 0xF800u : 0x0841u) << x << "," << y;
      ink += want;
    }
  EXPECT_GT(ink, 100);
}

// Text clipped at any edge equals the same text drawn on a big canvas, cut out.
TEST(Text, ClippingMatchesUnclippedDrawing) {
  // The spots cut the text at each edge and reach the int limits. The big canvas draws the same
  // text 100 pixels further right and down, so its window starting at (100, 100) must match the
  // small surface.
  const struct {
    int x, y;
  } spots[] = {{-5, -3}, {15, 4}, {-100, 0}, {0, -15}, {3, 9}, {INT_MIN, 0}, {INT_MAX, INT_MAX}, {-20, INT_MIN}};
  for (const auto* font : {kp::font_8x16(), kp::font_6x8()}) {
    for (const auto& p : spots) {
      for (const kp::BkMode mode : {kp::BkMode::Opaque, kp::BkMode::Transparent}) {
        kp::Surface small = make(20, 10, PixelFormat::Rgb565), big = make(220, 210, PixelFormat::Rgb565);
        small.clear(0x1111);
        big.clear(0x1111);
        kp::DC a(&small), b(&big);
        for (kp::DC* dc : {&a, &b}) {
          dc->set_font(font);
          dc->set_bk_mode(mode);
          dc->set_text_colour(kp::rgb(255, 255, 0));
          dc->set_bk_colour(kp::rgb(0, 0, 128));
        }
        a.text_out(p.x, p.y, "Wg|@");
        // The shifted spot is computed in long long. For {INT_MAX, INT_MAX} it exceeds int, so the
        // big canvas cannot take it and the small surface must simply stay untouched.
        const long long bx = (long long)p.x + 100, by = (long long)p.y + 100;
        if (bx < INT_MIN || bx > INT_MAX || by < INT_MIN || by > INT_MAX) {
          // Far outside: nothing may be drawn.
          for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(small.get_pixel(x, y), 0x1111u);
          continue;
        }
        b.text_out(int(bx), int(by), "Wg|@");
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 20; ++x)
            ASSERT_EQ(small.get_pixel(x, y), big.get_pixel(x + 100, y + 100))
                << p.x << "," << p.y << " pixel " << x << "," << y;
      }
    }
  }
}

// Opaque mode fills whole cells, the space included. "a b" at (10, 10) covers x 10..33 and y
// 10..25 with only green 0x07E0 or white 0xFFFF, and nothing outside changes.
TEST(Text, OpaqueFillsCellsAndExtentFollowsFont) {
  kp::Surface s = make(100, 40, PixelFormat::Rgb565);
  s.clear(0x0001);
  kp::DC dc(&s);
  EXPECT_EQ(dc.bk_mode(), kp::BkMode::Opaque);  // Windows' default
  dc.set_bk_colour(kp::rgb(0, 255, 0));
  dc.set_text_colour(kp::rgb(255, 255, 255));
  EXPECT_EQ(dc.text_out(10, 10, "a b"), 24);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t p = s.get_pixel(x, y);
      if (x >= 10 && x < 34 && y >= 10 && y < 26)
        EXPECT_TRUE(p == 0x07E0u || p == 0xFFFFu) << x << "," << y;
      else
        EXPECT_EQ(p, 0x0001u) << x << "," << y;
    }
  // Extent is character count times the cell: 3 × 8 by 16 for the default font, then 3 × 6 by 8
  // after switching to the 6 × 8 font.
  EXPECT_EQ(dc.text_extent("abc").width, 24);
  EXPECT_EQ(dc.text_extent("abc").height, 16);
  dc.set_font(kp::font_6x8());
  EXPECT_EQ(dc.text_extent("abc").width, 18);
  EXPECT_EQ(dc.text_extent("abc").height, 8);
  // Bytes outside printable ASCII draw the box, not nothing.
  s.clear(0);
  dc.set_bk_mode(kp::BkMode::Transparent);
  dc.text_out(0, 0, "\x01");
  int ink = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 6; ++x) ink += s.get_pixel(x, y) != 0;
  EXPECT_GT(ink, 10);
}

// An RGB text colour becomes the nearest palette index: (240, 240, 240) is nearest entry 3, (250,
// 250, 250). palette_index(77) is written as is, even beyond the four entries set. Fresh pixels
// read 0, which the checks treat as untouched.
TEST(Text, EightBitSurfaceUsesNearestOrGivenIndex) {
  kp::Surface s = make(40, 20, PixelFormat::Indexed8);
  kp::PaletteEntry pal[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {250, 250, 250}};
  s.set_palette(pal, 4);
  kp::DC dc(&s);
  dc.set_bk_mode(kp::BkMode::Transparent);
  dc.set_text_colour(kp::rgb(240, 240, 240));
  dc.text_out(0, 0, "H");
  dc.set_text_colour(kp::palette_index(77));
  dc.text_out(8, 0, "H");
  bool saw3 = false, saw77 = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t p = s.get_pixel(x, y);
      if (x < 8) {
        EXPECT_TRUE(p == 0 || p == 3);
        saw3 |= p == 3;
      } else {
        EXPECT_TRUE(p == 0 || p == 77);
        saw77 |= p == 77;
      }
    }
  EXPECT_TRUE(saw3);
  EXPECT_TRUE(saw77);
}

// Right and bottom are exclusive. The cases include empty, inverted, wholly off-surface and
// int-extreme rectangles; the expected set is just the rectangle's on-surface pixels, so an
// inverted one must draw nothing rather than be normalised.
TEST(Fill, ClipsEveryRectangle) {
  const kp::Rect rects[] = {{2, 3, 7, 9},        {-5, -5, 4, 4},      {10, 10, 100, 100}, {5, 5, 5, 9},
                            {7, 2, 3, 8},        {-100, 2, -50, 8},   {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                            {INT_MAX - 1, 0, INT_MAX, 3}, {0, 0, 16, 12}};
  for (const auto& r : rects) {
    kp::Surface s = make(16, 12, PixelFormat::Rgb565);
    kp::DC dc(&s);
    dc.fill_rect(r, kp::rgb(255, 0, 0));
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ASSERT_EQ(s.get_pixel(x, y), in ? 0xF800u : 0u) << r.left << "," << r.top << "," << r.right << ","
                                                        << r.bottom << " at " << x << "," << y;
      }
  }
  kp::DC empty;
  empty.fill_rect({0, 0, 5, 5}, 0);  // no surface: nothing happens
  EXPECT_EQ(empty.get_pixel(0, 0), kp::DC::kInvalidColour);
}

struct BlitCase {
  PixelFormat dst, src;
};

class BlitFormats : public ::testing::TestWithParam<BlitCase> {};

// Random rectangles, many of them partly or wholly off either surface.
TEST_P(BlitFormats, MatchesReferenceForEveryOp) {
  Rng rng{0xC0FFEE};
  for (int iter = 0; iter < 400; ++iter) {
    kp::Surface dst = make(40, 30, GetParam().dst), src = make(35, 25, GetParam().src);
    randomise(dst, rng);
    randomise(src, rng);
    const RasterOp op = RasterOp(iter % 3);
    // Rectangles reach past both surfaces (40 × 30 and 35 × 25) on every side. Sizes down to -3
    // give zero and negative widths, where i >= w holds for every i, so the reference draws
    // nothing.
    const int x = rng.range(-40, 50), y = rng.range(-35, 40), w = rng.range(-3, 60), h = rng.range(-3, 45);
    const int sx = rng.range(-40, 45), sy = rng.range(-30, 35);
    kp::Surface want = clone(dst);
    // Brute-force reference: (i, j) is the pixel's offset in the destination rectangle. A pixel
    // changes only when inside that rectangle and its source pixel lies on the source, so clipping
    // one side never shifts the other. want is a clone, so reads come from the untouched dst.
    for (long long py = 0; py < 30; ++py)
      for (long long px = 0; px < 40; ++px) {
        const long long i = px - x, j = py - y;
        if (i < 0 || j < 0 || i >= w || j >= h || !inside(src, sx + i, sy + j)) continue;
        want.set_pixel(int(px), int(py),
                       combine(dst.get_pixel(int(px), int(py)),
                               converted(dst, src, src.get_pixel(int(sx + i), int(sy + j))), op));
      }
    kp::DC d(&dst), s(&src);
    ASSERT_TRUE(kp::blit(d, x, y, w, h, s, sx, sy, op));
    expect_same(dst, want, "blit " + std::to_string(iter));
  }
}

TEST_P(BlitFormats, StretchMatchesReference) {
  Rng rng{0xBEEF};
  for (int iter = 0; iter < 300; ++iter) {
    kp::Surface dst = make(40, 30, GetParam().dst), src = make(35, 25, GetParam().src);
    randomise(dst, rng);
    randomise(src, rng);
    const RasterOp op = RasterOp(iter % 3);
    const int x = rng.range(-60, 50), y = rng.range(-45, 40), w = rng.range(-2, 90), h = rng.range(-2, 70);
    const int sx = rng.range(-30, 40), sy = rng.range(-20, 30), sw = rng.range(-2, 50), sh = rng.range(-2, 40);
    kp::Surface want = clone(dst);
    // Any non-positive size on either side draws nothing, which also keeps the divisions below
    // away from zero.
    if (w > 0 && h > 0 && sw > 0 && sh > 0)
      for (long long py = 0; py < 30; ++py)
        for (long long px = 0; px < 40; ++px) {
          const long long i = px - x, j = py - y;
          if (i < 0 || j < 0 || i >= w || j >= h) continue;
          // Pixel-centre sampling: column i maps to sx + (2i + 1)·sw / (2w), rounded down. With w
          // = 8 and sw = 4: i = 0 gives 4/16 = 0, i = 1 gives 12/16 = 0, and i = 2 gives 20/16 =
          // 1, so each source pixel covers two destination pixels.
          const long long qx = sx + (2 * i + 1) * sw / (2 * w), qy = sy + (2 * j + 1) * sh / (2 * h);
          if (!inside(src, qx, qy)) continue;
          want.set_pixel(int(px), int(py),
                         combine(dst.get_pixel(int(px), int(py)),
                                 converted(dst, src, src.get_pixel(int(qx), int(qy))), op));
        }
    kp::DC d(&dst), s(&src);
    ASSERT_TRUE(kp::stretch_blit(d, x, y, w, h, s, sx, sy, sw, sh, op));
    expect_same(dst, want, "stretch " + std::to_string(iter));
  }
}

TEST_P(BlitFormats, ColourKeyedMatchesReference) {
  Rng rng{0xFACE};
  for (int iter = 0; iter < 200; ++iter) {
    kp::Surface dst = make(40, 30, GetParam().dst), src = make(35, 25, GetParam().src);
    randomise(dst, rng);
    randomise(src, rng);
    // The key is a raw source value, compared before any palette conversion. Its 200 scattered
    // copies punch holes across the source.
    const uint32_t key = src.get_pixel(3, 3);
    for (int k = 0; k < 200; ++k) src.set_pixel(rng.range(0, 34), rng.range(0, 24), key);  // plenty of holes
    const int x = rng.range(-40, 50), y = rng.range(-35, 40), w = rng.range(-3, 60), h = rng.range(-3, 45);
    const int sx = rng.range(-40, 45), sy = rng.range(-30, 35);
    kp::Surface want = clone(dst);
    for (long long py = 0; py < 30; ++py)
      for (long long px = 0; px < 40; ++px) {
        const long long i = px - x, j = py - y;
        if (i < 0 || j < 0 || i >= w || j >= h || !inside(src, sx + i, sy + j)) continue;
        const uint32_t v = src.get_pixel(int(sx + i), int(sy + j));
        // Keyed blits have no raster operation. A non-key pixel is copied (converted for 16 <- 8),
        // and a key pixel leaves the destination as it was.
        if (v != key) want.set_pixel(int(px), int(py), converted(dst, src, v));
      }
    kp::DC d(&dst), s(&src);
    ASSERT_TRUE(kp::blit_keyed(d, x, y, w, h, s, sx, sy, key));
    expect_same(dst, want, "keyed " + std::to_string(iter));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BlitFormats,
                         ::testing::Values(BlitCase{PixelFormat::Rgb565, PixelFormat::Rgb565},
                                           BlitCase{PixelFormat::Indexed8, PixelFormat::Indexed8},
                                           BlitCase{PixelFormat::Rgb565, PixelFormat::Indexed8}),
                         [](const auto& info) {
                           return std::string(info.param.dst == PixelFormat::Rgb565 ? "To16" : "To8") +
                                  (info.param.src == PixelFormat::Rgb565 ? "From16" : "From8");
                         });

// The game's crosshair: a 16 × 16 picture ORed onto the frame at (395, 295).
TEST(Blit, CrosshairIsOredIntoFrame) {
  // The cross is black except for row 7 and column 7 in red, so ORing changes nothing off those
  // lines. Expected is the old frame ORed with the cross only within x 395..410, y 295..310.
  kp::Surface frame = make(800, 600, PixelFormat::Rgb565), cross = make(16, 16, PixelFormat::Rgb565);
  Rng rng{7};
  randomise(frame, rng);
  for (int i = 0; i < 16; ++i) {
    cross.set_pixel(i, 7, 0xF800);  // red cross on black
    cross.set_pixel(7, i, 0xF800);
  }
  const kp::Surface before = clone(frame);
  kp::DC f(&frame), c(&cross);
  ASSERT_TRUE(kp::blit(f, 395, 295, 16, 16, c, 0, 0, RasterOp::Or));
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool in = x >= 395 && x < 411 && y >= 295 && y < 311;
      const uint32_t want = before.get_pixel(x, y) | (in ? cross.get_pixel(x - 395, y - 295) : 0);
      ASSERT_EQ(frame.get_pixel(x, y), want) << x << "," << y;
    }
}

// Source and destination in one surface, overlapping in every direction.
TEST(Blit, OverlappingBlocksReadTheOldPixels) {
  // Two DCs share one surface. Both the destination and the source values of the reference come
  // from the before snapshot, so the blit must act as if it read the source before writing,
  // whatever the overlap direction.
  Rng rng{99};
  for (int iter = 0; iter < 200; ++iter) {
    kp::Surface s = make(30, 20, iter % 2 ? PixelFormat::Rgb565 : PixelFormat::Indexed8);
    randomise(s, rng);
    const kp::Surface before = clone(s);
    const int x = rng.range(-5, 25), y = rng.range(-5, 15), w = rng.range(1, 30), h = rng.range(1, 20);
    const int sx = x + rng.range(-4, 4), sy = y + rng.range(-4, 4);
    const RasterOp op = RasterOp(iter % 3);
    const bool stretch = iter % 4 == 3;
    // Every fourth case stretches, with source sizes up to 3 pixels off, possibly zero or negative
    // (nothing drawn). w and h are at least 1, so 2 * w is never zero.
    const int sw = stretch ? w + rng.range(-3, 3) : w, sh = stretch ? h + rng.range(-3, 3) : h;
    kp::Surface want = clone(s);
    for (long long py = 0; py < 20; ++py)
      for (long long px = 0; px < 30; ++px) {
        const long long i = px - x, j = py - y;
        if (i < 0 || j < 0 || i >= w || j >= h || sw <= 0 || sh <= 0) continue;
        // The stretch formula also covers the plain blit: with sw = w, (2i + 1)·w / (2w) rounds
        // down to i, so qx = sx + i.
        const long long qx = sx + (2 * i + 1) * sw / (2 * w), qy = sy + (2 * j + 1) * sh / (2 * h);
        if (!inside(before, qx, qy)) continue;
        want.set_pixel(int(px), int(py),
                       combine(before.get_pixel(int(px), int(py)), before.get_pixel(int(qx), int(qy)), op));
      }
    kp::DC a(&s), b(&s);
    if (stretch)
      ASSERT_TRUE(kp::stretch_blit(a, x, y, w, h, b, sx, sy, sw, sh, op));
    else
      ASSERT_TRUE(kp::blit(a, x, y, w, h, b, sx, sy, op));
    expect_same(s, want, "overlap " + std::to_string(iter));
  }
}

TEST(Stretch, DoublesAndHalvesByNearestPixel) {
  kp::Surface src = make(4, 2, PixelFormat::Indexed8), dst = make(8, 4, PixelFormat::Indexed8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.set_pixel(x, y, uint32_t(10 * y + x));
  kp::DC d(&dst), s(&src);
  // Source pixel (x, y) holds 10y + x. Doubling both ways makes each source pixel a 2 × 2 block,
  // so destination (x, y) must hold 10·(y / 2) + x / 2.
  ASSERT_TRUE(kp::stretch_blit(d, 0, 0, 8, 4, s, 0, 0, 4, 2));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.get_pixel(x, y), uint32_t(10 * (y / 2) + x / 2));
  kp::Surface half = make(2, 1, PixelFormat::Indexed8);
  kp::DC h(&half);
  // Halving: column i = 0 samples (1·4) / (2·2) = 1 and i = 1 samples (3·4) / 4 = 3. Row j = 0
  // samples (1·2) / 2 = 1, giving values 11 and 13.
  ASSERT_TRUE(kp::stretch_blit(h, 0, 0, 2, 1, s, 0, 0, 4, 2));
  EXPECT_EQ(half.get_pixel(0, 0), 11u);  // pixel centres: column 1 of 0..1, row 1 of 0..1
  EXPECT_EQ(half.get_pixel(1, 0), 13u);
}

TEST(Blit, RefusesWhatItCannotDoAndSurvivesExtremes) {
  kp::Surface s16 = make(10, 10, PixelFormat::Rgb565), s8 = make(10, 10, PixelFormat::Indexed8);
  kp::DC d16(&s16), d8(&s8), none;
  // All three blits refuse an 8-bit destination with a 16-bit source, as does a plain blit with a
  // surfaceless DC on either side. text_out without a surface reports no width.
  EXPECT_FALSE(kp::blit(d8, 0, 0, 5, 5, d16, 0, 0));  // 8 <- 16
  EXPECT_FALSE(kp::stretch_blit(d8, 0, 0, 5, 5, d16, 0, 0, 2, 2));
  EXPECT_FALSE(kp::blit_keyed(d8, 0, 0, 5, 5, d16, 0, 0, 0));
  EXPECT_FALSE(kp::blit(none, 0, 0, 5, 5, d16, 0, 0));
  EXPECT_FALSE(kp::blit(d16, 0, 0, 5, 5, none, 0, 0));
  EXPECT_EQ(none.text_out(0, 0, "x"), 0);
  // Every pair of int extremes goes into positions, sizes and source sizes. Only a true result and
  // finishing without a crash are checked, not pixels.
  const int big[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
  for (int a : big)
    for (int b : big) {
      EXPECT_TRUE(kp::blit(d16, a, b, b, a, d16, b, a, RasterOp::Or));
      EXPECT_TRUE(kp::blit(d16, 0, 0, a, b, d8, a, b));
      EXPECT_TRUE(kp::stretch_blit(d16, a, b, INT_MAX, b, d8, b, a, a, INT_MAX));
      EXPECT_TRUE(kp::stretch_blit(d16, 0, 0, 10, 10, d8, a, b, INT_MAX, INT_MAX));
      EXPECT_TRUE(kp::stretch_blit(d16, a, 0, INT_MAX, 10, d16, 0, 0, 1, 1));
      EXPECT_TRUE(kp::blit_keyed(d16, a, b, INT_MAX, INT_MAX, d8, b, a, 0));
    }
}

}  // namespace

// The registry of live device contexts: made, copied and destroyed ones, and addresses that
// never were one.
TEST(DcRegistry, KnowsExactlyTheLiveContexts) {
  EXPECT_FALSE(kp::dc_is_live(nullptr));
  EXPECT_FALSE(kp::dc_is_live(reinterpret_cast<void*>(0x10)));
  auto dc = std::make_unique<kp::DC>();
  const void* first = dc.get();
  EXPECT_TRUE(kp::dc_is_live(first));
  {
    // Copy construction and copy assignment each make their own object's address live.
    kp::DC copy(*dc);
    EXPECT_TRUE(kp::dc_is_live(&copy));
    kp::DC assigned;
    assigned = copy;
    EXPECT_TRUE(kp::dc_is_live(&assigned));
  }
  // Once destroyed, the original's address is no longer reported live.
  dc.reset();
  EXPECT_FALSE(kp::dc_is_live(first));
  int not_a_dc = 0;
  EXPECT_FALSE(kp::dc_is_live(&not_a_dc));
}
