// The land's own sounds, synthesised: a diesel engine idling (on the parked lorry and on the
// convoy's truck) and wind gusting round the checkpoint. Both loop without a seam. They are
// written as WAV files into the world's "Sounds" folder, and the scene gets their SOUND
// records, which the engine plays as positional sounds.
#pragma once
#include <string>
#include <vector>

#include "kplatform/audio_pcm.h"
#include "scene/scene.h"

namespace content {

// A few seconds of an idling diesel and of wind, 22050 Hz mono; the same samples on every run.
kp::PcmSound engine_idle_sound();
kp::PcmSound wind_sound();

// The SOUND records of the land (their entities are the land's objects and groups).
void add_land_sounds(Scene& scene);

// Writes every sound file of the land into `sounds_directory`; the files written (base
// names), or false with *error.
bool write_land_sounds(const std::string& sounds_directory, std::vector<std::string>* files, std::string* error);

}  // namespace content
