// A texture while it is being made: floating-point red, green and blue in [0, 1] per
// pixel plus a transparency mask, with the few drawing helpers the texture recipes use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace content {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb rgb255(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }
Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb scale(const Rgb& a, double k);

class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels wrap around the edges, as the texture does on a polygon.
  Rgb& at(int x, int y) { return pixels_[index(x, y)]; }
  const Rgb& at(int x, int y) const { return pixels_[index(x, y)]; }
  bool transparent(int x, int y) const { return mask_[index(x, y)] != 0; }
  void set_transparent(int x, int y, bool yes) { mask_[index(x, y)] = yes ? 1 : 0; }
  bool has_transparency() const;

  // Blends a colour over the pixel with weight t in [0, 1] (wrapping coordinates).
  void blend(int x, int y, const Rgb& c, double t);
  // Filled rectangle [x0, x1) × [y0, y1), wrapping.
  void fill_rect(int x0, int y0, int x1, int y1, const Rgb& c, double t = 1);
  // Disc of radius r with a soft edge, wrapping.
  void fill_disc(double cx, double cy, double r, const Rgb& c, double t = 1);
  // A line of the given width with soft ends (wrapping).
  void draw_line(double x0, double y0, double x1, double y1, double width, const Rgb& c, double t = 1);
  // The colour clamped to [0, 1] and rounded to 8 bits.
  void rgb8(int x, int y, uint8_t out[3]) const;

 private:
  size_t index(int x, int y) const;
  int width_ = 0, height_ = 0;
  std::vector<Rgb> pixels_;
  std::vector<uint8_t> mask_;
};

}  // namespace content
