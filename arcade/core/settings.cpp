// Reading and writing the settings.
#include "core/settings.h"

#include <algorithm>
#include <cstdint>

namespace tarvesk {

namespace {

// Reads in a fixed order and stops at the first missing value; values read before it keep their
// new contents. A switch is on only when the stored value is exactly 1.
bool read_values(SettingsStore& store, GameSettings* s) {
  auto fail = [] { return false; };
  uint32_t v;
  // The raw value is read as signed before clamping: 0xFFFFFFFF becomes -1 and then 0, and 12
  // becomes 9.
  auto volume = [](uint32_t raw) { return std::clamp(static_cast<int>(static_cast<int32_t>(raw)), 0, 9); };
  if (!store.key_exists()) return fail();
  if (!store.read("files_music", &v)) return fail();
  s->music_on = v == 1;
  if (!store.read("files_sound", &v)) return fail();
  s->sound_on = v == 1;
  if (!store.read("volume_music", &v)) return fail();
  s->music_volume = volume(v);
  if (!store.read("volume_sound", &v)) return fail();
  s->sound_volume = volume(v);
  if (!store.read("channel_speaker", &v)) return fail();
  // 1 gives +1, and any other value gives -1.
  s->channel_sign = v == 1 ? 1 : -1;
  if (!store.read("joypad", &v)) return fail();
  s->joystick = v == 1;
  if (!store.read("priority", &v)) return fail();
  s->high_priority = v == 1;
  return true;
}

}  // namespace

void read_settings(SettingsStore& store, GameSettings* s, ErrorState& error) {
  if (!read_values(store, s)) error.set(ERR_REGISTRY_READ);
  // Records the switches as read, before anything at the title changes them.
  s->sound_files = s->sound_on;
  s->music_files = s->music_on;
  if (!s->music_on) s->music_volume = 0;
  if (!s->sound_on) s->sound_volume = 0;
}

// Only the volumes, the channel and the joystick wish are written; the switches and priority are
// not. A volume of -1 is written as 9, and a channel sign of -1 as 0, which reads back as -1.
bool write_settings(SettingsStore& store, const GameSettings& s, ErrorState& error) {
  auto clamp9 = [](int v) { return static_cast<uint32_t>(v < 0 || v > 9 ? 9 : v); };
  bool ok = store.key_exists() && store.write("volume_music", clamp9(s.music_volume)) &&
            store.write("volume_sound", clamp9(s.sound_volume)) &&
            store.write("channel_speaker", s.channel_sign == 1 ? 1 : 0) &&
            store.write("joypad", s.joystick ? 1 : 0);
  if (!ok) error.set(ERR_REGISTRY_WRITE);
  return ok;
}

}  // namespace tarvesk
