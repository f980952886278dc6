// The mission's layout: every name, track point and coordinate the game relies on.
#include "world/mission.h"

#include <algorithm>
#include <cmath>

#include "content_names.h"
#include "soldiers/soldier.h"
#include "textures/noise.h"
#include "textures/texture_recipes.h"
#include "world/mission_objects.h"

namespace content {

namespace names = content_names;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRoadRaise = 3.5;  // the asphalt above the road's grade: tracks run on it

// ---- placement helpers -----------------------------------------------------------------

// A vehicle standing on its track at point `at`, facing toward the next point, driving the
// track at `speed` with its origin half its height above the track, as the game drives it.
DynamicObject on_track(const std::string& name, std::vector<Face> faces, const Track& track, int at, double speed,
                       const char* chase_type = "CHASE_TRACK") {
  DynamicObject o;
  o.name = name;
  const double height = faces_height(faces);
  o.faces = std::move(faces);
  const Vec3 lift{0, 0, height / 2};
  o.location = track.points[static_cast<size_t>(at)] + lift;
  face_along(o, track.points[static_cast<size_t>(at) + 1] - track.points[static_cast<size_t>(at)]);
  o.track = track.name;
  o.track_offset = lift;
  o.chase_type = chase_type;
  o.speed = speed;
  return o;
}

// An object kept out of sight below the ground at `at`: a template the game copies, or a
// wreck it moves where a vehicle dies.
DynamicObject stored(const std::string& name, std::vector<Face> faces, const Vec3& at) {
  DynamicObject o;
  o.name = name;
  o.faces = std::move(faces);
  o.location = at;
  return o;
}

// The depot: templates and wrecks in a row far below the ground in the north-east corner,
// out of sight and out of every ground probe's way until the game copies or moves them.
Vec3 depot(int slot) { return Vec3{4200.0 + (slot % 8) * 400.0, 4600.0 + (slot / 8) * 400.0, -2500}; }

// A side of a box showing `bitmap` once, upright.
Face bitmap_box_side(std::vector<Vec3> corners, const std::string& bitmap, const Vec3& outward) {
  Face f = colour_face(std::move(corners), 200, 200, 200, outward);
  f.bitmap = bitmap;
  const Vec3 across = normalized(cross(outward, Vec3{0, 0, 1}));
  double lo = 1e300, hi = -1e300, top = -1e300;
  for (const Vertex& v : f.points) {
    lo = std::min(lo, dot(v.p, across));
    hi = std::max(hi, dot(v.p, across));
    top = std::max(top, v.p.z);
  }
  for (Vertex& v : f.points) {
    v.u = hi > lo ? (dot(v.p, across) - lo) / (hi - lo) : 0;
    v.v = v.p.z >= top - 1e-9 ? 0 : 1;
  }
  return f;
}

// Stacks of crates round (x, y), one to three high, turned at random (from `seed`).
void add_crates(Scene& scene, const HeightField& ground, const std::string& group, double x, double y, int stacks,
                uint32_t seed) {
  for (int k = 0; k < stacks; k++) {
    const double a = hash_unit(k, 1, seed) * 2 * kPi, r = k == 0 ? 0 : 22 + 10 * hash_unit(k, 2, seed);
    const double cx = x + r * std::cos(a), cy = y + r * std::sin(a);
    const double size = 26 + 10 * hash_unit(k, 3, seed);
    const double z0 = ground.surface_height(cx, cy);
    const int layers = 1 + static_cast<int>(hash_unit(k, 4, seed) * 2.5);
    for (int l = 0; l < layers; l++) {
      BoxPlan b = part(cx, cy, size, size, z0 + l * size, z0 + (l + 1) * size, 128 - l * 6, 96 - l * 4, 56);
      b.group = group;
      b.angle = 40 * hash_unit(k, 5 + l, seed);
      b.with_bottom = false;
      add_box(scene, b);
    }
  }
}

// A street lamp: a pole with an arm and a bright head.
void add_lamp(Scene& scene, const HeightField& ground, const std::string& group, double x, double y) {
  const double z0 = ground.surface_height(x, y);
  BoxPlan pole = part(x, y, 6, 6, z0 - 2, z0 + 120, 90, 92, 96);
  pole.group = group;
  pole.with_bottom = false;
  add_box(scene, pole);
  BoxPlan arm = part(x + 10, y, 26, 4, z0 + 116, z0 + 120, 90, 92, 96);
  arm.group = group;
  add_box(scene, arm);
  BoxPlan head = part(x + 22, y, 18, 10, z0 + 110, z0 + 116, 255, 244, 190);
  head.group = group;
  add_box(scene, head);
}

// ---- the parts of the mission ----------------------------------------------------------

// The radio: a set on a table beside the checkpoint's booth, every side showing the radio's
// front, where the player can stand within reach of it.
void add_radio(Scene& scene, const HeightField& ground, double x, double y) {
  const double z0 = ground.surface_height(x, y);
  scene.add_group(names::kGroupRadio, "", Vec3{x, y, z0});
  BoxPlan table = part(x, y, 44, 30, z0, z0 + 42, 110, 84, 56);
  table.group = names::kGroupRadio;
  table.with_bottom = false;
  add_box(scene, table);
  const double x0 = x - 15, x1 = x + 15, y0 = y - 10, y1 = y + 10, z1 = z0 + 42, z2 = z0 + 64;
  const std::string bitmap = names::kBitmapRadio;
  auto side = [&](std::vector<Vec3> c, Vec3 out) {
    Face f = bitmap_box_side(std::move(c), bitmap, out);
    f.group = names::kGroupRadio;
    scene.add_face(f);
  };
  side({{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z2}, {x0, y0, z2}}, {0, -1, 0});
  side({{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z2}, {x0, y1, z2}}, {0, 1, 0});
  side({{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z2}, {x0, y0, z2}}, {-1, 0, 0});
  side({{x1, y0, z1}, {x1, y1, z1}, {x1, y1, z2}, {x1, y0, z2}}, {1, 0, 0});
  Face top = colour_face({{x0, y0, z2}, {x1, y0, z2}, {x1, y1, z2}, {x0, y1, z2}}, 60, 70, 56, {0, 0, 1});
  top.group = names::kGroupRadio;
  scene.add_face(top);
  // Its aerial.
  BoxPlan aerial = part(x1 - 4, y1 - 4, 2, 2, z2, z2 + 40, 40, 40, 40);
  aerial.group = names::kGroupRadio;
  add_box(scene, aerial);
}

// Sky walls round the whole land and a ceiling, all seen from inside: every view ray meets
// a polygon, which the mouse look needs. The walls show the sky panorama, a quarter each.
void add_sky_walls(Scene& scene, const HeightField& ground) {
  scene.add_group(names::kGroupSkyWalls);
  const double x0 = ground.x0(), y0 = ground.y0(), x1 = ground.x_max(), y1 = ground.y_max();
  const double bottom = -300, top = 4200;
  const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  const Vec3 middle{(x0 + x1) / 2, (y0 + y1) / 2, 0};
  for (int k = 0; k < 4; k++) {
    const Vec3 a = corners[k], b = corners[(k + 1) % 4];
    Face f;
    f.group = names::kGroupSkyWalls;
    f.bitmap = names::kBitmapSky;
    const Vec3 pts[4] = {{a.x, a.y, bottom}, {b.x, b.y, bottom}, {b.x, b.y, top}, {a.x, a.y, top}};
    const double u[4] = {k * 0.25, (k + 1) * 0.25, (k + 1) * 0.25, k * 0.25};
    const double v[4] = {1.06, 1.06, 0, 0};
    for (int i = 0; i < 4; i++) {
      Vertex vx;
      vx.p = pts[i];
      vx.u = u[i];
      vx.v = v[i];
      f.points.push_back(vx);
    }
    face_toward(f.points, middle - (a + b) * 0.5);
    scene.add_face(f);
  }
  Face ceiling = colour_face({{x0, y0, top}, {x1, y0, top}, {x1, y1, top}, {x0, y1, top}}, 62, 112, 184, {0, 0, -1});
  ceiling.group = names::kGroupSkyWalls;
  scene.add_face(ceiling);
}

// The clouds: one polygon of four points under the ceiling, facing down, tiling the cloud
// picture that the game drifts by moving its bitmap coordinates.
DynamicObject clouds(const HeightField& ground) {
  DynamicObject o;
  o.name = names::kObjectClouds;
  const double x0 = ground.x0(), y0 = ground.y0(), x1 = ground.x_max(), y1 = ground.y_max();
  o.location = {(x0 + x1) / 2, (y0 + y1) / 2, 2600};
  const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  Face f;
  f.bitmap = names::kBitmapClouds;
  f.red = f.green = f.blue = 255;
  const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; i++) {
    Vertex v;
    v.p = {sx[i] * hx, sy[i] * hy, 0};
    v.u = (sx[i] + 1) * 3;
    v.v = (sy[i] + 1) * 3;
    f.points.push_back(v);
  }
  face_toward(f.points, {0, 0, -1});
  o.faces.push_back(f);
  return o;
}

