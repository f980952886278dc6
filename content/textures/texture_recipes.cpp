// The texture recipes. Every random choice comes from the lattice hash with a fixed seed,
// and all noise is periodic over the picture, so each texture tiles without a seam.
#include "textures/texture_recipes.h"

#include <algorithm>
#include <cmath>

#include "textures/noise.h"

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Periodic fractal noise over a square picture of `size` pixels, `cells` lattice cells
// across.
double tile_fbm(double x, double y, int size, int cells, uint32_t seed, int octaves, double gain = 0.5) {
  // Pixel coordinates are scaled so that the whole picture covers exactly `cells` lattice units.
  // For example, with size 256 and cells 4, pixel 64 falls at lattice coordinate 1. `cells` is
  // passed on as the last argument.
  return fractal_noise(x * cells / size, y * cells / size, seed, octaves, gain, cells);
}

// Centres the hash on zero, giving values in [-0.5, 0.5).
double grain(int x, int y, uint32_t seed) { return hash_unit(x, y, seed) - 0.5; }

double smoothstep(double a, double b, double x) {
  // The clamped ramp is shaped as 3t² - 2t³. For example, a = 0.25, b = 0.75 and x = 0.5 give t =
  // 0.5 and a result of 0.5.
  double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A small deterministic stream of numbers in [0, 1) for placing strokes and stones.
class Dice {
 public:
  explicit Dice(uint32_t seed) : seed_(seed) {}
  // Each call hashes the next counter value in row 0. The same seed therefore yields the same
  // sequence, and the order of calls decides which number feeds which property.
  double next() { return hash_unit(static_cast<int32_t>(n_++), 0, seed_); }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }

 private:
  uint32_t seed_;
  uint32_t n_ = 0;
};

void add_grain(RgbImage& img, uint32_t seed, double amount) {
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) img.at(x, y) = scale(img.at(x, y), 1 + amount * grain(x, y, seed));
}

// Grass blades: short strokes leaning a little from the vertical.
void add_blades(RgbImage& img, uint32_t seed, int count, const Rgb& dark, const Rgb& light) {
  Dice d(seed);
  for (int i = 0; i < count; i++) {
    double x = d.range(0, img.width()), y = d.range(0, img.height());
    double angle = d.range(-0.5, 0.5), length = d.range(3, 8);
    Rgb c = mix(dark, light, d.next());
    // The angle in radians tilts the blade from vertical. y decreases by cos × length, so blades
    // point up the picture. Ends past the edge wrap through blend.
    img.draw_line(x, y, x + std::sin(angle) * length, y - std::cos(angle) * length, 1.0, c, d.range(0.35, 0.8));
  }
}

void add_stones(RgbImage& img, uint32_t seed, int count, double rmin, double rmax, const Rgb& base) {
  Dice d(seed);
  for (int i = 0; i < count; i++) {
    double x = d.range(0, img.width()), y = d.range(0, img.height()), r = d.range(rmin, rmax);
    Rgb c = scale(base, d.range(0.75, 1.2));
    // Draw order matters: the shadow offset down and right, then the stone over it, then a
    // highlight up and left of its centre.
    img.fill_disc(x + 0.6, y + 0.7, r, Rgb{0.18, 0.14, 0.1}, 0.45);  // its shadow
    img.fill_disc(x, y, r, c, 0.95);
    img.fill_disc(x - r * 0.3, y - r * 0.3, r * 0.45, scale(c, 1.2), 0.5);  // lit top
  }
}

Rgb earth_at(int x, int y, int size, uint32_t seed) {
  const Rgb dry = rgb255(142, 112, 78), wet = rgb255(96, 72, 48), sand = rgb255(160, 138, 100);
  double n = tile_fbm(x, y, size, 4, seed, 5);
  double m = tile_fbm(x, y, size, 8, seed + 7, 3);
  Rgb c = mix(wet, dry, smoothstep(0.3, 0.7, n));
  // Wet and dry earth are blended by coarse noise. Finer noise adds sand patches of up to 35 %.
  return mix(c, sand, 0.35 * smoothstep(0.55, 0.8, m));
}

}  // namespace

// make_sky uses the same colour for its bottom row.
Rgb horizon_colour() { return rgb255(184, 196, 208); }

