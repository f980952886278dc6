/*
 * Edits the per-side frame lists of a bitmap animation and keeps them consistent with each other
 * and with the frame times. Each side is a singly linked list whose real items come first,
 * followed by filler items that repeat the last real picture. Adding and removing splice a side's
 * list and then call animation_restore_invariant, which finds the longest real run, trims or pads
 * every side to it, and resizes the frame times to match. Duplication copies only the real items,
 * lets the same routine rebuild the fillers, and then copies the times. The last two functions act
 * on polygons: one clears references to an animation, the other attaches an animation to a
 * polygon's fragment family.
 */
#include "media/bitmap_animation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"

namespace {

// Sides are numbered from 1, so callers index sides[side - 1].
bool side_ok(int side) { return side >= 1 && side <= ANIMATION_SIDES; }

// Counts the items before the first filler, so a list of A, B, filler, filler gives 2 and a null
// list gives 0; this relies on fillers always following the real items.
int real_length(const AnimationFrameItem* head) {
  int n = 0;
  for (; head && !head->filler; head = head->next) n++;
  return n;
}

// Frees the whole chain from head onward, names included, so a caller that frees only a tail must
// cut the link into it first.
void free_items(AnimationFrameItem* head) {
  while (head) {
    AnimationFrameItem* next = head->next;
    mem_free(head->bitmap_name);
    mem_free(head);
    head = next;
  }
}

// Allocates one item and copies name; if the copy fails the item is freed and null is returned, so
// nothing is left allocated.
AnimationFrameItem* make_item(BitmapTexture* bitmap, const char* name, int transparent_index, int filler) {
  auto* item = static_cast<AnimationFrameItem*>(mem_alloc(sizeof(AnimationFrameItem)));
  if (!item) return nullptr;
  if (name && !(item->bitmap_name = mem_strdup(name))) {
    mem_free(item);
    return nullptr;
  }
  item->bitmap = bitmap;
  item->transparent_index = transparent_index;
  item->filler = filler;
  return item;
}

// Only the base name of the bitmap's path is stored; a null bitmap or a null name gives an empty
// string.
std::string bitmap_name_of(const BitmapTexture* b) {
  return b && b->info.name ? kp::path_base_name(b->info.name) : std::string();
}

}  // namespace

int animation_restore_invariant(BitmapAnimation* a) {
  int count = 0;
  // The target length is the longest real run over all sides, fillers ignored; for example, sides
  // with 3 and 1 real items give 3.
  for (const AnimationFrameItem* head : a->sides) count = std::max(count, real_length(head));
  int result = 0;
  for (AnimationFrameItem*& head : a->sides) {
    if (!head) continue;
    const int real = real_length(head);
    if (real == 0) {  // only fillers left: the side is empty
      free_items(head);
      head = nullptr;
      continue;
    }
    // Keep the real items, drop the rest, pad with the last real picture.
    AnimationFrameItem* last = head;
    // Walks to the last real item; real is at least 1 at this point.
    for (int i = 1; i < real; i++) last = last->next;
    // The old fillers are freed and rebuilt, so every filler copies the side's current last real
    // picture.
    free_items(last->next);
    last->next = nullptr;
    AnimationFrameItem* tail = last;
    // With count 3 and real 1, two fillers are appended; if an allocation fails this side stays
    // short, -1 is kept, and the remaining sides are still processed.
    for (int i = real; i < count; i++) {
      AnimationFrameItem* filler = make_item(last->bitmap, last->bitmap_name, last->transparent_index, 1);
      if (!filler) {
        result = -1;
        break;
      }
      tail->next = filler;
      tail = filler;
    }
  }
  // Times are rebuilt only when the length changed: kept frames keep their times, exact times fall
  // back to the rounded ones, and added frames get ANIMATION_NEW_FRAME_TIME.
  if (count != a->frame_count) {
    std::vector<uint32_t> times(static_cast<size_t>(count), ANIMATION_NEW_FRAME_TIME);
    std::vector<double> exact(static_cast<size_t>(count), ANIMATION_NEW_FRAME_TIME);
    for (int i = 0; i < std::min(count, a->frame_count); i++) {
      times[size_t(i)] = a->times ? a->times[i] : ANIMATION_NEW_FRAME_TIME;
      exact[size_t(i)] = a->exact_times ? a->exact_times[i] : times[size_t(i)];
    }
    if (animation_set_frame_count(a, count, times.data()) != 0) return -1;
    // Restores the exact times after the resize, because the resize is given only the rounded
    // ones.
    for (int i = 0; i < count; i++) a->exact_times[i] = exact[size_t(i)];
  }
  return result;
}

int animation_add_bitmap(BitmapAnimation* a, int side, BitmapTexture* bitmap, int position) {
  if (!side_ok(side) || !bitmap) return -1;
  const std::string name = bitmap_name_of(bitmap);
  AnimationFrameItem* item = make_item(bitmap, name.c_str(), bitmap->info.transparent_index, 0);
  if (!item) return -1;
  AnimationFrameItem** slot = &a->sides[side - 1];
  const int real = real_length(*slot);
  // An out-of-range position appends after the last real item, before any fillers; for example, 2
  // real items and position 7 give at = 2.
  const int at = position < 0 || position >= real ? real : position;
  // slot ends on the link to be replaced, so inserting at 0 updates the side's head pointer
  // itself.
  for (int i = 0; i < at; i++) slot = &(*slot)->next;
  item->next = *slot;
  *slot = item;
  // Restoring can pad every other side with fillers and raise the frame count.
  return animation_restore_invariant(a);
}

