// The mission's contract with the game, checked through the engine on the world as the game
// loads it: every name it looks up resolves, the tracks have their points where the game
// acts on them, the ground under every start point is "Terrain", the culled groups lie at
// their points, and every bitmap the game loads itself is found in the world's table.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "content_names.h"
#include "kavrel_api.h"
namespace names = content_names;

namespace {

constexpr double kSoldierHalfHeight = 31;  // the models are 62 high (checked with the models)

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct P {
  double x = 0, y = 0, z = 0;
};
double horizontal(const P& a, const P& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class MissionContract : public ::testing::Test {
 protected:
  // The data the build made. Loaded as the game loads it (the binary world, mipmaps at
  // flags 128), without writing caches beside the shared data.
  void SetUp() override {
    const std::string world = data(std::string(names::kWorldDirectory) + "/" + names::kWorldBinaryFile);
    ASSERT_EQ(Kavrel_engine_load_world(world.c_str(), "", data(names::kBitmapsDirectory).c_str(),
                                       USE_MIPMAP_FINE | COPY_BITMAPS_BEFORE_LOADING),
              0)
        << Kavrel_engine_get_last_error();
  }
  void TearDown() override { Kavrel_engine_close(); }
  static std::string data(const std::string& rel) { return std::string(KAVREL_BUILT_DATA_DIR) + "/" + rel; }

  static P track_point(const char* track, int i) {
    P p;
    double xyz[3] = {0, 0, 0};
    KAVREL_HANDLE t = Kavrel_track_get_using_name(track);
    EXPECT_EQ(Kavrel_track_get_point(t, i, xyz), 0) << track << " point " << i;
    p.x = xyz[0];
    p.y = xyz[1];
    p.z = xyz[2];
    return p;
  }
  static KAVREL_HANDLE object(const char* name) { return Kavrel_object_get_object_using_name(name); }
  // The ground straight below (x, y) from z: its polygon's name and height.
  static bool ground(double x, double y, double z, std::string* name, double* height) {
    const double from[3] = {x, y, z}, to[3] = {x, y, -100000000};
    KAVREL_HANDLE polygon = nullptr, obj = nullptr;
    double hit[3] = {0, 0, 0};
    if (Kavrel_engine_is_movement_possible(from, to, &polygon, hit, &obj) != 0 || !polygon) return false;
    const char* n = Kavrel_polygon_get_name(polygon);
    *name = n ? n : "";
    *height = hit[2];
    return true;
  }
  static std::vector<KAVREL_HANDLE> polygons_of(KAVREL_HANDLE o) {
    std::vector<KAVREL_HANDLE> out(static_cast<size_t>(std::max(0, Kavrel_object_get_number_of_polygons(o))));
    if (!out.empty()) Kavrel_object_get_all_polygons(o, out.data());
    return out;
  }
  static int point_count(KAVREL_HANDLE polygon) {
    int n = 0;
    for (KAVREL_HANDLE p = Kavrel_polygon_get_first_point(polygon); p && n < 100; p = Kavrel_point_get_next_point(p)) n++;
    return n;
  }
};

TEST_F(MissionContract, EveryNameTheGameLooksUpResolves) {
  std::vector<const char*> objects = {names::kObjectCarrier,       names::kObjectTurret,        names::kObjectConvoyTruck,
                                      names::kObjectJeep,          names::kObjectCarrierWreck,  names::kObjectTruckWreck,
                                      names::kObjectJeepWreck,     names::kObjectHelicopterWreck, names::kObjectHelicopter,
                                      names::kObjectBarrierPiece1, names::kObjectBarrierPiece2, names::kObjectGrenadeBlast,
                                      names::kObjectCrashBlast,    names::kObjectZone,          names::kObjectClouds};
  for (const char* e : names::kEffectObjects) objects.push_back(e);
  for (const char* w : names::kWeaponObjects) objects.push_back(w);
  for (const char* name : objects) {
    EXPECT_NE(object(name), nullptr) << name;
    EXPECT_NE(object(upper(name).c_str()), nullptr) << name << " looked up in upper case";
  }
  std::vector<const char*> groups = {names::kGroupBarrier};
  for (const auto& g : names::kCullGroups) groups.push_back(g.name);
  for (const char* g : names::kLampGroups) groups.push_back(g);
  for (const char* name : groups) {
    KAVREL_HANDLE g = Kavrel_group_get_using_name(name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_GT(Kavrel_group_get_number_of_polygons(g), 0) << name;
  }
  EXPECT_NE(Kavrel_camera_get_using_name(names::kPlayerCamera), nullptr);
  EXPECT_EQ(Kavrel_object_get_speed_units(), 1) << "speeds are per second, as the game gives them";
  for (const char* post : {names::kGuardPost1, names::kGuardPost2})
    EXPECT_NE(Kavrel_polygon_get_handle_using_name(post), nullptr) << post;
  EXPECT_NE(Kavrel_object_get_polygon(object(names::kObjectTurret), names::kPolygonTurretMuzzle), nullptr);
  for (const char* rotor : names::kRotors)
    EXPECT_NE(Kavrel_object_get_polygon(object(names::kObjectHelicopter), rotor), nullptr) << rotor;
  // Objects named "Balka..." are the barrier's pieces; groups named "1Balka..." its fixed part.
  EXPECT_EQ(upper(names::kObjectBarrierPiece1).rfind("BALKA", 0), 0u);
  EXPECT_EQ(upper(names::kGroupBarrier).rfind("1BALKA", 0), 0u);
}

TEST_F(MissionContract, ObjectsHaveTheShapesTheGameNeeds) {
  // The explosions' first polygon plays a bitmap animation.
  for (const char* blast : {names::kObjectGrenadeBlast, names::kObjectCrashBlast}) {
    const auto polys = polygons_of(object(blast));
    ASSERT_FALSE(polys.empty()) << blast;
    EXPECT_NE(Kavrel_polygon_get_animation(polys[0]), nullptr) << blast;
  }
  // The explosion's pictures are see-through round the fire.
  KAVREL_HANDLE boom = Kavrel_animation_get_handle(names::kAnimationExplosion);
  ASSERT_NE(boom, nullptr);
  ASSERT_EQ(Kavrel_animation_get_number_of_frames(boom), names::kExplosionFrames);
  for (int k = 0; k < names::kExplosionFrames; k++)
    EXPECT_GE(Kavrel_animation_get_frame_transparent_index(boom, ANIMATION_SIDE_FRONT, k), 0) << "frame " << k;
  // The clouds: a first polygon of exactly four points, facing down, with a bitmap.
  const auto clouds = polygons_of(object(names::kObjectClouds));
  ASSERT_FALSE(clouds.empty());
  EXPECT_EQ(point_count(clouds[0]), 4);
  double plane[4];
  ASSERT_EQ(Kavrel_polygon_get_plane(clouds[0], plane), 0);
  EXPECT_LT(plane[2], -0.99);
  EXPECT_NE(Kavrel_polygon_get_bitmap_handle(clouds[0]), nullptr);
  // The zone faces inward: every polygon's plane has the zone's middle on its seen side.
  KAVREL_HANDLE zone = object(names::kObjectZone);
  double box[6];
  ASSERT_EQ(Kavrel_object_get_bounding_box(zone, box), 0);
  const double middle[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  const auto walls = polygons_of(zone);
  EXPECT_GE(walls.size(), 4u);
  for (KAVREL_HANDLE w : walls) {
    ASSERT_EQ(Kavrel_polygon_get_plane(w, plane), 0);
    EXPECT_GT(plane[0] * middle[0] + plane[1] * middle[1] + plane[2] * middle[2] + plane[3], 0) << "a zone wall faces out";
  }
  // The player's camera stands inside the zone.
  double eye[3];
  ASSERT_EQ(Kavrel_camera_get_location(Kavrel_camera_get_using_name(names::kPlayerCamera), eye), 0);
  EXPECT_TRUE(eye[0] > box[0] && eye[0] < box[3] && eye[1] > box[1] && eye[1] < box[4]);
  // The red flash is large enough to fill the view 10 in front of the eye.
  double flash[6];
  ASSERT_EQ(Kavrel_object_get_bounding_box(object("BloodGamma"), flash), 0);
  EXPECT_GE(flash[4] - flash[1], 30);
  EXPECT_GE(flash[5] - flash[2], 25);
  // Vehicle windows are glass the game recognises (NORMAL_GLASS, "R").
  for (const char* car : {names::kObjectConvoyTruck, names::kObjectJeep}) {
    int glass = 0;
    for (KAVREL_HANDLE p : polygons_of(object(car))) glass += Kavrel_polygon_get_translucent(p) == 'R';
    EXPECT_GT(glass, 0) << car;
  }
  // The radio: a polygon whose bitmap's name holds "ulab_nomipmap", inside the zone.
  int radios = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    KAVREL_HANDLE b = Kavrel_polygon_get_bitmap_handle(p);
    if (!b || upper(Kavrel_bitmap_get_name(b)).find("ULAB_NOMIPMAP") == std::string::npos) continue;
    double at[3];
    Kavrel_polygon_get_location(p, at);
    EXPECT_TRUE(at[0] > box[0] && at[0] < box[3] && at[1] > box[1] && at[1] < box[4]);
    radios++;
  }
  EXPECT_GT(radios, 0);
}

TEST_F(MissionContract, TracksHaveTheirPointsWhereTheGameActs) {
  const std::pair<const char*, int> counts[] = {{names::kTrackCarrier, 49},  {names::kTrackConvoy, 56},
                                                {names::kTrackHelicopter, 16}, {"Garage", 3},
                                                {"Center", 3},                {"STHArch", 3},
                                                {"N1Barak", 3}};
  for (const auto& [name, at_least] : counts) {
    KAVREL_HANDLE t = Kavrel_track_get_using_name(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_GE(Kavrel_track_get_number_of_points(t), at_least) << name;
  }
  // The barrier lies between the carrier's points 12 and 13, close to both.
  double barrier_box[6];
  ASSERT_EQ(Kavrel_group_get_bounding_box(Kavrel_group_get_using_name(names::kGroupBarrier), barrier_box), 0);
  const P barrier{(barrier_box[0] + barrier_box[3]) / 2, (barrier_box[1] + barrier_box[4]) / 2, 0};
  const P p12 = track_point(names::kTrackCarrier, 12), p13 = track_point(names::kTrackCarrier, 13);
  EXPECT_LT(horizontal(p13, barrier), 200);
  EXPECT_LT(horizontal(p12, barrier), 200);
  const double along[2] = {p13.x - p12.x, p13.y - p12.y};
  EXPECT_LT((barrier.x - p12.x) * along[0] + (barrier.y - p12.y) * along[1], 0.0 + along[0] * along[0] + along[1] * along[1]);
  EXPECT_GT((barrier.x - p12.x) * along[0] + (barrier.y - p12.y) * along[1], 0);
  // The carrier stops next to the base (x -800..1900, y 1100..3200).
  const P stop = track_point(names::kTrackCarrier, names::kCarrierStopPoint);
  const double outside_x = std::max({-800 - stop.x, 0.0, stop.x - 1900}), outside_y = std::max({1100 - stop.y, 0.0, stop.y - 3200});
  EXPECT_LT(std::hypot(outside_x, outside_y), 400);
  // The convoy's failure segment 54 -> 55 lies past the base, seen from where it comes.
  for (int i : {54, 55}) EXPECT_LT(track_point(names::kTrackConvoy, i).x, -800) << "point " << i;
  // The helicopter attacks from beside and above the carrier's stop.
  const P attack = track_point(names::kTrackHelicopter, names::kHelicopterAttackPoint);
  EXPECT_GE(attack.z - stop.z, 850);
  EXPECT_LE(attack.z - stop.z, 900);
  EXPECT_GE(horizontal(attack, stop), 300);
  EXPECT_LE(horizontal(attack, stop), 500);
  // The vehicles sit at their points, half their height above the track.
  const std::tuple<const char*, const char*, int> seats[] = {{names::kObjectCarrier, names::kTrackCarrier, 0},
                                                             {names::kObjectConvoyTruck, names::kTrackConvoy, 0},
                                                             {names::kObjectJeep, names::kTrackConvoy, 1},
                                                             {names::kObjectHelicopter, names::kTrackHelicopter, 0}};
  for (const auto& [name, track, point] : seats) {
    double box[6], at[3];
    ASSERT_EQ(Kavrel_object_get_bounding_box(object(name), box), 0) << name;
    ASSERT_EQ(Kavrel_object_get_location(object(name), &at[0], &at[1], &at[2]), 0);
    const P p = track_point(track, point);
    EXPECT_LT(std::hypot(at[0] - p.x, at[1] - p.y), 1) << name;
    EXPECT_NEAR(at[2] - p.z, (box[5] - box[2]) / 2, 1) << name;
    if (std::string(name) != names::kObjectHelicopter) {
      EXPECT_NEAR(box[2], p.z, 1) << name << " stands on its track";
    }
  }
  // The jeep is ahead of the truck without touching it.
  double truck[6], jeep[6];
  Kavrel_object_get_bounding_box(object(names::kObjectConvoyTruck), truck);
  Kavrel_object_get_bounding_box(object(names::kObjectJeep), jeep);
  EXPECT_TRUE(truck[3] < jeep[0] || jeep[3] < truck[0] || truck[4] < jeep[1] || jeep[4] < truck[1]);
  // Patrol loops run through their soldier's start point.
  for (const auto& s : names::kStaffStarts) {
    if (!s.track[0]) continue;
    KAVREL_HANDLE t = Kavrel_track_get_using_name(s.track);
    EXPECT_EQ(Kavrel_track_is_cyclic(t), 1) << s.track;
    double nearest = 1e300;
    for (int i = 0; i < Kavrel_track_get_number_of_points(t); i++)
      nearest = std::min(nearest, horizontal(track_point(s.track, i), P{s.x, s.y, s.z}));
    EXPECT_LT(nearest, 1) << s.track;
  }
}

TEST_F(MissionContract, TerrainIsUnderEveryStartPoint) {
  for (const auto& s : names::kEnemyStarts) {
    SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
    std::string name;
    double h = 0;
    ASSERT_TRUE(ground(s.x, s.y, s.z + 1000, &name, &h));
    EXPECT_EQ(name, names::kGroundPolygonName);
    // At or slightly below the feet.
    EXPECT_LE(h, s.z - kSoldierHalfHeight);
    EXPECT_GE(h, s.z - kSoldierHalfHeight - 8);
    // A walk toward the base's gate never climbs more than half a soldier in a step.
    const double gate[2] = {1500, 1150};
    const double dx = gate[0] - s.x, dy = gate[1] - s.y, d = std::hypot(dx, dy);
    double last = h;
    for (double t = 19; t < d - 300; t += 19) {
      const double x = s.x + dx * t / d, y = s.y + dy * t / d;
      std::string under;
      double here = 0;
      ASSERT_TRUE(ground(x, y, 5000, &under, &here)) << "no ground at " << x << ", " << y;
      if (under != names::kGroundPolygonName) continue;  // a sign or a post: walked round
      EXPECT_LE(here - last, kSoldierHalfHeight) << "at " << x << ", " << y;
      last = here;
    }
  }
  for (const auto& s : names::kStaffStarts) {
    std::string name;
    double h = 0;
    ASSERT_TRUE(ground(s.x, s.y, s.z + 100, &name, &h)) << s.x << ", " << s.y;
    EXPECT_EQ(name, names::kGroundPolygonName) << s.x << ", " << s.y;
  }
  double eye[3];
  ASSERT_EQ(Kavrel_camera_get_location(Kavrel_camera_get_using_name(names::kPlayerCamera), eye), 0);
  std::string name;
  double h = 0;
  ASSERT_TRUE(ground(eye[0], eye[1], eye[2], &name, &h));
  EXPECT_EQ(name, names::kGroundPolygonName);
  EXPECT_NEAR(eye[2] - h, 30, 1) << "the game raises its camera by 30";
}

TEST_F(MissionContract, CulledGroupsLieAtTheirPointsAndStartEnabled) {
  for (const auto& g : names::kCullGroups) {
    SCOPED_TRACE(g.name);
    KAVREL_HANDLE group = Kavrel_group_get_using_name(g.name);
    ASSERT_NE(group, nullptr);
    double box[6];
    ASSERT_EQ(Kavrel_group_get_bounding_box(group, box), 0);
    EXPECT_LT(std::hypot((box[0] + box[3]) / 2 - g.x, (box[1] + box[4]) / 2 - g.y), 120);
    for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(group); p; p = Kavrel_group_get_next_polygon(group, p))
      EXPECT_EQ(Kavrel_polygon_is_disabled(p), 0);
  }
}

TEST_F(MissionContract, BitmapsTheGameLoadsAreInTheWorld) {
  // The game names them with its own folder although the engine joins the bitmaps folder
  // again: the loads find the bitmaps already in the world's table.
  for (const auto& b : names::kGameBitmaps) {
    SCOPED_TRACE(b.name);
    KAVREL_HANDLE held = Kavrel_bitmap_get_handle(b.name, b.transparent_index);
    ASSERT_NE(held, nullptr);
    const std::string game_path = std::string("VuzuRoviv\\bitmaps\\") + b.name + ".bmp";
    EXPECT_EQ(Kavrel_bitmap_load(game_path.c_str(), b.transparent_index), held);
  }
  // Skins are the models' skin size.
  for (const char* skin : {"E1Soldier", "E2Soldier", "N1Soldier", "N2Soldier"}) {
    KAVREL_HANDLE s = Kavrel_bitmap_get_handle(skin, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Kavrel_bitmap_get_width(s), 256);
    EXPECT_EQ(Kavrel_bitmap_get_height(s), 256);
  }
}

}  // namespace
