// Unique names: the group names of the name dictionary, the suffix-cutting rule of modules
// and the appending rule of tracks.
#include <set>
#include <string>
#include <vector>

#include "core/group.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/unique_names.h"
#include "support/world_fixture.h"

namespace {

using NamesTest = FrameTest;

struct Creation {
  const char* asked;
  const char* given;
};

// Created one after the other in one world.
const Creation kGroupNames[] = {
    {"door", "door"},     {"Door", "Door_2"},   {"door", "door_3"},  // case does not tell names apart
    {"a b", "a_b"},       {"a-b", "a-b_2"},                          // nor which non-alphanumeric character
    {"wall12", "wall12"}, {"wall12", "wall_2"}, {"wall12", "wall_3"}, {"wall_2", "wall_4"},
    {"x_7", "x_7"},       {"x_7", "x_2"},       {"7", "7"},           {"7", "7_2"},  // first character stays
};

TEST_F(NamesTest, GroupNamesAreUniqueInTheDictionary) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  for (const Creation& c : kGroupNames) {
    KAVREL_HANDLE g = Kavrel_group_create(c.asked);
    ASSERT_NE(g, nullptr) << c.asked;
    EXPECT_STREQ(Kavrel_group_get_name(g), c.given) << "created as " << c.asked;
  }
  // A deleted group gives its name back; a renamed one too.
  KAVREL_HANDLE first_door = Kavrel_group_get_using_name("door");
  ASSERT_EQ(Kavrel_group_ungroup(first_door), 0);
  EXPECT_STREQ(Kavrel_group_get_name(Kavrel_group_create("DOOR")), "DOOR");
  KAVREL_HANDLE a_b = Kavrel_group_get_using_name("a_b");
  ASSERT_EQ(Kavrel_group_set_name(a_b, "window"), 0);
  EXPECT_STREQ(Kavrel_group_get_name(Kavrel_group_create("a.b")), "a.b");
  // Renaming to a taken name makes it unique; the group may keep its own name.
  ASSERT_EQ(Kavrel_group_set_name(a_b, "Wall12"), 0);
  EXPECT_STREQ(Kavrel_group_get_name(a_b), "Wall_5");
  ASSERT_EQ(Kavrel_group_set_name(a_b, "wall_5"), 0);
  EXPECT_STREQ(Kavrel_group_get_name(a_b), "wall_5");
}

TEST_F(NamesTest, GroupNameBlanksAndRefusals) {
  KAVREL_HANDLE g = Kavrel_group_create("big old house");  // loads an empty world itself
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 1);
  EXPECT_STREQ(Kavrel_group_get_name(g), "big_old_house");
  EXPECT_EQ(Kavrel_group_create(nullptr), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_group_create: got a NULL string\n");
  EXPECT_EQ(Kavrel_group_set_name(g, ""), -1);
  EXPECT_EQ(last_box()->text, "Kavrel_group_set_name: got a NULL handle or null name\n");
  EXPECT_EQ(Kavrel_group_set_name(nullptr, "x"), -1);
  EXPECT_STREQ(Kavrel_group_get_name(g), "big_old_house");
}

struct SuffixCase {
  const char* name;
  const char* cutting;    // modules, cameras, backgrounds, bitmaps, bitmap animations
  const char* appending;  // lights, tracks, 3D kinds
};

const SuffixCase kSuffixCases[] = {
    {"free", "free", "free"},             // a free name stays
    {"wall_3", "wall_2", "wall_3_2"},     // "_<digits>" is cut before the new suffix
    {"wall12", "wall12_2", "wall12_2"},   // digits without an underscore stay
    {"lamp_2", "lamp_3", "lamp_2_2"},     // lamp_2 itself is taken
    {"WALL_3", "WALL_2", "WALL_3_2"},     // taken without regard to case
    {"_3", "_2", "_3_2"},
};

TEST(UniqueNames, SuffixRules) {
  const std::set<std::string> taken = {"wall_3", "wall12", "lamp", "lamp_2", "_3"};
  auto is_taken = [&](const char* n) {
    std::string lower = n;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return taken.count(lower) != 0;
  };
  for (const SuffixCase& c : kSuffixCases) {
    char* cut = unique_name_cutting_suffix("module_find_unique_name", c.name, is_taken);
    char* appended = unique_name_appending_suffix("trk_find_unique_name", c.name, is_taken);
    EXPECT_STREQ(cut, c.cutting) << c.name;
    EXPECT_STREQ(appended, c.appending) << c.name;
    mem_free(cut);
    mem_free(appended);
  }
}

TEST_F(NamesTest, NoFreeSuffixIsReported) {
  char* name = unique_name_appending_suffix("light_find_unique_name", "lamp", [](const char*) { return true; });
  EXPECT_EQ(name, nullptr);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "light_find_unique_name: very strange indeed !\n");
}

TEST_F(NamesTest, ModulesAndTracksInTheWorld) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", 0), 0);
  Module* a = module_create("main");  // MAIN is taken without regard to case
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->name, "main_2");
  const double points[6] = {0, 0, 0, 10, 0, 0};
  KAVREL_HANDLE t1 = Kavrel_track_create("path", NO, points, 2);
  KAVREL_HANDLE t2 = Kavrel_track_create("path", NO, points, 2);
  KAVREL_HANDLE t3 = Kavrel_track_create("PATH", YES, points, 2);
  EXPECT_STREQ(Kavrel_track_get_name(t1), "path");
  EXPECT_STREQ(Kavrel_track_get_name(t2), "path_2");
  EXPECT_STREQ(Kavrel_track_get_name(t3), "PATH_3");
  EXPECT_EQ(Kavrel_track_get_using_name("Path_2"), t2);
  EXPECT_EQ(Kavrel_track_get_using_name("nowhere"), nullptr);

  // A group made from a static object is named after its module, placed where it stands.
  StaticObject* hut = init_object("old hut");
  hut->transform[12] = 1;
  hut->transform[13] = 2;
  hut->transform[14] = 3;
  Kavrel_group_create("old_hut");
  Group* g = group_create_from_static_object(hut);
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "old_hut_2");
  EXPECT_STREQ(g->model_name, "old_hut");
  EXPECT_EQ(std::vector<double>(g->reference_point, g->reference_point + 3), (std::vector<double>{1, 2, 3}));
  free_static_object(hut);
}

}  // namespace
