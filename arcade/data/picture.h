// Pictures (.tgd): width and height (16 bits each), 8-bit palette indices row by row
// from the top, and a check byte, the XOR of all pixel bytes. Nothing may follow it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"

namespace tarvesk {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height, rows from the top
};

enum class FileCheck { ok, short_read, bad };

// Parses a picture. The size is checked against the bytes before anything is allocated;
// a zero width or height, a wrong check byte or trailing bytes are `bad`, a file too short
// for its header, pixels or check byte is `short_read`.
FileCheck parse_picture(std::string_view bytes, Picture* out);

// Reads a picture file; on failure sets error 8 (cannot read) or 24 (error in file) with
// the path as detail.
bool load_picture(const std::string& path, Picture* out, ErrorState& error);

std::string write_picture(const Picture& picture);

}  // namespace tarvesk
