// Span routines on tiny scenes: the three depth-buffer states, holes of transparent bitmaps,
// coverage trimming against random masks, flat and outline routines, the outline flag,
// shading of colour polygons and the speed-database mark.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/raster_scene.h"

namespace {

const std::vector<double> UNIT_UV = {0, 0, 1, 0, 1, 1, 0, 1};

// What a polygon is drawn with: a colour, an opaque bitmap or a bitmap with holes.
enum Kind { COLOUR, OPAQUE, HOLES };

struct Painter {
  RasterScene& scene;
  TestLevel level{8, 8};
  raster_mip_chain chain{&level.level, 1, 1.0};

  explicit Painter(RasterScene& s) : scene(s) {}
  // One uniform texel value over the bitmap.
  void texel(uint8_t value) { std::fill(level.pixels.begin(), level.pixels.end(), value); }
  int draw(Kind kind, int state, const std::vector<double>& camera, uint16_t colour = 0x0700) {
    RasterShape shape(scene, camera, UNIT_UV);
    shape.poly.fill_kind = kind == COLOUR   ? RASTER_FILL_COLOUR
                           : kind == OPAQUE ? RASTER_FILL_BITMAP
                                            : RASTER_FILL_TRANSPARENT_BITMAP;
    shape.poly.bitmap = kind == COLOUR ? nullptr : &chain;
    shape.poly.depth_state = state;
    shape.poly.colour = colour;
    shape.poly.perspective_step = 4;
    return raster_draw(scene, shape);
  }
};

const Kind KINDS[] = {COLOUR, OPAQUE, HOLES};

TEST(RasterSpans, DepthWriteStoresScaledInverseDepth) {
  for (Kind kind : KINDS) {
    RasterScene scene(16, 12);
    scene.frame.near_distance = 1.5;
    Painter painter(scene);
    painter.texel(7);
    ASSERT_EQ(painter.draw(kind, RASTER_DEPTH_WRITE, pixel_square(scene, 2, 2, 10, 8, -6)), 0);
    const uint32_t want = uint32_t(1.5 / 6 * 4294967295.0);
    for (int y = 0; y < 12; y++)
      for (int x = 0; x < 16; x++) {
        const bool in = x >= 2 && x < 10 && y >= 2 && y < 8;
        EXPECT_EQ(scene.z(x, y), in ? want : 0u) << kind << " " << x << "," << y;
        EXPECT_EQ(scene.covered(x, y), in);
      }
    // State 0 leaves the depth buffer alone.
    scene.clear();
    painter.draw(kind, RASTER_DEPTH_OFF, pixel_square(scene, 2, 2, 10, 8, -6));
    for (uint32_t z : scene.depth) EXPECT_EQ(z, 0u);
    // A wall inside the clip tolerance in front of the near plane, nearer to the right: its
    // values are limited to the near plane's and never wrap round to far ones.
    scene.clear();
    auto point = [&](double x, double sx, double sy) {
      return std::vector<double>{x, sx * x / scene.focal, sy * x / scene.focal};
    };
    std::vector<double> wall;
    const double far_x = -1.49999, near_x = -1.49991;
    for (const auto& p :
         {point(far_x, -6, 5), point(near_x, 7, 5), point(near_x, 7, -5), point(far_x, -6, -5)})
      wall.insert(wall.end(), p.begin(), p.end());
    ASSERT_EQ(painter.draw(kind, RASTER_DEPTH_WRITE, wall), 0);
    for (int y = 2; y < 10; y++)
      for (int x = 2; x < 15; x++) EXPECT_GT(scene.z(x, y), 4294900000u) << x << "," << y;
  }
}

TEST(RasterSpans, DepthTestKeepsTheWallAtEqualDepthAndNeverMarksTheMask) {
  for (Kind kind : KINDS) {
    RasterScene scene(16, 12);
    Painter painter(scene);
    painter.texel(9);
    // Wall over the left half, drawn by the static world.
    painter.draw(COLOUR, RASTER_DEPTH_WRITE, pixel_square(scene, 0, 0, 8, 12, -8), 0x0001);
    const std::vector<double> same = pixel_square(scene, 4, 2, 12, 4, -8);
    const std::vector<double> nearer = pixel_square(scene, 4, 4, 12, 6, -5);
    const std::vector<double> farther = pixel_square(scene, 4, 6, 12, 8, -11);
    for (const auto* object : {&same, &nearer, &farther})
      ASSERT_EQ(painter.draw(kind, RASTER_DEPTH_TEST, *object, 0x0002), 0);
    const uint16_t object_colour = kind == COLOUR ? scene.at(10, 3) : 9;
    EXPECT_NE(object_colour, 0x0001);
    for (int x = 4; x < 12; x++) {
      const bool wall = x < 8;
      // Equal depth value: the wall stays; open floor takes the object.
      EXPECT_EQ(scene.at(x, 3), wall ? 0x0001 : object_colour) << kind << " " << x;
      EXPECT_EQ(scene.at(x, 5), object_colour);
      EXPECT_EQ(scene.z(x, 5), uint32_t(1.0 / 5 * 4294967295.0));
      EXPECT_EQ(scene.at(x, 7), wall ? 0x0001 : object_colour);
      for (int y = 2; y < 8; y++) EXPECT_EQ(scene.covered(x, y), wall);
    }
  }
}

TEST(RasterSpans, TransparentTexelsLeaveHolesThatLaterPolygonsFill) {
  for (int state : {RASTER_DEPTH_OFF, RASTER_DEPTH_WRITE}) {
    RasterScene scene(16, 16);
    Painter painter(scene);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) painter.level.texel(x, y) = (x + y) % 2 ? 255 : 5;
    painter.draw(HOLES, state, pixel_square(scene, 0, 0, 16, 16, -4));
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        const bool hole = ((x / 2) + (y / 2)) % 2;
        EXPECT_EQ(scene.at(x, y), hole ? SCENE_BACKGROUND : 5);
        EXPECT_EQ(scene.covered(x, y), !hole);
        EXPECT_EQ(scene.z(x, y), !hole && state ? uint32_t(0.25 * 4294967295.0) : 0u);
      }
    painter.draw(COLOUR, state, pixel_square(scene, 0, 0, 16, 16, -9), 0x0101);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) EXPECT_EQ(scene.at(x, y), ((x / 2) + (y / 2)) % 2 ? 0x0101 : 5);
  }
}

