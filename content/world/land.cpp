// The land: its textures, ground, roads, base, checkpoint, tracks, cameras and sky.
// All placement is fixed numbers and seeded noise, so every run builds the same world.
#include "world/land.h"

#include "world/mission.h"
#include "world/mission_objects.h"

#include <algorithm>
#include <cmath>

#include "content_names.h"
#include "scene/height_field.h"
#include "scene/road.h"
#include "scene/structures.h"
#include "sounds/land_sounds.h"
#include "textures/noise.h"
#include "textures/texture_recipes.h"
#include "world/vehicle_lights.h"

namespace content {

namespace names = content_names;

namespace {

// ---- the ground -------------------------------------------------------------

constexpr double kX0 = -3800, kY0 = -3800, kCell = 240;
constexpr int kCells = 40;

// The base and the checkpoint lie on a level floor at height 0.
constexpr double kBaseX0 = -800, kBaseX1 = 1900, kBaseY0 = 1250, kBaseY1 = 3300;

double smoothstep(double a, double b, double x) {
  double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

double bump(double x, double y, double cx, double cy, double height, double radius) {
  const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
  return height * std::exp(-d2 / (2 * radius * radius));
}

double land_height(double x, double y) {
  // Rolling ground everywhere.
  double h = (fractal_noise(x / 1800.0 + 40, y / 1800.0 + 40, 501, 4) - 0.5) * 220;
  // The land climbs to the east and the south, where the convoy and the enemy come from.
  h += smoothstep(2000, 5200, x) * 300 + smoothstep(400, -3000, y) * 330;
  // Hills the enemy soldiers start on.
  h += bump(x, y, 4300, 2000, 230, 650) + bump(x, y, 3080, -1200, 130, 500) + bump(x, y, 1400, -1600, 420, 700);
  // A rim of hills closes the valley, so its edge is a skyline and not a cliff.
  const double edge = std::min({x - kX0, kX0 + kCells * kCell - x, y - kY0, kY0 + kCells * kCell - y});
  h += smoothstep(1600, 0, edge) * 520 * (0.7 + 0.6 * fractal_noise(x / 900.0, y / 900.0, 502, 3));
  // The valley floor under the base.
  const double dx = std::max({kBaseX0 - 500 - x, 0.0, x - (kBaseX1 + 500)});
  const double dy = std::max({kBaseY0 - 500 - y, 0.0, y - (kBaseY1 + 500)});
  const double outside = smoothstep(0, 900, std::hypot(dx, dy));
  return h * outside;
}

std::string ground_bitmap(double x, double y, double normal_z) {
  if (normal_z < 0.9) return names::kBitmapEarth;  // bare on steep slopes
  if (fractal_noise(x / 900.0, y / 900.0, 503, 3) > 0.7) return names::kBitmapEarth;
  return names::kBitmapGrass;
}

// ---- roads ------------------------------------------------------------------

std::vector<Vec3> main_road_corners() {
  return {{5400, -3450, 0}, {4500, -2050, 0}, {3650, -750, 0}, {2950, 350, 0}, {2350, 950, 0},
          {1500, 1040, 0},  {400, 1000, 0},   {-800, 1120, 0}, {-2000, 1700, 0}, {-3000, 2900, 0},
          {-3450, 5450, 0}};
}

std::vector<Vec3> dirt_road_corners() {
  return {{1500, 1060, 0}, {1500, 1550, 0}, {1000, 2100, 0}, {650, 3000, 0},
          {720, 3500, 0},  {1150, 4250, 0}, {2100, 4900, 0}, {3300, 5300, 0}};
}

constexpr double kMainRoadWidth = 260, kDirtRoadWidth = 200;
// The checkpoint: where the barrier crosses the main road, and where the carrier stops.
constexpr double kBarrierX = 1990;
constexpr double kCarrierStopX = 250;

// Distance along a road to where it crosses x = `x` (first crossing).
double distance_at_x(const RoadPath& road, double x) {
  double best = 0, best_d = 1e300;
  for (double s = 0; s <= road.length(); s += 5) {
    double d = std::fabs(road.point_at(s).x - x);
    if (d < best_d) {
      best_d = d;
      best = s;
    }
  }
  return best;
}

// ---- buildings --------------------------------------------------------------

BuildingPlan headquarters() {
  BuildingPlan b;
  b.name = names::kGroupHeadquarters;
  b.centre = {300, 1760, 0};
  b.length = 420;
  b.depth = 260;
  b.storeys = 2;
  b.wall_bitmap = names::kBitmapBricks;
  b.wall_texture_size = 96;
  b.roof = RoofKind::Flat;
  b.roof_bitmap = names::kBitmapRoofSlab;
  b.roof_texture_size = 256;
  b.window_bitmap = names::kBitmapWindow;
  b.windows_per_storey[0] = 5;
  b.windows_per_storey[1] = 3;
  b.windows_per_storey[2] = 5;
  b.windows_per_storey[3] = 3;
  b.openings.push_back({0, 0, 0, 44, 82, names::kBitmapDoor});
  return b;
}

BuildingPlan barracks() {
  BuildingPlan b;
  b.name = names::kGroupBarracks;
  b.centre = {-250, 2700, 0};
  b.length = 620;
  b.depth = 240;
  b.storeys = 1;
  b.storey_height = 120;
  b.wall_bitmap = names::kBitmapConcrete;
  b.wall_texture_size = 240;
  b.roof = RoofKind::Gable;
  b.roof_bitmap = names::kBitmapRoofTiles;
  b.roof_texture_size = 160;
  b.roof_rise = 80;
  b.window_bitmap = names::kBitmapWindow;
  b.windows_per_storey[0] = 6;
  b.windows_per_storey[2] = 6;
  b.openings.push_back({0, -60, 0, 40, 80, names::kBitmapDoor});
  b.openings.push_back({3, 0, 0, 40, 80, names::kBitmapDoor});
  return b;
}

BuildingPlan garage() {
  BuildingPlan b;
  b.name = names::kGroupGarage;
  b.centre = {1380, 2330, 0};
  b.length = 420;
  b.depth = 300;
  b.storeys = 1;
  b.storey_height = 150;
  b.wall_bitmap = names::kBitmapConcrete;
  b.wall_texture_size = 256;
  b.roof = RoofKind::Flat;
  b.roof_bitmap = names::kBitmapRoofSlab;
  b.roof_texture_size = 256;
  b.window_bitmap = names::kBitmapWindow;
  b.windows_per_storey[1] = 2;
  b.windows_per_storey[2] = 3;
  b.window_sill = 60;
  // Two gates toward the dirt road, a door beside them.
  b.openings.push_back({3, -70, 0, 115, 115, names::kBitmapGate});
  b.openings.push_back({3, 70, 0, 115, 115, names::kBitmapGate});
  b.openings.push_back({0, 120, 0, 40, 80, names::kBitmapDoor});
  return b;
}

BuildingPlan store() {
  BuildingPlan b;
  b.name = names::kGroupStore;
  b.centre = {1450, 2950, 0};
  b.length = 380;
  b.depth = 220;
  b.angle = 8;
  b.storeys = 1;
  b.storey_height = 130;
  b.wall_bitmap = names::kBitmapBricks;
  b.wall_texture_size = 96;
  b.roof = RoofKind::Gable;
  b.roof_bitmap = names::kBitmapRoofTiles;
  b.roof_texture_size = 160;
  b.roof_rise = 75;
  b.window_bitmap = names::kBitmapWindow;
  b.windows_per_storey[2] = 3;
  b.window_sill = 50;
  b.openings.push_back({0, 0, 0, 115, 110, names::kBitmapGate});
  b.openings.push_back({3, 0, 0, 40, 80, names::kBitmapDoor});
  return b;
}

BuildingPlan shed() {
  BuildingPlan b;
  b.name = names::kGroupShed;
  b.centre = {-430, 1720, 0};
  b.length = 200;
  b.depth = 150;
  b.angle = -12;
  b.storeys = 1;
  b.storey_height = 100;
  b.wall_bitmap = names::kBitmapBricks;
  b.wall_texture_size = 96;
  b.roof = RoofKind::Gable;
  b.roof_bitmap = names::kBitmapRoofTiles;
  b.roof_texture_size = 160;
  b.roof_rise = 50;
  b.window_bitmap = names::kBitmapWindow;
  b.windows_per_storey[1] = 1;
  b.openings.push_back({0, 30, 0, 40, 78, names::kBitmapDoor});
  return b;
}

BuildingPlan booth() {
  BuildingPlan b;
  b.name = names::kGroupBooth;
  b.parent = names::kGroupCheckpoint;
  b.centre = {2080, 1250, 0};
  b.length = 120;
  b.depth = 110;
  b.storeys = 1;
  b.storey_height = 100;
  b.wall_bitmap = names::kBitmapConcrete;
  b.wall_texture_size = 256;
  b.roof = RoofKind::Flat;
  b.roof_bitmap = names::kBitmapRoofSlab;
  b.roof_texture_size = 256;
  b.window_bitmap = names::kBitmapWindow;
  b.window_width = 44;
  b.windows_per_storey[0] = 1;
  b.windows_per_storey[1] = 1;
  b.windows_per_storey[3] = 1;
  b.openings.push_back({2, 0, 0, 38, 78, names::kBitmapDoor});
  return b;
}

// A small concrete pad lying on the ground, named for who stands on it.
void add_pad(Scene& scene, const HeightField& ground, const std::string& group, const std::string& name, double x,
             double y) {
  const double h = ground.surface_height(x, y) + 2.5, half = 22;
  Face f;
  f.name = name;
  f.group = group;
  f.bitmap = names::kBitmapConcrete;
  for (int k = 0; k < 4; k++) {
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    Vertex v;
    v.p = {x + sx[k] * half, y + sy[k] * half, h};
    v.u = v.p.x / 128;
    v.v = -v.p.y / 128;
    v.brightness = 100;
    f.points.push_back(v);
  }
  face_toward(f.points, Vec3{0, 0, 1});
  scene.add_face(std::move(f));
}

}  // namespace

// ---- dynamic objects --------------------------------------------------------

constexpr double kLorryHalfHeight = 75;

// An army lorry standing on the ground at `at`, its cab toward -x of its own space (the way
// an object faces), turned `heading` degrees about z.
DynamicObject parked_lorry(const HeightField& ground, Vec3 at, double heading) {
  DynamicObject o;
  o.name = names::kObjectParkedLorry;
  o.type = "CAR";
  o.player = true;  // the car a person drives with the engine's keyboard test control
  at.z = ground.surface_height(at.x, at.y);
  o.location = at;
  const double a = heading * 3.14159265358979323846 / 180;
  o.rows[0][0] = std::cos(a);
  o.rows[0][1] = std::sin(a);
  o.rows[1][0] = -std::sin(a);
  o.rows[1][1] = std::cos(a);
  std::vector<BoxPlan> parts = {
      part(40, 0, 250, 110, 38, 150, 92, 100, 64),     // the canvas-covered cargo bed
      part(40, 0, 250, 116, 30, 42, 52, 56, 40),       // its floor and sides
      part(-125, 0, 80, 104, 30, 125, 70, 82, 52),     // the cab
      part(-170, 0, 12, 96, 26, 78, 40, 44, 34),       // the bonnet front
  };
  for (double x : {-120.0, 60.0, 130.0})
    for (double y : {-50.0, 50.0}) parts.push_back(part(x, y, 48, 20, 0, 48, 28, 28, 28));  // wheels
  // The lorry's origin is half its height up, as vehicles have it: its moves along the
  // ground are tested from there, clear of the ground itself.
  for (BoxPlan& p : parts) {
    p.bottom -= kLorryHalfHeight;
    p.top -= kLorryHalfHeight;
  }
  o.location.z += kLorryHalfHeight;
  o.faces = box_faces(parts);
  return o;
}

// A radar: a mast with a wide antenna on top that turns about the mast, a few degrees every
// step (CHASE_PHYSICS turning in its own space).
DynamicObject radar(const HeightField& ground, Vec3 at) {
  DynamicObject o;
  o.name = names::kObjectRadar;
  o.type = "RADAR";
  at.z = ground.surface_height(at.x, at.y);
  o.location = at;
  o.chase_type = "CHASE_PHYSICS";
  o.rotation = {0, 0, 3};
  o.faces = box_faces({
      part(0, 0, 14, 14, -10, 190, 120, 124, 128),    // the mast
      part(0, 0, 30, 30, 180, 200, 90, 94, 98),       // the turning head
      part(-18, 0, 8, 170, 196, 260, 200, 204, 196),  // the antenna
  });
  return o;
}

// The frames of the animated pictures: a flag waving (red and white bands shifted by a
// travelling wave), a display flickering between two screens of text lines, and smoke puffs
// rising.
RgbImage make_flag(int w, int h, int frame) {
  RgbImage img(w, h);
  const double phase = frame * 3.14159265358979323846 / 2;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double u = double(x) / w, v = double(y) / h;
      const double wave = 0.08 * std::sin(u * 9 + phase) * u;
      const bool band = std::fmod((v + wave) * 4 + 8, 2.0) < 1.0;
      const double shade = 0.75 + 0.25 * std::cos(u * 9 + phase);
      const Rgb base = band ? rgb255(200, 30, 36) : rgb255(236, 236, 228);
      img.at(x, y) = mix(rgb255(20, 20, 20), base, shade);
    }
  return img;
}

RgbImage make_screen(int w, int h, int frame) {
  RgbImage img(w, h, rgb255(8, 24, 12));
  const int line = std::max(2, h / 12);
  for (int k = 1; k < 10; k++) {
    const int length = ((k * 37 + frame * 53) % 70 + 20) * w / 100;
    img.fill_rect(w / 10, k * line, w / 10 + length, k * line + line / 2, frame ? rgb255(120, 240, 150) : rgb255(70, 200, 100));
  }
  img.fill_rect(0, 0, w, 2, rgb255(60, 60, 60));
  img.fill_rect(0, h - 2, w, h, rgb255(60, 60, 60));
  return img;
}

RgbImage make_smoke(int w, int h, int frame) {
  RgbImage img(w, h, rgb255(150, 160, 172));
  for (int puff = 0; puff < 5; puff++) {
    const double cy = std::fmod(1.0 - (puff * 0.22 + frame * 0.055), 1.0) * h;
    const double cx = w * (0.5 + 0.15 * std::sin(puff * 1.7 + frame * 0.5));
    const double r = w * (0.18 + 0.1 * (1 - cy / h));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const double d = std::hypot(x - cx, y - cy) / r;
        if (d < 1) img.at(x, y) = mix(img.at(x, y), rgb255(92, 92, 96), 0.7 * (1 - d * d));
      }
  }
  return img;
}

