// The world state block: the loaded world's lists and settings, cleared wholesale by every
// load. Also the records of the world model: module, BSP node, static object, group,
// polygon, point and track, with the routines that create the empty world and free a world.
// The behaviour of groups, polygons and points (creation, editing, membership, unique
// names) belongs to the world model and its operations.
#pragma once
#include <cstdint>
#include "core/engine_state.h"

struct Module;
struct BspNode;
struct StaticObject;
struct Group;
struct Polygon;
struct Point;
struct DictNode;
// Records of kinds owned by later stages of the engine.
struct DynamicObject;
struct Track;
struct Camera;
struct Light;
struct Background;
struct BitmapAnimation;
struct Animation3D;
struct Sequence3D;
struct BitmapTexture;

constexpr double FLOAT_MAX_AS_DOUBLE = 3.4028234663852886e38;

// A named piece of geometry; the main module ("MAIN") is the world proper.
struct Module {
  char* name;               // unique among modules
  BspNode* root;            // before the tree is built its polygon list holds every polygon
  int32_t polygon_count;    // progress target while the tree is built
  int32_t owned_by_object;  // 1 when created for a dynamic object
  Module* next;             // modules list, newest first
};

struct BspNode {
  double plane[4];          // A, B, C, D; a fresh node has (0, 0, 1, FLOAT_MAX_AS_DOUBLE)
  Polygon* polygons;        // polygons in the node's plane (all of them in an unbuilt tree)
  StaticObject* objects;    // instances of other modules placed in this node
  BspNode* parent;
  BspNode* front;
  BspNode* back;
  double box[2][3];         // bounding box of the subtree
  double reach;             // the largest polygon reach in the subtree
  uint8_t pvs_hidden;       // the speed database hides its polygons and both subtrees
  int32_t id;               // node id of the speed database: position in the main tree's
                            // pre-order walk (node, back subtree, front subtree), root 0
};

// An instance of a module inside another module.
struct StaticObject {
  char* module_name;
  double transform[16];     // row-major; location in elements 12, 13, 14
  double box[2][3];
  Module* module;           // resolved by digestion
  StaticObject* next;       // next in a BSP node's object list
  DynamicObject* dynamic_object;
};

struct Group {
  int32_t tag;              // ENTITY_TYPE_GROUP
  Group* next;
  Group* father;
  char* name;               // unique (dictionary), blanks replaced by "_"
  char* model_name;         // the name before uniquing
  double reference_point[3];
  int32_t box[6];           // min x, y, z, max x, y, z
  int32_t is_dynamic;
  double axes[16];
  // Description of the dynamic object the group stands for (editor mode).
  char* type_name;
  char* track_name;
  double track_offset[3];
  double chase_distance;
  char* chase_object_name;
  double chase_offset[3];
  char* chase_type_name;
  double chase_softness;    // 0.4 at creation
  int32_t control;
  int32_t falling;          // falls from its track (chase type name carries "_FALL<height>")
  double falling_height;
  int32_t fall_through;     // falls through objects
  double physics_speed[3];
  double absolute_speed;    // length of the speed, kept with it
  double physics_force[3];
  double physics_rotation[3];
  double max_speed;         // FLOAT_MAX_AS_DOUBLE at creation
  double friction;
  double elasticity;
  int32_t rotation_space;
  uint8_t disabled;
};

struct Point {
  int32_t tag;              // ENTITY_TYPE_POINT
  double x, y, z;
  double bitmap_x, bitmap_y;
  double brightness;
  double second_bitmap_x, second_bitmap_y;
  uint8_t red, green, blue;
  int8_t normal[3];         // round(component * 127); all zero = none
  Point* next;
};

struct Polygon {
  int32_t tag;              // ENTITY_TYPE_POLYGON
  char* name;
  Group* group;
  Polygon* next;            // in its module's or BSP node's list
  Polygon* next_in_world;   // all-polygons list (viewer mode)
  int32_t id;
  Point* points;
  int32_t point_count;
  uint8_t disabled;
  uint8_t collisional;
  double plane[4];
  int32_t red, green, blue;
  int16_t colour_index;
  int32_t average_brightness, minimum_brightness;
  double light_diminution;
  double reach;
  char* bitmap_name;
  int32_t transparent_index;
  int32_t rotated;
  uint8_t has_animation;
  BitmapAnimation* animation;
  int32_t animation_time, animation_frame;  // frame timer (tick or draws) and current frame
  uint8_t animation_frozen;   // 1: the frame stands still (the animation's running flag off)
  BitmapTexture* bitmap;
  BitmapTexture* second_bitmap;
  char* second_bitmap_name; // the second bitmap as the world names it; kept while it is not loaded
  double box[6];
  Module* module;
  DynamicObject* dynamic_object;
  int32_t orientation;
  Polygon* first_fragment;
  Polygon* next_fragment;
  Polygon* next_patch;
  Polygon* previous_patch;
  int32_t ambient, diffuse, specular;
  uint8_t translucency;
  uint8_t translucent;
  uint8_t patch_type;
  uint8_t specular_shining;
  uint8_t release_save;
  uint8_t concave;            // 1 = not convex: filled as a fan of triangles (0 at creation)
  double reference_point[3];  // stored patch centre (binary worlds keep it with fragments)
  Polygon* next_loose;        // created and not yet in any module (WorldState::loose_polygons)
  uint8_t pvs_hidden;         // not visible from the camera's speed database sample point
  // Bit of the polygon in the speed database's strings: its position among the polygons of
  // the main tree, nodes in pre-order (node, back subtree, front subtree) and each node's
  // list in order. Numbered when the database is loaded or built; the same world (same
  // fingerprint) always gets the same numbering.
  int32_t visibility_index;
};

