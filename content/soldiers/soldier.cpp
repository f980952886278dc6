// The soldier models and skins.
#include "soldiers/soldier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "scene/scene.h"
#include "textures/noise.h"

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
double ease(double t) {
  t = clamp01(t);
  return t * t * (3 - 2 * t);
}
Vec3 lerp(const Vec3& a, const Vec3& b, double t) { return a + (b - a) * t; }

// ---- poses -------------------------------------------------------------------------------

// What a frame's pose is made of. Angles in radians.
struct PoseParams {
  double crouch = 0;     // 0 standing, 1 kneeling on the right knee
  double lean = 0;       // the upper body's forward lean
  double aim = 0;        // the rifle's pitch, up positive
  double recoil = 0;     // the rifle pulled back, 0..1
  double run = -1;       // the running cycle's phase, or -1 when not running
  double reload = -1;    // the reload's progress 0..1, or -1
  double fall = 0;       // the whole body turned about the feet: + forward, - backward
  double fling = 0;      // arms thrown out (blasts and deaths), 0..1
  double slump = 0;      // knees giving way while falling, 0..1
  double shift = 0;      // the body moved along x (thrown by a blast)
  double breathe = 0;    // the chest rising, -1..1
};

// The joints of one frame (x forward, y left, z up; feet on z = 0).
struct Skeleton {
  Vec3 pelvis, neck, top, shoulder[2], elbow[2], hand[2], hip[2], knee[2], ankle[2], toe[2];
  Vec3 grip, rifle_dir, magazine_top, magazine_dir, muzzle;
  Vec3 forward{1, 0, 0};  // the chest's facing
};

// Two-bone reaching: the middle joint between `from` and `to` with bones `a` and `b`,
// bending toward `hint`.
Vec3 reach(const Vec3& from, const Vec3& to, double a, double b, const Vec3& hint) {
  Vec3 d = to - from;
  double len = length(d);
  const Vec3 along = len > 1e-9 ? d * (1 / len) : Vec3{0, 0, -1};
  len = std::clamp(len, std::fabs(a - b) + 0.1, a + b - 0.05);
  const double c = (a * a + len * len - b * b) / (2 * a * len);
  const double s = std::sqrt(std::max(0.0, 1 - c * c));
  Vec3 perp = hint - along * dot(hint, along);
  perp = length(perp) > 1e-9 ? normalized(perp) : Vec3{1, 0, 0};
  return from + along * (a * c) + perp * (a * s);
}

// Rotation about y by `angle` (top toward +x for positive angles) about `pivot`.
Vec3 pitch_about(const Vec3& p, const Vec3& pivot, double angle) {
  const Vec3 d = p - pivot;
  return pivot + Vec3{d.x * std::cos(angle) + d.z * std::sin(angle), d.y, -d.x * std::sin(angle) + d.z * std::cos(angle)};
}
Vec3 pitch_dir(const Vec3& d, double angle) { return pitch_about(d, Vec3{}, angle); }

constexpr double kThigh = 16, kShin = 15, kUpperArm = 12, kForearm = 11.5, kAnkleHeight = 3;

