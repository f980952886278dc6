// Fragment families: the pieces that replace a polygon the BSP build split. Every piece
// points to the family's first piece, and the pieces are chained through next_fragment.
// Operations that must reach every drawn piece of a polygon (patches, shadows, the second
// bitmap) go through the family.
#pragma once
#include <functional>

#include "core/world_state.h"

// The family's first piece, or p itself when it was never split.
Polygon* fragment_family_first(Polygon* p);
// Calls fn on the first piece and every piece chained after it (p alone when unsplit).
void fragment_family_for_each(Polygon* p, const std::function<void(Polygon*)>& fn);
// Adds `piece` to the family of `of` (which becomes a family when it was not one).
void fragment_family_add(Polygon* of, Polygon* piece);
// Takes p out of its family before it is freed; the others stay a family.
void fragment_family_remove(Polygon* p);
