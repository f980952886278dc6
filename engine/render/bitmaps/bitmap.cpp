// bitmap_texture_create and the bitmaps table: choosing the picture file, the working copy
// for folders the engine may not write in, the swap-file cache, conversion, palettes,
// power-of-two sizing and mipmap levels.
#include "render/bitmaps/bitmap.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap_convert.h"
#include "render/bitmaps/bitmap_references.h"
#include "render/bitmaps/filter.h"
#include "render/bitmaps/jbm_resize.h"
#include "render/bitmaps/jpeg.h"
#include "render/bitmaps/swap.h"

namespace {

enum class PictureKind { Jbm, Bmp, Jpg };

// Mipmap levels of pictures larger than this use one nearest-colour table for all levels.
constexpr int64_t kNearestTablePixels = 0x30000;

const char* const kExtensions[3] = {"jbm", "bmp", "jpg"};

// The picture extension of a name (jbm, bmp or jpg, any case), or -1.
int picture_extension(const std::string& name) {
  std::string ext = kp::path_extension(name);
  for (int k = 0; k < 3; k++)
    if (strcasecmp(ext.c_str(), kExtensions[k]) == 0) return k;
  return -1;
}

std::string without_picture_extension(const std::string& name) {
  return picture_extension(name) >= 0 ? name.substr(0, name.size() - 4) : name;
}

// The picture file chosen for a name: the name as given (for the bitmap's name) and its
// real path.
struct Picture {
  std::string path;
  std::string real;
  PictureKind kind;
  int64_t mtime = 0;
};

bool choose_picture(const std::string& name, Picture* out) {
  int given = picture_extension(name);
  std::string stem = without_picture_extension(name);
  int best = -1;
  int64_t best_time = 0;
  for (int k = 0; k < 3; k++) {
    if (given >= 0 && k != given) continue;
    std::string path = given >= 0 ? name : stem + "." + kExtensions[k];
    std::string real;
    if (!kp::path_resolve(path, &real) || !kp::file_exists(real)) continue;
    int64_t t = 0;
    if (k != 0 && !kp::file_mtime(real, &t)) continue;
    if (best < 0 || t > best_time) {  // equal times keep the earlier kind
      best = k;
      best_time = t;
      out->path = path;
      out->real = real;
    }
  }
  if (best < 0) {
    engine_report_errorf("Cant find bitmap %s.bmp nor %s.jpg nor %s.jbm\n", stem.c_str(), stem.c_str(), stem.c_str());
    return false;
  }
  out->kind = static_cast<PictureKind>(best);
  kp::file_mtime(out->real, &out->mtime);
  return true;
}

// A private folder for working copies, removed with everything in it.
struct WorkingCopies {
  std::string dir;
  ~WorkingCopies() {
    if (!dir.empty()) kp::remove_tree(dir);
  }
  // Copies `real` into the folder; the copy's path, or "" when the copy failed.
  std::string copy(const std::string& real) {
    if (dir.empty()) dir = kp::make_temp_dir("kavrel-bitmap-");
    if (dir.empty()) return "";
    std::string to = dir + "/" + kp::path_base_name(real);
    return kp::file_copy(real, to) ? to : "";
  }
};

// The folder of a resolved native path ("a/b/c.bmp" gives "a/b", "/c.bmp" "/", a bare
// name ""), as the parent_path of a C++ path gives it.
std::string native_folder(const std::string& real) {
  size_t sep = real.find_last_of('/');
  if (sep == std::string::npos) return "";
  size_t end = sep;
  while (end > 0 && real[end - 1] == '/') --end;
  return end == 0 ? real.substr(0, 1) : real.substr(0, end);
}

std::string native_stem(const std::string& real) {
  std::string ext = kp::path_extension(real);
  return ext.empty() ? real : real.substr(0, real.size() - ext.size() - 1);
}

bool read_bytes(const std::string& path, std::string* data) { return kp::read_file(path, data); }

// Step 5: the picture as colour indices with its colours.
int convert_picture(const Picture& pic, const std::string& work, int transparent_index, bool may_write,
                    IndexedPicture* out) {
  std::string data;
  switch (pic.kind) {
    case PictureKind::Jbm: {
      std::string why;
      if (!read_bytes(work, &data) ||
          !jbm_decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), out, &why)) {
        engine_report_errorf("read_jbm256: cant read jbm file %s %s\n", pic.path.c_str(), why.c_str());
        return -1;
      }
      std::string clr_path = native_stem(work) + ".clr", clr_real, clr;
      if (!kp::path_resolve(clr_path, &clr_real) || !read_bytes(clr_real, &clr) ||
          !clr_decode(reinterpret_cast<const uint8_t*>(clr.data()), clr.size(), &out->colours, &why)) {
        engine_report_errorf("set_palettes: cant load clr_file %s\n", clr_path.c_str());
        return -1;
      }
      return 0;
    }
    case PictureKind::Bmp:
      if (!read_bytes(work, &data)) {
        engine_report_error("read_jbm256: failed to convert to jbm format ");
        engine_log_printf("%s\n", pic.path.c_str());
        return -1;
      }
      if (bmp_data_to_jbm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), pic.path, out) != 0) {
        engine_report_error("read_jbm256: failed to convert to jbm format ");
        engine_log_printf("%s\n", pic.path.c_str());
        return -1;
      }
      return 0;
    case PictureKind::Jpg: {
      std::string why;
      if (!read_bytes(work, &data) ||
          !jpeg_decode_256(reinterpret_cast<const uint8_t*>(data.data()), data.size(), out, &why)) {
        engine_report_error("read_jbm256: failed to convert jpg to bmp\n");
        engine_log_printf("%s %s\n", pic.path.c_str(), why.c_str());
        return -1;
      }
      // The filter belongs beside the picture itself, not beside a working copy.
      if (transparent_index >= 0) filter_picture(native_stem(pic.real) + ".flt", may_write, out);
      renumber_by_frequency(out);
      return 0;
    }
  }
  return -1;
}

