// Effects from a few voices (tone sweeps, filtered noise, envelopes) and music from a
// bass line, chords and a lead on a fixed scale, each scene in its own key and tempo.
#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/canvas.h"

namespace tarvesk::content {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Voice {
  double f0 = 440, f1 = 440;  // frequency sweep
  double noise = 0;           // share of noise
  double square = 0;          // share of square wave
  double attack = 0.005, length = 0.2;
  double vibrato = 0;
  double lowpass = 1.0;       // 1 = none; smaller = darker
};

// Adds one voice into out starting at start seconds, growing out with zeros when the voice runs
// past its end, so several calls on the same vector overlap and sum. A voice lasts length seconds,
// n = length * kSoundRate samples.
void render(std::vector<double>& out, const Voice& v, double start, double gain, uint32_t seed) {
  const size_t n = size_t(v.length * kSoundRate), s0 = size_t(start * kSoundRate);
  if (out.size() < s0 + n) out.resize(s0 + n, 0.0);
  double phase = 0, lp = 0;
  // The same seed always gives the same noise, so an effect sounds identical each time it is made.
  uint32_t st = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kSoundRate, u = double(i) / n;
    // The pitch glides exponentially from f0 toward f1 as u goes from 0 to 1, wobbled by vibrato
    // at 6 Hz. With f0 = 900 and f1 = 300, halfway through it is about 520 Hz.
    const double f = v.f0 * std::pow(v.f1 / v.f0, u) * (1 + v.vibrato * std::sin(2 * kPi * 6 * t));
    phase += f / kSoundRate;
    // Keeps phase in [0, 1) so the sine and the square stay precise over long notes.
    phase -= std::floor(phase);
    const double sine = std::sin(2 * kPi * phase), sq = phase < 0.5 ? 1.0 : -1.0;
    st = st * 1664525u + 1013904223u;
    // Takes 16 bits of the generator state and maps them to roughly -1..1.
    const double noise = ((st >> 8) & 0xFFFF) / 32768.0 - 1.0;
    // The noise and square shares take their part away from the sine, so the three shares sum to
    // 1.
    double x = sine * (1 - v.noise - v.square) + sq * v.square + noise * v.noise;
    // One-pole low-pass: lowpass 1 passes x unchanged, and a small value such as 0.05 follows x
    // slowly and dulls the sound.
    lp += (x - lp) * v.lowpass;
    // A linear rise over attack seconds, then a (1 - u)^2 fade that reaches zero at the voice's
    // end, so notes never end with a click.
    const double env = std::min(1.0, t / v.attack) * (1 - u) * (1 - u);
    out[s0 + i] += lp * env * gain;
  }
}

// Turns the mixed buffer into 8-bit mono PCM centred on 128.
Sound to_sound(const std::vector<double>& mix, double gain) {
  Sound s;
  s.format.tag = kFormatPcm;
  s.format.channels = 1;
  s.format.bits = 8;
  s.format.rate = kSoundRate;
  s.format.block_align = 1;
  s.format.bytes_per_second = kSoundRate;
  // Starting from a tiny peak keeps an all-silent mix from dividing by zero.
  double peak = 1e-9;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  const double k = gain / peak;  // every sound at its full loudness; the mixer sets the volume
  s.samples.reserve(mix.size());
  // The loudest sample lands 120 * gain from the centre. With gain 0.9, the positive peak becomes
  // 236 and the negative peak 20.
  for (double v : mix) s.samples.push_back(static_cast<uint8_t>(std::clamp(std::lround(128 + 120 * v * k), 0L, 255L)));
  // A sound with no samples still gets one silent sample.
  if (s.samples.empty()) s.samples.push_back(128);
  return s;
}

}  // namespace

