// Scan conversion: fill_poly against a brute-force pixel-centre reference on seeded random
// convex polygons, tilings that must write every pixel exactly once, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/raster_scene.h"

namespace {

// Pixels whose centres lie inside the convex polygon (screen points), by edge functions: a
// centre on an edge counts only when the edge has the interior below it (a top edge) or to
// its right (a left edge).
std::vector<char> reference_cover(const RasterScene& s, const std::vector<double>& p) {
  const int n = int(p.size() / 2);
  double area = 0;
  for (int i = 0; i < n; i++) {
    const int j = (i + 1) % n;
    area += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
  }
  std::vector<char> cover(size_t(s.width) * s.height, 0);
  for (int row = 0; row < s.height; row++)
    for (int col = 0; col < s.width; col++) {
      const double px = col - s.cx() + 0.5, py = s.cy() - row - 0.5;
      bool inside = true;
      for (int i = 0; i < n && inside; i++) {
        // Walk counter-clockwise (y up): the interior is on the left of every edge.
        int a = i, b = (i + 1) % n;
        if (area < 0) std::swap(a, b);
        const double dx = p[2 * b] - p[2 * a], dy = p[2 * b + 1] - p[2 * a + 1];
        const double e = dx * (py - p[2 * a + 1]) - dy * (px - p[2 * a]);
        if (e < 0 || (e == 0 && !(dy < 0 || (dy == 0 && dx < 0)))) inside = false;
      }
      cover[size_t(row) * s.width + col] = inside;
    }
  return cover;
}

double first_three_det(const std::vector<double>& p) {
  return (p[2] - p[0]) * (p[5] - p[1]) - (p[4] - p[0]) * (p[3] - p[1]);
}

// A random convex polygon inside the picture's frustum (screen offsets), or empty.
std::vector<double> random_convex(std::mt19937& rng, const RasterScene& s) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double e = 0.001;
  const double xmin = -(s.cx() - e), xmax = s.width / 2 - e;
  const double ymin = -(s.height / 2 - e), ymax = s.cy() - e;
  const int n = 3 + int(unit(rng) * 7);
  const double scale = std::pow(unit(rng), 2) * s.width * 0.7 + 0.2;
  const double rx = scale * (0.3 + unit(rng)), ry = scale * (0.3 + unit(rng));
  const double ox = xmin + unit(rng) * (xmax - xmin), oy = ymin + unit(rng) * (ymax - ymin);
  const double turn = unit(rng) * 6.283185307179586;
  std::vector<double> angles;
  for (int i = 0; i < n; i++) angles.push_back(unit(rng) * 6.283185307179586);
  std::sort(angles.begin(), angles.end());
  if (unit(rng) < 0.5) std::reverse(angles.begin(), angles.end());
  std::vector<double> p;
  for (double a : angles) {
    const double lx = rx * std::cos(a), ly = ry * std::sin(a);
    const double x = ox + lx * std::cos(turn) - ly * std::sin(turn);
    const double y = oy + lx * std::sin(turn) + ly * std::cos(turn);
    if (x < xmin || x > xmax || y < ymin || y > ymax) return {};
    p.push_back(x);
    p.push_back(y);
  }
  return p;
}

TEST(RasterFill, MatchesPixelCentreReferenceOnRandomConvexPolygons) {
  std::mt19937 rng(20240601);
  const int sizes[][2] = {{64, 48}, {63, 47}, {33, 65}};
  int compared = 0;
  for (auto& size : sizes) {
    RasterScene scene(size[0], size[1]);
    for (int tries = 0; compared < 1500 * (&size - sizes + 1); tries++) {
      std::vector<double> screen = random_convex(rng, scene);
      if (screen.empty()) continue;
      scene.clear();
      scene.counters = {};
      RasterShape shape(scene, at_depth(scene, screen));
      shape.poly.colour = 0x07E0;
      const int result = raster_draw(scene, shape);
      std::vector<char> want = reference_cover(scene, shape.projected);
      if (std::fabs(first_three_det(shape.projected)) < 0.00001) {
        // Nearly in one line: nothing drawn once a span was reached.
        std::fill(want.begin(), want.end(), 0);
      } else {
        ASSERT_EQ(result, 0);
      }
      int64_t wanted = 0;
      for (int y = 0; y < scene.height; y++)
        for (int x = 0; x < scene.width; x++) {
          const bool w = want[size_t(y) * scene.width + x];
          wanted += w;
          ASSERT_EQ(scene.at(x, y) != SCENE_BACKGROUND, w)
              << "polygon " << compared << " pixel " << x << "," << y;
          ASSERT_EQ(scene.covered(x, y), w);
        }
      if (wanted) {
        EXPECT_EQ(scene.counters.pixels, wanted);
      }
      EXPECT_EQ(scene.counters.hidden_spans, 0);
      ASSERT_TRUE(scene.border_intact());
      compared++;
    }
  }
}

