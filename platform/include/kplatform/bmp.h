// BMP files (Windows bitmaps) read into and written from kp::Image.
// Reading takes uncompressed pictures of 1, 4 and 8 bits (palettised, giving 8-bit
// images) and 16, 24 and 32 bits (plain or with bit-field masks, giving 24-bit
// images), bottom-up or top-down, with any of the usual info headers. Every size,
// offset and count is checked against the file before use; a bad file gives false and
// a reason, never a crash. Writing makes 8- and 24-bit bottom-up files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "kplatform/export.h"
#include "kplatform/picture.h"

namespace kp {

KP_API bool bmp_decode(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
// Reads a file by its native path (callers resolve engine paths with path_resolve).
KP_API bool bmp_read(const std::string& path, Image* out, std::string* error = nullptr);

// An 8-bit image gets a 256-entry palette (BITMAPINFOHEADER, 1078-byte pixel offset),
// a 24-bit one none (54-byte offset); rows bottom-up, padded to 4 bytes.
KP_API bool bmp_encode(const Image& image, std::vector<uint8_t>* out, std::string* error = nullptr);
// Writes a file; a failed write removes what it wrote and leaves false.
KP_API bool bmp_write(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace kp
