// The game's media as the build wrote them: the four soldiers load through the engine with
// their 24 sequences, frame minimums, muzzle triangles and size; every sound decodes (read
// by a reader of this test's own) and the looping ones join without a click; the pictures
// have the sizes the game window gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "content_names.h"
#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "kplatform/paths.h"
#include "media/sound_list.h"
#include "soldiers/soldier.h"
#include "support/content_test.h"

namespace names = content_names;

namespace {

std::string data(const std::string& rel) { return std::string(KAVREL_BUILT_DATA_DIR) + "/" + rel; }

// ---- soldiers ----

struct ModelCase {
  const char* file;
  bool detailed;
  std::vector<const char*> muzzles;  // polygon names the game looks up
};
const ModelCase kModels[] = {{"ESoldier.md2", true, {"idle0163"}},
                             {"lESoldier.md2", false, {"idle010"}},
                             {"NSoldier.md2", true, {"idle0127", "idle0163"}},
                             {"lNSoldier.md2", false, {"idle010"}}};

TEST(SoldierModels, LoadWithEverySequenceTheirMuzzlesAndSize) {
  const std::map<std::string, int> minimum = {{"reload", 13}, {"reload_s", 8}, {"s_d_b", 8},
                                              {"s_d_f", 8},     {"s_d_b_e", 8},  {"s_d_f_e", 8}};
  for (const ModelCase& m : kModels) {
    SCOPED_TRACE(m.file);
    content_test::EngineSession session;
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
    const std::string path = data(std::string(names::kModelsDirectory) + "/" + m.file);
    KAVREL_HANDLE o = Kavrel_object_create_from_file(path.c_str());
    ASSERT_NE(o, nullptr) << Kavrel_engine_get_last_error();
    KAVREL_HANDLE anim = Kavrel_object_get_3D_animation(o);
    ASSERT_NE(anim, nullptr);
    // The 24 sequences in order, "idle" first, each long enough for the frame the game waits for.
    std::vector<std::string> seen;
    for (KAVREL_HANDLE s = Kavrel_3D_sequence_get_first(anim); s; s = Kavrel_3D_sequence_get_next(s)) {
      seen.push_back(Kavrel_3D_sequence_get_name(s));
      const auto at_least = minimum.find(seen.back());
      EXPECT_GE(Kavrel_3D_sequence_get_number_of_frames(s), at_least == minimum.end() ? 1 : at_least->second)
          << seen.back();
    }
    ASSERT_EQ(seen.size(), 24u);
    for (size_t i = 0; i < 24; i++) EXPECT_EQ(seen[i], names::kSequences[i]);
    // Frame 0 is "idle01": its triangles are the object's polygons "idle01<n>".
    const int triangles = Kavrel_object_get_number_of_polygons(o);
    EXPECT_GE(triangles, m.detailed ? 64 : 1);
    for (const char* muzzle : m.muzzles) EXPECT_NE(Kavrel_object_get_polygon(o, muzzle), nullptr) << muzzle;
    // About 60 to 65 units tall.
    double box[6];
    ASSERT_EQ(Kavrel_object_get_bounding_box(o, box), 0);
    EXPECT_GE(box[5] - box[2], 60);
    EXPECT_LE(box[5] - box[2], 65);
  }
}

TEST(SoldierModels, ThePlayersBodyStopsShotsFromEverySideWithTheEyeInside) {
  // The player's body is the low enemy model with the eye at its middle; the engine's test
  // against an object skips the sides with the eye behind them, so shots must meet the
  // shell seen from inside.
  content_test::EngineSession session;
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  KAVREL_HANDLE body =
      Kavrel_object_create_from_file(data(std::string(names::kModelsDirectory) + "/lESoldier.md2").c_str());
  ASSERT_NE(body, nullptr);
  Kavrel_object_set_location(body, 0, 0, 100);
  KAVREL_HANDLE eye = Kavrel_camera_create("eye");
  Kavrel_camera_set_location(eye, 1, 0, 100);  // the body chases the eye 1 behind it
  Kavrel_camera_set_direction(eye, -1, 0, 0);
  ASSERT_EQ(Kavrel_engine_set_default_rendering_window_size(0, 0, 64, 48), 0);
  ASSERT_NE(Kavrel_engine_render_on_bitmap(nullptr, eye), nullptr);
  for (int k = 0; k < 8; k++) {
    const double a = k * 3.14159265358979323846 / 4, d[2] = {std::cos(a), std::sin(a)};
    const double from[3] = {300 * d[0], 300 * d[1], 100}, to[3] = {-300 * d[0], -300 * d[1], 100};
    KAVREL_HANDLE polygon = nullptr, object = nullptr;
    double hit[3];
    EXPECT_EQ(Kavrel_engine_is_movement_possible(from, to, &polygon, hit, &object), 0) << "a shot from " << k * 45;
    EXPECT_EQ(object, body) << "a shot from " << k * 45;
  }
  // Without such a shell (the detailed model) shots pass through the body round the eye.
  Kavrel_object_disable(body);
  KAVREL_HANDLE detailed =
      Kavrel_object_create_from_file(data(std::string(names::kModelsDirectory) + "/ESoldier.md2").c_str());
  ASSERT_NE(detailed, nullptr);
  Kavrel_object_set_location(detailed, 0, 0, 100);
  int through = 0;
  for (int k = 0; k < 8; k++) {
    const double a = k * 3.14159265358979323846 / 4, d[2] = {std::cos(a), std::sin(a)};
    const double from[3] = {300 * d[0], 300 * d[1], 100}, to[3] = {-300 * d[0], -300 * d[1], 100};
    KAVREL_HANDLE polygon = nullptr, object = nullptr;
    double hit[3];
    through += Kavrel_engine_is_movement_possible(from, to, &polygon, hit, &object) == 1;
  }
  EXPECT_GT(through, 0);
}

TEST(SoldierModels, MuzzleIsTheRiflesEndAheadOfTheManInEveryFrame) {
  // Authored facing +x: in every frame of the standing sequences the muzzle triangle is the
  // model's farthest point along +x, at chest height.
  for (const content::SoldierModelPlan& plan : content::soldier_model_plans()) {
    SCOPED_TRACE(plan.file);
    const md2::Model m = content::make_soldier_model(plan);
    ASSERT_EQ(m.frames[0].name, "idle01");
    EXPECT_EQ(m.skin_width, content::kSkinSize);
    for (int muzzle : plan.muzzles) {
      ASSERT_LT(static_cast<size_t>(muzzle), m.triangles.size());
      for (size_t f = 0; f < m.frames.size(); f++) {
        const std::string& name = m.frames[f].name;
        if (name.rfind("shoot", 0) && name.rfind("idle", 0)) continue;  // standing and kneeling poses
        const auto& v = m.frames[f].vertices;
        double max_x = -1e9, lo = 1e9, hi = -1e9;
        for (const auto& p : v) {
          max_x = std::max<double>(max_x, p[0]);
          lo = std::min<double>(lo, p[2]);
          hi = std::max<double>(hi, p[2]);
        }
        const auto& t = m.triangles[static_cast<size_t>(muzzle)];
        const auto& tip = v[t.vertices[0]];
        EXPECT_GT(tip[0], max_x - 3) << name;
        EXPECT_GT(tip[2], lo + (hi - lo) * 0.3) << name;
      }
    }
  }
}

// ---- sounds ----

struct Wav {
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// A RIFF reader: chunks walked by their sizes, every size checked against the file.
bool read_wav(const std::string& bytes, Wav* out, std::string* why) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) {
    *why = "not a RIFF WAVE file";
    return false;
  }
  bool have_fmt = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = le32(bytes, at + 4);
    if (size > bytes.size() - at - 8) {
      *why = "chunk " + id + " runs past the end";
      return false;
    }
    if (id == "fmt " && size >= 16) {
      out->format = le16(bytes, at + 8);
      out->channels = le16(bytes, at + 10);
      out->rate = static_cast<int>(le32(bytes, at + 12));
      out->bits = le16(bytes, at + 22);
      have_fmt = true;
    } else if (id == "data") {
      if (!have_fmt || out->bits != 16) {
        *why = "data before a 16-bit format";
        return false;
      }
      for (uint32_t i = 0; i + 1 < size; i += 2) out->samples.push_back(static_cast<int16_t>(le16(bytes, at + 8 + i)));
      return true;
    }
    at += 8 + size + (size & 1);
  }
  *why = "no data chunk";
  return false;
}

