// Bitmap animation records: creation, frames and side lists, the animations list, freeing.
#include "core/bitmap_animation_record.h"

#include <strings.h>

#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "kavrel_api.h"

// The taken-name test is animation_find_by_name, so only animations already in the world list
// count, compared without case.
char* animation_find_unique_name(const char* name) {
  return unique_name_cutting_suffix("animation_find_unique_name", name ? name : "", [](const char* n) {
    return animation_find_by_name(n) != nullptr;
  });
}

BitmapAnimation* animation_find_by_name(const char* name) {
  if (!name) return nullptr;
  for (BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next)
    if (a->name && strcasecmp(a->name, name) == 0) return a;
  return nullptr;
}

BitmapAnimation* init_animation(const char* name) {
  auto* a = static_cast<BitmapAnimation*>(mem_alloc(sizeof(BitmapAnimation)));
  if (a) a->name = animation_find_unique_name(name ? name : "no_name");
  if (!a || !a->name) {
    engine_report_error("init_animation: failed to alloc mem\n");
    if (a) mem_free(a);
    return nullptr;
  }
  a->tag = ENTITY_TYPE_ANIMATION;
  a->speed = 1.0;
  // Unlike backgrounds, a new animation is not saved unless its flag is later set to YES.
  a->save_flag = NO;
  handle_register(a);
  return a;
}

// The old arrays are freed and frame_count is zeroed before any allocation. So a count of zero or
// less, or a failed allocation, leaves the animation with no frames and no arrays. For example,
// count 3 with NULL times gives times {0,0,0} and exact_times {0.0,0.0,0.0}.
int animation_set_frame_count(BitmapAnimation* a, int count, const uint32_t* times) {
  mem_free(a->times);
  mem_free(a->exact_times);
  a->times = nullptr;
  a->exact_times = nullptr;
  a->frame_count = 0;
  if (count <= 0) return 0;
  a->times = static_cast<uint32_t*>(mem_alloc(sizeof(uint32_t) * static_cast<size_t>(count)));
  a->exact_times = static_cast<double*>(mem_alloc(sizeof(double) * static_cast<size_t>(count)));
  // If either allocation fails, both arrays are freed, so no half-built pair remains.
  if (!a->times || !a->exact_times) {
    mem_free(a->times);
    mem_free(a->exact_times);
    a->times = nullptr;
    a->exact_times = nullptr;
    return -1;
  }
  for (int i = 0; i < count; i++) {
    a->times[i] = times ? times[i] : 0;
    a->exact_times[i] = a->times[i];
  }
  a->frame_count = count;
  return 0;
}

namespace {

AnimationFrameItem* new_item(const char* bitmap_name, int transparent_index, int filler) {
  auto* item = static_cast<AnimationFrameItem*>(mem_alloc(sizeof(AnimationFrameItem)));
  // A NULL bitmap_name is not a failure; only a failed copy of a given name is.
  if (item && bitmap_name) item->bitmap_name = mem_strdup(bitmap_name);
  if (!item || (bitmap_name && !item->bitmap_name)) {
    if (item) mem_free(item);
    return nullptr;
  }
  item->transparent_index = transparent_index;
  item->filler = filler;
  return item;
}

}  // namespace

AnimationFrameItem* animation_append_item(BitmapAnimation* a, int side, const char* bitmap_name,
                                          int transparent_index, int filler) {
  // An out-of-range side returns NULL before anything is allocated. That is the same result as
  // running out of memory, so callers cannot tell the two apart.
  if (side < 1 || side > ANIMATION_SIDES) return nullptr;
  AnimationFrameItem* item = new_item(bitmap_name, transparent_index, filler);
  if (!item) return nullptr;
  AnimationFrameItem** slot = &a->sides[side - 1];
  while (*slot) slot = &(*slot)->next;
  *slot = item;
  return item;
}

AnimationFrameItem* animation_prepend_item(BitmapAnimation* a, int side, const char* bitmap_name,
                                           int transparent_index, int filler) {
  if (side < 1 || side > ANIMATION_SIDES) return nullptr;
  AnimationFrameItem* item = new_item(bitmap_name, transparent_index, filler);
  if (!item) return nullptr;
  // Prepending costs nothing extra, while appending walks the whole side list.
  item->next = a->sides[side - 1];
  a->sides[side - 1] = item;
  return item;
}

BitmapTexture* animation_first_picture(const BitmapAnimation* a) {
  // Only the first item of each side is looked at, from side 5 down to side 1. For example, side 5
  // empty, side 4's first item unresolved and side 3's first item loaded gives side 3's picture,
  // even if side 4 has loaded items further down its list.
  for (int s = ANIMATION_SIDES; s >= 1; s--)
    if (a->sides[s - 1] && a->sides[s - 1]->bitmap) return a->sides[s - 1]->bitmap;
  return nullptr;
}

void animation_push(BitmapAnimation* a) {
  a->next = g_world.bitmap_animations;
  g_world.bitmap_animations = a;
}

void animation_free(BitmapAnimation* a) {
  if (!a) return;
  // Each head is taken by reference and advanced as its items are freed, so every side slot ends
  // at NULL.
  for (AnimationFrameItem*& head : a->sides)
    while (head) {
      AnimationFrameItem* next = head->next;
      mem_free(head->bitmap_name);
      mem_free(head);
      head = next;
    }
  mem_free(a->times);
  mem_free(a->exact_times);
  mem_free(a->name);
  mem_free(a);
}

int64_t animation_free_all() { return mem_free_list(g_world.bitmap_animations, animation_free); }
