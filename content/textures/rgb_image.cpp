// Texture canvas: storage and drawing helpers.
#include "textures/rgb_image.h"

#include <algorithm>
#include <cmath>

namespace content {

// Linear interpolation per channel with no clamping: t = 0 gives a, t = 1 gives b, and t outside
// [0, 1] extrapolates. For example, a.r = 0.2, b.r = 0.6 and t = 0.25 give 0.3.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Channels may leave [0, 1] here; only rgb8 clamps them.
Rgb scale(const Rgb& a, double k) { return Rgb{a.r * k, a.g * k, a.b * k}; }

// Both vectors hold width × height entries, multiplied as size_t rather than int. The mask starts
// all zero, so no pixel is transparent until set_transparent marks it.
RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill),
      mask_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

// The image must be non-empty, because the modulo divides by width_ and height_. The remainder of
// a negative x is negative, so it is shifted back into range: with width 8, x = -1 gives -1 % 8 =
// -1, which becomes 7.
size_t RgbImage::index(int x, int y) const {
  int xm = x % width_, ym = y % height_;
  if (xm < 0) xm += width_;
  if (ym < 0) ym += height_;
  return static_cast<size_t>(ym) * static_cast<size_t>(width_) + static_cast<size_t>(xm);
}

bool RgbImage::has_transparency() const {
  return std::any_of(mask_.begin(), mask_.end(), [](uint8_t m) { return m != 0; });
}

void RgbImage::blend(int x, int y, const Rgb& c, double t) {
  // A zero weight leaves the pixel untouched. A weight above 1 is clamped, so the colour simply
  // replaces the pixel.
  if (t <= 0) return;
  Rgb& p = at(x, y);
  p = mix(p, c, std::min(t, 1.0));
}

void RgbImage::fill_rect(int x0, int y0, int x1, int y1, const Rgb& c, double t) {
  // Coordinates go through blend and so wrap: a rectangle running past an edge continues on the
  // opposite side.
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) blend(x, y, c, t);
}

void RgbImage::fill_disc(double cx, double cy, double r, const Rgb& c, double t) {
  // The box reaches one pixel beyond the radius so that the half-pixel soft rim is covered.
  const int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
  const int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Coverage is measured from the pixel centre. The weight is full inside r - 0.5 and zero
      // beyond r + 0.5. For example, r = 2 and d = 2.2 give weight 0.3.
      blend(x, y, c, t * std::clamp(r + 0.5 - d, 0.0, 1.0));
    }
}

void RgbImage::draw_line(double x0, double y0, double x1, double y1, double width, const Rgb& c, double t) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  const double half = width / 2;
  const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
  const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
  const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
  const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
  for (int y = by0; y <= by1; y++)
    for (int x = bx0; x <= bx1; x++) {
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // s is the pixel's projection onto the segment, as a fraction of its length. A zero-length
      // segment uses s = 0 and so draws a disc of radius width/2.
      double s = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
      // Clamping s to the endpoints makes the distance there radial, which gives the line round
      // ends.
      s = std::clamp(s, 0.0, 1.0);
      const double d = std::hypot(px - s * dx, py - s * dy);
      blend(x, y, c, t * std::clamp(half + 0.5 - d, 0.0, 1.0));
    }
}

void RgbImage::rgb8(int x, int y, uint8_t out[3]) const {
  const Rgb& p = at(x, y);
  const double v[3] = {p.r, p.g, p.b};
  // Each channel is clamped, scaled and rounded to the nearest value. For example, 0.5 × 255 =
  // 127.5 becomes 128, and 1.3 becomes 255.
  for (int i = 0; i < 3; i++) out[i] = static_cast<uint8_t>(std::lround(std::clamp(v[i], 0.0, 1.0) * 255.0));
}

}  // namespace content
