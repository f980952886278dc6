// The gameplay catalogue: every object kind (sprite identifier) with its drawing layer,
// family, strength, score, collision grid, contact damage, picture and frames, sounds and
// remains; every picture with its size and look; each scene's pictures (its sprite list),
// kinds, effects, constants and tables. One table for the game and for tarvesk-content,
// which draws every picture and sound named here. arcade/CATALOGUE.md describes it.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvesk {

constexpr int kLayers = 19;
constexpr int kFirstSpriteId = 1, kLastSpriteId = 1125;

// Drawing layers, drawn in increasing order.
enum Layer : uint8_t {
  LAYER_SKY = 0,           // far backdrop (layer-1 scrolling)
  LAYER_FAR = 1,           // far scenery (layer-1 scrolling); title decoration
  LAYER_GROUND = 2,        // scenery at the scroll's own speed
  LAYER_GROUND_UNITS = 3,
  LAYER_END_ENEMY = 4,
  LAYER_FLYERS = 5,
  LAYER_ENEMY_SHOTS = 6,
  LAYER_PICK_UPS = 7,
  LAYER_EXPLOSIONS = 8,
  LAYER_SMOKE = 9,         // smoke and trails
  LAYER_PLAYER_SHOTS = 10,
  LAYER_CRAFT = 11,
  LAYER_CRAFT_EXPLOSIONS = 12,
  LAYER_FLASHES = 13,
  LAYER_NEAR = 14,         // near scenery (layer-2 scrolling); the overlay goes below it
  LAYER_PANEL = 15,
  LAYER_INDICATORS = 16,
  LAYER_BANNERS = 17,      // banners, the pause menu, the title's buttons, knobs and switches
  LAYER_TEXT = 18,         // glyphs
};

enum class Family : uint8_t {
  scenery_far,    // layer-1 scenery: screen x = position - layer-1 position + 800
  scenery_near,   // layer-2 scenery: the same with the layer-2 position
  set_piece,      // fixed: stays at its screen position, or at the scroll's speed on the ground
  path_flyer,     // follows one of its level's paths
  ground_unit,    // screen x = position - scroll position + 800
  enemy_shot,
  explosion,      // explosions, impacts, smoke and trails
  pick_up,
  end_enemy,      // a level's end enemy, harmed only once the scroll has ended
  banner,
  widget,         // status indicators, the pause menu, the title's controls
  glyph,
  craft,          // the player's craft and its entry
  player_shot,
};

// The collision grid a kind registers in. The craft tests the hostile-body grid (a
// scrape), then the second and the third (the contact rule); the player's shots test the
// third (pick-ups passed over), then the hostile-body grid (the shot ends).
enum class Grid : uint8_t { none, body, second, third };

enum class PickUp : uint8_t { none, weapon2, energy, weapon3, weapon1, life, extra_weapon, shield };

struct Box {
  int16_t x = 0, y = 0, w = 0, h = 0;  // within a frame
};

// How tarvesk-content draws a picture (the game only needs its size).
enum class Look : uint8_t {
  craft, craft_alt, trail, shot, charged_shot, beam, impact, explosion, smoke, flash,
  pick_up, panel, lamp, digits, weapon_mark, gauge, banner, menu,
  sky, far_range, ground_strip, near_rocks, building, plant,
  flyer_dart, flyer_saucer, flyer_wing, flyer_jelly, walker, tank, turret, mine, enemy_shot,
  end_enemy, glyph, title_backdrop, button, knob, switch_, decoration, roll, ending_backdrop,
};

// A picture: frames side by side in one row, each frame_w x frame_h.
struct PictureInfo {
  uint16_t id;          // key of the picture (catalogue-wide)
  const char* file;     // its file name
  uint16_t frame_w, frame_h;
  uint8_t frames;
  bool keyed;           // palette index 255 is transparent
  Look look;
  uint8_t ramp;         // the palette ramp the picture is drawn in (palette.h of content)
  uint8_t variant;      // a look's variation (shape seed)
};

