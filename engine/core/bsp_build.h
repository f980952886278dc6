// Building the modules' BSP trees (build_modules_bsp_trees): each node takes a partition
// plane, keeps the polygons that lie in it, and passes the polygons in front of it and
// behind it to its front and back subtrees, cutting those that span it into fragments.
// The plane of a node is searched for by the build's rules, or replayed from the world's
// partition file when that file matches the world (bsp_file.h). A tree is always built in
// memory: a partition file that is missing, stale, unwritable or runs out of planes only
// costs the time of a search.
#pragma once
#include <vector>

#include "core/bsp_file.h"
#include "core/world_state.h"

constexpr int BSP_MAX_DEPTH = 10000;
// The depth at which a build gives a tree up (BSP_MAX_DEPTH; tests lower it).
void bsp_set_depth_limit(int depth);

// Polygon against plane with tolerance epsilon (the BSP precision): PLANE_ON when every point
// is within it, PLANE_FRONT / PLANE_BEHIND when every point is on that side or on the plane,
// BSP_SPANNING otherwise. A point is in front when A·x + B·y + C·z + D > epsilon, on the
// plane when that value is at least -epsilon.
constexpr int BSP_SPANNING = 4;
int bsp_classify_polygon(const Polygon* p, const double plane[4], double epsilon);

// What the last build_modules_bsp_trees did (for the digestion's statistics and the tests).
struct BspBuildReport {
  int modules_built = 0;
  int failed = 0;             // modules whose tree was abandoned (their polygons stay unsorted)
  int nodes = 0;              // over the built trees
  int max_depth = 0;
  int min_depth = 0;          // shallowest leaf
  int planes_searched = 0;    // nodes whose plane was searched for
  int planes_replayed = 0;    // nodes whose plane came from the partition file
  bool file_matched = false;  // the partition file matched the world's fingerprint
  bool file_written = false;  // a partition file was written for this world
};

// build_modules_bsp_trees: builds the tree of every module of the list that gets one: the
// main module unless NO_BSP_FOR_MAIN_MODULE, any other module only with
// CREATE_BSP_FOR_DYNAMIC_OBJECTS or with the z-buffer off. The partition file is the world
// file's (digest_world_path). Afterwards every built tree has its static objects placed, its
// node boxes and reach values. Returns 0, or -1 when a tree had to be abandoned
// ("build_modules_bsp_trees: failed creating bsp tree\n").
int build_modules_bsp_trees(Module* modules, Module* main_module);
const BspBuildReport& bsp_last_build_report();
// Whether the rules above give module m a tree (the main module is main_module).
bool bsp_module_gets_tree(const Module* m, const Module* main_module);
// One module's tree, searched without the partition file (an object made after the load):
// its root's polygons are sorted into the tree and the node boxes and reach follow. 0, or
// -1 when the build was abandoned (its polygons stay unsorted in the root).
int bsp_build_module_tree(Module* m);

// The plane the build's rules choose for a node holding these polygons (each already flat
// on its own plane): one polygon gives its own plane; otherwise the candidates of each
// polygon in list order (x = its first point's x, y = its first point's y, and its own
// plane unless its normal is (±1, 0, 0) or (0, ±1, 0)) are scored by the polygons they
// split and by |front - back|, a first pass refusing any split. Returns 0, or -1 after
// "get_partition_plane: didnt find any partition\n" with the plane (1, 0, 0, 0).
int bsp_choose_partition_plane(const std::vector<const Polygon*>& polygons, double epsilon, double plane[4]);

// Node boxes (of each whole subtree, objects included) and reach values (the largest
// polygon reach below a node) of a module's tree.
void bsp_compute_boxes_and_reach(Module* m);

// Nodes of a tree and the depths of its deepest and shallowest leaves (the root is depth 1).
void bsp_tree_statistics(const BspNode* root, int* nodes, int* max_depth, int* min_depth);
