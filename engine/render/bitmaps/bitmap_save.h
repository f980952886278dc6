// Writing a bitmap out as a picture file: BMP, JPEG or JBM with its CLR file.
#pragma once
#include "kplatform/picture.h"
#include "render/bitmaps/jbm.h"

// The bitmap as an 8-bit image with its colour table. Transparent pixels are written with
// the transparent colour's own index (or an extra entry holding that colour).
void bitmap_to_image(const JbmInfo& info, kp::Image* image);
// The same as a picture of indices (for JBM files).
void bitmap_to_indexed(const JbmInfo& info, IndexedPicture* picture);
