// The pictures of a saved world, written beside it: from memory, or copied with their files
// (a JBM image with its colour file) from the bitmaps directory.
#include "worldfiles/bitmap_export.h"

#include <strings.h>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"

namespace {

bool has_picture_extension(const std::string& name) {
  std::string ext = kp::path_extension(name);
  return strcasecmp(ext.c_str(), "bmp") == 0 || strcasecmp(ext.c_str(), "jpg") == 0 ||
         strcasecmp(ext.c_str(), "jbm") == 0;
}

// Copies the picture files of one bitmap name from the bitmaps directory (where loading
// looks for them) into `to_dir`. The destination is always the base name: names inside a
// world never choose where we write.
bool copy_picture_files(const std::string& base, const std::string& to_dir) {
  std::string source = kp::path_join(g_engine.bitmaps_directory ? g_engine.bitmaps_directory : "", base);
  std::vector<std::string> files;
  if (has_picture_extension(base)) {
    files.push_back(source);
  } else {
    for (const char* ext : {".bmp", ".jpg", ".jbm"}) files.push_back(source + ext);
  }
  bool copied = false;
  for (const std::string& f : files) {
    std::vector<std::string> with_colours{f};
    if (strcasecmp(kp::path_extension(f).c_str(), "jbm") == 0) with_colours.push_back(f.substr(0, f.size() - 3) + "clr");
    for (const std::string& x : with_colours) {
      std::string real_from, real_to, target = kp::path_join(to_dir, kp::path_base_name(x));
      if (!kp::path_resolve(x, &real_from)) continue;
      if ((kp::path_resolve(target, &real_to) && real_to == real_from) || kp::file_copy(x, target)) copied = true;
    }
  }
  return copied;
}

}  // namespace

void BitmapExport::add(const char* name, const BitmapTexture* loaded) {
  if (!name || !name[0]) return;
  std::string base = kp::path_base_name(name);
  if (base.empty() || !seen_.insert(base).second) return;
  entries_.push_back({base, loaded});
}

bool BitmapExport::write(const std::string& dir, const char* routine) const {
  if (entries_.empty()) return true;
  if (!kp::make_dirs(dir)) {
    engine_report_errorf("%s: cant create directory %s\n", routine, dir.c_str());
    return false;
  }
  for (const Entry& e : entries_) {
    bool done = false;
    if (e.loaded) {
      std::string file = e.base;
      if (!has_picture_extension(file)) file += ".bmp";
      done = Kavrel_bitmap_save(handle_of(e.loaded), kp::path_join(dir, file).c_str()) == 0;
    } else {
      done = copy_picture_files(e.base, dir);
    }
    if (!done) engine_report_errorf("%s: couldnt write bitmap %s\n", routine, e.base.c_str());
  }
  return true;
}
