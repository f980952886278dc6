// The shipped data files, written through the game's own writers: for every scene its
// palettes, loading picture, sprite pictures, layouts, schedule, effects and music, then
// the cut-scene, the high-score table and the settings an installation starts with.
#include "content/arcade_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "catalogue/catalogue.h"
#include "content/levels.h"
#include "content/palettes.h"
#include "content/pictures.h"
#include "content/sounds.h"
#include "core/game.h"
#include "data/high_scores.h"
#include "data/layout.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/scene_files.h"
#include "data/sound_file.h"
#include "devices/platform_devices.h"
#include "kplatform/files.h"
#include "kplatform/settings.h"
#include "video/avi.h"
#include "video/jpeg_frames.h"

namespace tarvesk {

namespace {

bool put(const std::string& dir, const std::string& name, const std::string& bytes) {
  if (name.empty()) return true;
  const std::string path = dir + "/" + name;
  if (kp::atomic_write(path, bytes)) return true;
  std::fprintf(stderr, "tarvesk-content: cannot write %s\n", path.c_str());
  return false;
}

// The settings of a fresh installation, as the game's key holds them, in a settings
// root of their own inside the data folder ("settings/"): sound and music on at full
// volume, speakers the right way round, no joystick, normal priority.
bool write_installed_settings(const std::string& native_dir) {
  const std::string before = kp::settings_root();
  kp::settings_set_root(native_dir + "/settings");
  const struct {
    const char* name;
    uint32_t value;
  } values[] = {{"files_music", 1}, {"files_sound", 1}, {"volume_music", 9}, {"volume_sound", 9},
                {"channel_speaker", 1}, {"joypad", 0}, {"priority", 0}};
  bool ok = kp::settings_create_key(kSettingsKey);
  for (const auto& v : values) ok = ok && kp::settings_write_dword(kSettingsKey, v.name, v.value);
  kp::settings_set_root(before);
  if (!ok) std::fprintf(stderr, "tarvesk-content: cannot write the settings in %s/settings\n", native_dir.c_str());
  return ok;
}

}  // namespace

bool write_arcade_content(const std::string& native_dir) {
  if (!kp::make_dirs(native_dir)) {
    std::fprintf(stderr, "tarvesk-content: cannot make %s\n", native_dir.c_str());
    return false;
  }
  std::set<std::string> written;
  std::map<std::string, const char*> effects;  // file -> its sound (the first scene naming it)
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneFiles& files = *scene_files(scene);
    const SceneInfo& info = *scene_info(scene);
    const std::string palette = write_palette(content::scene_palette(scene));
    if (!put(native_dir, files.palette, palette) || !put(native_dir, files.loading_palette, palette)) return false;
    if (!files.loading_picture.empty() &&
        !put(native_dir, files.loading_picture, write_picture(content::loading_picture(scene))))
      return false;
    for (uint16_t id : info.pictures) {
      const PictureInfo* p = find_picture(id);
      if (!written.insert(p->file).second) continue;
      if (!put(native_dir, p->file, write_picture(content::draw_picture(*p)))) return false;
    }
    if (!files.layout.empty() && !put(native_dir, files.layout, write_layout(content::level_layout(scene)))) return false;
    if (!files.schedule.empty() && !put(native_dir, files.schedule, write_schedule(content::level_schedule(scene))))
      return false;
    for (int slot = 0; slot < info.effect_count; ++slot) {
      const EffectInfo& e = info.effects[static_cast<size_t>(slot)];
      if (!e.name.empty()) effects.emplace(e.name, e.sound);
    }
    if (!put(native_dir, files.music, write_sound(content::music(scene, false)))) return false;
    if (!put(native_dir, files.end_music, write_sound(content::music(scene, true)))) return false;
  }
  for (const auto& [name, sound] : effects) {
    uint32_t seed = 0;  // from the name, so the x and y sets and each scene's own differ a little
    for (char ch : name) seed = seed * 31u + static_cast<unsigned char>(ch);
    if (!put(native_dir, name, write_sound(content::effect_sound(sound, static_cast<int>(seed & 0xFFFF))))) return false;
  }
  // The table used when there is no file lets no score in (every entry 999999); the
  // shipped one has scores a player can beat.
  if (!put(native_dir, kHighScoreFile, write_high_scores(shipped_high_scores()))) return false;
  if (!put(native_dir, kVideoFile, make_cut_scene())) return false;
  return write_installed_settings(native_dir);
}