Skeleton pose(const PoseParams& q) {
  Skeleton k;
  const double up_z = 33.5 - q.crouch * 14 - q.slump * 10;
  k.pelvis = {0, 0, up_z};
  // Feet.
  for (int side = 0; side < 2; side++) {
    const double y = side == 0 ? 5 : -5;  // 0 left, 1 right
    Vec3 ankle{0, y, kAnkleHeight};
    if (q.run >= 0) {
      const double ph = q.run + (side ? kPi : 0);
      ankle.x = 13 * std::sin(ph);
      ankle.z = kAnkleHeight + 7 * std::max(0.0, std::cos(ph));
    }
    if (q.crouch > 0) {
      const Vec3 kneel = side == 0 ? Vec3{13, y, kAnkleHeight} : Vec3{-15, y, kAnkleHeight};
      ankle = lerp(ankle, kneel, q.crouch);
    }
    if (q.slump > 0) ankle = lerp(ankle, Vec3{side == 0 ? 6.0 : -4.0, y * 1.4, kAnkleHeight}, q.slump);
    k.ankle[side] = ankle;
    k.hip[side] = k.pelvis + Vec3{0, side == 0 ? 4.5 : -4.5, 0};
    k.knee[side] = reach(k.hip[side], ankle, kThigh, kShin, Vec3{1, 0, 0.2});
    k.toe[side] = ankle + Vec3{8, 0, -1.5};
  }
  if (q.run >= 0) k.pelvis.z -= 1.2 * std::fabs(std::sin(2 * q.run));
  // Upper body.
  const Vec3 spine = pitch_dir(Vec3{0, 0, 1}, q.lean);
  k.forward = pitch_dir(Vec3{1, 0, 0}, q.lean);
  k.neck = k.pelvis + spine * (18.5 + 0.4 * q.breathe);
  k.top = k.neck + spine * 9.5;
  const Vec3 left{0, 1, 0};
  for (int side = 0; side < 2; side++)
    k.shoulder[side] = k.neck + left * (side == 0 ? 9.5 : -9.5) - spine * 2.5;
  // The rifle: aimed, or carried across the chest while running.
  Vec3 dir{std::cos(q.aim), 0, std::sin(q.aim)};
  Vec3 grip = k.pelvis + spine * 13 + k.forward * 8 + Vec3{0, -3.5, 0};
  if (q.run >= 0) {
    dir = normalized(Vec3{0.75, 0.45, 0.35});
    grip = k.pelvis + spine * 9 + k.forward * 7 + Vec3{0, -3, 0};
  }
  if (q.reload >= 0) {
    dir = normalized(Vec3{0.8, 0.15, 0.3});
    grip = k.pelvis + spine * 10 + k.forward * 8 + Vec3{0, -3, 0};
  }
  grip = grip - dir * (2.5 * q.recoil);
  k.grip = grip;
  k.rifle_dir = dir;
  k.muzzle = grip + dir * 26;
  // The magazine hangs under the rifle, except while it is being changed.
  const Vec3 below = normalized(cross(dir, Vec3{0, 1, 0}) * -1 + Vec3{0, 0, 0});
  Vec3 mag_top = grip + dir * 5;
  Vec3 mag_dir = below * -1;
  if (mag_dir.z > 0) mag_dir = mag_dir * -1;
  Vec3 left_hand = grip + dir * 12;
  if (q.reload >= 0) {
    // Out with the old magazine, down to the belt for a new one, back in, hand on the guard.
    const Vec3 belt = k.pelvis + k.forward * 6 + Vec3{0, 5, 2};
    const double r = q.reload;
    const Vec3 at_mag = mag_top + mag_dir * 6;
    if (r < 0.25) {
      left_hand = lerp(left_hand, at_mag, ease(r / 0.25));
    } else if (r < 0.55) {
      left_hand = lerp(at_mag, belt, ease((r - 0.25) / 0.3));
      mag_top = left_hand - mag_dir * 6;
    } else if (r < 0.8) {
      left_hand = lerp(belt, at_mag, ease((r - 0.55) / 0.25));
      mag_top = left_hand - mag_dir * 6;
    } else {
      left_hand = lerp(at_mag, left_hand, ease((r - 0.8) / 0.2));
    }
  }
  k.magazine_top = mag_top;
  k.magazine_dir = mag_dir;
  Vec3 targets[2] = {left_hand, grip};
  for (int side = 0; side < 2; side++) {
    const double out = side == 0 ? 1 : -1;
    if (q.fling > 0) {
      const Vec3 flung = k.shoulder[side] + Vec3{-4, out * 14, 14};
      targets[side] = lerp(targets[side], flung, q.fling);
    }
    k.hand[side] = targets[side];
    k.elbow[side] = reach(k.shoulder[side], targets[side], kUpperArm, kForearm, Vec3{-0.3, out * 0.8, -1});
  }
  if (q.fling > 0) {
    // The rifle leaves the hands.
    // (Across the body and near the feet' plane of its x, so that it lies on the ground
    // beside a body fallen either way.)
    k.grip = lerp(k.grip, Vec3{1, -16, k.pelvis.z - 4}, q.fling);
    k.rifle_dir = normalized(lerp(k.rifle_dir, Vec3{0, -1, 0.05}, q.fling));
    k.muzzle = k.grip + k.rifle_dir * 26;
    k.magazine_top = k.grip + k.rifle_dir * 5;
    k.magazine_dir = Vec3{0, 0, -1};
  }
  // The whole body turned about the feet and lifted so it lies on the ground, not in it.
  if (q.fall != 0 || q.shift != 0) {
    const Vec3 pivot{q.fall > 0 ? 6.0 : -6.0, 0, 0};
    const double lift = 5 * std::fabs(std::sin(q.fall));
    auto turn = [&](Vec3& p) { p = pitch_about(p, pivot, q.fall) + Vec3{q.shift, 0, lift}; };
    auto turn_dir = [&](Vec3& d) { d = pitch_dir(d, q.fall); };
    for (Vec3* p : {&k.pelvis, &k.neck, &k.top, &k.grip, &k.magazine_top, &k.muzzle}) turn(*p);
    for (int s = 0; s < 2; s++)
      for (Vec3* p : {&k.shoulder[s], &k.elbow[s], &k.hand[s], &k.hip[s], &k.knee[s], &k.ankle[s], &k.toe[s]}) turn(*p);
    turn_dir(k.rifle_dir);
    turn_dir(k.magazine_dir);
    turn_dir(k.forward);
  }
  return k;
}

