// Light maps: the colours of a polygon's points baked into a small bitmap spanning the
// polygon's box in its own plane, which becomes its second bitmap (the 3D card modulates
// the picture with it).
#pragma once
#include "core/world_state.h"

struct BitmapTexture;

// A new bitmap of width x height (powers of two, 2..256) in the bitmaps table; the polygon's
// second bitmap and its points' second bitmap coordinates are set to it. NULL after a
// report led by `caller`.
BitmapTexture* polygon_create_lightmap(Polygon* p, int width, int height, const char* caller);
