// The visited-points file written while recording.
#include "render/visibility/pvs_record.h"

#include <cmath>
#include <cstdio>

#include "core/report.h"
#include "core/text_numbers.h"
#include "kplatform/paths.h"

namespace {

constexpr const char* kHeader = "Visited points\n\nSTART:\n";
// A location within this distance of the last one written is skipped, so a camera standing still
// adds no lines.
constexpr double kMinimumMove = 0.01;

struct Recording {
  bool on = false;
  std::string path;  // native
  bool has_last = false;
  double last[3] = {0, 0, 0};
  bool failed = false;  // reported once
};
Recording g_recording;

// The file is opened and closed for each write, so no handle is held between frames; false when
// the write or the close fails.
bool append(const std::string& native_path, const std::string& text, const char* mode) {
  FILE* f = std::fopen(native_path.c_str(), mode);
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string pvs_visited_points_path(const std::string& world_path) {
  if (world_path.empty()) return "visited_points.txt";
  const size_t slash = world_path.find_last_of("\\/");
  const size_t dot = world_path.rfind('.');
  // Only a dot after the last separator starts an extension: "maps/w.wld" gives
  // "maps/w_visited_points.txt", while "maps/a.b/w" gives "maps/a.b/w_visited_points.txt".
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? world_path.substr(0, dot) : world_path) + "_visited_points.txt";
}

void pvs_record_start(const std::string& world_path) {
  // The reset leaves recording off, so a start that cannot create the file records nothing.
  g_recording = Recording{};
  const std::string name = pvs_visited_points_path(world_path);
  std::string path = kp::path_for_write(name);
  if (!append(path, kHeader, "wb")) {
    // A read-only world folder: the current directory keeps the file.
    path = kp::path_for_write(kp::path_base_name(name));
    if (!append(path, kHeader, "wb")) {
      engine_report_errorf("pvs_record_start: cant create the visited points file %s\n", name.c_str());
      return;
    }
  }
  g_recording.on = true;
  g_recording.path = path;
}

void pvs_record_location(const double location[3]) {
  Recording& r = g_recording;
  if (!r.on) return;
  // Until a line has been written, every location is written.
  if (r.has_last) {
    const double dx = location[0] - r.last[0], dy = location[1] - r.last[1], dz = location[2] - r.last[2];
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kMinimumMove) return;
  }
  const std::string line = text_format("%.2lf %.2lf %.2lf\n", location[0], location[1], location[2]);
  // A failed write leaves last unchanged, so the next frame tries again against the same reference
  // point; the error is reported only the first time.
  if (!append(r.path, line, "ab")) {
    if (!r.failed) engine_report_errorf("pvs_record_location: cant write to %s\n", r.path.c_str());
    r.failed = true;
    return;
  }
  r.has_last = true;
  for (int i = 0; i < 3; i++) r.last[i] = location[i];
}

void pvs_record_stop() { g_recording = Recording{}; }

bool pvs_recording() { return g_recording.on; }