// ---- sequences ---------------------------------------------------------------------------

struct SequenceDef {
  const char* name;
  int frames;
  // The pose of frame i of n.
  PoseParams (*at)(int i, int n);
};

constexpr double kAimUp = 0.5, kAimDown = -0.45;

PoseParams standing(double aim) {
  PoseParams q;
  q.aim = aim;
  q.lean = 0.08;
  return q;
}
PoseParams kneeling(double aim) {
  PoseParams q = standing(aim);
  q.crouch = 1;
  q.lean = 0.12;
  return q;
}
PoseParams shooting(PoseParams q, int i) {
  q.recoil = i == 0 ? 1 : i == 1 ? 0.5 : 0.15;
  q.aim += 0.05 * q.recoil;
  return q;
}
// Death: from standing the body falls `dir` (+1 forward, -1 backward); a blast flings the
// arms and throws the body.
PoseParams dying(double t, double dir, bool blast) {
  PoseParams q = standing(0);
  t = clamp01(t);
  q.slump = std::sin(kPi * std::min(t, 0.6) / 1.2) * (1 - ease((t - 0.6) / 0.4)) * 0.8;
  q.fall = dir * (kPi / 2) * t * t;
  q.fling = blast ? ease(t * 2) : ease(t);
  q.shift = blast ? dir * 25 * ease(t) : 0;
  q.lean = 0.1 + 0.3 * t * (dir > 0 ? 1 : -0.5);
  return q;
}

const std::vector<SequenceDef>& sequence_defs() {
  static const std::vector<SequenceDef> defs = {
      {"idle", 4, [](int i, int n) { PoseParams q = standing(-0.35); q.breathe = std::sin(2 * kPi * i / n); return q; }},
      {"run", 8, [](int i, int n) { PoseParams q; q.run = 2 * kPi * i / n; q.lean = 0.25; return q; }},
      {"shoot", 3, [](int i, int) { return shooting(standing(0), i); }},
      {"shootst", 2, [](int i, int) { PoseParams q = standing(0); q.breathe = i ? 0.5 : 0; return q; }},
      {"reload", 14, [](int i, int n) { PoseParams q = standing(0); q.reload = double(i) / (n - 1); return q; }},
      {"sh_up", 3, [](int i, int) { return shooting(standing(kAimUp), i); }},
      {"sh_up_st", 2, [](int i, int) { PoseParams q = standing(kAimUp); q.breathe = i ? 0.5 : 0; return q; }},
      {"sh_dn", 3, [](int i, int) { return shooting(standing(kAimDown), i); }},
      {"sh_dn_st", 2, [](int i, int) { PoseParams q = standing(kAimDown); q.breathe = i ? 0.5 : 0; return q; }},
      {"shoot_s", 3, [](int i, int) { return shooting(kneeling(0), i); }},
      {"idle_s", 4, [](int i, int n) { PoseParams q = kneeling(-0.3); q.breathe = std::sin(2 * kPi * i / n); return q; }},
      {"reload_s", 9, [](int i, int n) { PoseParams q = kneeling(0); q.reload = double(i) / (n - 1); return q; }},
      {"sh_up_s", 3, [](int i, int) { return shooting(kneeling(kAimUp), i); }},
      {"sh_up_s_st", 2, [](int i, int) { PoseParams q = kneeling(kAimUp); q.breathe = i ? 0.5 : 0; return q; }},
      {"sh_dn_s", 3, [](int i, int) { return shooting(kneeling(kAimDown), i); }},
      {"sh_dn_s_st", 2, [](int i, int) { PoseParams q = kneeling(kAimDown); q.breathe = i ? 0.5 : 0; return q; }},
      {"s_d_b", 9, [](int i, int n) { return dying(double(i) / (n - 2), -1, false); }},
      {"s_d_b_p", 2, [](int, int) { return dying(1, -1, false); }},
      {"s_d_f", 9, [](int i, int n) { return dying(double(i) / (n - 2), 1, false); }},
      {"s_d_f_p", 2, [](int, int) { return dying(1, 1, false); }},
      {"s_d_b_e", 9, [](int i, int n) { return dying(double(i) / (n - 2), -1, true); }},
      {"s_d_b_e_p", 2, [](int, int) { return dying(1, -1, true); }},
      {"s_d_f_e", 9, [](int i, int n) { return dying(double(i) / (n - 2), 1, true); }},
      {"s_d_f_e_p", 2, [](int, int) { return dying(1, 1, true); }},
  };
  return defs;
}

