// The mission's objects, built of boxes, flat polygons and crossed pictures.
#include "world/mission_objects.h"

#include <algorithm>
#include <cmath>

#include "content_names.h"

namespace content {

namespace names = content_names;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Olive drab and its burnt version.
struct Paint {
  int r, g, b;
};
constexpr Paint kOlive{74, 86, 54}, kOliveDark{58, 68, 44}, kTyre{30, 30, 32}, kCanvas{96, 100, 70};
constexpr Paint kGlassTint{150, 186, 206}, kBurnt{44, 40, 36}, kBurntDark{28, 26, 24}, kRust{84, 54, 36};

BoxPlan painted(double x, double y, double length, double depth, double bottom, double top, Paint p, bool wreck,
                bool rusty = false) {
  const Paint c = wreck ? (rusty ? kRust : kBurnt) : p;
  return part(x, y, length, depth, bottom, top, c.r, c.g, c.b);
}

void shift(std::vector<Face>& faces, const Vec3& by) {
  for (Face& f : faces)
    for (Vertex& v : f.points) v.p = v.p + by;
}

// A flat regular polygon of `n` corners about `centre` in the plane of `u` and `v`.
std::vector<Vec3> ngon(const Vec3& centre, double radius, int n, const Vec3& u, const Vec3& v, double phase = 0) {
  std::vector<Vec3> out;
  for (int k = 0; k < n; k++) {
    const double a = phase + 2 * kPi * k / n;
    out.push_back(centre + u * (radius * std::cos(a)) + v * (radius * std::sin(a)));
  }
  return out;
}

// A star of `n` spikes (alternating radii), for flashes and splashes.
std::vector<Vec3> star(const Vec3& centre, double outer, double inner, int n, const Vec3& u, const Vec3& v) {
  std::vector<Vec3> out;
  for (int k = 0; k < 2 * n; k++) {
    const double a = kPi * k / n, r = (k % 2) ? inner : outer;
    out.push_back(centre + u * (r * std::cos(a)) + v * (r * std::sin(a)));
  }
  return out;
}

constexpr Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// A pane of glass laid just outside a box side.
Face glass_pane(std::vector<Vec3> corners, const Vec3& outward) {
  Face f = colour_face(std::move(corners), kGlassTint.r, kGlassTint.g, kGlassTint.b, outward);
  f.glass = "NORMAL_GLASS";
  return f;
}

}  // namespace

BoxPlan part(double x, double y, double length, double depth, double bottom, double top, int r, int g, int b) {
  BoxPlan p;
  p.centre = {x, y, 0};
  p.length = length;
  p.depth = depth;
  p.bottom = bottom;
  p.top = top;
  p.red = r;
  p.green = g;
  p.blue = b;
  p.with_bottom = true;
  return p;
}

std::vector<Face> box_faces(const std::vector<BoxPlan>& boxes) {
  Scene parts;
  for (const BoxPlan& b : boxes) add_box(parts, b);
  return parts.faces();
}

void face_along(DynamicObject& o, Vec3 d) {
  d.z = 0;
  const double l = length(d);
  if (l == 0) return;
  const double x[3] = {-d.x / l, -d.y / l, 0};
  o.rows[0][0] = x[0];
  o.rows[0][1] = x[1];
  o.rows[0][2] = 0;
  o.rows[1][0] = -x[1];
  o.rows[1][1] = x[0];
  o.rows[1][2] = 0;
  o.rows[2][0] = o.rows[2][1] = 0;
  o.rows[2][2] = 1;
}

Face colour_face(std::vector<Vec3> points, int r, int g, int b, const Vec3& toward) {
  Face f;
  f.red = r;
  f.green = g;
  f.blue = b;
  for (const Vec3& p : points) {
    Vertex v;
    v.p = p;
    f.points.push_back(v);
  }
  face_toward(f.points, toward);
  return f;
}

