// The soldiers: MD2 models of a man with a rifle, posed frame by frame from a small
// skeleton (joints placed by pose parameters, limbs reaching their targets by two-bone
// reaching), in the 24 sequences the game plays, and their skins. A model faces +x and is
// about 64 units tall; the muzzle is a small triangle at the rifle's end whose number the
// game knows.
#pragma once
#include <string>
#include <vector>

#include "md2_writer.h"
#include "textures/rgb_image.h"

namespace content {

// One sequence: its name and frame count.
struct SoldierSequence {
  std::string name;
  int frames = 0;
};
// The 24 sequences in file order ("idle" first).
const std::vector<SoldierSequence>& soldier_sequences();

// A model to write: detailed or low, and the triangle numbers that are muzzles.
struct SoldierModelPlan {
  std::string file;          // e.g. "ESoldier.md2"
  bool detailed = true;
  std::vector<int> muzzles;  // triangle numbers of the muzzle triangle
};
// The four models (ESoldier, lESoldier, NSoldier, lNSoldier).
std::vector<SoldierModelPlan> soldier_model_plans();

inline constexpr int kSkinSize = 256;
md2::Model make_soldier_model(const SoldierModelPlan& plan);

// Skins by the game's file base names ("E1Soldier", ..., "skin_exp_sotr_nomipmap").
struct SkinPlan {
  std::string name;
  int uniform = 0;  // 0, 1 the enemy's two; 2, 3 the staff's two
  bool burnt = false;
};
std::vector<SkinPlan> soldier_skin_plans();
RgbImage make_soldier_skin(const SkinPlan& plan);

}  // namespace content
