// CD audio: the machines this engine runs on have no CD drive to play from, so the drive
// answers as an empty one; without audio the queries fail as every sound call does.
#include "kavrel_api.h"
#include "media/sound_system.h"

KAVREL_API int Kavrel_sound_CD_play(int track) {
  (void)track;
  sound_manager_start();
  return 0;
}

KAVREL_API int Kavrel_sound_CD_stop(void) {
  sound_manager_start();
  return 0;
}

KAVREL_API int Kavrel_sound_CD_eject(void) {
  sound_manager_start();
  return 0;
}

KAVREL_API int Kavrel_sound_CD_set_pause_mode(int yes_no) {
  (void)yes_no;
  sound_manager_start();
  return 0;
}

KAVREL_API int Kavrel_sound_CD_get_track(void) { return sound_manager_start() ? 0 : -1; }

KAVREL_API int Kavrel_sound_CD_get_num_of_tracks(void) { return sound_manager_start() ? 0 : -1; }