void add_two_sided(std::vector<Face>& faces, const Face& face) {
  faces.push_back(face);
  Face back = face;
  std::reverse(back.points.begin(), back.points.end());
  faces.push_back(back);
}

double faces_height(const std::vector<Face>& faces) {
  double lo = 1e300, hi = -1e300;
  for (const Face& f : faces)
    for (const Vertex& v : f.points) {
      lo = std::min(lo, v.p.z);
      hi = std::max(hi, v.p.z);
    }
  return faces.empty() ? 0 : hi - lo;
}

double centre_height(std::vector<Face>& faces) {
  double lo = 1e300, hi = -1e300;
  for (const Face& f : faces)
    for (const Vertex& v : f.points) {
      lo = std::min(lo, v.p.z);
      hi = std::max(hi, v.p.z);
    }
  if (faces.empty()) return 0;
  shift(faces, Vec3{0, 0, -(lo + hi) / 2});
  return hi - lo;
}

// ---- vehicles ----------------------------------------------------------------------

// An eight-wheeled armoured carrier, 300 long and 90 high: a long hull with a sloped nose,
// hatches and vision blocks. The turret is an object of its own.
std::vector<Face> carrier_faces(bool wreck) {
  std::vector<BoxPlan> p = {
      painted(10, 0, 250, 124, 30, 84, kOlive, wreck),         // the hull
      painted(-130, 0, 28, 118, 34, 72, kOliveDark, wreck),    // the nose
      painted(-150, 0, 14, 104, 38, 62, kOliveDark, wreck),    // its lower plate
      painted(140, 0, 24, 116, 36, 80, kOliveDark, wreck),     // the engine deck's back
      painted(60, 0, 80, 90, 84, 90, kOliveDark, wreck, true), // the engine grille
      painted(-60, -30, 36, 26, 84, 89, kOliveDark, wreck),    // the hatches
      painted(-60, 30, 36, 26, 84, 89, kOliveDark, wreck),
  };
  if (!wreck) p.push_back(painted(-95, 0, 8, 100, 70, 80, Paint{40, 46, 38}, false));  // the vision blocks
  for (double x : {-105.0, -40.0, 40.0, 105.0})
    for (double y : {-58.0, 58.0}) p.push_back(painted(x, y, 44, 18, wreck ? 4 : 0, 44, kTyre, wreck));
  std::vector<Face> faces = box_faces(p);
  if (!wreck) {
    // A white number on each side.
    for (double side : {-1.0, 1.0}) {
      const double y = side * 62.1;
      faces.push_back(colour_face({{-20, y, 50}, {10, y, 50}, {10, y, 70}, {-20, y, 70}}, 220, 220, 210,
                                  Vec3{0, side, 0}));
    }
  }
  // Every vehicle's frame: ground at -height/2 of the sound vehicle, so a wreck put where
  // the vehicle was stands on the same ground.
  for (Face& f : faces)
    for (Vertex& v : f.points) v.p.z -= 45;
  return faces;
}

// The turret: a low cone-like stack with a long gun toward -x; the polygon at the gun's
// end is where the muzzle flash shows.
std::vector<Face> turret_faces() {
  std::vector<Face> faces = box_faces({
      part(0, 0, 64, 64, -10, 4, kOlive.r, kOlive.g, kOlive.b),
      part(4, 0, 46, 48, 4, 16, kOliveDark.r, kOliveDark.g, kOliveDark.b),
      part(-50, 0, 62, 6, 4, 10, 40, 44, 36),   // the gun
      part(-28, 10, 30, 4, 6, 9, 40, 44, 36),   // the machine gun beside it
  });
  Face muzzle = colour_face({{-81.5, -4, 3}, {-81.5, 4, 3}, {-81.5, 4, 11}, {-81.5, -4, 11}}, 30, 30, 30, Vec3{-1, 0, 0});
  muzzle.name = names::kPolygonTurretMuzzle;
  faces.push_back(muzzle);
  return faces;
}

