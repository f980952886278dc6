// Kavrel_bitmap_merge: a new bitmap made from two, pixel by pixel, by a merge rule. The
// merged picture is saved in the working directory as "merge_<first>_<second>.bmp" and
// becomes a bitmap of its own.
#include <string>

#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/bitmap_convert.h"

namespace {

// The colour a bitmap shows at a pixel; transparent pixels show their transparent colour.
Rgb8 colour_at(const JbmInfo& info, int x, int y) {
  // Row-major lookup with no bounds check; callers pass coordinates inside the bitmap.
  int v = jbm_pixels(&info)[static_cast<size_t>(y) * info.width + x];
  // Transparency is marked by the TRANSPARENT_PIXEL value in the pixels, not by the transparent
  // index.
  if (info.transparent_index >= 0 && v == TRANSPARENT_PIXEL) return info.transparent_colour;
  // An index beyond the palette reads as black.
  if (v >= info.colour_count) return Rgb8{};
  return Rgb8{info.colours[3 * v], info.colours[3 * v + 1], info.colours[3 * v + 2]};
}

bool transparent_at(const JbmInfo& info, int x, int y) {
  return info.transparent_index >= 0 && jbm_pixels(&info)[static_cast<size_t>(y) * info.width + x] == TRANSPARENT_PIXEL;
}

}  // namespace

extern "C" KAVREL_API KAVREL_HANDLE Kavrel_bitmap_merge(KAVREL_HANDLE first, KAVREL_HANDLE second, int merge_rule) {
  const BitmapTexture* first_bitmap = handle_as<const BitmapTexture>(first, __func__);
  if (!first_bitmap) return nullptr;
  const BitmapTexture* second_bitmap = handle_as<const BitmapTexture>(second, __func__);
  if (!second_bitmap) return nullptr;
  // Any rule in this range other than overlay, or and and falls through to the average.
  if (merge_rule < MERGE_OVERLAY || merge_rule > MERGE_AVERAGE) {
    engine_report_errorf("Kavrel_bitmap_merge: unknown merge rule %d\n", merge_rule);
    return nullptr;
  }
  const JbmInfo& a = first_bitmap->info;
  const JbmInfo& b = second_bitmap->info;

  // The second bitmap is stretched over the first (nearest pixel).
  kp::Image image;
  // The result takes the first bitmap's size, three bytes per pixel.
  if (!image.allocate(a.width, a.height, 24)) {
    engine_report_error("Kavrel_bitmap_merge: cant alloc mem\n");
    return nullptr;
  }
  for (int y = 0; y < a.height; y++) {
    // Samples the second bitmap at pixel centres, computed in 64 bits: by = (2y+1)*bh / (2*ah).
    // Example: ah 4, bh 2 gives rows 0,0,1,1 for y 0..3.
    const int by = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * b.height / (2 * static_cast<int64_t>(a.height)));
    for (int x = 0; x < a.width; x++) {
      const int bx = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * b.width / (2 * static_cast<int64_t>(a.width)));
      Rgb8 p = colour_at(a, x, y), q = colour_at(b, bx, by), out;
      switch (merge_rule) {
        case MERGE_OVERLAY:
          // Overlay keeps the first bitmap only where the second is transparent.
          out = transparent_at(b, bx, by) ? p : q;
          break;
        case MERGE_OR:
          out = Rgb8{static_cast<uint8_t>(p.r | q.r), static_cast<uint8_t>(p.g | q.g), static_cast<uint8_t>(p.b | q.b)};
          break;
        case MERGE_AND:
          out = Rgb8{static_cast<uint8_t>(p.r & q.r), static_cast<uint8_t>(p.g & q.g), static_cast<uint8_t>(p.b & q.b)};
          break;
        default:
          // Truncating average: 255 and 0 give 127.
          out = Rgb8{static_cast<uint8_t>((p.r + q.r) / 2), static_cast<uint8_t>((p.g + q.g) / 2),
                     static_cast<uint8_t>((p.b + q.b) / 2)};
          break;
      }
      uint8_t* d = image.row(y) + 3 * static_cast<size_t>(x);
      d[0] = out.r;
      d[1] = out.g;
      d[2] = out.b;
    }
  }

  // Bitmap names may come from world data: only their base names reach the file name.
  std::string file = kp::path_join(engine_log_directory(), "merge_" + kp::path_base_name(a.name ? a.name : "") + "_" +
                                                               kp::path_base_name(b.name ? b.name : "") + ".bmp");
  std::vector<uint8_t> bytes;
  std::string why;
  // Any encoding or write failure reports the file and gives no handle.
  if (!kp::bmp_encode(image, &bytes, &why) || !kp::atomic_write(file, bytes.data(), bytes.size())) {
    engine_report_errorf("Kavrel_bitmap_merge: cant write %s\n", file.c_str());
    return nullptr;
  }
  IndexedPicture picture;
  // Turns the encoded bytes straight back into colour indices.
  if (bmp_data_to_jbm(bytes.data(), bytes.size(), file, &picture) != 0) return nullptr;
  JbmInfo info{};
  // A merged bitmap never has transparency.
  info.transparent_index = -1;
  info.loaded = 1;
  char* name = bitmap_texture_find_unique_name(bitmap_name_of_path(file).c_str());
  if (!name || jbm_info_set_image(&info, name, picture.width, picture.height, picture.pixels.data()) != 0 ||
      set_palettes(&info, picture.colours) != 0) {
    mem_free(name);
    jbm_info_release(&info);
    return nullptr;
  }
  mem_free(name);
  int64_t mtime = 0;
  // The mtime stays 0 when the file's time cannot be read.
  kp::file_mtime(file, &mtime);
  BitmapTexture* made = bitmap_texture_adopt(&g_world.bitmaps, &info, mtime);
  // adopt only fails before it takes the record over, so the image is still owned here and
  // released.
  if (!made) jbm_info_release(&info);
  return handle_of(made);
}