// A named polyline that objects and cameras follow.
struct Track {
  int32_t tag;              // ENTITY_TYPE_TRACK
  Track* next;              // tracks list, newest first
  int32_t point_count;
  int32_t cyclic;           // YES / NO
  char* name;               // unique among tracks
  double* points;           // point_count x 3 doubles
  int32_t save_flag;        // 1 = written when the world is saved
  int32_t of_last_world;    // came with the last load or add
  int32_t point_capacity;   // points the array holds (at least point_count)
};

// The world state block. Plain data: a load clears it wholesale (the bitmaps table and
// the dictionary are kept across loads by engine_reset_world_state).
struct WorldState {
  Module* modules;                  // newest first
  Module* main_module;
  DynamicObject* dynamic_objects;
  DynamicObject* player_object;
  Group* groups;                    // newest first
  Polygon* all_polygons;            // viewer mode, through next_in_world
  Track* tracks;
  Camera* cameras;                  // creation order
  Light* lights;
  Background* backgrounds;
  BitmapAnimation* bitmap_animations;
  Animation3D* animations3d;         // newest first
  Animation3D* last_loaded_animation3d;  // object creation and the model reader take it
  BitmapTexture* bitmaps;           // survives loads
  DictNode* dictionary;             // group names; survives loads
  double world_box[6];              // min x, y, z, max x, y, z
  char* last_main_module_name;      // the main module name of the last read
  Polygon* loose_polygons;          // created, in no module yet (through next_loose)
  int32_t polygons_created;         // serial ids of new polygons
  int32_t frames_rendered;
  WorldSettings settings;
  // Fingerprint of the main tree as built or restored (polygons, points, coordinate sum,
  // weighted sum; over the tree's polygons in visibility order): what a speed database
  // must match. Valid when main_tree_fingerprint_set is 1.
  double main_tree_fingerprint[4];
  int32_t main_tree_fingerprint_set;
};

extern WorldState g_world;

// Records. Allocation failures report the routine's name and give NULL.
BspNode* init_bsp_node();
// A fresh node (the root of a tree never built) keeps its plane's sentinel and holds every
// polygon of its module unsorted; a module's tree is built when its root is not fresh.
inline bool bsp_node_is_fresh(const BspNode* n) { return n->plane[3] == FLOAT_MAX_AS_DOUBLE; }
inline bool bsp_tree_is_built(const BspNode* root) { return root && !bsp_node_is_fresh(root); }
Module* init_module(const char* name);        // not linked into the modules list
StaticObject* init_object(const char* module_name);
void free_point_list(Point* head);
void free_polygon(Polygon* p);                 // points and texts; unregisters it
void free_polygon_list(Polygon* head);         // through "next"
void free_static_object(StaticObject* o);
void free_bsp_tree(BspNode* root);             // nodes, their polygons and objects
void free_module(Module* m);
void free_group(Group* g);                     // texts, dictionary name; not unlinked
void free_track(Track* t);                     // points and name; not unlinked

// The empty world of a load without a file: one module "MAIN" with an empty BSP root,
// put at the head of the modules list. Returns 0, or -1 with a report led by `caller`.
int world_create_empty(const char* caller);
// The world file of the load in progress: the partition file and the speed database are
// named after it. read_world_design1 sets it for every format; an empty world has none.
// Taken by the next digestion or tree build, so a later load never sees a stale one.
void world_set_file_path(const char* path);
const char* world_file_path();  // "" when none
void world_forget_file_path();

// The first module named "MAIN" (without case), or NULL.
Module* world_find_main_module();

// Closing the world, list by list; each returns the bytes of engine memory it gave back.
// Freeing the modules also frees the polygons that were created and never added.
int64_t world_free_modules();
int64_t world_free_tracks();
int64_t world_free_groups();
