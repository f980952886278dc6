// The shipped data files, written through the game's own writers.
#include "content/arcade_content.h"

#include <cstdio>

#include "data/high_scores.h"
#include "kplatform/files.h"

namespace tarvesk {

bool write_arcade_content(const std::string& native_dir) {
  if (!kp::make_dirs(native_dir)) {
    std::fprintf(stderr, "tarvesk-content: cannot make %s\n", native_dir.c_str());
    return false;
  }
  // The table used when there is no file lets no score in (every entry 999999); the
  // shipped one has scores a player can beat.
  std::string path = native_dir + "/" + kHighScoreFile;
  if (!kp::atomic_write(path, write_high_scores(shipped_high_scores()))) {
    std::fprintf(stderr, "tarvesk-content: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace tarvesk