// ---- the mesh ------------------------------------------------------------------------------

// Skin regions in texels: x0, y0, x1, y1.
struct Region {
  int x0, y0, x1, y1;
};
constexpr Region kJacket{0, 0, 128, 128}, kTrousers{128, 0, 256, 128}, kFace{0, 128, 64, 192},
    kHeadSide{64, 128, 128, 192}, kHelmet{128, 128, 192, 192}, kBoots{192, 128, 256, 192}, kHands{0, 192, 64, 256},
    kMetal{64, 192, 128, 256}, kWood{128, 192, 192, 256}, kVest{192, 192, 256, 256};

// A limb: a box from joint a to joint b, `w` wide across and `d` deep along `front`.
struct Limb {
  Vec3 a, b;
  double w, d;
  Vec3 front;
  Region region;
  Region front_region;  // the side facing `front`
  bool inward = false;  // seen from inside (the player's own body, whose inside the eye is)
};

class MeshBuilder {
 public:
  explicit MeshBuilder(md2::Model* m) : m_(m) {}

  // Adds the box's 8 vertices to `verts` and, for the first frame only, its triangles.
  void box(const Limb& l, std::vector<std::array<float, 3>>& verts, bool first, bool caps) {
    Vec3 u = l.b - l.a;
    const double len = length(u);
    u = len > 1e-9 ? u * (1 / len) : Vec3{0, 0, 1};
    Vec3 f = l.front - u * dot(l.front, u);
    if (length(f) < 1e-6) f = std::fabs(u.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    f = normalized(f);
    const Vec3 s = cross(u, f);
    const size_t base = verts.size();
    // Corner c: bit 0 end (a/b), bit 1 side (-/+ s), bit 2 front (-/+ f).
    for (int c = 0; c < 8; c++) {
      const Vec3 p = ((c & 1) ? l.b : l.a) + s * (((c & 2) ? 0.5 : -0.5) * l.w) + f * (((c & 4) ? 0.5 : -0.5) * l.d);
      verts.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
    if (!first) return;
    // Faces as corner lists going round each side.
    struct FaceDef {
      int c[4];
      bool front, end;
    };
    const FaceDef faces[6] = {
        {{4, 6, 7, 5}, true, false},   // +f
        {{0, 1, 3, 2}, false, false},  // -f
        {{2, 3, 7, 6}, false, false},  // +s
        {{0, 4, 5, 1}, false, false},  // -s
        {{1, 5, 7, 3}, false, true},   // b end
        {{0, 2, 6, 4}, false, true},   // a end
    };
    for (const FaceDef& fd : faces) {
      if (fd.end && !caps) continue;
      const Region r = fd.front ? l.front_region : l.region;
      // Texels of the face's corners: along the limb runs down the picture (b at the top).
      uint16_t tc[4];
      for (int i = 0; i < 4; i++) {
        const int c = fd.c[i];
        const bool at_b = c & 1;
        const bool across = fd.front || fd.end ? (c & 2) != 0 : (c & 4) != 0;
        const int x = across ? r.x1 - 1 : r.x0 + 1, y = at_b ? r.y0 + 1 : r.y1 - 1;
        tc[i] = static_cast<uint16_t>(m_->texcoords.size());
        m_->texcoords.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
      }
      const auto v = [&](int i) { return static_cast<uint16_t>(base + static_cast<size_t>(fd.c[i])); };
      // The engine sees a polygon from where its points run clockwise: the triangles'
      // right-hand normal must point into the box.
      auto at = [&](int i) {
        const auto& a = verts[base + static_cast<size_t>(fd.c[i])];
        return Vec3{a[0], a[1], a[2]};
      };
      Vec3 middle{}, box_middle{};
      for (int i = 0; i < 4; i++) middle = middle + at(i) * 0.25;
      for (int c = 0; c < 8; c++) {
        const auto& a = verts[base + static_cast<size_t>(c)];
        box_middle = box_middle + Vec3{a[0], a[1], a[2]} * 0.125;
      }
      const bool outward_ccw = (dot(cross(at(1) - at(0), at(2) - at(0)), middle - box_middle) > 0) != l.inward;
      if (outward_ccw) {
        tris_.push_back({{v(0), v(2), v(1)}, {tc[0], tc[2], tc[1]}});
        tris_.push_back({{v(0), v(3), v(2)}, {tc[0], tc[3], tc[2]}});
      } else {
        tris_.push_back({{v(0), v(1), v(2)}, {tc[0], tc[1], tc[2]}});
        tris_.push_back({{v(0), v(2), v(3)}, {tc[0], tc[2], tc[3]}});
      }
    }
  }

  // The muzzle: a small triangle across the rifle's end, seen from the front.
  void muzzle(const Skeleton& k, std::vector<std::array<float, 3>>& verts, bool first) {
    const Vec3 side = normalized(cross(k.rifle_dir, Vec3{0, 0, 1}));
    const Vec3 up = cross(side, k.rifle_dir);
    const Vec3 c = k.muzzle + k.rifle_dir * 0.5;
    const size_t base = verts.size();
    for (const Vec3& p : {c + up * 1.6, c + side * 1.4 - up * 0.8, c - side * 1.4 - up * 0.8})
      verts.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    if (!first) return;
    uint16_t tc = static_cast<uint16_t>(m_->texcoords.size());
    m_->texcoords.push_back({static_cast<int16_t>(kMetal.x0 + 4), static_cast<int16_t>(kMetal.y0 + 4)});
    muzzle_ = {{static_cast<uint16_t>(base), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)},
               {tc, tc, tc}};
    face_toward_x(verts, base);
  }

  std::vector<md2::Triangle>& triangles() { return tris_; }
  const md2::Triangle& muzzle_triangle() const { return muzzle_; }

 private:
  // Orders the muzzle triangle so that it is seen from ahead of the rifle (+x at rest).
  void face_toward_x(const std::vector<std::array<float, 3>>& verts, size_t base) {
    auto p = [&](int i) {
      const auto& a = verts[base + static_cast<size_t>(i)];
      return Vec3{a[0], a[1], a[2]};
    };
    std::vector<Vertex> pts(3);
    for (int i = 0; i < 3; i++) pts[static_cast<size_t>(i)].p = p(i);
    content::face_toward(pts, Vec3{1, 0, 0});
    if (length(pts[0].p - p(0)) > 1e-9) std::swap(muzzle_.vertices[1], muzzle_.vertices[2]);
  }

  md2::Model* m_;
  std::vector<md2::Triangle> tris_;
  md2::Triangle muzzle_{};
};

// The limbs of the detailed and the low model.
std::vector<Limb> limbs(const Skeleton& k, bool detailed) {
  const Vec3 spine = normalized(k.neck - k.pelvis);
  const Vec3 f = k.forward;
  std::vector<Limb> out;
  out.push_back({k.pelvis, k.neck, 17, 10, f, kJacket, kJacket});                       // torso
  out.push_back({k.neck - spine * 0.5, k.top, 8, 8.5, f, kHeadSide, kFace});            // head
  out.push_back({k.top - spine * 3, k.top + spine * 1.5, 10, 10.5, f, kHelmet, kHelmet});  // helmet
  for (int s = 0; s < 2; s++) {
    out.push_back({k.shoulder[s], k.elbow[s], 4.6, 4.6, f, kJacket, kJacket});
    out.push_back({k.elbow[s], k.hand[s], 4, 4, f, kJacket, kJacket});
  }
  for (int s = 0; s < 2; s++) {
    out.push_back({k.hip[s], k.knee[s], 6.5, 7, f, kTrousers, kTrousers});
    out.push_back({k.knee[s], k.ankle[s], 5.5, 6, f, kTrousers, kTrousers});
  }
  out.push_back({k.grip - k.rifle_dir * 9, k.grip + k.rifle_dir * 14, 2.4, 4, Vec3{0, 0, 1}, kMetal, kMetal});  // rifle
  if (!detailed) {
    // The low model is also the player's body, with the eye at its middle: an engine's test
    // against an object skips the sides that have the eye behind them, so a shell seen
    // from inside round the middle of the body is what enemies' shots meet. From outside it
    // hides within the body.
    const Vec3 middle = (k.pelvis + k.neck) * 0.5;
    out.push_back({middle - spine * 14, middle + spine * 12, 16, 30, f, kJacket, kJacket, true});
    return out;
  }
  out.push_back({k.pelvis - spine * 3, k.pelvis + spine * 4, 16, 10, f, kTrousers, kTrousers});  // hips
  out.push_back({k.pelvis + spine * 6, k.neck - spine * 3, 17.8, 11.4, f, kVest, kVest});       // the vest
  for (int s = 0; s < 2; s++) {
    const Vec3 fore = normalized(k.hand[s] - k.elbow[s]);
    out.push_back({k.hand[s], k.hand[s] + fore * 3, 3, 3.6, f, kHands, kHands});
    out.push_back({k.ankle[s] - Vec3{2, 0, 1.5}, k.toe[s], 5, 4, Vec3{0, 0, 1}, kBoots, kBoots});
  }
  out.push_back({k.grip + k.rifle_dir * 14, k.muzzle, 1.2, 1.2, Vec3{0, 0, 1}, kMetal, kMetal});  // the barrel
  out.push_back({k.magazine_top, k.magazine_top + k.magazine_dir * 8, 2, 3, k.rifle_dir, kMetal, kMetal});
  out.push_back({k.grip - k.rifle_dir * 9, k.grip - k.rifle_dir * 3, 2.2, 5, Vec3{0, 0, 1}, kWood, kWood});  // stock
  return out;
}

}  // namespace

