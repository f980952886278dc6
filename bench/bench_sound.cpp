// Sound: the mixer with 32 looping voices (flat and positional, 11025 to 48000 Hz sources,
// resampled) producing 44100 Hz stereo, reported as `realtime_x` (seconds of sound mixed
// per second of one core) and `x_memcpy` (a ratio to a memcpy of the output's bytes in the
// same run); and the listener update of 64 playing positional sounds on objects (null
// audio tier), as `x_geometry`, a ratio to reading the 64 locations and carrying them
// into camera space alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "kavrel_api.h"
#include "kplatform/audio_mixer.h"
#include "kplatform/audio_pcm.h"
#include "kplatform/paths.h"
#include "media/sound_system.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"
#include "memcpy_reference.h"

namespace {

using WallClock = std::chrono::steady_clock;

double seconds_since(WallClock::time_point t0) {
  return std::chrono::duration<double>(WallClock::now() - t0).count();
}

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}


kp::PcmSound tone(int rate, int channels, double hz, double seconds) {
  kp::PcmSound s;
  s.rate = rate;
  s.channels = channels;
  for (int i = 0; i < static_cast<int>(rate * seconds); i++)
    for (int c = 0; c < channels; c++)
      s.samples.push_back(static_cast<int16_t>(std::lrint(3000 * std::sin(2 * 3.14159265358979 * hz * i / rate))));
  return s;
}

void BM_Mix32Voices44100(benchmark::State& state) {
  kp::Mixer mixer(44100, 32);
  const int rates[] = {11025, 22050, 44100, 48000};
  for (int v = 0; v < 32; ++v) {
    kp::VoiceStart start;
    start.sound = std::make_shared<const kp::PcmSound>(tone(rates[v % 4], 1 + v % 2, 200 + 37 * v, 1.0));
    start.loop = true;
    start.positional = v % 3 != 0;
    start.min_distance = 2;
    start.max_distance = 1000;
    start.position[0] = static_cast<float>(v - 16);
    start.position[2] = static_cast<float>(v % 5 * 3);
    const int voice = mixer.play(start);
    mixer.set_volume(voice, 255 - 4 * v);
    if (v % 4 == 1) mixer.set_frequency(voice, 23000 + 100 * v);  // off the source's own rate
  }
  const int frames = 1024;  // one SDL callback's worth
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  const double memcpy_s = memcpy_seconds(out.size() * sizeof(int16_t));
  const auto start = WallClock::now();
  const double cpu_start = thread_cpu_seconds();
  for (auto _ : state) {
    mixer.mix(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  const double n = state.iterations() ? double(state.iterations()) : 1;
  const double per = seconds_since(start) / n, cpu = (thread_cpu_seconds() - cpu_start) / n;
  // One core's share: the thread's own time, so that other work on the machine does not count.
  state.counters["realtime_x"] = cpu > 0 ? (frames / 44100.0) / cpu : 0;
  state.counters["x_memcpy"] = per / memcpy_s;
}
BENCHMARK(BM_Mix32Voices44100)->Unit(benchmark::kMicrosecond);

void BM_ListenerUpdate64Sounds(benchmark::State& state) {
  const std::string dir = kp::make_temp_dir("kavrel-bench-sound-");
  const std::string wav = dir + "/hum.wav";
  std::ofstream(wav, std::ios::binary) << kp::wav_encode(tone(22050, 1, 110, 0.5));
  sound_manager_choose_tier(kp::AudioTier::null);
  if (Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE) != 0) {
    state.SkipWithError("no world");
    return;
  }
  std::vector<KAVREL_HANDLE> objects;
  for (int i = 0; i < 64; i++) {
    KAVREL_HANDLE o = Kavrel_object_create("hum");
    Kavrel_object_set_location(o, 30.0 * (i % 8), 40.0 * (i / 8), 5);
    KAVREL_HANDLE s = Kavrel_sound_load(wav.c_str(), o, 1000);
    if (!s || Kavrel_sound_play(s, 1) != 0) {
      state.SkipWithError("no sound");
      return;
    }
    objects.push_back(o);
  }
  KAVREL_HANDLE camera = Kavrel_camera_get_current();
  Camera* c = camera_get_current();
  // The reference: the geometry alone.
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const int n = 2000;
    auto t0 = WallClock::now();
    for (int k = 0; k < n; k++) {
      double sum = 0;
      for (KAVREL_HANDLE o : objects) {
        double w[3], cam[3];
        Kavrel_object_get_location(o, &w[0], &w[1], &w[2]);
        camera_update(c);
        camera_world_to_camera_point(c, w, cam);
        sum += cam[0] + cam[1] + cam[2];
      }
      benchmark::DoNotOptimize(sum);
    }
    best = std::min(best, seconds_since(t0) / n);
  }
  int turn = 0;
  const auto start = WallClock::now();
  for (auto _ : state) {
    Kavrel_camera_modify_head_angle(camera, (++turn % 2) ? 1 : -1);  // the listener moves
    Kavrel_sound_update_listener();
  }
  const double per = state.iterations() ? seconds_since(start) / double(state.iterations()) : 0;
  state.counters["x_geometry"] = per / best;
  state.counters["geometry_us"] = best * 1e6;
  Kavrel_engine_close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ListenerUpdate64Sounds)->Unit(benchmark::kMicrosecond);

}  // namespace
