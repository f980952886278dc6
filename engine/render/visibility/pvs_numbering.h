// Numbering of the main BSP tree for the speed database: node ids and polygon visibility
// indices in one fixed pre-order walk (node, back subtree, front subtree; each node's own
// polygons in list order), and the fingerprint of the tree's polygons in that order. The
// same world (same fingerprint) always gets the same numbers, which is what lets a database
// built once be used by every later load.
#pragma once
#include <cstdint>
#include <vector>

#include "core/bsp_file.h"
#include "core/world_state.h"

// The nodes of a tree in the numbering's pre-order (explicit stack: trees can be deep).
std::vector<BspNode*> pvs_tree_nodes(BspNode* root);

struct PvsNumbering {
  int32_t nodes = 0;
  int32_t polygons = 0;
  BspFingerprint fingerprint;
};

// Numbers the main module's tree (ids, visibility indices) and keeps its fingerprint in the
// world state. False when there is no built main tree (editor worlds, worlds loaded without
// a tree for the main module) or it is too large to number.
bool pvs_number_main_tree(PvsNumbering* out);

// The main module's root when its tree has been built, else NULL.
BspNode* pvs_main_tree_root();
