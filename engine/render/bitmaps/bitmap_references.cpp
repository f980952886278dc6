// The bitmap slots of the world's records.
#include "render/bitmaps/bitmap_references.h"

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"

// Slots are passed by reference so that fn can clear or replace them where they are held.
void bitmap_for_each_reference(const std::function<void(BitmapTexture*& slot)>& fn) {
  world_for_each_polygon([&](Polygon* p) {
    if (p->bitmap) fn(p->bitmap);
    if (p->second_bitmap) fn(p->second_bitmap);
  });
  // Each background is a linked list of frames.
  for (Background* b = g_world.backgrounds; b; b = b->next)
    for (BackgroundFrame* f = b->frames; f; f = f->next)
      if (f->bitmap) fn(f->bitmap);
  // Each animation has several sides, and each side is a linked list of items.
  for (BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next)
    for (AnimationFrameItem* side : a->sides)
      for (AnimationFrameItem* item = side; item; item = item->next)
        if (item->bitmap) fn(item->bitmap);
}
