// Every picture of the game, drawn from its catalogue entry: the look says what it is,
// the ramp which colours, the variant how this one differs. Scenery tiles wrap at their
// width so that repeated tiles join without a seam.
#include "content/pictures.h"

#include <cmath>
#include <cstring>
#include <string>

#include "content/canvas.h"
#include "kplatform/dc.h"

namespace tarvesk::content {

// Draws each character of the 8 x 16 font scaled sx x sy. Lit pixels take a ramp shade from 15 at
// the top down to about 6 at the bottom. With outline on, unlit pixels that touch a lit one,
// including a one-pixel margin round the box, turn black. It returns the advance, the same as
// text_width().
int Canvas::text(int x, int y, std::string_view s, int sx, int sy, uint8_t ramp, bool outline) {
  const kp::Font* f = kp::font_8x16();
  auto lit = [&](int gx, int gy, unsigned char ch) {
    // Coordinates outside the glyph count as unlit, so the margin can only take outline.
    if (gx < 0 || gy < 0 || gx >= 8 || gy >= 16) return false;
    // Bit 7 of a glyph row is its leftmost column.
    return (kp::font_glyph(f, ch)[gy] >> (7 - gx) & 1) != 0;
  };
  for (size_t k = 0; k < s.size(); ++k) {
    const unsigned char ch = static_cast<unsigned char>(s[k]);
    const int cx = x + int(k) * 8 * sx;
    for (int py = -1; py < 16 * sy + 1; ++py)
      for (int px = -1; px < 8 * sx + 1; ++px) {
        // A negative pixel maps to glyph cell -1, which is unlit, rather than rounding toward zero
        // into cell 0.
        const int gx = px >= 0 ? px / sx : -1, gy = py >= 0 ? py / sy : -1;
        if (lit(gx, gy, ch)) {
          set(cx + px, y + py, shade(ramp, 15 - (py * 10) / (16 * sy)));
        } else if (outline) {
          bool near = false;
          for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
              const int nx = px + dx, ny = py + dy;
              // The neighbour test uses the unshifted glyph cell (nx / sx), so the outline follows
              // the scaled shape.
              near = nx >= 0 && ny >= 0 && lit(nx / sx, ny / sy, ch);
            }
          if (near) set(cx + px, y + py, kBlack);
        }
      }
  }
  return int(s.size()) * 8 * sx;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// Shared ramps 16-19 of every scene palette.
constexpr uint8_t METAL = 16, FIRE = 17, LAMP = 18, COCKPIT = 19;

// Smooth noise that wraps at `period` in x: values 0..1.
double tile_noise(int x, int y, int period, int cell, int seed) {
  // Lattice points are taken modulo the number of cells per period, so column `period` repeats
  // column 0. With period 800 and cell 80 there are 10 cells, and cell 10 reads cell 0. The seam
  // only closes when period is a multiple of cell.
  auto at = [&](int cx, int cy) {
    const int cells = std::max(1, period / cell);
    return (hash3(((cx % cells) + cells) % cells, cy, seed) & 0xFFFF) / 65535.0;
  };
  const int cx = x / cell, cy = y / cell;
  // Expects non-negative x and y; the fractions are the position inside the cell.
  const double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
  const double a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
  // Smoothstep weights give a bilinear blend without visible creases at cell edges.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

// A ridge line that wraps at `period`: sum of whole-period sines.
double ridge(int x, int period, int seed, double amp) {
  double v = 0;
  for (int k = 1; k <= 4; ++k) {
    // Each of four harmonics completes k whole cycles per period, so the sum repeats exactly at
    // `period`. A hashed phase per harmonic and seed sets the shape. The 1/k amplitudes keep the
    // result within about ±2.08 * amp.
    const double phase = (hash3(k, seed, 7) % 1000) / 1000.0 * 2 * kPi;
    v += std::sin(2 * kPi * k * x / period + phase) / k;
  }
  return v * amp;
}

// ---- the craft -------------------------------------------------------------------------

void craft(Canvas& c, int tilt, bool alt) {
  // Tilt frames 0..6, 3 level: the hull leans with the nose up (0) or down (6).
  const double lean = (tilt - 3) * 0.09;
  // Maps hull coordinates to the frame: the centre line is at row 20, sheared about x = 48. Tilt 0
  // gives lean -0.27, which lifts the nose tip (x = 92) about 12 pixels. Tilt 6 drops it the same
  // amount.
  auto P = [&](double x, double y) { return std::pair<double, double>{x, 20 + y + (x - 48) * lean}; };
  // Engine flame behind the hull.
  for (int i = 0; i < 14; ++i) c.disc(P(14 - i, 0).first, P(14 - i, 0).second, 5 - i * 0.3, 3.5 - i * 0.2, shade(FIRE, 15 - i));
  // Wings: the far one darker, the near one below.
  c.polygon({P(30, -4), P(52, -4), P(38, -18), P(28, -18)}, shade(METAL, 5));
  // The near wing is striped by frame row, shades 6..8.
  c.polygon({P(30, 4), P(58, 4), P(40, 19), P(26, 19)}, [&](int, int y) { return shade(METAL, 6 + (y % 3)); });
  // Hull: a long body with a pointed nose.
  c.polygon({P(14, -6), P(70, -6), P(92, 1), P(70, 7), P(14, 7)}, [&](int x, int y) {
    // The shade is taken relative to the leaned centre line, so the hull's top-to-bottom gradient
    // follows the tilt. The top edge (ry = -6) gets 13, and the bottom clamps to 3.
    const double ry = y - (20 + (x - 48) * lean);
    return shade(METAL, std::clamp(13 - int((ry + 6) * 0.8), 3, 14));
  });
  // A dark strip along the underside, drawn over the hull.
  c.polygon({P(14, 5), P(70, 5), P(88, 2), P(70, 7), P(14, 7)}, shade(METAL, 3));
  // Canopy and a stripe.
  c.ball(P(60, -5).first, P(60, -5).second, 11, 5, COCKPIT, 3, 15);
  // The stripe colour is the only mark on the body that tells the two crafts apart.
  c.polygon({P(24, 0), P(64, 0), P(64, 2), P(24, 2)}, shade(alt ? FIRE : COCKPIT, 10));
  if (alt) {
    // The alternative craft: twin pods under the wings.
    c.ball(P(40, 14).first, P(40, 14).second, 12, 3.5, FIRE, 4, 14);
    // The second pod is smaller and darker, as it sits on the far side.
    c.ball(P(42, -14).first, P(42, -14).second, 10, 3, FIRE, 3, 12);
  }
}

// ---- shots, explosions, smoke ------------------------------------------------------------

void explosion(Canvas& c, int f, int frames, int seed) {
  // t runs from 1/frames to 1, and the radius grows with sqrt(t) up to 48% of the frame width.
  // With 8 frames, frame 1 has t = 0.25 and r = 0.24 * width.
  const double t = double(f + 1) / frames, r = c.fw() * 0.48 * std::sqrt(t);
  const double cx = c.fw() / 2.0, cy = c.fh() / 2.0;
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Adding 64 keeps the noise inputs positive. Period 4096 means no visible wrap, and seed + f
      // gives each frame new noise.
      const double n = tile_noise(x + 64, y + 64, 4096, std::max(2, c.fw() / 10), seed + f);
      const double edge = r * (0.75 + 0.35 * n);
      if (d > edge) continue;
      // Heat falls toward the ragged edge and with time. Cold pixels (below 0.15) become grey
      // soot, the rest fire.
      const double heat = (1 - d / edge) * (1.4 - t) + n * 0.3;
      // From t = 0.7 on, low-noise pixels drop out; at t = 1 every pixel with n below 0.75 is
      // gone.
      if (t > 0.7 && n < (t - 0.7) * 2.5) continue;  // it breaks up
      c.set(x, y, heat < 0.15 ? shade(METAL, 3 + int(n * 4)) : shade(FIRE, std::clamp(int(heat * 16), 1, 15)));
    }
}

// Smoke grows from 0.2 to 0.5 of the frame width as it plays.
void smoke(Canvas& c, int f, int frames) {
  const double t = double(f + 1) / frames;
  const double r = c.fw() * (0.2 + 0.3 * t);
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) {
      const double d = std::hypot(x + 0.5 - c.fw() / 2.0, y + 0.5 - c.fh() / 2.0);
      // Thinner as it grows: fewer pixels in a fixed dither.
      if (d < r && (hash3(x, y, 3) & 15) >= unsigned(t * 12)) c.set(x, y, shade(METAL, 10 - int(t * 6) - int(d / r * 3)));
    }
}