TEST(GameSounds, EverySoundDecodesAndLoopsJoinWithoutAClick) {
  ASSERT_EQ(content::game_sounds().size(), 51u);
  for (const content::SoundFile& s : content::game_sounds()) {
    SCOPED_TRACE(s.path);
    // The game's spelling (any case, "\" separators) finds the file.
    std::string game = std::string("vuzuroviv\\sound\\") + s.path + ".wav", real;
    for (char& c : game) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(kp::path_resolve(kp::path_join(KAVREL_BUILT_DATA_DIR, game), &real)) << game;
    Wav w;
    std::string why;
    ASSERT_TRUE(read_wav(content_test::read_bytes(real), &w, &why)) << why;
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, content::kSoundRate);
    ASSERT_GT(w.samples.size(), 1000u);
    EXPECT_LT(w.samples.size(), size_t(content::kSoundRate) * 6);
    int peak = 0, step = 0;
    for (size_t i = 0; i < w.samples.size(); i++) {
      peak = std::max(peak, std::abs(int(w.samples[i])));
      if (i) step = std::max(step, std::abs(int(w.samples[i]) - int(w.samples[i - 1])));
    }
    EXPECT_GT(peak, 20000) << "loud enough";
    const int first = w.samples.front(), last = w.samples.back();
    if (s.loops) {
      // The last sample runs into the first no harder than the sound moves anywhere else.
      EXPECT_LE(std::abs(first - last), step) << "a click where the loop joins";
    } else {
      EXPECT_LE(std::abs(first), 300) << "starts at rest";
      EXPECT_LE(std::abs(last), 300) << "ends at rest";
    }
  }
  const std::vector<std::string> loops = {"machine/btr/btrroad", "machine/gruz/gruzroad", "machine/jeep/jeeproad",
                                          "machine/Hind/vertil", "player/weapon/m4/3m4atack"};
  for (const std::string& l : loops) {
    bool found = false;
    for (const content::SoundFile& s : content::game_sounds()) found |= s.path == l && s.loops;
    EXPECT_TRUE(found) << l;
  }
}

