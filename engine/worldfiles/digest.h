// World digestion (engine_digest_worlds, declared in read_world.h): turning a raw world -
// modules with flat polygon lists, static objects and dynamic objects that name their
// modules, tracks, cameras and lights that name each other - into the ready world that
// rendering and motion use. The steps are here one by one, so that the binary reader's own
// digestion can run the ones it shares.
//
// The raw world, as readers leave it:
// - every module's root node holds its polygons and its static objects (no tree yet);
// - a dynamic object placed in a module is a static object of that module whose
//   dynamic_object is the object's record and whose module name is the object's module
//   name; until digestion adopts the record into the world's objects list the static object
//   owns it (digestion frees the records it does not adopt);
// - tracks, cameras, lights, backgrounds and bitmap animations are in the world's lists,
//   their links still by name.
#pragma once
#include <unordered_map>
#include <vector>

#include "core/world_state.h"

// Where step 3 found a dynamic object: in the module of `container` (the dynamic object it
// is a part of), or in the main module when that is NULL, inside the static objects of
// `path` (outermost first; empty when it was placed directly). Immersion puts the object's
// group under the group made for the innermost of them.
struct DynamicPlacement {
  const DynamicObject* container = nullptr;
  std::vector<const StaticObject*> path;
};
using DynamicPlacements = std::unordered_map<const DynamicObject*, DynamicPlacement>;


// Step 2: every static and dynamic object finds its module (by name, with case); the
// nesting of modules through their objects may be at most 1000 deep. 0 or -1 (reported).
int connect_modules_to_objects(WorldState* w);
// Step 3: the dynamic objects placed in the main module (also inside its static objects,
// with the placements accumulated, and inside the objects' own modules) join the world's
// objects list; father names become father links. Where each was found goes into
// `placements` (may be NULL). 0 or -1.
int collect_dynamic_objects(WorldState* w, DynamicPlacements* placements = nullptr);
// Steps 4 and 5: track names become tracks; every object and camera starts on its track at
// the point after the one nearest to it. 0, or -1 for a name that matches no track.
int connect_tracks_to_dynamic_objects(WorldState* w);
int connect_tracks_to_cameras(WorldState* w);
// Step 6: chase type names become codes and chased names become objects, cameras or
// groups. 0, or -1 when a chased name matches nothing (every name is still tried).
int connect_chase_objects(WorldState* w);
// What a failure in steps 1-6 leaves: only the main module, without objects.
void digest_drop_raw_modules(WorldState* w);
// Frees the records of the dynamic objects standing in m's object list that the world's
// objects list did not take over.
void digest_free_unadopted_objects(WorldState* w, Module* m);

// Step 8: the static objects become groups and real polygons (viewer mode: of the main
// module and of each dynamic object's module; editor mode: the dynamic objects are turned
// back into static objects of the main module first and then freed). A dynamic object's
// group lies under the group of the object it was placed in (`placements`, may be NULL:
// at the top); in editor mode it is named after the object, which it then stands for.
// Modules that nothing uses any more are freed.
void immerse_all_modules_objects(WorldState* w, const DynamicPlacements* placements = nullptr);

// The group that stands for dynamic object d in editor mode takes its description: type,
// track, chase and physics values and its axes; is_dynamic is set. -1 when memory runs out
// for its texts (the values are copied all the same).
int digest_describe_dynamic_group(Group* g, const DynamicObject* d);

// The top group "the_world": made when there is more than one top group (dynamic ones not
// counted) or a polygon of the main module has no group; it becomes the father of every
// top group and the group of every polygon without one.
void digest_create_top_group(WorldState* w);

// Lights find the group, dynamic object or polygon they light by name. Failures are
// reported and leave the light without its entity.
void digest_connect_lights(WorldState* w);