bool wants_mipmaps(const BitmapTexture* b) {
  if (!g_world.settings.mipmap || b->info.transparent_index >= 0) return false;
  return !kp::contains_nocase(b->info.name ? b->info.name : "", "NOMIPMAP");
}

void set_ratio(BitmapTexture* b) {
  if (b->info.height == 0) {
    engine_report_error("bitmap_texture_create: internal error\n");
    b->ratio = 1.0;
  } else {
    b->ratio = static_cast<double>(b->info.width) / b->info.height;
  }
}

void unlink_from_table(BitmapTexture** table, BitmapTexture* b) {
  for (BitmapTexture** at = table; *at; at = &(*at)->next)
    if (*at == b) {
      *at = b->next;
      break;
    }
  b->next = nullptr;
}

// Card textures of deleted bitmaps, for the 3D card to let go of on its next frame.
std::vector<uintptr_t> g_card_textures_released;

// Frees one bitmap and its child; polygons are not looked at.
void release_bitmap(BitmapTexture** table, BitmapTexture* b) {
  if (b->child) {
    BitmapTexture* child = b->child;
    b->child = nullptr;
    child->parent = nullptr;
    release_bitmap(table, child);
  }
  if (b->parent && b->parent->child == b) b->parent->child = nullptr;
  unlink_from_table(table, b);
  if (b->card_texture) g_card_textures_released.push_back(reinterpret_cast<uintptr_t>(b->card_texture));
  bitmap_texture_free_mipmap_levels(b);
  jbm_info_release(&b->info);
  mem_free(b);
}

// Clears every slot of the world that holds a bitmap for which `gone` says yes.
void forget_bitmaps(const std::function<bool(const BitmapTexture*)>& gone) {
  bitmap_for_each_reference([&](BitmapTexture*& slot) {
    if (gone(slot)) slot = nullptr;
  });
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string bitmap_name_of_path(const std::string& path) {
  std::string ext = kp::path_extension(path);
  return upper(ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1));
}

bool bitmap_names_match(const char* a, const char* b) {
  if (!a || !b) return false;
  std::string x = without_picture_extension(kp::path_base_name(a));
  std::string y = without_picture_extension(kp::path_base_name(b));
  return strcasecmp(x.c_str(), y.c_str()) == 0;
}

BitmapTexture* bitmap_texture_find(BitmapTexture* table, const char* name, int transparent_index) {
  if (transparent_index < 0) transparent_index = -1;
  for (BitmapTexture* b = table; b; b = b->next)
    if (b->info.transparent_index == transparent_index && bitmap_names_match(b->info.name, name)) return b;
  return nullptr;
}

char* bitmap_texture_find_unique_name(const char* name) {
  return unique_name_cutting_suffix("bitmap_texture_find_unique_name", name, [](const char* candidate) {
    for (const BitmapTexture* b = g_world.bitmaps; b; b = b->next)
      if (b->info.name && strcasecmp(b->info.name, candidate) == 0) return true;
    return false;
  });
}

