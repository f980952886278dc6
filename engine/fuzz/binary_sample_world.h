// A small world holding every kind of record the binary world format carries, built straight
// into the world model: groups, a main module with a hand-made BSP tree, a patch, a fragment
// family, polygons using each optional field, a dynamic object with a second object sharing
// its geometry, cameras, tracks, bitmap animations, a background, lights and general
// settings. The fuzzer takes its files as seeds; the tests save and reload it.
#pragma once
#include <cstring>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/light_record.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "core/polygon_patches.h"
#include "core/track.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "render/bitmaps/palette.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"

namespace binary_sample {

// Plain corner coordinates, passed by value to make_polygon and produced by square.
struct P3 {
  double x, y, z;
};

// A polygon with these corners (texture coordinates from the corners' x and y / 10), in no list.
inline Polygon* make_polygon(const char* name, Group* g, const std::vector<P3>& corners) {
  // When init_poly returns null, no polygon is built and the caller gets nullptr.
  Polygon* p = init_poly();
  if (!p) return nullptr;
  for (const P3& c : corners) {
    const double xyz[3] = {c.x, c.y, c.z};
    // Texture coordinates come only from x and y: a corner at (20, 5, 10) gets (2, 0.5), so
    // corners that differ only in z share texture coordinates.
    const double uv[2] = {c.x / 10.0, c.y / 10.0};
    polygon_add_point(p, xyz, uv, 8.0, nullptr, false);
  }
  // The plane is computed once, after every corner has been added, since it depends on the whole
  // corner set.
  polygon_calculate_plane(p);
  // With a null name the name field keeps whatever init_poly gave it.
  if (name) p->name = mem_strdup(name);
  p->group = g;
  return p;
}

// Puts a polygon at the tail of a node's singly linked list, so the list keeps insertion order,
// and claims it for the module.
inline void append_to_node(Module* m, BspNode* n, Polygon* p) {
  p->module = m;
  // The polygon becomes the new tail, so any old next link is dropped rather than dragging other
  // polygons into this list.
  p->next = nullptr;
  // slot walks the next fields until it reaches the null one, which is the node's own head when
  // the list is empty.
  Polygon** slot = &n->polygons;
  while (*slot) slot = &(*slot)->next;
  *slot = p;
  // The module's count grows only through this function, so patches attached with patch_link are
  // not counted.
  m->polygon_count++;
}

// Four corners at height z, going around the centre; square(0, 0, 0, 50) spans -50 to 50 in x and
// y.
inline std::vector<P3> square(double cx, double cy, double z, double h) {
  return {{cx - h, cy - h, z}, {cx - h, cy + h, z}, {cx + h, cy + h, z}, {cx + h, cy - h, z}};
}

// Fills the loaded (empty) world. Viewer mode gets a BSP tree and dynamic objects; editor
// mode gets a dynamic group instead of objects.
inline bool build(bool editor) {
  // Needs a world that already has a main module, as the load in the seed code makes it; without
  // one nothing is built.
  Module* main = g_world.main_module;
  if (!main) return false;
  // Settings are reset first, so the values written near the end are the only ones that differ
  // from the defaults.
  general_settings_reset();
  Group* house = group_create("house");
  Group* door = group_create("door");
  Group* tree = group_create("tree");
  Group* car = group_create("car");
  if (!house || !door || !tree || !car) return false;
  // door, tree and car all become children of house.
  group_set_father(door, house);
  group_set_father(tree, house);
  group_set_father(car, house);

  BitmapAnimation* smoke = init_animation("smoke");
  BitmapAnimation* fire = init_animation("fire");
  if (!fire || !smoke) return false;
  // smoke is pushed before fire, so the list holds them in that order.
  animation_push(smoke);
  animation_push(fire);
  // One time for each of the fire's three frames.
  const uint32_t times[3] = {10, 20, 30};
  animation_set_frame_count(fire, 3, times);
  animation_append_item(fire, ANIMATION_SIDE_FRONT, "fire1.bmp", -1, 0);
  animation_append_item(fire, ANIMATION_SIDE_FRONT, "fire2.bmp", 255, 0);
  animation_append_item(fire, ANIMATION_SIDE_FRONT, "fire3.bmp", -1, 0);
  // The back side gets three items with the same file, the last two with the final argument 1.
  animation_append_item(fire, ANIMATION_SIDE_BACK, "back1.bmp", 0, 0);
  animation_append_item(fire, ANIMATION_SIDE_BACK, "back1.bmp", 0, 1);
  animation_append_item(fire, ANIMATION_SIDE_BACK, "back1.bmp", 0, 1);
  // Only fire gets its save flag set; smoke stays as init_animation left it.
  fire->save_flag = YES;

  BspNode* root = main->root;
  BspNode* front = nullptr;
  BspNode* back = nullptr;
  // Viewer mode builds a root with two children, each with its own plane, and links them both
  // ways.
  if (!editor) {
    front = init_bsp_node();
    back = init_bsp_node();
    if (!front || !back) return false;
    root->plane[0] = 0, root->plane[1] = 0, root->plane[2] = 1, root->plane[3] = 0;
    front->plane[0] = 1, front->plane[1] = 0, front->plane[2] = 0, front->plane[3] = -5;
    back->plane[0] = 0, back->plane[1] = 1, back->plane[2] = 0, back->plane[3] = 7;
    root->front = front;
    root->back = back;
    front->parent = back->parent = root;
  } else {
    // In editor mode all three names alias the root, so every polygon placed in front or back
    // lands in the root's single list.
    front = back = root;
  }

  Polygon* floor = make_polygon("floor", house, square(0, 0, 0, 50));
  floor->bitmap_name = mem_strdup("grass.bmp");
  floor->transparent_index = 0;
  append_to_node(main, root, floor);
  // A bullet mark on the floor and a shadow after it.
  Polygon* mark = make_polygon(nullptr, house, {{0, 0, 0.5}, {0, 1, 0.5}, {1, 1, 0.5}});
  mark->patch_type = 2;
  mark->module = main;
  patch_link(floor, mark);
  Polygon* shadow = make_polygon("shadow", house, square(3, 3, 0.5, 1));
  shadow->patch_type = 5;
  shadow->translucency = 0x91;
  shadow->translucent = 1;
  shadow->module = main;
  patch_link(floor, shadow);

  // A 20 by 20 square in the plane x = 10.
  Polygon* wall = make_polygon("wall", door, {{10, 0, 0}, {10, 0, 20}, {10, 20, 20}, {10, 20, 0}});
  polygon_set_colour(wall, 200, 180, 150);
  wall->orientation = 4;
  wall->rotated = YES;
  wall->light_diminution = 0.02;
  wall->ambient = 10;
  wall->diffuse = 20;
  wall->specular = 30;
  wall->specular_shining = 5;
  wall->translucency = 0xA2;
  wall->translucent = 1;
  int k = 0;
  // Point values vary with the index k: second_bitmap_x goes 0, 0.25, 0.5, 0.75 and red goes 100
  // to 103 over the four corners.
  for (Point* pt = wall->points; pt; pt = pt->next, k++) {
    pt->second_bitmap_x = 0.25 * k;
    pt->second_bitmap_y = 0.5;
    pt->normal[0] = -127;
    pt->red = static_cast<uint8_t>(100 + k);
  }
  append_to_node(main, front, wall);

  // Two pieces of one split polygon.
  Polygon* piece1 = make_polygon("piece", tree, {{20, 0, 0}, {20, 0, 10}, {20, 5, 10}});
  Polygon* piece2 = make_polygon("piece", tree, {{20, 0, 0}, {20, 5, 10}, {20, 5, 0}});
  fragment_family_add(piece1, piece2);
  piece1->reference_point[0] = 1, piece1->reference_point[1] = 2, piece1->reference_point[2] = 3;
  piece2->reference_point[0] = 1, piece2->reference_point[1] = 2, piece2->reference_point[2] = 3;
  append_to_node(main, front, piece1);
  append_to_node(main, back, piece2);

  // A triangle whose colour is its points' colour (no colour field), a hexagon with a
  // transparent index, disabled and not collisional, and an animated polygon.
  Polygon* white = make_polygon("white", tree, {{0, 0, 30}, {0, 10, 30}, {10, 10, 30}});
  polygon_set_colour(white, 255, 255, 255);
  append_to_node(main, back, white);
  Polygon* hexagon = make_polygon(nullptr, house,
                                  {{0, 0, 40}, {0, 2, 40}, {2, 3, 40}, {4, 2, 40}, {4, 0, 40}, {2, -1, 40}});
  hexagon->transparent_index = 7;
  hexagon->disabled = 1;
  hexagon->collisional = 0;
  hexagon->bitmap_name = mem_strdup("stone.jpg");
  append_to_node(main, back, hexagon);
  // The torch names its bitmap after the fire animation it points to.
  Polygon* torch = make_polygon("torch", door, square(-20, -20, 5, 2));
  torch->has_animation = 1;
  torch->animation = fire;
  torch->bitmap_name = mem_strdup(fire->name);
  append_to_node(main, front, torch);

  // car_top is made in both modes; only where it ends up differs.
  Polygon* car_top = make_polygon("car_top", car, square(0, 0, 2, 2));
  DynamicObject* jeep = nullptr;
  if (!editor) {
    // In viewer mode car_top goes into the root of a module owned by the object, not into the main
    // tree.
    Module* jeep_module = module_create("Jeep");
    jeep = init_dynamic("Jeep");
    DynamicObject* jeep2 = init_dynamic("Jeep2");
    if (!jeep_module || !jeep || !jeep2) return false;
    jeep_module->owned_by_object = 1;
    jeep->module = jeep_module;
    append_to_node(jeep_module, jeep_module->root, car_top);
    car_top->dynamic_object = jeep;
    // The rows are a quarter turn about the z axis; the object is placed at (100, 50, 0) and
    // stretched to twice its height.
    const double rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const double at[3] = {100, 50, 0}, scale[3] = {1, 1, 2};
    dynamic_set_transform(jeep, rows, at, scale);
    jeep->control = CONTROL_COMPUTER;
    mem_replace_text(&jeep->motion.track_name, "road");
    jeep->motion.track_offset[2] = 1.5;
    mem_replace_text(&jeep->motion.chase_type_name, "CHASE_TRACK");
    jeep->motion.chase_softness = 0.25;
    jeep->motion.speed[0] = 3;
    jeep->motion.force[2] = -9.5;
    jeep->motion.physics_rotation[1] = 0.125;
    jeep->motion.friction = 0.5;
    jeep->motion.elasticity = 0.75;
    jeep->motion.max_speed = 120;
    jeep->motion.rotation_space = OBJECT_SPACE;
    jeep->rotation_center[0] = 0.5;
    // jeep is pushed before jeep2, whose father_object points at it.
    dynamic_push(jeep);
    const double rows2[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double at2[3] = {-40, 0, 0}, one[3] = {1, 1, 1};
    dynamic_set_transform(jeep2, rows2, at2, one);
    // jeep2 points at the same module as jeep, with shares_module set, so both objects use the one
    // car_top geometry.
    jeep2->module = jeep_module;
    jeep2->shares_module = 1;
    jeep2->father_object = jeep;
    mem_replace_text(&jeep2->motion.chased_name, "Jeep");
    jeep2->motion.chase_distance = 12;
    dynamic_push(jeep2);
  } else {
    // Editor mode gives the car group the same place, track, chase type and control that the jeep
    // gets in viewer mode.
    car->is_dynamic = 1;
    car->reference_point[0] = 100;
    car->reference_point[1] = 50;
    mem_replace_text(&car->track_name, "road");
    mem_replace_text(&car->chase_type_name, "CHASE_TRACK");
    car->control = CONTROL_COMPUTER;
    // The corners are moved by hand to the jeep's position: (-2, -2) becomes (98, 48) and (2, 2)
    // becomes (102, 52).
    for (Point* pt = car_top->points; pt; pt = pt->next) {
      pt->x += 100;
      pt->y += 50;
    }
    // Box and plane are recomputed after the corners move.
    polygon_compute_box(car_top);
    polygon_calculate_plane(car_top);
    append_to_node(main, root, car_top);
  }

  // One description is reused: cam2 keeps every field set for cam1 (size, field of view, location,
  // axes, near distance) and adds culling and chase fields.
  CameraDescription d;
  camera_describe_defaults(&d);
  d.name = "cam1";
  d.width = 320;
  d.height = 200;
  d.field_of_view = 60;
  d.location[0] = -100;
  d.location[2] = 20;
  d.has_axes = 1;
  const double axes[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  std::memcpy(d.axes, axes, sizeof axes);
  d.near_distance = 2;
  Camera* cam1 = camera_create_described(d);
  d.name = "cam2";
  d.use_culling_depth = 1;
  d.culling_depth = 500;
  d.track_name = "air";
  d.chased_name = "Jeep";
  d.chase_type_name = "CHASE_PRECISE";
  d.chase_offset[0] = 5;
  d.chase_softness = 0.5;
  d.speed[1] = 2;
  d.force[2] = -1;
  d.rotation[0] = 0.25;
  d.rotation_space = OBJECT_SPACE;
  d.elasticity = 0.5;
  d.friction = 0.25;
  Camera* cam2 = camera_create_described(d);
  if (!cam1 || !cam2) return false;

  // road holds three xyz points (nine doubles) and air holds two (six doubles).
  const double road[9] = {0, 0, 0, 100, 0, 0, 100, 100, 0};
  const double air[6] = {0, 0, 100, 50, 50, 120};
  Track* t1 = init_jtrack("road", YES, road, 3);
  Track* t2 = init_jtrack("air", NO, air, 2);
  if (!t1 || !t2) return false;

  Background* sky = init_background("sky");
  if (!sky) return false;
  background_add_frame(sky, "sky.jpg");
  sky->picture_format = 7;
  sky->distance = 5000;
  sky->bottom_height = -10;
  sky->bottom_intensity = 80;
  sky->intensity_step = 0.5;
  background_append(sky);

  Light* lamp = init_light("lamp");
  Light* spot = init_light("spot");
  // The light named sun gets no entity.
  Light* world = init_light("sun");
  if (!lamp || !spot || !world) return false;
  lamp->entity = door;
  lamp->entity_type = ENTITY_TYPE_GROUP;
  lamp->type = LIGHT_DEFAULT_POINTED_LIGHT;
  lamp->red = 250;
  lamp->distance_reach = 300;
  lamp->ray_tracing = 1;
  lamp->ambient = 1.5;
  lamp->diffuse = 10;
  lamp->activate_before_render = 1;
  lamp->operation = LIGHT_ADD;
  spot->entity = wall;
  spot->entity_type = ENTITY_TYPE_POLYGON;
  spot->direction[0] = 1, spot->direction[1] = 0, spot->direction[2] = 0;
  light_append(lamp);
  light_append(spot);
  light_append(world);
  // The headlight exists only in viewer mode, where there is a jeep to attach it to.
  if (jeep) {
    Light* head = init_light("headlight");
    if (!head) return false;
    head->entity = jeep;
    head->entity_type = ENTITY_TYPE_OBJECT;
    light_append(head);
  }

  GeneralSettings& s = g_general_settings;
  s.rendering_mode = 3;
  s.atmospheric_intensity = 0.5;
  s.brightness = -3;
  s.far_objects_colour_accuracy = 20;
  s.world_atmosphere[0] = 1;
  s.background[1] = 2;
  s.light_direction[2] = -1;
  s.group_rotation_reference[0] = 4;
  s.advance_cameras = 0;
  s.perspective_correction_accuracy = 0.25;
  s.animation_time_units = 2;
  palette_set_atmosphere(Rgb8{10, 20, 30});
  g_world.settings.max_rendering_time = 50;
  g_world.settings.min_rendering_time = 3;

  // As a load would leave it: the depth buffer is on in a viewer world with objects.
  g_world.settings.zbuffer = editor ? 2 : 1;
  // Polygons are rebuilt only in viewer mode, after every polygon and object has been placed.
  if (!editor) world_rebuild_all_polygons();
  return true;
}

}  // namespace binary_sample
