// Textured spans against exact double-precision texture coordinates: every pixel at a
// perspective step of 1 pixel (accuracy 1000), the segment starts at other steps, the fog
// shade level, bitmap tiling, and the choice of mipmap level.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/raster_scene.h"

namespace {

// A parallelogram in camera space: o, o + e1, o + e1 + e2, o + e2, with texture coordinates
// (u0, v0) at o, stepping su along e1 and sv along e2 (bitmap sizes).
struct Quad {
  // o is the first corner and e1, e2 the two edge vectors, all in camera coordinates where points
  // in front of the camera have negative x; u0, v0, su and sv are in whole-bitmap units, so 1
  // spans one bitmap.
  double o[3], e1[3], e2[3];
  double u0, v0, su, sv;

  // Flattens the four corners into 12 doubles (x, y, z each) in the order o, o+e1, o+e1+e2, o+e2;
  // ka and kb say which edges each corner adds.
  std::vector<double> points() const {
    std::vector<double> p;
    const double ka[4] = {0, 1, 1, 0}, kb[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++)
      for (int c = 0; c < 3; c++) p.push_back(o[c] + ka[i] * e1[c] + kb[i] * e2[c]);
    return p;
  }
  // Eight values in the same corner order as points(), so corner i gets (uv[2i], uv[2i+1]).
  std::vector<double> uv() const { return {u0, v0, u0 + su, v0, u0 + su, v0 + sv, u0, v0 + sv}; }
  // Where the viewing ray through screen offsets (sx, sy) meets the quad's plane: the
  // texture coordinates there and the camera depth x. False when the ray runs along it.
  bool exact(double f, double sx, double sy, double* u, double* v, double* x) const {
    const double d[3] = {-f, -sx, -sy};  // a*e1 + b*e2 + t*(-D) = -o, D = (f, sx, sy)
    // Determinant of the 3x3 matrix whose columns are c0, c1 and c2, expanded along the first row.
    auto det3 = [](const double* c0, const double* c1, const double* c2) {
      return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
             c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
    };
    const double r[3] = {-o[0], -o[1], -o[2]};
    const double det = det3(e1, e2, d);
    // A near-zero determinant means e1, e2 and the ray direction are nearly coplanar, so there is
    // no single meeting point; the 1e-12 bound is absolute, not scaled by the quad's size.
    if (std::fabs(det) < 1e-12) return false;
    // Cramer's rule: each unknown is the determinant with its column replaced by r, over det.
    const double a = det3(r, e2, d) / det, b = det3(e1, r, d) / det, t = det3(e1, e2, r) / det;
    *u = u0 + a * su;
    *v = v0 + b * sv;
    *x = t * f;
    return true;
  }
};

// True when v lies within a relative 1e-6 of an integer, or an absolute 1e-6 when |v| < 1. For
// example, 3.0000004 counts and 3.2 does not. Such samples sit on a texel edge, where rounding in
// the rasteriser may pick either neighbour.
bool near_whole(double v) {
  return std::fabs(v - std::round(v)) < 1e-6 * std::max(1.0, std::fabs(v));
}

// A random quad in front of the camera whose corners project inside the picture.
bool random_quad(std::mt19937& rng, const RasterScene& s, Quad* q) {
  std::uniform_real_distribution<double> unit(0, 1), sym(-1, 1);
  // Depth runs from -3 to -63, and the centre's y and z stay within 0.6 of the depth's size,
  // keeping the quad roughly ahead of the camera. The edges are up to 42 long.
  const double depth = -3 - unit(rng) * 60;
  const double size = 2 + unit(rng) * 40;
  const double c[3] = {depth, sym(rng) * -depth * 0.6, sym(rng) * -depth * 0.6};
  for (int k = 0; k < 3; k++) {
    q->e1[k] = sym(rng) * size;
    q->e2[k] = sym(rng) * size;
  }
  // Shifts o back by half of each edge so that the parallelogram's centre lands on c.
  for (int k = 0; k < 3; k++) q->o[k] = c[k] - (q->e1[k] + q->e2[k]) / 2;
  // Start coordinates in [-2, 2) and steps in [-3, 3) let the texture run negative, mirrored and
  // beyond one bitmap, which exercises wrapping.
  q->u0 = sym(rng) * 2;
  q->v0 = sym(rng) * 2;
  q->su = sym(rng) * 3;
  q->sv = sym(rng) * 3;
  const double n[3] = {q->e1[1] * q->e2[2] - q->e1[2] * q->e2[1],
                       q->e1[2] * q->e2[0] - q->e1[0] * q->e2[2],
                       q->e1[0] * q->e2[1] - q->e1[1] * q->e2[0]};
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double cc = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  // The normal is e1 x e2. The quad is refused when the cosine between it and the direction to the
  // centre is under 0.1, that is, when the plane is seen at more than about 84 degrees.
  if (std::fabs(n[0] * c[0] + n[1] * c[1] + n[2] * c[2]) < 0.1 * nn * cc) return false;  // edge-on
  std::vector<double> p = q->points();
  const double e = 0.001;
  for (int i = 0; i < 4; i++) {
    // Each corner must be at least 1.01 in front of the camera.
    if (p[3 * i] > -1.01) return false;
    double sp[2];
    s.project(&p[3 * i], sp);
    // The projected corners must stay inside the picture's screen-offset bounds, with a 0.001
    // margin.
    if (sp[0] < -(s.cx() - e) || sp[0] > s.width / 2 - e || sp[1] < -(s.height / 2 - e) ||
        sp[1] > s.cy() - e)
      return false;
  }
  return true;
}

struct TextureCase {
  // The width and height must be powers of two, because the expected texel is found by masking
  // with width-1 and height-1.
  int width, height;  // bitmap
  int step;           // perspective step, 0 linear
  bool fog;
};

// Draws random quads and compares the pixels at every segment start of every span (every
// pixel at step 1) with the texel and shade level of the exact coordinates at the centre.
void check_exact_pixels(const TextureCase& tc, unsigned seed) {
  RasterScene scene(96, 72);
  TestLevel level(tc.width, tc.height, !tc.fog);
  // Each texel holds its own index. Every bitmap used here has 256 texels, so the index fits
  // uint8_t and a pixel's value names the texel it sampled.
  for (int y = 0; y < tc.height; y++)
    for (int x = 0; x < tc.width; x++) level.texel(x, y) = uint8_t(y * tc.width + x);
  raster_mip_chain chain{&level.level, 1, 1.0};
  if (tc.fog) scene.frame.atmospheric_intensity = 1;
  std::mt19937 rng(seed);
  int quads = 0, checked = 0;
  // Only quads that pass random_quad and that raster_draw accepts count toward the 60.
  while (quads < 60) {
    Quad q;
    if (!random_quad(rng, scene, &q)) continue;
    scene.clear();
    RasterShape shape(scene, q.points(), q.uv());
    shape.poly.fill_kind = RASTER_FILL_BITMAP;
    shape.poly.bitmap = &chain;
    shape.poly.perspective_step = tc.step;
    shape.poly.brightness = 2;
    shape.poly.light_diminution = tc.fog ? 0.2 : 0;
    if (raster_draw(scene, shape) != 0) continue;
    quads++;
    for (int row = 0; row < scene.height; row++) {
      // The span is taken as the first to the last non-background column of the row.
      int left = -1, right = -1;
      for (int col = 0; col < scene.width; col++)
        if (scene.at(col, row) != SCENE_BACKGROUND) {
          if (left < 0) left = col;
          right = col;
        }
      if (left < 0) continue;
      // With a linear step (0), the stride is the scene width, so only the span's first pixel is
      // checked.
      const int every = tc.step ? tc.step : scene.width;
      for (int col = left; col <= right; col += every) {
        double u, v, x;
        // Pixel centres measured from the picture centre, with sy growing upward. For example,
        // with a cx of 48, column 0 gives an sx of -47.5.
        const double sx = col - scene.cx() + 0.5, sy = scene.cy() - row - 0.5;
        ASSERT_TRUE(q.exact(scene.focal, sx, sy, &u, &v, &x));
        u *= tc.width;
        v *= tc.height;
        // Expected shade level from depth: at an x of -50, s = 2 + 10 = 12, adding 12*256 to the
        // pixel value; it is capped at 31.
        const double s = std::min(31.0, 2 + 0.2 * std::fabs(x));
        // Samples on a texel or shade boundary are skipped, because either neighbour is acceptable
        // there.
        if (near_whole(u) || near_whole(v) || (tc.fog && near_whole(s))) continue;
        // Masking also wraps negative coordinates. For example, floor(-0.5) = -1, and -1 & 15 = 15
        // for a 16-wide bitmap.
        const int tu = int(std::floor(u)) & (tc.width - 1),
                  tv = int(std::floor(v)) & (tc.height - 1);
        const int want = tv * tc.width + tu + (tc.fog ? int(s) * 256 : 0);
        ASSERT_EQ(scene.at(col, row), want) << "quad " << quads << " pixel " << col << "," << row
                                            << " u=" << u << " v=" << v << " s=" << s;
        checked++;
      }
    }
  }
  // Guards against the skips and rejections leaving too few pixels to mean anything.
  EXPECT_GT(checked, 500);
}

TEST(RasterTexture, ExactPerspectiveGivesTheTexelUnderEveryPixelCentre) {
  // Wide, tall and square bitmaps, each at a step of one pixel; the last one also checks the fog
  // level.
  check_exact_pixels({16, 16, 1, false}, 1);
  check_exact_pixels({32, 8, 1, false}, 2);
  check_exact_pixels({8, 32, 1, true}, 3);
}

TEST(RasterTexture, SegmentStartsAreExactAtEveryStep) {
  // Steps from 2 to 64 and linear, alternating fog, each with its own seed starting from 10.
  const TextureCase cases[] = {{16, 16, 2, false}, {16, 16, 4, true},  {32, 8, 8, false},
                               {16, 16, 16, true}, {8, 32, 32, false}, {16, 16, 64, false},
                               {16, 16, 0, true}};
  unsigned seed = 10;
  for (const TextureCase& tc : cases) check_exact_pixels(tc, seed++);
}

TEST(RasterTexture, CoordinatesBeyondOneRepeatTheBitmap) {
  RasterScene scene(48, 48);
  TestLevel level(64, 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) level.texel(x, y) = uint8_t((x / 4) + 16 * (y / 4));
  raster_mip_chain chain{&level.level, 1, 1.0};
  // Linear, a step of 8, and exact, in that order.
  for (int step : {0, 8, 1}) {
    scene.clear();
    // A 32x32 pixel square with coordinates from 0 to 2 shows the bitmap twice each way: 16 pixels
    // per copy, so each pixel covers one 4x4 block.
    RasterShape wall(scene, pixel_square(scene, 8, 8, 40, 40, -12), {0, 0, 2, 0, 2, 2, 0, 2});
    wall.poly.fill_kind = RASTER_FILL_BITMAP;
    wall.poly.bitmap = &chain;
    wall.poly.perspective_step = step;
    ASSERT_EQ(raster_draw(scene, wall), 0);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        const uint16_t first = scene.at(8 + x, 8 + y);
        // Pixel (8+x, 8+y) shows block (x, y); the other three quarters must repeat it.
        EXPECT_EQ(first, x + 16 * y) << x << "," << y;
        EXPECT_EQ(scene.at(24 + x, 8 + y), first);
        EXPECT_EQ(scene.at(8 + x, 24 + y), first);
        EXPECT_EQ(scene.at(24 + x, 24 + y), first);
      }
  }
}

