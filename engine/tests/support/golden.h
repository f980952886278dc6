// Pictures compared with a kept golden PNG, pixel for pixel. With KAVREL_UPDATE_GOLDEN=1 the
// picture is written as the new golden instead (the test is then skipped); a picture that
// differs is written beside the test's scratch folder as "<name>.actual.png" to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kplatform/picture.h"
#include "kplatform/png.h"

inline void expect_matches_golden(const kp::Surface& shown, const std::string& golden_path, const std::string& name) {
  const char* update = std::getenv("KAVREL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(kp::png_write(golden_path, shown));
    GTEST_SKIP() << "wrote " << golden_path;
  }
  kp::Image golden;
  std::string why;
  ASSERT_TRUE(kp::png_read(golden_path, &golden, &why)) << why;
  ASSERT_EQ(golden.width, shown.width());
  ASSERT_EQ(golden.height, shown.height());
  int differing = 0;
  for (int y = 0; y < golden.height; y++)
    for (int x = 0; x < golden.width; x++) {
      const kp::PaletteEntry want = golden.colour_at(x, y);
      if (shown.pixel_colour(shown.get_pixel(x, y)) != kp::rgb(want.r, want.g, want.b)) differing++;
    }
  const char* scratch = std::getenv("KAVREL_TEST_SCRATCH");
  if (differing && scratch) kp::png_write(std::string(scratch) + "/" + name + ".actual.png", shown);
  EXPECT_EQ(differing, 0) << "pixels differ from " << golden_path;
}
