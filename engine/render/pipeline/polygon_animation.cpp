/*
 * Chooses the picture an animated polygon shows and moves its frame on over time.
 * animation_frame_picture looks up the frame in one of up to five side lists, ordered by c through
 * animation_side_order. polygon_animation_advance steps p->animation_frame by the clock or by call
 * count. polygon_animation_draw_step runs them in that order, so a frame change shows from the
 * next draw.
 */
#include "render/pipeline/polygon_animation.h"

#include <algorithm>

#include "core/bitmap_animation_record.h"
#include "core/report.h"
#include "kplatform/clock.h"
#include "render/pipeline/general_settings_record.h"

namespace {

// The item of a side list at a frame (fillers included: they repeat the last real picture).
const AnimationFrameItem* item_at(const AnimationFrameItem* head, int frame) {
  for (int i = 0; head && i < frame; i++) head = head->next;
  return head;
}

}  // namespace

// c falls into one of five bands, each giving the side numbers 1..5 in the order to try them; c =
// 0.5 gives 4, 5, 3, 2, 1.
const int* animation_side_order(double c) {
  static const int from_behind[5] = {5, 4, 3, 2, 1};
  static const int behind_sided[5] = {4, 5, 3, 2, 1};
  static const int side[5] = {3, 4, 2, 5, 1};
  static const int front_sided[5] = {2, 3, 1, 4, 5};
  static const int from_front[5] = {1, 2, 3, 4, 5};
  if (c > 0.923879532) return from_behind;
  if (c > 0.382683432) return behind_sided;
  if (c > -0.382683432) return side;
  if (c > -0.923879532) return front_sided;
  return from_front;
}

BitmapTexture* animation_frame_picture(const BitmapAnimation* a, int frame, double c) {
  int sides_used = 0, only = 0;
  for (int s = 0; s < 5; s++)
    if (a->sides[s]) {
      sides_used++;
      only = s;
    }
  // With a single side list, c is ignored. With several, c is reported when out of range, clamped
  // to [-1, 1], and the first side in order that has an item at the frame supplies the picture.
  if (sides_used == 1) {
    const AnimationFrameItem* item = item_at(a->sides[only], frame);
    return item ? item->bitmap : nullptr;
  }
  if (sides_used > 1) {
    if (c > 1.0000001) engine_report_error("animate_get_next_texture: cos_angle>1 !!!\n");
    if (c < -1.0000001) engine_report_error("animate_get_next_texture: cos_angle<-1 !!!\n");
    c = std::clamp(c, -1.0, 1.0);
    for (const int* s = animation_side_order(c), *end = s + 5; s != end; ++s)
      if (const AnimationFrameItem* item = item_at(a->sides[*s - 1], frame)) return item->bitmap;
  }
  engine_report_error("animate_get_next_texture: animation list is empty !!!\n");
  return nullptr;
}

void polygon_animation_advance(Polygon* p) {
  const BitmapAnimation* a = p->animation;
  if (!a || p->animation_frozen || a->frame_count <= 0) return;
  if (p->animation_frame < 0 || p->animation_frame >= a->frame_count) p->animation_frame = 0;
  const uint32_t time = a->times ? a->times[p->animation_frame] : 0;
  bool next = false;
  // In units of 1 the frame time is in hundredths of a second, so a time of 5 waits 50 ms. A timer
  // that is 0 or not behind the clock is restarted instead of measured.
  if (g_general_settings.animation_time_units == 1) {
    const uint32_t now = kp::ticks_ms();
    const uint32_t timer = static_cast<uint32_t>(p->animation_time);
    uint32_t elapsed = 0;
    if (timer != 0 && timer < now) {
      elapsed = now - timer;
    } else {
      p->animation_time = static_cast<int32_t>(now);
    }
    if (elapsed >= static_cast<uint64_t>(time) * 10) {
      p->animation_time = static_cast<int32_t>(now);
      next = true;
    }
  } else {
    // Otherwise each call counts one, so a time of 3 moves the frame on every third call.
    p->animation_time++;
    if (static_cast<uint32_t>(p->animation_time) >= time) {
      p->animation_time = 0;
      next = true;
    }
  }
  if (next) p->animation_frame = p->animation_frame + 1 < a->frame_count ? p->animation_frame + 1 : 0;
}

void polygon_animation_draw_step(Polygon* p, double c) {
  const BitmapAnimation* a = p->animation;
  if (!p->has_animation || !a) return;
  if (a->frame_count > 0) {
    if (p->animation_frame < 0 || p->animation_frame >= a->frame_count) p->animation_frame = 0;
    // When no picture is found, the polygon keeps its previous bitmap.
    if (BitmapTexture* b = animation_frame_picture(a, p->animation_frame, c)) p->bitmap = b;
  }
  polygon_animation_advance(p);
}