// Frame names base0, base1, ...
std::vector<std::string> numbered(const char* base, int count) {
  std::vector<std::string> out;
  for (int k = 0; k < count; k++) out.push_back(std::string(base) + std::to_string(k));
  return out;
}

// An upright picture showing an animation, `width` wide, from `bottom` to `top` above the
// ground at `at`, turned to face `toward`.
Face animated_face(const char* name, const char* animation, const HeightField& ground, Vec3 at, double width,
                   double bottom, double top, const Vec3& toward) {
  Face f;
  f.name = name;
  f.animation = animation;
  f.red = 200;
  f.green = 200;
  f.blue = 200;
  const double z = ground.surface_height(at.x, at.y);
  Vec3 facing = toward - at;
  facing.z = 0;
  const double l = length(facing);
  const Vec3 right = l > 0 ? Vec3{-facing.y / l, facing.x / l, 0} : Vec3{0, 1, 0};
  const double su[4] = {-0.5, 0.5, 0.5, -0.5}, sh[4] = {1, 1, 0, 0};
  for (int k = 0; k < 4; k++) {
    Vertex v;
    v.p = at + right * (su[k] * width);
    v.p.z = z + bottom + (top - bottom) * sh[k];
    v.u = su[k] + 0.5;
    v.v = 1 - sh[k];
    f.points.push_back(v);
  }
  face_toward(f.points, Vec3{facing.x, facing.y, 0});
  return f;
}

