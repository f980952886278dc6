// The polygon exports that put a bitmap animation on a polygon and set its frame.
#include "core/handles.h"
#include "core/polygon_fragments.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "media/bitmap_animation.h"

extern "C" {

KAVREL_API int Kavrel_polygon_set_animation(KAVREL_HANDLE polygon, KAVREL_HANDLE animation) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  BitmapAnimation* a = handle_as<BitmapAnimation>(animation, __func__);
  if (!a) return -1;
  return polygon_put_animation(p, a);
}

KAVREL_API int Kavrel_polygon_set_animation_frame(KAVREL_HANDLE polygon, int frame) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!p->has_animation || !p->animation) {
    engine_message_box("Error", "Kavrel_polygon_set_animation_frame: polygon has no animation");
    engine_log_printf("Kavrel_polygon_set_animation_frame: polygon has no animation\n");
    return -1;
  }
  // An out-of-range frame is clamped rather than rejected: with 5 frames, -3 and 9 both become 4,
  // and a frame count of 0 gives 0.
  const int last = p->animation->frame_count - 1;
  if (frame < 0 || frame > last) frame = last < 0 ? 0 : last;
  // Every fragment gets the same frame, and each one's time restarts at 0.
  fragment_family_for_each(p, [&](Polygon* piece) {
    piece->animation_frame = frame;
    piece->animation_time = 0;
  });
  return 0;
}

}  // extern "C"
