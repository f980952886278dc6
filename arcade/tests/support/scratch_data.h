// A private data folder for one test, removed afterwards, and byte-level helpers.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "kplatform/paths.h"

namespace arcade_test {

// A folder made fresh for each instance and removed with everything in it when the instance goes;
// the error_code form of remove_all keeps a failed removal from throwing out of the destructor.
struct DataDir {
  std::string path = kp::make_temp_dir("tarvesk-test-");
  DataDir() {
    if (path.empty()) std::abort();
  }
  ~DataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Always yields a different last byte, since 0x5A is non-zero; the string must not be empty, as
// back() needs a last character.
inline std::string flip_last(std::string s) {
  s.back() = static_cast<char>(s.back() ^ 0x5A);
  return s;
}

}  // namespace arcade_test