// Counts, per pixel, how many of the triangles drew it: the mask is read and cleared after
// each triangle, so a pixel drawn twice counts twice.
struct WriteCounter {
  RasterScene& scene;
  std::vector<int> count;
  explicit WriteCounter(RasterScene& s) : scene(s), count(size_t(s.width) * s.height, 0) {}
  void harvest() {
    for (int y = 0; y < scene.height; y++)
      for (int x = 0; x < scene.width; x++)
        if (scene.covered(x, y)) count[size_t(y) * scene.width + x]++;
    std::fill(scene.mask.begin(), scene.mask.end(), 0);
  }
  void draw(const std::vector<double>& screen) {
    RasterShape shape(scene, at_depth(scene, screen));
    raster_draw(scene, shape);
    harvest();
  }
};

// Rectangle [x0, x1) x (y0, y1] of screen offsets split into a grid of triangles: corner
// points shared exactly between neighbours, inner points moved by `jitter`.
void check_grid(double x0, double x1, double y0, double y1, int nx, int ny, double jitter,
                unsigned seed) {
  RasterScene scene(48, 40);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> wobble(-jitter, jitter);
  std::vector<double> gx((nx + 1) * (ny + 1)), gy((nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; j++)
    for (int i = 0; i <= nx; i++) {
      const int k = j * (nx + 1) + i;
      gx[k] = x0 + (x1 - x0) * i / nx + (i > 0 && i < nx ? wobble(rng) : 0);
      gy[k] = y0 + (y1 - y0) * j / ny + (j > 0 && j < ny ? wobble(rng) : 0);
    }
  WriteCounter counter(scene);
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) {
      const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
      auto pt = [&](int k) { return std::vector<double>{gx[k], gy[k]}; };
      auto tri = [&](int p, int q, int r, bool flip) {
        std::vector<double> t;
        for (int k : flip ? std::vector<int>{r, q, p} : std::vector<int>{p, q, r}) {
          auto v = pt(k);
          t.insert(t.end(), v.begin(), v.end());
        }
        counter.draw(t);
      };
      const bool diagonal = (rng() & 1) != 0, flip = (rng() & 1) != 0;
      if (diagonal) {
        tri(a, b, d, flip);
        tri(a, d, c, !flip);
      } else {
        tri(a, b, c, flip);
        tri(b, d, c, !flip);
      }
    }
  for (int y = 0; y < scene.height; y++)
    for (int x = 0; x < scene.width; x++) {
      const double px = x - scene.cx() + 0.5, py = scene.cy() - y - 0.5;
      const int want = px >= x0 && px < x1 && py > y0 && py <= y1;
      ASSERT_EQ(counter.count[size_t(y) * scene.width + x], want) << x << "," << y;
    }
  EXPECT_TRUE(scene.border_intact());
}

TEST(RasterFill, TriangleGridsWriteEveryPixelOnce) {
  // Whole-pixel and half-pixel corners put many centres exactly on shared edges.
  check_grid(-20, 20, -16, 16, 8, 6, 0, 1);
  check_grid(-19.5, 20.5, -15.5, 17.5, 5, 4, 0, 2);
  check_grid(-23.999, 23.999, -19.999, 19.999, 7, 9, 0, 3);
  for (unsigned seed = 10; seed < 30; seed++) check_grid(-17.3, 21.7, -14.1, 18.9, 6, 5, 1.7, seed);
}

