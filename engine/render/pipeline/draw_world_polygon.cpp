// The per-polygon path of the frame pipeline: which polygons are drawn (switches, group to
// render, back faces, "$$TRANSPARENT"), patches on top of their polygon, camera-facing
// (rotated) polygons, clipping against the frustum and the far plane, projection, and the
// choice of fill routine and perspective step handed to the rasteriser.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/membership.h"
#include "core/polygon.h"
#include "core/report.h"
#include "render/bitmaps/bitmap.h"
#include "render/cameras/projection.h"
#include "render/pipeline/draw_world_context.h"
#include "render/pipeline/polygon_animation.h"
#include "render/pipeline/pipeline_reach.h"
#include "render/pipeline/pipeline_settings.h"
#include "render/pipeline/pvs_build_marks.h"
#include "render/raster/fan_fill.h"

namespace {

constexpr int kFields = 5;  // x, y, z (camera space), u, v
constexpr double kClipTolerance = 1e-6;
constexpr double kBackFaceTolerance = 0.00001;
// A patch chain longer than this is broken (a loop): drawing stops there.
constexpr int kMaxPatches = 100000;
// "poly %s failed" lines written to the log file per loaded world: a polygon that cannot be
// filled fails again in every frame.
constexpr int kMaxFailedLines = 200;

bool power_of_two(int v) { return v > 0 && (v & (v - 1)) == 0; }

bool level_usable(const JbmInfo* info) {
  if (!info || !info->image || info->colour_count < 1 || !power_of_two(info->width) ||
      !power_of_two(info->height))
    return false;
  for (const uint16_t* palette : info->palettes)
    if (!palette) return false;
  return true;
}

raster_texture_level level_of(const JbmInfo* info) {
  raster_texture_level l{};
  l.pixels = jbm_pixels(info);
  l.width = info->width;
  l.height = info->height;
  l.colours = info->colour_count;
  for (int s = 0; s < NUMBER_OF_PALETTES; s++) {
    l.palettes[s] = info->palettes[s];
    l.level_colours[s] = info->level_colours[s];
  }
  return l;
}

// The bitmap's levels in raster form, made once per frame. NULL when its full-size image
// cannot be sampled (sides that are not powers of two): the polygon is drawn flat.
const raster_mip_chain* bitmap_chain(DrawContext& ctx, const BitmapTexture* b) {
  if (!b) return nullptr;
  auto found = ctx.bitmaps.find(b);
  if (found != ctx.bitmaps.end()) return found->second->levels.empty() ? nullptr : &found->second->chain;
  auto entry = std::make_unique<DrawBitmapChain>();
  if (b->mipmaps) {
    for (const MipmapLevel* m = b->mipmaps; m; m = m->next) {
      if (!level_usable(m->info)) break;
      entry->levels.push_back(level_of(m->info));
    }
  } else if (level_usable(&b->info)) {
    entry->levels.push_back(level_of(&b->info));
  }
  entry->chain.levels = entry->levels.data();
  entry->chain.count = static_cast<int>(entry->levels.size());
  entry->chain.level_factor = ctx.level_factor;
  entry->chain.checked = !entry->levels.empty() && raster_chain_usable(&entry->chain);  // once a frame, not per polygon
  const raster_mip_chain* chain = entry->levels.empty() ? nullptr : &entry->chain;
  ctx.bitmaps.emplace(b, std::move(entry));
  return chain;
}

bool is_front_facing(const DrawContext& ctx, const DrawTransform& xf, const Polygon* p) {
  if (ctx.perspective) return plane_point_value(p->plane, xf.eye) > kBackFaceTolerance;
  return vector_dot(p->plane, xf.backward) >= 0;
}

bool is_collision_only(const Polygon* p) {
  return p->name && p->name[0] == '$' && strcasecmp(p->name, "$$TRANSPARENT") == 0;
}

// A camera-facing polygon turns about the vertical axis through the centre of its box until
// its normal points horizontally at the camera. Writes the turned normal; false (points as
// they are) when there is nothing to turn by.
bool rotation_about_centre(const DrawTransform& xf, const Polygon* p, double* cosine, double* sine,
                           double normal[3]) {
  vector_copy(p->plane, normal);
  double centre[3];
  polygon_box_centre(p, centre);
  const double tx = xf.eye[0] - centre[0], ty = xf.eye[1] - centre[1];
  const double nx = p->plane[0], ny = p->plane[1];
  const double t_len = std::hypot(tx, ty), n_len = std::hypot(nx, ny);
  if (t_len < 1e-12) {
    engine_report_error("calc_rotated_object_points: couldnt calculate rotated object normal\n");
    return false;
  }
  if (n_len < 1e-12) return false;
  const double angle = std::atan2(nx * ty - ny * tx, nx * tx + ny * ty);
  *cosine = std::cos(angle);
  *sine = std::sin(angle);
  normal[0] = nx * *cosine - ny * *sine;
  normal[1] = nx * *sine + ny * *cosine;
  return true;
}

// The polygon's points in camera space with their bitmap coordinates, into ctx.clip_a.
int gather_points(DrawContext& ctx, const DrawTransform& xf, const Polygon* p, double normal[3]) {
  double cosine = 1, sine = 0, centre[3] = {0, 0, 0};
  bool turn = false;
  if (p->rotated) {
    turn = rotation_about_centre(xf, p, &cosine, &sine, normal);
    polygon_box_centre(p, centre);
  } else {
    vector_copy(p->plane, normal);
  }
  std::vector<double>& out = ctx.clip_a;
  out.resize(size_t(p->point_count) * kFields);
  int n = 0;
  for (const Point* pt = p->points; pt && n < p->point_count; pt = pt->next, n++) {
    double local[3] = {pt->x, pt->y, pt->z};
    if (turn) {
      const double dx = pt->x - centre[0], dy = pt->y - centre[1];
      local[0] = centre[0] + dx * cosine - dy * sine;
      local[1] = centre[1] + dx * sine + dy * cosine;
    }
    double* v = &out[size_t(n) * kFields];
    matrix_transform_point(xf.to_camera, local, v);
    v[3] = pt->bitmap_x;
    v[4] = pt->bitmap_y;
  }
  return n;
}

// clip_poly_plane: keeps the points inside (or within the tolerance of) the plane and puts
// the crossing point on every edge that runs from inside to outside or back. The result
// goes back into `in`.
int clip_poly_plane(DrawContext& ctx, std::vector<double>& in, int count, const double plane[4]) {
  if (count < 3) {
    engine_report_error("clip_poly_plane: less then 3 points in input poly\n");
    return 0;
  }
  bool all_inside = true, all_outside = true;
  for (int i = 0; i < count; i++) {
    const double s = plane_point_value(plane, &in[size_t(i) * kFields]);
    all_inside = all_inside && s >= -kClipTolerance;
    all_outside = all_outside && s < -kClipTolerance;
  }
  if (all_inside) return count;
  if (all_outside) return 0;
  std::vector<double>& out = ctx.clip_b;
  out.resize(size_t(count) * 2 * kFields);
  int n = 0;
  for (int i = 0; i < count; i++) {
    const double* a = &in[size_t(i) * kFields];
    const double* b = &in[size_t((i + 1) % count) * kFields];
    const double sa = plane_point_value(plane, a), sb = plane_point_value(plane, b);
    if (sa >= -kClipTolerance) {
      std::copy(a, a + kFields, &out[size_t(n++) * kFields]);
    }
    const bool crossing = (sa > kClipTolerance && sb < -kClipTolerance) || (sa < -kClipTolerance && sb > kClipTolerance);
    if (crossing) {
      const double t = sa / (sa - sb);
      double* c = &out[size_t(n++) * kFields];
      for (int k = 0; k < kFields; k++) c[k] = a[k] + (b[k] - a[k]) * t;
    }
  }
  in.swap(out);
  return n;
}

// Perspective step in pixels, 0 for the linear routine.
int perspective_step(const DrawContext& ctx, const DrawTransform& xf, const double normal[3]) {
  if (ctx.perspective_mode == PERSPECTIVE_LINEAR) return 0;
  if (ctx.perspective_mode == PERSPECTIVE_FIXED) return ctx.fixed_step;
  const double length = vector_length(normal);
  const double a = length > 0 ? std::fabs(vector_dot(normal, xf.right)) / length * ctx.accuracy : 0;
  if (a > 0.5) return 4;
  if (a >= 0.3) return 8;
  if (a < 0.001) return 0;
  if (a < 0.05) return 64;
  if (a >= 0.1) return 16;
  return 32;
}

// The polygon's shade level: the average of its points' levels, as a whole level.
double polygon_level(const Polygon* p) {
  double sum = 0;
  int n = 0;
  for (const Point* pt = p->points; pt; pt = pt->next, n++) sum += pt->brightness;
  return n ? std::trunc(sum / n) : 0;
}

// The start point whose first three points are farthest from one line (the rasteriser sets
// its planes up from the first three).
int best_start(const double* s, int count) {
  auto det = [&](int r) {
    const double* p0 = s + 2 * r;
    const double* p1 = s + 2 * ((r + 1) % count);
    const double* p2 = s + 2 * ((r + 2) % count);
    return std::fabs((p1[0] - p0[0]) * (p2[1] - p0[1]) - (p2[0] - p0[0]) * (p1[1] - p0[1]));
  };
  int best = 0;
  double best_det = det(0);
  if (best_det >= 1.0) return 0;
  for (int r = 1; r < count; r++) {
    const double d = det(r);
    if (d > best_det) {
      best = r;
      best_det = d;
    }
  }
  return best;
}

// The cosine that picks an animated polygon's side: between the horizontal direction from
// the camera to the polygon's centre and the way it faces (its object's facing, -x in the
// object's space, for an object's polygon; (1, 0, 0) for a camera-facing one), in the space of
// the tree drawn. Seen head-on from the front it is -1.
double animation_cosine(const DrawTransform& xf, const Polygon* p) {
  double to[3] = {(p->box[0] + p->box[3]) * 0.5 - xf.eye[0], (p->box[1] + p->box[4]) * 0.5 - xf.eye[1], 0};
  double facing[3] = {1, 0, 0};
  if (!p->rotated) {
    if (p->dynamic_object)
      vector_set(facing, -1, 0, 0);
    else
      vector_set(facing, p->plane[0], p->plane[1], 0);
  }
  if (vector_normalize(to) != 0 || vector_normalize(facing) != 0) return -1;
  return vector_dot(to, facing);
}

void draw_single(DrawContext& ctx, const DrawTransform& xf, Polygon* p, bool fully_inside) {
  // The name is read only for polygons that reach the picture (or animate): reading it for
  // every polygon of the walk costs a cache miss each.
  if (p->has_animation && is_collision_only(p)) return;
  if (p->has_animation) polygon_animation_draw_step(p, animation_cosine(xf, p));
  if (p->point_count < 3 || !p->points) {
    if (!is_collision_only(p)) engine_report_error("clip_poly_plane: less then 3 points in input poly\n");
    return;
  }
  const Camera* c = ctx.camera;
  double normal[3];
  int count = gather_points(ctx, xf, p, normal);
  if (count < 3) return;

  // The frustum, unless the node lies inside it (a turned polygon may leave its node's box).
  const bool clip_frustum = !fully_inside || p->rotated;
  if (clip_frustum)
    for (int i = CAMERA_PLANE_NEAR; i <= CAMERA_PLANE_TOP && count >= 3; i++)
      count = clip_poly_plane(ctx, ctx.clip_a, count, c->planes[i]);
  if (count >= 3 && clip_frustum) count = clip_poly_plane(ctx, ctx.clip_a, count, c->planes[CAMERA_PLANE_BOTTOM]);
  if (count >= 3 && ctx.far_plane) {
    const double far[4] = {1, 0, 0, std::min(polygon_reach(p), ctx.camera_culling_depth)};
    count = clip_poly_plane(ctx, ctx.clip_a, count, far);
  }
  if (count < 3 || (!p->has_animation && is_collision_only(p))) return;

  // Projection.
  ctx.projected.resize(size_t(count) * 2);
  ctx.camera_points.resize(size_t(count) * 3);
  ctx.texture.resize(size_t(count) * 2);
  const double limit = -c->near_distance + 0.0001;
  const double left = -c->cx, right = c->width - c->cx, top = c->cy, bottom = -(c->height - c->cy);
  double nearest = 1e300;
  for (int i = 0; i < count; i++) {
    const double* v = &ctx.clip_a[size_t(i) * kFields];
    if (v[0] > limit) {
      engine_report_error("project_poly: x>back_plane in poly !\n");
      engine_log_printf("x=%lf\n", v[0]);
      return;
    }
    double sx = 0, sy = 0;
    if (camera_screen_offsets(c, v, &sx, &sy) != 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    // Clipping tolerances may leave a point a hair outside the picture.
    ctx.projected[2 * i] = std::clamp(sx, left, right);
    ctx.projected[2 * i + 1] = std::clamp(sy, bottom, top);
    nearest = std::min(nearest, -v[0]);
  }
  const int start = best_start(ctx.projected.data(), count);
  if (start) {
    std::rotate(ctx.projected.begin(), ctx.projected.begin() + 2 * start, ctx.projected.begin() + 2 * count);
    std::rotate(ctx.clip_a.begin(), ctx.clip_a.begin() + kFields * start, ctx.clip_a.begin() + kFields * count);
  }
  for (int i = 0; i < count; i++) {
    const double* v = &ctx.clip_a[size_t(i) * kFields];
    std::copy(v, v + 3, &ctx.camera_points[size_t(i) * 3]);
    ctx.texture[2 * i] = v[3];
    ctx.texture[2 * i + 1] = v[4];
  }

  // Fill routine.
  const BitmapTexture* bitmap = p->bitmap;
  const raster_mip_chain* chain = bitmap_chain(ctx, bitmap);
  const bool transparent = chain && bitmap->info.transparent_index >= 0;
  raster_polygon rp{};
  rp.fill_kind = chain ? (transparent ? RASTER_FILL_TRANSPARENT_BITMAP : RASTER_FILL_BITMAP) : RASTER_FILL_COLOUR;
  rp.depth_state = xf.depth_state;
  rp.brightness = polygon_level(p);
  rp.light_diminution = p->light_diminution;
  const double base = std::clamp(rp.brightness + ctx.brightness_offset, 0.0, double(NUMBER_OF_PALETTES - 1));
  const double near_level = std::trunc(base + ctx.intensity * p->light_diminution * nearest);
  rp.flat = !chain || (near_level >= ctx.far_accuracy && !transparent && ctx.rendering_mode != RASTER_MODE_WIRE_FRAME);
  // Building a speed database needs coverage, not looks (transparent texels still show through).
  if (pvs_build_marks() && !transparent) rp.flat = 1;
  rp.bitmap = chain;
  rp.colour = static_cast<uint16_t>(p->colour_index);
  rp.perspective_step = perspective_step(ctx, xf, normal);
  rp.count = count;
  rp.projected = ctx.projected.data();
  rp.camera = ctx.camera_points.data();
  rp.texture = ctx.texture.data();

  fill_poly_bag bag;
  ctx.fill.start();
  int result = raster_begin_polygon(&bag, &ctx.frame, &rp);
  // A polygon that is not convex is filled as a fan from its own first point.
  if (result == 0)
    result = p->concave ? fill_poly_fan(rp.projected, rp.count, (count - start) % count, &bag)
                        : fill_poly(rp.projected, rp.count, &bag);
  ctx.fill.end();
  if (result != 0) {
    if (g_pipeline_statistics.failed_polygon_lines++ < kMaxFailedLines) engine_log_printf("poly %s failed\n", p->name ? p->name : "");
    return;
  }
  ctx.polygons_drawn++;
}

}  // namespace

int draw_gather_points(DrawContext& ctx, const DrawTransform& xf, const Polygon* p, double normal[3]) {
  return gather_points(ctx, xf, p, normal);
}
double draw_animation_cosine(const DrawTransform& xf, const Polygon* p) { return animation_cosine(xf, p); }
bool draw_is_collision_only(const Polygon* p) { return is_collision_only(p); }
double draw_polygon_level(const Polygon* p) { return polygon_level(p); }

void draw_polygon_chain(DrawContext& ctx, const DrawTransform& xf, Polygon* p, bool fully_inside) {
  ctx.polygons_considered++;
  // The speed database applies to the world's own tree only.
  PvsMarks* marks = nullptr;
  if (ctx.nesting == 0) {
    if (p->pvs_hidden) return;
    marks = pvs_build_marks();
    // Building one: a polygon switched off now may be on when the database is used, so it
    // counts as seen wherever it faces the point (and hides nothing).
    if (marks && (p->disabled || !polygon_is_switched_on(p))) {
      if (p->rotated || is_front_facing(ctx, xf, p)) pvs_mark_polygon(marks, p);
      return;
    }
  }
  if (p->disabled) return;
  if (ctx.group ? !polygon_shown_in_group(p, ctx.group) : !polygon_is_switched_on(p)) return;
  if (!p->rotated && !is_front_facing(ctx, xf, p)) return;
  if (ctx.card) {
    ctx.card->polygon_chain(ctx, xf, p);
    return;
  }
  // Seen while building: some span of the chain was not wholly covered already.
  const int64_t shown_before = ctx.counters.spans - ctx.counters.hidden_spans;
  if (!p->next_patch) {
    ctx.draw_polygon.start();
    draw_single(ctx, xf, p, fully_inside);
    ctx.draw_polygon.end();
  } else {
    ProfileChunk& chunk = fully_inside ? ctx.patches_fully_seen : ctx.patches_clipped;
    chunk.start();
    // Front to back: the topmost (last) patch first, the polygon itself last.
    Polygon* last = p;
    for (int guard = 0; last->next_patch && guard < kMaxPatches; guard++) last = last->next_patch;
    int guard = 0;
    for (Polygon* q = last; q && q != p && guard < kMaxPatches; q = q->previous_patch, guard++)
      if (!q->disabled) draw_single(ctx, xf, q, false);
    draw_single(ctx, xf, p, fully_inside);
    chunk.end();
  }
  if (marks && ctx.counters.spans - ctx.counters.hidden_spans > shown_before) pvs_mark_polygon(marks, p);
}
