// The picture file format.
#include "data/picture.h"

#include "data/bytes.h"
#include "data/data_files.h"

namespace tarvesk {

FileCheck parse_picture(std::string_view bytes, Picture* out) {
  ByteReader r(bytes);
  uint16_t w, h;
  if (!r.u16(&w) || !r.u16(&h)) return FileCheck::short_read;
  if (w == 0 || h == 0) return FileCheck::bad;
  // Widened first so the product is computed in size_t rather than int.
  size_t n = size_t{w} * h;
  // Example: a 2 × 3 picture needs exactly 7 bytes after the header, 6 pixels and the check byte;
  // this is known before anything is allocated.
  if (r.remaining() < n + 1) return FileCheck::short_read;
  if (r.remaining() > n + 1) return FileCheck::bad;
  std::string_view px;
  r.bytes(n, &px);
  uint8_t check = 0, stored = 0;
  for (char c : px) check ^= static_cast<uint8_t>(c);
  // Width, height and pixels are set only after the check matches, so on failure `out` keeps its
  // old content.
  if (!r.u8(&stored) || check != stored) return FileCheck::bad;
  out->width = w;
  out->height = h;
  out->pixels.assign(px.begin(), px.end());
  return FileCheck::ok;
}

bool load_picture(const std::string& path, Picture* out, ErrorState& error) {
  std::string bytes;
  if (!read_data_file(path, &bytes)) {
    error.set(ERR_PICTURE_READ, path);
    return false;
  }
  switch (parse_picture(bytes, out)) {
    case FileCheck::ok: return true;
    case FileCheck::short_read: error.set(ERR_PICTURE_READ, path); return false;
    case FileCheck::bad: break;
  }
  error.set(ERR_PICTURE_BAD, path);
  return false;
}

std::string write_picture(const Picture& picture) {
  ByteWriter w;
  // parse_picture accepts the result only when width and height are nonzero, fit in 16 bits and
  // the pixel vector holds exactly width × height bytes.
  w.u16(static_cast<uint16_t>(picture.width));
  w.u16(static_cast<uint16_t>(picture.height));
  uint8_t check = 0;
  for (uint8_t p : picture.pixels) {
    w.u8(p);
    check ^= p;
  }
  w.u8(check);
  return w.data();
}

}  // namespace tarvesk
