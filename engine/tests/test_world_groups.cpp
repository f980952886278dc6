// Groups in the world: list orders, the membership rule with disabled groups, the NULL
// group as the whole world, re-parenting on delete, father links and lookups by name.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/group.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/polygon_patches.h"
#include "support/world_fixture.h"

namespace {

// Walks the group list through its first/next handles and stops at the first null, so the names
// come out in list order.
std::vector<std::string> group_list() {
  std::vector<std::string> names;
  for (KAVREL_HANDLE g = Kavrel_group_get_first_group(); g; g = Kavrel_group_get_next(g))
    names.push_back(Kavrel_group_get_name(g));
  return names;
}

// Walks one group's polygons the same way; a null group means the whole world, as the membership
// table's null entries use it.
std::vector<std::string> polygons_of(KAVREL_HANDLE group) {
  std::vector<std::string> names;
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(group); p; p = Kavrel_group_get_next_polygon(group, p))
    names.push_back(Kavrel_polygon_get_name(p));
  return names;
}

using Names = std::vector<std::string>;

// The small world's groups, its modules and the tracks created here are all expected newest first:
// the track made second is the first handle, and its next is the track made first.
TEST_F(WorldTest, ListOrdersAreNewestFirst) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  EXPECT_EQ(group_list(), (Names{"tree", "roof", "door", "house"}));
  EXPECT_STREQ(g_world.modules->name, "crate");
  EXPECT_STREQ(g_world.modules->next->name, "MAIN");
  const double pts[3] = {0, 0, 0};
  KAVREL_HANDLE first = Kavrel_track_create("first", NO, pts, 1);
  KAVREL_HANDLE second = Kavrel_track_create("second", NO, pts, 1);
  EXPECT_EQ(Kavrel_track_get_first_track(), second);
  EXPECT_EQ(Kavrel_track_get_next(second), first);
  EXPECT_EQ(Kavrel_track_get_next(first), nullptr);
  // Asking for the next group of a null handle yields null and also leaves a message box, whose
  // text names the next-group call.
  EXPECT_EQ(Kavrel_group_get_next(nullptr), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_group_get_next_group: got a NULL handle\n");
}

// One membership check: the named groups are disabled, the group's walk and polygon count are
// compared with members, then those groups are enabled again.
struct MembershipCase {
  std::vector<const char*> disabled;
  const char* group;  // nullptr: the whole world
  Names members;      // in polygon iteration order (editor: MAIN's list)
};

// A disabled group hides its whole subtree: with house off, door's polygon disappears from every
// walk, including the world's, where only floor and trunk remain.
const MembershipCase kMembership[] = {
    {{}, nullptr, {"floor", "wall", "door", "roof", "trunk"}},
    {{}, "house", {"wall", "door", "roof"}},
    {{}, "door", {"door"}},
    {{"house"}, "house", {}},
    {{"house"}, "door", {}},  // under a disabled father, although its own byte is 0
    {{"house"}, nullptr, {"floor", "trunk"}},
    {{"door"}, "house", {"wall", "roof"}},
    {{"door"}, "door", {}},
    {{"door", "tree"}, nullptr, {"floor", "wall", "roof"}},
};

TEST_F(WorldTest, DisabledGroupsHideTheirSubtrees) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  // The cases share one world, so each case re-enables what it disabled; otherwise the next case
  // would start with hidden subtrees.
  for (const MembershipCase& c : kMembership) {
    // Disabling is expected to return 1 here and enabling 0, and the disabled flag reads 1 in
    // between.
    for (const char* name : c.disabled) EXPECT_EQ(Kavrel_group_disable(Kavrel_group_get_using_name(name), 1), 1);
    KAVREL_HANDLE g = c.group ? Kavrel_group_get_using_name(c.group) : nullptr;
    std::string label = std::string(c.group ? c.group : "(world)") + ", disabled:";
    for (const char* name : c.disabled) label += std::string(" ") + name;
    EXPECT_EQ(polygons_of(g), c.members) << label;
    EXPECT_EQ(Kavrel_group_get_number_of_polygons(g), static_cast<int>(c.members.size())) << label;
    for (const char* name : c.disabled) {
      EXPECT_EQ(Kavrel_group_is_disable(Kavrel_group_get_using_name(name)), 1);
      EXPECT_EQ(Kavrel_group_enable(Kavrel_group_get_using_name(name)), 0);
    }
  }
  // Polygons of no group belong only to the whole world.
  EXPECT_EQ(Kavrel_polygon_is_in_group(handle_of(w.floor), nullptr), 1);
  // Floor has no group, so it is in the world (null) but not in house.
  EXPECT_EQ(Kavrel_polygon_is_in_group(handle_of(w.floor), handle_of(w.house)), 0);
  EXPECT_EQ(Kavrel_group_is_groupA_included_in_groupB(handle_of(w.door), handle_of(w.house)), 1);
  EXPECT_EQ(Kavrel_group_is_groupA_included_in_groupB(handle_of(w.house), handle_of(w.door)), 0);
  EXPECT_EQ(Kavrel_group_is_groupA_included_in_groupB(handle_of(w.door), nullptr), 1);
  // House stays disabled until the end of this test, which the inclusion and walk checks below
  // depend on.
  Kavrel_group_disable(handle_of(w.house), 1);
  // Inclusion also fails when an ancestor is disabled, even against the whole world.
  EXPECT_EQ(Kavrel_group_is_groupA_included_in_groupB(handle_of(w.door), nullptr), 0);
  EXPECT_EQ(Kavrel_group_is_groupA_included_in_groupB(handle_of(w.door), handle_of(w.house)), 0);
  // The rule itself looks only below the group asked about; the walks also need the
  // polygon switched on.
  EXPECT_EQ(Kavrel_polygon_is_in_group(handle_of(w.door_polygon), handle_of(w.door)), 1);
  // The door polygon still passes the membership rule above, yet the group walk returns nothing
  // because house is off.
  EXPECT_EQ(Kavrel_group_get_first_polygon(handle_of(w.door)), nullptr);
  // Bad handles.
  EXPECT_EQ(Kavrel_group_is_disable(handle_of(w.floor)), 1);
  // A polygon handle passed as a group: the disabled query answers 1, the inclusion query -1, and
  // disabling a null handle also gives -1.
  EXPECT_EQ(Kavrel_group_is_groupA_included_in_groupB(handle_of(w.floor), nullptr), -1);
  EXPECT_EQ(Kavrel_group_disable(nullptr, 1), -1);
}

