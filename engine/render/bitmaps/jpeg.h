// JPEG pictures through libjpeg: decoding to 256 colours the way bitmaps are loaded
// (two-pass colour quantisation with dithering, no smoothing of the colour planes), and
// encoding 24-bit pictures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kplatform/picture.h"
#include "render/bitmaps/jbm.h"

constexpr int JPEG_DEFAULT_QUALITY = 75;

// Decodes to at most 256 colours: pixels top row first, colours the quantiser's table.
// Pictures beyond the engine's bitmap size limits are refused. False with a reason.
bool jpeg_decode_256(const uint8_t* data, size_t size, IndexedPicture* out, std::string* why);
// Encodes an 8- or 24-bit image (baseline, the given quality 1..100).
bool jpeg_encode(const kp::Image& image, int quality, std::vector<uint8_t>* out, std::string* why);