TEST(RasterSpans, OpaqueBitmapsDrawTexelValue255) {
  for (int state : {RASTER_DEPTH_OFF, RASTER_DEPTH_WRITE, RASTER_DEPTH_TEST}) {
    RasterScene scene(8, 8);
    Painter painter(scene);
    painter.texel(255);
    painter.draw(OPAQUE, state, pixel_square(scene, 0, 0, 8, 8, -4));
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) EXPECT_EQ(scene.at(x, y), 255) << state;
  }
}

// Random coverage masks: each routine draws exactly the uncovered pixels of its rectangle
// (in wire-frame mode the first and last of them), leaves every pixel of it covered, and
// counts wholly covered rows as hidden.
TEST(RasterSpans, CoverageMaskTrimsAndGuardsEveryRoutine) {
  std::mt19937 rng(5);
  for (int round = 0; round < 80; round++) {
    RasterScene scene(70 + round % 5, 12);
    Painter painter(scene);
    painter.texel(3);
    const Kind kind = KINDS[round % 3];
    const int state = round % 2 ? RASTER_DEPTH_WRITE : RASTER_DEPTH_OFF;
    const bool outline = round % 4 == 3 && kind != COLOUR;
    scene.frame.rendering_mode = outline ? RASTER_MODE_WIRE_FRAME : RASTER_MODE_NORMAL;
    // Rows alike in kind: empty, full, sparse, dense, runs of whole words, the top bit of
    // each word only.
    std::vector<char> before(size_t(scene.width) * scene.height);
    for (int y = 0; y < scene.height; y++) {
      const int style = (y + round) % 6;
      for (int x = 0; x < scene.width; x++) {
        const size_t bit = size_t(y) * scene.width + x;
        const bool set = style == 1 || (style == 2 && rng() % 9 == 0) ||
                         (style == 3 && rng() % 9 != 0) || (style == 4 && (x / 32) % 2 == 0) ||
                         (style == 5 && (bit & 31) == 31);
        before[bit] = set;
        if (set) scene.mask[bit >> 5] |= 1u << (bit & 31);
      }
    }
    const int c0 = int(rng() % 20), c1 = scene.width - int(rng() % 20);
    ASSERT_EQ(painter.draw(kind, state, pixel_square(scene, c0, 0, c1, 12, -4)), 0);
    int64_t hidden = 0;
    for (int y = 0; y < scene.height; y++) {
      int first = -1, last = -1;
      for (int x = c0; x < c1; x++)
        if (!before[size_t(y) * scene.width + x]) {
          if (first < 0) first = x;
          last = x;
        }
      hidden += first < 0;
      for (int x = 0; x < scene.width; x++) {
        const bool was = before[size_t(y) * scene.width + x], in = x >= c0 && x < c1;
        const bool drawn = outline ? (x == first || x == last) : in && !was;
        EXPECT_EQ(scene.at(x, y) != SCENE_BACKGROUND, drawn) << round << ": " << x << "," << y;
        if (outline && x == last) {
          EXPECT_EQ(scene.at(x, y), RASTER_OUTLINE_LAST);
        } else if (outline && x == first) {
          EXPECT_EQ(scene.at(x, y), RASTER_OUTLINE_FIRST);
        }
        EXPECT_EQ(scene.covered(x, y), was || in);
        EXPECT_EQ(scene.z(x, y) != 0, !outline && state == RASTER_DEPTH_WRITE && in && !was);
      }
    }
    EXPECT_EQ(scene.counters.hidden_spans, hidden);
    EXPECT_EQ(scene.counters.hidden_pixels, hidden * (c1 - c0));
    EXPECT_EQ(scene.counters.spans, 12);
    EXPECT_TRUE(scene.border_intact());
  }
}

