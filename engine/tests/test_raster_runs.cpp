// Textured spans with covered pixels inside them are drawn by runs of uncovered pixels: every
// pixel they draw must be the pixel the same span draws when nothing is covered (texel,
// shade level under fog and depth value alike), and every covered pixel stays as it was.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/raster_scene.h"

namespace {

// A wall turned away to the right, so depth, texture scale and fog change along each row.
std::vector<double> slanted_wall(const RasterScene& s) {
  auto point = [&](double x, double sx, double sy) {
    return std::vector<double>{x, sx * x / s.focal, sy * x / s.focal};
  };
  const double l = -s.cx(), r = s.width - s.cx(), t = s.cy(), b = s.cy() - s.height;
  std::vector<double> wall;
  for (const auto& p : {point(-3, l, t), point(-40, r, t), point(-40, r, b), point(-3, l, b)})
    wall.insert(wall.end(), p.begin(), p.end());
  return wall;
}

struct Drawn {
  std::vector<uint16_t> pixels;
  std::vector<uint32_t> depth;
};

Drawn draw(RasterScene& scene, TestLevel& level, int state, int step, const std::vector<char>& covered) {
  scene.clear();
  for (size_t bit = 0; bit < covered.size(); bit++)
    if (covered[bit]) scene.mask[bit >> 5] |= 1u << (bit & 31);
  raster_mip_chain chain{&level.level, 1, 1.0};
  const std::vector<double> uv = {0, 0, 7.5, 0, 7.5, 2.25, 0, 2.25};
  RasterShape shape(scene, slanted_wall(scene), uv);
  shape.poly.fill_kind = RASTER_FILL_BITMAP;
  shape.poly.bitmap = &chain;
  shape.poly.depth_state = state;
  shape.poly.perspective_step = step;
  shape.poly.light_diminution = 0.6;
  EXPECT_EQ(raster_draw(scene, shape), 0);
  Drawn d;
  for (int y = 0; y < scene.height; y++)
    for (int x = 0; x < scene.width; x++) {
      d.pixels.push_back(scene.at(x, y));
      d.depth.push_back(scene.z(x, y));
      EXPECT_TRUE(scene.covered(x, y)) << x << "," << y;
    }
  return d;
}

TEST(RasterRuns, CoveredPixelsInsideASpanChangeNoOtherPixel) {
  RasterScene scene(150, 14);
  scene.frame.atmospheric_intensity = 1;  // fog: the shade level moves along the rows
  TestLevel level(16, 8, false);
  std::mt19937 rng(11);
  for (uint8_t& t : level.pixels) t = uint8_t(rng() % 200);
  const std::vector<char> none(size_t(scene.width) * scene.height, 0);
  for (int state : {RASTER_DEPTH_OFF, RASTER_DEPTH_WRITE})
    for (int step : {0, 4, 16, 64}) {
      const Drawn open = draw(scene, level, state, step, none);
      // Rows of every kind of cover, always leaving both ends open so that no span is
      // trimmed: single pixels, dense cover, whole segments and whole mask words.
      std::vector<char> covered = none;
      for (int y = 0; y < scene.height; y++)
        for (int x = 1; x + 1 < scene.width; x++) {
          const int style = (y + step) % 5;
          covered[size_t(y) * scene.width + x] = style == 1   ? rng() % 11 == 0
                                                 : style == 2 ? rng() % 7 != 0
                                                 : style == 3 ? (x / 20) % 2 == 1
                                                 : style == 4 ? (x > 9 && x < 120)
                                                              : 0;
        }
      const Drawn runs = draw(scene, level, state, step, covered);
      for (size_t i = 0; i < covered.size(); i++) {
        const int x = int(i % scene.width), y = int(i / scene.width);
        EXPECT_EQ(runs.pixels[i], covered[i] ? SCENE_BACKGROUND : open.pixels[i])
            << "state " << state << " step " << step << " at " << x << "," << y;
        EXPECT_EQ(runs.depth[i], covered[i] || state == RASTER_DEPTH_OFF ? 0u : open.depth[i])
            << "state " << state << " step " << step << " at " << x << "," << y;
      }
    }
}

}  // namespace
