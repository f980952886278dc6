// The environment service: environment variables and the running program's file, read
// for the engine and the games so that they never ask the machine themselves.
#include "kplatform/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kp {

std::optional<std::string> env_text(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return std::nullopt;
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string program_path() {
  std::vector<char> buf(4096);
  while (true) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return "";
    // A result that fills the buffer may have been cut: read again with more room.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() >= (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

}  // namespace kp