// Picks a recipe by name and falls back to a short 800 Hz beep for any name it does not know.
Sound effect_sound(const std::string& name, int seed) {
  std::vector<double> m;
  // Seed 3 gives k = 1.09, raising those recipes' pitches by 9%. A negative seed gives a negative
  // remainder and so a k below 1.
  const double k = 1 + (seed % 7) * 0.03;  // the x and y sets differ a little
  auto is = [&](const char* n) { return name == n; };
  if (is("pick_up")) {
    // Voice fields go in order: f0, f1, noise, square, attack, length, vibrato, lowpass. Here
    // there are three rising square-tinged notes 0.07 s apart.
    for (int i = 0; i < 3; ++i) render(m, {660 * k * (1 + i * 0.26), 660 * k * (1 + i * 0.26), 0, 0.2, 0.003, 0.09}, i * 0.07, 0.8, seed);
  } else if (is("blip") || is("menu") || is("click")) {
    render(m, {is("click") ? 1500.0 : 900 * k, is("click") ? 900.0 : 1000 * k, is("click") ? 0.3 : 0, 0.3, 0.001, 0.05}, 0, 0.8, seed);
  } else if (is("charge")) {
    render(m, {300 * k, 1400 * k, 0, 0.4, 0.02, 0.35, 0.03}, 0, 0.8, seed);
  } else if (is("scrape")) {
    render(m, {200, 150, 0.8, 0, 0.002, 0.15, 0, 0.3}, 0, 1, seed);
  } else if (is("bang_small") || is("bang_medium") || is("bang_big") || is("lost") || is("roar") || is("thud")) {
    // Every name in this group other than bang_small, bang_medium and thud, namely roar and lost,
    // lasts 0.9 s.
    const double len = is("bang_small") ? 0.25 : is("bang_medium") ? 0.45 : is("thud") ? 0.2 : 0.9;
    render(m, {120 * k, 40, 0.85, 0, 0.002, len, 0, is("bang_small") ? 0.5 : 0.15}, 0, 1, seed);
    render(m, {90, 30, 0, 0, 0.002, len * 0.8}, 0, 0.6, seed + 1);
    if (is("roar")) render(m, {70, 55, 0.3, 0.4, 0.1, 1.1, 0.05, 0.2}, 0.05, 0.8, seed);
  } else if (is("enemy_fire")) {
    render(m, {900 * k, 300, 0.1, 0.5, 0.001, 0.12}, 0, 0.8, seed);
  } else if (is("ping") || is("boss_hit") || is("chime")) {
    render(m, {is("boss_hit") ? 320.0 : 1800 * k, is("boss_hit") ? 260.0 : 1700 * k, 0.1, 0.2, 0.001, is("chime") ? 0.5 : 0.14}, 0, 0.8, seed);
  } else if (is("entry")) {
    render(m, {200, 1200, 0, 0.2, 0.05, 0.6, 0.02}, 0, 0.8, seed);
  } else if (is("zap") || is("seeker") || is("shot") || is("twin") || is("extra") || is("charged")) {
    const double f0 = is("zap") ? 2400 : is("seeker") ? 700 : is("charged") ? 1800 : is("extra") ? 3000 : 1600;
    render(m, {f0 * k, f0 * 0.3, is("charged") ? 0.3 : 0.05, 0.3, 0.001, is("charged") ? 0.35 : 0.1}, 0, 0.8, seed);
    if (is("twin")) render(m, {f0 * 0.8, f0 * 0.25, 0.05, 0.3, 0.001, 0.1}, 0.03, 0.6, seed);
  } else if (is("banner")) {
    for (int i = 0; i < 4; ++i) render(m, {392.0 * (i % 2 ? 1.26 : 1) / (1 + i * 0.1), 392.0 / (1 + i * 0.1), 0, 0.3, 0.01, 0.18}, i * 0.15, 0.7, seed);
  } else if (is("wind") || is("sand") || is("rumble") || is("sizzle") || is("hum")) {
    const double f = is("rumble") ? 50 : is("hum") ? 110 : 400;
    render(m, {f, f * 0.9, is("hum") ? 0.1 : 0.9, 0, 0.15, 0.8, 0.1, is("sizzle") ? 0.7 : 0.05}, 0, 0.8, seed);
  } else if (is("thunder")) {
    render(m, {80, 30, 0.95, 0, 0.004, 1.4, 0, 0.08 + (seed % 5) * 0.02}, 0, 1, seed);
    render(m, {2000, 400, 0.9, 0, 0.001, 0.15, 0, 0.6}, 0, 0.6, seed + 3);
  } else if (is("bubbles") || is("drip") || is("splash")) {
    for (int i = 0; i < (is("drip") ? 1 : 4); ++i)
      render(m, {500.0 + i * 170, 1100.0 + i * 200, is("splash") ? 0.6 : 0, 0, 0.002, 0.06}, i * 0.05, 0.7, seed + i);
  } else if (is("sonar") || is("siren") || is("alarm")) {
    render(m, {is("sonar") ? 1200.0 : 600.0, is("sonar") ? 1150.0 : 900.0, 0, is("sonar") ? 0 : 0.5, 0.01, 0.6, is("sonar") ? 0 : 0.08}, 0, 0.8, seed);
  } else if (is("pass")) {
    render(m, {140, 70, 0.6, 0, 0.3, 0.9, 0, 0.1}, 0, 0.9, seed);
  } else if (is("heartbeat") || is("croak") || is("buzz") || is("crack") || is("shatter")) {
    const double f = is("heartbeat") ? 60 : is("croak") ? 140 : is("buzz") ? 220 : 2500;
    render(m, {f, f * 0.8, is("crack") || is("shatter") ? 0.9 : 0.1, 0.6, 0.002, is("shatter") ? 0.5 : 0.2, 0.02}, 0, 0.8, seed);
    if (is("heartbeat")) render(m, {f, f * 0.8, 0.1, 0.3, 0.002, 0.15}, 0.25, 0.7, seed);
  } else {
    render(m, {800, 800, 0, 0, 0.002, 0.05}, 0, 0.5, seed);
  }
  return to_sound(m, 0.9);
}

