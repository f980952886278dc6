// Writing a bitmap out as a picture file: BMP, JPEG or JBM with its CLR file (the routine
// behind Kavrel_bitmap_save).
#pragma once
#include "kplatform/picture.h"
#include "render/bitmaps/jbm.h"

// The bitmap as an 8-bit image with its colour table. Transparent pixels are written with
// the transparent colour's own index (or an extra entry holding that colour).
void bitmap_to_image(const JbmInfo& info, kp::Image* image);
// The same as a picture of indices (for JBM files).
void bitmap_to_indexed(const JbmInfo& info, IndexedPicture* picture);

// Writes the bitmap to file_name (not empty) as JBM with its CLR file (".jbm"), JPEG
// (".jpg") or an 8-bit BMP (anything else). 0, or -1 after
// "Kavrel_bitmap_save: cant write <file> <why>".
int bitmap_save(const JbmInfo& info, const char* file_name);
