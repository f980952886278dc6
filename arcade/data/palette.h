// Palettes (.tpd): 256 entries of red, green, blue, then a check byte, the XOR of all
// 768 colour bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/errors.h"
#include "data/picture.h"

namespace tarvesk {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Palette {
  std::array<Rgb, 256> entries{};
  bool operator==(const Palette&) const = default;
};

// A file shorter than 769 bytes is `short_read`; a wrong check byte or bytes after it
// are `bad`.
FileCheck parse_palette(std::string_view bytes, Palette* out);

// Reads a palette file; error 6 (cannot read) or 25 (error in file), path as detail.
bool load_palette(const std::string& path, Palette* out, ErrorState& error);

std::string write_palette(const Palette& palette);

}  // namespace tarvesk
