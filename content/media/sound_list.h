// The sounds the game plays, by their paths under the sound folder (without ".wav"), and
// which of them loop.
#pragma once
#include <string>
#include <vector>

namespace content {

inline constexpr int kSoundRate = 22050;  // 16-bit mono PCM

struct SoundFile {
  std::string path;    // e.g. "machine/btr/btrroad"
  bool loops = false;  // played over and over: its end must run into its start
};
const std::vector<SoundFile>& game_sounds();

}  // namespace content