int bitmap_texture_get_power_of_two_number(int size, int rule) {
  if (size >= 1 && (size & (size - 1)) == 0) return size;
  int up = 1;
  while (up < size && up < (1 << 30)) up <<= 1;
  int down = up / 2;
  switch (rule) {
    case BITMAP_ROUND_UP:
      return up;
    case BITMAP_ROUND_DOWN:
      return down;
    case BITMAP_ROUND_NEAREST:
      return (up - size < size - down) ? up : down;
    default:
      engine_report_error("bitmap_texture_get_power_of_two_number: Shouldnt have goten here\n");
      return 0;
  }
}

BitmapTexture* bitmap_texture_adopt(BitmapTexture** table, JbmInfo* info, int64_t mtime) {
  auto* b = static_cast<BitmapTexture*>(mem_alloc(sizeof(BitmapTexture)));
  if (!b) {
    engine_report_error("bitmap_texture_create: cant alloc mem for cell !\n");
    return nullptr;
  }
  b->tag = ENTITY_TYPE_BITMAP;
  b->info = *info;
  *info = JbmInfo{};
  b->mtime = mtime;
  set_ratio(b);
  b->next = *table;
  *table = b;
  handle_register(b);
  return b;
}

BitmapTexture* bitmap_texture_create(BitmapTexture** table, const char* name, int transparent_index) {
  if (!table || !name) return nullptr;
  if (transparent_index < 0) transparent_index = -1;
  // 1. The same bitmap already loaded.
  if (BitmapTexture* found = bitmap_texture_find(*table, name, transparent_index)) return found;

  // 2. The picture file.
  Picture pic;
  if (!choose_picture(name, &pic)) return nullptr;

  // 3. Where to work: beside the picture, or on a private copy when its folder may not be
  // written in. Caches and filter files are written only beside the picture itself.
  const bool forbidden = g_world.settings.copy_bitmaps_before_loading != 0;
  std::string folder = native_folder(pic.real);
  const bool may_write = !forbidden && kp::dir_writable(folder.empty() ? "." : folder);
  WorkingCopies copies;
  std::string work = pic.real;
  if (!may_write) {
    work = copies.copy(pic.real);
    bool ok = !work.empty();
    if (ok && pic.kind == PictureKind::Jbm) {
      std::string clr_real;
      if (kp::path_resolve(native_stem(pic.real) + ".clr", &clr_real)) ok = !copies.copy(clr_real).empty();
    }
    if (!ok) {
      engine_report_errorf("Cant find bitmap %s\n", pic.path.c_str());
      return nullptr;
    }
  }

  // 4. The swap file, when it was made from this very picture.
  const std::string swap_path = native_stem(pic.real) + ".bmp_swap";
  const uint32_t mtime = static_cast<uint32_t>(pic.mtime);
  JbmInfo info{};
  if (!read_jbm_swap_file(swap_path, mtime, transparent_index, &info)) {
    // 5. Conversion.
    IndexedPicture picture;
    if (convert_picture(pic, work, transparent_index, may_write, &picture) != 0) return nullptr;
    // 6, 7. The record and its palettes.
    info.transparent_index = transparent_index;
    info.loaded = 1;
    if (jbm_info_set_image(&info, bitmap_name_of_path(pic.path).c_str(), picture.width, picture.height,
                           picture.pixels.data()) != 0 ||
        set_palettes(&info, picture.colours) != 0) {
      jbm_info_release(&info);
      return nullptr;
    }
    // 8. The cache for the next load.
    if (may_write) write_jbm_swap_file(swap_path, info, mtime);
  } else {
    // The swap file keeps the name it was made under; the bitmap takes this load's.
    mem_free(info.name);
    info.name = mem_strdup(bitmap_name_of_path(pic.path).c_str());
    if (!info.name) {
      engine_report_error("set_jbm_info_name: mem alloc failed\n");
      jbm_info_release(&info);
      return nullptr;
    }
  }

  // 9. Into the table.
  BitmapTexture* b = bitmap_texture_adopt(table, &info, pic.mtime);
  if (!b) {
    jbm_info_release(&info);
    return nullptr;
  }

  // Power-of-two sizing comes before the mipmap levels, so that the levels belong to the
  // bitmap that is kept and halve into powers of two.
  int rule = g_world.settings.bitmap_rounding ? g_world.settings.bitmap_rounding : BITMAP_ROUND_NEAREST;
  int w = bitmap_texture_get_power_of_two_number(b->info.width, rule);
  int h = bitmap_texture_get_power_of_two_number(b->info.height, rule);
  if (w > 0 && h > 0 && (w != b->info.width || h != b->info.height)) {
    JbmInfo* copy = jbm_resize(&b->info, w, h, nullptr);
    if (!copy) {
      release_bitmap(table, b);
      return nullptr;
    }
    mem_free(copy->source_index);
    copy->source_index = nullptr;
    BitmapTexture* sized = bitmap_texture_adopt(table, copy, pic.mtime);
    jbm_free(copy);  // the record only: its contents moved into the new bitmap
    if (!sized) {
      release_bitmap(table, b);
      return nullptr;
    }
    release_bitmap(table, b);
    b = sized;
  }

  if (wants_mipmaps(b)) bitmap_texture_create_mipmap_levels(b);
  return b;
}

