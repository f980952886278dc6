// An 8-bit drawing surface for the generator: one frame of a picture at a time (an origin
// and a clip), shapes filled in palette shades, whole-number noise that tiles.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/palettes.h"

namespace tarvesk::content {

// A repeatable hash of whole numbers: the same picture on every build.
inline uint32_t hash3(int32_t a, int32_t b, int32_t c) {
  uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u +
               static_cast<uint32_t>(c) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

class Canvas {
 public:
  Canvas(int w, int h, uint8_t fill = kKey) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}
  int width() const { return w_; }
  int height() const { return h_; }
  std::vector<uint8_t>& pixels() { return px_; }
  // Draw into the frame at (x0, 0) of size fw x fh: coordinates are the frame's own.
  void frame(int x0, int fw, int fh) {
    ox_ = x0;
    cw_ = fw;
    ch_ = fh;
  }
  void whole() { frame(0, w_, h_); }
  int fw() const { return cw_; }
  int fh() const { return ch_; }

  void set(int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x >= cw_ || y >= ch_) return;
    px_[size_t(y) * size_t(w_) + size_t(x + ox_)] = c;
  }
  uint8_t get(int x, int y) const {
    if (x < 0 || y < 0 || x >= cw_ || y >= ch_) return kKey;
    return px_[size_t(y) * size_t(w_) + size_t(x + ox_)];
  }
  void rect(int x0, int y0, int x1, int y1, uint8_t c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, c);
  }
  // A filled ellipse lit from the upper left: shade by the normal, in a ramp.
  void ball(double cx, double cy, double rx, double ry, uint8_t ramp, int lo = 2, int hi = 15) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
      for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d = dx * dx + dy * dy;
        if (d > 1) continue;
        const double nz = std::sqrt(1 - d);
        const double lit = std::clamp(0.25 + 0.75 * (-0.5 * dx - 0.6 * dy + 0.62 * nz), 0.0, 1.0);
        set(x, y, shade(ramp, lo + int(lit * (hi - lo) + 0.5)));
      }
  }
  void disc(double cx, double cy, double rx, double ry, uint8_t c) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
      for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) set(x, y, c);
      }
  }
  void ring(double cx, double cy, double r, double thick, uint8_t c) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r && d >= r - thick) set(x, y, c);
      }
  }
  // A filled polygon (even-odd), shaded by a function of (x, y) or one colour.
  template <typename Shade>
  void polygon(std::initializer_list<std::pair<double, double>> pts, Shade shade_at) {
    std::vector<std::pair<double, double>> p(pts);
    double y0 = 1e9, y1 = -1e9;
    for (auto& q : p) y0 = std::min(y0, q.second), y1 = std::max(y1, q.second);
    for (int y = int(std::floor(y0)); y <= int(std::ceil(y1)); ++y) {
      const double sy = y + 0.5;
      std::vector<double> xs;
      for (size_t i = 0; i < p.size(); ++i) {
        auto a = p[i], b = p[(i + 1) % p.size()];
        if ((a.second <= sy) != (b.second <= sy)) xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        for (int x = int(std::ceil(xs[i] - 0.5)); x <= int(std::floor(xs[i + 1] - 0.5)); ++x) set(x, y, shade_at(x, y));
    }
  }
  void polygon(std::initializer_list<std::pair<double, double>> pts, uint8_t c) {
    polygon(pts, [c](int, int) { return c; });
  }
  void line(double x0, double y0, double x1, double y1, uint8_t c, int thick = 1) {
    const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n;
      const int x = int(x0 + (x1 - x0) * t), y = int(y0 + (y1 - y0) * t);
      rect(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
    }
  }
  // Text in the platform's 8 x 16 font, each font pixel sx x sy, in a ramp shaded by row.
  int text(int x, int y, std::string_view s, int sx, int sy, uint8_t ramp, bool outline = true);
  static int text_width(std::string_view s, int sx) { return int(s.size()) * 8 * sx; }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
  int ox_ = 0, cw_ = 0, ch_ = 0;
};

}  // namespace tarvesk::content
