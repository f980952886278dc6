// The cut-scene's pictures: JPEG images in and out of 24-bit RGB through libjpeg. Bad
// data gives false and a reason, never a crash or an exit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesk {

// The size an image says it has, from its header alone.
bool jpeg_size(std::string_view jpeg, int* width, int* height, std::string* why);

// The whole image as RGB rows from the top, 3 bytes a pixel.
bool decode_jpeg_rgb(std::string_view jpeg, int* width, int* height, std::vector<uint8_t>* rgb,
                     std::string* why);

// `rgb` holds width × height pixels, 3 bytes each; quality 1..100.
std::string encode_jpeg_rgb(const uint8_t* rgb, int width, int height, int quality);

}  // namespace tarvesk
