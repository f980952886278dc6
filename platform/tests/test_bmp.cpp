// BMP reading and writing: files built byte by byte here, round trips, real
// third-party pictures, and damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "kplatform/bmp.h"
#include "support/scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits of x at `at`, least significant byte first as BMP fields are stored.
void put16(Bytes& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
// Four-byte little-endian store; the vector must already hold at + 4 bytes.
void put32(Bytes& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}
// Reads back a four-byte little-endian field, used to check the writer's headers.
uint32_t get32(const Bytes& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

// A BMP file assembled field by field: headers, optional masks, palette, rows in
// file order (each padded to 4 bytes here).
struct BmpShape {
  // 12 selects the core header with 16-bit sizes; any other value gets the 40-byte field layout,
  // with any longer header left zero past it.
  uint32_t header_size = 40;
  int32_t width = 0, height = 0;
  uint16_t planes = 1, bits = 8;
  uint32_t compression = 0, colours_used = 0;
  std::vector<uint32_t> masks;  // written after a 40-byte header, inside a longer one
  Bytes palette;                // raw palette bytes
  std::vector<Bytes> rows;      // file order, unpadded
};

Bytes build(const BmpShape& s) {
  // Masks take their own bytes only after a 40-byte header; in a 108- or 124-byte header they land
  // inside it at offset 54, so `after` does not grow.
  const size_t after = 14 + s.header_size + (s.header_size == 40 ? s.masks.size() * 4 : 0);
  const size_t offset = after + s.palette.size();
  size_t pixels = 0;
  // Each row is rounded up to a multiple of 4 bytes: (5 + 3) & ~3 = 8, and 15 gives 16.
  for (const auto& r : s.rows) pixels += (r.size() + 3) & ~size_t(3);
  Bytes v(offset + pixels, 0);
  v[0] = 'B';
  v[1] = 'M';
  // File size at offset 2 and pixel offset at 10; the offset points just past the palette.
  put32(v, 2, uint32_t(v.size()));
  put32(v, 10, uint32_t(offset));
  put32(v, 14, s.header_size);
  if (s.header_size == 12) {
    put16(v, 18, uint32_t(s.width));
    put16(v, 20, uint32_t(s.height));
    put16(v, 22, s.planes);
    put16(v, 24, s.bits);
  } else {
    put32(v, 18, uint32_t(s.width));
    // A negative height is stored as its two's-complement bits, which marks a top-down file.
    put32(v, 22, uint32_t(s.height));
    put16(v, 26, s.planes);
    put16(v, 28, s.bits);
    put32(v, 30, s.compression);
    // Colours-used field; it stays 0 unless a test sets it.
    put32(v, 46, s.colours_used);
    for (size_t i = 0; i < s.masks.size(); ++i) put32(v, 54 + 4 * i, s.masks[i]);
  }
  // The palette follows the header and masks; rows then start at the pixel offset, their padding
  // left zero from the initial fill.
  std::copy(s.palette.begin(), s.palette.end(), v.begin() + long(after));
  size_t at = offset;
  for (const auto& r : s.rows) {
    std::copy(r.begin(), r.end(), v.begin() + long(at));
    at += (r.size() + 3) & ~size_t(3);
  }
  return v;
}

constexpr int kW = 5, kH = 3;  // odd width: every depth needs row padding

// The picture every hand-built file holds: an index or a colour per pixel.
int index_at(int x, int y, int bits) { return (x * 37 + y * 11 + 3) % (1 << std::min(bits, 8)); }
kp::PaletteEntry palette_colour(int i) { return {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3 + 1)}; }
// uint8_t wraps the larger products, so colours vary per pixel without range checks.
kp::PaletteEntry true_colour(int x, int y) { return {uint8_t(x * 50 + 1), uint8_t(y * 80 + 2), uint8_t(x * y * 20 + 7)}; }
// 5- and 6-bit channel values and what they read as (scaled to 0..255).
int field(int x, int y, int bits) { return (x * 13 + y * 7) % (1 << bits); }
// Rounded scaling to 0..255: a 5-bit 31 gives (7905 + 15) / 31 = 255, and 16 gives 132.
uint8_t scaled(int v, int bits) {
  const int max = (1 << bits) - 1;
  return uint8_t((v * 255 + max / 2) / max);
}

struct Case {
  const char* name;
  uint32_t header_size;
  uint16_t bits;
  uint32_t compression;
  bool top_down;
};

Bytes make_file(const Case& c) {
  BmpShape s;
  s.header_size = c.header_size;
  s.width = kW;
  s.height = c.top_down ? -kH : kH;
  s.bits = c.bits;
  s.compression = c.compression;
  if (c.bits <= 8) {
    const int n = 1 << c.bits;
    for (int i = 0; i < n; ++i) {
      const kp::PaletteEntry e = palette_colour(i);
      // Palette entries are stored blue, green, red, with a fourth zero byte except in the core
      // header's three-byte entries.
      s.palette.insert(s.palette.end(), {e.b, e.g, e.r});
      if (c.header_size != 12) s.palette.push_back(0);
    }
  }
  if (c.compression == 3) {
    // Bit-field files get 5-6-5 masks at 16 bits and plain byte masks at 32.
    s.masks = c.bits == 16 ? std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}
                           : std::vector<uint32_t>{0x00FF0000, 0x0000FF00, 0x000000FF};
  }
  for (int fr = 0; fr < kH; ++fr) {
    // Bottom-up files store the picture's last row first.
    const int y = c.top_down ? fr : kH - 1 - fr;
    Bytes row;
    if (c.bits <= 8) {
      row.assign(size_t((kW * c.bits + 7) / 8), 0);
      for (int x = 0; x < kW; ++x) {
        const int bitpos = x * c.bits;
        // Pixels pack from the high bits: at 4 bits, x = 1 has bitpos 4 and shift 0, the low
        // nibble of byte 0.
        row[size_t(bitpos / 8)] |= uint8_t(index_at(x, y, c.bits) << (8 - c.bits - bitpos % 8));
      }
    } else if (c.bits == 16) {
      for (int x = 0; x < kW; ++x) {
        const bool is565 = c.compression == 3;
        // 5-6-5 with masks, 5-5-5 without; the green field uses x + 1 and blue y + 1 so the three
        // channels differ.
        const uint32_t v = is565 ? (field(x, y, 5) << 11 | field(x + 1, y, 6) << 5 | field(x, y + 1, 5))
                                 : (field(x, y, 5) << 10 | field(x + 1, y, 5) << 5 | field(x, y + 1, 5));
        row.insert(row.end(), {uint8_t(v), uint8_t(v >> 8)});
      }
    } else {
      for (int x = 0; x < kW; ++x) {
        const kp::PaletteEntry e = true_colour(x, y);
        row.insert(row.end(), {e.b, e.g, e.r});
        // The fourth byte of a 32-bit pixel is filler the reader must ignore.
        if (c.bits == 32) row.push_back(0x5A);
      }
    }
    s.rows.push_back(row);
  }
  return build(s);
}