void glow_bolt(Canvas& c, uint8_t ramp, int f, bool orb) {
  // An orb is centred. A bolt sits at 0.6 of the width so its tail has room on the left.
  const double cx = c.fw() * (orb ? 0.5 : 0.6), cy = c.fh() / 2.0;
  const double rx = orb ? c.fw() * 0.42 : c.fw() * 0.45, ry = c.fh() * 0.42;
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = dx * dx + dy * dy;
      if (d > 1) continue;
      // Brighter toward the centre, with one shade of flicker on odd frames.
      c.set(x, y, shade(ramp, std::clamp(int((1 - d) * 14) + 2 + (f & 1), 0, 15)));
    }
  // Every third tail pixel is left out, and the gap moves one column per frame. The shade rises
  // from 4 at the left to 12 at the head.
  if (!orb) // a tail
    for (int x = 0; x < int(cx - rx); ++x)
      if ((x + f) % 3) c.set(x, int(cy), shade(ramp, 4 + x * 8 / std::max(1, int(cx - rx))));
}

// ---- pick-ups and the panel ----------------------------------------------------------------

void pick_up(Canvas& c, int type, int spin) {
  // A capsule that turns: its width follows the spin; the mark shows what it gives.
  const double sq = std::abs(std::cos(spin * kPi / 4)) * 0.6 + 0.4;
  // Type comes from f / 4, so types 0..6 need up to 28 frames. These two tables give each type its
  // ramp and its mark character.
  const uint8_t ramps[7] = {COCKPIT, LAMP, FIRE, COCKPIT, FIRE, LAMP, METAL};
  // sq goes from 1.0 at spin 0 to 0.4 at spin 2 (cos = 0), narrowing the capsule as it turns.
  c.ball(14, 14, 12 * sq, 12, ramps[type], 3, 13);
  c.ring(14, 14, 13, 1.5, shade(METAL, 14));
  const char marks[7] = {'2', 'E', '3', '1', 'L', 'X', 'S'};
  const unsigned char ch = static_cast<unsigned char>(marks[type]);
  const uint8_t* rows = kp::font_glyph(kp::font_8x16(), ch);
  for (int gy = 0; gy < 16; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      if (rows[gy] >> (7 - gx) & 1) {
        // The mark is squeezed horizontally by the same factor about x = 14, so it turns with the
        // capsule.
        const int x = 14 + int((gx - 4) * 1.2 * sq), y = 5 + gy;
        c.set(x, y, kWhite);
      }
}

void panel(Canvas& c) {
  // A bevelled metal plate with recesses for the lamps, the marks, the gauge and the score.
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) {
      // The grain changes every 3 columns. The top 4 rows are 6 shades lighter and the bottom 3
      // rows 3 darker, giving a bevel.
      const int grain = int(hash3(x / 3, y, 11) % 3);
      c.set(x, y, shade(METAL, 5 + grain + (y < 4 ? 6 : 0) - (y > c.fh() - 4 ? 3 : 0)));
    }
  // Recesses in screen rows (the panel starts at row 457).
  auto recess = [&](int x0, int y0, int x1, int y1) {
    // Recesses are given in screen rows and moved into panel rows here.
    y0 -= 457;
    y1 -= 457;
    c.rect(x0, y0, x1, y1, shade(METAL, 1));
    // A light line on the lower and right edges. With light from the upper left, this makes the
    // recess look sunk.
    c.rect(x0, y1 + 1, x1 + 1, y1 + 1, shade(METAL, 11));
    c.rect(x1 + 1, y0, x1 + 1, y1 + 1, shade(METAL, 11));
  };
  recess(30, 490, 128, 546);    // life lamps
  recess(170, 482, 320, 590);   // weapon marks, extras, shields
  recess(660, 476, 752, 500);   // score
  recess(662, 514, 766, 544);   // charge lamps
  recess(380, 510, 590, 540);   // energy gauge
  // Label rows are also screen rows less 457.
  c.text(390, 488 - 457, "ENERGY", 1, 1, LAMP, false);
  c.text(672, 556 - 457, "CHARGE", 1, 1, FIRE, false);
  c.text(40, 556 - 457, "CRAFT", 1, 1, COCKPIT, false);
  // Rivets along the top edge.
  for (int x = 12; x < c.fw(); x += 48) c.ball(x, 9, 2.5, 2.5, METAL, 4, 15);
}

// ---- scenery -----------------------------------------------------------------------------