TEST_F(WorldTest, ViewerModeIteratesEveryModuleTree) {
  // Mode 0 is the viewer: the world walk covers every module's tree, the crate module's polygon
  // coming before MAIN's.
  auto w = load_small_world(0);
  ASSERT_NE(w.house, nullptr);
  EXPECT_EQ(polygons_of(nullptr), (Names{"crate_top", "floor", "wall", "door", "roof", "trunk"}));
  Kavrel_group_disable(handle_of(w.roof), 1);
  // Disabling roof drops its polygon from house's walk as well.
  EXPECT_EQ(polygons_of(handle_of(w.house)), (Names{"wall", "door"}));
}

// The all-polygons order of a built tree against a recursive walk.
TEST_F(WorldTest, AllPolygonsListFollowsTheTree) {
  // An empty viewer world whose MAIN tree is then built by hand below.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", 0), 0);
  Module* main = g_world.main_module;
  std::vector<BspNode*> nodes = {main->root};
  int made = 0;
  // Each node gets two polygons; a back child is always added and a front child only at even
  // depths. From depth 4 that gives 13 nodes (1, 2, 5, 6, 13 for depths 0 to 4), so made ends at
  // 26.
  std::function<void(BspNode*, int)> grow = [&](BspNode* n, int depth) {
    for (int i = 0; i < 2; i++) {
      Polygon* p = init_poly();
      p->name = mem_strdup(("p" + std::to_string(made++)).c_str());
      p->module = main;
      // Polygons are pushed on the front of the node's list, so each list holds them newest first.
      p->next = n->polygons;
      n->polygons = p;
    }
    if (depth == 0) return;
    n->back = init_bsp_node();
    n->back->parent = n;
    grow(n->back, depth - 1);
    if (depth % 2 == 0) {  // an uneven tree
      n->front = init_bsp_node();
      n->front->parent = n;
      grow(n->front, depth - 1);
    }
  };
  grow(main->root, 4);
  // The all-polygons list is rebuilt only here; without this call it would not reflect the nodes
  // added above.
  world_rebuild_all_polygons();

  Names expected;
  // The expected order: the back subtree, then the front subtree, then the node's own polygons.
  std::function<void(BspNode*)> walk = [&](BspNode* n) {
    if (!n) return;
    walk(n->back);
    walk(n->front);
    for (Polygon* p = n->polygons; p; p = p->next) expected.push_back(p->name);
  };
  walk(main->root);
  Names got;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p))
    got.push_back(Kavrel_polygon_get_name(p));
  EXPECT_EQ(got.size(), static_cast<size_t>(made));
  EXPECT_EQ(got, expected);
}