int bitmap_texture_create_mipmap_levels(BitmapTexture* b) {
  bitmap_texture_free_mipmap_levels(b);
  auto* head = static_cast<MipmapLevel*>(mem_alloc(sizeof(MipmapLevel)));
  if (!head) {
    engine_report_error("bitmap_texture_create_mipmap_levels: failed alloc mem\n");
    return -1;
  }
  head->info = &b->info;
  b->mipmaps = head;
  const int W = b->info.width, H = b->info.height;
  std::vector<uint8_t> table;
  if (static_cast<int64_t>(W) * H > kNearestTablePixels) jbm_build_nearest_table(&b->info, &table);
  int count = 1;
  MipmapLevel* last = head;
  for (int k = 1; (W >> k) >= 1 && (H >> k) >= 1; k++) {
    JbmInfo* level = jbm_resize(&b->info, W >> k, H >> k, table.empty() ? nullptr : &table);
    if (!level) {
      engine_report_error("bitmap_texture_create_mipmap_levels: failed to rescale bitmap\n");
      return -1;
    }
    auto* node = static_cast<MipmapLevel*>(mem_alloc(sizeof(MipmapLevel)));
    if (!node) {
      jbm_free(level);
      engine_report_error("bitmap_texture_create_mipmap_levels: failed alloc mem\n");
      return -1;
    }
    node->info = level;
    last->next = node;
    last = node;
    count++;
  }
  return count;
}

void bitmap_texture_free_mipmap_levels(BitmapTexture* b) {
  MipmapLevel* node = b->mipmaps;
  b->mipmaps = nullptr;
  while (node) {
    MipmapLevel* next = node->next;
    if (node->info != &b->info) jbm_free(node->info);
    mem_free(node);
    node = next;
  }
}

void bitmap_texture_delete(BitmapTexture** table, BitmapTexture* b) {
  if (!b) return;
  // The bitmap and its descendants leave every record that drew them.
  std::vector<const BitmapTexture*> gone;
  for (const BitmapTexture* x = b; x; x = x->child) gone.push_back(x);
  forget_bitmaps([&](const BitmapTexture* x) { return std::find(gone.begin(), gone.end(), x) != gone.end(); });
  release_bitmap(table, b);
}

void bitmap_texture_release(BitmapTexture** table, BitmapTexture* b) {
  if (b) release_bitmap(table, b);
}

int64_t bitmap_table_free(BitmapTexture** table) {
  int64_t before = mem_current_bytes();
  forget_bitmaps([](const BitmapTexture*) { return true; });
  while (*table) release_bitmap(table, *table);
  return before - mem_current_bytes();
}

void bitmap_texture_rebuild_palettes(BitmapTexture* b) {
  jbm_build_palettes(&b->info);
  for (MipmapLevel* m = b->mipmaps; m; m = m->next)
    if (m->info != &b->info) {
      // A level's average colour is its bitmap's.
      m->info->average = b->info.average;
      jbm_build_palettes(m->info);
    }
}

int bitmap_table_refresh_palettes(BitmapTexture* table) {
  int count = 0;
  for (BitmapTexture* b = table; b; b = b->next) {
    bool outdated = jbm_palettes_outdated(&b->info);
    for (MipmapLevel* m = b->mipmaps; m && !outdated; m = m->next) outdated = jbm_palettes_outdated(m->info);
    if (outdated) {
      bitmap_texture_rebuild_palettes(b);
      count++;
    }
  }
  return count;
}

std::vector<uintptr_t> bitmap_take_released_card_textures() {
  std::vector<uintptr_t> out;
  out.swap(g_card_textures_released);
  return out;
}
