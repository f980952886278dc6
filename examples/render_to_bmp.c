/* render_to_bmp.c - the smallest whole use of the engine: load a world, render one frame
 * with the world's camera into a picture (no window needs to be shown) and save it.
 *
 *   render_to_bmp WORLD BITMAPS_FOLDER OUT.bmp
 *
 * The engine saves pictures as 24-bit BMP files. Exit status 0 on success, 1 with a
 * message on failure. With KAVREL_HEADLESS=1 (or no display) nothing is shown. */
#include <stdio.h>

#include "kavrel_api.h"

static int fail(const char* what) {
  fprintf(stderr, "render_to_bmp: %s: %s\n", what, Kavrel_engine_get_last_error());
  Kavrel_engine_close();
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: render_to_bmp WORLD BITMAPS_FOLDER OUT.bmp\n");
    return 1;
  }
  Kavrel_engine_set_speaker_mode(NO); /* no beep with each report */
  if (Kavrel_engine_load_world(argv[1], "", argv[2], VIEWER_MODE) != 0) return fail("cannot load the world");

  /* The picture takes the size of the window rendered to: here the engine's own window. */
  if (Kavrel_engine_set_default_rendering_window_size(0, 0, 640, 480) != 0) return fail("no rendering window");
  KAVREL_HANDLE camera = Kavrel_camera_get_first_camera(); /* every world has one */
  KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(NULL, camera);
  if (!picture) return fail("cannot render");

  int width = 0, height = 0;
  Kavrel_utilities_get_bitmap_size(picture, &width, &height);
  if (Kavrel_utilities_save_bitmap(picture, argv[3]) != 0) return fail("cannot save the picture");
  printf("%s: %d x %d from camera \"%s\"\n", argv[3], width, height, Kavrel_camera_get_name(camera));
  Kavrel_engine_close(); /* the picture belonged to the engine: it goes too */
  return 0;
}