// The player's zone: four walls facing inward round the base and the checkpoint.
DynamicObject zone() {
  DynamicObject o;
  o.name = names::kObjectZone;
  const double x0 = -950, x1 = 2550, y0 = 820, y1 = 3450, z0 = -300, z1 = 1200;
  const Vec3 c[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  const Vec3 middle{(x0 + x1) / 2, (y0 + y1) / 2, 0};
  const Rgb h = horizon_colour();
  const int haze[3] = {static_cast<int>(std::lround(h.r * 255)), static_cast<int>(std::lround(h.g * 255)),
                       static_cast<int>(std::lround(h.b * 255))};
  for (int k = 0; k < 4; k++) {
    const Vec3 a = c[k], b = c[(k + 1) % 4];
    // Coloured as the haze, for tools that draw the world without hiding it as the game does.
    o.faces.push_back(colour_face({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}}, haze[0], haze[1],
                                  haze[2], middle - (a + b) * 0.5));
  }
  return o;
}

// A closed patrol loop of `count` points round a circle through the start point, on the
// ground.
Track patrol(const std::string& name, const HeightField& ground, const Vec3& start, const Vec3& to_centre, int count) {
  Track t;
  t.name = name;
  t.cyclic = true;
  const Vec3 centre = start + to_centre;
  const double r = length(to_centre), a0 = std::atan2(-to_centre.y, -to_centre.x);
  for (int k = 0; k < count; k++) {
    const double a = a0 + 2 * kPi * k / count;
    const double x = centre.x + r * std::cos(a), y = centre.y + r * std::sin(a);
    t.points.push_back({x, y, ground.surface_height(x, y)});
  }
  return t;
}

