// A small picture for rasteriser tests: a camera picture inside a larger buffer (so stray
// writes show), its coverage mask and depth buffer, and helpers that project camera-space
// polygons and draw them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/raster/raster.h"

constexpr uint16_t SCENE_BORDER = 0xBEEF;
constexpr uint16_t SCENE_BACKGROUND = 0x1234;

struct RasterScene {
  int width, height;
  int margin = 3;
  double focal;  // f, negative
  std::vector<uint16_t> buffer;
  std::vector<uint32_t> mask;
  std::vector<uint32_t> depth;
  raster_counters counters{};
  raster_frame frame{};

  RasterScene(const RasterScene&) = delete;
  RasterScene(int w, int h) : width(w), height(h), focal(-w / 2.0) {
    const int bw = w + 2 * margin + 5, bh = h + 2 * margin;
    buffer.assign(size_t(bw) * bh, SCENE_BORDER);
    mask.assign((size_t(w) * h + 31) / 32 + 1, 0);
    depth.assign(size_t(w) * h, 0);
    frame.picture = {buffer.data(), bw, bw, bh, margin, margin, w, h};
    frame.mask = {mask.data(), mask.size(), w};
    frame.depth = {depth.data(), depth.size()};
    frame.near_distance = 1.0;
    frame.rendering_mode = RASTER_MODE_NORMAL;
    frame.atmosphere = DEFAULT_ATMOSPHERE_COLOUR;
    frame.counters = &counters;
    clear();
  }
  int cx() const { return (width + 1) / 2; }
  int cy() const { return (height + 1) / 2; }
  uint16_t& at(int x, int y) {
    return buffer[size_t(y + margin) * frame.picture.pitch + x + margin];
  }
  bool covered(int x, int y) const {
    const size_t bit = size_t(y) * width + x;
    return (mask[bit >> 5] >> (bit & 31)) & 1;
  }
  uint32_t& z(int x, int y) { return depth[size_t(y) * width + x]; }
  void clear() {
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) at(x, y) = SCENE_BACKGROUND;
    std::fill(mask.begin(), mask.end(), 0);
    std::fill(depth.begin(), depth.end(), 0);
  }
  // True when nothing outside the camera picture was written.
  bool border_intact() const {
    const int pitch = frame.picture.pitch;
    for (size_t i = 0; i < buffer.size(); i++) {
      const int x = int(i % pitch) - margin, y = int(i / pitch) - margin;
      const bool inside = x >= 0 && x < width && y >= 0 && y < height;
      if (!inside && buffer[i] != SCENE_BORDER) return false;
    }
    return true;
  }
  // Screen offsets of a camera-space point.
  void project(const double* p, double* s) const {
    s[0] = focal * p[1] / p[0];
    s[1] = focal * p[2] / p[0];
  }
};

// Camera-space points at depth x that project onto the given screen points.
inline std::vector<double> at_depth(const RasterScene& s, const std::vector<double>& screen,
                                    double x = -10) {
  std::vector<double> out;
  for (size_t i = 0; i + 1 < screen.size(); i += 2) {
    out.push_back(x);
    out.push_back(screen[i] * x / s.focal);
    out.push_back(screen[i + 1] * x / s.focal);
  }
  return out;
}

// A fronto-parallel square of whole pixels: columns c0..c1-1, rows r0..r1-1 at depth x.
inline std::vector<double> pixel_square(const RasterScene& s, int c0, int r0, int c1, int r1,
                                        double x) {
  const double l = c0 - s.cx(), r = c1 - s.cx(), t = s.cy() - r0, b = s.cy() - r1;
  return at_depth(s, {l, t, r, t, r, b, l, b}, x);
}

// A camera-space polygon with texture coordinates, ready to hand to the rasteriser.
struct RasterShape {
  std::vector<double> camera, texture, projected;
  raster_polygon poly{};

  RasterShape(const RasterShape&) = delete;
  RasterShape(const RasterScene& scene, const std::vector<double>& points,
              const std::vector<double>& uv = {}) {
    camera = points;
    texture = uv;
    const int n = int(points.size() / 3);
    projected.resize(2 * n);
    for (int i = 0; i < n; i++) scene.project(&camera[3 * i], &projected[2 * i]);
    poly.fill_kind = RASTER_FILL_COLOUR;
    poly.count = n;
    poly.projected = projected.data();
    poly.camera = camera.data();
    poly.texture = texture.empty() ? nullptr : texture.data();
    poly.brightness = 8;
  }
};

// Draws the shape in one piece. Returns fill_poly's result (or raster_begin_polygon's).
inline int raster_draw(RasterScene& scene, const RasterShape& shape) {
  fill_poly_bag bag;
  if (raster_begin_polygon(&bag, &scene.frame, &shape.poly) != 0) return -1;
  return fill_poly(shape.projected.data(), shape.poly.count, &bag);
}

// A bitmap level whose palettes give every texel value its own pixel value, level s and
// texel t becoming s * 256 + t (or t alone with `plain`).
struct TestLevel {
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> palette_block;
  raster_texture_level level{};

  TestLevel(const TestLevel&) = delete;
  TestLevel(int w, int h, bool plain = true) {
    pixels.assign(size_t(w) * h, 0);
    palette_block.resize(NUMBER_OF_PALETTES * 256);
    for (int s = 0; s < NUMBER_OF_PALETTES; s++)
      for (int t = 0; t < 256; t++) palette_block[s * 256 + t] = uint16_t(plain ? t : s * 256 + t);
    level.pixels = pixels.data();
    level.width = w;
    level.height = h;
    level.colours = 256;
    for (int s = 0; s < NUMBER_OF_PALETTES; s++) {
      level.palettes[s] = &palette_block[s * 256];
      level.level_colours[s] = uint16_t(0x4000 + s);
    }
  }
  uint8_t& texel(int x, int y) { return pixels[size_t(y) * level.width + x]; }
};
