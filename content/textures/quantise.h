// Turns a made texture into an 8-bit palettised picture: median cut over the colours in
// use, each pixel mapped to its nearest palette colour. Transparent pixels take palette
// index 255 with a key colour of their own. Also the engine's numbering of a picture's
// colours, so a world file can name the transparent colour as the engine will count it.
#pragma once
#include "kplatform/picture.h"
#include "textures/rgb_image.h"

namespace content {

inline constexpr int kTransparentFileIndex = 255;

// At most `max_colours` (1..256) palette entries for the opaque pixels; when the image has
// transparent pixels they use entry 255 (coloured `key`) and the opaque ones at most 255.
// Deterministic. False for an empty image.
bool quantise(const RgbImage& image, int max_colours, kp::Image* out, kp::PaletteEntry key = {255, 0, 255});

// The number the engine gives palette index `file_index` of an 8-bit picture when it loads
// it: colours ranked by how many pixels use them (most used first, equal counts by
// ascending index). -1 when no pixel uses that index.
int engine_colour_number(const kp::Image& image, int file_index);

}  // namespace content
