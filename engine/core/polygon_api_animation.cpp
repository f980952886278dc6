// The Kavrel_polygon_ exports that give a polygon a bitmap animation and choose the frame it
// shows.
#include "core/bitmap_animation_record.h"
#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// The front picture of frame `frame` becomes the polygon's bitmap (when it has one).
void show_frame(Polygon* p, int frame) {
  const AnimationFrameItem* item = p->animation->sides[ANIMATION_SIDE_FRONT - 1];
  for (int i = 0; item && i < frame; i++) item = item->next;
  if (!item || !item->bitmap) return;
  p->bitmap = item->bitmap;
  p->transparent_index = item->transparent_index;
}

}  // namespace

extern "C" {

// The animation drives the polygon's bitmap from its first frame on.
KAVREL_API int Kavrel_polygon_set_animation(KAVREL_HANDLE polygon, KAVREL_HANDLE animation) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  BitmapAnimation* a = handle_as<BitmapAnimation>(animation, __func__);
  if (!a) return -1;
  p->animation = a;
  p->has_animation = 1;
  p->animation_time = 0;
  p->animation_frame = 0;
  show_frame(p, 0);
  return 0;
}

KAVREL_API int Kavrel_polygon_set_animation_frame(KAVREL_HANDLE polygon, int frame) {
  Polygon* p = handle_as<Polygon>(polygon, __func__);
  if (!p) return -1;
  if (!p->has_animation || !p->animation) {
    engine_message_box("Error", "Kavrel_polygon_set_animation_frame: polygon has no animation");
    engine_report_error("Kavrel_polygon_set_animation_frame: polygon has no animation\n");
    return -1;
  }
  const int last = p->animation->frame_count - 1;
  if (frame < 0 || frame > last) frame = last;
  if (frame < 0) frame = 0;
  p->animation_frame = frame;
  p->animation_time = 0;
  show_frame(p, frame);
  return 0;
}

}  // extern "C"
