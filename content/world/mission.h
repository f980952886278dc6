// The mission laid into the land: the convoy's roads and the helicopter's route with the
// points the game acts on, the vehicles on them, the base's lamps, crates and radio in the
// groups the game shows by distance, the player's zone, the sky walls and clouds, and the
// templates and wrecks kept below the ground for the game to copy and move.
#pragma once
#include <vector>

#include "scene/height_field.h"
#include "scene/road.h"
#include "scene/scene.h"
#include "world/land.h"

namespace content {

// The ground under each soldier's start point set a little below its feet.
void settle_ground_at_starts(HeightField& ground);

// `barrier_s`: where along the main road the barrier stands; `post`: its post's foot;
// `left`: across the road, from the barrier's free end toward the post.
void add_mission(Scene& scene, const HeightField& ground, const RoadPath& main_road, double barrier_s, const Vec3& post,
                 const Vec3& left);

// The textures the mission adds to the land's (explosion frames, clouds, the radio, the
// bitmaps the game loads itself).
std::vector<TexturePlan> mission_textures();

// Half the soldiers' height, as the game measures it from the models.
inline constexpr double kSoldierHalfHeight = 31;

}  // namespace content
