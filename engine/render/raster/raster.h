// The software rasteriser: fills one projected, clipped polygon into the 16-bit picture row
// by row, through the coverage mask and, while it is on, the depth buffer. The frame pipeline
// describes the frame once (raster_frame), each polygon once (raster_polygon), and calls
// raster_begin_polygon then fill_poly; everything else here is per span.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/bitmaps/palette.h"

// Fill kinds of a polygon.
constexpr int RASTER_FILL_BITMAP = 3;              // bitmap without a transparent index
constexpr int RASTER_FILL_TRANSPARENT_BITMAP = 7;  // bitmap whose pixels of value 255 are holes
constexpr int RASTER_FILL_COLOUR = 8;              // no bitmap

// Rendering modes (0 and 1 are both normal).
constexpr int RASTER_MODE_NORMAL = 0;
constexpr int RASTER_MODE_FLAT = 2;
constexpr int RASTER_MODE_WIRE_FRAME = 3;
constexpr int RASTER_MODE_COLOUR_FILL = 4;

// Depth-buffer states.
constexpr int RASTER_DEPTH_OFF = 0;    // the coverage mask alone decides
constexpr int RASTER_DEPTH_WRITE = 1;  // static world while the depth buffer is on
constexpr int RASTER_DEPTH_TEST = 2;   // dynamic objects drawn after the world

// Outline colours (5-6-5).
constexpr uint16_t RASTER_OUTLINE_FIRST = 0xF800;       // pure red
constexpr uint16_t RASTER_OUTLINE_LAST = 31;            // pure blue
constexpr uint16_t RASTER_OUTLINE_FLAT_FIRST = 0xF81F;  // first pixel of a flat one-piece span

// Depth value of the near plane; a point at depth x has floor(d/|x| * this).
constexpr double RASTER_DEPTH_SCALE = 4294967295.0;

// One bitmap level as the span routines read it. Texel values are below `colours`, except
// 255 in a bitmap with a transparent index; each palette holds the level's colours at one
// shade level (256 entries make any texel value safe).
struct raster_texture_level {
  const uint8_t* pixels;  // width * height, top row first
  int width, height;      // powers of two
  int colours;
  const uint16_t* palettes[NUMBER_OF_PALETTES];
  uint16_t level_colours[NUMBER_OF_PALETTES];  // the average colour at every shade level
};

// A bitmap: its full-size level first, then each smaller level.
struct raster_mip_chain {
  const raster_texture_level* levels;
  int count;
  double level_factor;  // 1 normal, 0.5 fine, 2 coarse
  int checked = 0;      // its maker found raster_chain_usable true: not checked per polygon
};

// Every level has pixels, power-of-two sides and 32 palettes, and the level factor is
// above 0.
bool raster_chain_usable(const raster_mip_chain* chain);

// The picture buffer and the camera picture inside it.
struct raster_picture {
  uint16_t* pixels;  // first pixel of the buffer
  int pitch;         // pixels per buffer row
  int buffer_width, buffer_height;
  int left, top, width, height;  // the camera picture, W x H
};

// One bit per camera pixel, bit y * pitch_bits + x, least significant bit first.
struct raster_coverage {
  uint32_t* words;
  size_t word_count;
  int pitch_bits;  // usually W
};

// One cell per camera pixel, cell y * W + x; 0 means nothing drawn.
struct raster_depth {
  uint32_t* cells;
  size_t cell_count;
};

struct raster_counters {
  int64_t spans, pixels;                // every span that fill_poly hands on
  int64_t hidden_spans, hidden_pixels;  // spans the coverage mask showed wholly covered
};

// What stays the same for every polygon of a frame.
struct raster_frame {
  raster_picture picture;
  raster_coverage mask;
  raster_depth depth;    // needed in depth states 1 and 2
  double near_distance;  // d
  int rendering_mode;    // RASTER_MODE_*
  int outline;           // the outline flag: span ends marked on top of the fill
  double brightness_offset;
  double atmospheric_intensity;
  Rgb8 atmosphere;            // shading target of colour polygons
  raster_counters* counters;  // may be NULL
};