// The convoy's truck: cab with glass at the front (-x), canvas-covered cargo bed, six wheels.
std::vector<Face> truck_faces(bool wreck) {
  std::vector<BoxPlan> p = {
      painted(45, 0, 240, 110, 40, wreck ? 90 : 150, kCanvas, wreck),  // the covered bed
      painted(45, 0, 246, 116, 30, 44, kOliveDark, wreck),              // its floor and sides
      painted(-120, 0, 76, 106, 30, wreck ? 100 : 128, kOlive, wreck),  // the cab
      painted(-168, 0, 20, 98, 26, 80, kOliveDark, wreck, true),        // the bonnet front
      painted(-172, 0, 6, 112, 22, 32, Paint{50, 50, 50}, wreck),       // the bumper
  };
  for (double x : {-120.0, 60.0, 128.0})
    for (double y : {-50.0, 50.0}) p.push_back(painted(x, y, 50, 20, wreck ? 5 : 0, 50, kTyre, wreck));
  std::vector<Face> faces = box_faces(p);
  if (!wreck) {
    faces.push_back(glass_pane({{-158.5, -46, 84}, {-158.5, 46, 84}, {-158.5, 46, 120}, {-158.5, -46, 120}}, kX * -1));
    for (double side : {-1.0, 1.0})
      faces.push_back(glass_pane({{-145, side * 53.5, 84}, {-100, side * 53.5, 84}, {-100, side * 53.5, 118},
                                  {-145, side * 53.5, 118}},
                                 kY * side));
  }
  for (Face& f : faces)
    for (Vertex& v : f.points) v.p.z -= 75;
  return faces;
}

// The jeep: a small open-backed car with a glass windscreen and four wheels.
std::vector<Face> jeep_faces(bool wreck) {
  std::vector<BoxPlan> p = {
      painted(10, 0, 190, 92, 22, 62, kOlive, wreck),                    // the body
      painted(30, 0, 110, 88, 62, wreck ? 70 : 104, kCanvas, wreck),     // the canvas top
      painted(-85, 0, 20, 86, 24, 52, kOliveDark, wreck, true),          // the grille
  };
  for (double x : {-60.0, 70.0})
    for (double y : {-44.0, 44.0}) p.push_back(painted(x, y, 38, 14, wreck ? 4 : 0, 38, kTyre, wreck));
  std::vector<Face> faces = box_faces(p);
  if (!wreck) {
    faces.push_back(glass_pane({{-40, -42, 62}, {-40, 42, 62}, {-32, 42, 96}, {-32, -42, 96}}, kX * -1));
    faces.push_back(glass_pane({{-40, 42, 62}, {-40, -42, 62}, {-32, -42, 96}, {-32, 42, 96}}, kX));
  }
  for (Face& f : faces)
    for (Vertex& v : f.points) v.p.z -= 52;
  return faces;
}