// The helicopter's route: in over the western hills in a smooth curve to its attack point
// beside and above the carrier's stop (point 15), then away east, climbing.
Track helicopter_route(const Vec3& stop, const Vec3& side) {
  Track t;
  t.name = names::kTrackHelicopter;
  const Vec3 attack = stop + side * 400 + Vec3{0, 0, 870};
  const Vec3 from{-3000, 4700, 1500}, bend{-2600, 600, 1200};
  const int n = names::kHelicopterAttackPoint;
  for (int k = 0; k <= n; k++) {
    const double s = static_cast<double>(k) / n;
    // A quadratic curve, its last stretch level so the helicopter arrives flying straight.
    Vec3 p = from * ((1 - s) * (1 - s)) + bend * (2 * s * (1 - s)) + attack * (s * s);
    t.points.push_back(p);
  }
  const Vec3 out = normalized(attack - t.points[static_cast<size_t>(n) - 1]);
  for (int k = 1; k < names::kHelicopterTrackPoints - n; k++) {
    const double turn = 0.18 * k;
    const Vec3 d{out.x * std::cos(turn) - out.y * std::sin(turn), out.x * std::sin(turn) + out.y * std::cos(turn), 0};
    Vec3 p = t.points.back() + d * 420;
    p.z = attack.z + 70.0 * k;
    t.points.push_back(p);
  }
  return t;
}

}  // namespace