TEST_F(WorldTest, DeletingAGroupReparentsWhatItHeld) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  // A patch on the wall carries the wall's group too.
  Polygon* patch = duplicate_polygon(w.wall);
  patch->patch_type = 2;
  patch_link(w.wall, patch);

  // Door has no children; ungrouping it hands its polygon to its father and door is no longer a
  // group.
  ASSERT_EQ(Kavrel_group_ungroup(handle_of(w.door)), 0);  // a leaf: its polygon goes to house
  EXPECT_EQ(Kavrel_polygon_get_group(handle_of(w.door_polygon)), handle_of(w.house));
  EXPECT_EQ(Kavrel_group_is_group(handle_of(w.door), nullptr), 0);

  // House has no father, so its polygons, including the patch, go to no group and its child roof
  // becomes a top group, keeping its own polygon.
  ASSERT_EQ(Kavrel_group_ungroup(handle_of(w.house)), 0);  // the top: everything goes to the top
  EXPECT_EQ(Kavrel_group_get_father_group(handle_of(w.roof)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_group(handle_of(w.wall)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_group(handle_of(w.door_polygon)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_group(handle_of(patch)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_group(handle_of(w.roof_polygon)), handle_of(w.roof));
  EXPECT_EQ(group_list(), (Names{"tree", "roof"}));

  // A null argument deletes every group, leaving trunk with no group; the name tree is then free
  // again and is given back unchanged.
  group_delete(nullptr);  // every group
  EXPECT_EQ(Kavrel_group_get_first_group(), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_group(handle_of(w.trunk)), nullptr);
  EXPECT_EQ(Kavrel_group_create("tree") != nullptr, true);
  EXPECT_STREQ(Kavrel_group_get_name(Kavrel_group_get_first_group()), "tree");
}

TEST_F(WorldTest, FatherLinksRefuseCycles) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  // Door lies under house, so making door house's father would close a loop and is refused, as is
  // a group being its own father.
  EXPECT_EQ(Kavrel_group_set_father_group(handle_of(w.house), handle_of(w.door)), -1);
  EXPECT_EQ(Kavrel_group_set_father_group(handle_of(w.house), handle_of(w.house)), -1);
  EXPECT_EQ(Kavrel_group_get_father_group(handle_of(w.house)), nullptr);
  // Tree moves under door, so house's walk now ends with trunk.
  EXPECT_EQ(Kavrel_group_set_father_group(handle_of(w.tree), handle_of(w.door)), 0);
  EXPECT_EQ(polygons_of(handle_of(w.house)), (Names{"wall", "door", "roof", "trunk"}));
  EXPECT_EQ(Kavrel_group_set_father_group(nullptr, handle_of(w.door)), -1);
  EXPECT_EQ(last_box()->text, "Kavrel_group_set_father_group: got a NULL handle\n");
}

TEST_F(WorldTest, NameLookupsIgnoreCase) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  EXPECT_EQ(Kavrel_group_get_using_name("HoUsE"), handle_of(w.house));
  EXPECT_EQ(Kavrel_group_get_using_name("house_2"), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_handle_using_name("TRUNK"), handle_of(w.trunk));
  EXPECT_EQ(Kavrel_polygon_get_handle_using_name("crate_top"), nullptr);  // not in MAIN's list
  EXPECT_EQ(Kavrel_polygon_get_handle_using_name(nullptr), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_polygon_get_handle_using_name: got a NULL pointer\n");
  char name[6];
  // The buffer of 6 holds the five letters of house plus the terminator, and the returned 5 is
  // that length.
  EXPECT_EQ(Kavrel_entity_get_name(handle_of(w.house), name, sizeof name), 5);
  EXPECT_STREQ(name, "house");
}

TEST_F(WorldTest, StaticDynamicAndLoadAsDisabled) {
  auto w = load_small_world(EDITOR_MODE);
  ASSERT_NE(w.house, nullptr);
  KAVREL_HANDLE g = handle_of(w.tree);
  EXPECT_EQ(Kavrel_group_is_static(g), 1);
  EXPECT_EQ(Kavrel_group_set_dynamic(g), 0);
  EXPECT_EQ(Kavrel_group_is_static(g), 0);
  EXPECT_EQ(Kavrel_group_set_static(g), 0);
  EXPECT_EQ(Kavrel_group_is_static(g), 1);
  // A null group counts as static, but setting a null group dynamic is refused with a message.
  EXPECT_EQ(Kavrel_group_is_static(nullptr), 1);
  EXPECT_EQ(Kavrel_group_set_dynamic(nullptr), -1);
  EXPECT_EQ(last_box()->text, "Kavrel_group_set_dynamic: group_handle cant be NULL\n");

  EXPECT_EQ(Kavrel_group_get_load_as_disabled_status(g), 0);
  w.tree->type_name = mem_strdup("Turn2X_fast");
  // With a type name already set, marking the group load-as-disabled rewrites that name to the
  // form shown below, and the status still reads 0.
  ASSERT_EQ(Kavrel_group_load_as_disabled(g, 1), 0);
  EXPECT_STREQ(w.tree->type_name, "disabled_turn2x");
  EXPECT_EQ(Kavrel_group_get_load_as_disabled_status(g), 0);  // the marker makes it differ
  // Roof's status does become 1, while its disabled flag is left at 0.
  ASSERT_EQ(Kavrel_group_load_as_disabled(handle_of(w.roof), 1), 0);
  EXPECT_EQ(Kavrel_group_get_load_as_disabled_status(handle_of(w.roof)), 1);
  EXPECT_EQ(Kavrel_group_is_disable(handle_of(w.roof)), 0);  // the switch itself is untouched
  // Clearing the mark writes enabled as roof's type name.
  ASSERT_EQ(Kavrel_group_load_as_disabled(handle_of(w.roof), 0), 0);
  EXPECT_STREQ(w.roof->type_name, "enabled");
}

}  // namespace
