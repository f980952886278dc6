// Shared pieces of the raw and DirectX readers and writers: the main module of a read, the
// checked adding of a polygon, the error dump, the saved polygons and the file written whole.
#include "worldfiles/foreign_world.h"

#include "core/memory.h"
#include "core/module.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kplatform/files.h"
#include "worldfiles/polygon_derived.h"

namespace {

constexpr size_t kErrorDumpLength = 200;

// True when g is top or lies below it, found by walking the father links up from g. A NULL top
// takes every group, so a whole-world save keeps all polygons. A NULL g is kept only for a NULL
// top.
bool within(const Group* g, const Group* top) {
  if (!top) return true;
  for (const Group* a = g; a; a = a->father)
    if (a == top) return true;
  return false;
}

}  // namespace

Module* foreign_create_main_module(const char* failure_report) {
  Module* m = module_create("MAIN");
  // The remembered name is replaced only once both the module and the copy of its name exist.
  char* name = m ? mem_strdup(m->name) : nullptr;
  if (!m || !name) {
    engine_report_error(failure_report);
    return nullptr;
  }
  // The global owns the copy, so the name it held before is freed before the new one takes its
  // place.
  mem_free(g_world.last_main_module_name);
  g_world.last_main_module_name = name;
  return m;
}

void foreign_add_polygon(Module* m, Polygon* p) {
  // A polygon with fewer than three points is refused before its values are derived. For example,
  // a two-point polygon is reported and freed, and it is never appended to the module.
  if (p->point_count < POLYGON_MIN_POINTS || !polygon_set_derived_values(p)) {
    engine_report_errorf(
        "read_a_polygon: fatal error in polygon %s. probably identical points. Polygon is being deleted\n",
        p->name ? p->name : "");
    free_polygon(p);
    return;
  }
  p->module = m;
  module_append_polygon(m, p);
}

void foreign_error_dump(std::string_view text, size_t position) {
  if (position >= text.size()) {
    engine_log_printf("Error Dump: End of file was reached\n");
    return;
  }
  // substr clamps the length to what is left, so a position with 50 characters remaining dumps 50
  // characters, not 200.
  std::string part(text.substr(position, kErrorDumpLength));
  engine_log_printf("Error Dump (The bug is above this point):\n-----------------------------------------\n%s\n",
                    part.c_str());
}

std::vector<const Polygon*> foreign_saved_polygons(const Group* g) {
  std::vector<const Polygon*> out;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (p->patch_type == 0 && within(p->group, g)) out.push_back(p);
  return out;
}

bool foreign_write_file(const char* routine, const char* path, const std::string& data) {
  if (kp::atomic_write(path, data)) return true;
  engine_report_errorf("%s: coudnt open file %s\n", routine, path);
  return false;
}
