// Every place of the world that holds a bitmap: polygons (bitmap and second bitmap),
// background pictures and bitmap animation pictures. Unloading a bitmap clears them all, so
// that nothing is left pointing at a freed bitmap.
#pragma once
#include <functional>

struct BitmapTexture;

// Calls fn with each slot that holds a bitmap (slots holding NULL are skipped).
void bitmap_for_each_reference(const std::function<void(BitmapTexture*& slot)>& fn);
