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
inline constexpr const char* kObjectCrate = "Crate";              // rides a loop over the hills, on the ground
inline constexpr const char* kTrackCrate = "CrateRun";

}  // namespace content_names
