// Layouts and schedules. Each level grows harder along its length: waves come closer
// together, bigger, and from a wider pool of tougher kinds; ground units thicken likewise.
#include "content/levels.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "content/canvas.h"

namespace tarvesk::content {

namespace {

// Linear congruential generator seeded per scene; each call advances the shared state, so the
// order of every draw matters. between() is inclusive at both ends: between(600, 1400) picks one
// of 801 values.
struct Rng {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 9;
  }
  int between(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

// A scene's kind ids are its first_kind plus a role offset, so every role is found without a
// lookup.
uint16_t role(const SceneInfo& s, int r) { return static_cast<uint16_t>(s.first_kind + r); }

// Gives 0 when the kind or its picture is not in the catalogue. Callers place sprites at kGroundY
// + slack - height so the bottom sits on the ground: a 150-high building gives 560 + 10 - 150 =
// 420.
int frame_height(uint16_t kind) {
  const KindInfo* k = find_kind(kind);
  const PictureInfo* p = k ? find_picture(k->picture) : nullptr;
  return p ? p->frame_h : 0;
}

void add(std::vector<LayoutRecord>& list, int32_t position, int coordinate, uint16_t sprite) {
  list.push_back({position, static_cast<int16_t>(coordinate), sprite});
}

void sort_list(std::vector<LayoutRecord>& list) {
  std::stable_sort(list.begin(), list.end(), [](const LayoutRecord& a, const LayoutRecord& b) { return a.position < b.position; });
}

// The flyer kinds a wave may use at a point of the level (0..1 along it).
uint16_t wave_kind(const SceneInfo& s, double progress, Rng& rng) {
  const int pool[] = {ROLE_DART, ROLE_SAUCER, ROLE_WING, ROLE_MINE, ROLE_JELLY};
  const int open = std::clamp(2 + int(progress * 4), 2, 5);
  return role(s, pool[rng.next() % uint32_t(open)]);
}

// Three flyers at the start, 5 at the halfway mark, 6 from progress 0.75 on.
int wave_size(double progress) { return 3 + int(progress * 4); }

}  // namespace

Layout level_layout(int scene) {
  Layout out;
  const SceneInfo* s = scene_info(scene);
  if (!s || s->first_kind == 0) return out;
  // Fixed seed, so a scene's layout is the same on every run. Adding or reordering a draw below
  // shifts every later placement.
  Rng rng{static_cast<uint32_t>(scene) * 7919u};
  // The far list uses layer-1 positions, so it covers 2/5 of the scroll; the near list uses
  // layer-2 positions and covers 5/2. For a length of 20000 these are 8800 and 50800.
  const int32_t length = s->level_length, far_end = length * 2 / 5 + 800, near_end = length * 5 / 2 + 800;
  auto& far = out.lists[0];
  for (int32_t p = -800; p < far_end; p += 400) add(far, p, 0, role(*s, ROLE_SKY));
  for (int32_t p = -960; p < far_end; p += 320) add(far, p, kGroundY - 200, role(*s, ROLE_FAR));
  sort_list(far);

  auto& ground = out.lists[1];
  // Ground tiles every 256 units from well before the start to past the end, so no gap shows.
  for (int32_t p = -1056; p < length + 800; p += 256) add(ground, p, kGroundY - 24, role(*s, ROLE_GROUND));
  for (int32_t p = -700; p < length + 400; p += rng.between(600, 1400))
    add(ground, p, kGroundY + 10 - frame_height(role(*s, ROLE_BUILDING)), role(*s, ROLE_BUILDING));
  for (int32_t p = -760; p < length + 400; p += rng.between(300, 700))
    add(ground, p, kGroundY + 8 - frame_height(role(*s, ROLE_PLANT)), role(*s, ROLE_PLANT));
  // Ground units, closer together further on.
  for (int32_t p = 1500; p < length - 1500;) {
    // Before 0.3 only walkers; before 0.6 walkers or tanks; after that turrets too.
    const double progress = double(p) / length;
    const int pick = rng.between(0, progress < 0.3 ? 0 : progress < 0.6 ? 1 : 2);
    const uint16_t kind = role(*s, pick == 0 ? ROLE_WALKER : pick == 1 ? ROLE_TANK : ROLE_TURRET);
    add(ground, p, kGroundY + 4 - frame_height(kind), kind);
    // The gap narrows along the level: 1300..1900 at the start, 900..1350 at progress 0.5.
    p += rng.between(int(1300 - 800 * progress), int(1900 - 1100 * progress));
  }
  // The armoured kinds some levels have.
  for (uint16_t id : s->kinds) {
    const KindInfo* k = find_kind(id);
    // Skips anything that is not a ground unit, and skips the scene's own role range, so only
    // extra armoured kinds are placed here. The start is offset by id % 7 * 211 so that two such
    // kinds do not stack.
    if (!k || k->family != Family::ground_unit || (id >= s->first_kind && id <= s->first_kind + ROLE_GUARDIAN_SHOT)) continue;
    for (int32_t p = length / 3 + (id % 7) * 211; p < length - 2000; p += length / 4)
      add(ground, p, kGroundY + 4 - frame_height(id), id);
  }
  // Pick-ups float in turn, every scene's own.
  std::vector<uint16_t> picks;
  // A zero in pick_ups is an empty slot.
  for (uint16_t id : s->pick_ups)
    if (id) picks.push_back(id);
  int turn = 0;
  // Pick-ups are handed out in turn, wrapping round the list, at a random height of 150..420.
  for (int32_t p = 2000; p < length - 2500 && !picks.empty(); p += rng.between(1800, 2600))
    add(ground, p, rng.between(150, 420), picks[size_t(turn++) % picks.size()]);
  // Scenes without a schedule take their flyers from here.
  if (s->scene == 6 || s->scene == 8 || s->scene == 9) {
    for (int32_t p = 1000; p < length - 1500;) {
      const double progress = double(p) / length;
      const uint16_t kind = wave_kind(*s, progress, rng);
      // The top of the random range drops by n*10 so that the last flyer, n-1 steps of 12 lower,
      // stays in the flying band. For n = 6, y is at most 380 and the last flyer at most 440.
      const int n = wave_size(progress), y = rng.between(kFlyTop + 20, kFlyBottom - 60 - n * 10);
      for (int i = 0; i < n; ++i) add(ground, p + i * 40, y + i * 12, kind);
      p += rng.between(int(700 - 400 * progress), int(1000 - 500 * progress));
    }
  }
  // The end enemy waits at the end of the scroll (scene 2's makes its turret itself).
  const int32_t end = length - 250;
  if (s->scene == 8) {
    // Scene 8 places three fixed kind ids at one scroll position and three heights.
    add(ground, end, 180, 1023);
    add(ground, end, 40, 1024);
    add(ground, end, 320, 1025);
  } else {
    // Every other scene takes the first of its end enemies, so that list must not be empty.
    add(ground, end, 160, s->end_enemies.front());
  }
  // The sort is stable, so records at the same position, such as scene 8's three, keep their
  // insertion order.
  sort_list(ground);

  auto& near = out.lists[2];
  for (int32_t p = -900; p < near_end; p += rng.between(700, 1300)) add(near, p, 540 + rng.between(0, 40), role(*s, ROLE_NEAR));
  sort_list(near);
  return out;
}

Schedule level_schedule(int scene) {
  Schedule out;
  const SceneInfo* s = scene_info(scene);
  // Scenes 6 to 10, and invalid numbers, get an empty schedule.
  if (!s || scene < 1 || scene > 5) return out;
  Rng rng{static_cast<uint32_t>(scene) * 104729u};
  const int32_t length = s->level_length;
  std::vector<uint16_t> picks;
  // Stores slot indexes 0..6, not kind ids: the carrier's first parameter is the slot of the
  // pick-up it carries.
  for (int i = 0; i < 7; ++i)
    if (s->pick_ups[size_t(i)]) picks.push_back(static_cast<uint16_t>(i));
  int carried = 0;
  int32_t next_carrier = 3000;
  // Triggers are stored in 16 bits; the offsets start at 820 and step 56 per flyer in the wave.
  for (int32_t t = 1200; t < length - 1800;) {
    const double progress = double(t) / length;
    const uint16_t kind = wave_kind(*s, progress, rng);
    const int n = wave_size(progress), path = rng.between(0, int(s->paths.size()) - 1);
    const int y = rng.between(kFlyTop + 40, kFlyBottom - 80);
    for (int i = 0; i < n; ++i)
      out.push_back({static_cast<uint16_t>(t), static_cast<int16_t>(y), static_cast<int16_t>(820 + i * 56), kind,
                     static_cast<uint8_t>(path), static_cast<uint8_t>(i)});
    // A supply carrier follows a wave 40 units later, starting from 3000 and then at most once
    // every 3500. The slots are used in turn.
    if (t >= next_carrier && !picks.empty()) {
      out.push_back({static_cast<uint16_t>(t + 40), static_cast<int16_t>(rng.between(120, 360)), 820,
                     role(*s, ROLE_CARRIER), static_cast<uint8_t>(picks[size_t(carried++) % picks.size()]), 0});
      next_carrier = t + 3500;
    }
    // The gap between waves narrows from 900..1300 at the start to 650..950 at progress 0.5.
    t += rng.between(int(900 - 500 * progress), int(1300 - 700 * progress));
  }
  // The sort is stable, so a wave's members keep their index order under their shared trigger.
  std::stable_sort(out.begin(), out.end(), [](const ScheduleRecord& a, const ScheduleRecord& b) { return a.trigger < b.trigger; });
  return out;
}

}  // namespace tarvesk::content