// ---- pictures ----

TEST(GamePictures, SplashesAndFormPicturesHaveTheirSizes) {
  const std::tuple<const char*, int, int> fixed[] = {{"Prizel", 16, 16}, {"Prizel2", 16, 16}, {"Radio", 128, 32},
                                                     {"Image2", 800, 60}};
  for (const auto& [name, w, h] : fixed) {
    kp::Image img;
    ASSERT_TRUE(kp::bmp_read(data(std::string(names::kFormDirectory) + "/" + name + ".bmp"), &img)) << name;
    EXPECT_EQ(img.width, w) << name;
    EXPECT_EQ(img.height, h) << name;
  }
  // Crosshairs are drawn with OR: their background is black.
  kp::Image cross;
  ASSERT_TRUE(kp::bmp_read(data(std::string(names::kFormDirectory) + "/Prizel.bmp"), &cross));
  const kp::PaletteEntry corner = cross.colour_at(0, 0);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0);
  for (const char* w : {"M4", "Pistol", "Grenade", "Knife"}) {
    kp::Image img;
    EXPECT_TRUE(kp::bmp_read(data(std::string(names::kFormDirectory) + "/" + w + ".bmp"), &img)) << w;
  }
  content_test::EngineSession session;
  for (const char* splash : {"Kavrel.jpg", "logo.jpg"}) {
    const std::string path = data(std::string(names::kIntroDirectory) + "/" + splash);
    ASSERT_TRUE(content_test::read_bytes(path).size() > 1000) << splash;
    KAVREL_PICTURE p = Kavrel_utilities_load_bitmap_from_file(path.c_str());
    ASSERT_NE(p, nullptr) << splash << ": " << Kavrel_engine_get_last_error();
    int width = 0, height = 0;
    Kavrel_utilities_get_bitmap_size(p, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    Kavrel_utilities_delete_bitmap(p);
  }
}

}  // namespace
