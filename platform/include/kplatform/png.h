// PNG files for screenshots and tests. Surfaces are written as 8-bit RGB (16-bit
// surfaces, channels unpacked with their low bits zero) or as palettised PNGs (8-bit
// surfaces). Reading gives an 8-bit image for palettised files, else a 24-bit one
// (any alpha is composed over black).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "kplatform/export.h"
#include "kplatform/picture.h"

namespace kp {

KP_API bool png_encode(const Surface& surface, std::vector<uint8_t>* out, std::string* error = nullptr);
KP_API bool png_encode(const Image& image, std::vector<uint8_t>* out, std::string* error = nullptr);
// Native paths; a failed write removes what it wrote.
KP_API bool png_write(const std::string& path, const Surface& surface, std::string* error = nullptr);
KP_API bool png_write(const std::string& path, const Image& image, std::string* error = nullptr);

KP_API bool png_decode(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
KP_API bool png_read(const std::string& path, Image* out, std::string* error = nullptr);

}  // namespace kp