RgbImage make_grass(int size) {
  RgbImage img(size, size);
  const Rgb dark = rgb255(46, 78, 26), light = rgb255(92, 128, 46), dry = rgb255(132, 128, 66);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double n = tile_fbm(x, y, size, 4, 11, 5);
      double patches = tile_fbm(x, y, size, 2, 12, 3);
      Rgb c = mix(dark, light, smoothstep(0.25, 0.75, n));
      img.at(x, y) = mix(c, dry, 0.5 * smoothstep(0.6, 0.85, patches));
    }
  // At size 256 this makes 3276 green blades, then 819 paler, dry ones drawn over them.
  add_blades(img, 13, size * size / 20, rgb255(30, 58, 18), rgb255(120, 156, 62));
  add_blades(img, 14, size * size / 80, rgb255(140, 140, 80), rgb255(170, 165, 95));
  add_grain(img, 15, 0.12);
  return img;
}

RgbImage make_earth(int size) {
  RgbImage img(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) img.at(x, y) = earth_at(x, y, size, 21);
  // Dry cracks: thin dark lines along a contour of the noise.
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double c = tile_fbm(x, y, size, 6, 22, 3);
      // Darkens only where the noise lies within 0.015 of the 0.5 contour, with weight 0.4 on the
      // contour and falling to zero at that distance.
      img.blend(x, y, rgb255(70, 52, 34), 0.4 * (1 - smoothstep(0.0, 0.015, std::fabs(c - 0.5))));
    }
  add_stones(img, 24, size * size / 500, 0.9, 2.2, rgb255(128, 116, 100));
  add_grain(img, 25, 0.16);
  return img;
}

RgbImage make_asphalt(int size) {
  RgbImage img(size, size);
  const Rgb base = rgb255(66, 66, 68), light = rgb255(92, 91, 90), dark = rgb255(44, 44, 46);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double n = tile_fbm(x, y, size, 4, 31, 4);
      Rgb c = mix(dark, light, smoothstep(0.2, 0.8, n));
      c = mix(c, base, 0.5);
      // Worn, darker lanes where the wheels run.
      double u = static_cast<double>(x) / size;
      // Two bell curves, centred at 27 % and 73 % of the width. At their centres wear ≈ 1, which
      // darkens the pixel by 12 %.
      double wear = std::exp(-std::pow((u - 0.27) / 0.07, 2)) + std::exp(-std::pow((u - 0.73) / 0.07, 2));
      img.at(x, y) = scale(c, 1 - 0.12 * wear);
    }
  add_grain(img, 32, 0.3);
  // Stone chips in the surface.
  Dice d(33);
  // The chip positions are truncated to whole pixels.
  for (int i = 0; i < size * size / 40; i++)
    img.blend(static_cast<int>(d.range(0, size)), static_cast<int>(d.range(0, size)), rgb255(128, 126, 122),
              d.range(0.3, 0.7));
  // Markings: solid edge lines, a dashed centre line; a little worn.
  const Rgb white = rgb255(225, 225, 218);
  // At size 256 the line is 6 pixels wide, with the edges 12 pixels in. The edge lines run over x
  // 12–18 and 238–244.
  const int line = std::max(2, size / 40);
  auto paint = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
        double worn = tile_fbm(x, y, size, 16, 34, 2);
        // Where the fine noise is below 0.15, the paint is missing completely.
        img.blend(x, y, white, 0.95 * smoothstep(0.15, 0.3, worn));
      }
  };
  const int edge = size * 5 / 100;
  paint(edge, 0, edge + line, size);
  paint(size - edge - line, 0, size - edge, size);
  // The centre line covers only the top half of the picture, so when tiled it repeats as one dash
  // per tile.
  paint(size / 2 - line / 2, 0, size / 2 - line / 2 + line, size / 2);
  return img;
}

