// Synthesis of the land's sounds. Everything loops: periodic parts fit the loop a whole
// number of times, and noisy parts are made longer than the loop and their overhang is
// faded into the start.
#include "sounds/land_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content_names.h"
#include "kplatform/files.h"

namespace content {

namespace names = content_names;

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.28318530717958647692;

const char* const kEngineIdleFile = "engine_idle.wav";
const char* const kWindFile = "wind.wav";

// A fixed-seed noise source in -1..1.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Folds the tail past `frames` into the start with a linear cross-fade, so that the end
// runs on into the beginning.
std::vector<double> loop_of(std::vector<double> signal, size_t frames) {
  const size_t overhang = signal.size() - frames;
  for (size_t i = 0; i < overhang; i++) {
    const double t = static_cast<double>(i) / static_cast<double>(overhang);
    signal[i] = signal[i] * t + signal[frames + i] * (1 - t);
  }
  signal.resize(frames);
  return signal;
}

kp::PcmSound to_pcm(const std::vector<double>& signal, double peak) {
  double top = 1e-9;
  for (double v : signal) top = std::max(top, std::abs(v));
  kp::PcmSound s;
  s.rate = kRate;
  s.channels = 1;
  s.samples.reserve(signal.size());
  for (double v : signal) s.samples.push_back(static_cast<int16_t>(std::lrint(v / top * peak * 32767)));
  return s;
}

}  // namespace

kp::PcmSound engine_idle_sound() {
  // Four cylinders at about 750 rpm: 25 firings a second, each a thump of low harmonics
  // with a burst of exhaust noise, slightly uneven from cylinder to cylinder.
  const double seconds = 2.0;
  const size_t frames = static_cast<size_t>(kRate * seconds);
  const double firing_hz = 25.0;  // 50 firings in the loop
  const double uneven[4] = {1.0, 0.82, 0.93, 0.76};
  Noise noise(0x1d1e);
  std::vector<double> out(frames + kRate / 10, 0.0);
  double smooth = 0;
  for (size_t i = 0; i < out.size(); i++) {
    const double t = static_cast<double>(i) / kRate;
    const double cycle = t * firing_hz;
    const int firing = static_cast<int>(cycle) % 4;
    const double phase = cycle - std::floor(cycle);
    const double thump = std::exp(-phase * 7.0) * uneven[firing];
    // The block's hum: the firing rate and its half (the crankshaft), with harmonics.
    double hum = 0;
    for (int h = 1; h <= 6; h++) hum += std::sin(kTwoPi * firing_hz / 2 * h * t + h * 0.7) / (h * 1.2);
    smooth += (noise.next() - smooth) * 0.18;  // low-passed exhaust noise
    out[i] = 0.55 * hum * (0.45 + 0.55 * thump) + 1.6 * smooth * thump;
  }
  return to_pcm(loop_of(out, frames), 0.7);
}

kp::PcmSound wind_sound() {
  // Noise through a resonant band-pass whose centre wanders, under slow gusts.
  const double seconds = 6.0;
  const size_t frames = static_cast<size_t>(kRate * seconds);
  Noise noise(0x57a9);
  std::vector<double> out(frames + kRate / 2, 0.0);
  double low = 0, band = 0;
  for (size_t i = 0; i < out.size(); i++) {
    const double t = static_cast<double>(i) / kRate;
    // Gusts and whistle repeat with the loop (periods of 6, 3 and 2 seconds).
    const double gust = 0.55 + 0.3 * std::sin(kTwoPi * t / 6.0) + 0.15 * std::sin(kTwoPi * t / 2.0 + 1.3);
    const double centre = 380 + 260 * std::sin(kTwoPi * t / 3.0 + 0.4) + 120 * gust;
    const double f = 2 * std::sin(kTwoPi / 2 * centre / kRate);
    const double q = 0.22;  // a state-variable filter: low, band and high outputs
    const double high = noise.next() - low - q * band;
    band += f * high;
    low += f * band;
    out[i] = (band * 0.8 + low * 0.25) * gust;
  }
  return to_pcm(loop_of(out, frames), 0.6);
}

void add_land_sounds(Scene& scene) {
  scene.add_sound({"lorry_idle", "object", names::kObjectParkedLorry, kEngineIdleFile});
  scene.add_sound({"truck_engine", "object", names::kObjectConvoyTruck, kEngineIdleFile});
  scene.add_sound({"wind", "group", names::kGroupCheckpoint, kWindFile});
}

bool write_land_sounds(const std::string& sounds_directory, std::vector<std::string>* files, std::string* error) {
  if (!kp::make_dirs(sounds_directory)) {
    *error = "cannot make the folder " + sounds_directory;
    return false;
  }
  const std::pair<const char*, kp::PcmSound> sounds[] = {{kEngineIdleFile, engine_idle_sound()},
                                                         {kWindFile, wind_sound()}};
  for (const auto& [file, sound] : sounds) {
    const std::string path = sounds_directory + "/" + file;
    if (!kp::atomic_write(path, kp::wav_encode(sound))) {
      *error = "cannot write " + path;
      return false;
    }
    files->push_back(file);
  }
  return true;
}

}  // namespace content