// The helicopter: fuselage with a glazed nose, stub wings with rocket pods, the tail boom
// and fin, a main rotor of two blades (Vertil1 along x, Vertil2 along y, seen from below)
// and a tail rotor of two blades in the x-z plane (Vertil3, Vertil4), each polygon centred
// on its hub because the game turns each about its own middle.
std::vector<Face> helicopter_faces(bool wreck) {
  const Paint body{76, 88, 64}, belly{104, 116, 110};
  std::vector<BoxPlan> p = {
      painted(0, 0, 200, 84, 20, 96, body, wreck),            // the cabin
      painted(0, 0, 190, 70, 8, 20, belly, wreck),            // the belly
      painted(-130, 0, 60, 60, 24, 80, body, wreck),          // the nose
      painted(-10, 0, 90, 60, 96, 118, body, wreck),          // the engines
      painted(190, 0, 200, 22, 62, 84, body, wreck),          // the tail boom
      painted(290, 0, 30, 8, 62, 140, body, wreck),           // the fin
      painted(-10, 0, 50, 210, 50, 56, body, wreck),          // the stub wings
      painted(-10, 0, 16, 16, 118, 132, Paint{40, 40, 40}, wreck),  // the rotor mast
  };
  for (double y : {-95.0, 95.0}) p.push_back(painted(-10, y, 56, 14, 34, 48, Paint{50, 54, 48}, wreck));  // rocket pods
  if (!wreck)
    for (double x : {-60.0, 60.0})
      for (double y : {-34.0, 34.0}) p.push_back(painted(x, y, 8, 8, 0, 10, Paint{40, 40, 40}, false));  // wheels
  std::vector<Face> faces = box_faces(p);
  if (!wreck) {
    faces.push_back(glass_pane({{-160.5, -26, 44}, {-160.5, 26, 44}, {-160.5, 26, 76}, {-160.5, -26, 76}}, kX * -1));
    for (double side : {-1.0, 1.0})
      faces.push_back(
          glass_pane({{-156, side * 30.5, 46}, {-104, side * 30.5, 46}, {-104, side * 30.5, 78}, {-156, side * 30.5, 78}},
                     kY * side));
    const Vec3 hub{-10, 0, 134};
    Face v1 = colour_face({hub + Vec3{-230, -7, 0}, hub + Vec3{230, -7, 0}, hub + Vec3{230, 7, 0}, hub + Vec3{-230, 7, 0}},
                          36, 36, 38, kZ * -1);
    Face v2 = colour_face({hub + Vec3{-7, -230, 0}, hub + Vec3{7, -230, 0}, hub + Vec3{7, 230, 0}, hub + Vec3{-7, 230, 0}},
                          36, 36, 38, kZ * -1);
    const Vec3 tail{300, 10, 112};
    Face v3 = colour_face({tail + Vec3{-4, 0, -36}, tail + Vec3{4, 0, -36}, tail + Vec3{4, 0, 36}, tail + Vec3{-4, 0, 36}},
                          36, 36, 38, kY);
    Face v4 = colour_face({tail + Vec3{-36, 0, -4}, tail + Vec3{36, 0, -4}, tail + Vec3{36, 0, 4}, tail + Vec3{-36, 0, 4}},
                          36, 36, 38, kY);
    v1.name = names::kRotors[0];
    v2.name = names::kRotors[1];
    v3.name = names::kRotors[2];
    v4.name = names::kRotors[3];
    for (Face* f : {&v1, &v2, &v3, &v4}) faces.push_back(*f);
  } else {
    // A broken blade lying across the wreck.
    faces.push_back(colour_face({{-120, -60, 99}, {150, 40, 99}, {150, 52, 99}, {-120, -48, 99}}, 30, 30, 30, kZ));
  }
  for (Face& f : faces)
    for (Vertex& v : f.points) v.p.z -= 70;
  return faces;
}

std::vector<Face> barrier_piece_faces(double length) {
  BoxPlan beam;
  beam.length = 7;
  beam.depth = length;
  beam.bottom = -4;
  beam.top = 4;
  beam.side_bitmap = beam.top_bitmap = names::kBitmapBarrier;
  beam.texture_size = 64;
  beam.stretch_sides = true;
  beam.with_bottom = true;
  return box_faces({beam});
}

std::vector<Face> explosion_faces(const std::string& animation, double size) {
  std::vector<Face> faces;
  const double h = size / 2;
  for (int k = 0; k < 3; k++) {
    const double a = kPi * k / 3;
    const Vec3 u{std::cos(a) * h, std::sin(a) * h, 0};
    Face f;
    f.animation = animation;
    f.red = f.green = f.blue = 255;
    const Vec3 corners[4] = {u * -1 + Vec3{0, 0, -h}, u + Vec3{0, 0, -h}, u + Vec3{0, 0, h}, u * -1 + Vec3{0, 0, h}};
    const double uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; i++) {
      Vertex v;
      v.p = corners[i];
      v.u = uv[i][0];
      v.v = uv[i][1];
      f.points.push_back(v);
    }
    face_toward(f.points, Vec3{-std::sin(a), std::cos(a), 0});
    add_two_sided(faces, f);
  }
  return faces;
}