TEST(RasterTexture, WildCoordinatesStillSampleInsideTheBitmap) {
  RasterScene scene(24, 24);
  TestLevel level(8, 8);
  // Texels hold 1 to 64, so any drawn pixel above 64 would come from memory outside the bitmap.
  for (int i = 0; i < 64; i++) level.pixels[i] = uint8_t(i + 1);
  raster_mip_chain chain{&level.level, 1, 1.0};
  const double nan = std::nan("");
  // Huge values with a NaN, large opposing values, and all NaN.
  const std::vector<double> uvs[] = {
      {1e30, -1e30, -1e30, 1e30, 3e29, 2, nan, 0},
      {1e9, 1e9, -1e9, 1e9, 1e9, -1e9, 0, 0},
      {nan, nan, nan, nan, nan, nan, nan, nan},
  };
  for (const auto& uv : uvs)
    for (int step : {0, 1, 8}) {
      scene.clear();
      RasterShape wall(scene, pixel_square(scene, 2, 2, 22, 22, -3), uv);
      wall.poly.fill_kind = RASTER_FILL_BITMAP;
      wall.poly.bitmap = &chain;
      wall.poly.perspective_step = step;
      // The result is ignored: a refused draw is allowed, and only whatever did get drawn is
      // checked.
      raster_draw(scene, wall);
      for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++)
          EXPECT_TRUE(scene.at(x, y) <= 64 || scene.at(x, y) == SCENE_BACKGROUND);
      EXPECT_TRUE(scene.border_intact());
    }
}

