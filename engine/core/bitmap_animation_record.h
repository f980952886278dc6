// The bitmap animation record: a named sequence of pictures with a display time per frame,
// up to five pictures per frame (one per viewing side), kept in the world's animations list
// (newest first). World files create animations with every field they carry; frame
// advancing and the choice of the sided picture act on these records.
#pragma once
#include <cstdint>

#include "core/world_state.h"
#include "kavrel_api.h"

// Side numbers: ANIMATION_SIDE_FRONT (1) .. ANIMATION_SIDE_BACK (5), kavrel_api.h.
constexpr int ANIMATION_SIDES = 5;
constexpr uint32_t ANIMATION_NEW_FRAME_TIME = 50;

// One picture of one frame on one side.
struct AnimationFrameItem {
  AnimationFrameItem* next;
  int32_t transparent_index;      // of the bitmap; -1 for none
  BitmapTexture* bitmap;          // resolved when bitmaps are loaded
  char* bitmap_name;
  int32_t filler;                 // 1: added only to make the list as long as the longest
};

struct BitmapAnimation {
  int32_t tag;                    // ENTITY_TYPE_ANIMATION
  BitmapAnimation* next;
  int32_t frame_count;
  uint32_t* times;                // frame_count display times, hundredths of a second
  double speed;                   // the speed last set; 1.0 at creation
  double* exact_times;            // the times before rounding
  AnimationFrameItem* sides[ANIMATION_SIDES];  // index = side number - 1
  int32_t of_last_world;
  char* name;                     // unique among animations (cut-suffix rule)
  int32_t save_flag;              // YES / NO (default)
};

// init_animation: a registered, empty animation (speed 1, save flag NO) with a name unique
// among animations, in no list. NULL after "init_animation: failed to alloc mem\n".
BitmapAnimation* init_animation(const char* name);
// Gives the animation `count` frames with these times (0 when times is NULL); -1 when
// memory runs out (the animation is left without frames).
int animation_set_frame_count(BitmapAnimation* a, int count, const uint32_t* times);
// Appends an item to a side's list (side number 1..5); NULL when memory runs out.
AnimationFrameItem* animation_append_item(BitmapAnimation* a, int side, const char* bitmap_name,
                                          int transparent_index, int filler);
// The same, put first in the side's list.
AnimationFrameItem* animation_prepend_item(BitmapAnimation* a, int side, const char* bitmap_name,
                                           int transparent_index, int filler);
// The picture a polygon shows when the animation is put on it: the first of the side lists
// tried from BACK to FRONT; NULL when none is loaded.
BitmapTexture* animation_first_picture(const BitmapAnimation* a);
// Puts an animation at the head of the animations list.
void animation_push(BitmapAnimation* a);
void animation_free(BitmapAnimation* a);   // lists, times, texts, record; not unlinked
int64_t animation_free_all();               // every animation of the world
// The first animation whose name matches without case; NULL when none.
BitmapAnimation* animation_find_by_name(const char* name);
// A taken name loses a trailing "_<digits>", then gets the first free "_k".
char* animation_find_unique_name(const char* name);
