// Writing made textures as the engine reads them: 8-bit palettised BMP files (through
// the platform's BMP writer) and JPEG files (through the engine's BMP-to-JPEG
// conversion), and a contact sheet of written bitmaps as the engine loads them.
#pragma once
#include <string>
#include <vector>

#include "kplatform/picture.h"
#include "textures/rgb_image.h"

namespace content {

// Quantises the texture and writes it as an 8-bit BMP file; `written` (may be null)
// receives the picture as written. False with a reason.
bool write_bmp_texture(const RgbImage& image, const std::string& path, kp::Image* written, std::string* error);

// Writes the texture as a JPEG file at `jpg_path` (which must end in ".jpg"): a 24-bit BMP
// of the same name is written beside it, converted by the engine and removed again.
bool write_jpeg_texture(const RgbImage& image, const std::string& jpg_path, std::string* error);

struct SheetEntry {
  std::string file;            // picture file (BMP or JPEG)
  int transparent_index = -1;  // the engine's number of its see-through colour, or -1
};

// Loads every picture with the engine (as a world would: numbered by frequency, shaded
// palettes at the normal level, see-through colour shown as a checkerboard) and writes a
// labelled PNG sheet of them, each square picture tiled 2 × 2 so seams show. Loads an
// empty world first (closing any other).
bool write_contact_sheet(const std::vector<SheetEntry>& entries, const std::string& png_path, std::string* error);

}  // namespace content