std::vector<TexturePlan> land_textures() {
  auto square = [](RgbImage (*make)(int)) { return [make](int w, int) { return make(w); }; };
  std::vector<TexturePlan> plans = {
      {names::kBitmapGrass, 256, 256, true, true, square(make_grass)},
      {names::kBitmapEarth, 256, 256, true, true, square(make_earth)},
      {names::kBitmapSky, 1024, 256, true, false, make_sky},
      {names::kBitmapAsphalt, 256, 256, false, true, square(make_asphalt)},
      {names::kBitmapDirtRoad, 256, 256, false, true, square(make_dirt_road)},
      {names::kBitmapConcrete, 256, 256, false, true, square(make_concrete)},
      {names::kBitmapBricks, 256, 256, false, true, square(make_bricks)},
      {names::kBitmapRoofTiles, 256, 256, false, true, square(make_roof_tiles)},
      {names::kBitmapRoofSlab, 128, 128, false, true, square(make_roof_slab)},
      {names::kBitmapWindow, 128, 128, false, false, make_window},
      {names::kBitmapDoor, 64, 128, false, false, make_door},
      {names::kBitmapGate, 128, 128, false, false, make_gate},
      {names::kBitmapFence, 128, 128, false, false, square(make_fence)},
      {names::kBitmapBarrier, 64, 64, false, false, square(make_barrier)},
  };
  auto frames = [&](const char* base, int count, int w, int h, RgbImage (*make)(int, int, int)) {
    for (int k = 0; k < count; k++)
      plans.push_back({std::string(base) + std::to_string(k), w, h, false, false,
                       [make, k](int width, int height) { return make(width, height, k); }});
  };
  frames(names::kBitmapFlag, names::kFlagFrames, 128, 64, make_flag);
  frames(names::kBitmapScreen, names::kScreenFrames, 128, 64, make_screen);
  frames(names::kBitmapSmoke, names::kSmokeFrames, 64, 128, make_smoke);
  for (TexturePlan& t : mission_textures()) plans.push_back(std::move(t));
  return plans;
}