void settle_ground_at_starts(HeightField& ground) {
  // The soldiers stand half their height above their start point's ground; the ground is
  // set 3 below their feet there by moving the corners of the cell under each point (the
  // ring round them by half, once). Neighbouring points share corners, so the cells are
  // settled in turn until they all agree.
  auto cell_of = [&](double x, double y, int* i, int* j) {
    *i = static_cast<int>(std::floor((x - ground.x0()) / ground.cell()));
    *j = static_cast<int>(std::floor((y - ground.y0()) / ground.cell()));
  };
  auto move = [&](double x, double y, double delta, bool ring) {
    int i, j;
    cell_of(x, y, &i, &j);
    for (int di = ring ? -1 : 0; di <= (ring ? 2 : 1); di++)
      for (int dj = ring ? -1 : 0; dj <= (ring ? 2 : 1); dj++) {
        const int gi = i + di, gj = j + dj;
        if (gi < 0 || gj < 0 || gi > ground.cells_x() || gj > ground.cells_y()) continue;
        const bool own = di >= 0 && di <= 1 && dj >= 0 && dj <= 1;
        ground.set_height(gi, gj, ground.height(gi, gj) + delta * (own ? 1.0 : 0.5));
      }
  };
  auto target = [](const content_names::StartPoint& s) { return s.z - kSoldierHalfHeight - 3; };
  for (const auto& s : names::kEnemyStarts) move(s.x, s.y, target(s) - ground.surface_height(s.x, s.y), true);
  for (int round = 0; round < 200; round++)
    for (const auto& s : names::kEnemyStarts) move(s.x, s.y, target(s) - ground.surface_height(s.x, s.y), false);
}

