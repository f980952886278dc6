// The Kavrel_animation_ exports: bitmap animations made, named, listed and deleted, their
// pictures per side and frame, their times and speed (the records:
// core/bitmap_animation_record.h; what they do: media/bitmap_animation.h).
#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "media/bitmap_animation.h"
#include "render/bitmaps/bitmap.h"

namespace {

// Looks up the handle with fn as the caller named in handle_as's report; every export treats a
// null result as a bad handle.
BitmapAnimation* animation_of(KAVREL_HANDLE h, const char* fn) { return handle_as<BitmapAnimation>(h, fn); }

// times[] and the frame count: the copy may not run past the frames.
bool times_fit(const BitmapAnimation* a, int count, const char* fn) {
  // A count below the frame count is allowed and touches only the first count entries; a larger
  // one is logged and shown in a message box before refusal.
  if (count <= a->frame_count) return true;
  engine_log_printf("%s: times array is bigger than the number of frames !!\n", fn);
  engine_message_box(nullptr, "times array is bigger than the number of frames");
  return false;
}

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_animation_is_animation(KAVREL_HANDLE animation, const char* caller_name) {
  return handle_check(animation, ENTITY_TYPE_ANIMATION, caller_name);
}

// The new animation is put in the world list before its handle is returned; null when
// init_animation fails.
KAVREL_API KAVREL_HANDLE Kavrel_animation_create(const char* name) {
  BitmapAnimation* a = init_animation(name);
  if (!a) return nullptr;
  animation_push(a);
  return handle_of(a);
}

// Both handles are checked first; side and position go unchecked to animation_add_bitmap, which
// decides on them.
KAVREL_API int Kavrel_animation_add_bitmap(KAVREL_HANDLE animation, int side, KAVREL_HANDLE bitmap, int position) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  return animation_add_bitmap(a, side, b, position);
}

KAVREL_API int Kavrel_animation_remove_bitmap(KAVREL_HANDLE animation, int side, int position) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  return animation_remove_bitmap(a, side, position);
}

KAVREL_API int Kavrel_animation_set_bitmap(KAVREL_HANDLE animation, int side, int frame, KAVREL_HANDLE bitmap) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  BitmapTexture* b = handle_as<BitmapTexture>(bitmap, __func__);
  if (!b) return -1;
  return animation_set_bitmap(a, side, frame, b);
}

// Null for a bad handle or when animation_real_item finds no item for that side and frame.
KAVREL_API KAVREL_HANDLE Kavrel_animation_get_bitmap(KAVREL_HANDLE animation, int side, int frame) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return nullptr;
  const AnimationFrameItem* item = animation_real_item(a, side, frame);
  return item ? handle_of(item->bitmap) : nullptr;
}

KAVREL_API const char* Kavrel_animation_get_frame_bitmap_name(KAVREL_HANDLE animation, int side, int frame) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return nullptr;
  const AnimationFrameItem* item = animation_real_item(a, side, frame);
  return item ? item->bitmap_name : nullptr;
}

// 0 for a bad handle or missing item, the same as an item whose index is 0.
KAVREL_API int Kavrel_animation_get_frame_transparent_index(KAVREL_HANDLE animation, int side, int frame) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return 0;
  const AnimationFrameItem* item = animation_real_item(a, side, frame);
  return item ? item->transparent_index : 0;
}

// Counts the items of every side list in a->sides.
KAVREL_API int Kavrel_animation_get_number_of_bitmaps(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  int n = 0;
  for (const AnimationFrameItem* head : a->sides)
    for (; head; head = head->next) n++;
  return n;
}

// bitmaps must hold as many handles as Kavrel_animation_get_number_of_bitmaps gives; side lists
// are stored at side − 1 and filled from front to back.
KAVREL_API int Kavrel_animation_get_all_bitmaps(KAVREL_HANDLE animation, KAVREL_HANDLE* bitmaps) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a || !bitmaps) return -1;
  int n = 0;
  for (int side = ANIMATION_SIDE_FRONT; side <= ANIMATION_SIDE_BACK; side++)
    for (const AnimationFrameItem* item = a->sides[side - 1]; item; item = item->next)
      bitmaps[n++] = handle_of(item->bitmap);
  return n;
}

KAVREL_API int Kavrel_animation_get_number_of_frames(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, "Kavrel_animation_was_animation_created_in_the_last_load");
  return a ? a->frame_count : -1;
}

// Negative times are stored as 0 and exact_times is set to the same value. Example: {100, −5}
// stores 100 and 0.
KAVREL_API int Kavrel_animation_set_times(KAVREL_HANDLE animation, const int* times, int count) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a || !times || count < 0) return -1;
  if (!times_fit(a, count, __func__)) return -1;
  for (int i = 0; i < count; i++) {
    a->times[i] = times[i] > 0 ? static_cast<uint32_t>(times[i]) : 0;
    a->exact_times[i] = a->times[i];
  }
  return 0;
}

