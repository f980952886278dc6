// Paths: the joining rule, separators and drive names, lookup without case on a
// real tree, the missing-component report, canonical names, and the folders the programs
// keep files in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "support/scratch.h"

namespace {

// A dir ending in either separator gets none added, otherwise a backslash. A name starting with a
// separator, or with a letter then a colon as in "c:", is returned alone. "ab:c" shows that only a
// colon in second place marks a drive.
TEST(Paths, Join) {
  struct Case {
    const char *dir, *name, *joined;
  } cases[] = {
      {"", "land.kavrel", "land.kavrel"},
      {"VuzuRoviv", "land.kavrel", "VuzuRoviv\\land.kavrel"},
      {"VuzuRoviv\\", "land.kavrel", "VuzuRoviv\\land.kavrel"},
      {"data/", "x.tgd", "data/x.tgd"},
      {"VuzuRoviv", "\\abs\\x.bmp", "\\abs\\x.bmp"},
      {"VuzuRoviv", "/abs/x.bmp", "/abs/x.bmp"},
      {"VuzuRoviv", "c:\\x.bmp", "c:\\x.bmp"},
      {"VuzuRoviv", "c:", "c:"},
      {"VuzuRoviv", "\\", "VuzuRoviv\\\\"},  // a one-character name is never taken as is
      {"VuzuRoviv", "a", "VuzuRoviv\\a"},
      {"VuzuRoviv", "ab:c", "VuzuRoviv\\ab:c"},
  };
  for (const Case& c : cases) EXPECT_EQ(kp::path_join(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
}

// path_native turns backslashes into slashes, turns a drive prefix into the root ("c:x.bmp" gives
// "/x.bmp"), collapses repeated separators and drops a trailing one. The base name is empty after
// a trailing separator. The extension keeps its case and comes from the base name only, so
// "dir.d\\noext" has none.
TEST(Paths, NativeFormBaseNameAndExtension) {
  struct Case {
    const char *path, *native, *base, *ext;
  } cases[] = {
      {"VuzuRoviv\\land.kavrel", "VuzuRoviv/land.kavrel", "land.kavrel", "kavrel"},
      {"c:\\data\\hs.thd", "/data/hs.thd", "hs.thd", "thd"},
      {"C:", "/", "", ""},
      {"c:x.bmp", "/x.bmp", "x.bmp", "bmp"},
      {"..\\data\\a.b.TGD", "../data/a.b.TGD", "a.b.TGD", "TGD"},
      {"a\\\\b//c\\", "a/b/c", "", ""},
      {"dir.d\\noext", "dir.d/noext", "noext", ""},
      {"/", "/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kp::path_native(c.path), c.native) << c.path;
    EXPECT_EQ(kp::path_base_name(c.path), c.base) << c.path;
    EXPECT_EQ(kp::path_extension(c.path), c.ext) << c.path;
  }
}

// The separators of the kept part stay as given, while those before the last component are
// dropped, so "a\\b//c.wld" gives "a\\b". A root file keeps "/" and a drive-relative name keeps
// "c:".
TEST(Paths, DirectoryPart) {
  const struct {
    const char *path, *dir;
  } cases[] = {
      {"VuzuRoviv\\land.kavrel", "VuzuRoviv"}, {"/tmp/w/x.wld", "/tmp/w"}, {"/x.wld", "/"},
      {"a\\b//c.wld", "a\\b"},            {"x.wld", ""},             {"c:x.bmp", "c:"},
  };
  for (const auto& c : cases) EXPECT_EQ(kp::path_directory(c.path), c.dir) << c.path;
}

// An empty needle is always found, and a needle longer than the haystack never is.
TEST(Paths, ContainsWithoutCase) {
  EXPECT_TRUE(kp::contains_nocase("C:\\Users\\Me\\Desktop\\game", "desktop"));
  EXPECT_TRUE(kp::contains_nocase("/home/x/SYSTEM32", "system"));
  EXPECT_TRUE(kp::contains_nocase("abc", ""));
  EXPECT_FALSE(kp::contains_nocase("/home/x/games", "system"));
  EXPECT_FALSE(kp::contains_nocase("sys", "system"));
}

// "Twin" and "twin" differ only in case, for the tie rule. The folder is stored as lowercase
// "vuzuroviv" while lookups spell it otherwise, and plain.txt is a file, used to test descending
// into a non-folder.
class PathTree : public testing::Test {
 protected:
  void SetUp() override {
    tmp.put("vuzuroviv/Land.kavrel");
    tmp.put("vuzuroviv/bitmaps/Grass.BMP");
    tmp.put("Twin/a");
    tmp.put("twin/b");
    tmp.put("plain.txt");
  }
  scratch::Dir tmp;
};

// Each component is matched against the real directory entries and the on-disk spelling is
// returned. The trace shows "." dropped and ".." kept: "VuzuRoviv\\.\\bitmaps\\..\\LAND.kavrel"
// gives "vuzuroviv/bitmaps/../Land.kavrel".
TEST_F(PathTree, ResolvesEachComponentWithoutCase) {
  struct Case {
    const char* path;
    const char* found;  // nullptr: missing
  } cases[] = {
      {"VuzuRoviv\\land.kavrel", "vuzuroviv/Land.kavrel"},
      {"VUZUROVIV/BITMAPS/grass.bmp", "vuzuroviv/bitmaps/Grass.BMP"},
      {"vuzuroviv\\bitmaps", "vuzuroviv/bitmaps"},
      {"VuzuRoviv\\.\\bitmaps\\..\\LAND.kavrel", "vuzuroviv/bitmaps/../Land.kavrel"},
      {"twin", "twin"},  // the exact name wins
      {"Twin", "Twin"},
      {"TWIN", "Twin"},  // else the first in byte order
      {"VuzuRoviv\\missing.bmp", nullptr},
      {"nothere\\land.kavrel", nullptr},
      {"plain.txt\\land.kavrel", nullptr},  // a file is not a folder
  };
  for (const Case& c : cases) {
    std::string real;
    // tmp.path is in slash form, and path_join adds a backslash, so every lookup resolves a mix of
    // both separators.
    bool ok = kp::path_resolve(kp::path_join(tmp.path, c.path), &real);
    if (!c.found) {
      EXPECT_FALSE(ok) << c.path;
      continue;
    }
    EXPECT_TRUE(ok) << c.path;
    EXPECT_EQ(real, tmp / c.found) << c.path;
  }
  // An empty path fails, and a null output pointer is accepted.
  EXPECT_FALSE(kp::path_resolve("", nullptr));
}

TEST_F(PathTree, DriveNamesAndRelativePaths) {
  std::string real;
  // The drive prefix is dropped, so a drive-style absolute path with backslashes still reaches the
  // scratch tree.
  ASSERT_TRUE(kp::path_resolve("c:" + scratch::backslashed(tmp.path) + "\\VUZUROVIV\\land.KAVREL", &real));
  EXPECT_EQ(real, tmp / "vuzuroviv/Land.kavrel");

  // chdir changes the whole process, so results go into locals and the old directory is restored
  // before any EXPECT. A failed check then cannot leave later tests inside the scratch tree.
  std::string here = kp::current_dir();
  ASSERT_EQ(chdir(tmp.path.c_str()), 0);
  bool ok = kp::path_resolve("VuzuRoviv\\Bitmaps\\GRASS.bmp", &real);
  bool dot = kp::path_resolve(".", nullptr);
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_TRUE(ok);
  // A relative input gives a relative result, in on-disk case.
  EXPECT_EQ(real, "vuzuroviv/bitmaps/Grass.BMP");
  EXPECT_TRUE(dot);
}

// Existing components take their on-disk spelling and new ones keep the given case: VuzuRoviv
// matches vuzuroviv, then Saves is new, giving "vuzuroviv/Saves/Slot1.SAV".
TEST_F(PathTree, WritingKeepsExistingCaseAndCreatesTheRestAsGiven) {
  struct Case {
    const char *path, *native;
  } cases[] = {
      {"VUZUROVIV\\land.kavrel", "vuzuroviv/Land.kavrel"},
      {"VuzuRoviv\\Saves\\Slot1.SAV", "vuzuroviv/Saves/Slot1.SAV"},
      {"New\\Sub\\x", "New/Sub/x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kp::path_for_write(kp::path_join(tmp.path, c.path)), tmp / c.native) << c.path;

  // Created with the case given, then found without case.
  ASSERT_TRUE(kp::make_dirs(kp::path_join(tmp.path, "VuzuRoviv\\Saves")));
  ASSERT_TRUE(kp::atomic_write(kp::path_join(tmp.path, "VuzuRoviv\\Saves\\Slot1.SAV"), std::string("data")));
  EXPECT_TRUE(scratch::is_dir(tmp / "vuzuroviv/Saves"));
  EXPECT_TRUE(kp::file_exists(tmp / "vuzuroviv/Saves/Slot1.SAV"));
  // An all-lowercase spelling of the file just written is still found.
  EXPECT_TRUE(kp::file_exists(kp::path_join(tmp.path, "vuzuroviv\\saves\\slot1.sav")));
}

// KAVREL_SYSTEM_DIR wins, with its trailing slash dropped. Otherwise an absolute XDG_STATE_HOME
// plus "kavrel" is used, else HOME/.local/state/kavrel. The third case shows an empty
// KAVREL_SYSTEM_DIR counts as unset.
TEST(Paths, SystemDirectoryFollowsTheEnvironmentAndIsCreated) {
  scratch::Dir tmp;
  struct Case {
    std::optional<std::string> system;
    std::string state, expect;
  } cases[] = {
      {tmp / "sys/deep/", tmp / "state", tmp / "sys/deep"},
      {std::nullopt, tmp / "state", tmp / "state/kavrel"},
      {"", "relative/state", tmp / "home/.local/state/kavrel"},  // relative XDG values are ignored
  };
  std::string home = tmp / "home";
  scratch::Env e3("HOME", home.c_str());
  for (const Case& c : cases) {
    // nullopt becomes nullptr, the case where the variable must be absent.
    scratch::Env e1("KAVREL_SYSTEM_DIR", c.system ? c.system->c_str() : nullptr);
    scratch::Env e2("XDG_STATE_HOME", c.state.c_str());
    EXPECT_EQ(kp::system_dir(), c.expect);
    EXPECT_TRUE(scratch::is_dir(c.expect)) << c.expect;
  }
}

TEST(Paths, TemporaryDirectoriesArePrivateAndFresh) {
  scratch::Dir tmp;
  scratch::Env env("TMPDIR", tmp.path.c_str());
  // The two directories share a prefix yet must differ, and must be readable and writable by the
  // owner only (mode 0700).
  std::string a = kp::make_temp_dir("kav/rel"), b = kp::make_temp_dir("kav/rel");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(tmp.path + "/kav_rel", 0), 0u);  // inside TMPDIR, '/' in the prefix defused
  struct stat st{};
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

class Canonical : public testing::Test {
 protected:
  void SetUp() override {
    tmp.put("real/sub/file.txt");
    // "link" has an absolute target, "rel" a relative one, and "loop" points at itself.
    std::filesystem::create_directory_symlink(tmp / "real/sub", tmp / "link");  // absolute target
    std::filesystem::create_directory_symlink("real", tmp / "rel");             // relative target
    std::filesystem::create_symlink("loop", tmp / "loop");
    // base is canonical so that expected names match fully resolved results.
    base = std::filesystem::canonical(tmp.path).string();  // $TMPDIR may itself be a link
  }
  scratch::Dir tmp;
  std::string base;
};

TEST_F(Canonical, DotsAndLinksOfAnExistingFileGiveOneName) {
  const std::string file = base + "/real/sub/file.txt";
  for (const char* name : {"real/sub/file.txt", "real/./sub/../sub/file.txt", "link/file.txt", "rel/sub/file.txt",
                           "link/../sub/file.txt",  // ".." after a link leaves the link's target
                           "rel/../link/./file.txt"}) {
    // "untouched" proves the output is overwritten on success. For "rel/../link/./file.txt", rel
    // becomes real, ".." leaves the scratch root, and link leads to real/sub.
    std::string canonical = "untouched";
    ASSERT_TRUE(kp::path_canonical(tmp / name, &canonical)) << name;
    EXPECT_EQ(canonical, file) << name;
  }
  std::string dir;
  ASSERT_TRUE(kp::path_canonical(tmp / "link", &dir));
  EXPECT_EQ(dir, base + "/real/sub");
}

TEST_F(Canonical, AMissingTailIsKeptInNormalForm) {
  std::string canonical;
  // link becomes real/sub and "missing/.." cancels without touching the disk, giving
  // real/sub/new.txt. In the second call, New/Deeper keeps its given case under real.
  ASSERT_TRUE(kp::path_canonical(tmp / "link/missing/../new.txt", &canonical));
  EXPECT_EQ(canonical, base + "/real/sub/new.txt");
  ASSERT_TRUE(kp::path_canonical(tmp / "rel/New/./Deeper", &canonical));
  EXPECT_EQ(canonical, base + "/real/New/Deeper");
}

TEST_F(Canonical, RelativePathsBecomeAbsoluteAndLoopsFail) {
  std::string here = kp::current_dir();
  ASSERT_EQ(chdir(tmp.path.c_str()), 0);
  std::string relative, looped = "untouched";
  bool ok = kp::path_canonical("rel/sub/../sub/file.txt", &relative);
  // The self-link fails and must leave its output unchanged.
  bool loop = kp::path_canonical("loop/x.txt", &looped);
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(relative, base + "/real/sub/file.txt");
  EXPECT_FALSE(loop);
  EXPECT_EQ(looped, "untouched");
}

}  // namespace
