// The bitmap level a span is drawn from: the full-size image, or a smaller mipmap level
// when the span crosses the bitmap quickly.
#pragma once
#include "render/raster/raster.h"

// Puts a level into the record: its pixels, palettes and sizes, and the u/x and v/x planes
// scaled from bitmap sizes to its texels.
void raster_use_level(fill_poly_bag* bag, const raster_texture_level* level);

// Chooses the level for the current span (record's span fields set) and puts it in use.
void raster_select_level(fill_poly_bag* bag);
