// World digestion on raw worlds made in code: circular module definitions, tracks (the
// missing one that fails a load, the nearest-point start on a cyclic track), a dynamic
// object inside a static object, immersion into groups, and the top group "the_world".
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/polygon_lists.h"
#include "core/track.h"
#include "support/world_fixture.h"
#include "worldfiles/digest.h"
#include "worldfiles/read_world.h"

namespace {

using world_fixture::floor_square;
using world_fixture::WorldBuilder;

// Places module m in `in` with a translation.
StaticObject* place(Module* in, Module* m, double x, double y, double z) {
  // The object names its module by text only; digestion later matches this name against the module
  // list, which is how an unknown name or a cycle is detected.
  StaticObject* o = init_object(m->name);
  // Entries 12 to 14 of the transform carry the translation, the same slots the tests later read
  // back from total_move_matrix.
  o->transform[12] = x;
  o->transform[13] = y;
  o->transform[14] = z;
  // Prepends to the root object list of `in`, so objects placed later come first in that list.
  o->next = in->root->objects;
  in->root->objects = o;
  return o;
}

// A dynamic object of module `module_name`, standing in module `in` at (x, y, z).
DynamicObject* place_dynamic(Module* in, const char* name, const char* module_name, double x, double y, double z) {
  // Two records are made: the dynamic object itself and a static object of the same module that
  // carries it, because digestion reaches dynamic objects through a module's static object list.
  DynamicObject* d = init_dynamic(name);
  mem_replace_text(&d->module_name, module_name);
  // Identity rotation and unit scale, so the dynamic object's transform is only the translation to
  // (x, y, z).
  const double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double at[3] = {x, y, z}, scale[3] = {1, 1, 1};
  dynamic_set_transform(d, rows, at, scale);
  // The static object repeats the translation so that both records agree on where the object
  // stands.
  StaticObject* o = init_object(module_name);
  o->transform[12] = x;
  o->transform[13] = y;
  o->transform[14] = z;
  o->dynamic_object = d;
  o->next = in->root->objects;
  in->root->objects = o;
  return d;
}

// Each test starts from a loaded empty viewer-mode world without bitmaps; tests that need another
// mode or several fresh worlds build their own WorldBuilder.
class DigestTest : public WorldTest {
 protected:
  // A raw world: the empty world's MAIN plus what the test adds, then digested again.
  void SetUp() override {
    WorldTest::SetUp();
    builder_ = std::make_unique<WorldBuilder>(VIEWER_MODE | DONT_LOAD_BITMAPS);
    ASSERT_TRUE(builder_->loaded());
  }
  // The settings are those of a fresh load, as a reader leaves them.
  int digest() {
    // Digestion reads and rewrites this setting; the tests below expect it to end at 0 in a viewer
    // world without dynamic objects and to stay at 1 when dynamic objects exist.
    g_world.settings.zbuffer = 1;
    return engine_digest_worlds("", &g_world, 1);
  }
  std::unique_ptr<WorldBuilder> builder_;
};

// MAIN places A, A places B and B places A again, so expanding the tree never reaches a leaf;
// digestion must stop on depth, report it, and return -1.
TEST_F(DigestTest, CircularModulesFailWithTheTooDeepReport) {
  Module* a = module_create("A");
  Module* b = module_create("B");
  builder_->coloured("a_floor", nullptr, floor_square(0, 0, 0, 5), 10, 20, 30, a);
  place(g_world.main_module, a, 0, 0, 0);
  place(a, b, 10, 0, 0);
  place(b, a, 10, 0, 0);  // B places A again
  EXPECT_EQ(digest(), -1);
  std::string errors = error_log_text();
  EXPECT_NE(errors.find("connect_modules_to_objects: World file tree structure is too deep\n\tprobably a circular "
                        "defination (i.e module A includes an object B that uses module A ...\n"),
            std::string::npos);
  EXPECT_NE(errors.find("engine_digest_worlds: Some modules are missing!!\n"), std::string::npos);
  // Only MAIN is left, without objects.
  EXPECT_EQ(g_world.modules, g_world.main_module);
  EXPECT_EQ(g_world.main_module->next, nullptr);
  EXPECT_EQ(g_world.main_module->root->objects, nullptr);
}

// An object whose module name matches no module fails the whole digest with -1.
TEST_F(DigestTest, AnObjectNamingAnUnknownModuleFails) {
  StaticObject* o = init_object("nowhere");
  o->next = g_world.main_module->root->objects;
  g_world.main_module->root->objects = o;
  EXPECT_EQ(digest(), -1);
  EXPECT_NE(error_log_text().find("connect_modules_to_objects: couldnt match object nowhere\n"), std::string::npos);
}

TEST_F(DigestTest, TracksOfDynamicObjects) {
  struct Case {
    const char* track_name;
    int result;
    // With no track the object is expected to aim at point 1; "Ring" fails because track names are
    // matched with case.
    int next_point;  // for the object near point 2 of the cyclic track
  } cases[] = {{"NO_TRACK", 0, 1}, {"ring", 0, 3}, {"Ring", -1, 0}, {"nowhere", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track_name);
    // Each case builds its own world, so a track, module or failure from one case does not carry
    // into the next.
    WorldBuilder fresh(VIEWER_MODE | DONT_LOAD_BITMAPS);
    ASSERT_TRUE(fresh.loaded());
    const double points[] = {0, 0, 0, 100, 0, 5, 100, 100, 7, 0, 100, 9};
    // Four x, y, z triples; YES makes the track cyclic, as the next test relies on.
    ASSERT_NE(init_jtrack("ring", YES, points, 4), nullptr);
    Module* tank = module_create("tank");
    fresh.coloured("hull", nullptr, floor_square(0, 0, 0, 2), 1, 2, 3, tank);
    // Near point 2 once its offset (0, 0, 50) is taken off.
    DynamicObject* d = place_dynamic(g_world.main_module, "tank1", "tank", 98, 97, 50);
    mem_replace_text(&d->motion.track_name, c.track_name);
    d->motion.track_offset[2] = 50;
    EXPECT_EQ(digest(), c.result);
    // A failed track lookup logs the error, the summary and the object's name, module and track
    // name, then returns -1.
    if (c.result != 0) {
      EXPECT_NE(error_log_text().find("connect_tracks_to_dynamic_objects: couldnt find track\n"), std::string::npos);
      EXPECT_NE(error_log_text().find("engine_digest_worlds: Some Tracks are missing!!\n"), std::string::npos);
      EXPECT_NE(log_text().find("\tThe dynamic object name is tank1 (module=tank). His track is " +
                                std::string(c.track_name) + "\n"),
                std::string::npos);
      continue;
    }
    ASSERT_EQ(g_world.dynamic_objects, d);
    EXPECT_EQ(d->motion.next_point_on_track, c.next_point);
    if (d->motion.track) {
      EXPECT_STREQ(d->motion.track->name, "ring");
      // The on-track location is at the next point's height plus the offset.
      EXPECT_DOUBLE_EQ(d->motion.location_before_falling[2], 9 + 50);
    }
  }
}

// The object at (101, 99, 0) is nearest point 2, the last of three; on a cyclic track the point
// after it wraps round to 0.
TEST_F(DigestTest, AnObjectNearTheLastPointStartsAgainAtTheFirst) {
  const double points[] = {0, 0, 0, 100, 0, 0, 100, 100, 0};
  ASSERT_NE(init_jtrack("loop", YES, points, 3), nullptr);
  Module* m = module_create("cart");
  builder_->coloured("seat", nullptr, floor_square(0, 0, 0, 1), 1, 2, 3, m);
  DynamicObject* d = place_dynamic(g_world.main_module, "cart1", "cart", 101, 99, 0);
  mem_replace_text(&d->motion.track_name, "loop");
  ASSERT_EQ(digest(), 0);
  EXPECT_EQ(d->motion.next_point_on_track, 0);
}

// The door is a dynamic object inside the house module, and the house is placed twice, so
// digestion must copy the house into MAIN twice and make one door for each copy.
TEST_F(DigestTest, StaticObjectsBecomeGroupsAndADynamicObjectInsideOneIsPlaced) {
  Module* house = module_create("house");
  builder_->coloured("house_floor", nullptr, floor_square(0, 0, 0, 10), 100, 100, 100, house);
  Module* door = module_create("door");
  builder_->coloured("door_panel", nullptr, floor_square(0, 0, 1, 2), 50, 50, 50, door);
  place_dynamic(house, "front_door", "door", 5, 0, 0);
  place(g_world.main_module, house, 100, 0, 0);
  place(g_world.main_module, house, -100, 0, 0);
  builder_->coloured("ground", nullptr, floor_square(0, 0, -1, 300), 0, 90, 0);
  ASSERT_EQ(digest(), 0);

  // The house module is gone; MAIN holds two copies of its floor in two "house" groups.
  for (Module* m = g_world.modules; m; m = m->next) EXPECT_STRNE(m->name, "house");
  int floors = 0;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    if (!p->name || std::strcmp(p->name, "house_floor") != 0) continue;
    floors++;
    ASSERT_NE(p->group, nullptr);
    EXPECT_STREQ(p->group->model_name, "house");
    EXPECT_EQ(p->dynamic_object, nullptr);
    // Entries 0 and 3 of the box are taken here as the x bounds, so their mean is the floor's x
    // centre, expected at +100 or -100.
    double centre = (p->box[0] + p->box[3]) / 2;
    EXPECT_DOUBLE_EQ(std::fabs(centre), 100);
  }
  EXPECT_EQ(floors, 2);

