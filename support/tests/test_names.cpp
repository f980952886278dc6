// Operations by name on a world whose groups and objects share prefixes, and dyx's own
// switches of one group (which switch the group's polygons, not the group).
#include <algorithm>
#include <map>
#include <string>

#include "support/dyx_fixture.h"

namespace {

// Groups created in this order; the groups list is newest first, so the walk meets
// "2Lamp", "11Lamp", "1LAMP_02", "1Lamp".
const char* const kGroups[] = {"1Lamp", "1LAMP_02", "11Lamp", "2Lamp"};
constexpr int kPolygonsPerGroup = 3;

class NamesTest : public DyxTest {
 protected:
  void SetUp() override {
    DyxTest::SetUp();
    load_empty_world(EDITOR_MODE);
    double x = 0;
    // Each group's polygons are 4 wide (half-size 2) and placed 10 apart along x, with x carried
    // on across groups, so the twelve squares never overlap: "1Lamp" gets x = 0, 10, 20,
    // "1LAMP_02" 30, 40, 50, and so on.
    for (const char* name : kGroups) {
      KAVREL_HANDLE g = Kavrel_group_create(name);
      ASSERT_NE(g, nullptr);
      // The name must come back with its case unchanged, because the later cases match patterns
      // without case against these exact spellings.
      ASSERT_STREQ(Kavrel_group_get_name(g), name);
      for (int i = 0; i < kPolygonsPerGroup; i++, x += 10) polygons_[name].push_back(group_square(g, {x, 0, 0}, {0, 0, 1}, 2));
    }
    // This polygon belongs to no group, so it shows whether an operation on groups by name reaches
    // beyond grouped polygons.
    loose_ = group_square(nullptr, {-50, 0, 0}, {0, 0, 1}, 2);
  }

  // A group's polygons as a text: "D" disabled, "-" enabled, in the group's walk order.
  std::string disabled(const char* group) {
    std::string s;
    // Index i here is the same i that set_disabled uses, because both read polygons_, which keeps
    // creation order.
    for (KAVREL_HANDLE p : polygons_[group]) s += Kavrel_polygon_is_disabled(p) ? 'D' : '-';
    return s;
  }
  std::string collisional(const char* group) {
    std::string s;
    for (KAVREL_HANDLE p : polygons_[group]) s += Kavrel_polygon_is_collisional(p) ? 'C' : '-';
    return s;
  }
  // Character i sets polygon i; any character other than 'D' enables it. A shorter string leaves
  // the remaining polygons as they were.
  void set_disabled(const char* group, const std::string& states) {
    for (size_t i = 0; i < states.size(); i++) {
      if (states[i] == 'D')
        Kavrel_polygon_disable(polygons_[group][i]);
      else
        Kavrel_polygon_enable(polygons_[group][i]);
    }
  }

  // The map's operator[] makes an empty list for an unknown name, so disabled() or collisional()
  // of such a name gives "".
  std::map<std::string, std::vector<KAVREL_HANDLE>> polygons_;
  KAVREL_HANDLE loose_ = nullptr;
};

TEST_F(NamesTest, APatternSelectsTheNamesItBeginsWithoutCase) {
  const struct {
    const char* pattern;
    std::vector<const char*> selected;
  } cases[] = {
      {"1lamp", {"1Lamp", "1LAMP_02"}},
      {"1LAMP_0", {"1LAMP_02"}},
      {"1LAMP_020", {}},
      {"11", {"11Lamp"}},
      {"", {"1Lamp", "1LAMP_02", "11Lamp", "2Lamp"}},
      {nullptr, {}},
  };
  // Every polygon is made collisional again before each case, so one case's result cannot leak
  // into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern ? c.pattern : "NULL");
    for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p))
      Kavrel_polygon_make_collisional(p);
    Kavrel_make_non_collisional_to_name_groups(c.pattern);
    for (const char* g : kGroups) {
      // The names are compared as strings, not as pointers, because the case table and kGroups
      // hold separate literals.
      const bool selected = std::find_if(c.selected.begin(), c.selected.end(), [&](const char* s) {
                              return std::string(s) == g;
                            }) != c.selected.end();
      // Matching is by prefix without case. "1lamp" takes "1Lamp" and "1LAMP_02" but not "11Lamp".
      // "1LAMP_020" is longer than every name, so it takes none. "" takes all four groups.
      EXPECT_EQ(collisional(g), selected ? "---" : "CCC") << g;
    }
    EXPECT_EQ(Kavrel_polygon_is_collisional(loose_), 1);  // in no group
  }
}

