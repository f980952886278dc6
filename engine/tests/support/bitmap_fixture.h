// Fixture for the bitmap tests: the frame fixture's private working folder, pictures written
// in code, file times set by hand, and the bitmaps table emptied after each test.
#pragma once
#include <sys/time.h>

#include <string>
#include <vector>

#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "render/bitmaps/bitmap.h"
#include "support/frame_fixture.h"

class BitmapTest : public FrameTest {
 protected:
  void TearDown() override {
    Kavrel_engine_unload_all_bitmaps();
    FrameTest::TearDown();
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // An 8-bit BMP: pixels top row first, palette entries as given.
  std::string write_bmp8(const std::string& name, int w, int h, const std::vector<uint8_t>& pixels,
                         const std::vector<kp::PaletteEntry>& palette) {
    kp::Image image;
    EXPECT_TRUE(image.allocate(w, h, 8));
    image.pixels = pixels;
    image.palette_size = static_cast<int>(palette.size());
    for (size_t i = 0; i < palette.size(); i++) image.palette[i] = palette[i];
    EXPECT_TRUE(kp::bmp_write(path(name), image));
    return path(name);
  }
  // A 24-bit BMP from a colour function of (x, y).
  template <class F>
  std::string write_bmp24(const std::string& name, int w, int h, F colour) {
    kp::Image image;
    EXPECT_TRUE(image.allocate(w, h, 24));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        kp::PaletteEntry c = colour(x, y);
        uint8_t* p = image.row(y) + 3 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    EXPECT_TRUE(kp::bmp_write(path(name), image));
    return path(name);
  }

  static void set_mtime(const std::string& file, int64_t seconds) {
    struct timeval t[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimes(file.c_str(), t), 0) << file;
  }
  static int64_t mtime(const std::string& file) {
    int64_t t = 0;
    kp::file_mtime(file, &t);
    return t;
  }

  static BitmapTexture* as_bitmap(KAVREL_HANDLE h) { return reinterpret_cast<BitmapTexture*>(h); }
  static const uint8_t* pixels(KAVREL_HANDLE h) { return Kavrel_bitmap_get_memory(h); }
};
