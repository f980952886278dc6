// What a tool shows when the engine cannot load a world: the reports of that load in full
// (file, line, what was wrong), taken from the engine's error file. The interface keeps
// only a short last error; the engine writes every report to "error.log" in the current
// folder, or in the system folder when the current folder cannot be written.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kplatform/paths.h"

namespace load_reports {

// Where the error file may be, what each held before the load and when it was written (the
// engine starts a new file each time it opens its logs, and may write the same lines again).
struct Mark {
  struct File {
    std::string path, before;
    std::filesystem::file_time_type written;
  };
  std::vector<File> files;
};

inline std::filesystem::file_time_type written(const std::string& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  return ec ? std::filesystem::file_time_type::min() : t;
}

inline std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline Mark mark() {
  Mark m;
  for (const std::string& dir : {kp::current_dir(), kp::system_dir()})
    if (!dir.empty()) {
      const std::string path = (std::filesystem::path(dir) / "error.log").string();
      m.files.push_back({path, read_all(path), written(path)});
    }
  return m;
}

// Prints, under `program`, the report lines the error file gained since `m` (at most
// `max_lines` of them; the count of the rest after them). False when there were none.
inline bool print_since(const Mark& m, const char* program, int max_lines = 20) {
  for (const Mark::File& f : m.files) {
    const std::string& path = f.path;
    const std::string& before = f.before;
    const std::string all = read_all(path);
    if (all == before && written(path) == f.written) continue;
    const bool grew = all.size() > before.size() && all.compare(0, before.size(), before) == 0;
    std::istringstream added(grew ? all.substr(before.size()) : all);
    std::string line;
    int shown = 0, left = 0;
    while (std::getline(added, line)) {
      if (line.empty() || line == "Kavrel errors file" || line.find_first_not_of('-') == std::string::npos) continue;
      if (shown < max_lines) {
        std::fprintf(stderr, "%s:   %s\n", program, line.c_str());
        shown++;
      } else {
        left++;
      }
    }
    if (left > 0) std::fprintf(stderr, "%s:   (%d more lines in %s)\n", program, left, path.c_str());
    return shown > 0;
  }
  return false;
}

}  // namespace load_reports