void sky(Canvas& c, uint8_t ramp, int v) {
  // The tile wraps at its own width, so sky tiles laid side by side join.
  const int period = c.fw();
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) {
      const double n = tile_noise(x, y, period, 80, v);
      // The base shade climbs from 2 at the top to about 13 at the bottom, with noise adding
      // -1..+1.
      int level = 2 + y * 12 / c.fh() + int(n * 2.2) - 1;
      // Dithered bands blend the shades.
      if ((x + y) % 2 && (y * 12 % c.fh()) > c.fh() / 2) ++level;
      c.set(x, y, shade(ramp, level));
    }
  // Variants whose v / 8 is 5 or 7 get a cave ceiling and no stars.
  if (v / 8 == 5 || v / 8 == 7) {
    // Under ground (the caves, the core): a ceiling of hanging spikes instead of stars.
    for (int x = 0; x < c.fw(); ++x) {
      // One random depth (0..89) per 20-column cell, shaped as a triangle that peaks at the cell's
      // middle (x % 20 == 10).
      const int spike = int(hash3(x / 20, v, 4) % 90) * (10 - std::abs(x % 20 - 10)) / 10;
      const int hang = int(30 + ridge(x, c.fw(), v + 17, 18)) + spike;
      // Shades run 1..4: lightest near the ceiling, darkening toward each spike's tip.
      for (int y = 0; y < hang && y < c.fh(); ++y) c.set(x, y, shade(ramp, std::clamp(1 + (hang - y) / 24, 0, 4)));
    }
    return;
  }
  // Stars in the dark top (wrapping with the tile).
  for (int i = 0; i < 60; ++i) {
    // Stars stay in the top third. Taking x modulo the width keeps them inside the tile, so they
    // do not break the wrap.
    const int x = int(hash3(i, v, 1) % unsigned(c.fw())), y = int(hash3(i, v, 2) % unsigned(c.fh() / 3));
    c.set(x, y, shade(ramp, 13 + int(hash3(i, v, 3) % 3)));
  }
}

void far_range(Canvas& c, uint8_t ramp, int v) {
  for (int x = 0; x < c.fw(); ++x) {
    // The ridge sits at 45% of the height, give or take the ridge; below it the rock darkens one
    // shade per 14 rows.
    const int top = int(c.fh() * 0.45 + ridge(x, c.fw(), v, c.fh() * 0.22));
    for (int y = std::max(0, top); y < c.fh(); ++y) {
      const double n = tile_noise(x, y, c.fw(), 16, v + 3);
      c.set(x, y, shade(ramp, std::clamp(9 - (y - top) / 14 + int(n * 4), 1, 14)));
    }
  }
}

void ground_strip(Canvas& c, uint8_t ramp, int v) {
  for (int x = 0; x < c.fw(); ++x) {
    // The surface lies near row 22. Its top 3 rows are shade 14, a lit rim.
    const int top = int(22 + ridge(x, c.fw(), v + 9, 8));
    for (int y = std::max(0, top); y < c.fh(); ++y) {
      const double n = tile_noise(x, y, c.fw(), 8, v + 5);
      int level = y - top < 3 ? 14 : 11 - (y - top) / 10 + int(n * 5) - 2;
      c.set(x, y, shade(ramp, std::clamp(level, 1, 15)));
    }
  }
}

void near_rocks(Canvas& c, uint8_t ramp, int v) {
  for (int x = 0; x < c.fw(); ++x) {
    // The hump is 0 at both edges and 1 in the middle, so the rock rises from the bottom corners
    // to a peak.
    const double hump = std::sin(kPi * (x + 0.5) / c.fw());
    const int top = int(c.fh() * (1 - 0.85 * hump) + ridge(x, c.fw(), v + 21, 10));
    for (int y = std::max(0, top); y < c.fh(); ++y) {
      // Period 4096 here, so the noise does not wrap at the tile's width.
      const double n = tile_noise(x, y, 4096, 10, v + 13);
      c.set(x, y, shade(ramp, std::clamp(2 + int(n * 6) + (y - top < 3 ? 5 : 0), 0, 15)));
    }
  }
}