void add_mission(Scene& scene, const HeightField& ground, const RoadPath& main_road, double barrier_s, const Vec3& post,
                 const Vec3& left) {
  // ---- tracks ----
  // The carrier: from a little ahead of the convoy to the barrier (points 0..12), past it
  // (point 13 just beyond the beam), on to its stop by the base's south fence (point 48).
  const double stop_s = [&] {
    double best = 0, best_d = 1e300;
    for (double s = 0; s <= main_road.length(); s += 5) {
      const double d = std::fabs(main_road.point_at(s).x - 250);
      if (d < best_d) {
        best_d = d;
        best = s;
      }
    }
    return best;
  }();
  Track carrier = track_along(names::kTrackCarrier, main_road, names::kCarrierBarrierPoint, kRoadRaise, 800,
                              barrier_s - 60);
  Track after = track_along(names::kTrackCarrier, main_road, names::kCarrierStopPoint + 1 - names::kCarrierBarrierPoint,
                            kRoadRaise, barrier_s + 60, stop_s);
  carrier.points.insert(carrier.points.end(), after.points.begin(), after.points.end());
  scene.add_track(carrier);
  // The convoy: the truck at point 0, the jeep ahead at point 1, then the whole road past
  // the base to its far end (point 55, where the game counts the convoy through).
  Track convoy = track_along(names::kTrackConvoy, main_road, names::kConvoyTrackPoints - 1, kRoadRaise, 400);
  convoy.points.insert(convoy.points.begin(), track_along(names::kTrackConvoy, main_road, 2, kRoadRaise, 0, 400).points[0]);
  scene.add_track(convoy);
  const Vec3 stop = carrier.points.back();
  const Vec3 road_dir = main_road.direction_at(stop_s);
  Vec3 south{road_dir.y, -road_dir.x, 0};  // across the road, away from the base
  if (south.y > 0) south = south * -1;
  const Track hind = helicopter_route(stop, south);
  scene.add_track(hind);
  // Patrol loops through the staff soldiers' start points.
  const Vec3 to_centre[4] = {{-85, 0, 0}, {82, 0, 0}, {0, -91, 0}, {84, 0, 0}};
  int loop = 0;
  for (const auto& s : names::kStaffStarts) {
    if (!s.track[0]) continue;
    scene.add_track(patrol(s.track, ground, {s.x, s.y, 0}, to_centre[loop++], 12));
  }

  // ---- vehicles ----
  DynamicObject btr = on_track(names::kObjectCarrier, carrier_faces(false), carrier, 0, 80);
  scene.add_object(btr);
  const double btr_height = faces_height(carrier_faces(false));
  DynamicObject turret;
  turret.name = names::kObjectTurret;
  turret.faces = turret_faces();
  const Vec3 offset{-8, 0, btr_height / 1.67};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) turret.rows[r][c] = btr.rows[r][c];
  turret.location = btr.location + Vec3{btr.rows[0][0], btr.rows[0][1], 0} * offset.x + Vec3{0, 0, offset.z};
  turret.chase = names::kObjectCarrier;
  turret.chase_offset = offset;
  turret.chase_type = "CHASE_PRECISE";
  turret.softness = 10;
  scene.add_object(turret);
  scene.add_object(on_track(names::kObjectConvoyTruck, truck_faces(false), convoy, 0, 60));
  scene.add_object(on_track(names::kObjectJeep, jeep_faces(false), convoy, 1, 80));
  DynamicObject heli = on_track(names::kObjectHelicopter, helicopter_faces(false), hind, 0, 150, "CHASE_TRACK_AIRPLANE");
  heli.type = "PLANE";
  scene.add_object(heli);

  // The barrier's two halves, where the beam of the static barrier lies.
  const double beam_length = 260 + 36 + 6;
  const Vec3 beam_centre = post - left * (130 + 18 + 10);
  for (int k = 0; k < 2; k++) {
    DynamicObject piece;
    piece.name = k == 0 ? names::kObjectBarrierPiece1 : names::kObjectBarrierPiece2;
    piece.faces = barrier_piece_faces(beam_length / 2);
    piece.location = beam_centre + left * ((k == 0 ? 1 : -1) * beam_length / 4) + Vec3{0, 0, 48};
    piece.rows[1][0] = left.x;
    piece.rows[1][1] = left.y;
    piece.rows[0][0] = left.y;
    piece.rows[0][1] = -left.x;
    scene.add_object(piece);
  }

  // ---- templates and wrecks, stored below the ground ----
  int slot = 0;
  scene.add_object(stored(names::kObjectCarrierWreck, carrier_faces(true), depot(slot++)));
  scene.add_object(stored(names::kObjectTruckWreck, truck_faces(true), depot(slot++)));
  scene.add_object(stored(names::kObjectJeepWreck, jeep_faces(true), depot(slot++)));
  scene.add_object(stored(names::kObjectHelicopterWreck, helicopter_faces(true), depot(slot++)));
  scene.add_object(stored(names::kObjectGrenadeBlast, explosion_faces(names::kAnimationExplosion, 150), depot(slot++)));
  scene.add_object(stored(names::kObjectCrashBlast, explosion_faces(names::kAnimationExplosion, 320), depot(slot++)));
  for (const char* e : names::kEffectObjects) scene.add_object(stored(e, effect_faces(e), depot(slot++)));
  for (const char* w : names::kWeaponObjects) scene.add_object(stored(w, weapon_faces(w), depot(slot++)));
  std::vector<std::string> boom;
  std::vector<int> times;
  for (int k = 0; k < names::kExplosionFrames; k++) {
    boom.push_back(std::string(names::kBitmapExplosion) + std::to_string(k));
    times.push_back(k < 2 ? 6 : 12);
  }
  scene.add_animation({names::kAnimationExplosion, boom, times});

  // ---- the base's lamps, crates and radio ----
  const std::pair<const char*, Vec3> lamps[] = {{"1Lamp", {560, 1600, 0}},     {"ShLamp", {-300, 1640, 0}},
                                                {"6Lamp", {-250, 2900, 0}},    {"2Lamp", {775, 3043.85, 0}},
                                                {"3Lamp", {1135.67, 3070, 0}}, {"U1Lamp", {1749, 2544.99, 0}}};
  for (const auto& [name, at] : lamps) {
    scene.add_group(name, "", Vec3{at.x, at.y, ground.surface_height(at.x, at.y)});
    add_lamp(scene, ground, name, at.x, at.y);
  }
  uint32_t seed = 700;
  for (const names::CullGroup& g : names::kCullGroups) {
    if (scene.has_group(g.name)) continue;  // the lamps
    // Crates stand by the point, moved clear of the fence where the point is on its line.
    double x = g.x, y = g.y;
    if (std::string(g.name) == "8BoxDel") y += 40;
    if (std::string(g.name) == "3inside") {
      x += 60;
      y += 45;
    }
    if (std::string(g.name) == "2BoxDel") x += 15;
    if (std::string(g.name) == "3BoxDel") x -= 20;
    scene.add_group(g.name, "", Vec3{x, y, ground.surface_height(x, y)});
    add_crates(scene, ground, g.name, x, y, g.distance > 1000 ? 2 : 3, seed++);
  }
  add_radio(scene, ground, 2175, 1335);

  // ---- the player's zone, the sky and the clouds ----
  scene.add_object(zone());
  add_sky_walls(scene, ground);
  scene.add_object(clouds(ground));

  // ---- the bitmaps the game loads itself, each on a small polygon below the ground, so
  // that the world holds them and the game's loads find them ----
  scene.add_group(names::kGroupSwatches);
  int k = 0;
  for (const names::GameBitmap& b : names::kGameBitmaps) {
    const Vec3 at = depot(40 + k++) + Vec3{0, 0, -400};
    Face f = colour_face({{at.x, at.y, at.z}, {at.x + 40, at.y, at.z}, {at.x + 40, at.y + 40, at.z}, {at.x, at.y + 40, at.z}},
                         200, 200, 200, {0, 0, 1});
    f.group = names::kGroupSwatches;
    f.bitmap = b.name;
    f.transparent_index = b.transparent_index;
    const double uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; i++) {
      f.points[static_cast<size_t>(i)].u = uv[i][0];
      f.points[static_cast<size_t>(i)].v = uv[i][1];
    }
    scene.add_face(f);
  }
}

}  // namespace content