namespace {

constexpr int kCutWidth = 800, kCutHeight = 600, kCutFrames = 36;
constexpr uint32_t kCutUsecPerFrame = 66667;  // 15 frames a second
constexpr uint32_t kCutSoundRate = 22050;

// A fixed pseudo-random sequence, so the file is the same on every build.
uint32_t next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void put(std::vector<uint8_t>& rgb, int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= kCutWidth || y >= kCutHeight) return;
  uint8_t* p = &rgb[(size_t(y) * kCutWidth + size_t(x)) * 3];
  p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
  p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
  p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

std::vector<uint8_t> cut_scene_frame(int k) {
  std::vector<uint8_t> rgb(size_t(kCutWidth) * kCutHeight * 3);
  // Sky: deep blue at the top to violet at the horizon.
  for (int y = 0; y < kCutHeight; ++y)
    for (int x = 0; x < kCutWidth; ++x) put(rgb, x, y, 10 + y / 12, 8 + y / 30, 40 + y / 6);
  // Stars drift left, the near ones faster.
  uint32_t seed = 12345;
  for (int i = 0; i < 260; ++i) {
    int depth = 1 + int(next(seed) % 3);
    int x = int((next(seed) % kCutWidth + kCutWidth * 4 - k * depth * 3) % kCutWidth);
    int y = int(next(seed) % 420);
    int v = 120 + depth * 40;
    put(rgb, x, y, v, v, v + 20);
    if (depth == 3) put(rgb, x + 1, y, v, v, v + 20);
  }
  // The planet, lit from the upper left.
  const int cx = 560, cy = 700, radius = 330;
  for (int y = cy - radius; y < kCutHeight; ++y)
    for (int x = cx - radius; x < cx + radius; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy > radius * radius) continue;
      const double lit = std::clamp(0.35 - (dx + dy) / (2.5 * radius), 0.05, 1.0);
      const int band = ((y + dx / 6) / 14) % 3;
      put(rgb, x, y, int((90 + band * 25) * lit * 1.6), int((60 + band * 10) * lit * 1.4), int(50 * lit));
    }
  // The craft crosses from the left, its engine glowing.
  const int px = -120 + k * 26, py = 250 - k * 2;
  // A hull with its nose to the right and swept wings; the flame trails behind it.
  for (int y = -8; y <= 8; ++y)
    for (int x = -50; x <= 60 - std::abs(y) * 5; ++x) put(rgb, px + x, py + y, 170 + x / 2, 180 + x / 3, 200);
  for (int y = 9; y <= 30; ++y)
    for (int x = -40 + (y - 9); x <= 10 - (y - 9); ++x) {
      put(rgb, px + x - (y - 9), py + y, 110, 120, 150);
      put(rgb, px + x - (y - 9), py - y, 130, 140, 170);
    }
  for (int y = -6; y <= 6; ++y)
    for (int x = 0; x < 30 + (k % 3) * 6 - std::abs(y) * 2; ++x)
      put(rgb, px - 52 - x, py + y, 255, 220 - x * 4, 80 - x * 2);
  return rgb;
}

}  // namespace

std::string make_cut_scene() {
  MovieToWrite m;
  m.width = kCutWidth;
  m.height = kCutHeight;
  m.usec_per_frame = kCutUsecPerFrame;
  for (int k = 0; k < kCutFrames; ++k) m.frames.push_back(encode_jpeg_rgb(cut_scene_frame(k).data(), kCutWidth, kCutHeight, 85));
  // The engine's hum: a low tone with a slow swell, fading in and out, 8-bit mono.
  m.has_sound = true;
  m.sound_format.channels = 1;
  m.sound_format.bits = 8;
  m.sound_format.rate = kCutSoundRate;
  m.sound_format.block_align = 1;
  m.sound_format.bytes_per_second = kCutSoundRate;
  const size_t samples = size_t(kCutSoundRate) * kCutFrames * kCutUsecPerFrame / 1000000;
  constexpr double kPi = 3.14159265358979323846;
  for (size_t i = 0; i < samples; ++i) {
    const double t = double(i) / kCutSoundRate;
    const double envelope = std::min({1.0, t * 2, (double(samples) - double(i)) / kCutSoundRate * 2});
    const double swell = 0.6 + 0.4 * std::sin(2 * kPi * 0.5 * t);
    const double v = std::sin(2 * kPi * 55 * t) * 0.6 + std::sin(2 * kPi * 110.5 * t) * 0.3;
    m.sound.push_back(static_cast<uint8_t>(std::lround(128 + 100 * envelope * swell * v)));
  }
  return write_avi(m);
}

}  // namespace tarvesk