RgbImage make_dirt_road(int size) {
  RgbImage img(size, size);
  const Rgb grass_dark = rgb255(56, 84, 30), grass_light = rgb255(98, 124, 50);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double u = static_cast<double>(x) / size;
      Rgb c = earth_at(x, y, size, 41);
      // Ruts: darker and smoother where the wheels run.
      double rut = std::exp(-std::pow((u - 0.27) / 0.06, 2)) + std::exp(-std::pow((u - 0.73) / 0.06, 2));
      c = mix(c, rgb255(92, 70, 48), 0.5 * rut);
      // Grass in the middle and at the sides, with a ragged border.
      double ragged = 0.05 * (tile_fbm(x, y, size, 8, 42, 3) - 0.5);
      double centre = 1 - smoothstep(0.04, 0.08, std::fabs(u - 0.5) + ragged);
      double sides = smoothstep(0.41, 0.47, std::fabs(u - 0.5) + ragged);
      Rgb g = mix(grass_dark, grass_light, tile_fbm(x, y, size, 8, 43, 3));
      img.at(x, y) = mix(c, g, std::max(centre, sides));
    }
  add_stones(img, 44, size * size / 400, 0.7, 1.8, rgb255(150, 140, 125));
  add_grain(img, 45, 0.15);
  return img;
}

RgbImage make_concrete(int size) {
  RgbImage img(size, size);
  const Rgb base = rgb255(156, 154, 146);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double n = tile_fbm(x, y, size, 4, 51, 5);
      // Stains run down from the panel joints.
      double streak = tile_fbm(x, y * 0.125, size, 16, 52, 2);
      // fall runs from 0 at each joint to almost 1 just above the next. Multiplying by 1 - fall
      // fades the stains downward: at size 256, y = 64 gives half strength.
      double fall = std::fmod(static_cast<double>(y), size / 2.0) / (size / 2.0);
      Rgb c = scale(base, 0.86 + 0.22 * n);
      img.at(x, y) = scale(c, 1 - 0.18 * smoothstep(0.55, 0.8, streak) * (1 - fall));
    }
  // Panel joints every half picture.
  for (int k = 0; k < 2; k++) {
    // Joints lie at 0 and size/2, both across and down. A light line lies under each horizontal
    // joint.
    int p = k * size / 2;
    img.fill_rect(0, p, size, p + 2, rgb255(96, 94, 90), 0.8);
    img.fill_rect(p, 0, p + 2, size, rgb255(96, 94, 90), 0.8);
    img.fill_rect(0, p + 2, size, p + 3, rgb255(190, 188, 180), 0.5);
  }
  // Pores.
  Dice d(53);
  for (int i = 0; i < size * size / 90; i++)
    img.fill_disc(d.range(0, size), d.range(0, size), d.range(0.4, 1.1), rgb255(100, 98, 94), d.range(0.4, 0.8));
  add_grain(img, 54, 0.1);
  return img;
}

RgbImage make_bricks(int size) {
  RgbImage img(size, size);
  const int rows = 16, per_row = 4;
  // At size 256, bricks are 64 × 16 with 2-pixel mortar. Odd rows are shifted half a brick.
  const int bh = size / rows, bw = size / per_row, mortar = std::max(1, size / 128);
  const Rgb mortar_colour = rgb255(176, 170, 158);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      int row = y / bh;
      int shifted = x + (row % 2) * bw / 2;
      // Taking the column modulo per_row gives both parts of a brick cut by the picture edge the
      // same column. For example, in an odd row x = 240 maps to shifted 272, which is column 0
      // like x = 0, so both parts share one tone.
      int col = (shifted / bw) % per_row;
      int bx = shifted % bw, by = y % bh;
      // Mortar lies only along the top and left of each brick cell; the next cell's mortar closes
      // the other sides.
      bool in_mortar = bx < mortar || by < mortar;
      double n = tile_fbm(x, y, size, 16, 61, 3);
      if (in_mortar) {
        img.at(x, y) = scale(mortar_colour, 0.9 + 0.2 * n);
        continue;
      }
      double tone = hash_unit(col, row, 62);
      Rgb c = mix(rgb255(132, 58, 40), rgb255(176, 92, 62), tone);
      // A brick counts as over-fired when its second hash exceeds 0.85, and is then darkened by
      // half toward dark brown.
      if (hash_unit(col, row, 63) > 0.85) c = mix(c, rgb255(90, 44, 34), 0.5);  // an over-fired brick
      c = scale(c, 0.85 + 0.25 * n);
      // Light on the top edge, shade on the bottom edge of each brick.
      if (by == mortar) c = scale(c, 1.12);
      if (by == bh - 1) c = scale(c, 0.8);
      img.at(x, y) = c;
    }
  add_grain(img, 64, 0.12);
  return img;
}

