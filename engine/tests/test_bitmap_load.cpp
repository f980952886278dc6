// Loading bitmaps: which file a name loads, the identity of bitmaps, transparency, the swap
// cache and its invalidation, working copies, JPEG pictures and their filter, real pictures
// of other programs, and bad files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "kplatform/paths.h"
#include "render/bitmaps/bitmap_convert.h"
#include "render/bitmaps/filter.h"
#include "render/bitmaps/jpeg.h"
#include "render/bitmaps/swap.h"
#include "support/bitmap_fixture.h"

namespace {

const std::vector<kp::PaletteEntry> kRedBlue = {{255, 0, 0}, {0, 0, 255}};

int count_value(KAVREL_HANDLE b, int value) {
  int n = 0;
  const int size = Kavrel_bitmap_get_width(b) * Kavrel_bitmap_get_height(b);
  for (int i = 0; i < size; i++) n += Kavrel_bitmap_get_memory(b)[i] == value;
  return n;
}

TEST_F(BitmapTest, NameWithoutExtensionLoadsTheNewerPicture) {
  write_bmp8("pic.bmp", 4, 4, std::vector<uint8_t>(16, 0), kRedBlue);  // red
  // A blue JPEG beside it.
  write_bmp8("blue.bmp", 4, 4, std::vector<uint8_t>(16, 1), kRedBlue);
  ASSERT_EQ(Kavrel_utilities_bmp2jpg(path("blue.bmp").c_str()), 0);
  ASSERT_EQ(std::rename(path("blue.jpg").c_str(), path("pic.jpg").c_str()), 0);

  auto average_red = [&](int64_t bmp_time, int64_t jpg_time) {
    set_mtime(path("pic.bmp"), bmp_time);
    set_mtime(path("pic.jpg"), jpg_time);
    KAVREL_HANDLE b = Kavrel_bitmap_load(path("pic").c_str(), -1);
    EXPECT_NE(b, nullptr);
    int red = b ? as_bitmap(b)->info.average.r : -1;
    Kavrel_bitmap_unload(b);
    return red;
  };
  EXPECT_LT(average_red(1000, 2000), 32);   // the JPEG (blue) is newer
  EXPECT_EQ(average_red(3000, 2000), 255);  // the BMP (red) is newer
  EXPECT_EQ(average_red(3000, 3000), 255);  // equal times: the BMP

  // A JBM file counts as time 0: it is loaded only when there is no BMP nor JPEG.
  ASSERT_EQ(Kavrel_utilities_bmp2jpg(path("blue.bmp").c_str()), 0);  // blue.jpg again
  write_bmp8("solo.bmp", 4, 4, std::vector<uint8_t>(16, 0), kRedBlue);
  ASSERT_EQ(bmp2jbmx(path("blue.bmp").c_str(), path("solo.jbm").c_str()), 0);
  set_mtime(path("solo.bmp"), 1);
  KAVREL_HANDLE b = Kavrel_bitmap_load(path("solo").c_str(), -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(as_bitmap(b)->info.average.r, 255);
  Kavrel_bitmap_unload(b);
  ASSERT_EQ(std::remove(path("solo.bmp").c_str()), 0);
  b = Kavrel_bitmap_load(path("solo").c_str(), -1);
  ASSERT_NE(b, nullptr);
  EXPECT_GT(as_bitmap(b)->info.average.b, 224);  // the JBM made from the blue JPEG's BMP

  EXPECT_EQ(Kavrel_bitmap_load(path("none").c_str(), -1), nullptr);
  EXPECT_NE(error_log_text().find("Cant find bitmap " + path("none") + ".bmp nor " + path("none") + ".jpg nor " +
                                  path("none") + ".jbm\n"),
            std::string::npos);
}

TEST_F(BitmapTest, SameNameAndIndexIsTheSameBitmap) {
  std::string bmp = write_bmp8("Door.bmp", 4, 4, {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}, kRedBlue);
  KAVREL_HANDLE a = Kavrel_bitmap_load(bmp.c_str(), -1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Kavrel_bitmap_load(bmp.c_str(), -1), a);
  EXPECT_EQ(Kavrel_bitmap_get_handle("elsewhere\\DOOR.JPG", -1), a);
  EXPECT_EQ(Kavrel_bitmap_get_name(a), bitmap_name_of_path(bmp));

  // Another transparent index makes another bitmap, and index 0 is the most frequent
  // colour (blue here, although it is entry 1 of the file's palette).
  KAVREL_HANDLE t = Kavrel_bitmap_load(bmp.c_str(), 0);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t, a);
  EXPECT_EQ(Kavrel_bitmap_get_first_bitmap(), t);
  EXPECT_EQ(Kavrel_bitmap_get_next(t), a);
  EXPECT_EQ(count_value(t, 255), 12);
  int r, g, b;
  ASSERT_EQ(Kavrel_bitmap_get_transparent_rgb(t, &r, &g, &b), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(b, 248);  // as the normal palette shows it
  EXPECT_EQ(Kavrel_bitmap_get_transparent_rgb(a, &r, &g, &b), -1);
  EXPECT_EQ(Kavrel_bitmap_index_to_rgb(a, 1, &r, &g, &b), 0);
  EXPECT_EQ(r, 248);
  EXPECT_EQ(Kavrel_bitmap_index_to_rgb(a, 2, &r, &g, &b), -1);
  EXPECT_EQ(Kavrel_bitmap_rgb_color_to_index(a, 200, 10, 10), 1);
}

TEST_F(BitmapTest, PixelValue255IsAHoleOnlyInATransparentBitmap) {
  // 256 colours, colour 7 the most frequent.
  std::vector<kp::PaletteEntry> palette;
  for (int i = 0; i < 256; i++) palette.push_back(kp::PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  std::vector<uint8_t> px;
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 256; x++) px.push_back(y < 2 ? uint8_t(x) : 7);
  std::string bmp = write_bmp8("many.bmp", 256, 4, px, palette);
  KAVREL_HANDLE opaque = Kavrel_bitmap_load(bmp.c_str(), -1);
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(Kavrel_bitmap_get_palette_size(opaque), 256);
  EXPECT_EQ(count_value(opaque, 255), 2);  // the least used colour, a colour like any other
  KAVREL_HANDLE clear = Kavrel_bitmap_load(bmp.c_str(), 0);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(count_value(clear, 255), 2 + 512);  // only the transparent colour's pixels
}

TEST_F(BitmapTest, SwapFileIsReusedUntilThePictureChanges) {
  std::string bmp = write_bmp8("wall.bmp", 4, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, kRedBlue);
  set_mtime(bmp, 5000);
  KAVREL_HANDLE b = Kavrel_bitmap_load(bmp.c_str(), -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pixels(b)[0], 0);
  Kavrel_bitmap_unload(b);

  // Mark the cached picture: a reload that shows the mark read the swap file.
  std::string swap = read(path("wall.bmp_swap"));
  const size_t image_at = 268 + bitmap_name_of_path(bmp).size() + 1;
  ASSERT_GT(swap.size(), image_at + 8);
  swap[image_at + 8] = 1;
  ASSERT_TRUE(kp::atomic_write(path("wall.bmp_swap"), swap));
  b = Kavrel_bitmap_load(bmp.c_str(), -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pixels(b)[0], 1);
  Kavrel_bitmap_unload(b);

  // Another transparent index, or a new modification time, converts the picture again.
  set_mtime(bmp, 6000);
  b = Kavrel_bitmap_load(bmp.c_str(), -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pixels(b)[0], 0);
  swap = read(path("wall.bmp_swap"));
  EXPECT_EQ(static_cast<uint8_t>(swap[4]) | (static_cast<uint8_t>(swap[5]) << 8), 6000);

  // A damaged swap file is ignored and made again.
  Kavrel_bitmap_unload(b);
  ASSERT_TRUE(kp::atomic_write(path("wall.bmp_swap"), swap.substr(0, 300)));
  b = Kavrel_bitmap_load(bmp.c_str(), -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pixels(b)[0], 0);
  EXPECT_EQ(read(path("wall.bmp_swap")), swap);
}

TEST_F(BitmapTest, CopyBeforeLoadingWritesNothingBesideThePictures) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", COPY_BITMAPS_BEFORE_LOADING), 0);
  std::string bmp = write_bmp8("crate.bmp", 8, 8, std::vector<uint8_t>(64, 1), kRedBlue);
  std::string jbm_source = write_bmp8("box.bmp", 8, 8, std::vector<uint8_t>(64, 0), kRedBlue);
  ASSERT_EQ(bmp2jbmx(jbm_source.c_str(), path("box.jbm").c_str()), 0);
  ASSERT_EQ(std::remove(jbm_source.c_str()), 0);
  EXPECT_NE(Kavrel_bitmap_load(bmp.c_str(), -1), nullptr);
  EXPECT_NE(Kavrel_bitmap_load(path("box").c_str(), -1), nullptr);  // its CLR file is copied too
  EXPECT_FALSE(kp::file_exists(path("crate.bmp_swap")));
  EXPECT_FALSE(kp::file_exists(path("box.bmp_swap")));
  EXPECT_TRUE(kp::file_exists(path("crate.bmp")));
  EXPECT_TRUE(kp::file_exists(path("box.jbm")));
}

TEST_F(BitmapTest, ReadOnlyFolderLoadsWithoutCache) {
  if (geteuid() == 0) GTEST_SKIP() << "a folder is never read-only for root";
  ASSERT_TRUE(kp::make_dirs(path("ro")));
  std::string bmp = write_bmp8("ro/stone.bmp", 8, 8, std::vector<uint8_t>(64, 1), kRedBlue);
  ASSERT_EQ(chmod(path("ro").c_str(), 0555), 0);
  EXPECT_NE(Kavrel_bitmap_load(bmp.c_str(), -1), nullptr);
  EXPECT_FALSE(kp::file_exists(path("ro/stone.bmp_swap")));
  chmod(path("ro").c_str(), 0755);
}

// A smooth picture: red across, green down, blue constant.
kp::PaletteEntry gradient(int x, int y) { return {uint8_t(x * 4), uint8_t(y * 4), 96}; }

TEST_F(BitmapTest, JpegRoundTripKeepsTheColours) {
  write_bmp24("grad.bmp", 64, 64, gradient);
  ASSERT_EQ(Kavrel_utilities_bmp2jpg(path("grad.bmp").c_str()), 0);
  KAVREL_HANDLE b = Kavrel_bitmap_load(path("grad.jpg").c_str(), -1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(Kavrel_bitmap_get_width(b), 64);
  auto error_against_gradient = [&](KAVREL_HANDLE h) {
    double error = 0;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) {
        int r, g, bl;
        Kavrel_bitmap_index_to_rgb(h, pixels(h)[y * 64 + x], &r, &g, &bl);
        kp::PaletteEntry e = gradient(x, y);
        error += std::abs(r - e.r) + std::abs(g - e.g) + std::abs(bl - e.b);
      }
    return error / (64 * 64 * 3);
  };
  EXPECT_LT(error_against_gradient(b), 8.0);
  EXPECT_TRUE(kp::file_exists(path("grad.bmp_swap")));
  EXPECT_FALSE(kp::file_exists(path("grad.jbm")));  // no intermediate files remain

  // And back out through the bitmap's own JPEG writer.
  ASSERT_EQ(Kavrel_bitmap_save(b, path("again.jpg").c_str()), 0);
  KAVREL_HANDLE again = Kavrel_bitmap_load(path("again.jpg").c_str(), -1);
  ASSERT_NE(again, nullptr);
  EXPECT_LT(error_against_gradient(again), 10.0);
}

TEST(BitmapFilter, PassesVisitRowsBottomFirst) {
  IndexedPicture p;
  p.width = 5;
  p.height = 4;
  p.colours = {{0, 0, 0}, {10, 0, 0}};
  p.pixels = {1, 1, 1, 1, 1,  //
              1, 1, 1, 1, 1,  //
              1, 1, 1, 1, 1,  //
              0, 0, 0, 0, 0};
  FilterRules rules;
  std::string text = "0 0 0\n50\n3 1000\n";
  ASSERT_TRUE(filter_parse(text.data(), text.size(), &rules, nullptr));
  filter_apply(&p, rules);
  const std::vector<uint8_t> expected = {1, 1, 1, 1, 1,  //
                                         1, 1, 0, 0, 1,  //
                                         1, 0, 0, 0, 1,  //
                                         0, 0, 0, 0, 0};
  EXPECT_EQ(p.pixels, expected);

  // The first limit alone: colour 1 lies at squared distance 100 from the filter colour.
  p.pixels.assign(20, 1);
  text = "0 0 0\n101\n";
  ASSERT_TRUE(filter_parse(text.data(), text.size(), &rules, nullptr));
  filter_apply(&p, rules);  // no pixel of colour 0: colour 1 is the nearest used colour
  EXPECT_EQ(p.pixels, std::vector<uint8_t>(20, 1));
  EXPECT_FALSE(filter_parse("1 2", 3, &rules, nullptr));
}

TEST_F(BitmapTest, JpegWithTransparencyWritesAndUsesItsFilter) {
  auto sprite = [](int x, int y) {
    bool inside = x >= 10 && x < 22 && y >= 10 && y < 22;
    return inside ? kp::PaletteEntry{20, 200, 40} : kp::PaletteEntry{255, 0, 255};
  };
  write_bmp24("sprite.bmp", 32, 32, sprite);
  ASSERT_EQ(Kavrel_utilities_bmp2jpg(path("sprite.bmp").c_str()), 0);
  ASSERT_EQ(std::remove(path("sprite.bmp").c_str()), 0);
  KAVREL_HANDLE b = Kavrel_bitmap_load(path("sprite").c_str(), 0);
  ASSERT_NE(b, nullptr);

  std::string flt = read(path("sprite.flt"));
  EXPECT_NE(flt.find("\n20000\n8\t 1000000\n6\t 22000\n3\t 24000\n6\t 28000\n8\t 1000000\n"), std::string::npos) << flt;
  int holes = 0, wrong = 0;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      bool hole = pixels(b)[y * 32 + x] == 255;
      bool background = !(x >= 10 && x < 22 && y >= 10 && y < 22);
      holes += hole;
      wrong += hole != background;
    }
  EXPECT_EQ(wrong, 0) << holes;
}