// ---- the mission's textures --------------------------------------------------------------

namespace content {

namespace {

// A fireball growing and turning to smoke; round it the picture is see-through.
RgbImage make_explosion(int w, int h, int frame) {
  RgbImage img(w, h, rgb255(0, 0, 0));
  const double t = (frame + 0.5) / names::kExplosionFrames;
  const double radius = w * (0.18 + 0.3 * std::sqrt(t)), heat = 1 - t;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double dx = (x + 0.5 - w / 2.0) / radius, dy = (y + 0.5 - h / 2.0) / radius;
      const double n = fractal_noise(x / 7.0 + frame * 3.1, y / 7.0 - frame * 1.7, 811, 3);
      const double d = std::sqrt(dx * dx + dy * dy) - 0.35 * (n - 0.5);
      if (d >= 1) {
        img.set_transparent(x, y, true);
        continue;
      }
      const double core = std::clamp(1 - d, 0.0, 1.0);
      Rgb fire = mix(rgb255(170, 50, 10), rgb255(255, 210, 90), std::min(1.0, core * heat * 1.6));
      fire = mix(fire, rgb255(255, 255, 220), std::max(0.0, core - 0.6) * heat * 2);
      // Late frames turn to dark smoke.
      fire = mix(fire, rgb255(48, 44, 40), std::clamp(t * 1.4 - 0.5, 0.0, 0.9));
      img.at(x, y) = fire;
    }
  return img;
}

// Tiling clouds over a blue sky, seen from below.
RgbImage make_clouds(int size) {
  RgbImage img(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const double n = fractal_noise(x * 6.0 / size, y * 6.0 / size, 821, 5, 0.55, 6);
      const double cloud = std::clamp((n - 0.45) / 0.25, 0.0, 1.0);
      const double shade = fractal_noise(x * 12.0 / size + 3, y * 12.0 / size, 822, 3, 0.5, 12);
      img.at(x, y) = mix(rgb255(92, 140, 204), mix(rgb255(170, 176, 190), rgb255(246, 246, 250), shade), cloud);
    }
  return img;
}

// The radio's front: a dark green case, dials, a speaker grille and a red lamp.
RgbImage make_radio(int size) {
  RgbImage img(size, size, rgb255(58, 70, 52));
  img.fill_rect(4, 4, size - 4, size - 4, rgb255(70, 84, 62));
  for (int k = 0; k < 3; k++) img.fill_disc(12 + k * 14, 16, 5, rgb255(30, 30, 30));
  img.fill_rect(6, 30, 40, 58, rgb255(34, 38, 32));
  for (int y = 32; y < 56; y += 4) img.fill_rect(8, y, 38, y + 2, rgb255(90, 96, 84));
  img.fill_rect(44, 30, 58, 40, rgb255(180, 200, 150));  // the frequency window
  img.fill_disc(51, 50, 3, rgb255(220, 30, 20));
  return img;
}

// Pictures made transparent by their most frequent colour: a flat background over more than
// half the picture, the mark in the middle.
RgbImage make_hole(int size) {
  RgbImage img(size, size, rgb255(128, 128, 128));
  img.fill_disc(size / 2.0, size / 2.0, size * 0.3, rgb255(70, 66, 60));
  img.fill_disc(size / 2.0, size / 2.0, size * 0.18, rgb255(16, 14, 12));
  return img;
}
RgbImage make_glass_hole(int size) {
  RgbImage img(size, size, rgb255(128, 128, 128));
  for (int k = 0; k < 9; k++) {
    const double a = 2 * 3.14159265358979323846 * k / 9 + 0.3 * hash_unit(k, 0, 831);
    const double r = size * (0.28 + 0.15 * hash_unit(k, 1, 831));
    img.draw_line(size / 2.0, size / 2.0, size / 2.0 + r * std::cos(a), size / 2.0 + r * std::sin(a), 1.2,
                  rgb255(236, 240, 244));
  }
  img.fill_disc(size / 2.0, size / 2.0, size * 0.08, rgb255(20, 20, 22));
  return img;
}
RgbImage make_blood_mark(int size) {
  RgbImage img(size, size, rgb255(128, 128, 128));
  img.fill_disc(size / 2.0, size / 2.0, size * 0.2, rgb255(120, 8, 10));
  for (int k = 0; k < 8; k++)
    img.fill_disc(size * (0.2 + 0.6 * hash_unit(k, 0, 841)), size * (0.2 + 0.6 * hash_unit(k, 1, 841)),
                  size * (0.03 + 0.05 * hash_unit(k, 2, 841)), rgb255(140, 12, 12));
  return img;
}
RgbImage make_round_shadow(int size) {
  RgbImage img(size, size, rgb255(128, 128, 128));
  img.fill_disc(size / 2.0, size / 2.0, size * 0.36, rgb255(24, 24, 24));
  return img;
}
// A vehicle's shadow: a long rounded block across the middle.
RgbImage make_vehicle_shadow(int size, double width) {
  RgbImage img(size, size, rgb255(128, 128, 128));
  const int y0 = static_cast<int>(size * (0.5 - width / 2)), y1 = static_cast<int>(size * (0.5 + width / 2));
  img.fill_rect(static_cast<int>(size * 0.1), y0, static_cast<int>(size * 0.9), y1, rgb255(24, 24, 24));
  return img;
}
RgbImage make_ground_blood(int size) {
  RgbImage img(size, size, rgb255(88, 10, 10));
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++)
      img.at(x, y) = scale(img.at(x, y), 0.8 + 0.4 * fractal_noise(x / 6.0, y / 6.0, 851, 3));
  return img;
}

}  // namespace