// One polygon as the pipeline hands it over: its choices and its points.
struct raster_polygon {
  int fill_kind;                   // RASTER_FILL_*
  int depth_state;                 // RASTER_DEPTH_*
  int flat;                        // the pipeline chose one flat colour (far, or PVS building)
  const raster_mip_chain* bitmap;  // NULL: none
  uint16_t colour;                 // flat 16-bit colour
  double brightness;               // brightness level
  double light_diminution;
  int perspective_step;     // 1, 2, 4 ... 64 pixels; 0 draws linear (affine)
  int* pvs_seen;            // building a speed database: set to 1, nothing drawn
  int count;                // points
  const double* projected;  // (sx, sy) offsets from the centre, sy upward
  const double* camera;     // (x, y, z) camera-space points, x < 0
  const double* texture;    // (u, v) in bitmap sizes; may be NULL without a bitmap
};

struct raster_plane {
  double a, b, c;  // value = a*sx + b*sy + c
};

struct fill_poly_bag;
typedef void (*span_routine)(fill_poly_bag* bag);

constexpr int RASTER_SET_TEXTURED = 1;
constexpr int RASTER_SET_FLAT = 2;
constexpr int RASTER_SET_OUTLINE = 3;

struct raster_routine_set {
  span_routine perspective;
  span_routine linear;
  int kind;      // RASTER_SET_*
  int textured;  // uses the texture planes and bitmap levels
};

// The fill record: the fields the span routines read, in their order of use, then what the
// record keeps of the polygon and the frame.
struct fill_poly_bag {
  int step, step_log2;  // perspective step P = 2^p pixels
  double step_inverse;
  int span_length;  // the current span
  uint16_t* span_pixel;
  uint32_t* span_depth;
  uint32_t* span_mask_word;
  uint32_t span_mask_bit;
  int span_x, span_y;  // its first pixel in the camera picture
  double near_distance;
  int width, height, cx, cy, pitch;
  uint16_t* picture;             // first pixel of the camera picture
  raster_plane inv_x, u_x, v_x;  // 1/x, u/x, v/x; u and v in texels of the level in use
  const uint8_t* texels;         // the level in use
  const uint16_t* const* palettes;
  int tex_width, tex_height, tex_colours, tex_width_log2;
  double base_level;  // L0
  double fog_factor;  // k
  uint16_t flat_colour;
  const raster_routine_set* routines;
  span_routine perspective;
  int wholly_uncovered;  // set before the routine runs
  int wholly_drawn;      // set by routines that fill a span in one piece

  // Kept from the polygon and the frame.
  const raster_frame* frame;
  const raster_polygon* polygon;
  int depth_state;
  uint32_t* mask_words;
  int mask_pitch;
  uint32_t* depth_cells;
  size_t depth_count;
  const raster_mip_chain* bitmap;
  double bitmap_ratio;        // full-size width / height
  raster_plane tex_u, tex_v;  // u/x, v/x in bitmap sizes
  const raster_texture_level* level_in_use;
  uint16_t flat_shades[NUMBER_OF_PALETTES];
  int planes_state;  // 0 not yet, 1 ready, -1 the polygon is not drawn
  int stopped;       // nothing more is drawn for this polygon
  int reported;      // one range report per polygon
};

// Checks the frame and the polygon, chooses the routine set and fills the record. -1 after a
// report when they cannot be drawn. The record points at both (and at the polygon's point
// arrays) until the polygon is filled. A pipeline draws a polygon with
//   raster_begin_polygon(&bag, &frame, &poly);
//   fill_poly(poly.projected, poly.count, &bag);   // or once per triangle of its fan
int raster_begin_polygon(fill_poly_bag* bag, const raster_frame* frame,
                         const raster_polygon* polygon);

// Scan-converts a convex polygon given as `count` (sx, sy) pairs (the polygon's own points,
// or one triangle of its fan) and draws each pixel row through draw_y_line. A pixel is drawn
// when its centre lies inside: top and left edges included, bottom and right excluded.
// -1 when the polygon cannot be drawn (bad points, or its first three points in one line).
int fill_poly(const double* points, int count, fill_poly_bag* bag);

// Draws pixels x_left..x_right (inclusive) of camera-picture row y.
void draw_y_line(int x_left, int x_right, int y, fill_poly_bag* bag);

// The screen-space planes of 1/x, u/x and v/x from the first three points. -1 when they
// are nearly in one line on the screen.
int prepare_for_interpolation(fill_poly_bag* bag, const double* camera, const double* texture,
                              const double* projected);
