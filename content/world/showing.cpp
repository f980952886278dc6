// Showing the mission world through the engine's interface.
#include "world/showing.h"

#include "content_names.h"
#include "world/mission.h"

namespace content {

namespace names = content_names;

// Collects the fixed template, wreck, zone and barrier names, then every effect and weapon
// template name, and disables each object the world holds under one of them; a name with no object
// is skipped and not counted, so the result is how many of the listed objects the world actually
// contains.
int hide_what_the_game_hides() {
  std::vector<const char*> hidden = {names::kObjectGrenadeBlast,     names::kObjectCrashBlast,
                                     names::kObjectTruckWreck,       names::kObjectJeepWreck,
                                     names::kObjectCarrierWreck,     names::kObjectHelicopterWreck,
                                     names::kObjectZone,             names::kObjectBarrierPiece1,
                                     names::kObjectBarrierPiece2};
  for (const char* e : names::kEffectObjects) hidden.push_back(e);
  for (const char* w : names::kWeaponObjects) hidden.push_back(w);
  int found = 0;
  for (const char* name : hidden)
    if (KAVREL_HANDLE o = Kavrel_object_get_object_using_name(name)) {
      Kavrel_object_disable(o);
      found++;
    }
  return found;
}

// All three lookups must succeed; the && chain stops at the first name the world lacks.
bool is_mission_world() {
  return Kavrel_object_get_object_using_name(names::kObjectZone) &&
         Kavrel_object_get_object_using_name(names::kObjectConvoyTruck) &&
         Kavrel_track_get_using_name(names::kTrackCarrier);
}

namespace {

// The height of the ground under (x, y), or `fallback` when nothing is there.
double ground_under(double x, double y, double from, double fallback) {
  // Casts a segment from (x, y, from) straight down to a z far below any ground; only a zero
  // result together with a reported polygon counts as a hit, whose z is returned.
  const double a[3] = {x, y, from}, b[3] = {x, y, -100000000};
  KAVREL_HANDLE polygon = nullptr, object = nullptr;
  double hit[3] = {0, 0, 0};
  if (Kavrel_engine_is_movement_possible(a, b, &polygon, hit, &object) == 0 && polygon) return hit[2];
  return fallback;
}

// Returns null when the model file cannot be made into an object, leaving the skin unused;
// otherwise stands the object with its middle kSoldierHalfHeight plus 0.5 above `ground` and turns
// it level toward (face_x, face_y).
KAVREL_HANDLE soldier(const std::string& model, KAVREL_HANDLE skin, double x, double y, double ground,
                      double face_x, double face_y) {
  KAVREL_HANDLE o = Kavrel_object_create_from_file(model.c_str());
  if (!o) return nullptr;
  if (skin) Kavrel_object_set_bitmap(o, skin);
  Kavrel_object_set_location(o, x, y, ground + kSoldierHalfHeight + 0.5);
  Kavrel_object_set_direction(o, face_x - x, face_y - y, 0);
  return o;
}

}  // namespace

std::vector<KAVREL_HANDLE> place_soldiers(const std::string& models_dir, const std::string& bitmaps_dir) {
  std::vector<KAVREL_HANDLE> made;
  const std::string enemy = models_dir + "/ESoldier.md2", staff = models_dir + "/NSoldier.md2";
  auto skin = [&](const char* name) { return Kavrel_bitmap_load((bitmaps_dir + "/" + name + ".bmp").c_str(), -1); };
  KAVREL_HANDLE e1 = skin("E1Soldier"), e2 = skin("E2Soldier"), n1 = skin("N1Soldier"), n2 = skin("N2Soldier");
  const double base[2] = {500, 2200};
  int k = 0;
  // The first three enemy starts get the e1 skin and the rest e2, since k++ < 3 holds for k = 0,
  // 1, 2. The ground probe starts 500 above the start point; its fallback is s.z minus the half
  // height, so with no ground the soldier's middle lands at s.z + 0.5. Every enemy faces the point
  // (500, 2200).
  for (const auto& s : names::kEnemyStarts) {
    KAVREL_HANDLE o = soldier(enemy, k++ < 3 ? e1 : e2, s.x, s.y, ground_under(s.x, s.y, s.z + 500, s.z - kSoldierHalfHeight),
                              base[0], base[1]);
    // Any model failure makes the whole result an empty list, and the objects already made are not
    // in it.
    if (!o) return {};
    made.push_back(o);
  }
  // A guard post's place is read from its named polygon; if that polygon is missing the guard
  // stands at (0, 0, 0). Each guard faces 300 along +x and 300 along -y from its post.
  for (const char* post : {names::kGuardPost1, names::kGuardPost2}) {
    double at[3] = {0, 0, 0};
    if (KAVREL_HANDLE p = Kavrel_polygon_get_handle_using_name(post)) Kavrel_polygon_get_location(p, at);
    KAVREL_HANDLE o = soldier(staff, n2, at[0], at[1], at[2], at[0] + 300, at[1] - 300);
    if (!o) return {};
    made.push_back(o);
  }
  // Staff soldiers probe from 200 above their start, fall back to ground height 0, and face a
  // point 100 along +x and 60 along -y.
  for (const auto& s : names::kStaffStarts) {
    KAVREL_HANDLE o = soldier(staff, n1, s.x, s.y, ground_under(s.x, s.y, s.z + 200, 0), s.x + 100, s.y - 60);
    if (!o) return {};
    made.push_back(o);
  }
  return made;
}

}  // namespace content