// Remains and sounds of a kind: effect slots (-1 none) and the sprite left behind.
struct KindInfo {
  uint16_t id;
  const char* name;
  Family family;
  uint8_t layer;
  int16_t strength;         // taken when the object is made; below 0 ends it
  uint16_t score;           // added when an enemy routine destroys it
  Grid grid;
  uint16_t contact_rate;    // energy per 10 ms of contact (10 = one unit a ms); 0: harmless
  uint16_t picture;         // PictureInfo id; 0: no picture (a kind that only sets values)
  uint8_t first_frame, frames;
  uint16_t frame_ms;        // animation step; 0: still
  Box box;                  // collision box within a frame
  int8_t hit_effect;        // a shot's hit sound / a body's sound when hit
  int8_t end_effect;        // sound when destroyed
  uint16_t remains;         // sprite spawned where it ends (impact or explosion); 0: none
  PickUp pick_up;
};

// Every kind and every picture; sorted by id, ids unique.
std::span<const KindInfo> kinds();
std::span<const PictureInfo> pictures();
// nullptr for an id that names no kind / picture.
const KindInfo* find_kind(int id);
const PictureInfo* find_picture(int id);

// Fixed identifiers.
namespace sprite {
constexpr uint16_t kCraft = 1, kCraftAlt = 2, kCraftTrailBubbles = 3;
constexpr uint16_t kLifeLamp1 = 105;       // 105-113
constexpr uint16_t kChargeLamp1 = 114;     // 114-123
constexpr uint16_t kScoreDigit1 = 124;     // 124-129, units first
constexpr uint16_t kWeaponMark0 = 130, kWeaponMark3 = 131, kWeaponMark2 = 132, kWeaponMark1 = 133;
constexpr uint16_t kExtraWeaponMark = 134, kSpareLifeMark = 135, kAltCraftMark = 136;
constexpr uint16_t kShieldLamp1 = 137;     // 137-139
constexpr uint16_t kPanel = 140;
constexpr uint16_t kGauge1 = 141;          // 141-148: segment k at 139 + 2k, its edge at 140 + 2k
constexpr uint16_t kExtraShot = 149;
constexpr uint16_t kShot0 = 156, kCharged1 = 157, kCharged2 = 158, kCharged3 = 159;
constexpr uint16_t kCraftEntry = 166, kCraftEntryGlow = 348, kShot349 = 349;
constexpr uint16_t kShield167 = 167, kShield168 = 168;
constexpr uint16_t kCraftExplosion = 197, kFinalExplosion = 203;
constexpr uint16_t kCraftLostBanner = 198, kGameOverBanner = 199;
constexpr uint16_t kPauseMenu = 200, kMenuLine = 201, kVolumeBar = 202;  // lines: 4 frames, then lit
constexpr uint16_t kTitleBackdrop = 940, kMinimise = 941, kQuit = 942, kSpeakerLeft = 943, kSpeakerSwap = 944,
                   kSpeakerRight = 945, kSoundKnob = 946, kMusicKnob = 947, kSoundSwitch = 948, kMusicSwitch = 949,
                   kJoystickSwitch = 950, kStart = 951;
constexpr uint16_t kLightning = 1125;
constexpr std::array<uint16_t, 11> kEndEnemies = {195, 330, 331, 488, 592, 707, 822, 1023, 1024, 1025, 1122};
constexpr uint16_t kCountedEndEnemy = 1122;  // an end enemy only while its counter is 0 or less
constexpr std::array<uint16_t, 2> kShotProof = {486, 490};
constexpr std::array<uint16_t, 4> kFieldProof = {335, 486, 490, 794};
}  // namespace sprite

bool is_end_enemy(int id);

// Which vertical view offset an object of a kind is drawn with: 0 none (the panel, its
// indicators, banners, text), 1 the craft's own (ground, units, flyers, shots), 2 the far
// one (2/5 of it), 3 the near one (3/2 of it).
int draw_mode(const KindInfo& kind);

