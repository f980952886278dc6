// bmp2jbmx and its in-memory form.
#include "render/bitmaps/bitmap_convert.h"

#include <cstring>

#include "core/report.h"
#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap_reduce.h"

namespace {

// Bits per pixel as the file's info header gives them; 0 when the header cannot be read.
int bmp_depth(const uint8_t* data, size_t size) {
  if (size < 18 || data[0] != 'B' || data[1] != 'M') return 0;
  uint32_t header = uint32_t(data[14]) | (uint32_t(data[15]) << 8) | (uint32_t(data[16]) << 16) |
                    (uint32_t(data[17]) << 24);
  // A 12-byte core header keeps the bit count after a 4-byte size and 16-bit width, height and
  // planes (14 + 10 = 24). Larger headers use 32-bit width and height, which puts it at 14 + 14 =
  // 28.
  size_t at = header == 12 ? 24 : 28;
  if (size < at + 2) return 0;
  // Little-endian 16-bit bit count, for example bytes 24, 0 give 24.
  return data[at] | (data[at + 1] << 8);
}

}  // namespace

int bmp_data_to_indexed(const uint8_t* data, size_t size, const std::string& file, IndexedPicture* out) {
  int depth = bmp_depth(data, size);
  // A depth of 0 means the header could not be read and is let through, so that bmp_decode gives
  // its own reason. A 32-bit file stops here with "(it is in 32 format)".
  if (depth != 0 && depth != 8 && depth != 24) {
    engine_report_errorf("bmp2jbmx: Bitmap file is not in 8 or 24 bits per pixel format ! (it is in %d format)", depth);
    return -1;
  }
  kp::Image image;
  std::string why;
  if (!kp::bmp_decode(data, size, &image, &why)) {
    // A decoder reason that mentions "truncated" gets the shorter message, without the file name.
    if (why.find("truncated") != std::string::npos)
      engine_report_error("bmp2jbmx: Bitmap file is probably truncated\n");
    else
      engine_report_errorf("bmp2jbmx: cant read bitmap file %s (%s)\n", file.c_str(), why.c_str());
    return -1;
  }
  if (!bitmap_size_ok(image.width, image.height)) {
    engine_report_errorf("bmp2jbmx: bitmap file %s is too large (%d x %d)\n", file.c_str(), image.width, image.height);
    return -1;
  }
  winbmp_convert_24bit_to_8bit(image, out);
  return 0;
}

int bmp_data_to_jbm(const uint8_t* data, size_t size, const std::string& file, IndexedPicture* out) {
  if (bmp_data_to_indexed(data, size, file, out) != 0) return -1;
  renumber_by_frequency(out);
  return 0;
}

int bmp2jbmx(const char* in, const char* out) {
  // The CLR name is made by cutting the last three characters, so the shortest sensible name,
  // "a.jbm", has 5.
  if (!in || !out || std::strlen(out) <= 4) {
    engine_report_error(
        "bmp2jbmx: output file name is too short minimum length\nfor example would be a.jbm (5 chars)\n");
    return -1;
  }
  std::string real, data;
  // The path is resolved before reading; reports carry the name as given.
  if (!kp::path_resolve(in, &real) || !kp::read_file(real, &data)) {
    engine_report_errorf("bmp2jbmx: cant open bitmap file %s\n", in);
    return -1;
  }
  IndexedPicture picture;
  if (bmp_data_to_jbm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), in, &picture) != 0) return -1;
  std::string jbm_name = out;
  // For example "pics/a.jbm" gives "pics/a.clr". Any three-character ending is replaced, whatever
  // it is.
  std::string clr_name = jbm_name.substr(0, jbm_name.size() - 3) + "clr";
  std::vector<uint8_t> jbm = jbm_encode(picture), clr = clr_encode(picture.colours);
  // The CLR file is written only after the JBM write succeeded, so a failed CLR write leaves the
  // new JBM file in place.
  if (!kp::atomic_write(kp::path_for_write(jbm_name), jbm.data(), jbm.size()) ||
      !kp::atomic_write(kp::path_for_write(clr_name), clr.data(), clr.size())) {
    engine_report_errorf("bmp2jbmx: cant write %s\n", out);
    return -1;
  }
  return 0;
}