TEST(RasterFill, FansCoverTheirPolygonOnce) {
  std::mt19937 rng(77);
  RasterScene scene(40, 40);
  int fans = 0;
  while (fans < 200) {
    std::vector<double> poly = random_convex(rng, scene);
    if (poly.size() < 8) continue;
    const int n = int(poly.size() / 2);
    const std::vector<char> want = reference_cover(scene, poly);
    // From the first point, through one record as the pipeline fills a non-convex polygon;
    // then around a point inside.
    WriteCounter from_first(scene);
    RasterShape whole(scene, at_depth(scene, poly));
    fill_poly_bag bag;
    bool drawn = raster_begin_polygon(&bag, &scene.frame, &whole.poly) == 0;
    for (int i = 1; i + 1 < n && drawn; i++) {
      const double t[6] = {whole.projected[0],         whole.projected[1],
                           whole.projected[2 * i],     whole.projected[2 * i + 1],
                           whole.projected[2 * i + 2], whole.projected[2 * i + 3]};
      fill_poly(t, 3, &bag);
      from_first.harvest();
    }
    if (bag.planes_state < 0) continue;  // first three points nearly in one line
    WriteCounter around(scene);
    double mx = 0, my = 0;
    for (int i = 0; i < n; i++)
      mx += whole.projected[2 * i] / n, my += whole.projected[2 * i + 1] / n;
    for (int i = 0; i < n; i++) {
      const int j = (i + 1) % n;
      around.draw({mx, my, whole.projected[2 * i], whole.projected[2 * i + 1],
                   whole.projected[2 * j], whole.projected[2 * j + 1]});
    }
    const std::vector<char> want_whole = reference_cover(scene, whole.projected);
    for (size_t k = 0; k < want.size(); k++) {
      ASSERT_EQ(from_first.count[k], want_whole[k]) << "fan " << fans << " pixel " << k;
      ASSERT_EQ(around.count[k], want_whole[k]) << "fan " << fans << " pixel " << k;
    }
    fans++;
  }
}

TEST(RasterFill, BadPointsDrawNothingOutsideThePicture) {
  RasterScene scene(32, 32);
  const double nan = std::nan("");
  struct Case {
    std::vector<double> screen;
    int result;
  } cases[] = {
      {{0, 0, 5, nan, 3, -4}, -1},
      {{-1e12, -5, 1e12, -5, 0, 1e12}, 0},
      {{-40, -40, 40, -40, 40, 40, -40, 40}, 0},
      {{-3, 20, 3, 20, 0, -20}, 0},
  };
  for (auto& c : cases) {
    scene.clear();
    std::vector<double> camera = at_depth(scene, c.screen);
    RasterShape shape(scene, camera);
    // The screen points as given (projection would round them).
    shape.projected = c.screen;
    shape.poly.projected = shape.projected.data();
    EXPECT_EQ(raster_draw(scene, shape), c.result);
    EXPECT_TRUE(scene.border_intact());
  }
  fill_poly_bag bag;
  RasterShape two(scene, at_depth(scene, {0, 0, 5, 5}));
  EXPECT_EQ(raster_begin_polygon(&bag, &scene.frame, &two.poly), -1);
  EXPECT_EQ(fill_poly(two.projected.data(), 2, &bag), -1);
}

TEST(RasterFill, RefusesFramesThatDoNotFitTheirBuffers) {
  RasterScene scene(16, 16);
  RasterShape shape(scene, at_depth(scene, {-4, -4, 4, -4, 0, 4}));
  fill_poly_bag bag;
  raster_frame good = scene.frame;
  struct Case {
    const char* what;
    void (*spoil)(raster_frame&);
  } cases[] = {
      {"box beyond buffer", [](raster_frame& f) { f.picture.left = f.picture.buffer_width - 4; }},
      {"no pixels", [](raster_frame& f) { f.picture.pixels = nullptr; }},
      {"mask too small", [](raster_frame& f) { f.mask.word_count = 2; }},
      {"near distance", [](raster_frame& f) { f.near_distance = 0; }},
  };
  for (auto& c : cases) {
    scene.frame = good;
    c.spoil(scene.frame);
    EXPECT_EQ(raster_begin_polygon(&bag, &scene.frame, &shape.poly), -1) << c.what;
    EXPECT_EQ(fill_poly(shape.projected.data(), 3, &bag), -1) << c.what;
  }
  scene.frame = good;
  shape.poly.depth_state = RASTER_DEPTH_TEST;
  scene.frame.depth.cell_count = 16 * 8;  // the lower half has no depth cells
  EXPECT_EQ(raster_draw(scene, shape), 0);
  for (int x = 0; x < 16; x++) EXPECT_EQ(scene.at(x, 12), SCENE_BACKGROUND);
  EXPECT_TRUE(scene.border_intact());
}

}  // namespace
