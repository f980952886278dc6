// Picture utilities: pictures copied on device contexts (placement beside text, stretching,
// OR merging), windows through the rendering side's provider, saving and converting
// picture files.
#include <gtest/gtest.h>

#include "kplatform/dc.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/bitmaps/pixel_format.h"
#include "support/bitmap_fixture.h"

namespace {

// The surface the test provider returns. It stays null until the window test points it at a
// surface on its own stack. TearDown resets it so no later test can reach that dead surface.
kp::Surface* g_window = nullptr;
// Ignores its argument and returns whatever g_window holds. With g_window null, paste and
// screenshot find no window and fail.
kp::Surface* window_surface(void*) { return g_window; }

class PictureTest : public BitmapTest {
 protected:
  void TearDown() override {
    // Clears the provider before g_window is cleared, so nothing runs with a provider whose
    // surface is already gone.
    picture_set_window_surface_provider(nullptr);
    g_window = nullptr;
    BitmapTest::TearDown();
  }
  // A 4 x 2 picture: left half red, right half blue.
  KAVREL_PICTURE red_blue() {
    // Columns 0 and 1 are red, columns 2 and 3 are blue, on both rows.
    write_bmp24("rb.bmp", 4, 2, [](int x, int) { return x < 2 ? kp::PaletteEntry{255, 0, 0} : kp::PaletteEntry{0, 0, 255}; });
    return Kavrel_utilities_load_bitmap_from_file(path("rb.bmp").c_str());
  }
};

TEST_F(PictureTest, CopyOnADeviceContextBesideText) {
  kp::Surface screen;
  ASSERT_TRUE(screen.create(40, 20, kp::PixelFormat::Rgb565));
  kp::DC dc(&screen);
  dc.set_bk_mode(kp::BkMode::Transparent);
  dc.set_text_colour(kp::rgb(255, 255, 255));
  // The text width from text_out places the picture right where the text ends.
  const int text_width = dc.text_out(2, 1, "Hi");
  KAVREL_PICTURE picture = red_blue();
  ASSERT_NE(picture, nullptr);
  int w = 0, h = 0;
  ASSERT_EQ(Kavrel_utilities_get_bitmap_size(picture, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);

  // Right after the text, at its own size.
  ASSERT_EQ(Kavrel_utilities_copy_bitmap_on_dc(reinterpret_cast<KAVREL_DC>(&dc), picture, 2 + text_width, 1, 0, 0), 0);
  // A width and height of 0 keep the picture's own 4 x 2 size. The Rgb565 surface keeps five bits
  // of red and blue, so 255 reads back as 248.
  EXPECT_EQ(dc.get_pixel(2 + text_width, 1), kp::rgb(248, 0, 0));
  // Offset +3 is the picture's last column (blue) and +4 lies past it, where the surface is still
  // black.
  EXPECT_EQ(dc.get_pixel(2 + text_width + 3, 2), kp::rgb(0, 0, 248));
  EXPECT_EQ(dc.get_pixel(2 + text_width + 4, 1), kp::rgb(0, 0, 0));
  bool text_kept = false;
  // White text on Rgb565 reads back as 248, 252, 248. One such pixel left in the text's box shows
  // the copy did not paint over the text.
  for (int y = 1; y < 17; y++)
    for (int x = 2; x < 2 + text_width; x++) text_kept |= dc.get_pixel(x, y) == kp::rgb(248, 252, 248);
  EXPECT_TRUE(text_kept);

  // Stretched to 8 x 4: each source pixel covers 2 x 2.
  ASSERT_EQ(Kavrel_utilities_copy_bitmap_on_dc(reinterpret_cast<KAVREL_DC>(&dc), picture, 30, 10, 8, 4), 0);
  // At 8 x 4, destination x 33 is source column (33 - 30) / 2 = 1, which is red. Destination x 34
  // is column 2, the first blue one.
  EXPECT_EQ(dc.get_pixel(33, 13), kp::rgb(248, 0, 0));
  EXPECT_EQ(dc.get_pixel(34, 10), kp::rgb(0, 0, 248));

  // A null device context is refused with -1.
  EXPECT_EQ(Kavrel_utilities_copy_bitmap_on_dc(nullptr, picture, 0, 0, 0, 0), -1);
  int not_a_picture = 0;
  // A pointer that was never returned as a picture is refused with -1.
  EXPECT_EQ(Kavrel_utilities_copy_bitmap_on_dc(reinterpret_cast<KAVREL_DC>(&dc),
                                               reinterpret_cast<KAVREL_PICTURE>(&not_a_picture), 0, 0, 0, 0),
            -1);
  EXPECT_EQ(Kavrel_utilities_delete_bitmap(picture), 0);
  // A picture already deleted is refused when deleted a second time.
  EXPECT_EQ(Kavrel_utilities_delete_bitmap(picture), -1);
}

TEST_F(PictureTest, MergeRulesOverlayAndOr) {
  const std::vector<kp::PaletteEntry> palette = {{0x40, 0x10, 0x00}, {0x05, 0x20, 0x80}, {0xFF, 0xFF, 0xFF}};
  KAVREL_HANDLE a = Kavrel_bitmap_load(write_bmp8("a.bmp", 2, 2, {0, 0, 0, 0}, palette).c_str(), -1);
  KAVREL_HANDLE b = Kavrel_bitmap_load(write_bmp8("b.bmp", 2, 2, {1, 1, 1, 2}, palette).c_str(), -1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // OR merges each pair of colours channel by channel: 0x40 | 0x05 = 0x45, 0x10 | 0x20 = 0x30, and
  // 0x00 | 0x80 = 0x80.
  KAVREL_HANDLE ored = Kavrel_bitmap_merge(a, b, MERGE_OR);
  ASSERT_NE(ored, nullptr);
  int r, g, bl;
  Kavrel_bitmap_index_to_rgb(ored, Kavrel_bitmap_get_memory(ored)[0], &r, &g, &bl);
  EXPECT_EQ(r, 0x48);  // 0x45 rounded to five bits
  EXPECT_EQ(g, 0x30);
  EXPECT_EQ(bl, 0x80);
  // The merge also leaves merge_A_B.bmp in the engine's log directory.
  EXPECT_TRUE(kp::file_exists(std::string(engine_log_directory()) + "/merge_A_B.bmp"));

  // Overlay: where the second is transparent (its most frequent colour), the first shows.
  KAVREL_HANDLE clear = Kavrel_bitmap_load(path("b.bmp").c_str(), 0);
  // In b, index 1 fills three of the four pixels. Loading it with 0 makes that colour clear, so
  // pixel 0 shows a's 0x40. Pixel 3 is white, stored as 0xF8.
  KAVREL_HANDLE over = Kavrel_bitmap_merge(a, clear, MERGE_OVERLAY);
  ASSERT_NE(over, nullptr);
  Kavrel_bitmap_index_to_rgb(over, Kavrel_bitmap_get_memory(over)[0], &r, &g, &bl);
  EXPECT_EQ(r, 0x40);
  Kavrel_bitmap_index_to_rgb(over, Kavrel_bitmap_get_memory(over)[3], &r, &g, &bl);
  EXPECT_EQ(r, 0xF8);
  // A merge rule other than the known ones gives no bitmap.
  EXPECT_EQ(Kavrel_bitmap_merge(a, b, 9), nullptr);
}

TEST_F(PictureTest, WindowsComeThroughTheProvider) {
  KAVREL_PICTURE picture = red_blue();
  ASSERT_NE(picture, nullptr);
  // TearDown has removed any provider, so no window exists yet.
  EXPECT_EQ(Kavrel_utilities_paste_bitmap(nullptr, picture, 0), -1);  // no window yet
  EXPECT_EQ(Kavrel_utilities_save_screenshot(nullptr, path("shot.bmp").c_str()), -1);

  kp::Surface window;
  ASSERT_TRUE(window.create(12, 8, kp::PixelFormat::Rgb565));
  g_window = &window;
  picture_set_window_surface_provider(window_surface);
  static int presented = 0;
  // The presenter counts its calls and reports success.
  picture_set_window_surface_presenter([](void*, const kp::Surface&) { return ++presented > 0; });
  // A margin of 2 in a 12 x 8 window leaves an 8 x 4 area, so each source pixel becomes a 2 x 2
  // block. Here x 9 is the last blue column and x 10 is margin.
  ASSERT_EQ(Kavrel_utilities_paste_bitmap(nullptr, picture, 2), 0);
  EXPECT_EQ(presented, 1);  // the pasted picture is shown
  EXPECT_EQ(window.get_pixel(1, 1), 0u);                       // the margin is untouched
  EXPECT_EQ(window.get_pixel(2, 2), pixel_pack(255, 0, 0));    // 4 x 2 stretched to 8 x 4
  EXPECT_EQ(window.get_pixel(9, 5), pixel_pack(0, 0, 255));
  EXPECT_EQ(window.get_pixel(10, 5), 0u);

  // The screenshot is written at 24 bits from the Rgb565 window, so red comes back as 248.
  ASSERT_EQ(Kavrel_utilities_save_screenshot(nullptr, path("shot.bmp").c_str()), 0);
  kp::Image shot;
  ASSERT_TRUE(kp::bmp_read(path("shot.bmp"), &shot));
  EXPECT_EQ(shot.bits, 24);
  EXPECT_EQ(shot.width, 12);
  EXPECT_EQ(shot.colour_at(2, 2), (kp::PaletteEntry{248, 0, 0}));
  Kavrel_utilities_delete_bitmap(picture);
}

TEST_F(PictureTest, SavingConvertingAndResamplingFiles) {
  KAVREL_PICTURE picture = red_blue();
  ASSERT_NE(picture, nullptr);
  // The saved file holds 248 rather than 255, so the loaded picture keeps only five bits of blue.
  ASSERT_EQ(Kavrel_utilities_save_bitmap(picture, path("saved.bmp").c_str()), 0);
  kp::Image saved;
  ASSERT_TRUE(kp::bmp_read(path("saved.bmp"), &saved));
  EXPECT_EQ(saved.bits, 24);
  EXPECT_EQ(saved.colour_at(3, 1), (kp::PaletteEntry{0, 0, 248}));
  Kavrel_utilities_delete_bitmap(picture);

  // BMP -> JPEG -> 256-colour BMP, beside the file.
  write_bmp24("flat.bmp", 16, 16, [](int, int) { return kp::PaletteEntry{200, 100, 50}; });
  // flat.jpg is written beside flat.bmp. Removing the BMP afterwards makes the next step recreate
  // it.
  ASSERT_EQ(Kavrel_utilities_bmp2jpg(path("flat.bmp").c_str()), 0);
  ASSERT_EQ(std::remove(path("flat.bmp").c_str()), 0);
  ASSERT_EQ(Kavrel_utilities_jpg2bmp(path("flat.jpg").c_str()), 0);
  kp::Image back;
  ASSERT_TRUE(kp::bmp_read(path("flat.bmp"), &back));
  // The JPEG comes back as a 256-colour BMP. JPEG loss and the palette allow a drift of up to 6
  // per channel.
  EXPECT_EQ(back.bits, 8);
  kp::PaletteEntry c = back.colour_at(8, 8);
  EXPECT_NEAR(c.r, 200, 6);
  EXPECT_NEAR(c.g, 100, 6);
  EXPECT_NEAR(c.b, 50, 6);

  // A JPEG picture is decoded without leaving a BMP file behind.
  ASSERT_EQ(std::remove(path("flat.bmp").c_str()), 0);
  KAVREL_PICTURE from_jpg = Kavrel_utilities_load_bitmap_from_file(path("FLAT.JPG").c_str());
  ASSERT_NE(from_jpg, nullptr);
  // Loading the JPEG as a picture must not leave a converted BMP behind.
  EXPECT_FALSE(kp::file_exists(path("flat.bmp")));
  Kavrel_utilities_delete_bitmap(from_jpg);

  // Halving a 4 x 2 picture averages each 2 x 2 block.
  write_bmp24("blocks.bmp", 4, 2, [](int x, int y) { return kp::PaletteEntry{uint8_t(x < 2 ? 100 : 0), uint8_t(y * 200), 0}; });
  // Each output pixel averages a 2 x 2 block. On the left, red is (100 × 4) / 4 = 100 and green is
  // (0 + 0 + 200 + 200) / 4 = 100. On the right, red is 0 and green is 100.
  ASSERT_EQ(Kavrel_utilities_resample_bitmap(path("blocks.bmp").c_str(), path("small.bmp").c_str(), 2, 1), 0);
  kp::Image small;
  ASSERT_TRUE(kp::bmp_read(path("small.bmp"), &small));
  EXPECT_EQ(small.colour_at(0, 0), (kp::PaletteEntry{100, 100, 0}));
  EXPECT_EQ(small.colour_at(1, 0), (kp::PaletteEntry{0, 100, 0}));
  // A target width of 0 is refused with -1.
  EXPECT_EQ(Kavrel_utilities_resample_bitmap(path("blocks.bmp").c_str(), path("x.bmp").c_str(), 0, 1), -1);
}

TEST_F(BitmapTest, SavedBitmapsLoadBackTheSame) {
  const std::vector<kp::PaletteEntry> palette = {{10, 20, 30}, {200, 100, 0}, {0, 0, 0}};
  // Index 1 appears 10 times, index 0 appears 4 times and index 2 appears 2 times. The second most
  // frequent colour is therefore palette entry 0, {10, 20, 30}.
  std::string bmp = write_bmp8("orig.bmp", 4, 4, {0, 1, 1, 2, 0, 1, 1, 1, 0, 0, 1, 1, 2, 1, 1, 1}, palette);
  KAVREL_HANDLE b = Kavrel_bitmap_load(bmp.c_str(), 1);  // colour 1 (second most frequent) clear
  ASSERT_NE(b, nullptr);
  // Each of the two file formats must reproduce the same pixels on reload.
  for (const char* name : {"copy.bmp", "copy.jbm"}) {
    ASSERT_EQ(Kavrel_bitmap_save(b, path(name).c_str()), 0) << name;
    KAVREL_HANDLE again = Kavrel_bitmap_load(path(name).c_str(), 1);
    ASSERT_NE(again, nullptr) << name;
    // The reload makes a new handle rather than returning the one already loaded.
    ASSERT_NE(again, b);
    for (int i = 0; i < 16; i++) {
      int r1, g1, b1, r2, g2, b2;
      const int p = Kavrel_bitmap_get_memory(b)[i], q = Kavrel_bitmap_get_memory(again)[i];
      // Pixels holding 255 must sit at the same places in both bitmaps. They are skipped for the
      // colour comparison.
      ASSERT_EQ(p == 255, q == 255) << name << " " << i;
      if (p == 255) continue;
      Kavrel_bitmap_index_to_rgb(b, p, &r1, &g1, &b1);
      Kavrel_bitmap_index_to_rgb(again, q, &r2, &g2, &b2);
      EXPECT_EQ(r1, r2);
      EXPECT_EQ(g1, g2);
      EXPECT_EQ(b1, b2);
    }
  }
}

}  // namespace