// ---- effects -------------------------------------------------------------------------

std::vector<Face> effect_faces(const std::string& name) {
  std::vector<Face> faces;
  auto two_sided = [&](std::vector<Vec3> pts, Paint c, const Vec3& toward, const char* glass = "") {
    Face f = colour_face(std::move(pts), c.r, c.g, c.b, toward);
    f.glass = glass;
    add_two_sided(faces, f);
  };
  if (name == "Tracer") {
    // A thin glowing strip along -x, crossed so it shows from any side.
    two_sided({{-60, -0.8, 0}, {0, -0.8, 0}, {0, 0.8, 0}, {-60, 0.8, 0}}, Paint{255, 230, 120}, kZ);
    two_sided({{-60, 0, -0.8}, {0, 0, -0.8}, {0, 0, 0.8}, {-60, 0, 0.8}}, Paint{255, 230, 120}, kY);
  } else if (name == "FIRE" || name == "PFIRE" || name == "VFIRE") {
    // Muzzle flashes: a star facing along the barrel and a flame cone crossed along it.
    const double s = name == "PFIRE" ? 0.6 : name == "VFIRE" ? 1.1 : 1.0;
    const Paint flame{255, 200, 70};
    two_sided(star({0, 0, 0}, 9 * s, 3.5 * s, 6, kY, kZ), flame, kX * -1);
    two_sided({{0, -3 * s, 0}, {-18 * s, 0, 0}, {0, 3 * s, 0}}, flame, kZ);
    two_sided({{0, 0, -3 * s}, {-18 * s, 0, 0}, {0, 0, 3 * s}}, flame, kY);
  } else if (name == "Iskra") {
    two_sided(star({0, 0, 0}, 2.5, 0.8, 4, kY, kZ), Paint{255, 250, 200}, kX * -1);
  } else if (name == "SPLASH") {
    // A chip of whatever was hit (the game gives it the hit polygon's bitmap).
    two_sided({{0, -1.5, -1}, {0, 1.2, -1.5}, {0, 1.6, 1.2}, {0, -1, 1.4}}, Paint{120, 110, 100}, kX * -1);
  } else if (name == "BloodPart") {
    two_sided(star({0, 0, 0}, 10, 4, 7, kY, kZ), Paint{150, 10, 12}, kX * -1);
  } else if (name == "Spot") {
    // A scorch mark lying on the ground under the blast.
    Face f = colour_face(ngon({0, 0, -3}, 55, 12, kX, kY), 20, 18, 16, kZ);
    f.glass = "DARK_FILTER_GLASS";
    faces.push_back(f);
  } else if (name == "BloodScale") {
    faces.push_back(colour_face(ngon({0, 0, 0.3}, 24, 12, kX, kY, 0.2), 110, 8, 10, kZ));
  } else if (name == "GrenadePart") {
    std::vector<Face> b = box_faces({part(0, 0, 7, 7, -4, 4, 60, 70, 50), part(0, 0, 3, 3, 4, 6, 120, 120, 120)});
    faces.insert(faces.end(), b.begin(), b.end());
  } else if (name == "Rocket") {
    std::vector<Face> b = box_faces({part(0, 0, 50, 6, -3, 3, 170, 170, 160), part(18, 0, 10, 16, -0.5, 0.5, 120, 120, 110),
                                     part(18, 0, 10, 1, -8, 8, 120, 120, 110)});
    faces.insert(faces.end(), b.begin(), b.end());
    faces.push_back(colour_face({{-25, -3, -3}, {-25, 3, -3}, {-31, 0, 0}}, 200, 60, 40, Vec3{-1, -0.1, -0.5}));
    faces.push_back(colour_face({{-25, 3, -3}, {-25, 3, 3}, {-31, 0, 0}}, 200, 60, 40, Vec3{-1, 0.5, 0}));
    faces.push_back(colour_face({{-25, 3, 3}, {-25, -3, 3}, {-31, 0, 0}}, 200, 60, 40, Vec3{-1, 0, 0.5}));
    faces.push_back(colour_face({{-25, -3, 3}, {-25, -3, -3}, {-31, 0, 0}}, 200, 60, 40, Vec3{-1, -0.5, 0}));
  } else if (name == "Smoke" || name == "SmokeHind" || name == "SmokeTerra") {
    // Puffs turned to the camera about z: a soft-edged disc standing across x.
    const double r = name == "Smoke" ? 5 : name == "SmokeHind" ? 3 : 6;
    const Paint c = name == "SmokeTerra" ? Paint{150, 130, 100} : name == "SmokeHind" ? Paint{200, 200, 196}
                                                                                         : Paint{70, 70, 72};
    two_sided(ngon({0, 0, 0}, r, 10, kY, kZ), c, kX * -1, name == "Smoke" ? "DARK_FILTER_GLASS" : "NORMAL_GLASS");
  } else if (name == "BloodGamma") {
    // The red flash held 10 in front of the eye, facing back at it.
    Face f = colour_face({{0, -24, -18}, {0, 24, -18}, {0, 24, 18}, {0, -24, 18}}, 255, 0, 0, kX);
    f.glass = "NORMAL_GLASS";
    faces.push_back(f);
  }
  return faces;
}