int animation_remove_bitmap(BitmapAnimation* a, int side, int position) {
  // Only real positions are accepted, so a filler can never be removed directly.
  if (!side_ok(side) || position < 0 || position >= real_length(a->sides[side - 1])) return -1;
  AnimationFrameItem** slot = &a->sides[side - 1];
  for (int i = 0; i < position; i++) slot = &(*slot)->next;
  AnimationFrameItem* gone = *slot;
  *slot = gone->next;
  // The item is detached first so that free_items releases only this item.
  gone->next = nullptr;
  free_items(gone);
  return animation_restore_invariant(a);
}

int animation_set_bitmap(BitmapAnimation* a, int side, int frame, BitmapTexture* bitmap) {
  if (!side_ok(side) || frame < 0 || !bitmap) return -1;
  AnimationFrameItem* item = a->sides[side - 1];
  // This walk counts fillers as frames, unlike animation_real_item, so a frame that lands on a
  // filler replaces only that filler.
  for (int i = 0; item && i < frame; i++) item = item->next;
  if (!item) return -1;
  const std::string name = bitmap_name_of(bitmap);
  // The name is replaced first; if that fails, the item's bitmap and index are left unchanged.
  if (mem_replace_text(&item->bitmap_name, name.c_str()) != 0) return -1;
  item->bitmap = bitmap;
  item->transparent_index = bitmap->info.transparent_index;
  return 0;
}

AnimationFrameItem* animation_real_item(const BitmapAnimation* a, int side, int frame) {
  if (!side_ok(side) || frame < 0) return nullptr;
  AnimationFrameItem* item = a->sides[side - 1];
  for (int i = 0; item && i < frame; i++) item = item->next;
  // A frame that lands on a filler gives null, as does one past the end of the list.
  return item && !item->filler ? item : nullptr;
}

void animation_factor_speed(BitmapAnimation* a, double factor) {
  a->speed *= factor;
  for (int i = 0; i < a->frame_count; i++) {
    // Scaling the exact time keeps rounding errors from accumulating: factor 0.5 followed by 2
    // restores the original exact time. A time of 3 scaled by 0.1 becomes 0.3, rounds to 0, and is
    // stored as 1.
    a->exact_times[i] *= factor;
    a->times[i] = static_cast<uint32_t>(std::max(1.0, std::round(a->exact_times[i])));
  }
}

BitmapAnimation* animation_duplicate(const BitmapAnimation* a, const char* name) {
  BitmapAnimation* copy = init_animation(name);
  if (!copy) return nullptr;
  bool ok = true;
  for (int s = 0; s < ANIMATION_SIDES && ok; s++) {
    AnimationFrameItem** tail = &copy->sides[s];
    // Only real items are copied; animation_restore_invariant below rebuilds the fillers.
    for (const AnimationFrameItem* item = a->sides[s]; item && !item->filler && ok; item = item->next) {
      *tail = make_item(item->bitmap, item->bitmap_name, item->transparent_index, 0);
      ok = *tail != nullptr;
      if (ok) tail = &(*tail)->next;
    }
  }
  ok = ok && animation_restore_invariant(copy) == 0;
  // Times are copied only for frames that both animations have, because the copy's frame count
  // comes from its own restore.
  for (int i = 0; ok && i < std::min(a->frame_count, copy->frame_count); i++) {
    copy->times[i] = a->times[i];
    copy->exact_times[i] = a->exact_times[i];
  }
  // On any failure the half-built copy is unregistered and freed and null is returned; only a
  // complete copy is pushed.
  if (!ok) {
    handle_unregister(copy);
    animation_free(copy);
    return nullptr;
  }
  animation_push(copy);
  return copy;
}

void animation_forget_on_polygons(const BitmapAnimation* a) {
  world_for_each_polygon([&](Polygon* p) {
    // A null a matches every animated polygon.
    if (p->animation && (!a || p->animation == a)) {
      p->animation = nullptr;
      p->has_animation = 0;
    }
  });
}

int polygon_put_animation(Polygon* p, BitmapAnimation* a) {
  BitmapTexture* first = animation_first_picture(a);
  // With no first picture the result is -1, but the animation is still attached, with a null
  // bitmap.
  int result = first ? 0 : -1;
  fragment_family_for_each(p, [&](Polygon* piece) {
    piece->bitmap = first;
    piece->has_animation = 1;
    piece->animation = a;
    if (mem_replace_text(&piece->bitmap_name, a->name) != 0) result = -1;
    // Keeps each piece's frame index inside the new animation's frame count.
    if (piece->animation_frame >= a->frame_count) piece->animation_frame = 0;
  });
  return result;
}
