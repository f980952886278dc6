// Giving a polygon a bitmap: the handle, the name a saved world writes (the file's base
// name) and the bitmap's transparent index, for the polygon and every fragment of it; a
// bitmap animation it showed stops being its picture. The colour becomes the bitmap's
// average, as for bitmaps bound at load.
#pragma once
#include "core/world_state.h"

struct BitmapTexture;

// 0, or -1 when a name could not be kept (the handles are set all the same).
int polygon_set_bitmap(Polygon* p, BitmapTexture* b);