Scene build_land_scene(const LandTextureFacts& facts) {
  Scene scene;

  // Ground: the height field, then the roads' beds cut into it.
  HeightField ground(kX0, kY0, kCell, kCells, kCells);
  ground.fill(land_height);
  const RoadPath main_road(main_road_corners(), ground);
  flatten_along(ground, main_road, kMainRoadWidth / 2 + kCell, kMainRoadWidth / 2 + 3 * kCell);
  const RoadPath dirt_road(dirt_road_corners(), ground);
  flatten_along(ground, dirt_road, kDirtRoadWidth / 2 + kCell * 0.75, kDirtRoadWidth / 2 + 2.5 * kCell);
  settle_ground_at_starts(ground);

  scene.add_group(names::kGroupTerrain);
  TerrainStyle terrain;
  terrain.group = names::kGroupTerrain;
  terrain.polygon_name = names::kGroundPolygonName;
  terrain.texture_size = 320;
  terrain.sun = kSun;
  terrain.bitmap = ground_bitmap;
  add_terrain(scene, ground, terrain);

  scene.add_group(names::kGroupMainRoad);
  RoadStyle asphalt;
  asphalt.group = names::kGroupMainRoad;
  asphalt.polygon_name = names::kGroundPolygonName;
  asphalt.bitmap = names::kBitmapAsphalt;
  asphalt.width = kMainRoadWidth;
  asphalt.raise = 3.5;
  asphalt.step = 100;
  add_road(scene, ground, main_road, asphalt);

  scene.add_group(names::kGroupDirtRoad);
  RoadStyle dirt = asphalt;
  dirt.group = names::kGroupDirtRoad;
  dirt.bitmap = names::kBitmapDirtRoad;
  dirt.width = kDirtRoadWidth;
  dirt.raise = 2;  // under the asphalt where they meet
  add_road(scene, ground, dirt_road, dirt);

  // The base.
  for (const BuildingPlan& b : {headquarters(), barracks(), garage(), store(), shed()}) add_building(scene, ground, b);
  scene.add_group(names::kGroupBaseFence);
  FencePlan fence;
  fence.group = names::kGroupBaseFence;
  fence.bitmap = names::kBitmapFence;
  fence.transparent_index = facts.fence_transparent_index;
  fence.max_panel = 300;
  // Gates: toward the main road at the south, for the dirt road at the north.
  fence.line = {{1360, kBaseY0, 0}, {kBaseX0, kBaseY0, 0}, {kBaseX0, kBaseY1, 0}, {560, kBaseY1, 0}};
  add_fence(scene, ground, fence);
  fence.line = {{820, kBaseY1, 0}, {kBaseX1, kBaseY1, 0}, {kBaseX1, kBaseY0, 0}, {1640, kBaseY0, 0}};
  add_fence(scene, ground, fence);

  // The checkpoint: the guards' booth, their posts and the barrier across the road.
  scene.add_group(names::kGroupCheckpoint);
  add_building(scene, ground, booth());
  add_pad(scene, ground, names::kGroupCheckpoint, names::kGuardPost1, 2150, 1185);
  const double barrier_s = distance_at_x(main_road, kBarrierX);
  const Vec3 barrier_at = main_road.point_at(barrier_s), across = main_road.direction_at(barrier_s);
  const Vec3 left{-across.y, across.x, 0};
  const Vec3 post_at = barrier_at + left * (kMainRoadWidth / 2 + 18);
  const Vec3 far_side = barrier_at - left * (kMainRoadWidth / 2 + 75);  // clear of the beam
  add_pad(scene, ground, names::kGroupCheckpoint, names::kGuardPost2, far_side.x, far_side.y);
  scene.add_group(names::kGroupBarrier, names::kGroupCheckpoint, Vec3{post_at.x, post_at.y, barrier_at.z});
  const double angle = std::atan2(left.y, left.x) * 180 / 3.14159265358979323846;
  BoxPlan post;
  post.group = names::kGroupBarrier;
  post.centre = post_at;
  post.length = post.depth = 14;
  post.angle = angle;
  post.bottom = barrier_at.z - 5;
  post.top = barrier_at.z + 62;
  post.side_bitmap = post.top_bitmap = names::kBitmapBarrier;
  post.texture_size = 28;
  post.stretch_sides = true;
  add_box(scene, post);
  BoxPlan beam;
  beam.group = names::kGroupBarrier;
  beam.centre = post_at - left * (kMainRoadWidth / 2 + 18 + 10);
  beam.length = kMainRoadWidth + 36 + 6;
  beam.depth = 7;
  beam.angle = angle;
  beam.bottom = barrier_at.z + 44;
  beam.top = barrier_at.z + 52;
  beam.side_bitmap = beam.top_bitmap = names::kBitmapBarrier;
  beam.texture_size = 64;
  beam.stretch_sides = true;
  beam.with_bottom = true;
  add_box(scene, beam);

  add_mission(scene, ground, main_road, barrier_s, Vec3{post_at.x, post_at.y, barrier_at.z}, left);

  // A lorry parked in the base and a radar whose antenna keeps turning.
  scene.add_object(parked_lorry(ground, {600, 2200, 0}, 20));
  scene.add_object(radar(ground, {700, 1450, 0}));
  // Animated pictures by the checkpoint, facing the player's camera: a flag on its pole, a
  // display on a post, smoke over the guard hut.
  const Vec3 eye{2260, 1180, 0};
  scene.add_animation({names::kAnimationFlag, numbered(names::kBitmapFlag, names::kFlagFrames), {12, 12, 12, 12}});
  scene.add_animation({names::kAnimationScreen, numbered(names::kBitmapScreen, names::kScreenFrames), {40, 8}});
  scene.add_animation({names::kAnimationSmoke, numbered(names::kBitmapSmoke, names::kSmokeFrames), {15, 15, 15, 15}});
  add_box(scene, part(1980, 1130, 5, 5, ground.surface_height(1980, 1130), ground.surface_height(1980, 1130) + 160,
                      170, 170, 176));
  scene.add_face(animated_face("Flag", names::kAnimationFlag, ground, {2016, 1130, 0}, 70, 110, 150, eye));
  add_box(scene, part(1950, 1000, 6, 6, ground.surface_height(1950, 1000), ground.surface_height(1950, 1000) + 40,
                      60, 60, 64));
  scene.add_face(animated_face("Screen", names::kAnimationScreen, ground, {1950, 1000, 0}, 80, 40, 85, eye));
  scene.add_face(animated_face("Smoke", names::kAnimationSmoke, ground, {1820, 1260, 0}, 60, 40, 180, eye));

  // Cameras: the player at the checkpoint, looking along the road past the barrier; an
  // overview from the south-east hills.
  Camera player;
  player.name = names::kPlayerCamera;
  // The game raises its camera by 30 and then keeps it 60 above the ground.
  player.location = {2260, 1180, ground.surface_height(2260, 1180) + 30};
  player.direction = normalized(Vec3{1300, 880, 40} - player.location);
  player.field_of_view = 70;
  scene.add_camera(player);
  Camera overview;
  overview.name = names::kOverviewCamera;
  overview.location = {3900, -1200, 1500};
  overview.direction = normalized(Vec3{700, 2100, 0} - overview.location);
  overview.field_of_view = 70;
  scene.add_camera(overview);

  // Sky and haze: the fog fades into the sky's own horizon colour.
  Background sky;
  sky.name = names::kBackgroundSky;
  sky.picture = names::kBitmapSky;
  scene.set_background(sky);
  const Rgb h = horizon_colour();
  const int r = static_cast<int>(std::lround(h.r * 255)), g = static_cast<int>(std::lround(h.g * 255)),
            b = static_cast<int>(std::lround(h.b * 255));
  scene.set_atmosphere(Atmosphere{r, g, b, 0.25, 0});
  scene.set_default_colour(Colour{r, g, b});
  add_vehicle_lights(scene);
  add_land_sounds(scene);  // an idling engine on the vehicles, wind at the checkpoint
  return scene;
}

}  // namespace content