  // Two doors, one per house, placed through it, with their own module and group.
  int doors = 0;
  for (DynamicObject* d = g_world.dynamic_objects; d; d = d->next) {
    doors++;
    EXPECT_STREQ(d->name, "front_door");
    // Each door's x is its house's 100 or -100 plus its own 5 inside the house: 105 or -95.
    EXPECT_DOUBLE_EQ(d->total_move_matrix[12], d == g_world.dynamic_objects ? 105 : -95);
    EXPECT_STREQ(d->module->name, "door");
    ASSERT_NE(d->group, nullptr);
    EXPECT_EQ(d->group->is_dynamic, 1);
  }
  EXPECT_EQ(doors, 2);
  // Only one of the two doors owns the door module; the other has shares_module set, and the owner
  // is found from that flag.
  DynamicObject* owner = g_world.dynamic_objects->shares_module ? g_world.dynamic_objects->next : g_world.dynamic_objects;
  EXPECT_EQ(owner->shares_module, 0);
  // Once every placed object has been expanded, MAIN keeps no object records.
  EXPECT_EQ(g_world.main_module->root->objects, nullptr);
  // Every polygon in the owner's own tree must point back to that owner.
  bsp_for_each_node(owner->module->root,
                    [&](BspNode* n) {
                      for (Polygon* p = n->polygons; p; p = p->next) EXPECT_EQ(p->dynamic_object, owner);
                    });
  // With dynamic objects the z-buffer stays on; the ground had no group, so "the_world"
  // holds it and the two houses.
  EXPECT_EQ(Kavrel_engine_is_zbuffer(), 1);
  Group* top = group_find_by_name("the_world");
  ASSERT_NE(top, nullptr);
  // Every group except "the_world" must have a father, so no group is left at top level beside it.
  for (Group* g = g_world.groups; g; g = g->next) EXPECT_TRUE(g == top || g->father != nullptr) << g->name;
}