RgbImage make_roof_tiles(int size) {
  RgbImage img(size, size);
  const int rows = 16, per_row = 8;
  // At size 256, tiles are 32 × 16, with every other row shifted half a tile.
  const int th = size / rows, tw = size / per_row;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      int row = y / th;
      int shifted = x + (row % 2) * tw / 2;
      int col = (shifted / tw) % per_row;
      double fx = static_cast<double>(shifted % tw) / tw, fy = static_cast<double>(y % th) / th;
      double tone = hash_unit(col, row, 71);
      Rgb c = mix(rgb255(142, 62, 38), rgb255(186, 96, 56), tone);
      // Each tile is curved across and darker toward its top, under the row above.
      c = scale(c, 0.75 + 0.35 * std::sin(fx * kPi) * (0.6 + 0.4 * fy));
      double n = tile_fbm(x, y, size, 16, 72, 3);
      c = scale(c, 0.9 + 0.2 * n);
      // The rounded lower edge throws a shadow onto the next row.
      double edge = 1 - std::pow(2 * fx - 1, 2);
      // edge is 1 at the middle and 0 at the sides. The shadow begins at fy 0.86 in the middle and
      // 0.96 at the sides, so its border is curved.
      if (fy > 0.86 + 0.1 * (1 - edge)) c = scale(c, 0.55);
      // The outer 4 % on each side is darkened as the gap between neighbouring tiles.
      if (fx < 0.04 || fx > 0.96) c = scale(c, 0.6);
      img.at(x, y) = c;
    }
  // Lichen.
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++)
      img.blend(x, y, rgb255(110, 112, 70), 0.45 * smoothstep(0.68, 0.85, tile_fbm(x, y, size, 8, 73, 4)));
  add_grain(img, 74, 0.08);
  return img;
}

RgbImage make_roof_slab(int size) {
  RgbImage img(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double n = tile_fbm(x, y, size, 4, 81, 5);
      img.at(x, y) = scale(rgb255(92, 90, 86), 0.8 + 0.35 * n);
    }
  // Grain is applied before the joints are drawn, so the joints stay smooth.
  add_grain(img, 82, 0.35);
  for (int k = 0; k < 2; k++) {
    int p = k * size / 2;
    // Only horizontal joints, at 0 and size/2.
    img.fill_rect(0, p, size, p + 2, rgb255(60, 60, 58), 0.7);
  }
  return img;
}

RgbImage make_window(int width, int height) {
  RgbImage img(width, height, rgb255(214, 212, 204));
  const int frame = std::max(3, width / 16), sill = std::max(4, height / 14);
  // For example, at 128 × 256 the frame is 8 and the sill is 18, so the glass covers x 8–120 and y
  // 8–234.
  const int glass_x0 = frame, glass_x1 = width - frame, glass_y0 = frame, glass_y1 = height - sill - frame / 2;
  for (int y = glass_y0; y < glass_y1; y++)
    for (int x = glass_x0; x < glass_x1; x++) {
      double u = static_cast<double>(x - glass_x0) / (glass_x1 - glass_x0);
      double v = static_cast<double>(y - glass_y0) / (glass_y1 - glass_y0);
      // The sky reflected at the top, the dark room below, and a diagonal glint.
      Rgb c = mix(rgb255(150, 176, 198), rgb255(34, 44, 58), smoothstep(0.0, 0.8, v * 0.8 + u * 0.3));
      // Two bands along the diagonals u + v = 0.7 and 0.9; the second is narrower and fainter.
      double glint = std::exp(-std::pow((u + v - 0.7) / 0.06, 2)) + 0.6 * std::exp(-std::pow((u + v - 0.9) / 0.03, 2));
      img.at(x, y) = mix(c, rgb255(220, 232, 240), 0.5 * glint);
    }
  // Mullions: a cross dividing the glass.
  const int mid_x = width / 2, bar = std::max(2, width / 32), transom = glass_y0 + (glass_y1 - glass_y0) / 3;
  img.fill_rect(mid_x - bar, glass_y0, mid_x + bar, glass_y1, rgb255(200, 198, 190));
  img.fill_rect(glass_x0, transom - bar, glass_x1, transom + bar, rgb255(200, 198, 190));
  // Shadow of the frame on the glass, the sill below.
  img.fill_rect(glass_x0, glass_y0, glass_x1, glass_y0 + 2, rgb255(20, 24, 30), 0.5);
  img.fill_rect(glass_x0, glass_y0, glass_x0 + 2, glass_y1, rgb255(20, 24, 30), 0.5);
  // The sill is drawn in three layers: its body, a light top line, then two dark rows at the very
  // bottom.
  img.fill_rect(0, height - sill, width, height, rgb255(172, 170, 162));
  img.fill_rect(0, height - sill, width, height - sill + 1, rgb255(236, 234, 228));
  img.fill_rect(0, height - 2, width, height, rgb255(96, 94, 90));
  // The outer edge of the frame.
  img.fill_rect(0, 0, width, 1, rgb255(120, 118, 112));
  img.fill_rect(0, 0, 1, height, rgb255(120, 118, 112));
  img.fill_rect(width - 1, 0, width, height, rgb255(120, 118, 112));
  add_grain(img, 91, 0.05);
  return img;
}