KAVREL_API int Kavrel_animation_get_times(KAVREL_HANDLE animation, int* times, int count) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a || !times || count < 0) return -1;
  if (!times_fit(a, count, __func__)) return -1;
  for (int i = 0; i < count; i++) times[i] = static_cast<int>(a->times[i]);
  return 0;
}

// 0 for a bad handle or index, the same as a frame of zero length.
KAVREL_API int Kavrel_animation_get_frame_time(KAVREL_HANDLE animation, int index) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a || index < 0 || index >= a->frame_count) return 0;
  return static_cast<int>(a->times[index]);
}

// Unlike set_times, only times changes; exact_times is left as it was, and a negative time is
// refused rather than clamped.
KAVREL_API int Kavrel_animation_set_frame_time(KAVREL_HANDLE animation, int index, int time) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a || index < 0 || index >= a->frame_count || time < 0) return -1;
  a->times[index] = static_cast<uint32_t>(time);
  return 0;
}

KAVREL_API int Kavrel_animation_factor_speed(KAVREL_HANDLE animation, double factor) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  // The negated test also refuses NaN.
  if (!(factor > 0)) {
    engine_report_error("animation_factor_speed: factor is <=0 !!!\n");
    return -1;
  }
  animation_factor_speed(a, factor);
  return 0;
}

KAVREL_API int Kavrel_animation_set_speed(KAVREL_HANDLE animation, double speed) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  if (!(speed > 0)) {
    engine_report_error("animation_set_speed: speed is <=0 !!!\n");
    return -1;
  }
  // The current speed divides the new one, so it must be above zero.
  if (!(a->speed > 0)) {
    engine_report_error("animation_set_speed: internal error !!!\n");
    return -1;
  }
  // Turned into a factor of the current speed: 1.5 to 3 gives factor 2.
  animation_factor_speed(a, speed / a->speed);
  return 0;
}

KAVREL_API const char* Kavrel_animation_get_name(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  return a ? a->name : nullptr;
}

KAVREL_API int Kavrel_animation_set_name(KAVREL_HANDLE animation, const char* name) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  if (!name || !name[0]) {
    engine_log_printf("Kavrel_animation_set_name: can set an empty name\n");
    return -1;
  }
  // Its own name does not count as taken.
  char* old = a->name;
  a->name = nullptr;
  // On failure the old name is put back; it is freed only once the new one exists.
  char* unique = animation_find_unique_name(name);
  if (!unique) {
    a->name = old;
    return -1;
  }
  mem_free(old);
  a->name = unique;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_animation_get_handle(const char* name) {
  return handle_of(animation_find_by_name(name));
}

// With Kavrel_animation_get_next this walks the world list in order.
KAVREL_API KAVREL_HANDLE Kavrel_animation_get_first_animation(void) { return handle_of(g_world.bitmap_animations); }

KAVREL_API KAVREL_HANDLE Kavrel_animation_get_next(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  return a ? handle_of(a->next) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_animation_duplicate(KAVREL_HANDLE animation, const char* name) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return nullptr;
  // A null name asks for the source's own name.
  return handle_of(animation_duplicate(a, name ? name : a->name));
}

KAVREL_API int Kavrel_animation_delete(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  // The animation must be in the world list; otherwise nothing is freed.
  BitmapAnimation** slot = &g_world.bitmap_animations;
  while (*slot && *slot != a) slot = &(*slot)->next;
  if (!*slot) {
    engine_log_printf("Kavrel_animation_delete: an error occurred\n");
    return -1;
  }
  *slot = a->next;
  // Then its handle goes and the animation is freed, in that order.
  animation_forget_on_polygons(a);  // no polygon keeps a freed animation
  handle_unregister(a);
  animation_free(a);
  return 0;
}

KAVREL_API void Kavrel_animation_delete_all(void) {
  animation_forget_on_polygons(nullptr);
  // Handles are unregistered while the list still exists, before animation_free_all frees it.
  for (BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next) handle_unregister(a);
  animation_free_all();
}

KAVREL_API int Kavrel_animation_set_save_flag(KAVREL_HANDLE animation, int yes_no) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  // Only YES or NO are taken.
  if (yes_no != YES && yes_no != NO) {
    engine_message_box(nullptr, "Kavrel_animation_set_save_flag: bad arguments\n");
    return -1;
  }
  a->save_flag = yes_no;
  return 0;
}

KAVREL_API int Kavrel_animation_get_save_flag(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  return a ? a->save_flag : -1;
}

KAVREL_API int Kavrel_animation_is_part_of_the_last_world(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  // YES or NO, or -1 for a bad handle.
  return a ? (a->of_last_world ? YES : NO) : -1;
}

KAVREL_API int Kavrel_animation_get_number_of_polygons_with_animation(KAVREL_HANDLE animation) {
  BitmapAnimation* a = animation_of(animation, __func__);
  if (!a) return -1;
  int n = 0;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (p->has_animation && p->animation == a) n++;
  return n;
}

}  // extern "C"