TEST(RasterSpans, ModesPickFlatColoursAndOutlines) {
  RasterScene scene(12, 6);
  Painter painter(scene);
  painter.texel(3);
  auto square = [&] { return pixel_square(scene, 2, 1, 10, 5, -4); };
  struct Case {
    int mode;
    Kind kind;
    uint16_t first, inside, last;
  } cases[] = {
      {RASTER_MODE_NORMAL, OPAQUE, 3, 3, 3},
      {RASTER_MODE_FLAT, OPAQUE, 0x4008, 0x4008, 0x4008},  // the bitmap's level colour 8
      {RASTER_MODE_COLOUR_FILL, HOLES, 0x4008, 0x4008, 0x4008},
      {RASTER_MODE_WIRE_FRAME, OPAQUE, 0xF800, SCENE_BACKGROUND, 31},
      {RASTER_MODE_WIRE_FRAME, COLOUR, 0x0700, 0x0700, 0x0700},  // colour polygons stay flat
  };
  for (const Case& c : cases) {
    scene.clear();
    scene.frame.rendering_mode = c.mode;
    ASSERT_EQ(painter.draw(c.kind, RASTER_DEPTH_OFF, square()), 0);
    for (int y = 1; y < 5; y++) {
      EXPECT_EQ(scene.at(2, y), c.first) << c.mode;
      for (int x = 3; x < 9; x++) EXPECT_EQ(scene.at(x, y), c.inside) << c.mode;
      EXPECT_EQ(scene.at(9, y), c.last) << c.mode;
      for (int x = 2; x < 10; x++) EXPECT_TRUE(scene.covered(x, y));
    }
  }
}

TEST(RasterSpans, OutlineFlagMarksSpanEndsOnTopOfTheFill) {
  RasterScene scene(12, 6);
  scene.frame.outline = 1;
  Painter painter(scene);
  painter.texel(3);
  struct Case {
    Kind kind;
    bool pre_covered;  // one covered pixel inside: the flat span is drawn through the mask
    uint16_t first, last;
  } cases[] = {
      {COLOUR, false, 0xF81F, 0xF800},
      {COLOUR, true, 0xF800, 31},
      {OPAQUE, false, 0xF800, 31},
      {HOLES, false, 0xF800, 31},
  };
  for (const Case& c : cases) {
    scene.clear();
    if (c.pre_covered)
      for (int y = 0; y < 6; y++) {
        const size_t bit = size_t(y) * 12 + 5;
        scene.mask[bit >> 5] |= 1u << (bit & 31);
      }
    painter.draw(c.kind, RASTER_DEPTH_OFF, pixel_square(scene, 2, 1, 10, 5, -4));
    for (int y = 1; y < 5; y++) {
      EXPECT_EQ(scene.at(2, y), c.first);
      EXPECT_EQ(scene.at(9, y), c.last);
      EXPECT_NE(scene.at(4, y), SCENE_BACKGROUND);
    }
  }
}

