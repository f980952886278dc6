// Patch chains: patches (bullet marks, shadows, blood) pasted onto a polygon are chained
// after it through next_patch / previous_patch; the first patch's previous entry is the
// polygon itself. Easy patches (type 2) stay together at the front of the chain.
#pragma once
#include "core/world_state.h"

constexpr int PATCH_TYPE_EASY = 2;

// Links a patch into the chain of `polygon`: a type-2 patch after the last type-2 patch
// that directly follows the polygon, any other patch at the end of the chain.
void patch_link(Polygon* polygon, Polygon* patch);
// Unlinks a patch from its chain; false (after the free_polygon reports) when the chain
// is broken.
bool patch_unlink(Polygon* patch);
