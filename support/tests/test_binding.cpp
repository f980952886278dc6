// The two switches that both libraries export: this program is linked as the game is, dyx
// before KavrelC, and so calls dyx's, which switch a group's polygons one by one (disabling
// stops at the first polygon already disabled); the engine's own, which switch the group
// itself, are still the ones libKavrelC holds (and calls: see dyx_engine_binds_its_own_calls).
#include <dlfcn.h>

#include <string>

#include "support/dyx_fixture.h"

extern "C" int dyx_switch_from_c(KAVREL_HANDLE group);

namespace {

using EngineDisable = int (*)(KAVREL_HANDLE, int);
using EngineEnable = int (*)(KAVREL_HANDLE);

std::string library_of(const void* function) {
  Dl_info info{};
  if (!dladdr(function, &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

class BindingTest : public DyxTest {
 protected:
  void SetUp() override {
    DyxTest::SetUp();
    engine_ = dlopen("libKavrelC.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(engine_, nullptr) << dlerror();
    engine_disable_ = reinterpret_cast<EngineDisable>(dlsym(engine_, "Kavrel_group_disable"));
    engine_enable_ = reinterpret_cast<EngineEnable>(dlsym(engine_, "Kavrel_group_enable"));
    ASSERT_NE(engine_disable_, nullptr);
    ASSERT_NE(engine_enable_, nullptr);

    load_empty_world(EDITOR_MODE);
    lamp_ = Kavrel_group_create("1Lamp");
    for (int i = 0; i < 4; i++) polygons_.push_back(group_square(lamp_, {10.0 * i, 0, 0}, {0, 0, 1}, 2));
  }
  void TearDown() override {
    if (engine_) dlclose(engine_);
    DyxTest::TearDown();
  }
  std::string disabled() const {
    std::string s;
    for (KAVREL_HANDLE p : polygons_) s += Kavrel_polygon_is_disabled(p) ? 'D' : '-';
    return s;
  }

  void* engine_ = nullptr;
  EngineDisable engine_disable_ = nullptr;
  EngineEnable engine_enable_ = nullptr;
  KAVREL_HANDLE lamp_ = nullptr;
  std::vector<KAVREL_HANDLE> polygons_;
};

TEST_F(BindingTest, TheProgramCallsDyxsSwitches) {
  EXPECT_NE(library_of(reinterpret_cast<const void*>(&Kavrel_group_disable)).find("libdyx"), std::string::npos);
  EXPECT_NE(library_of(reinterpret_cast<const void*>(&Kavrel_group_enable)).find("libdyx"), std::string::npos);

  Kavrel_polygon_disable(polygons_[2]);
  Kavrel_group_disable(lamp_);
  EXPECT_EQ(disabled(), "DDD-");  // dyx's: up to the polygon already disabled
  EXPECT_EQ(Kavrel_group_is_disable(lamp_), 0);
  Kavrel_group_enable(lamp_);
  EXPECT_EQ(disabled(), "----");

  // A C caller gets the same.
  Kavrel_polygon_disable(polygons_[1]);
  EXPECT_EQ(dyx_switch_from_c(lamp_), 1);
  EXPECT_EQ(disabled(), "----");
}

TEST_F(BindingTest, TheEnginesSwitchesStayInTheEngine) {
  EXPECT_NE(library_of(reinterpret_cast<const void*>(engine_disable_)).find("libKavrelC"), std::string::npos);
  EXPECT_NE(library_of(reinterpret_cast<const void*>(engine_enable_)).find("libKavrelC"), std::string::npos);
  EXPECT_NE(reinterpret_cast<const void*>(engine_disable_), reinterpret_cast<const void*>(&Kavrel_group_disable));

  // The engine's switch the group itself: its polygons keep their own flags and leave the
  // group's walks at once.
  Kavrel_polygon_disable(polygons_[2]);
  EXPECT_EQ(engine_disable_(lamp_, 1), 1);
  EXPECT_EQ(Kavrel_group_is_disable(lamp_), 1);
  EXPECT_EQ(Kavrel_group_get_first_polygon(lamp_), nullptr);
  EXPECT_EQ(disabled(), "--D-");
  EXPECT_EQ(engine_enable_(lamp_), 0);
  EXPECT_EQ(Kavrel_group_is_disable(lamp_), 0);
  EXPECT_EQ(Kavrel_group_get_first_polygon(lamp_), polygons_[0]);
}

}  // namespace
