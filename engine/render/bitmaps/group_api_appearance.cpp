// The Kavrel_group_ exports that set the appearance of every polygon a group shows (NULL: the
// whole world) or of the patches on them: colour, bitmap, the bitmap wraps, whether a
// bitmap is used, and the patches' deletion, colour, bitmap and glass. They take bitmap
// handles, so they sit with the bitmap records.
#include "core/handles.h"
#include "core/membership.h"
#include "core/polygon_patches.h"
#include "core/polygon_transform.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/polygon_bitmap.h"

namespace {

// Calls fn on every polygon g shows; false after the handle check.
template <class Fn>
bool for_each_member(KAVREL_HANDLE group, const char* fn, Fn each) {
  const Group* g;
  if (!handle_check_as(group, fn, &g)) return false;
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p)) each(p);
  return true;
}

// ... and on every patch chained after them.
template <class Fn>
bool for_each_member_patch(KAVREL_HANDLE group, const char* fn, Fn each) {
  return for_each_member(group, fn, [&](Polygon* p) {
    for (Polygon* q = p->next_patch; q; q = q->next_patch) each(q);
  });
}

}  // namespace

extern "C" {

// As Kavrel_polygon_set_color_fill on each.
KAVREL_API int Kavrel_group_set_color(KAVREL_HANDLE group, int red, int green, int blue) {
  return for_each_member(group, __func__,
                         [&](Polygon* p) { Kavrel_polygon_set_color_fill(handle_of(p), red, green, blue); })
             ? 0
             : -1;
}

// As Kavrel_polygon_set_bitmap_fill on each.
KAVREL_API int Kavrel_group_set_bitmap(KAVREL_HANDLE group, KAVREL_HANDLE bitmap) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  int result = 0;
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p))
    if (polygon_set_bitmap(p, b) != 0) result = -1;
  return result;
}

// YES when a polygon the group shows has the bitmap as its bitmap or second bitmap.
KAVREL_API int Kavrel_group_is_bitmap_used(KAVREL_HANDLE group, KAVREL_HANDLE bitmap) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p))
    if (p->bitmap == b || p->second_bitmap == b) return YES;
  return NO;
}

KAVREL_API int Kavrel_group_wrap_a_bitmap_fixed(KAVREL_HANDLE group, double size_x, double size_y) {
  int result = 0;
  if (!for_each_member(group, __func__, [&](Polygon* p) {
        if (Kavrel_polygon_wrap_a_bitmap_fixed(handle_of(p), size_x, size_y) != 0) result = -1;
      }))
    return -1;
  return result;
}

// The bitmap wrapped once round the group's box: each polygon takes it from the face of the
// box it faces most (its normal's largest component), spanning that face once, its x along
// the face's first axis and its y down the second (x, y: y, z; y, z: z, x; z, x: x, y).
KAVREL_API int Kavrel_group_wrap_a_bitmap(KAVREL_HANDLE group) {
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  double box[6];
  if (!group_bounding_box(g, box)) {
    engine_report_error("Kavrel_group_wrap_a_bitmap: the group has no polygons\n");
    return -1;
  }
  for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p)) {
    int drop = 0;
    for (int i = 1; i < 3; i++)
      if (p->plane[i] * p->plane[i] > p->plane[drop] * p->plane[drop]) drop = i;
    const int a = (drop + 1) % 3, b = (drop + 2) % 3;
    const double size_a = box[a + 3] - box[a] > 0 ? box[a + 3] - box[a] : 1;
    const double size_b = box[b + 3] - box[b] > 0 ? box[b + 3] - box[b] : 1;
    for (Point* q = p->points; q; q = q->next) {
      const double v[3] = {q->x, q->y, q->z};
      double w[3] = {v[0], v[1], v[2]};
      polygon_point_to_world(p, v, w);  // the box is the world's
      q->bitmap_x = (w[a] - box[a]) / size_a;
      q->bitmap_y = (box[b + 3] - w[b]) / size_b;
    }
  }
  return 0;
}

// Kavrel_polygon_delete_patches on each.
KAVREL_API int Kavrel_group_delete_patches(KAVREL_HANDLE group, int type) {
  int result = 0;
  if (!for_each_member(group, __func__, [&](Polygon* p) {
        if (polygon_delete_patches(p, type) != 0) result = -1;
      }))
    return -1;
  return result;
}

KAVREL_API int Kavrel_group_set_patches_color(KAVREL_HANDLE group, int red, int green, int blue) {
  return for_each_member_patch(group, __func__,
                               [&](Polygon* q) { Kavrel_polygon_set_color_fill(handle_of(q), red, green, blue); })
             ? 0
             : -1;
}

KAVREL_API int Kavrel_group_set_patches_bitmap(KAVREL_HANDLE group, KAVREL_HANDLE bitmap) {
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  int result = 0;
  if (!for_each_member_patch(group, __func__, [&](Polygon* q) {
        if (polygon_set_bitmap(q, b) != 0) result = -1;
      }))
    return -1;
  return result;
}

// The glass values of Kavrel_polygon_set_translucent.
KAVREL_API int Kavrel_group_set_patches_translucent(KAVREL_HANDLE group, int glass) {
  return for_each_member_patch(group, __func__,
                               [&](Polygon* q) { Kavrel_polygon_set_translucent(handle_of(q), glass); })
             ? 0
             : -1;
}

}  // extern "C"