TEST_F(NamesTest, SwitchingGroupsByNameEndsAtTheFirstPolygonAlreadySwitched) {
  // "1lamp" selects 1LAMP_02 (walked first) and 1Lamp.
  const struct {
    bool disable;
    std::string first_before, second_before;  // 1LAMP_02, 1Lamp
    std::string first_after, second_after;
  } cases[] = {
      {true, "---", "---", "DDD", "DDD"},
      {true, "D--", "---", "D--", "---"},  // nothing changes in either group
      {true, "-D-", "---", "DD-", "---"},
      {true, "---", "-D-", "DDD", "DD-"},
      {false, "DDD", "DDD", "---", "---"},
      {false, "-DD", "DDD", "-DD", "DDD"},
      {false, "D-D", "DDD", "--D", "DDD"},
      {false, "DDD", "D-D", "---", "--D"},
  };
  // Switching stops the whole walk, not just the current group. With "-D-" in 1LAMP_02, the first
  // polygon is disabled, the second stops the walk, and 1Lamp is never reached.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.disable ? "disable " : "enable ") << c.first_before << " "
                                    << c.second_before);
    set_disabled("1LAMP_02", c.first_before);
    set_disabled("1Lamp", c.second_before);
    // 11Lamp starts in the state opposite to the switch. If "1lamp" wrongly matched it, it would
    // flip, and the check below would catch that.
    set_disabled("11Lamp", c.disable ? "---" : "DDD");
    if (c.disable)
      Kavrel_group_disable_to_name("1lamp");
    else
      Kavrel_group_enable_to_name("1lamp");
    EXPECT_EQ(disabled("1LAMP_02"), c.first_after);
    EXPECT_EQ(disabled("1Lamp"), c.second_after);
    EXPECT_EQ(disabled("11Lamp"), c.disable ? "---" : "DDD");
  }
}

// A fourth polygon is added so that one stays after the stopper. With "--D-", disabling switches
// the first two, stops at the third and leaves the fourth on. Enabling then switches on all four.
TEST_F(NamesTest, OneGroupsSwitchesDisableUpToTheFirstDisabledAndEnableAll) {
  KAVREL_HANDLE lamp = Kavrel_group_get_using_name("2Lamp");
  KAVREL_HANDLE extra = group_square(lamp, {0, 50, 0}, {0, 0, 1}, 2);
  polygons_["2Lamp"].push_back(extra);
  set_disabled("2Lamp", "--D-");
  Kavrel_group_disable(lamp);
  EXPECT_EQ(disabled("2Lamp"), "DDD-");  // the third stopped it
  EXPECT_EQ(Kavrel_group_is_disable(lamp), 0);  // the group itself stays switched on
  EXPECT_EQ(disabled("11Lamp"), "---");
  Kavrel_group_enable(lamp);
  EXPECT_EQ(disabled("2Lamp"), "----");

  // NULL is the whole world, the polygon in no group included.
  set_disabled("1Lamp", "DDD");
  Kavrel_polygon_disable(loose_);
  // A null group means every polygon in the world, including loose_.
  Kavrel_group_enable(nullptr);
  for (const char* g : kGroups) EXPECT_EQ(disabled(g).find('D'), std::string::npos) << g;
  EXPECT_EQ(Kavrel_polygon_is_disabled(loose_), 0);
}

TEST_F(NamesTest, ObjectsByName) {
  load_empty_world(VIEWER_MODE);
  // "Bal" is shorter than the patterns used below, and "1Balka" only contains "balka". Neither
  // matches a prefix, which is what the fourth and fifth letters of each expected string show.
  const char* names[] = {"Balka1", "balka2", "BALKAV1", "Bal", "1Balka"};
  std::vector<KAVREL_HANDLE> objects;
  for (const char* name : names) objects.push_back(object_at(name, {0, 0, 0}));
  auto enabled = [&] {
    std::string s;
    for (KAVREL_HANDLE o : objects) s += Kavrel_object_is_enabled(o) ? 'E' : '-';
    return s;
  };
  Kavrel_object_disable_to_name("balka");
  EXPECT_EQ(enabled(), "---EE");
  Kavrel_object_enable_to_name("BALKAV");
  EXPECT_EQ(enabled(), "--EEE");
  Kavrel_object_disable_to_name("");
  EXPECT_EQ(enabled(), "-----");
  // A null pattern selects nothing, so all objects stay disabled.
  Kavrel_object_enable_to_name(nullptr);
  EXPECT_EQ(enabled(), "-----");
  // "b" matches the four names starting with b in either case; "1Balka" stays off.
  Kavrel_object_enable_to_name("b");
  EXPECT_EQ(enabled(), "EEEE-");
}

}  // namespace