void building(Canvas& c, uint8_t ramp, int v, int f) {
  // A tall piece on the ground, each level its own: a spire, a coral tower, an ice pillar,
  // a dead tree, a basalt column, a crystal, a pylon, a vein column. Lights or glints blink
  // between the two frames.
  const int w = c.fw(), h = c.fh();
  // Grain is constant over 4 x 6 blocks.
  auto grain = [&](int x, int y) { return int(hash3(x / 4, y / 6, v) % 3); };
  // Ramp 8 is the scene's glow. Shade 15 and shade 4 alternate with index plus frame, so
  // neighbouring lights blink out of step.
  auto blink = [&](double x, double y, int i) { c.disc(x, y, 3, 3, (i + f) % 2 ? shade(8, 15) : shade(8, 4)); };
  // (v / 8) % 8 picks the shape; family 0 falls to the default spire.
  switch ((v / 8) % 8) {
    case 1:  // coral: round lumps stacked, branching
      c.polygon({{w * 0.4, h}, {w * 0.45, 12}, {w * 0.55, 12}, {w * 0.6, h}}, shade(ramp, 5));
      // Six lumps, alternating sides and shrinking as they go up.
      for (int i = 0; i < 6; ++i) c.ball(w / 2.0 + ((i % 2) ? 12 : -10), h - 14.0 - i * 21, 17 - i, 15, ramp, 3, 15);
      for (int i = 0; i < 3; ++i) blink(w / 2.0 + (i - 1) * 12, h - 40.0 - i * 30, i);
      break;
    case 2:  // ice: a leaning crystal with a bright face
      c.polygon({{w * 0.3, h}, {w * 0.4, 10}, {w * 0.55, 0}, {w * 0.7, h}}, [&](int x, int) { return shade(ramp, x < w * 0.48 ? 14 : 8); });
      c.polygon({{w * 0.62, h}, {w * 0.72, h * 0.45}, {w * 0.8, h}}, shade(ramp, 11));
      blink(w * 0.5, 30, 0);
      break;
    case 3:  // a dead tree with bare branches
      c.polygon({{w * 0.42, h}, {w * 0.46, 20}, {w * 0.54, 20}, {w * 0.58, h}}, [&](int x, int y) { return shade(ramp, 4 + grain(x, y) + (x < w / 2 ? 2 : 0)); });
      for (int i = 0; i < 4; ++i) {
        const double y = 30 + i * 22, dir = i % 2 ? 1 : -1;
        c.line(w / 2.0, y + 12, w / 2.0 + dir * (30 - i * 4), y, shade(ramp, 5), 3);
      }
      blink(w / 2.0 - 8, 50, f);
      break;
    case 4:  // basalt: stacked columns
      for (int i = 0; i < 5; ++i) {
        // Each column's top is fixed by a hash, between rows 20 and 79.
        const int x0 = 14 + i * 14, top = 20 + int(hash3(i, v, 9) % 60);
        c.rect(x0, top, x0 + 12, h - 1, shade(ramp, 4 + (i % 3) * 3));
        c.rect(x0, top, x0 + 12, top + 2, shade(ramp, 12));
      }
      blink(w / 2.0, 50, f);
      break;
    case 5:  // a crystal column glowing from within
      c.polygon({{w * 0.3, h}, {w * 0.3, 30}, {w * 0.5, 0}, {w * 0.7, 30}, {w * 0.7, h}},
                [&](int x, int y) { return shade(ramp, std::clamp(6 + ((x + y / 3) % 12) / 2, 1, 15)); });
      for (int i = 0; i < 4; ++i) blink(w / 2.0, 30.0 + i * 28, i);
      break;
    case 6:  // a lattice pylon with a beacon
      c.line(w * 0.3, h, w * 0.5, 8, shade(ramp, 10), 3);
      c.line(w * 0.7, h, w * 0.5, 8, shade(ramp, 8), 3);
      for (int i = 1; i < 8; ++i) {
        // The cross-bars narrow toward the top in proportion to the distance below row 8, matching
        // the legs.
        const double y = h - i * h / 8.0, half = (w * 0.2) * (y - 8) / (h - 8);
        c.line(w / 2.0 - half, y, w / 2.0 + half, y - h / 16.0, shade(ramp, 7), 1);
      }
      blink(w / 2.0, 8, f);
      break;
    case 7:  // a column of living vein, swollen at its knots
      for (int y = 0; y < h; ++y) {
        // The column's radius swells between 5 and 15 with height; v shifts where the knots fall.
        const double r = 10 + 5 * std::sin(y * 0.12 + v);
        // Shade 5 on the left edge up to 13 on the right.
        for (int x = int(w / 2.0 - r); x <= int(w / 2.0 + r); ++x) c.set(x, y, shade(ramp, 5 + int((x - w / 2.0 + r) * 8 / (2 * r))));
      }
      for (int i = 0; i < 3; ++i) blink(w / 2.0, 30.0 + i * 40, i);
      break;
    default:  // a sandstone spire
      c.polygon({{w * 0.25, h}, {w * 0.35, h * 0.1}, {w * 0.5, 0}, {w * 0.65, h * 0.15}, {w * 0.78, h}},
                [&](int x, int y) { return shade(ramp, std::clamp(4 + (w - x) / 10 + grain(x, y), 1, 14)); });
      for (int i = 0; i < 4; ++i) blink(w / 2.0, 20 + i * 28, i);
      break;
  }
}

void plant(Canvas& c, uint8_t ramp, int v, int f) {
  // The sway cycles over 4 frames: 0, +4, 0, -4.
  const double sway = std::sin(f * kPi / 2) * 4;
  const int w = c.fw(), h = c.fh();
  switch ((v / 8) % 8) {
    case 1: case 7:  // kelp, cilia: long strands waving
      for (int s = 0; s < 4; ++s)
        for (int y = h - 1; y > 4 + s * 5; --y) {
          const double t = double(h - y) / h;
          c.rect(int(8 + s * 10 + std::sin(y * 0.25 + f * kPi / 2 + s) * 4 * t), y, int(9 + s * 10 + std::sin(y * 0.25 + f * kPi / 2 + s) * 4 * t), y,
                 shade(ramp, 5 + int(t * 9)));
        }
      break;
    case 4:  // an ash plume rising from a vent
      c.polygon({{w * 0.3, h}, {w * 0.45, h - 10.0}, {w * 0.55, h - 10.0}, {w * 0.7, h}}, shade(ramp, 4));
      // Puffs rise 2 pixels per frame and widen with height.
      for (int i = 0; i < 5; ++i) c.ball(w / 2.0 + std::sin(i + f) * 4, h - 16.0 - i * 10 - f * 2, 6 + i, 5 + i * 0.6, ramp, 3 + i, 12);
      break;
    case 5:  // glowing fungus
      for (int s = 0; s < 3; ++s) {
        const double x = 10 + s * 14, top = h - 18.0 - s * 10;
        c.rect(int(x) - 1, int(top), int(x) + 1, h - 1, shade(ramp, 6));
        // Each cap's darkest shade cycles with the frame, so the caps pulse out of step.
        c.ball(x, top, 7, 4, ramp, 8 + (s + f) % 4, 15);
      }
      break;
    case 6:  // an antenna mast with a blinking tip
      c.line(w / 2.0, h, w / 2.0, 6, shade(ramp, 9), 2);
      c.line(w / 2.0 - 10, 20, w / 2.0 + 10, 20, shade(ramp, 7), 1);
      c.disc(w / 2.0, 5, 3, 3, f % 2 ? shade(ramp, 15) : shade(ramp, 3));
      break;
    default:  // palms, shrubs, reeds: stalks with heads
      for (int s = -2; s <= 2; ++s) {
        const double bx = w / 2.0 + s * 5;
        // The outer stalks are shorter. The bend grows with t², so the base stays put while the
        // head sways.
        for (int y = h - 1; y > 12 + std::abs(s) * 6; --y) {
          const double t = double(h - y) / h;
          c.set(int(bx + sway * t * t + s * t * 8), y, shade(ramp, 6 + int(t * 8)));
          c.set(int(bx + sway * t * t + s * t * 8) + 1, y, shade(ramp, 4 + int(t * 8)));
        }
        c.ball(bx + sway + s * 8, 12 + std::abs(s) * 6, 4, 3, ramp, 6, 15);
      }
      break;
  }
}

// ---- enemies -----------------------------------------------------------------------------

