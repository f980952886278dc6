// The palette file format.
#include "data/palette.h"

#include "data/bytes.h"
#include "data/data_files.h"

namespace tarvesk {

FileCheck parse_palette(std::string_view bytes, Palette* out) {
  // Exactly 769 bytes are needed: 256 × 3 colour bytes and the check byte; fewer means cut short,
  // more means trailing bytes.
  if (bytes.size() < 769) return FileCheck::short_read;
  if (bytes.size() > 769) return FileCheck::bad;
  uint8_t check = 0;
  for (size_t i = 0; i < 768; ++i) check ^= static_cast<uint8_t>(bytes[i]);
  // The check is verified before any entry is written, so a bad file leaves `out` unchanged.
  if (check != static_cast<uint8_t>(bytes[768])) return FileCheck::bad;
  // Entry i takes bytes 3i, 3i+1 and 3i+2 as red, green and blue; entry 1 is bytes 3 to 5.
  for (size_t i = 0; i < 256; ++i)
    out->entries[i] = Rgb{static_cast<uint8_t>(bytes[3 * i]), static_cast<uint8_t>(bytes[3 * i + 1]),
                          static_cast<uint8_t>(bytes[3 * i + 2])};
  return FileCheck::ok;
}

bool load_palette(const std::string& path, Palette* out, ErrorState& error) {
  std::string bytes;
  if (!read_data_file(path, &bytes)) {
    error.set(ERR_PALETTE_READ, path);
    return false;
  }
  switch (parse_palette(bytes, out)) {
    case FileCheck::ok: return true;
    case FileCheck::short_read: error.set(ERR_PALETTE_READ, path); return false;
    case FileCheck::bad: break;
  }
  error.set(ERR_PALETTE_BAD, path);
  return false;
}

std::string write_palette(const Palette& palette) {
  ByteWriter w;
  uint8_t check = 0;
  for (const Rgb& e : palette.entries) {
    // Each colour byte enters the XOR as written, matching what parse_palette recomputes.
    for (uint8_t c : {e.r, e.g, e.b}) {
      w.u8(c);
      check ^= c;
    }
  }
  w.u8(check);
  return w.data();
}

}  // namespace tarvesk
