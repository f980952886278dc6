// The lists polygons live in: the module trees, the all-polygons list of viewer mode, the
// polygons created and not yet added; polygon iteration in the order callers see.
#pragma once
#include <functional>
#include <vector>

#include "core/world_state.h"

// Rebuilds the all-polygons list: modules in list order; in each tree the back subtree,
// the front subtree, then the node's own polygons, chained through next_in_world.
void world_rebuild_all_polygons();

// Polygon iteration: viewer mode walks the all-polygons list, editor mode the main
// module's root list. NULL at the end (and for a polygon in no module).
Polygon* world_first_polygon();
Polygon* world_next_polygon(const Polygon* p);

// Every polygon record of the world: every node list of every module's tree, the patches
// chained after each, and the polygons created and not yet added.
void world_for_each_polygon(const std::function<void(Polygon*)>& fn);

// Every node of a tree, parents before children.
void bsp_for_each_node(BspNode* root, const std::function<void(BspNode*)>& fn);
// The nodes of a tree in pre-order: each node before its subtrees, the back subtree before
// the front one (the order of bsp_for_each_node), or the front one first when asked.
std::vector<BspNode*> bsp_tree_nodes(BspNode* root, bool front_first = false);

// Appends p to the root polygon list of module m (the unbuilt tree, or the editor world).
void module_append_polygon(Module* m, Polygon* p);

// Keeps a created polygon until it is added to a module (or the world is closed).
void world_keep_loose_polygon(Polygon* p);
// Takes p out of whatever holds it: a node list of its module's tree, or the loose
// polygons. False when it is in neither.
bool world_unlink_polygon(Polygon* p);
// After a polygon joined or left a tree: the viewer's list and the boxes follow.
void world_polygons_changed();

// Before p is freed: whatever refers to it, or to a patch of its chain, lets go.
void polygon_forget_references(const Polygon* p);
// The same for every polygon of a module that is about to be freed.
void module_forget_references(Module* m);
