/* move_objects.c - dynamic objects through the interface: an empty viewer world, a crate
 * made as an object with one square face, a copy of it sharing its polygons, both placed and
 * turned; the copy is given an event that deletes it half a second later. Frames are
 * rendered until it is gone, and the last one is saved.
 *
 *   move_objects OUT.bmp
 *
 * Exit status 0 on success, 1 with a message on failure. */
#include <stdio.h>

#include "kavrel_api.h"

static int fail(const char* what) {
  fprintf(stderr, "move_objects: %s: %s\n", what, Kavrel_engine_get_last_error());
  Kavrel_engine_close();
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: move_objects OUT.bmp\n");
    return 1;
  }
  Kavrel_engine_set_speaker_mode(NO);
  if (Kavrel_engine_load_world(NULL, "", "", VIEWER_MODE) != 0) return fail("cannot start an empty world");

  /* The crate's face lies in its own plane x = 0 and faces -x, the way objects face. */
  KAVREL_HANDLE crate = Kavrel_object_create("crate");
  KAVREL_HANDLE face = Kavrel_polygon_create();
  const double corners[4][3] = {{0, 20, 20}, {0, -20, 20}, {0, -20, -20}, {0, 20, -20}};
  const double bitmap_xy[2] = {0, 0};
  for (int i = 0; i < 4; i++) Kavrel_polygon_add_point(face, corners[i], bitmap_xy, 100.0);
  Kavrel_polygon_set_color_fill(face, 200, 140, 60);
  if (!crate || Kavrel_object_add_polygon(crate, face) != 0) return fail("cannot make the crate");

  /* A copy that shares the crate's polygons, beside it and turned 30 degrees on its side. */
  KAVREL_HANDLE copy = Kavrel_object_duplicate(crate, NO);
  if (!copy) return fail("cannot copy the crate");
  Kavrel_object_set_location(crate, 200, 30, 0);
  Kavrel_object_set_location(copy, 200, -30, 0);
  Kavrel_object_rotate_x(copy, 30, OBJECT_SPACE);
  Kavrel_object_set_event(copy, 500, EVENT_DELETE);

  KAVREL_HANDLE camera = Kavrel_camera_get_first_camera();
  Kavrel_camera_set_location(camera, 0, 0, 0);
  Kavrel_camera_set_direction(camera, 1, 0, 0);
  /* Objects advance and events fire as frames are drawn, on the engine's millisecond clock. */
  int frames = 0;
  while (Kavrel_object_is_object(copy, NULL) && frames < 1000000) {
    if (Kavrel_engine_render(NULL, camera) != 0) return fail("cannot render");
    frames++;
  }
  if (Kavrel_object_is_object(copy, NULL)) return fail("the event never came");
  KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(NULL, camera);
  if (!picture || Kavrel_utilities_save_bitmap(picture, argv[1]) != 0) return fail("cannot save the picture");
  Kavrel_utilities_delete_bitmap(picture);
  printf("the copy was deleted after %d frames; the crate is %s\n", frames,
         Kavrel_object_get_first_object() == crate ? "still there" : "gone");
  Kavrel_engine_close();
  return 0;
}