TEST(RasterTexture, MipmapLevelFollowsPixelsPerBitmapHeightAndLevelFactor) {
  // A 64-pixel-high bitmap spread over 16 pixels: 16 pixels per bitmap height.
  TestLevel l0(64, 64), l1(32, 32), l2(16, 16), l3(8, 8), l4(4, 4);
  TestLevel* all[] = {&l0, &l1, &l2, &l3, &l4};
  raster_texture_level levels[5];
  for (int i = 0; i < 5; i++) {
    // Each level is filled with one value, 100+i, so any pixel names the level it was sampled
    // from.
    std::fill(all[i]->pixels.begin(), all[i]->pixels.end(), uint8_t(100 + i));
    levels[i] = all[i]->level;
  }
  struct Case {
    double factor;
    int count;
    int level;
  } cases[] = {{1.0, 5, 2}, {0.5, 5, 3}, {2.0, 5, 1}, {0.5, 3, 2}, {1.0, 1, 0}};
  for (const Case& c : cases) {
    RasterScene scene(48, 48);
    raster_mip_chain chain{levels, c.count, c.factor};
    // The square covers pixels 16 to 32, 16 rows high, so (20, 20) lies inside it.
    RasterShape wall(scene, pixel_square(scene, 16, 16, 32, 32, -20), {0, 0, 1, 0, 1, 1, 0, 1});
    wall.poly.fill_kind = RASTER_FILL_BITMAP;
    wall.poly.bitmap = &chain;
    wall.poly.perspective_step = 16;
    ASSERT_EQ(raster_draw(scene, wall), 0);
    EXPECT_EQ(scene.at(20, 20), 100 + c.level) << "factor " << c.factor << " levels " << c.count;
  }
}

}  // namespace
