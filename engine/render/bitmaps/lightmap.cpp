// Baking point colours into a light map: every texel takes the colours of the polygon's
// points weighted by the inverse square of its distance to each (exact at the points), in
// 6 steps a channel so that the map fits a 256-colour bitmap.
#include "render/bitmaps/lightmap.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "render/bitmaps/bitmap.h"
#include "core/polygon.h"

namespace {

// Six levels a channel give 6 * 6 * 6 = 216 colours, which fit the 256 entries of an indexed
// bitmap.
constexpr int kSteps = 6;

// v & (v - 1) clears the lowest set bit, so it is zero only for a power of two; the range check
// keeps out zero and negatives.
bool power_of_two_in(int v, int low, int high) { return v >= low && v <= high && (v & (v - 1)) == 0; }

int step_of(double channel) {
  // The channel is rounded to the nearest of the levels 0..5. For example, 128 gives 128 * 5 / 255
  // = 2.51, which is step 3. The clamp covers values outside 0..255.
  const int s = int(std::lround(channel * (kSteps - 1) / 255.0));
  return s < 0 ? 0 : (s >= kSteps ? kSteps - 1 : s);
}

}  // namespace

BitmapTexture* polygon_create_lightmap(Polygon* p, int width, int height, const char* caller) {
  if (!power_of_two_in(width, 2, 256) || !power_of_two_in(height, 2, 256)) {
    engine_report_errorf("%s: the light map size must be a power of two from 2 to 256\n", caller);
    return nullptr;
  }
  // The plane's first axis is built from the first two points, so the list must have them.
  if (!p->points || p->point_count < 3) {
    engine_report_errorf("%s: polygon has less than 3 points\n", caller);
    return nullptr;
  }
  // The plane's axes: u along the first edge, v = normal x u.
  double u[3], v[3];
  const Point* a = p->points;
  const Point* b = a->next;
  const double pa[3] = {a->x, a->y, a->z}, pb[3] = {b->x, b->y, b->z};
  vector_subtract(pb, pa, u);
  vector_cross(p->plane, u, v);
  // A failed normalisation of either axis means the first edge has no length or the plane normal
  // gives no cross direction.
  if (vector_normalize(u) != 0 || vector_normalize(v) != 0) {
    engine_report_errorf("%s: polygon has no plane\n", caller);
    return nullptr;
  }
  struct Planar {
    double s, t;
    double rgb[3];
  };
  std::vector<Planar> points;
  // The box starts inverted, so the first point sets all four bounds.
  double s0 = 1e300, s1 = -1e300, t0 = 1e300, t1 = -1e300;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    const double q[3] = {pt->x, pt->y, pt->z};
    Planar x{vector_dot(q, u), vector_dot(q, v), {double(pt->red), double(pt->green), double(pt->blue)}};
    s0 = std::fmin(s0, x.s), s1 = std::fmax(s1, x.s), t0 = std::fmin(t0, x.t), t1 = std::fmax(t1, x.t);
    points.push_back(x);
  }
  // A box of no extent along an axis uses 1 instead, so the divisions below and the texture
  // coordinates stay finite.
  const double ds = s1 - s0 > 1e-12 ? s1 - s0 : 1.0, dt = t1 - t0 > 1e-12 ? t1 - t0 : 1.0;

  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * size_t(height));
  // Palette entry i holds red i / 36, green (i / 6) % 6 and blue i % 6, each scaled to 0, 51, 102,
  // 153, 204 or 255. For example, i = 43 gives 51, 51, 51.
  for (int i = 0; i < kSteps * kSteps * kSteps; i++) {
    auto level = [](int k) { return uint8_t(k * 255 / (kSteps - 1)); };
    picture.colours.push_back(Rgb8{level(i / (kSteps * kSteps)), level(i / kSteps % kSteps), level(i % kSteps)});
  }
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // Texels sample at their centres: with width 4, texel 0 reads s0 + 0.125 * ds.
      const double s = s0 + (x + 0.5) / width * ds, t = t0 + (y + 0.5) / height * dt;
      double sum[3] = {0, 0, 0}, weights = 0;
      for (const Planar& q : points) {
        const double d2 = (q.s - s) * (q.s - s) + (q.t - t) * (q.t - t);
        // The 1e-9 keeps the weight finite at a point itself. There that point's weight swamps all
        // others, which is what makes the map exact at the points.
        const double w = 1.0 / (d2 + 1e-9);
        for (int k = 0; k < 3; k++) sum[k] += w * q.rgb[k];
        weights += w;
      }
      // This index has the same layout as the palette. The largest, 5 * 36 + 5 * 6 + 5 = 215, fits
      // a byte.
      const int index = step_of(sum[0] / weights) * kSteps * kSteps + step_of(sum[1] / weights) * kSteps +
                        step_of(sum[2] / weights);
      picture.pixels[size_t(y) * width + x] = uint8_t(index);
    }

  JbmInfo info{};
  // -1 leaves the map with no transparent colour.
  info.transparent_index = -1;
  info.loaded = 1;
  const std::string base = std::string("lightmap_") + (p->name ? p->name : "polygon");
  char* name = bitmap_texture_find_unique_name(base.c_str());
  // On any failure the name and the partly filled record are both given up.
  if (!name || jbm_info_set_image(&info, name, width, height, picture.pixels.data()) != 0 ||
      set_palettes(&info, picture.colours) != 0) {
    mem_free(name);
    jbm_info_release(&info);
    engine_report_errorf("%s: cant alloc mem\n", caller);
    return nullptr;
  }
  BitmapTexture* made = bitmap_texture_adopt(&g_world.bitmaps, &info, 0);
  if (!made) {
    mem_free(name);
    jbm_info_release(&info);
    return nullptr;
  }
  // A failed name copy is reported, but the map stays attached to the polygon.
  if (polygon_set_second_bitmap_name(p, name) != 0) engine_report_errorf("%s: cant alloc mem\n", caller);
  mem_free(name);
  p->second_bitmap = made;
  for (Point* pt = p->points; pt; pt = pt->next) {
    const double q[3] = {pt->x, pt->y, pt->z};
    // Coordinates run 0..1 across the box, the same mapping the texels were sampled with, so the
    // map's colours line up with the points. A point at s0 gets 0.
    pt->second_bitmap_x = (vector_dot(q, u) - s0) / ds;
    pt->second_bitmap_y = (vector_dot(q, v) - t0) / dt;
  }
  return made;
}