// Real pictures made by other programs: copied into the test's folder, loaded, and compared
// with what the platform's own BMP reader sees in them.
TEST_F(BitmapTest, ThirdPartyPicturesLoad) {
  const std::string root = "/usr/share/assimp/models/";
  if (!kp::file_exists(root + "MD2/faerie2.bmp")) GTEST_SKIP() << "assimp-testmodels is not installed";
  for (const char* name : {"MD2/faerie2.bmp", "MD2/sydney.bmp", "LWO/LWO2/white.bmp"}) {
    std::string copy = path(kp::path_base_name(name));
    ASSERT_TRUE(kp::file_copy(root + name, copy));
    kp::Image image;
    ASSERT_TRUE(kp::bmp_read(copy, &image));
    KAVREL_HANDLE b = Kavrel_bitmap_load(copy.c_str(), -1);
    ASSERT_NE(b, nullptr) << name;
    const int w = Kavrel_bitmap_get_width(b), h = Kavrel_bitmap_get_height(b), n = Kavrel_bitmap_get_palette_size(b);
    EXPECT_EQ(w, bitmap_texture_get_power_of_two_number(image.width, BITMAP_ROUND_NEAREST)) << name;
    EXPECT_EQ(h, bitmap_texture_get_power_of_two_number(image.height, BITMAP_ROUND_NEAREST)) << name;
    for (int i = 0; i < w * h; i++) ASSERT_LT(pixels(b)[i], n) << name;
    if (image.bits == 8) {  // the average colour of the original pixels
      uint64_t sum[3] = {0, 0, 0};
      for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
          kp::PaletteEntry c = image.colour_at(x, y);
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
      const uint64_t count = uint64_t(image.width) * image.height;
      EXPECT_EQ(as_bitmap(b)->info.average, (Rgb8{uint8_t(sum[0] / count), uint8_t(sum[1] / count), uint8_t(sum[2] / count)}))
          << name;
    }
  }
  std::string jpg = root + "3DS/IMAGE1.jpg";
  if (kp::file_exists(jpg)) {
    ASSERT_TRUE(kp::file_copy(jpg, path("image1.jpg")));
    KAVREL_HANDLE b = Kavrel_bitmap_load(path("image1.jpg").c_str(), -1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Kavrel_bitmap_get_width(b), 512);   // 400 is nearer 512 than 256
    EXPECT_EQ(Kavrel_bitmap_get_height(b), 256);  // 300 is nearer 256 than 512
    EXPECT_LE(Kavrel_bitmap_get_palette_size(b), 256);
  }
}

