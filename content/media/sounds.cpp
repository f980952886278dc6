// The game's sounds, synthesised: 16-bit mono PCM WAV at 22050 Hz. Every sound is made from
// a fixed seed, so every run writes the same bytes. Looping sounds (engines, rotor, the
// rifle's burst) are built of parts that repeat a whole number of times over the loop, so
// the last sample runs into the first without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content_names.h"
#include "kplatform/files.h"
#include "media/media.h"
#include "media/sound_list.h"

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = kSoundRate;

using Samples = std::vector<double>;

class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
  double next() {  // uniform in [-1, 1)
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ & 0xFFFFFF) / double(0x800000) - 1.0;
  }

 private:
  uint32_t s_;
};

int samples_of(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// A resonant band-pass (two-pole) filter.
class Resonator {
 public:
  Resonator(double freq, double q) { set(freq, q); }
  void set(double freq, double q) {
    const double w = 2 * kPi * freq / kRate, alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass: `k` in (0, 1], larger is brighter.
struct LowPass {
  double k, y = 0;
  double operator()(double x) { return y += k * (x - y); }
};

double env_decay(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Fades the first and last few milliseconds so a one-shot starts and ends at rest.
void soft_ends(Samples& s, double in_ms = 2, double out_ms = 12) {
  const int a = std::min<int>(static_cast<int>(s.size()) / 2, samples_of(in_ms / 1000));
  const int b = std::min<int>(static_cast<int>(s.size()) / 2, samples_of(out_ms / 1000));
  for (int i = 0; i < a; i++) s[static_cast<size_t>(i)] *= double(i) / a;
  for (int i = 0; i < b; i++) s[s.size() - 1 - static_cast<size_t>(i)] *= double(i) / b;
}

void normalise(Samples& s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
}

// ---- one-shots ------------------------------------------------------------------------

// A gunshot: a sharp crack of noise, a low thump and a short tail; `size` scales the body.
Samples gunshot(uint32_t seed, double length, double pitch, double size) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(length)));
  LowPass body{0.08 / size}, crack{0.6};
  for (size_t i = 0; i < s.size(); i++) {
    const double t = double(i) / kRate;
    const double w = n.next();
    const double thump = std::sin(2 * kPi * pitch * t * (1 - 0.3 * t / length)) * env_decay(t, 0.001, 0.03 * size);
    s[i] = crack(w) * env_decay(t, 0.0005, 0.012) * 0.9 + body(w) * env_decay(t, 0.002, 0.09 * size) * 3 + thump * 0.7;
  }
  soft_ends(s, 0.5);
  return s;
}

// Metallic clicks at the given times (seconds), each ringing at its own pitch.
Samples clicks(uint32_t seed, double length, const std::vector<std::pair<double, double>>& at) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(length)));
  for (const auto& [when, freq] : at) {
    Resonator ring(freq, 12), ring2(freq * 2.7, 18);
    const int start = samples_of(when);
    for (int i = start; i < static_cast<int>(s.size()); i++) {
      const double t = double(i - start) / kRate;
      const double e = env_decay(t, 0.0003, 0.012);
      if (t > 0.1) break;
      const double w = n.next() * e;
      s[static_cast<size_t>(i)] += ring(w) * 4 + ring2(w) * 3;
    }
  }
  soft_ends(s, 0.5);
  return s;
}

// A voice: a buzz at a pitch gliding from `f0` to `f1`, shaped by two formants, swelling
// and dying; `rough` adds breath.
Samples voice(uint32_t seed, double length, double f0, double f1, double formant1, double formant2, double rough) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(length)));
  Resonator r1(formant1, 5), r2(formant2, 7), r3(formant2 * 1.6, 9);
  double phase = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const double t = double(i) / kRate, u = t / length;
    const double f = f0 + (f1 - f0) * u + 6 * std::sin(2 * kPi * 5.5 * t);
    phase += f / kRate;
    phase -= std::floor(phase);
    const double buzz = 1 - 2 * phase + rough * n.next();
    const double e = std::sin(kPi * std::min(1.0, u * 1.15)) * (u < 0.1 ? u / 0.1 : 1);
    s[i] = (r1(buzz) * 1.0 + r2(buzz) * 0.6 + r3(buzz) * 0.25) * e;
  }
  soft_ends(s, 5, 30);
  return s;
}

// A noise band sweeping from `f0` to `f1` under an envelope: swishes, whooshes, flybys.
Samples sweep(uint32_t seed, double length, double f0, double f1, double q, double attack_part) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(length)));
  Resonator r(f0, q);
  for (size_t i = 0; i < s.size(); i++) {
    const double u = double(i) / s.size();
    r.set(f0 * std::pow(f1 / f0, u), q);
    const double e = u < attack_part ? u / attack_part : std::pow((1 - u) / (1 - attack_part), 1.5);
    s[i] = r(n.next()) * e;
  }
  soft_ends(s);
  return s;
}