Sound music(int scene, bool end) {
  // A scale and a chord walk per scene; the end music plays the tonic chord rising.
  static const double kRoots[10] = {110.0, 98.0, 123.47, 87.31, 82.41, 103.83, 130.81, 116.54, 92.5, 110.0};
  static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10}, kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  const bool major = scene == 7 || scene == 3 || scene == 8;
  const int* scale = major ? kMajor : kMinor;
  // Scenes outside 1..10 are clamped onto the table's ends.
  const double root = kRoots[std::clamp(scene, 1, 10) - 1];
  auto note = [&](int degree) {
    // Floor division by 7, so negative degrees fall to lower octaves. Degree -1 gives octave -1
    // and step 6, and degree 9 gives octave 1 and step 2.
    const int oct = degree >= 0 ? degree / 7 : -1 - (-degree - 1) / 7;
    const int d = degree - oct * 7;
    return root * std::pow(2.0, oct + scale[d] / 12.0);
  };
  // Each scene is 6 BPM faster. Scene 1 runs at 102 BPM, so a beat is about 0.588 s.
  const double beat = 60.0 / (96 + scene * 6);
  std::vector<double> m;
  if (end) {
    // Degrees 7, 9 and 11 (a chord an octave up) played twice on half beats.
    for (int i = 0; i < 6; ++i) render(m, {note(7 + (i % 3) * 2), note(7 + (i % 3) * 2), 0, 0.25, 0.01, beat * 1.5}, i * beat * 0.5, 0.5, 9);
    render(m, {note(0), note(0), 0, 0.5, 0.01, beat * 4}, 0, 0.5, 9);
    // A tonic two octaves up enters on beat 3 and holds over the fade.
    render(m, {note(14), note(14), 0, 0.2, 0.02, beat * 4, 0.01}, beat * 3, 0.5, 9);
    return to_sound(m, 0.8);
  }
  const int walk[4] = {0, 5, 3, 4};  // chord roots by bar
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    // Shifting the walk by the scene starts each scene on a different chord.
    const int r = walk[(bar + scene) % 4];
    for (int b = 0; b < 8; ++b)  // bass in eighths
      render(m, {note(r - 7 + (b % 4 == 3 ? 4 : 0)), note(r - 7), 0, 0.5, 0.005, beat * 0.45, 0, 0.3}, t0 + b * beat / 2, 0.45, 1);
    for (int c = 0; c < 3; ++c)  // a held chord
      render(m, {note(r + c * 2), note(r + c * 2), 0, 0.15, 0.08, beat * 4, 0.004}, t0, 0.14, 2);
    for (int b = 0; b < 4; ++b) {  // a lead from a fixed pattern
      const int deg = r + 7 + int(hash3(scene, bar, b) % 5);
      render(m, {note(deg), note(deg), 0, 0.35, 0.01, beat * 0.9, 0.01}, t0 + b * beat, 0.28, 3);
    }
    // A short noise burst on every off-beat.
    for (int b = 0; b < 4; ++b) render(m, {60, 40, 0.9, 0, 0.001, 0.06, 0, 0.4}, t0 + b * beat + beat / 2, 0.25, 4 + b);
  }
  // Four bars of four beats: cutting the tails and padding to exactly 16 beats lets the music loop
  // without a gap.
  m.resize(size_t(16 * beat * kSoundRate));  // the loop's exact length
  return to_sound(m, 0.85);
}

}  // namespace tarvesk::content
