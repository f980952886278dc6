// What bitmap animations do beyond their records: pictures added, removed and replaced with
// the side lists kept one length (fillers repeat a list's last real picture), speeds as
// factors of the creation times, duplicates, deletion that leaves no polygon pointing at a
// freed animation, and putting an animation on a polygon.
#pragma once
#include "core/bitmap_animation_record.h"

// Every non-empty side list gets exactly as many items as the longest list has real items
// (up to its first filler): shorter ones are padded with fillers repeating their last real
// picture, longer ones cut. The frame count follows; new frames get the time 50. -1 when
// memory runs out.
int animation_restore_invariant(BitmapAnimation* a);
// A picture of `bitmap` put into a side's list at `position` among its real items (negative
// or beyond them: after the last one). -1 for a bad side or no memory.
int animation_add_bitmap(BitmapAnimation* a, int side, BitmapTexture* bitmap, int position);
// The real item at `position` taken out. -1 when there is none.
int animation_remove_bitmap(BitmapAnimation* a, int side, int position);
// The picture of item `frame` of a side replaced. -1 when there is no such item.
int animation_set_bitmap(BitmapAnimation* a, int side, int frame, BitmapTexture* bitmap);
// The real item at `frame` of a side (fillers not counted); NULL when out of range.
AnimationFrameItem* animation_real_item(const BitmapAnimation* a, int side, int frame);
// speed x factor, and every time the exact time x factor rounded (at least 1).
void animation_factor_speed(BitmapAnimation* a, double factor);
// A new animation named uniquely from `name` with every real picture and the frame times.
BitmapAnimation* animation_duplicate(const BitmapAnimation* a, const char* name);
// Polygons showing a (every animation for NULL) keep their picture and lose the animation.
void animation_forget_on_polygons(const BitmapAnimation* a);
// Puts an animation on a polygon (and its fragments): its bitmap the first picture found,
// BACK side first; its bitmap name the animation's name; a frame beyond the count becomes 0.
// -1 when the animation has no picture (the bitmap is cleared).
int polygon_put_animation(Polygon* p, BitmapAnimation* a);
