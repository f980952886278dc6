// engine_load_raw_file: a raw triangle file read into a main module. Each line that starts
// with nine numbers is a triangle (anything after them on the line is left alone); blank
// lines are passed over; the first other line ends the file. Points get the bitmap
// coordinates (0, 0), (0, 1), (1, 1) and brightness 100 %.
#include <string>
#include <string_view>

#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kplatform/files.h"
#include "worldfiles/foreign_world.h"
#include "worldfiles/raw_world.h"

namespace {

constexpr const char* kRoutine = "engine_load_raw_file";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The first nine whitespace-separated tokens of the line as numbers.
bool nine_numbers(std::string_view line, double out[9]) {
  size_t i = 0;
  for (int k = 0; k < 9; k++) {
    while (i < line.size() && is_blank(line[i])) i++;
    size_t start = i;
    while (i < line.size() && !is_blank(line[i])) i++;
    if (start == i || !text_parse_double(line.substr(start, i - start), &out[k])) return false;
  }
  return true;
}

bool blank_line(std::string_view line) {
  for (char c : line)
    if (!is_blank(c)) return false;
  return true;
}

int read_raw_text(std::string_view text, const char* name) {
  Module* m = foreign_create_main_module("engine_read_world_design_raw_format: init_module failed\n");
  if (!m) return -1;
  const double corners_bitmap[3][2] = {{0, 0}, {0, 1}, {1, 1}};
  const double level = brightness_percent_to_internal(100);
  int triangles = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    const size_t line_start = pos;
    pos = end + 1;
    if (blank_line(line)) continue;
    double v[9];
    if (!nine_numbers(line, v)) break;  // the end of the triangles
    Polygon* p = init_poly();
    if (!p) {
      engine_report_error("engine_load_raw_file: init_poly failed\n");
      foreign_error_dump(text, line_start);
      return -1;
    }
    for (int k = 0; k < 3; k++) {
      if (!polygon_add_point(p, &v[3 * k], corners_bitmap[k], level, nullptr, false)) {
        free_polygon(p);
        engine_report_error("engine_load_raw_file: failed to add polygon\n");
        foreign_error_dump(text, line_start);
        return -1;
      }
    }
    foreign_add_polygon(m, p);
    triangles++;
  }
  if (triangles == 0) {
    // A file that gives no triangle is no world (an empty file, or another format).
    engine_report_errorf("%s: no triangle in file %s\n", kRoutine, name);
    foreign_error_dump(text, 0);
    return -1;
  }
  return 0;
}

}  // namespace

int raw_read_world_from_memory(const char* text, size_t size, const char* name) {
  return read_raw_text(std::string_view(text ? text : "", text ? size : 0), name ? name : "memory.raw");
}

int engine_load_raw_file(const char* path) {
  std::string text;
  if (!path || !kp::read_file(path, &text)) {
    engine_report_errorf("%s: cant load file %s\n", kRoutine, path ? path : "(null)");
    return -1;
  }
  return read_raw_text(text, path);
}
