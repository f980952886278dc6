// Kavrel_engine_add_polygon: a created polygon joins the main module of the editor world.
#include "core/guards.h"
#include "core/handles.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API int Kavrel_engine_add_polygon(KAVREL_HANDLE polygon) {
  const char* fn = "Kavrel_engine_add_polygon";
  if (!require_world_loaded(fn) || !require_editor_mode(fn)) return -1;
  Polygon* p = handle_as<Polygon>(polygon, fn);
  if (!p) return -1;
  if (p->module || p->patch_type != 0) {
    engine_report_error("Kavrel_engine_add_polygon: the polygon is already part of the world\n");
    return -1;
  }
  // A polygon without a plane could be neither drawn nor collided with; it stays the
  // caller's to mend.
  if (p->point_count < 3 || polygon_calculate_plane(p) != 0) {
    engine_report_error("Kavrel_engine_add_polygon: the polygon has no plane (fewer than 3 points or all in a line)\n");
    return -1;
  }
  Module* main = g_world.main_module;
  if (!main || !main->root || !world_unlink_polygon(p)) {
    engine_report_error("Kavrel_engine_add_polygon: internal error, no main module\n");
    return -1;
  }
  polygon_compute_box(p);
  module_append_polygon(main, p);
  world_polygons_changed();
  return 0;
}

}  // extern "C"
