// Modules: named pieces of geometry in the world's modules list (newest first); the main
// module "MAIN" is the world proper.
#pragma once
#include <vector>

#include "core/world_state.h"

// A new module with an empty tree and a name unique among modules (module_find_unique_name),
// put at the head of the modules list. NULL after a report.
Module* module_create(const char* name);
// The first module whose name matches without case; NULL when none.
Module* module_find_by_name(const char* name);

// The nodes of a tree in pre-order: each node before its subtrees, the back subtree before
// the front one (front first when asked). No recursion: trees can be deep.
std::vector<BspNode*> bsp_tree_nodes(BspNode* root, bool front_first = false);