std::vector<TexturePlan> mission_textures() {
  auto square = [](RgbImage (*make)(int)) { return [make](int w, int) { return make(w); }; };
  std::vector<TexturePlan> plans;
  for (int k = 0; k < names::kExplosionFrames; k++)
    plans.push_back({std::string(names::kBitmapExplosion) + std::to_string(k), 64, 64, false, false,
                     [k](int w, int h) { return make_explosion(w, h, k); }});
  plans.push_back({names::kBitmapClouds, 256, 256, false, true, square(make_clouds)});
  plans.push_back({names::kBitmapRadio, 64, 64, false, false, square(make_radio)});
  plans.push_back({"patch_nomipmap", 64, 64, false, false, square(make_hole)});
  plans.push_back({"patchglass_nomipmap", 64, 64, false, false, square(make_glass_hole)});
  plans.push_back({"blood_nomipmap", 64, 64, false, false, square(make_blood_mark)});
  plans.push_back({"shadow_nomipmap", 64, 64, false, false, square(make_round_shadow)});
  plans.push_back({"Mshadow_nomipmap", 64, 64, false, false, [](int w, int) { return make_vehicle_shadow(w, 0.42); }});
  plans.push_back({"MGshadow_nomipmap", 64, 64, false, false, [](int w, int) { return make_vehicle_shadow(w, 0.36); }});
  plans.push_back({"removed_nomipmap", 64, 64, false, false, [](int w, int h) { return RgbImage(w, h, rgb255(128, 128, 128)); }});
  plans.push_back({"Blood3_nomipmap", 64, 64, false, false, square(make_ground_blood)});
  for (const SkinPlan& s : soldier_skin_plans())
    plans.push_back({s.name, kSkinSize, kSkinSize, false, false, [s](int, int) { return make_soldier_skin(s); }});
  return plans;
}

}  // namespace content