class HandBuilt : public ::testing::TestWithParam<Case> {};

TEST_P(HandBuilt, ReadsEveryPixel) {
  const Case& c = GetParam();
  const Bytes file = make_file(c);
  kp::Image img;
  std::string why;
  ASSERT_TRUE(kp::bmp_decode(file.data(), file.size(), &img, &why)) << why;
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  // Depths up to 8 come back as one index byte per pixel, deeper ones as 24-bit colour.
  ASSERT_EQ(img.bits, c.bits <= 8 ? 8 : 24);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      kp::PaletteEntry want;
      if (c.bits <= 8) {
        want = palette_colour(index_at(x, y, c.bits));
        EXPECT_EQ(img.row(y)[x], index_at(x, y, c.bits)) << x << "," << y;
      } else if (c.bits == 16) {
        const bool is565 = c.compression == 3;
        // 16-bit channels are expected widened by scaled(), with green's width set by the 5-6-5
        // layout.
        want = {scaled(field(x, y, 5), 5), scaled(field(x + 1, y, is565 ? 6 : 5), is565 ? 6 : 5),
                scaled(field(x, y + 1, 5), 5)};
      } else {
        want = true_colour(x, y);
      }
      EXPECT_EQ(img.colour_at(x, y), want) << c.name << " at " << x << "," << y;
    }
}

