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
// On p and every piece of its fragment family (pieces that are patches themselves are
// skipped): type 1 deletes every patch, 4 the shadows (types above 3), any other type the
// patches of exactly that type. What pointed at a deleted patch lets go. 0, or -1 when a
// chain is broken.
int polygon_delete_patches(Polygon* p, int type);