const std::vector<SoldierSequence>& soldier_sequences() {
  static const std::vector<SoldierSequence> list = [] {
    std::vector<SoldierSequence> l;
    for (const SequenceDef& d : sequence_defs()) l.push_back({d.name, d.frames});
    return l;
  }();
  return list;
}

std::vector<SoldierModelPlan> soldier_model_plans() {
  return {{"ESoldier.md2", true, {63}},
          {"lESoldier.md2", false, {0}},
          {"NSoldier.md2", true, {27, 63}},
          {"lNSoldier.md2", false, {0}}};
}

md2::Model make_soldier_model(const SoldierModelPlan& plan) {
  md2::Model m;
  m.skin_width = kSkinSize;
  m.skin_height = kSkinSize;
  MeshBuilder builder(&m);
  bool first = true;
  for (const SequenceDef& d : sequence_defs()) {
    for (int i = 0; i < d.frames; i++) {
      const Skeleton k = pose(d.at(i, d.frames));
      md2::Frame fr;
      char number[16];
      std::snprintf(number, sizeof number, "%02d", i + 1);
      fr.name = std::string(d.name) + number;
      for (const Limb& l : limbs(k, plan.detailed)) builder.box(l, fr.vertices, first, plan.detailed);
      builder.muzzle(k, fr.vertices, first);
      m.frames.push_back(std::move(fr));
      first = false;
    }
  }
  // The muzzle triangle goes in at each of its numbers; the body's triangles fill the rest.
  std::vector<md2::Triangle> body = builder.triangles();
  std::vector<md2::Triangle> all;
  size_t next = 0;
  const size_t total = body.size() + plan.muzzles.size();
  for (size_t t = 0; t < total; t++) {
    if (std::find(plan.muzzles.begin(), plan.muzzles.end(), static_cast<int>(t)) != plan.muzzles.end())
      all.push_back(builder.muzzle_triangle());
    else
      all.push_back(body[next++]);
  }
  m.triangles = std::move(all);
  return m;
}