// An explosion: a crack, then a low rumble dying over `length`.
Samples explosion(uint32_t seed, double length, double depth) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(length)));
  LowPass low{0.02 / depth}, low2{0.05}, crack{0.5};
  for (size_t i = 0; i < s.size(); i++) {
    const double t = double(i) / kRate;
    const double w = n.next();
    const double rumble = low2(low(w)) * 40 * env_decay(t, 0.01, length * 0.3);
    s[i] = rumble + crack(w) * env_decay(t, 0.001, 0.05) * 0.8 + std::sin(2 * kPi * 45 * t) * env_decay(t, 0.005, 0.25) * 0.5;
  }
  soft_ends(s, 1, 60);
  return s;
}

// A ricochet: a ping whistling down in pitch after a chip of noise.
Samples ricochet(uint32_t seed, double length, double f0, double f1) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(length)));
  double phase = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const double t = double(i) / kRate, u = t / length;
    phase += (f0 * std::pow(f1 / f0, u)) / kRate;
    s[i] = std::sin(2 * kPi * phase) * env_decay(t, 0.003, length * 0.4) * 0.8 + n.next() * env_decay(t, 0.0005, 0.01);
  }
  soft_ends(s);
  return s;
}

Samples radio(uint32_t seed) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(2.2)));
  Resonator band(1400, 1.2);
  double phase = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const double t = double(i) / kRate;
    double v = band(n.next()) * 0.25;  // static
    if (t < 0.16 || (t > 0.24 && t < 0.4)) v += std::sin(2 * kPi * 1200 * t) * 0.5;  // the call tone
    if (t > 0.5 && t < 2.0) {
      // A voice squeezed through the radio: a buzz in syllables.
      const double f = 140 + 30 * std::sin(2 * kPi * 1.3 * t);
      phase += f / kRate;
      phase -= std::floor(phase);
      const double syllable = std::max(0.0, std::sin(2 * kPi * 3.1 * t));
      v += band(1 - 2 * phase) * syllable * 0.6;
    }
    s[i] = v;
  }
  soft_ends(s);
  return s;
}

Samples step(uint32_t seed) {
  Noise n(seed);
  Samples s(static_cast<size_t>(samples_of(0.22)));
  LowPass thud{0.03}, grit{0.4};
  for (size_t i = 0; i < s.size(); i++) {
    const double t = double(i) / kRate;
    s[i] = thud(n.next()) * 8 * env_decay(t, 0.003, 0.03) + grit(n.next()) * env_decay(t, 0.01, 0.04) * 0.3;
  }
  soft_ends(s, 1);
  return s;
}

// ---- loops --------------------------------------------------------------------------

// Noise that repeats after exactly `n` samples: filtered round the loop twice, the second
// lap kept, so the filter's state at the end is its state at the start.
Samples loop_noise(uint32_t seed, int n, double k) {
  Noise w(seed);
  Samples white(static_cast<size_t>(n));
  for (double& v : white) v = w.next();
  Samples out(static_cast<size_t>(n));
  LowPass lp{k}, lp2{k};
  for (int lap = 0; lap < 3; lap++)
    for (int i = 0; i < n; i++) out[static_cast<size_t>(i)] = lp2(lp(white[static_cast<size_t>(i)]));
  return out;
}

// An engine: a firing note and its harmonics with a whole number of cycles over the loop,
// throbbing a whole number of times, over periodic rumble.
Samples engine(uint32_t seed, double seconds, double note, double throb, double rough) {
  const int n = samples_of(seconds);
  const double cycles = std::round(note * seconds), beats = std::round(throb * seconds);
  Samples rumble = loop_noise(seed, n, 0.03);
  Samples s(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    const double u = double(i) / n;
    double v = 0;
    for (int h = 1; h <= 6; h++) v += std::sin(2 * kPi * cycles * h * u + h * 0.7) / (h * (h % 2 ? 1.0 : 1.6));
    v *= 0.7 + 0.3 * std::sin(2 * kPi * beats * u);
    s[static_cast<size_t>(i)] = v * 0.5 + rumble[static_cast<size_t>(i)] * rough * 12;
  }
  return s;
}

// The rotor: blade slaps a whole number of times over the loop over the turbine's whine.
Samples rotor(uint32_t seed, double seconds) {
  const int n = samples_of(seconds);
  const double slaps = std::round(17 * seconds), whine = std::round(1850 * seconds);
  Samples air = loop_noise(seed, n, 0.08);
  Samples s(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    const double u = double(i) / n;
    double p = slaps * u;
    p -= std::floor(p);
    const double slap = std::exp(-p * 9);
    s[static_cast<size_t>(i)] = air[static_cast<size_t>(i)] * 10 * (0.25 + slap) + std::sin(2 * kPi * whine * u) * 0.06;
  }
  return s;
}