std::vector<Face> weapon_faces(const std::string& name) {
  const Paint metal{44, 46, 48}, wood{92, 64, 40}, steel{150, 154, 160};
  std::vector<BoxPlan> p;
  auto add = [&](double x0, double x1, double y, double w, double z0, double z1, Paint c) {
    p.push_back(part((x0 + x1) / 2, y, x1 - x0, w, z0, z1, c.r, c.g, c.b));
  };
  if (name == "Green") {
    // A rifle: stock toward the eye, barrel ending 23 ahead of the grip.
    add(4, 18, 0, 3.2, -4, 1.5, wood);      // the stock
    add(-8, 4, 0, 3.6, -2, 2.5, metal);     // the receiver
    add(-3, -1, 0, 2.6, -7, -2, metal);     // the grip
    add(-9, -6, 0, 2.8, -9, -2, metal);     // the magazine
    add(-16, -8, 0, 3.2, -2, 1.5, Paint{60, 62, 58});  // the handguard
    add(-23, -16, 0, 1.2, -0.4, 0.8, metal);  // the barrel
    add(-6, 0, 0, 1.5, 2.5, 4, metal);      // the carry handle
  } else if (name == "Pistol") {
    add(-10, 5, 0, 2.4, 0, 5, metal);       // the slide
    add(-2, 4, 0, 2.2, -8, 0, Paint{36, 36, 36});  // the grip
    add(-1, 1, 0, 1, -2.5, 0, metal);       // the trigger
  } else if (name == "Knife") {
    add(0, 8, 0, 2.2, -1.6, 1.6, Paint{30, 30, 30});  // the handle
    add(-0.6, 0.2, 0, 5, -2.5, 2.5, metal);           // the guard
    add(-16, -0.6, 0, 0.6, -1.2, 1.2, steel);         // the blade
  } else if (name == "Grenade") {
    add(-3.5, 3.5, 0, 7, -3.5, 3.5, Paint{60, 72, 50});  // the body
    add(-1, 1, 0, 2, 3.5, 5.5, steel);                    // the fuse
    add(-1, 3.5, 1.5, 0.8, 4.5, 5.5, steel);              // the lever
  }
  return box_faces(p);
}

}  // namespace content
