/* build_world.c - a world made through the interface alone: an empty editor world, a floor
 * and three walls given point by point, the world's camera put in the open side looking in;
 * one frame rendered, and the world saved as a text world file that any Kavrel program
 * loads (render_to_bmp shows it again).
 *
 *   build_world OUT.wld [OUT.bmp]
 *
 * Exit status 0 on success, 1 with a message on failure. */
#include <stdio.h>

#include "kavrel_api.h"

/* A square of one colour from its corners, listed clockwise as seen from its visible side. */
static int add_square(const char* name, const double corners[4][3], int red, int green, int blue) {
  KAVREL_HANDLE polygon = Kavrel_polygon_create();
  if (!polygon) return -1;
  static const double bitmap_xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; i++) Kavrel_polygon_add_point(polygon, corners[i], bitmap_xy[i], 100.0);
  Kavrel_polygon_set_name(polygon, name);
  Kavrel_polygon_set_color_fill(polygon, red, green, blue);
  return Kavrel_engine_add_polygon(polygon); /* into the world's main module */
}

static int fail(const char* what) {
  fprintf(stderr, "build_world: %s: %s\n", what, Kavrel_engine_get_last_error());
  Kavrel_engine_close();
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: build_world OUT.wld [OUT.bmp]\n");
    return 1;
  }
  Kavrel_engine_set_speaker_mode(NO);
  if (Kavrel_engine_load_world(NULL, "", "", EDITOR_MODE) != 0) return fail("cannot start an empty world");

  /* A room open toward +x: seen from inside, each side's corners run clockwise. */
  const double floor[4][3] = {{-100, -100, 0}, {-100, 100, 0}, {100, 100, 0}, {100, -100, 0}};
  const double back[4][3] = {{-100, -100, 80}, {-100, 100, 80}, {-100, 100, 0}, {-100, -100, 0}};
  const double left[4][3] = {{100, -100, 80}, {-100, -100, 80}, {-100, -100, 0}, {100, -100, 0}};
  const double right[4][3] = {{-100, 100, 80}, {100, 100, 80}, {100, 100, 0}, {-100, 100, 0}};
  if (add_square("floor", floor, 90, 140, 70) != 0 || add_square("back", back, 200, 60, 50) != 0 ||
      add_square("left", left, 60, 90, 200) != 0 || add_square("right", right, 220, 200, 80) != 0)
    return fail("cannot add a polygon");

  /* An empty world comes with one camera; saved with the world, it is the camera others load. */
  KAVREL_HANDLE camera = Kavrel_camera_get_first_camera();
  Kavrel_camera_set_location(camera, 180, 0, 70);
  Kavrel_camera_point_at(camera, -100, 0, 20);
  KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(NULL, camera);
  if (!picture) return fail("cannot render");
  if (argc > 2 && Kavrel_utilities_save_bitmap(picture, argv[2]) != 0) return fail("cannot save the picture");

  if (Kavrel_engine_save(argv[1], NULL, 0) != 0) return fail("cannot save the world");
  printf("%s: %d polygons\n", argv[1], Kavrel_group_get_number_of_polygons(NULL));
  Kavrel_engine_close();
  return 0;
}
