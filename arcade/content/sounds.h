// Synthesised effects and music: 8-bit mono PCM at 11025 Hz, short and small.
#pragma once
#include <string>

#include "data/sound_file.h"

namespace tarvesk::content {

constexpr uint32_t kSoundRate = 11025;

// An effect by its catalogue sound name ("bang_big", "thunder", ...); `seed` varies it.
// Unknown names make a short blip, so every slot has a sound.
Sound effect_sound(const std::string& name, int seed);

// A scene's music loop (scene 1..9) and its end music (a short closing phrase).
Sound music(int scene, bool end);

}  // namespace tarvesk::content