TEST(RasterSpans, ColourPolygonsAreShadedByLevelAndFog) {
  RasterScene scene(40, 12);
  scene.frame.brightness_offset = 2;
  scene.frame.atmosphere = {0, 0, 0};
  Painter painter(scene);
  // Brightness 8 plus the offset: level 10 everywhere without fog.
  painter.draw(COLOUR, RASTER_DEPTH_OFF, pixel_square(scene, 0, 0, 40, 12, -4), 0x8410);
  for (int x = 0; x < 40; x += 13)
    EXPECT_EQ(scene.at(x, 5), shade_polygon_colour(0x8410, 10, {0, 0, 0}));

  // A wall running from depth 4 to depth 40: with fog each span takes the level
  // L0 + k*|x| of its first pixel's centre.
  scene.clear();
  scene.frame.atmospheric_intensity = 2;
  const double ax = -4, ay = -2, bx = -40, by = 20;
  RasterShape wall(scene, {ax, ay, 1, bx, by, 1, bx, by, -1, ax, ay, -1});
  wall.poly.colour = 0x8410;
  wall.poly.brightness = 3;
  wall.poly.light_diminution = 0.1;
  ASSERT_EQ(raster_draw(scene, wall), 0);
  int spans = 0;
  for (int y = 0; y < 12; y++) {
    int x = 0;
    while (x < 40 && scene.at(x, y) == SCENE_BACKGROUND) x++;
    if (x == 40) continue;
    // Where the ray through the first pixel's centre meets the wall.
    const double m = (by - ay) / (bx - ax), sx = x - scene.cx() + 0.5;
    const double depth = (ay - m * ax) / (sx / scene.focal - m);
    const double level = 5 + 0.2 * std::fabs(depth);
    if (std::fabs(level - std::round(level)) < 1e-9) continue;
    spans++;
    for (int k = x; k < 40 && scene.at(k, y) != SCENE_BACKGROUND; k++)
      EXPECT_EQ(scene.at(k, y), shade_polygon_colour(0x8410, int(level), {0, 0, 0}))
          << k << "," << y;
  }
  EXPECT_GT(spans, 4);
}

TEST(RasterSpans, NearlyCollinearFirstPointsDrawNothing) {
  RasterScene scene(16, 16);
  Painter painter(scene);
  // The first three points lie on one line on the screen; the fourth makes a real polygon.
  const std::vector<double> camera = at_depth(scene, {-6, -6, 0, 0, 6, 6, -6, 6}, -5);
  EXPECT_EQ(painter.draw(COLOUR, RASTER_DEPTH_OFF, camera), -1);
  for (uint16_t p : scene.buffer) EXPECT_TRUE(p == SCENE_BACKGROUND || p == SCENE_BORDER);
}

TEST(RasterSpans, CoveredSpansCountAsHiddenAndBuildingASpeedDatabaseOnlyMarks) {
  RasterScene scene(16, 16);
  Painter painter(scene);
  painter.draw(COLOUR, RASTER_DEPTH_OFF, pixel_square(scene, 0, 0, 16, 16, -4), 0x0001);
  scene.counters = {};
  painter.texel(4);
  painter.draw(OPAQUE, RASTER_DEPTH_OFF, pixel_square(scene, 2, 3, 12, 9, -6));
  EXPECT_EQ(scene.counters.spans, 6);
  EXPECT_EQ(scene.counters.hidden_spans, 6);
  EXPECT_EQ(scene.counters.hidden_pixels, 60);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) EXPECT_EQ(scene.at(x, y), 0x0001);

  scene.clear();
  int seen = 0;
  RasterShape shape(scene, pixel_square(scene, 2, 3, 12, 9, -6), UNIT_UV);
  shape.poly.pvs_seen = &seen;
  fill_poly_bag bag;
  ASSERT_EQ(raster_begin_polygon(&bag, &scene.frame, &shape.poly), 0);
  // Two fills through one record (as a fan is drawn): marked, nothing drawn, neither fails.
  EXPECT_EQ(fill_poly(shape.projected.data(), 3, &bag), 0);
  EXPECT_EQ(fill_poly(shape.projected.data() + 2, 3, &bag), 0);
  EXPECT_EQ(seen, 1);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) EXPECT_EQ(scene.at(x, y), SCENE_BACKGROUND);
}

}  // namespace
