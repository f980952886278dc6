// The soldier models, written through the MD2 writer.
#include "content_names.h"
#include "kplatform/files.h"
#include "media/media.h"
#include "soldiers/soldier.h"

namespace content {

// The models folder is created first. Each plan's model is then written in turn, and its relative
// path is appended only after it is written. The first failure sets error and returns, leaving
// files with the models written before it.
bool write_soldier_models(const std::string& data_directory, std::vector<std::string>* files, std::string* error) {
  const std::string dir = data_directory + "/" + content_names::kModelsDirectory;
  if (!kp::make_dirs(dir)) {
    *error = "cannot make the folder " + dir;
    return false;
  }
  for (const SoldierModelPlan& plan : soldier_model_plans()) {
    const std::string path = dir + "/" + plan.file;
    if (!md2::write_file(path, make_soldier_model(plan))) {
      *error = "cannot write " + path;
      return false;
    }
    files->push_back(std::string(content_names::kModelsDirectory) + "/" + plan.file);
  }
  return true;
}

}  // namespace content