// Each Case's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(
    Depths, HandBuilt,
    ::testing::Values(Case{"Bits8BottomUp", 40, 8, 0, false}, Case{"Bits8TopDown", 40, 8, 0, true},
                      Case{"Bits24BottomUp", 40, 24, 0, false}, Case{"Bits24TopDown", 40, 24, 0, true},
                      Case{"Bits4", 40, 4, 0, false}, Case{"Bits1", 40, 1, 0, true},
                      Case{"Bits32", 40, 32, 0, false}, Case{"Bits32Masks", 40, 32, 3, true},
                      Case{"Bits16Plain555", 40, 16, 0, false}, Case{"Bits16Masks565", 40, 16, 3, false},
                      Case{"Bits16MasksInV5Header", 124, 16, 3, true}, Case{"V4Header24", 108, 24, 0, false},
                      Case{"CoreHeader8", 12, 8, 0, false}, Case{"CoreHeader24", 12, 24, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

kp::Image random_image(int w, int h, int bits, uint32_t seed) {
  kp::Image img;
  EXPECT_TRUE(img.allocate(w, h, bits));
  // A linear congruential sequence fills every pixel byte, and the seed makes each image
  // repeatable.
  for (auto& p : img.pixels) p = uint8_t((seed = seed * 214013u + 2531011u) >> 16);
  if (bits == 8) {
    // 8-bit images get all 256 palette entries from a second sequence, so the whole palette is
    // round-tripped.
    img.palette_size = 256;
    for (auto& e : img.palette) {
      seed = seed * 69069u + 1;
      e = {uint8_t(seed >> 3), uint8_t(seed >> 11), uint8_t(seed >> 19)};
    }
  }
  return img;
}

TEST(BmpWrite, RoundTripsAllRowPaddings) {
  // Widths 1 to 9 cover every row padding remainder at both depths.
  for (int bits : {8, 24})
    for (int w = 1; w <= 9; ++w)
      for (int h = 1; h <= 4; ++h) {
        const kp::Image img = random_image(w, h, bits, uint32_t(w * 100 + h + bits));
        Bytes file;
        ASSERT_TRUE(kp::bmp_encode(img, &file));
        kp::Image back;
        std::string why;
        ASSERT_TRUE(kp::bmp_decode(file.data(), file.size(), &back, &why)) << why;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.bits, bits);
        EXPECT_EQ(back.pixels, img.pixels) << bits << " bits " << w << "x" << h;
        if (bits == 8) {
          EXPECT_EQ(back.palette, img.palette);
        }
      }
}

TEST(BmpWrite, HeadersAreExactAndRowsBottomUp) {
  struct {
    int bits;
    uint32_t offset, stride;
  } cases[] = {{8, 1078, 8}, {24, 54, 16}};
  for (const auto& c : cases) {
    const kp::Image img = random_image(5, 3, c.bits, 42);
    Bytes f;
    ASSERT_TRUE(kp::bmp_encode(img, &f));
    ASSERT_EQ(f.size(), c.offset + 3 * c.stride);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(get32(f, 2), f.size());
    EXPECT_EQ(get32(f, 6), 0u);  // reserved
    EXPECT_EQ(get32(f, 10), c.offset);
    EXPECT_EQ(get32(f, 14), 40u);
    EXPECT_EQ(get32(f, 18), 5u);
    EXPECT_EQ(get32(f, 22), 3u);  // positive height: bottom-up
    EXPECT_EQ(f[26] | f[27] << 8, 1);
    EXPECT_EQ(f[28] | f[29] << 8, c.bits);
    EXPECT_EQ(get32(f, 30), 0u);
    // The image size field holds the padded pixel bytes, 3 × stride.
    EXPECT_EQ(get32(f, 34), 3 * c.stride);
    EXPECT_EQ(get32(f, 46), c.bits == 8 ? 256u : 0u);
    // The first stored row is the picture's bottom row; padding bytes are zero.
    for (int fr = 0; fr < 3; ++fr) {
      const uint8_t* row = f.data() + c.offset + fr * c.stride;
      const uint8_t* want = img.row(2 - fr);
      for (int x = 0; x < 5; ++x) {
        if (c.bits == 8) {
          EXPECT_EQ(row[x], want[x]);
        } else {
          // Image rows hold red first while the file holds blue first, so bytes 0 and 2 swap.
          EXPECT_EQ(row[3 * x], want[3 * x + 2]);  // stored blue, green, red
          EXPECT_EQ(row[3 * x + 2], want[3 * x]);
        }
      }
      // Padding starts after 5 × bits / 8 bytes: 5 at 8 bits, 15 at 24.
      for (uint32_t p = uint32_t(5 * c.bits / 8); p < c.stride; ++p) EXPECT_EQ(row[p], 0);
    }
  }
}

TEST(BmpWrite, FilesAndFailures) {
  scratch::Dir tmp;
  const std::string path = tmp / "round.bmp";
  const kp::Image img = random_image(7, 5, 24, 5);
  std::string why;
  ASSERT_TRUE(kp::bmp_write(path, img, &why)) << why;
  kp::Image back;
  ASSERT_TRUE(kp::bmp_read(path, &back, &why)) << why;
  EXPECT_EQ(back.pixels, img.pixels);
  // A missing file fails with a reason that names the path.
  EXPECT_FALSE(kp::bmp_read(tmp / "missing.bmp", &back, &why));
  EXPECT_NE(why.find("missing.bmp"), std::string::npos);
  EXPECT_FALSE(kp::bmp_write("/nonexistent-dir/x.bmp", img, &why));
  kp::Image empty;
  Bytes out;
  // An Image that was never allocated cannot be encoded.
  EXPECT_FALSE(kp::bmp_encode(empty, &out, &why));
}

// Real third-party pictures (assimp-testmodels). Pixel values were read with an
// independent converter; the sums cover every channel of every pixel.
TEST(BmpRealFiles, MatchIndependentDecoder) {
  const std::string root = "/usr/share/assimp/models/";
  // Skipped, not failed, when the pictures are absent.
  if (!std::filesystem::exists(root + "MD2/faerie2.bmp")) GTEST_SKIP() << "assimp-testmodels not installed";
  struct Pixel {
    int x, y;
    kp::PaletteEntry c;
  };
  struct File {
    const char* path;
    int w, h, bits;
    long long sum;
    std::vector<Pixel> pixels;
  } files[] = {
      {"MD2/faerie2.bmp", 220, 193, 8, 7261995,
       {{0, 0, {0, 0, 0}}, {0, 192, {9, 15, 0}}, {219, 192, {0, 23, 26}}, {73, 38, {44, 15, 0}}, {17, 101, {187, 0, 0}}}},
      {"MD2/sydney.bmp", 308, 193, 8, 6824165,
       {{0, 0, {75, 75, 75}}, {154, 96, {0, 0, 0}}, {17, 101, {103, 79, 59}}}},
      {"LWO/LWO2/white.bmp", 1, 1, 24, 765, {{0, 0, {255, 255, 255}}}},
  };
  for (const auto& f : files) {
    kp::Image img;
    std::string why;
    ASSERT_TRUE(kp::bmp_read(root + f.path, &img, &why)) << why;
    EXPECT_EQ(img.width, f.w);
    EXPECT_EQ(img.height, f.h);
    EXPECT_EQ(img.bits, f.bits);
    long long sum = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const kp::PaletteEntry c = img.colour_at(x, y);
        // Sums red, green and blue over all pixels; the 1 × 1 white file gives 3 × 255 = 765.
        sum += c.r + c.g + c.b;
      }
    EXPECT_EQ(sum, f.sum) << f.path;
    for (const auto& p : f.pixels) EXPECT_EQ(img.colour_at(p.x, p.y), p.c) << f.path << " " << p.x << "," << p.y;
    // And it survives our own writer unchanged.
    Bytes again;
    ASSERT_TRUE(kp::bmp_encode(img, &again));
    kp::Image back;
    // Re-encoding must keep the pixel bytes unchanged.
    ASSERT_TRUE(kp::bmp_decode(again.data(), again.size(), &back));
    EXPECT_EQ(back.pixels, img.pixels);
  }
}

