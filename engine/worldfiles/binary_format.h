// Layout of the binary world file ("kavrel"): the header, the fixed record sizes and the
// bits of a polygon record. Shared by the reader and the writer.
#pragma once
#include <cstdint>

namespace bfl {

constexpr char kMagic[] = "Kavrel";
constexpr int kVersion = 4;
constexpr int kSubVersion = 6;
constexpr int kOldestSubVersion = 5;

constexpr int kHeaderSize = 196;
constexpr int kSettingsSize = 92;
constexpr int kBspNodeSize = 28;
constexpr int kCameraSize = 164;
constexpr int kTrackSize = 16;
constexpr int kGroupSize = 12;
constexpr int kDynamicSize = 188;
constexpr int kAnimationSize = 32;
constexpr int kLightSize = 76;
constexpr int kBackgroundSize = 28;
constexpr int kVertexSize = 20;
constexpr int kTexCoordSize = 16;
constexpr int kTexCoordSizeShort = 8;     // files without second texture coordinates
constexpr int kFrameItemSize = 12;

// Header fields (byte offsets).
enum HeaderField : int {
  H_VERSION = 8,
  H_SUB_VERSION = 10,
  H_SETTINGS_COUNT = 12,
  H_SETTINGS_SIZE = 16,
  H_SETTINGS_OFFSET = 20,
  H_POLYGONS_BYTES = 24,
  H_POLYGONS_COUNT = 28,
  H_POLYGONS_OFFSET = 32,
  H_BSP_SIZE = 36,
  H_BSP_COUNT = 40,
  H_BSP_OFFSET = 44,
  H_CAMERAS_SIZE = 48,
  H_CAMERAS_COUNT = 52,
  H_CAMERAS_OFFSET = 56,
  H_TRACKS_SIZE = 60,
  H_TRACKS_COUNT = 64,
  H_TRACKS_OFFSET = 68,
  H_GROUPS_SIZE = 72,
  H_GROUPS_COUNT = 76,
  H_GROUPS_OFFSET = 80,
  H_TOP_GROUP = 84,
  H_GROUP_NAMES_BYTES = 88,
  H_GROUP_NAMES_OFFSET = 92,
  H_GROUP_NAMES_COUNT = 96,
  H_DYNAMICS_SIZE = 100,
  H_DYNAMICS_COUNT = 104,
  H_DYNAMICS_OFFSET = 108,
  H_ANIMATIONS_SIZE = 112,
  H_ANIMATIONS_COUNT = 116,
  H_ANIMATIONS_OFFSET = 120,
  H_LIGHTS_SIZE = 124,
  H_LIGHTS_COUNT = 128,
  H_LIGHTS_OFFSET = 132,
  H_BACKGROUNDS_SIZE = 136,
  H_BACKGROUNDS_COUNT = 140,
  H_BACKGROUNDS_OFFSET = 144,
  H_VERTICES_SIZE = 148,
  H_VERTICES_COUNT = 152,
  H_VERTICES_OFFSET = 156,
  H_TEXCOORDS_SIZE = 160,
  H_TEXCOORDS_COUNT = 164,
  H_TEXCOORDS_OFFSET = 168,
  H_BITMAP_NAMES_BYTES = 172,
  H_BITMAP_NAMES_COUNT = 176,
  H_BITMAP_NAMES_OFFSET = 180,
  H_POLYGON_NAMES_BYTES = 184,
  H_POLYGON_NAMES_COUNT = 188,
  H_POLYGON_NAMES_OFFSET = 192,
};

// Presence word of a polygon record: which optional fields follow.
constexpr uint32_t P_NEXT = 0x1;
constexpr uint32_t P_COLOUR = 0x2;
constexpr uint32_t P_GROUP = 0x4;
constexpr uint32_t P_DIMINUTION = 0x8;
constexpr uint32_t P_ANIMATION = 0x10;
constexpr uint32_t P_TRANSLUCENCY = 0x20;
constexpr uint32_t P_PATCH_TYPE = 0x40;
constexpr uint32_t P_NEXT_PATCH = 0x80;
constexpr uint32_t P_PREVIOUS_PATCH = 0x100;
constexpr uint32_t P_FIRST_FRAGMENT = 0x200;   // also: the vector kept with fragments
constexpr uint32_t P_NEXT_FRAGMENT = 0x400;
constexpr uint32_t P_AMBIENT = 0x800;
constexpr uint32_t P_DIFFUSE = 0x1000;
constexpr uint32_t P_SPECULAR = 0x2000;
constexpr uint32_t P_SHINING = 0x4000;
constexpr uint32_t P_BITMAP = 0x8000;
constexpr uint32_t P_NAME = 0x10000;
constexpr uint32_t P_SECOND_BITMAP = 0x20000;

// Attribute word of a polygon record.
constexpr uint32_t A_ORIENTATION = 0xF;
constexpr uint32_t A_ROTATED = 0x10;
constexpr uint32_t A_COLLISIONAL = 0x20;
constexpr uint32_t A_DISABLED = 0x40;
constexpr uint32_t A_TRANSPARENT = 0x80;
constexpr uint32_t A_TRANSPARENT_ZERO = 0x100;
constexpr uint32_t A_THREE_POINTS = 0x200;
constexpr uint32_t A_FOUR_POINTS = 0x400;
constexpr uint32_t A_COUNT_16 = 0x800;

// Side lists of an animation record, in file order: BACK, BACK_SIDED, SIDE, FRONT_SIDED, FRONT.
constexpr int kAnimationSideOrder[5] = {5, 4, 3, 2, 1};

}  // namespace bfl
