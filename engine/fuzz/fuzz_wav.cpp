// Fuzz target: WAV files as sounds load them (our RIFF reader), then a few frames of the
// decoded sound through the mixer at a changed frequency.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kplatform/audio_mixer.h"
#include "kplatform/audio_pcm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kp::PcmSound sound;
  std::string why;
  if (!kp::wav_decode(data, size, &sound, &why)) {
    if (why.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  // What a decoded sound promises: whole frames, a known layout and rate.
  if ((sound.channels != 1 && sound.channels != 2) || sound.frames() == 0 ||
      sound.samples.size() != sound.frames() * static_cast<size_t>(sound.channels) || sound.rate < kp::kPcmMinRate ||
      sound.rate > kp::kPcmMaxRate)
    __builtin_trap();
  kp::Mixer mixer(44100, 2);
  kp::VoiceStart start;
  start.sound = std::make_shared<const kp::PcmSound>(std::move(sound));
  start.loop = size % 2 == 0;
  const int voice = mixer.play(start);
  if (voice <= 0) __builtin_trap();
  mixer.set_frequency(voice, 100 + static_cast<int>(size % 90000));
  std::vector<int16_t> out(512);
  mixer.mix(out.data(), 256);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  for (int channels : {1, 2}) {
    kp::PcmSound s;
    s.rate = channels == 1 ? 8000 : 22050;
    s.channels = channels;
    for (int i = 0; i < 40 * channels; i++) s.samples.push_back(static_cast<int16_t>(i * 811));
    const std::string w = kp::wav_encode(s);
    add(reinterpret_cast<const uint8_t*>(w.data()), w.size());
  }
}
