/* world_sounds: plays a world's positional sounds in a loop while the camera turns round
 * once, then says which sounds played and where they were attached.
 *   world_sounds WORLD BITMAPS
 * Exit status 0 when every sound played, 1 when the world cannot be loaded or has no
 * sounds, 2 when a sound could not play. */
#include <stdio.h>

#include "kavrel_api.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: world_sounds WORLD BITMAPS\n");
    return 1;
  }
  if (Kavrel_engine_load_world(argv[1], "", argv[2], USE_MIPMAP_FINE) != 0) {
    fprintf(stderr, "world_sounds: %s", Kavrel_engine_get_last_error());
    return 1;
  }
  int sounds = 0, failed = 0;
  /* A world's sounds are attached to its objects, polygons or groups; each plays looping. */
  for (KAVREL_HANDLE s = Kavrel_sound_get_first(); s; s = Kavrel_sound_get_next(s)) {
    sounds++;
    if (Kavrel_sound_play(s, YES) != 0) failed++;
    Kavrel_sound_set_volume(s, 800);
  }
  /* Every render places the playing sounds relative to the camera: turning it moves them
   * from ear to ear. */
  KAVREL_HANDLE camera = Kavrel_camera_get_using_name("camera");
  if (!camera) camera = Kavrel_camera_get_first_camera();
  for (int frame = 0; frame < 36; frame++) {
    Kavrel_camera_modify_head_angle(camera, 10);
    if (Kavrel_engine_render(NULL, camera) != 0) break;
  }
  for (KAVREL_HANDLE s = Kavrel_sound_get_first(); s; s = Kavrel_sound_get_next(s))
    printf("%-16s %s\n", Kavrel_sound_get_sound_name(s), Kavrel_sound_is_sound_playing(s) == 1 ? "playing" : "silent");
  Kavrel_sound_stop_all_sounds();
  Kavrel_engine_close();
  if (sounds == 0) {
    fprintf(stderr, "world_sounds: the world has no sounds\n");
    return 1;
  }
  return failed ? 2 : 0;
}