TEST_F(BitmapTest, BadPicturesAreReportedAndLeaveTheTableAlone) {
  std::string good = write_bmp8("good.bmp", 8, 8, std::vector<uint8_t>(64, 1), kRedBlue);
  std::string bytes = read(good);
  KAVREL_HANDLE first = Kavrel_bitmap_load(good.c_str(), -1);
  ASSERT_NE(first, nullptr);

  ASSERT_TRUE(kp::atomic_write(path("cut.bmp"), bytes.substr(0, bytes.size() - 10)));
  EXPECT_EQ(Kavrel_bitmap_load(path("cut.bmp").c_str(), -1), nullptr);
  EXPECT_NE(error_log_text().find("bmp2jbmx: Bitmap file is probably truncated\n"), std::string::npos);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "read_jbm256: failed to convert to jbm format ");

  std::string deep = bytes;
  deep[28] = 16;  // bits per pixel
  ASSERT_TRUE(kp::atomic_write(path("deep.bmp"), deep));
  EXPECT_EQ(Kavrel_bitmap_load(path("deep.bmp").c_str(), -1), nullptr);
  EXPECT_NE(error_log_text().find("bmp2jbmx: Bitmap file is not in 8 or 24 bits per pixel format ! (it is in 16 format)"),
            std::string::npos);

  ASSERT_TRUE(kp::atomic_write(path("junk.jpg"), std::string("not a picture")));
  EXPECT_EQ(Kavrel_bitmap_load(path("junk.jpg").c_str(), -1), nullptr);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "read_jbm256: failed to convert jpg to bmp\n");

  ASSERT_TRUE(kp::atomic_write(path("lost.jbm"), std::string("\x07\x00\x02\x00\x02\x00\x00\x00\x00\x00\x00\x00", 12)));
  EXPECT_EQ(Kavrel_bitmap_load(path("lost.jbm").c_str(), -1), nullptr);  // no CLR file
  EXPECT_NE(std::string(Kavrel_engine_get_last_error()).find("set_palettes: cant load clr_file"), std::string::npos);

  EXPECT_EQ(Kavrel_bitmap_get_first_bitmap(), first);
  EXPECT_EQ(Kavrel_bitmap_get_next(first), nullptr);
  EXPECT_EQ(Kavrel_bitmap_load(nullptr, -1), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_bitmap_load: got a NULL string\n");
}

TEST_F(BitmapTest, ResampledPixelMostlyTransparentIsTransparent) {
  // Background (most frequent, so transparent index 0) and one object colour.
  std::string bmp = write_bmp8("patch.bmp", 4, 2, {0, 0, 0, 0, 0, 0, 0, 1}, kRedBlue);
  KAVREL_HANDLE b = Kavrel_bitmap_load(bmp.c_str(), 0);
  ASSERT_NE(b, nullptr);
  KAVREL_HANDLE half = Kavrel_bitmap_resample(b, 2, 1);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(pixels(half)[0], 255);  // wholly transparent
  EXPECT_EQ(pixels(half)[1], 255);  // three quarters transparent
  KAVREL_HANDLE full = Kavrel_bitmap_resample(b, 8, 4);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(count_value(full, 255), 28);  // the object covers 2 x 2 of 8 x 4
  EXPECT_STRNE(Kavrel_bitmap_get_name(full), Kavrel_bitmap_get_name(b));
}

}  // namespace