// In editor mode dynamic objects are not kept as objects; each becomes a group that records its
// model, track and chase settings for saving.
TEST_F(DigestTest, EditorModeTurnsDynamicObjectsIntoDescribedGroups) {
  WorldBuilder editor(EDITOR_MODE | DONT_LOAD_BITMAPS);
  ASSERT_TRUE(editor.loaded());
  Module* jeep = module_create("jeep");
  editor.coloured("bonnet", nullptr, floor_square(0, 0, 2, 3), 9, 9, 9, jeep);
  DynamicObject* d = place_dynamic(g_world.main_module, "Jeep", "jeep", 40, 0, 0);
  // The trailing 12.5 is expected to be parsed into falling_height, and the FALL part into falling
  // = 1.
  mem_replace_text(&d->motion.chase_type_name, "CHASE_TRACK_FALL12.5");
  const double points[] = {0, 0, 0, 10, 0, 0};
  ASSERT_NE(init_jtrack("road", NO, points, 2), nullptr);
  mem_replace_text(&d->motion.track_name, "road");
  // Called directly, not through digest(), so the z-buffer setting is not forced to 1 first;
  // editor mode ends with it at 2.
  ASSERT_EQ(engine_digest_worlds("", &g_world, 1), 0);

  EXPECT_EQ(g_world.dynamic_objects, nullptr);
  EXPECT_EQ(g_world.modules, g_world.main_module);
  EXPECT_EQ(g_world.main_module->next, nullptr);
  EXPECT_EQ(g_world.settings.zbuffer, 2);
  Polygon* bonnet = polygon_named("bonnet");
  ASSERT_NE(bonnet, nullptr);
  // 37 is the object's x of 40 less the square's 3, so the module's polygon was moved into world
  // space.
  EXPECT_DOUBLE_EQ(bonnet->box[0], 37);  // placed in world space
  Group* g = bonnet->group;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->is_dynamic, 1);
  EXPECT_STREQ(g->name, "Jeep");  // the object's name: savers write the object under it
  EXPECT_STREQ(g->model_name, "jeep");
  EXPECT_STREQ(g->track_name, "road");
  EXPECT_STREQ(g->chase_type_name, "CHASE_TRACK_FALL12.5");
  EXPECT_EQ(g->falling, 1);
  EXPECT_DOUBLE_EQ(g->falling_height, 12.5);
}