RgbImage make_door(int width, int height) {
  RgbImage img(width, height);
  const int frame = std::max(3, width / 12);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // Painted boards: grain along y.
      double n = fractal_noise(x * 0.9, y * 0.04, 101, 3);
      img.at(x, y) = scale(rgb255(92, 64, 40), 0.8 + 0.35 * n);
    }
  // Frame.
  img.fill_rect(0, 0, width, frame, rgb255(58, 56, 52));
  img.fill_rect(0, 0, frame, height, rgb255(58, 56, 52));
  img.fill_rect(width - frame, 0, width, height, rgb255(58, 56, 52));
  // Two sunk panels: shaded top-left edges, lit bottom-right edges.
  const int px0 = frame + width / 8, px1 = width - frame - width / 8;
  // Two panels, over 1/14 of the height past the frame to 45 %, and over 55 % to 1/14 short of the
  // bottom. For example, at 128 × 256 the frame is 10, x runs over 26–102, and y over 28–115 and
  // 140–238.
  const int panels[2][2] = {{frame + height / 14, height * 45 / 100}, {height * 55 / 100, height - height / 14}};
  for (const auto& p : panels) {
    img.fill_rect(px0, p[0], px1, p[1], rgb255(70, 48, 30), 0.35);
    // Dark upper and left strips and light lower and right strips make each panel look sunk.
    img.fill_rect(px0, p[0], px1, p[0] + 2, rgb255(40, 28, 18), 0.7);
    img.fill_rect(px0, p[0], px0 + 2, p[1], rgb255(40, 28, 18), 0.7);
    img.fill_rect(px0, p[1] - 2, px1, p[1], rgb255(150, 116, 82), 0.6);
    img.fill_rect(px1 - 2, p[0], px1, p[1], rgb255(150, 116, 82), 0.6);
  }
  // Handle and lock.
  img.fill_disc(width - frame - width / 7.0, height * 0.5, std::max(1.5, width / 22.0), rgb255(200, 190, 150));
  // The lock sits width/8 below the handle's centre.
  img.fill_disc(width - frame - width / 7.0, height * 0.5 + width / 8.0, 1.0, rgb255(30, 30, 30));
  add_grain(img, 102, 0.08);
  return img;
}

RgbImage make_gate(int width, int height) {
  RgbImage img(width, height);
  const int frame = std::max(3, width / 24);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // Horizontal ribs with a sine period of 8 pixels.
      double rib = 0.5 + 0.5 * std::sin(y * 2 * kPi / 8.0);
      Rgb c = scale(rgb255(104, 116, 96), 0.78 + 0.3 * rib);
      // Rust is possible only in the lower 40 % of the height, rising to full strength at the
      // bottom.
      double rust = smoothstep(0.6, 0.85, fractal_noise(x * 0.05, y * 0.05, 111, 4)) *
                    smoothstep(height * 0.6, height, static_cast<double>(y));
      img.at(x, y) = mix(c, rgb255(128, 70, 36), 0.7 * rust);
    }
  img.fill_rect(0, 0, width, frame, rgb255(60, 62, 58));
  img.fill_rect(0, 0, frame, height, rgb255(60, 62, 58));
  img.fill_rect(width - frame, 0, width, height, rgb255(60, 62, 58));
  add_grain(img, 112, 0.08);
  return img;
}

