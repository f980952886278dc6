// The span routine sets: textured (opaque or with holes), flat and outline, each for the
// three depth-buffer states. raster_begin_polygon picks one set per polygon.
#pragma once
#include "render/raster/raster.h"

// Textured set: `transparent` treats texel 255 as a hole; `fog` steps the shade level along
// the span (otherwise one palette serves the whole polygon).
const raster_routine_set* span_textured_set(bool transparent, int depth_state, bool fog);
const raster_routine_set* span_flat_set(int depth_state);
const raster_routine_set* span_outline_set();