void flyer(Canvas& c, Look look, uint8_t ramp, int f, int v) {
  const int w = c.fw(), h = c.fh();
  // beat cycles over 4 frames: 0, 1, 0, -1.
  const double cx = w / 2.0, cy = h / 2.0, beat = std::sin(f * kPi / 2);
  const uint8_t glow = 8;
  switch (look) {
    case Look::flyer_dart:  // nose to the left: it flies towards the craft
      // The tail tips close in by 2 pixels at beat 1 and open at beat -1.
      c.polygon({{2, cy}, {w * 0.6, cy - h * 0.3}, {w - 2.0, cy - h * 0.45 + beat * 2}, {w * 0.8, cy}, {w - 2.0, cy + h * 0.45 - beat * 2}, {w * 0.6, cy + h * 0.3}},
                [&](int, int y) { return shade(ramp, y < cy ? 12 : 6); });
      c.ball(w * 0.4, cy, 5, 3, glow, 6, 15);
      c.disc(w - 3.0, cy, 2, 2 + (f & 1), shade(FIRE, 12));
      break;
    case Look::flyer_saucer:
      c.ball(cx, cy + 2, w * 0.46, h * 0.22, ramp, 3, 14);
      c.ball(cx, cy - 3, w * 0.2, h * 0.25, glow, 5, 15);
      // One of the four lights is lit on frames 0..3; frames beyond 3 light none of them.
      for (int i = 0; i < 4; ++i) c.disc(cx - w * 0.3 + i * w * 0.2, cy + 4, 2, 2, (i == f) ? shade(FIRE, 15) : shade(ramp, 2));
      break;
    case Look::flyer_wing:
      // The wing tips follow beat: level on frames 0 and 2, raised on 1, lowered on 3.
      c.polygon({{cx - 6, cy}, {2, cy - h * 0.45 * beat}, {cx - 14, cy + 4}}, shade(ramp, 7));
      c.polygon({{cx + 6, cy}, {w - 2.0, cy - h * 0.45 * beat}, {cx + 14, cy + 4}}, shade(ramp, 9));
      c.ball(cx, cy, 9, 7, ramp, 4, 15);
      c.disc(cx - 4, cy - 1, 1.5, 1.5, shade(FIRE, 15));
      break;
    default: {  // flyer_jelly: a bell with trailing tendrils
      c.ball(cx, h * 0.35, w * 0.4 - beat * 2, h * 0.3 + beat, ramp, 4, 15);
      for (int t = 0; t < 5; ++t)
        for (int y = int(h * 0.6); y < h; ++y)
          c.set(int(cx - 16 + t * 8 + std::sin(y * 0.4 + f + t) * 3), y, shade(glow, 8 + (y & 3)));
      c.ball(cx, h * 0.32, 6, 5, glow, 6, 15);
      break;
    }
  }
  (void)v;
}

void walker(Canvas& c, uint8_t ramp, int f) {
  const int w = c.fw();
  // The stride cycles over 6 frames, ±8 pixels, with the two legs in opposite phase.
  const double step = std::sin(f * 2 * kPi / 6) * 8;
  c.line(w / 2.0 - 4, 26, w / 2.0 - 10 + step, 47, shade(ramp, 5), 3);
  c.line(w / 2.0 + 4, 26, w / 2.0 + 10 - step, 47, shade(ramp, 8), 3);
  c.ball(w / 2.0, 18, 16, 11, ramp, 3, 15);
  c.ball(w / 2.0 - 9, 16, 4, 3, 8, 8, 15);
  c.line(w / 2.0 - 12, 20, 2, 22, shade(METAL, 9), 2);  // its gun
}

void tank(Canvas& c, uint8_t ramp, int f) {
  const int w = c.fw();
  c.polygon({{4, 26}, {w - 4.0, 26}, {w - 10.0, 39}, {10, 39}}, shade(METAL, 3));
  // The wheels shift 2 pixels on odd frames and their shades rotate, which reads as turning.
  for (int i = 0; i < 6; ++i) c.disc(10 + i * 9 + (f % 2) * 2, 33, 3.5, 3.5, shade(METAL, 8 + (i + f) % 3));
  c.polygon({{6, 26}, {12, 14}, {w - 12.0, 14}, {w - 6.0, 26}}, [&](int, int y) { return shade(ramp, 16 - (y - 10) / 2); });
  c.ball(w / 2.0 + 4, 12, 12, 7, ramp, 4, 15);
  c.line(w / 2.0 - 6, 10, 2, 6, shade(METAL, 10), 3);
}

void turret(Canvas& c, uint8_t ramp, int f) {
  const int w = c.fw(), h = c.fh();
  // Eight aims from straight left (0) round to straight up (7).
  const double a = kPi - f * (kPi / 2) / 7;
  const double bx = w / 2.0, by = h * 0.55;
  // Rows grow downward, so the sine is subtracted to aim up.
  c.line(bx, by, bx + std::cos(a) * 22, by - std::sin(a) * 22, shade(METAL, 10), 4);
  c.ball(bx, by, 14, 11, ramp, 3, 15);
  c.rect(4, h - 8, w - 5, h - 1, shade(ramp, 4));
  c.disc(bx, by, 4, 4, shade(8, 14));
}

void mine(Canvas& c, uint8_t ramp, int f) {
  const double cx = c.fw() / 2.0, cy = c.fh() / 2.0;
  for (int i = 0; i < 8; ++i) {
    // The spikes turn π/16 per frame. After 4 frames they have turned π/4, their own spacing, so
    // the loop joins.
    const double a = i * kPi / 4 + f * kPi / 16;
    c.line(cx, cy, cx + std::cos(a) * 11, cy + std::sin(a) * 11, shade(METAL, 11), 2);
  }
  c.ball(cx, cy, 7, 7, ramp, 3, 14);
  c.disc(cx, cy, 2, 2, f % 2 ? shade(FIRE, 15) : shade(FIRE, 6));
}