// A valid 8-bit 4 × 2 file (no row padding, so every shorter prefix is truncated).
Bytes small_valid() {
  BmpShape s;
  s.width = 4;
  s.height = 2;
  // 256 four-byte entries of 0x40 fill the palette, making the file 14 + 40 + 1024 + 8 = 1086
  // bytes.
  s.palette.assign(256 * 4, 0x40);
  s.rows = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  return build(s);
}

TEST(BmpBadInput, EveryTruncationFails) {
  for (const Bytes& good : {small_valid(), make_file({"", 40, 24, 0, false}), make_file({"", 40, 16, 3, false}),
                            make_file({"", 12, 8, 0, false})}) {
    kp::Image img;
    ASSERT_TRUE(kp::bmp_decode(good.data(), good.size(), &img));
    // The last row may lack its padding (at most 3 bytes); anything shorter fails.
    for (size_t n = 0; n + 3 < good.size(); ++n) {
      std::string why;
      EXPECT_FALSE(kp::bmp_decode(good.data(), n, &img, &why)) << n;
      EXPECT_FALSE(why.empty());
    }
  }
  kp::Image img;
  // A null pointer with a nonzero length must fail too.
  EXPECT_FALSE(kp::bmp_decode(nullptr, 100, &img));
}

TEST(BmpBadInput, DamagedFieldsFailCleanly) {
  struct Damage {
    const char* what;
    size_t at;
    int width;  // 2 or 4 bytes
    uint32_t value;
  } damages[] = {
      {"signature", 0, 2, 'X' | 'B' << 8},
      {"header size 0", 14, 4, 0},
      {"header size 13", 14, 4, 13},
      {"header size 64", 14, 4, 64},
      {"header size past the file", 14, 4, 124000},
      {"width 0", 18, 4, 0},
      {"negative width", 18, 4, uint32_t(-4)},
      {"huge width", 18, 4, 40000},
      {"height 0", 22, 4, 0},
      {"height INT_MIN", 22, 4, uint32_t(INT_MIN)},
      {"huge height", 22, 4, 40000},
      {"huge top-down height", 22, 4, uint32_t(-40000)},
      {"large but legal size, no pixels", 18, 4, 30000},
      {"planes 0", 26, 2, 0},
      {"planes 2", 26, 2, 2},
      {"bits 0", 28, 2, 0},
      {"bits 2", 28, 2, 2},
      {"bits 7", 28, 2, 7},
      {"bits 64", 28, 2, 64},
      {"bits 24, too few pixels", 28, 2, 24},
      {"RLE8", 30, 4, 1},
      {"bit fields on 8 bits", 30, 4, 3},
      {"JPEG inside", 30, 4, 4},
      {"unknown compression", 30, 4, 99},
      {"palette count 257", 46, 4, 257},
      {"palette count huge", 46, 4, 0xFFFFFFFF},
      {"pixel offset 0", 10, 4, 0},
      {"pixel offset inside header", 10, 4, 30},
      {"pixel offset inside palette", 10, 4, 54 + 100},
      {"pixel offset at end", 10, 4, 54 + 1024 + 8},
      {"pixel offset huge", 10, 4, 0xFFFFFFFF},
  };
  // Each damage changes one field of small_valid: width 4, height 2, 8 bits, pixels at 1078, so 54
  // + 1024 + 8 is the file's end.
  const Bytes good = small_valid();
  for (const auto& d : damages) {
    Bytes f = good;
    if (d.width == 2)
      put16(f, d.at, d.value);
    else
      put32(f, d.at, d.value);
    kp::Image img;
    std::string why;
    EXPECT_FALSE(kp::bmp_decode(f.data(), f.size(), &img, &why)) << d.what;
    EXPECT_FALSE(why.empty()) << d.what;
  }
}

