// Drawing the background: the clear colour, then the panorama of the background in use.
#include "render/pipeline/background_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math.h"
#include "core/point_brightness.h"
#include "core/report.h"
#include "render/bitmaps/bitmap.h"
#include "render/cameras/camera.h"
#include "render/cameras/projection.h"
#include "render/pipeline/pipeline_settings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The bitmap last warned about being narrower than the picture: the warning is given once
// for each bitmap, not in every frame.
const BitmapTexture* g_warned_narrow = nullptr;

uint16_t* picture_row(DrawBuffer* picture, int y) {
  return reinterpret_cast<uint16_t*>(picture->memory) + (int64_t(picture->box_top) + y) * picture->width +
         picture->box_left;
}

// background_draw64k: the panorama strip of the picture's width starting at column x0, its
// bottom row on picture row `bottom_row`.
void draw_panorama(const Background* bg, const JbmInfo& info, DrawBuffer* picture, int width, int height, int x0,
                   int bottom_row) {
  const int wb = info.width, hb = info.height;
  const int columns = std::min(width, wb);
  std::vector<int> source(static_cast<size_t>(columns));
  for (int i = 0; i < columns; i++) {
    const int pc = (x0 + i) % (2 * wb);
    source[size_t(i)] = pc < wb ? pc : 2 * wb - 1 - pc;
  }
  const uint8_t* pixels = jbm_pixels(&info);
  const bool transparent = info.transparent_index >= 0;
  for (int j = hb - 1; j >= 0; j--) {
    const int y = bottom_row - (hb - 1 - j);
    if (y < 0) break;
    if (y >= height) continue;
    const double intensity = std::min(bg->bottom_intensity + (hb - 1 - j) * bg->intensity_step, 100.0);
    int level = static_cast<int>(brightness_percent_to_internal(intensity));
    level = std::clamp(level, 0, NUMBER_OF_PALETTES - 1);
    const uint16_t* palette = info.palettes[level];
    const uint8_t* row = pixels + size_t(j) * size_t(wb);
    uint16_t* out = picture_row(picture, y);
    for (int i = 0; i < columns; i++) {
      const uint8_t texel = row[source[size_t(i)]];
      if (texel >= info.colour_count) continue;  // 255 in a transparent bitmap: the clear colour shows
      if (transparent && texel == TRANSPARENT_PIXEL) continue;
      out[i] = palette[texel];
    }
  }
}

}  // namespace

Background* background_current() {
  for (Background* b = g_world.backgrounds; b; b = b->next)
    if (b->current) return b;
  return nullptr;
}

void background_use(Background* b) {
  for (Background* x = g_world.backgrounds; x; x = x->next) x->current = x == b ? 1 : 0;
}

double background_first_column(const double direction[3], int bitmap_width) {
  const double length = std::hypot(direction[0], direction[1]);
  if (!(length > 1e-12)) return -1;
  const double dx = direction[0] / length, dy = direction[1] / length;
  const double h = std::acos(std::clamp(-dx, -1.0, 1.0));
  double column = dy > 0 ? bitmap_width * (h / kPi + 1) : bitmap_width * (kPi - h) / kPi;
  if (column == 2.0 * bitmap_width) column = 0;
  return column;
}

int engine_draw_world_background(Background* background, DrawBuffer* picture, uint16_t clear_colour,
                                 Camera* camera) {
  if (!picture || !picture->memory || picture->bytes_per_cell != 2 || !camera) return -1;
  if (!g_pipeline.render_on_top) clear_draw_buffer(picture, clear_colour);
  if (!background || !background->current_frame) return 0;
  BackgroundFrame* frame = background->current_frame;
  background->current_frame = frame->next ? frame->next : background->frames;
  const BitmapTexture* bitmap = frame->bitmap;
  if (!bitmap) return 0;
  const JbmInfo& info = bitmap->info;
  if (info.type != JBM_TYPE_256 || !info.image || info.width == 0 || info.height == 0 || info.colour_count < 1) {
    engine_report_error("engine_draw_world_background: unsopurted background type\n");
    return -1;
  }
  for (const uint16_t* palette : info.palettes)
    if (!palette) return -1;

  camera_update(camera);
  const int width = std::min(camera->width, picture->box_width);
  const int height = std::min(camera->height, picture->box_height);
  double direction[3];
  camera_get_direction(camera, direction);
  const double first = background_first_column(direction, info.width);
  if (first < 0) return 0;  // looking straight up or down: no horizon to stand the panorama on
  if (!(first < 2.0 * info.width)) {
    engine_report_error("background_draw64k: jbm_x_offset out of range\n");
    return -1;
  }
  if (info.width < width && g_warned_narrow != bitmap) {
    g_warned_narrow = bitmap;
    engine_report_error("background_draw64k: Warning I think the background is too small\n");
  }

  // The bottom row stands on the screen row of the point at the background's distance,
  // straight ahead, at its bottom height.
  const double length = std::hypot(direction[0], direction[1]);
  double eye[3], point[3], local[3];
  camera_get_location(camera, eye);
  point[0] = eye[0] + background->distance * direction[0] / length;
  point[1] = eye[1] + background->distance * direction[1] / length;
  point[2] = background->bottom_height;
  camera_world_to_camera_point(camera, point, local);
  if (!(local[0] <= -camera->near_distance)) return 0;
  double sx = 0, sy = 0;
  if (camera_screen_offsets(camera, local, &sx, &sy) != 0) return 0;
  const double row = std::floor(camera->cy - sy);
  if (!(row >= 0)) return 0;  // the horizon is above the picture: nothing of the panorama shows
  const int bottom_row = row > 1e9 ? 1000000000 : static_cast<int>(row);
  draw_panorama(background, info, picture, width, height, static_cast<int>(first), bottom_row);
  return 0;
}
