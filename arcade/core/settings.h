// The player's settings as the settings store keeps them: sound and music switches,
// their volumes (0..9), the speaker channel sign, the joystick and priority wishes.
#pragma once
#include "data/errors.h"
#include "devices/devices.h"

namespace tarvesk {

struct GameSettings {
  bool music_on = true;
  bool sound_on = true;
  int music_volume = 9;
  int sound_volume = 9;
  int channel_sign = 1;  // +1 or -1
  bool joystick = false;
  bool high_priority = false;
  bool nt = false;
  // The switches as read at start: the title may turn sound or music on again only when
  // its files were allowed then.
  bool sound_files = true, music_files = true;  // the system has no per-process real-time class to raise into
};

// Reads the values in their order, stopping at the first missing one: then error 0 with
// an empty detail and the rest keep their defaults. Volumes are clamped to 0..9 as read;
// a switch that is off forces its volume to 0.
void read_settings(SettingsStore& store, GameSettings* settings, ErrorState& error);

// Writes back the volumes (a value outside 0..9 as 9), the channel sign and the joystick
// wish, stopping at the first failure with error 23. A missing key is a failure.
bool write_settings(SettingsStore& store, const GameSettings& settings, ErrorState& error);

}  // namespace tarvesk