void end_enemy(Canvas& c, uint8_t ramp, int f, int v) {
  const int w = c.fw(), h = c.fh();
  // Frame 0 is the body; every other frame is drawn as the same arm part.
  if (f == 0) {
    // The body: a great armoured shell with a glowing eye and gun ports.
    c.polygon({{10, h * 0.5}, {w * 0.3, 8}, {w - 20.0, 20}, {w - 4.0, h * 0.5}, {w - 20.0, h - 20.0}, {w * 0.3, h - 8.0}},
              [&](int x, int y) {
                const double n = tile_noise(x, y, 4096, 12, v);
                // Lighter toward the top left, with noise adding up to 4 shades.
                return shade(ramp, std::clamp(int(12 - y * 8 / h - x * 3 / w + n * 4), 2, 15));
              });
    for (int i = 0; i < 5; ++i) c.ball(w * 0.45 + i * 18, h * 0.2 + (i % 2) * 8, 9, 6, ramp, 2, 10);
    c.ball(w * 0.32, h * 0.5, 26, 22, METAL, 2, 10);
    c.ball(w * 0.3, h * 0.5, 18, 16, 8, 4, 15);
    c.disc(w * 0.27, h * 0.48, 6, 8, kBlack);
    for (int i = 0; i < 3; ++i) c.rect(4, int(h * 0.3) + i * 30, 30, int(h * 0.3) + i * 30 + 6, shade(METAL, 9));
    // Each level's guardian its own: a crest of horns, more of them further on, and seams
    // of plating or veins across the shell.
    const int lv = (v / 8) % 8, horns = 3 + lv;
    for (int i = 0; i < horns; ++i) {
      const double x = w * 0.35 + i * (w * 0.55) / horns;
      c.polygon({{x, 24 + i % 2 * 4.0}, {x + 6, -2 + (i % 3) * 3.0}, {x + 12, 24 + i % 2 * 4.0}}, shade(ramp, 13 - i % 3));
    }
    // lv % 4 + 1 seams, bright on families 6 and 7 and dark otherwise.
    for (int i = 1; i <= lv % 4 + 1; ++i)
      c.line(w * 0.45 + i * 18, h * 0.25, w * 0.4 + i * 22, h * 0.85, shade(ramp, lv >= 6 ? 14 : 3), 1);
  } else {
    // A part: an arm with a claw and a gun.
    c.polygon({{w * 0.2, h * 0.4}, {w - 10.0, h * 0.3}, {w - 10.0, h * 0.7}, {w * 0.2, h * 0.6}},
              [&](int, int y) { return shade(ramp, 12 - y * 8 / h); });
    c.ball(w * 0.2, h * 0.5, 30, 34, ramp, 3, 14);
    c.polygon({{w * 0.2 - 20, h * 0.5}, {10, h * 0.25}, {24, h * 0.5}, {10, h * 0.75}}, shade(METAL, 11));
    c.disc(w * 0.2, h * 0.5, 8, 8, shade(8, 15));
  }
}

// ---- title widgets -----------------------------------------------------------------------

void glyph(Canvas& c, int g) {
  // A letter or digit of the font, drawn large; its picture is as wide as its ink.
  const char ch = g < 26 ? char('A' + g) : char('0' + (g - 26));
  // g 0..25 are A..Z, and 26 on are digits.
  const uint8_t* rows = kp::font_glyph(kp::font_8x16(), static_cast<unsigned char>(ch));
  // Letters start at column 1 and digits at column 2.
  const int x0 = g < 26 ? 1 : 2;
  for (int py = 0; py < c.fh(); ++py)
    for (int px = 0; px < 16; ++px) {
      // Each font column becomes 2 pixels, so the ink is 16 wide; rows are stretched to the frame
      // height.
      const int gy = py * 16 / c.fh(), gx = px / 2;
      if (rows[gy] >> (7 - gx) & 1) c.set(x0 + px, py, shade(COCKPIT, 15 - py * 9 / c.fh()));
    }
}

void button(Canvas& c, uint8_t ramp, int v, int f, int frames) {
  // down runs 0..2 over the frames: with 3 frames, frames 0, 1 and 2 give 0, 1 and 2. Pressing
  // darkens the face and shifts the icon by down.
  const int w = c.fw(), h = c.fh(), down = f * 2 / std::max(1, frames - 1);
  c.rect(0, 0, w - 1, h - 1, shade(METAL, 2));
  c.rect(1, 1, w - 2, h - 2, shade(ramp, 9 - down * 3));
  c.rect(1 + down, 1 + down, w - 3, 2, shade(ramp, 14 - down * 4));
  const double cx = w / 2.0 + down, cy = h / 2.0 + down;
  // v selects the icon, as marked per case; any v above 4 draws the start button.
  switch (v) {
    case 0: c.rect(3, h - 5, w - 4, h - 4, kWhite); break;                                       // minimise
    case 1: c.line(3, 3, w - 4, h - 4, kWhite, 2); c.line(w - 4, 3, 3, h - 4, kWhite, 2); break;  // quit
    case 2: c.polygon({{cx + 5, cy - 7}, {cx - 6, cy}, {cx + 5, cy + 7}}, kWhite); break;          // left speaker
    case 3: c.line(4, cy - 3, w - 5, cy - 3, kWhite, 2); c.line(4, cy + 3, w - 5, cy + 3, kWhite, 2); break;  // swap
    case 4: c.polygon({{cx - 5, cy - 7}, {cx + 6, cy}, {cx - 5, cy + 7}}, kWhite); break;          // right speaker
    default: c.text(int(cx) - 16, int(cy) - 8, "GO", 2, 1, LAMP); break;                        // start
  }
}

void knob(Canvas& c, int f) {
  const double r = c.fw() / 2.0 - 2;
  c.ball(c.fw() / 2.0, c.fh() / 2.0, r, r, METAL, 3, 14);
  // The pointer starts straight up and turns 120 degrees per frame, three settings in all.
  const double a = -kPi / 2 + f * 2 * kPi / 3;
  c.line(c.fw() / 2.0, c.fh() / 2.0, c.fw() / 2.0 + std::cos(a) * (r - 4), c.fh() / 2.0 + std::sin(a) * (r - 4), shade(FIRE, 13), 3);
}

void toggle(Canvas& c, int f, int frames) {
  const int w = c.fw(), h = c.fh();
  c.rect(0, 0, w - 1, h - 1, shade(METAL, 2));
  c.rect(3, 3, w - 4, h - 4, shade(METAL, 6));
  // The handle moves from row 4 down to row h - 26 across the frames. The lamp is lit only on
  // frame 0.
  const int travel = h - 30, y = 4 + travel * f / std::max(1, frames - 1);
  c.rect(6, y, w - 7, y + 20, shade(METAL, 12));
  c.disc(w / 2.0, h - 8.0, 4, 4, f == 0 ? shade(LAMP, 14) : shade(LAMP, 2));
}

void decoration(Canvas& c, int v, int f) {
  const double s = c.fw(), cx = s / 2.0, cy = s / 2.0;
  // Every fourth variant uses fire colours; the rest use cockpit blue.
  const uint8_t ramp = v % 4 == 0 ? FIRE : COCKPIT;
  // v % 5 picks the shape, so variants 0 and 3 are both twinkling stars.
  switch (v % 5) {
    case 0: case 3:  // a star with rays that twinkle
      c.line(cx, 0, cx, s - 1, shade(ramp, 8 + f * 2), 1);
      c.line(0, cy, s - 1, cy, shade(ramp, 8 + f * 2), 1);
      // The core grows a little with each frame.
      c.ball(cx, cy, s * 0.2 + f * 0.3, s * 0.2 + f * 0.3, ramp, 10, 15);
      break;
    case 1:  // a faint far star
      c.ball(cx, cy, s * 0.15 + 0.5, s * 0.15 + 0.5, ramp, 6, 12);
      break;
    case 2:  // a comet
      c.line(0, s - 1, cx, cy, shade(ramp, 6), 2);
      c.ball(cx, cy, s * 0.18 + 1, s * 0.18 + 1, ramp, 9, 15);
      break;
    default:  // a ringed planet
      c.ball(cx, cy, s * 0.3, s * 0.3, ramp, 3, 14);
      c.line(1, cy + s * 0.1, s - 2, cy - s * 0.1, shade(METAL, 13), 1);
      break;
  }
}