// Effect numbers the game plays by number.
namespace effect {
constexpr int kPickUp = 0, kBlip = 1, kChargeReady = 2, kScrape = 3, kSmallBang = 4, kMediumBang = 5,
              kBigBang = 6, kEnemyFire = 7, kCraftLost = 8, kClick = 9, kPing = 10, kCraftEntry = 11,
              kShot2 = 12, kShot3 = 13, kChargedShot = 14, kExtraShot = 15, kShot0 = 16, kShot1 = 17;
constexpr int kSceneOwn1 = 18, kEndEnemyHit = 19, kSceneOwn3 = 20, kBanner = 21, kMenuMove = 22;
constexpr int kPassing = 25;  // scene 8's timed sound
}  // namespace effect

struct EffectInfo {
  std::string name;  // "" = unused slot
  int copies = 0;
  const char* sound = "";  // what it sounds like (for tarvesk-content)
};

struct TimedSound {
  uint16_t delay_ms;
  uint8_t effect;
  int16_t pan;
};

// A path flyer's path: points relative to its spawn (x from the right edge, y from its
// coordinate), one step per `step_ms`.
struct PathPoint {
  int16_t x, y;
};

// A level's own kinds by their place from its first kind (SceneInfo::first_kind).
enum LevelRole : uint16_t {
  ROLE_SKY = 0, ROLE_FAR, ROLE_GROUND, ROLE_BUILDING, ROLE_PLANT, ROLE_NEAR, ROLE_DART, ROLE_SAUCER,
  ROLE_WING, ROLE_JELLY, ROLE_WALKER, ROLE_TANK, ROLE_TURRET, ROLE_MINE, ROLE_SHOT, ROLE_HEAVY_SHOT,
  ROLE_PICK_UP = 16,  // 16-22: the seven pick-ups in their order
  ROLE_CARRIER = 23, ROLE_GUARDIAN_SHOT = 24,
};

struct SceneInfo {
  int scene;                        // 1..10
  const char* name;
  uint16_t first_kind = 0;          // a level's first own kind (LevelRole 0)
  int32_t level_length;
  std::vector<uint16_t> kinds;      // every kind the scene may spawn
  std::vector<uint16_t> pictures;   // the sprite list, in order: its own pictures, then shared
  std::array<EffectInfo, 32> effects;
  int effect_count = 0;
  std::array<uint16_t, 7> pick_ups{};  // weapon 2, energy, weapon 3, weapon 1, life, extra, shield; 0 = none
  uint16_t trail = 0;               // the craft's trail sprite (scenes 2, 4, 6, 9)
  uint16_t smoke = 0;               // the flyers' smoke sprite (scenes 1, 3, 5, 8)
  uint16_t path_step_ms = 0;
  std::vector<std::vector<PathPoint>> paths;
  std::array<int16_t, 2> shot_offset{};      // where the craft's shots leave it
  std::array<int16_t, 2> alt_shot_offset{};  // the same for the alternative craft picture
  std::array<uint16_t, 3> weapon_shots{};    // the shots of weapons 1-3
  std::vector<uint16_t> end_enemies;
};

// Scene 1..10; nullptr for any other number.
const SceneInfo* scene_info(int scene);
// Index of a picture in a scene's sprite list, -1 when it is not in it.
int picture_slot(const SceneInfo& scene, uint16_t picture);

// Scene 5's 26 timed sounds (an effect above 25 also brings sprite 1125) and scene 8's
// positions at which effect 25 plays.
std::span<const TimedSound> scene5_sounds();
std::span<const int32_t> scene8_sound_positions();

// The six keys (DirectInput codes) that toggle cheat mode on the title.
std::span<const uint8_t> cheat_sequence();

// The title: glyphs (index = glyph: A-Z, 0-9), its controls and its 150 decorations.
constexpr uint16_t kFirstGlyphKind = 900;  // 900 + glyph
constexpr int kGlyphs = 36;
struct Placed {
  uint16_t kind;
  int16_t x, y;
};
std::span<const Placed> title_controls();
// The status panel and its indicators where every level places them (energy segment k
// and its edge share a place).
std::span<const Placed> panel_placements();
std::span<const Placed> title_decoration();  // 150 entries
// The title's own lines, above the high scores.
std::span<const char* const> title_lines();
// The ending roll's lines, one picture each (scene 10).
std::span<const char* const> ending_lines();

}  // namespace tarvesk
