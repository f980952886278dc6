// Data file paths and whole-file reads through the platform's files.
#include "data/data_files.h"

#include "kplatform/files.h"
#include "kplatform/paths.h"

namespace tarvesk {

std::string data_path(const std::string& data_dir, const std::string& name) {
  return kp::path_join(data_dir, name);
}

bool read_data_file(const std::string& path, std::string* bytes) {
  return kp::read_file(path, bytes);
}

}  // namespace tarvesk
