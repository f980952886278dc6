// Helpers of the content tests: a private folder removed afterwards, running a program
// and keeping its output and exit code, and small engine queries.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kavrel_api.h"
#include "kplatform/paths.h"

namespace content_test {

struct TempDir {
  std::string path = kp::make_temp_dir("kavrel-content-test-");
  TempDir() {
    if (path.empty()) std::abort();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& rel) const { return path + "/" + rel; }
};

struct RunResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

// Runs a command line through the shell.
inline RunResult run(const std::string& command) {
  RunResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int count_polygons() {
  int n = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) n++;
  return n;
}

// Closes the engine when a test ends, however it ends.
struct EngineSession {
  ~EngineSession() { Kavrel_engine_close(); }
};

}  // namespace content_test