// "the_world" is expected only when there is more than one top group or a polygon with no group;
// one top group holding every polygon is left alone.
TEST_F(DigestTest, TheTopGroup) {
  struct Case {
    const char* what;
    int top_groups;
    bool ungrouped_polygon;
    bool old_the_world;
    bool expected;
  } cases[] = {
      {"one top group, every polygon grouped", 1, false, false, false},
      {"two top groups", 2, false, false, true},
      {"a polygon without a group", 1, true, false, true},
      {"a group already named the_world", 2, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldBuilder fresh(VIEWER_MODE | DONT_LOAD_BITMAPS);
    ASSERT_TRUE(fresh.loaded());
    // In the last case the test's own top group already uses the reserved name and must be renamed
    // to "the_world_2".
    Group* first = fresh.group(c.old_the_world ? "the_world" : "first");
    Group* child = fresh.group("child", first);
    fresh.coloured("a", child, floor_square(0, 0, 0, 5), 1, 1, 1);
    Group* second = c.top_groups > 1 ? fresh.group("second") : nullptr;
    fresh.coloured("b", second ? second : first, floor_square(20, 0, 0, 5), 1, 1, 1);
    if (c.ungrouped_polygon) fresh.coloured("c", nullptr, floor_square(40, 0, 0, 5), 1, 1, 1);
    ASSERT_EQ(engine_digest_worlds("", &g_world, 1), 0);
    Group* top = nullptr;
    // The top group is the only group the test did not create itself, so it is found by exclusion.
    for (Group* g = g_world.groups; g; g = g->next)
      if (g != first && g != child && g != second) top = g;
    if (!c.expected) {
      EXPECT_EQ(top, nullptr);
      EXPECT_EQ(first->father, nullptr);
      continue;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->name, "the_world");
    EXPECT_EQ(top->father, nullptr);
    EXPECT_EQ(first->father, top);
    EXPECT_EQ(child->father, first);
    if (second) EXPECT_EQ(second->father, top);
    if (c.old_the_world) EXPECT_STREQ(first->name, "the_world_2");
    for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
      ASSERT_NE(p->group, nullptr);
      // The ungrouped polygon "c" is attached directly to the new top group.
      if (std::strcmp(p->name, "c") == 0) EXPECT_EQ(p->group, top);
    }
  }
}

TEST_F(DigestTest, ViewerWorldGetsItsTreeAndStatistics) {
  // Six squares, each 30 apart in x and 3 apart in height, with no groups and no dynamic objects.
  for (int i = 0; i < 6; i++) builder_->coloured(nullptr, nullptr, floor_square(i * 30.0, 0, i * 3.0, 10), 1, 1, 1);
  ASSERT_EQ(digest(), 0);
  EXPECT_EQ(Kavrel_engine_is_zbuffer(), 0);  // viewer world without dynamic objects
  EXPECT_GT(bsp_last_build_report().nodes, 1);
  std::string log = log_text();
  EXPECT_NE(log.find("BSP Tree has "), std::string::npos);
  // The statistics count the six polygons as given and report that none were added while the tree
  // was built.
  EXPECT_NE(log.find("6 == Original number of polygons in scene\n0 Polygons were added to the original scene \r\n"),
            std::string::npos);
  // A camera and a current one.
  EXPECT_NE(Kavrel_camera_get_first_camera(), nullptr);
  EXPECT_NE(Kavrel_camera_get_current(), nullptr);
}

}  // namespace