void title_backdrop(Canvas& c) {
  // Night sky, a ringed planet, the name, and the control deck on the right.
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) c.set(x, y, shade(0, 1 + y * 6 / c.fh() + int((hash3(x, y, 5) & 7) == 0)));
  c.ball(300, 760, 420, 300, 1, 2, 13);
  c.ball(120, 420, 60, 60, 9, 2, 12);
  c.text(60, 40, "TARVESK", 8, 6, COCKPIT);
  // The control deck: a metal plate with the settings' labels.
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 540; x < c.fw(); ++x) c.set(x, y, shade(METAL, 4 + int(hash3(x / 2, y, 9) % 2) + (x < 544 ? 8 : 0)));
  c.rect(760, 0, 799, 18, shade(METAL, 2));
  c.text(662, 90, "SOUND", 1, 1, LAMP, false);
  c.text(662, 296, "MUSIC", 1, 1, LAMP, false);
  c.text(612, 160, "ON", 1, 1, LAMP, false);
  c.text(612, 370, "ON", 1, 1, LAMP, false);
  c.text(560, 560, "START", 1, 1, FIRE, false);
  c.text(672, 560, "JOYPAD", 1, 1, LAMP, false);
}

void ending_backdrop(Canvas& c) {
  for (int y = 0; y < c.fh(); ++y)
    for (int x = 0; x < c.fw(); ++x) {
      // A radial glow round (400, 620) that loses one shade per 40 pixels, with a sparse one-shade
      // speckle.
      const int d = int(std::hypot(x - 400, y - 620) / 40);
      c.set(x, y, shade(0, std::clamp(15 - d + int((hash3(x, y, 8) & 3) == 0), 1, 15)));
    }
  c.ball(400, 900, 700, 360, 4, 2, 12);
}

}  // namespace