RgbImage make_fence(int size) {
  RgbImage img(size, size);
  // At size 256 the mesh spacing is 32 and the rail is 10 pixels high.
  const int mesh = std::max(8, size / 8);
  const int rail = std::max(4, size / 24);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      // Distance to the two families of diagonal wires.
      int a = ((x + y) % mesh + mesh) % mesh, b = ((x - y) % mesh + mesh) % mesh;
      bool wire = a <= 1 || b <= 1;  // two pixels thick
      bool on_rail = y < rail;
      bool on_bottom = y >= size - 2;
      if (!wire && !on_rail && !on_bottom) {
        // The colour of a see-through pixel is left as it is, because quantise gives such pixels
        // their own palette entry.
        img.set_transparent(x, y, true);
        continue;
      }
      Rgb c = rgb255(148, 152, 156);
      if (on_rail) {
        // A round pipe: lit at its top.
        double t = static_cast<double>(y) / rail;
        c = scale(rgb255(150, 154, 158), 1.25 - 0.6 * t);
      } else if (wire) {
        // Where two wires cross they bulge toward the light.
        c = scale(c, (a <= 1 && b <= 1) ? 1.2 : (a == 1 || b == 1 ? 0.8 : 1.0) + 0.1 * hash_unit(x, y, 121));
      } else {
        // These are the bottom two rows where no wire crosses.
        c = rgb255(110, 112, 116);
      }
      img.at(x, y) = c;
    }
  return img;
}

RgbImage make_barrier(int size) {
  RgbImage img(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      // The left half is red and the right half white.
      bool red = x < size / 2;
      Rgb c = red ? rgb255(196, 34, 30) : rgb255(232, 230, 224);
      // Round beam: lit top, shaded bottom.
      double v = static_cast<double>(y) / size;
      // The factor runs from 1.1 at the top to 0.65 at the bottom.
      c = scale(c, 1.1 - 0.45 * v * v);
      double dirt = fractal_noise(x * 0.1, y * 0.1, 131, 3);
      img.at(x, y) = mix(c, rgb255(90, 80, 70), 0.12 * smoothstep(0.6, 0.8, dirt));
    }
  add_grain(img, 132, 0.05);
  return img;
}

RgbImage make_sky(int width, int height) {
  RgbImage img(width, height);
  const Rgb zenith = rgb255(62, 112, 184), middle = rgb255(118, 160, 212), horizon = horizon_colour();
  for (int y = 0; y < height; y++) {
    // The row height must exceed 1, because the divisor is height - 1.
    double h = 1 - static_cast<double>(y) / (height - 1);  // 0 at the horizon, 1 at the top
    // Below h = 0.35 the colour eases from the horizon colour to the middle colour. Above it, the
    // colour rises linearly to the zenith: h = 0.675 is halfway.
    Rgb sky = h < 0.35 ? mix(horizon, middle, smoothstep(0.0, 0.35, h)) : mix(middle, zenith, (h - 0.35) / 0.65);
    // Clouds seen in perspective: stretched and thinner toward the horizon.
    double depth = 1.0 / (h + 0.12);
    for (int x = 0; x < width; x++) {
      double cx = x / 150.0, cy = depth * 2.2;
      double n = fractal_noise(cx, cy, 141, 6, 0.55);
      // Clouds fade out completely at the horizon: density is zero for h below 0.02.
      double density = smoothstep(0.5, 0.72, n) * smoothstep(0.02, 0.25, h);
      double shade = fractal_noise(cx * 1.3 + 5, cy * 1.3 + 3, 142, 4);
      Rgb cloud = mix(rgb255(168, 174, 188), rgb255(250, 250, 252), smoothstep(0.35, 0.7, shade));
      Rgb c = mix(sky, cloud, density);
      img.at(x, y) = c;
    }
  }
  add_grain(img, 143, 0.02);
  return img;
}

}  // namespace content