TEST(BmpBadInput, BadMasksAndShortPalettes) {
  Bytes f = make_file({"", 40, 16, 3, false});
  kp::Image img;
  ASSERT_TRUE(kp::bmp_decode(f.data(), f.size(), &img));
  for (uint32_t mask : {0u, 0x0F0Fu}) {
    Bytes g = f;
    // Offset 54 holds the red mask after the 40-byte header; both 0 and 0x0F0F, whose bits are not
    // contiguous, are refused.
    put32(g, 54, mask);
    EXPECT_FALSE(kp::bmp_decode(g.data(), g.size(), &img)) << mask;
  }
  // Fewer colours than the palette room before the pixels: fine.
  Bytes p = small_valid();
  put32(p, 46, 200);
  // 200 colours fit the 256-entry room before the pixels, and palette_size reports 200.
  EXPECT_TRUE(kp::bmp_decode(p.data(), p.size(), &img));
  EXPECT_EQ(img.palette_size, 200);
  Bytes q = make_file({"", 40, 4, 0, false});
  put32(q, 46, 256);  // a 16-entry palette said to hold 256 runs into the pixels
  EXPECT_FALSE(kp::bmp_decode(q.data(), q.size(), &img));
}

// Random damage to valid files never crashes or reads outside them (ASan watches).
TEST(BmpBadInput, RandomDamageNeverCrashes) {
  const std::vector<Bytes> seeds = {small_valid(), make_file({"", 40, 24, 0, true}), make_file({"", 40, 16, 3, false}),
                                    make_file({"", 40, 4, 0, false}), make_file({"", 12, 8, 0, false}),
                                    make_file({"", 124, 16, 3, true})};
  uint32_t rng = 2024;
  // Same multiplier as random_image, keeping the bits above the lowest eight.
  const auto next = [&rng] { return (rng = rng * 214013u + 2531011u) >> 8; };
  int accepted = 0;
  for (int iter = 0; iter < 4000; ++iter) {
    Bytes f = seeds[size_t(iter) % seeds.size()];
    const int hits = 1 + int(next() % 4);
    for (int k = 0; k < hits; ++k) {
      // One to four bytes, all within the first 70, are overwritten.
      const size_t at = next() % std::min<size_t>(f.size(), 70);  // headers and palette start
      f[at] = uint8_t(next());
    }
    // A quarter of the time the file is also cut to a random length below its size.
    if (next() % 4 == 0) f.resize(next() % f.size());
    // An exact-size copy so ASan sees any read past the end.
    std::vector<uint8_t> exact(f.begin(), f.end());
    kp::Image img;
    if (kp::bmp_decode(exact.data(), exact.size(), &img)) {
      ++accepted;
      // Any accepted image must hold exactly width × height × bytes per pixel.
      ASSERT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height) * size_t(img.bits / 8));
    }
  }
  // Some damaged files must still decode, so the loop reaches the reader past its checks.
  EXPECT_GT(accepted, 0);
}

}  // namespace