// ---- skins --------------------------------------------------------------------------------

std::vector<SkinPlan> soldier_skin_plans() {
  return {{"E1Soldier", 0, false},
          {"E2Soldier", 1, false},
          {"N1Soldier", 2, false},
          {"N2Soldier", 3, false},
          {"e1skin_exp_vrag_nomipmap", 0, true},
          {"e2skin_exp_vrag_nomipmap", 1, true},
          {"skin_exp_sotr_nomipmap", 2, true}};
}

RgbImage make_soldier_skin(const SkinPlan& plan) {
  RgbImage img(kSkinSize, kSkinSize);
  // Camouflage colours of the four uniforms: enemy woodland, enemy desert, staff grey-blue,
  // staff olive.
  static const Rgb camo[4][3] = {
      {rgb255(62, 78, 44), rgb255(96, 86, 56), rgb255(38, 40, 30)},
      {rgb255(150, 128, 92), rgb255(118, 96, 66), rgb255(176, 160, 124)},
      {rgb255(92, 104, 118), rgb255(66, 74, 88), rgb255(128, 136, 146)},
      {rgb255(88, 96, 62), rgb255(74, 82, 52), rgb255(104, 110, 76)},
  };
  const int u = std::clamp(plan.uniform, 0, 3);
  const uint32_t seed = 900 + static_cast<uint32_t>(u);
  auto camo_at = [&](int x, int y, double dark) {
    const double n1 = fractal_noise(x / 22.0, y / 22.0, seed, 3), n2 = fractal_noise(x / 15.0 + 7, y / 15.0, seed + 10, 3);
    Rgb c = camo[u][0];
    if (n1 > 0.58) c = camo[u][1];
    if (n2 > 0.64) c = camo[u][2];
    return scale(c, dark * (0.92 + 0.16 * hash_unit(x, y, seed + 20)));
  };
  const Rgb skin_tone = u < 2 ? rgb255(176, 130, 98) : rgb255(196, 150, 120);
  for (int y = 0; y < kSkinSize; y++)
    for (int x = 0; x < kSkinSize; x++) {
      Rgb c;
      if (y < 128) {
        c = camo_at(x, y, x < 128 ? 1.0 : 0.85);
        if (x >= 128 && y < 10) c = rgb255(40, 34, 26);  // the belt
        if (x < 128 && (x % 64 == 30 || x % 64 == 31)) c = scale(c, 0.8);  // seams
      } else if (y < 192) {
        if (x < 64) {  // the face: brows, eyes, nose, mouth
          c = scale(skin_tone, 0.95 + 0.1 * hash_unit(x, y, seed + 30));
          const int fx = x, fy = y - 128;
          if (fy < 12) c = rgb255(50, 40, 30);
          if ((fy >= 20 && fy < 25) && ((fx >= 14 && fx < 24) || (fx >= 40 && fx < 50))) c = rgb255(30, 26, 24);
          if (fy >= 25 && fy < 40 && fx >= 29 && fx < 35) c = scale(skin_tone, 0.8);
          if (fy >= 46 && fy < 49 && fx >= 22 && fx < 42) c = rgb255(120, 64, 56);
        } else if (x < 128) {
          c = scale(skin_tone, 0.9 + 0.1 * hash_unit(x, y, seed + 31));
          if (y - 128 < 14) c = rgb255(56, 44, 32);  // hair
        } else if (x < 192) {  // helmet (enemy) or cap (staff)
          const Rgb base = u < 2 ? rgb255(72, 82, 54) : u == 2 ? rgb255(40, 52, 88) : rgb255(70, 78, 50);
          c = scale(base, 0.85 + 0.3 * fractal_noise(x / 6.0, y / 6.0, seed + 40, 2));
        } else {
          c = scale(rgb255(34, 30, 28), 0.9 + 0.2 * hash_unit(x, y, seed + 50));  // boots
        }
      } else {
        if (x < 64) {
          c = u < 2 ? skin_tone : rgb255(40, 40, 40);  // hands or gloves
        } else if (x < 128) {
          c = scale(rgb255(52, 54, 58), 0.85 + 0.3 * hash_unit(x, y, seed + 60));  // rifle metal
        } else if (x < 192) {
          c = scale(rgb255(104, 66, 38), 0.85 + 0.3 * fractal_noise(x / 3.0, y / 20.0, seed + 70, 2));  // wood
        } else {
          c = camo_at(x, y, 0.7);  // the vest, with pouches
          const int px = (x - 192) % 21, py = (y - 192) % 30;
          if (py > 14 && py < 28 && px > 2 && px < 18) c = scale(camo[u][0], 0.6);
        }
      }
      if (plan.burnt) {
        const double char_ = fractal_noise(x / 9.0, y / 9.0, 990, 3);
        c = mix(scale(c, 0.25), rgb255(20, 16, 14), 0.5 + 0.4 * char_);
        if (hash_unit(x, y, 991) > 0.985) c = rgb255(190, 70, 20);  // embers
      }
      img.at(x, y) = c;
    }
  return img;
}

}  // namespace content
