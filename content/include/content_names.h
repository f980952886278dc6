// The names the generated data is known by: files, folders, bitmaps, groups, polygons,
// cameras and tracks. The game, the generator and the tests all take them from here.
#pragma once

namespace content_names {

// ---- folders and files (relative to the data directory) -------------------
inline constexpr const char* kWorldDirectory = "VuzuRoviv";
inline constexpr const char* kBitmapsDirectory = "VuzuRoviv/bitmaps";
// The engine's own spelling of the game's paths (joined by the platform's path rules).
inline constexpr const char* kGameWorldFile = "VuzuRoviv\\land.kavrel";
inline constexpr const char* kGameBitmapsDirectory = "VuzuRoviv\\bitmaps";
inline constexpr const char* kWorldTextFile = "land.wld";
inline constexpr const char* kWorldBinaryFile = "land.kavrel";
inline constexpr const char* kBitmapsFolderName = "bitmaps";

// ---- bitmaps (file base names; the extension says BMP or JPEG) ---------------
inline constexpr const char* kBitmapGrass = "grass";             // .jpg
inline constexpr const char* kBitmapEarth = "earth";             // .jpg
inline constexpr const char* kBitmapSky = "sky";                 // .jpg, the panorama
inline constexpr const char* kBitmapAsphalt = "asphalt";         // .bmp, road with lane markings
inline constexpr const char* kBitmapDirtRoad = "dirtroad";       // .bmp, wheel ruts
inline constexpr const char* kBitmapConcrete = "concrete";       // .bmp
inline constexpr const char* kBitmapBricks = "bricks";           // .bmp
inline constexpr const char* kBitmapRoofTiles = "rooftiles";     // .bmp
inline constexpr const char* kBitmapRoofSlab = "roofslab";       // .bmp, flat roofs
inline constexpr const char* kBitmapWindow = "window";           // .bmp
inline constexpr const char* kBitmapDoor = "door";               // .bmp
inline constexpr const char* kBitmapGate = "gate";               // .bmp, garage door
inline constexpr const char* kBitmapFence = "fence";             // .bmp, holes transparent
inline constexpr const char* kBitmapBarrier = "barrier";         // .bmp, red and white stripes
// Animated pictures (.bmp, frames numbered from 0) and their animations.
inline constexpr const char* kBitmapFlag = "flag";        // flag0 .. flag3, a flag waving
inline constexpr const char* kBitmapScreen = "screen";    // screen0 .. screen1, a flickering display
inline constexpr const char* kBitmapSmoke = "smoke";      // smoke0 .. smoke3, rising smoke
inline constexpr int kFlagFrames = 4, kScreenFrames = 2, kSmokeFrames = 4;
inline constexpr const char* kAnimationFlag = "FlagWaving";
inline constexpr const char* kAnimationScreen = "ScreenFlicker";
inline constexpr const char* kAnimationSmoke = "SmokeRising";

// ---- polygons -------------------------------------------------------------
// Ground that people and vehicles walk and drive on: the game lays shadows and dust on
// polygons of this name and lets the player climb them at any slope.
inline constexpr const char* kGroundPolygonName = "Terrain";
// Posts of the two checkpoint guards: a guard stands at the polygon's location.
inline constexpr const char* kGuardPost1 = "LOCSOT1";
inline constexpr const char* kGuardPost2 = "LOCSOT2";

// ---- groups ---------------------------------------------------------------
inline constexpr const char* kGroupTerrain = "Terrain";
inline constexpr const char* kGroupMainRoad = "MainRoad";
inline constexpr const char* kGroupDirtRoad = "DirtRoad";
inline constexpr const char* kGroupCheckpoint = "Checkpoint";
inline constexpr const char* kGroupBooth = "Booth";
inline constexpr const char* kGroupBarrier = "1BalkaV";   // the barrier the carrier breaks
inline constexpr const char* kGroupBarracks = "Barracks";
inline constexpr const char* kGroupHeadquarters = "Headquarters";
inline constexpr const char* kGroupGarage = "Garage";
inline constexpr const char* kGroupStore = "Store";
inline constexpr const char* kGroupShed = "Shed";
inline constexpr const char* kGroupBaseFence = "BaseFence";

// ---- cameras and tracks -----------------------------------------------------
inline constexpr const char* kPlayerCamera = "camera";
inline constexpr const char* kOverviewCamera = "overview";
inline constexpr const char* kTrackCarrier = "BtrRoad";   // the armoured carrier's road
inline constexpr const char* kTrackConvoy = "ENRoad";     // the truck's and the jeep's road
inline constexpr const char* kTrackHelicopter = "Hind";
inline constexpr const char* kBackgroundSky = "sky";

// ---- dynamic objects --------------------------------------------------------
inline constexpr const char* kObjectParkedLorry = "ParkedLorry";  // stands in the base
inline constexpr const char* kObjectRadar = "Radar";              // its antenna turns all the time
inline constexpr const char* kObjectConvoyTruck = "EGruz";        // drives the convoy's road
inline constexpr const char* kObjectHelicopter = "Hind";          // flies its track, banking into turns

// ---- the mission: what the game looks up by name -------------------------------
// Vehicles on their roads (the game renames them when it takes them over).
inline constexpr const char* kObjectCarrier = "EBtr";
inline constexpr const char* kObjectTurret = "BtrBashya";
inline constexpr const char* kPolygonTurretMuzzle = "BtrBashyaLoc";
inline constexpr const char* kObjectJeep = "EJeep";
inline constexpr const char* kObjectCarrierWreck = "BtrX";
inline constexpr const char* kObjectTruckWreck = "GruzX";
inline constexpr const char* kObjectJeepWreck = "JeepX";
inline constexpr const char* kObjectHelicopterWreck = "HindX";
inline constexpr const char* kRotors[4] = {"Vertil1", "Vertil2", "Vertil3", "Vertil4"};
// The barrier's pieces that fly off when the carrier breaks it.
inline constexpr const char* kObjectBarrierPiece1 = "BalkaV1";
inline constexpr const char* kObjectBarrierPiece2 = "BalkaV2";
// Templates the game copies for its effects; the explosions' first polygon is animated.
inline constexpr const char* kObjectGrenadeBlast = "BoomGrenade";
inline constexpr const char* kObjectCrashBlast = "BoomCrash";
inline constexpr const char* kAnimationExplosion = "Explosion";
inline constexpr const char* kBitmapExplosion = "boom";  // boom0 .. boom7
inline constexpr int kExplosionFrames = 8;
inline constexpr const char* kEffectObjects[] = {"Tracer", "FIRE",      "PFIRE", "VFIRE",      "Iskra",
                                                 "SPLASH", "BloodPart", "Spot",  "BloodScale", "GrenadePart",
                                                 "Rocket", "Smoke",     "SmokeHind", "SmokeTerra", "BloodGamma"};
// Hand-held weapons, shown in front of the player's eye.
inline constexpr const char* kWeaponObjects[] = {"Green", "Pistol", "Grenade", "Knife"};
inline constexpr const char* kObjectZone = "Zone";      // the player's boundary, facing inward
inline constexpr const char* kObjectClouds = "CLOUDS";  // a drifting cloud ceiling of 4 points
inline constexpr const char* kBitmapClouds = "clouds";
inline constexpr const char* kBitmapRadio = "ulab_nomipmap";  // the radio the player calls by
inline constexpr const char* kGroupRadio = "RadioSet";
inline constexpr const char* kGroupSkyWalls = "SkyWalls";
inline constexpr const char* kGroupSwatches = "Swatches";  // holds every bitmap the game loads itself

// Groups hidden beyond a distance from a point, as the game culls them.
struct CullGroup {
  const char* name;
  double x, y, z, distance;
};
inline constexpr CullGroup kCullGroups[15] = {
    {"1BoxDel", -470.11, 3053.22, 51.72, 800},   {"3inside", 1628.80, 1256.01, 51.15, 800},
    {"7BoxDel", 334.63, 1358.71, 88.60, 800},    {"9BoxDel", 368.42, 2987.16, 52.56, 800},
    {"12BoxDel", 1711.27, 2108.55, 57.40, 800},  {"2Lamp", 758.41, 3043.85, 79.61, 800},
    {"3Lamp", 1135.67, 3043.85, 80.51, 800},     {"2BoxDel", -734.03, 2831.77, 22.53, 1300},
    {"3BoxDel", 1864.23, 1592.45, 25.26, 1300},  {"6BoxDel", -491.14, 2020.10, 77.96, 1300},
    {"8BoxDel", -127.31, 1265.89, 92.36, 1300},  {"U1Lamp", 1749.00, 2544.99, 98.55, 1300},
    {"5BoxDel", -503.90, 1859.76, 91.05, 1900},  {"10BoxDel", 386.40, 3000.39, 53.13, 1900},
    {"11BoxDel", 1709.14, 2153.64, 117.84, 1900}};
// Lamp groups the game makes non-collisional (by name prefix); 2Lamp, 3Lamp, U1Lamp are culled.
inline constexpr const char* kLampGroups[] = {"1Lamp", "ShLamp", "6Lamp"};
inline constexpr const char* kNonCollisionalPrefixes[] = {"1Lamp", "2Lamp", "3Lamp", "ShLamp", "6Lamp"};

// Where the soldiers start.
struct StartPoint {
  double x, y, z;
};
inline constexpr StartPoint kEnemyStarts[5] = {{4314.11, 2302.34, 526.46},
                                               {3075.26, -1345.28, 364.10},
                                               {3093.92, -1035.96, 407.47},
                                               {4285.32, 1546.01, 497.03},
                                               {1412.15, -1593.00, 738.72}};
struct StaffStart {
  double x, y, z;
  const char* track;  // the patrol loop, "" for none
};
inline constexpr StaffStart kStaffStarts[6] = {{1165.45, 2066.84, 51.46, "Garage"},  {898.58, 1408.32, 17.18, "Center"},
                                               {-227.04, 3191.74, 9.55, "STHArch"},  {996.06, 2934.95, 7.63, "N1Barak"},
                                               {-357.65, 3109.96, 0, ""},            {1553.44, 1168.67, 0, ""}};
// Track points the game acts on.
inline constexpr int kCarrierAlarmPoint = 8, kCarrierBarrierPoint = 13, kCarrierStopPoint = 48;
inline constexpr int kCarrierTrackPoints = 49, kConvoyTrackPoints = 56, kConvoyFailurePoint = 55;
inline constexpr int kHelicopterAttackPoint = 15, kHelicopterTrackPoints = 24;

// Bitmaps the game loads itself, with the transparent colour number it loads them with.
struct GameBitmap {
  const char* name;  // file base name; every one is an 8-bit .bmp
  int transparent_index;
};
inline constexpr GameBitmap kGameBitmaps[] = {
    {"patch_nomipmap", 0},    {"patchglass_nomipmap", 0}, {"blood_nomipmap", 0},  {"shadow_nomipmap", 0},
    {"Mshadow_nomipmap", 0},  {"MGshadow_nomipmap", 0},   {"removed_nomipmap", 0}, {"Blood3_nomipmap", -1},
    {"E1Soldier", -1},        {"E2Soldier", -1},          {"N1Soldier", -1},       {"N2Soldier", -1},
    {"e1skin_exp_vrag_nomipmap", -1}, {"e2skin_exp_vrag_nomipmap", -1}, {"skin_exp_sotr_nomipmap", -1}};

// ---- models, sounds, pictures ---------------------------------------------------
inline constexpr const char* kModelsDirectory = "models";  // the MD2 soldiers (resources of the game)
inline constexpr const char* kModelFiles[4] = {"ESoldier.md2", "lESoldier.md2", "NSoldier.md2", "lNSoldier.md2"};
inline constexpr const char* kSequences[24] = {
    "idle",    "run",        "shoot",   "shootst",  "reload",  "sh_up",    "sh_up_st", "sh_dn",
    "sh_dn_st", "shoot_s",   "idle_s",  "reload_s", "sh_up_s", "sh_up_s_st", "sh_dn_s", "sh_dn_s_st",
    "s_d_b",   "s_d_b_p",    "s_d_f",   "s_d_f_p",  "s_d_b_e", "s_d_b_e_p", "s_d_f_e", "s_d_f_e_p"};
inline constexpr const char* kSoundDirectory = "VuzuRoviv/sound";
inline constexpr const char* kIntroDirectory = "intro";
inline constexpr const char* kFormDirectory = "form";  // the game window's own pictures

}  // namespace content_names
