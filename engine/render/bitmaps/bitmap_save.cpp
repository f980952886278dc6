// Writing a bitmap out as BMP, JPEG or JBM, chosen by the file's extension (for
// Kavrel_bitmap_save, whose name its reports carry).
#include "render/bitmaps/bitmap_save.h"

#include <strings.h>

#include <string>

#include "core/report.h"
#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/jpeg.h"

void bitmap_to_indexed(const JbmInfo& info, IndexedPicture* picture) {
  picture->width = info.width;
  picture->height = info.height;
  // width × height indices are read from jbm_pixels.
  const size_t count = static_cast<size_t>(info.width) * info.height;
  const uint8_t* px = jbm_pixels(&info);
  picture->pixels.assign(px, px + count);
  picture->colours.clear();
  // The colour table is stored as flat r, g, b triples.
  for (int i = 0; i < info.colour_count; i++)
    picture->colours.push_back(Rgb8{info.colours[3 * i], info.colours[3 * i + 1], info.colours[3 * i + 2]});
  const int t = info.transparent_index;
  // A negative transparent index means no transparency: the pixels are kept as they are.
  if (t < 0) return;
  // Transparent pixels take the index of the transparent colour (no opaque pixel uses it).
  int clear = t;
  // When t lies past the table, the transparent colour is placed in a new entry. With 40 colours
  // and t = 300, entry 40 holds it and the table grows to 41. A full table of 256 has entry 255
  // overwritten instead.
  if (t >= info.colour_count) {
    clear = info.colour_count < 256 ? info.colour_count : 255;
    picture->colours.resize(static_cast<size_t>(clear) + 1);
    picture->colours[static_cast<size_t>(clear)] = info.transparent_colour;
  }
  for (uint8_t& p : picture->pixels)
    if (p == TRANSPARENT_PIXEL) p = static_cast<uint8_t>(clear);
}

void bitmap_to_image(const JbmInfo& info, kp::Image* image) {
  IndexedPicture picture;
  bitmap_to_indexed(info, &picture);
  image->allocate(picture.width, picture.height, 8);
  image->pixels = picture.pixels;
  image->palette_size = static_cast<int>(picture.colours.size());
  for (size_t i = 0; i < picture.colours.size(); i++)
    image->palette[i] = kp::PaletteEntry{picture.colours[i].r, picture.colours[i].g, picture.colours[i].b};
}

int bitmap_save(const JbmInfo& info, const char* file_name) {
  const std::string name = file_name;
  // The extension alone picks the format, case ignored.
  const std::string ext = kp::path_extension(name);
  bool ok;
  std::string why;
  if (strcasecmp(ext.c_str(), "jbm") == 0) {
    IndexedPicture picture;
    bitmap_to_indexed(info, &picture);
    std::vector<uint8_t> jbm = jbm_encode(picture), clr = clr_encode(picture.colours);
    // For example "b.jbm" gives "b.clr". The CLR file is written only after the JBM write
    // succeeded.
    std::string clr_name = name.substr(0, name.size() - 3) + "clr";
    ok = kp::atomic_write(name, jbm.data(), jbm.size()) && kp::atomic_write(clr_name, clr.data(), clr.size());
  } else {
    kp::Image image;
    bitmap_to_image(info, &image);
    std::vector<uint8_t> bytes;
    // The encoders set `why`; when a file write fails, `why` stays empty.
    if (strcasecmp(ext.c_str(), "jpg") == 0)
      ok = jpeg_encode(image, JPEG_DEFAULT_QUALITY, &bytes, &why);
    else
      ok = kp::bmp_encode(image, &bytes, &why);
    ok = ok && kp::atomic_write(name, bytes.data(), bytes.size());
  }
  if (!ok) {
    engine_report_errorf("Kavrel_bitmap_save: cant write %s %s\n", file_name, why.c_str());
    return -1;
  }
  return 0;
}
