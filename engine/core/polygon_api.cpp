// The Kavrel_polygon_ exports of identity and lists: the handle check, creating and
// deleting polygons, iteration, lookups by id and name, names, groups and membership, and
// vertices.
#include <strings.h>

#include "core/bounding_boxes.h"
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// Shared by both add exports, with fn naming the caller in reports. A NULL bitmap becomes (0, 0),
// brightness arrives in per cent and is stored on the internal scale, and the second bitmap
// coordinates stay zero.
int add_point(const char* fn, KAVREL_HANDLE polygon, const double* xyz, const double* bitmap_xy, double brightness,
              bool at_head) {
  Polygon* p = handle_as<Polygon>(polygon, fn);
  if (!p) return -1;
  if (!xyz) {
    engine_report_errorf("%s: got a NULL pointer\n", fn);
    return -1;
  }
  const double zero[2] = {0, 0};
  if (!polygon_add_point(p, xyz, bitmap_xy ? bitmap_xy : zero, brightness_percent_to_internal(brightness), nullptr,
                         at_head))
    return -1;
  // The world's bounding boxes are rebuilt only when the polygon belongs to a module.
  if (p->module) world_compute_bounding_boxes();
  return 0;
}

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_polygon_is_polygon(KAVREL_HANDLE polygon, const char* caller_name) {
  return handle_check(polygon, ENTITY_TYPE_POLYGON, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_create(void) {
  // Without a loaded world, an empty one is loaded in editor mode first. If that fails, no polygon
  // is made.
  if (!g_engine.world_loaded && Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE) != 0) return nullptr;
  Polygon* p = init_poly();
  // The new polygon goes to world_keep_loose_polygon rather than into a module, so it is in no
  // module until moved.
  if (p) world_keep_loose_polygon(p);
  return handle_of(p);
}

KAVREL_API int Kavrel_polygon_delete(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // References are forgotten before any freeing, while p can still be read.
  polygon_forget_references(p);
  if (p->patch_type != 0) {
    free_polygon(p);  // leaves its patch chain
    return 0;
  }
  // Read before free_polygon, after which p must not be touched.
  bool was_in_module = p->module != nullptr;
  if (!world_unlink_polygon(p)) {
    engine_report_error("Kavrel_polygon_delete: the polygon is in none of the world's lists\n");
    return -1;
  }
  free_polygon(p);
  // Only polygons that were in a module change the world's geometry, so only those are reported.
  if (was_in_module) world_polygons_changed();
  return 0;
}

// Together with Kavrel_polygon_get_next this walks the world's polygons in the order
// world_first_polygon and world_next_polygon give.
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_first_polygon(void) { return handle_of(world_first_polygon()); }

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_next(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(world_next_polygon(p));
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_handle_using_id_num(int id) {
  Module* main = g_world.main_module;
  if (!main || !main->root) return nullptr;
  // Only the main module's root list is searched, so polygons in other modules or loose ones are
  // never found by id. The first match wins.
  for (Polygon* p = main->root->polygons; p; p = p->next)
    if (p->id == id) return handle_of(p);
  return nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_handle_using_name(const char* name) {
  if (!name) {
    engine_message_box(nullptr, "Kavrel_polygon_get_handle_using_name: got a NULL pointer\n");
    return nullptr;
  }
  // Unlike the id lookup, this walks every world polygon and compares names without case. The
  // first match wins, and unnamed polygons are skipped.
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (p->name && strcasecmp(p->name, name) == 0) return handle_of(p);
  return nullptr;
}

KAVREL_API const char* Kavrel_polygon_get_name(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return p->name;
}

KAVREL_API int Kavrel_polygon_set_name(KAVREL_HANDLE polygon, const char* name) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!name || !*name) {
    engine_report_error("Kavrel_polygon_set_name: can set an empty name\n");
    return -1;
  }
  // The copy is made before the old name is freed, so a failed copy leaves the name unchanged.
  char* copy = mem_strdup(name);
  if (!copy) {
    engine_report_error("Kavrel_polygon_set_name: failed to alloc mem\n");
    return -1;
  }
  mem_free(p->name);
  p->name = copy;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_group(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(p->group);
}

KAVREL_API int Kavrel_polygon_set_group(KAVREL_HANDLE polygon, KAVREL_HANDLE group) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  Group* g;
  // A bad group handle returns -1 before the polygon is touched.
  if (!handle_check_as(group, __func__, &g)) return -1;
  p->group = g;
  // As with the vertex changes, only a polygon in a module triggers the bounding-box rebuild.
  if (p->module) world_compute_bounding_boxes();
  return 0;
}

KAVREL_API int Kavrel_polygon_is_in_group(KAVREL_HANDLE polygon, KAVREL_HANDLE group) {
  const Polygon* p = handle_as<const Polygon>(polygon, __func__);
  if (!p) return -1;
  const Group* g;
  if (!handle_check_as(group, __func__, &g)) return -1;
  // 1 or 0 for membership as polygon_in_group decides it; -1 is kept for bad handles.
  return polygon_in_group(p, g) ? 1 : 0;
}

KAVREL_API int Kavrel_polygon_set_release_save_flag(KAVREL_HANDLE polygon, int yes_no) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Only the two flag values are taken; anything else is reported and leaves the flag unchanged.
  if (yes_no != YES && yes_no != NO) {
    engine_report_error("Kavrel_polygon_set_release_save_flag: bad arguments\n");
    return -1;
  }
  p->release_save = static_cast<uint8_t>(yes_no);
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_first_point(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return nullptr;
  return handle_of(p->points);
}

KAVREL_API int Kavrel_polygon_get_num_of_points(KAVREL_HANDLE polygon) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // The count is kept by polygon_add_point and polygon_delete_point.
  return p->point_count;
}

KAVREL_API int Kavrel_polygon_add_point(KAVREL_HANDLE polygon, const double* xyz, const double* bitmap_xy,
                                        double brightness) {
  return add_point("Kavrel_polygon_add_point", polygon, xyz, bitmap_xy, brightness, false);
}

KAVREL_API int Kavrel_polygon_add_point_to_head(KAVREL_HANDLE polygon, const double* xyz, const double* bitmap_xy,
                                                double brightness) {
  return add_point("Kavrel_polygon_add_point_to_head", polygon, xyz, bitmap_xy, brightness, true);
}

KAVREL_API int Kavrel_polygon_delete_point(KAVREL_HANDLE polygon, KAVREL_HANDLE point) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  // Both handles are checked before the search, and a point from another polygon is refused by
  // polygon_delete_point.
  Point* pt = handle_as<Point>(point, __func__);
  if (!pt) return -1;
  if (!polygon_delete_point(p, pt)) {
    engine_report_error("Kavrel_polygon_delete_point: the point is not a vertex of the polygon\n");
    return -1;
  }
  if (p->module) world_compute_bounding_boxes();
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_closest_point(KAVREL_HANDLE polygon, const double* xyz) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p || !xyz) return nullptr;
  Point* best = nullptr;
  // Squared distances avoid square roots but keep the same order. The large start lets any finite
  // vertex win, and the strict < keeps the first of equally near vertices. A polygon without
  // points gives handle_of(nullptr).
  double best_square = 1e150;
  for (Point* pt = p->points; pt; pt = pt->next) {
    const double v[3] = {pt->x, pt->y, pt->z};
    double square = vector_square_distance(v, xyz);
    if (square < best_square) {
      best = pt;
      best_square = square;
    }
  }
  return handle_of(best);
}

}  // extern "C"
