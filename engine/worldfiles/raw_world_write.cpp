// engine_save_raw_format: every polygon of the saved group as the fan of triangles around
// its first point, one triangle a line. Numbers are written exactly (C locale), so what is
// read back is what was saved.
#include <string>

#include "core/report.h"
#include "core/text_numbers.h"
#include "worldfiles/foreign_world.h"
#include "worldfiles/raw_world.h"

namespace {

constexpr const char* kRoutine = "engine_save_raw_format";

void write_corner(std::string& out, const Point* pt) {
  out += text_exact_double(pt->x) + " " + text_exact_double(pt->y) + " " + text_exact_double(pt->z);
}

}  // namespace

bool raw_write_world_to_text(const Group* group, std::string* out) {
  out->clear();
  const auto polygons = foreign_saved_polygons(group);
  if (polygons.empty()) {
    engine_report_errorf("%s: no polygon to save\n", kRoutine);
    return false;
  }
  for (const Polygon* p : polygons) {
    if (p->point_count < 3 || !p->points || !p->points->next || !p->points->next->next) {
      engine_report_error("engine_save_raw_format: internal error, polygon doesnt have three points !!!\n");
      return false;
    }
    const Point* first = p->points;
    for (const Point* a = first->next; a->next; a = a->next) {
      write_corner(*out, first);
      *out += "    ";
      write_corner(*out, a);
      *out += "    ";
      write_corner(*out, a->next);
      *out += "\r\n";
    }
  }
  return true;
}

int engine_save_raw_format(const char* path, const Group* group) {
  std::string text;
  if (!raw_write_world_to_text(group, &text)) return -1;
  return foreign_write_file(kRoutine, path, text) ? 0 : -1;
}