// The rifle's burst: shots at a steady rate, each dying away before the next, the loop
// ending where the first shot is about to start.
Samples burst(uint32_t seed, int shots, double interval) {
  Samples s(static_cast<size_t>(samples_of(shots * interval)));
  for (int k = 0; k < shots; k++) {
    Samples one = gunshot(seed + static_cast<uint32_t>(k), interval, 95 + 4 * k, 0.8);
    const size_t at = static_cast<size_t>(samples_of(k * interval));
    for (size_t i = 0; i < one.size() && at + i < s.size(); i++) s[at + i] += one[i];
  }
  return s;
}

// ---- the files ---------------------------------------------------------------------

std::string wav_bytes(const Samples& s) {
  auto u32 = [](std::string& b, uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [](std::string& b, uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  const uint32_t data = static_cast<uint32_t>(s.size() * 2);
  std::string b = "RIFF";
  u32(b, 36 + data);
  b += "WAVEfmt ";
  u32(b, 16);
  u16(b, 1);  // PCM
  u16(b, 1);  // mono
  u32(b, kRate);
  u32(b, kRate * 2);
  u16(b, 2);
  u16(b, 16);
  b += "data";
  u32(b, data);
  for (double v : s) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
    u16(b, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
  }
  return b;
}

Samples make_sound(const std::string& name, uint32_t seed) {
  // Voices: the player, the enemy, the staff, each with his own pitch and throat.
  struct Throat {
    double pitch, f1, f2;
  };
  const Throat player{150, 650, 1150}, enemy{120, 600, 1000}, staff{175, 720, 1300};
  auto cry = [&](const Throat& v, double length, double rise) {
    return voice(seed, length, v.pitch * rise, v.pitch * 0.8, v.f1, v.f2, 0.3);
  };
  auto death = [&](const Throat& v, double length, double fall) {
    return voice(seed, length, v.pitch * 1.5, v.pitch * fall, v.f1 * 1.1, v.f2, 0.45);
  };
  const std::string base = name.substr(name.find_last_of('/') + 1);
  if (base == "radio") return radio(seed);
  if (base == "step") return step(seed);
  if (base.rfind("phit", 0) == 0) return cry(player, 0.35 + 0.05 * (base.back() - '1'), 1.3 + 0.1 * (base.back() - '1'));
  if (base.rfind("vhit", 0) == 0) return cry(enemy, 0.4 + 0.05 * (base.back() - '1'), 1.4 + 0.1 * (base.back() - '1'));
  if (base.rfind("shit", 0) == 0) return cry(staff, 0.35 + 0.05 * (base.back() - '1'), 1.3 + 0.1 * (base.back() - '1'));
  if (base == "normaldeath") return death(player, 1.1, 0.55);
  if (base == "firedeath") return death(player, 1.6, 0.7);
  if (base == "autodeath") return death(player, 0.8, 0.5);
  const bool second = base.find('2') != std::string::npos;
  if (name.find("vrag/death") != std::string::npos)
    return death(enemy, (base.find("knife") != std::string::npos ? 0.7 : base.find("gren") != std::string::npos ? 1.4 : 1.0) +
                            (second ? 0.15 : 0),
                 second ? 0.6 : 0.5);
  if (name.find("sotrudnik/death") != std::string::npos)
    return death(staff, (base.find("knife") != std::string::npos ? 0.7 : base.find("gren") != std::string::npos ? 1.4 : 1.0) +
                            (second ? 0.15 : 0),
                 second ? 0.6 : 0.5);
  if (base == "m4atack") return gunshot(seed, 0.35, 95, 1.0);
  if (base == "3m4atack") return burst(seed, 8, 0.09);
  if (base == "pistolatack") return gunshot(seed, 0.3, 130, 0.7);
  if (base == "vak47atack") return gunshot(seed, 0.4, 80, 1.2);
  if (base == "sm4atack") return gunshot(seed, 0.35, 100, 1.0);
  if (base == "sbatack") return gunshot(seed, 0.45, 70, 1.4);
  if (base == "btrfire") return gunshot(seed, 0.8, 55, 2.5);
  if (base == "m4reload") return clicks(seed, 1.2, {{0.05, 2400}, {0.35, 1800}, {0.8, 2900}, {1.0, 2100}});
  if (base == "pistolreload") return clicks(seed, 0.8, {{0.05, 3100}, {0.4, 2500}, {0.65, 3300}});
  if (base == "none") return clicks(seed, 0.08, {{0.005, 3600}});
  if (base == "knifeatack") return sweep(seed, 0.3, 900, 4000, 3, 0.5);
  if (base == "grenadebrosok") {
    Samples s = sweep(seed, 0.6, 400, 1500, 2, 0.4);
    Samples pin = clicks(seed + 1, 0.6, {{0.02, 3400}});
    for (size_t i = 0; i < s.size(); i++) s[i] = s[i] + pin[i] * 0.5;
    return s;
  }
  if (base == "grenadeboom") return explosion(seed, 1.8, 1.0);
  if (base == "autoexpl") return explosion(seed, 2.8, 1.6);
  if (base.rfind("flyby", 0) == 0) return sweep(seed, 0.45 + 0.05 * (base.back() - '1'), 2600, 900, 4, 0.55);
  if (base.rfind("ric", 0) == 0) return ricochet(seed, 0.5 + 0.08 * (base.back() - '1'), 3200 - 300 * (base.back() - '1'), 1400);
  if (base == "btrroad") return engine(seed, 2.0, 36, 3, 1.0);
  if (base == "gruzroad") return engine(seed, 2.0, 44, 4, 0.8);
  if (base == "jeeproad") return engine(seed, 1.5, 62, 6, 0.5);
  if (base == "vertil") return rotor(seed, 2.0);
  if (base == "rocket") {
    Samples s = sweep(seed, 1.6, 300, 1800, 0.8, 0.08);
    Samples launch = explosion(seed + 1, 1.6, 0.6);
    for (size_t i = 0; i < s.size(); i++) s[i] = s[i] * 1.5 + launch[i] * 0.6;
    soft_ends(s);
    return s;
  }
  return {};
}

}  // namespace

const std::vector<SoundFile>& game_sounds() {
  static const std::vector<SoundFile> list = [] {
    std::vector<SoundFile> l;
    auto add = [&](const std::string& path, bool loops = false) { l.push_back({path, loops}); };
    add("Radio/radio");
    add("player/step");
    for (int k = 1; k <= 3; k++) add("player/kriki/phit" + std::to_string(k));
    for (const char* d : {"normaldeath", "firedeath", "autodeath"}) add(std::string("player/death/") + d);
    add("player/weapon/m4/m4reload");
    add("player/weapon/m4/3m4atack", true);
    add("player/weapon/m4/m4atack");
    // One folder on disk; the game spells it "Pistol" and "pistol".
    add("player/weapon/Pistol/pistolreload");
    add("player/weapon/Pistol/pistolatack");
    add("player/weapon/grenade/grenadebrosok");
    add("player/weapon/grenade/grenadeboom");
    add("player/weapon/knife/knifeatack");
    add("player/weapon/none/none");
    for (const char* who : {"vrag", "sotrudnik"}) {
      const std::string w = who, p = w == "vrag" ? "v" : "s";
      add(w + "/death/original/" + p + "1death");
      add(w + "/death/original/" + p + "2death");
      add(w + "/death/knife/" + p + "1knife");
      add(w + "/death/knife/" + p + "2knife");
      add(w + "/death/grenade/" + p + "1deathgren");
      add(w + "/death/grenade/" + p + "2deathgren");
      for (int k = 1; k <= 3; k++) add(w + "/kriki/" + p + "hit" + std::to_string(k));
    }
    add("vrag/weapon/vak47atack");
    add("sotrudnik/weapon/original/sm4atack");
    add("sotrudnik/weapon/basnya/sbatack");
    for (int k = 1; k <= 3; k++) add("bullet/flyby" + std::to_string(k));
    for (int k = 1; k <= 3; k++) add("bullet/ric" + std::to_string(k));
    add("machine/btr/btrroad", true);
    add("machine/btr/btrfire");
    add("machine/gruz/gruzroad", true);
    add("machine/jeep/jeeproad", true);
    add("machine/Explode/autoexpl");
    add("machine/Hind/vertil", true);
    add("machine/Hind/rocket");
    return l;
  }();
  return list;
}

bool write_sounds(const std::string& data_directory, std::vector<std::string>* files, std::string* error) {
  uint32_t seed = 1000;
  for (const SoundFile& f : game_sounds()) {
    Samples s = make_sound(f.path, seed++);
    if (s.empty()) {
      *error = "no recipe for the sound " + f.path;
      return false;
    }
    normalise(s, 0.85);
    const std::string rel = std::string(content_names::kSoundDirectory) + "/" + f.path + ".wav";
    const std::string path = data_directory + "/" + rel;
    if (!kp::make_dirs(path.substr(0, path.find_last_of('/'))) || !kp::atomic_write(path, wav_bytes(s))) {
      *error = "cannot write " + path;
      return false;
    }
    files->push_back(rel);
  }
  return true;
}

}  // namespace content