// All frames sit side by side in one strip, frame_w apart, and a picture with 0 frames still gets
// one. The background is the colour key for keyed pictures, otherwise index 0. frame() clips each
// drawing to its own frame, so the shape functions use frame coordinates.
Picture draw_picture(const PictureInfo& p) {
  const int frames = std::max<int>(1, p.frames);
  Canvas c(p.frame_w * frames, p.frame_h, p.keyed ? kKey : kClear);
  for (int f = 0; f < frames; ++f) {
    c.frame(f * p.frame_w, p.frame_w, p.frame_h);
    const int v = p.variant;
    switch (p.look) {
      case Look::craft: craft(c, f, false); break;
      case Look::craft_alt: craft(c, f, true); break;
      case Look::trail:
        // Frames 0..3 are a widening ring; later frames are a shrinking, cooling fire dot.
        if (f < 4) c.ring(8, 8, 2 + f * 1.7, 1.2, shade(COCKPIT, 14 - f * 2));
        else c.disc(8 + (f - 4) * 0.5, 8, 3 - (f - 4) * 0.6, 3 - (f - 4) * 0.6, shade(FIRE, 15 - (f - 4) * 3));
        break;
      case Look::shot: glow_bolt(c, p.ramp, f, false); break;
      case Look::charged_shot: glow_bolt(c, p.ramp, f, v == 3); break;
      case Look::beam:
        for (int y = 0; y < c.fh(); ++y)
          for (int x = 0; x < c.fw(); ++x)
            c.set(x, y, shade(p.ramp, 15 - std::abs(2 * y - c.fh() + 1) * 10 / c.fh() - ((x + f * 3) % 7 == 0)));
        break;
      case Look::impact:
        for (int i = 0; i < 8; ++i) {
          // Eight rays that lengthen 1.8 pixels and cool 3 shades per frame, turning 0.3 radians
          // each time.
          const double a = i * kPi / 4 + f * 0.3, r = 2 + f * 1.8;
          c.line(8, 8, 8 + std::cos(a) * r, 8 + std::sin(a) * r, shade(FIRE, 15 - f * 3), 1);
        }
        break;
      // The seed differs per variant, so two explosion pictures do not look the same.
      case Look::explosion: explosion(c, f, frames, v * 31 + 5); break;
      case Look::smoke: smoke(c, f, frames); break;
      case Look::flash:
        if (v == 0) {  // the craft's entry glow
          c.ring(24, 24, 6 + f * 5, 3, shade(COCKPIT, 15 - f * 2));
        } else if (v == 1) {  // the protective field
          for (int y = 0; y < c.fh(); ++y)
            for (int x = 0; x < c.fw(); ++x) {
              // A shell of an ellipse (0.7 < d < 1) centred at (60, 30). The hash leaves out about
              // a quarter of its pixels, differently on each frame.
              const double dx = (x - 60) / 58.0, dy = (y - 30) / 28.0, d = dx * dx + dy * dy;
              if (d < 1 && d > 0.7 && (hash3(x, y, f) & 3)) c.set(x, y, shade(COCKPIT, 10 + int(d * 5)));
            }
        } else {  // lightning: a jagged bolt from the top
          int x = c.fw() / 2;
          for (int y = 0; y < c.fh(); ++y) {
            // Every 12 rows the bolt jumps up to 8 pixels either way, clamped to keep 8 pixels
            // from each side.
            if (y % 12 == 0) x = std::clamp(x + int(hash3(y, f, v) % 17) - 8, 8, c.fw() - 9);
            c.rect(x - 2, y, x + 2, y, shade(8, 12));
            c.set(x, y, kWhite);
          }
        }
        break;
      // Four spin frames per pick-up type.
      case Look::pick_up: pick_up(c, f / 4, f % 4); break;
      case Look::panel: panel(c); break;
      case Look::lamp:
        c.ball(c.fw() / 2.0, c.fh() / 2.0, c.fw() / 2.0 - 1, c.fh() / 2.0 - 1, p.ramp, 5, 15);
        break;
      case Look::digits: {
        c.rect(0, 0, c.fw() - 1, c.fh() - 1, shade(METAL, 1));
        // Font rows 1..14 are copied one row up, cutting the glyph's blank top and bottom rows.
        const std::string d(1, char('0' + f));
        const uint8_t* rows = kp::font_glyph(kp::font_8x16(), static_cast<unsigned char>(d[0]));
        for (int gy = 1; gy < 15; ++gy)
          for (int gx = 0; gx < 8; ++gx)
            if (rows[gy] >> (7 - gx) & 1) c.set(gx + 1, gy - 1, shade(LAMP, 14));
        break;
      }
      case Look::weapon_mark:
        c.ball(c.fw() / 2.0, c.fh() / 2.0, c.fw() / 2.0 - 1, c.fh() / 2.0 - 1, p.ramp, 3, 13);
        // Variant 0 takes its mark from the first string and the others from the second, one
        // character per frame.
        c.text(c.fw() / 2 - 4, c.fh() / 2 - 8, v == 0 ? std::string(1, "0321"[f]) : std::string(1, "XLA"[f]), 1, 1, METAL);
        break;
      case Look::gauge:
        if (v == 0) {
          // Frames 0..3 brighten in lamp green; frames 4 on are drawn in fire.
          const bool edge = f >= 4;
          c.rect(1, 2, c.fw() - 2, c.fh() - 3, shade(edge ? FIRE : LAMP, edge ? 12 : 8 + (f % 4) * 2));
          c.rect(1, 2, c.fw() - 2, 4, shade(edge ? FIRE : LAMP, 15));
        } else {
          // Frame f lights f + 1 segments, each 10 pixels wide, brighter to the right.
          for (int i = 0; i <= f; ++i) c.rect(i * 10 + 1, 2, i * 10 + 8, c.fh() - 2, shade(LAMP, 6 + i));
        }
        break;
      case Look::banner: {
        c.rect(0, 0, c.fw() - 1, c.fh() - 1, shade(METAL, 2));
        c.rect(3, 3, c.fw() - 4, c.fh() - 4, shade(p.ramp, 4));
        const char* t = v == 0 ? "CRAFT LOST" : "GAME OVER";
        // Centred using the width at scale 2.
        c.text((c.fw() - Canvas::text_width(t, 2)) / 2, 16, t, 2, 2, v == 0 ? COCKPIT : FIRE);
        break;
      }
      case Look::menu:
        if (v == 0) {
          c.rect(0, 0, c.fw() - 1, c.fh() - 1, shade(METAL, 12));
          c.rect(2, 2, c.fw() - 3, c.fh() - 3, shade(METAL, 3));
          c.text(90, 10, "PAUSED", 2, 1, LAMP);
        } else {
          const char* lines[4] = {"RESUME", "MUSIC", "SOUND", "QUIT"};
          // Frames 0..3 are the four lines plain; frames 4..7 are the same lines lit, in fire and
          // outlined.
          const bool lit = f >= 4;
          c.text(20, 6, lines[f % 4], 2, 1, lit ? FIRE : COCKPIT, lit);
        }
        break;
      case Look::sky: sky(c, p.ramp, v); break;
      case Look::far_range: far_range(c, p.ramp, v); break;
      case Look::ground_strip: ground_strip(c, p.ramp, v); break;
      case Look::near_rocks: near_rocks(c, p.ramp, v); break;
      case Look::building: building(c, p.ramp, v, f); break;
      case Look::plant: plant(c, p.ramp, v, f); break;
      case Look::flyer_dart: case Look::flyer_saucer: case Look::flyer_wing: case Look::flyer_jelly:
        flyer(c, p.look, p.ramp, f, v);
        break;
      case Look::walker: walker(c, p.ramp, f); break;
      case Look::tank: tank(c, p.ramp, f); break;
      case Look::turret: turret(c, p.ramp, f); break;
      case Look::mine: mine(c, p.ramp, f); break;
      case Look::enemy_shot:
        c.ball(c.fw() / 2.0, c.fh() / 2.0, c.fw() / 2.0 - 1 - (f % 2), c.fh() / 2.0 - 1 - (f % 2), p.ramp, 6, 15);
        break;
      case Look::end_enemy: end_enemy(c, p.ramp, f, v); break;
      case Look::glyph: glyph(c, v); break;
      case Look::title_backdrop: title_backdrop(c); break;
      case Look::button: button(c, p.ramp, v, f, frames); break;
      case Look::knob: knob(c, f); break;
      case Look::switch_: toggle(c, f, frames); break;
      case Look::decoration: decoration(c, v, f); break;
      case Look::roll: {
        // A variant past the end of the lines uses the last line.
        const char* line = ending_lines()[std::min<size_t>(v, ending_lines().size() - 1)];
        c.text((c.fw() - Canvas::text_width(line, 2)) / 2, 4, line, 2, 2, COCKPIT);
        break;
      }
      case Look::ending_backdrop: ending_backdrop(c); break;
    }
  }
  // The strip's pixels are moved out; the canvas is not used afterwards.
  return Picture{c.width(), c.height(), std::move(c.pixels())};
}

Picture loading_picture(int scene) {
  Canvas c(800, 600, kClear);
  c.whole();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) c.set(x, y, shade(0, 1 + y * 10 / 600 + int((hash3(x, y, scene) & 7) == 0)));
  for (int x = 0; x < 800; ++x) {
    const int top = int(420 + ridge(x, 800, scene, 40));
    for (int y = top; y < 600; ++y) c.set(x, y, shade(1, std::clamp(8 - (y - top) / 20, 1, 12)));
  }
  const SceneInfo* s = scene_info(scene);
  // Scene 7 shows the game's name. Later scenes are numbered one lower, so scene 8 shows "LEVEL 7"
  // and scene 10 shows "LEVEL 9".
  std::string title = scene == 7 ? "TARVESK" : "LEVEL " + std::to_string(scene <= 6 ? scene : scene - 1);
  c.text((800 - Canvas::text_width(title, 6)) / 2, 120, title, 6, 5, COCKPIT);
  // A scene missing from the catalogue gets no name line.
  std::string name = s ? s->name : "";
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  c.text((800 - Canvas::text_width(name, 3)) / 2, 230, name, 3, 3, LAMP);
  // The craft, large, crossing the middle.
  PictureInfo craft_info = *find_picture(1);
  // The craft picture is catalogue entry 1, drawn afresh here.
  Picture cp = draw_picture(craft_info);
  for (int y = 0; y < 40 * 3; ++y)
    for (int x = 0; x < 96 * 3; ++x) {
      // Reads frame 3, the level tilt, at a stride of 96 columns, tripled to 288 x 120. Key pixels
      // are skipped so the backdrop shows through.
      const uint8_t v = cp.pixels[size_t(y / 3) * size_t(cp.width) + size_t(3 * 96 + x / 3)];
      if (v != kKey) c.set(256 + x, 330 + y, v);
    }
  return Picture{c.width(), c.height(), std::move(c.pixels())};
}

}  // namespace tarvesk::content
