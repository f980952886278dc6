// Writing the pictures a saved world names into a folder beside the saved file (save flags
// 0x4, 0x8, 0x10 and 0x200 of both world writers): a bitmap given in memory is written from
// memory, any other is copied from the bitmaps directory with its files.
#pragma once
#include <set>
#include <string>
#include <vector>

struct BitmapTexture;

class BitmapExport {
 public:
  // Adds a picture by the name the world gives it. Names come from world data, so only
  // their base names are used, each once. `loaded` is the bitmap in memory, or NULL to copy
  // the picture's files.
  void add(const char* name, const BitmapTexture* loaded = nullptr);
  bool empty() const { return entries_.empty(); }
  // Writes every picture into `dir`, made when needed. A picture that cannot be written is
  // reported ("<routine>: couldnt write bitmap <name>\n"); false, after a report, only when
  // the folder cannot be made.
  bool write(const std::string& dir, const char* routine) const;

 private:
  struct Entry {
    std::string base;
    const BitmapTexture* loaded;
  };
  std::vector<Entry> entries_;
  std::set<std::string> seen_;
};
