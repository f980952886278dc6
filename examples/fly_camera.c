/* fly_camera.c - a camera of one's own flown through a world: each frame it moves forward
 * and turns a little, so that it flies a level circle in FRAMES frames; each frame is
 * rendered and the camera's location printed. The last frame can be saved as a BMP file.
 *
 *   fly_camera WORLD BITMAPS_FOLDER [FRAMES [LAST.bmp]]
 *
 * Exit status 0 on success, 1 with a message on failure. */
#include <stdio.h>
#include <stdlib.h>

#include "kavrel_api.h"

static int fail(const char* what) {
  fprintf(stderr, "fly_camera: %s: %s\n", what, Kavrel_engine_get_last_error());
  Kavrel_engine_close();
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    fprintf(stderr, "usage: fly_camera WORLD BITMAPS_FOLDER [FRAMES [LAST.bmp]]\n");
    return 1;
  }
  const int frames = argc > 3 ? atoi(argv[3]) : 36;
  if (frames < 1) {
    fprintf(stderr, "fly_camera: FRAMES must be at least 1\n");
    return 1;
  }
  Kavrel_engine_set_speaker_mode(NO);
  if (Kavrel_engine_load_world(argv[1], "", argv[2], VIEWER_MODE) != 0) return fail("cannot load the world");

  /* A new camera has no track and chases nothing: only this program moves it. It starts
   * where the world's own camera is, looking the same way. */
  KAVREL_HANDLE camera = Kavrel_camera_create("flyer");
  if (!camera) return fail("cannot make a camera");
  double start[3], direction[3];
  Kavrel_camera_get_location(Kavrel_camera_get_first_camera(), start);
  Kavrel_camera_get_direction(Kavrel_camera_get_first_camera(), direction);
  Kavrel_camera_set_location(camera, start[0], start[1], start[2]);
  Kavrel_camera_set_direction(camera, direction[0], direction[1], direction[2]);
  Kavrel_camera_set_tilt(camera, 0); /* level flight */

  for (int frame = 0; frame < frames; frame++) {
    Kavrel_camera_move(camera, CAMERA_SPACE, -20, 0, 0); /* camera x points backward */
    Kavrel_camera_modify_head_angle(camera, 360.0 / frames);
    if (Kavrel_engine_render(NULL, camera) != 0) return fail("cannot render"); /* NULL: the engine's window */
    double at[3];
    Kavrel_camera_get_location(camera, at);
    printf("frame %3d: camera at (%.1f, %.1f, %.1f), heading %.1f degrees, %d ms\n", frame, at[0], at[1], at[2],
           Kavrel_camera_get_head_angle(camera), Kavrel_engine_get_last_render_execution_time());
  }
  if (argc > 4) {
    KAVREL_PICTURE last = Kavrel_engine_render_on_bitmap(NULL, camera); /* the same view again */
    if (!last || Kavrel_utilities_save_bitmap(last, argv[4]) != 0) return fail("cannot save the last frame");
  }
  Kavrel_engine_close();
  return 0;
}
