// Fuzz target: MP3 files as sounds load them (through libmpg123, from memory).
#include <cstddef>
#include <cstdint>
#include <string>

#include "kplatform/audio_pcm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kp::PcmSound sound;
  std::string why;
  if (!kp::mp3_decode(data, size, &sound, &why)) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if ((sound.channels != 1 && sound.channels != 2) || sound.frames() == 0 ||
      sound.samples.size() != sound.frames() * static_cast<size_t>(sound.channels))
    __builtin_trap();
  return 0;
}

// Two MPEG-1 layer III frames (128 kbit/s, 44100 Hz, joint stereo) of silence, and one
// mono frame at 22050 Hz (MPEG-2, 64 kbit/s).
extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  std::string stereo;
  for (int i = 0; i < 2; i++) {
    std::string frame(417, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0x64);
    stereo += frame;
  }
  add(reinterpret_cast<const uint8_t*>(stereo.data()), stereo.size());
  std::string mono(208, '\0');
  mono[0] = static_cast<char>(0xFF);
  mono[1] = static_cast<char>(0xF3);
  mono[2] = static_cast<char>(0x80);
  mono[3] = static_cast<char>(0xC4);
  add(reinterpret_cast<const uint8_t*>(mono.data()), mono.size());
}
