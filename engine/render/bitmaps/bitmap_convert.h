// BMP to JBM conversion (bmp2jbmx): an 8- or 24-bit Windows bitmap becomes a JBM image of
// colour indices renumbered by frequency, with its CLR colour table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/bitmaps/jbm.h"

// Reads a BMP file's bytes into a picture of at most 256 colours (8-bit as it is, 24-bit
// reduced), not yet renumbered. `file` names it in reports. -1 after the report
// ("bmp2jbmx: Bitmap file is not in 8 or 24 bits per pixel format ! (it is in %d format)",
// "bmp2jbmx: Bitmap file is probably truncated\n", or why it cannot be read).
int bmp_data_to_indexed(const uint8_t* data, size_t size, const std::string& file, IndexedPicture* out);

// The whole conversion in memory: BMP bytes to a renumbered picture.
int bmp_data_to_jbm(const uint8_t* data, size_t size, const std::string& file, IndexedPicture* out);

// bmp2jbmx: converts the BMP file `in` and writes the JBM file `out` and its CLR file (the
// name of `out` with its last three characters replaced by "clr"). `out` must be longer
// than 4 characters. 0, or -1 after a report.
int bmp2jbmx(const char* in, const char* out);
