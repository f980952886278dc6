// A bitmap animation on a drawn polygon: the picture of its current frame for the side it is
// seen from, and the frame's advance, which happens only while the polygon is drawn.
#pragma once
#include "core/world_state.h"

// The side lists tried for a cosine c between the horizontal direction from the camera to
// the polygon and the way the polygon (or its object) faces: c near 1 is seen from behind.
// Side numbers 1 (FRONT) .. 5 (BACK), most wanted first.
const int* animation_side_order(double c);

// The picture of frame `frame` for cosine c: the only side's when the animation has one
// side, else the first side of animation_side_order(c) with a picture there. NULL (after
// "animate_get_next_texture: animation list is empty !!!\n") when there is none.
BitmapTexture* animation_frame_picture(const BitmapAnimation* a, int frame, double c);

// One draw of an animated polygon: its bitmap becomes the picture of its frame for cosine c,
// then its frame advances by the animation's time units (hundredths of a second on the
// millisecond clock, or draws), at most one frame per draw.
void polygon_animation_draw_step(Polygon* p, double c);

// The advance alone (also used when an animation is swapped on a polygon).
void polygon_animation_advance(Polygon* p);
