// Files: round trips, copies and deletes by engine path, the writable probe, and an
// atomic write that fails part-way leaving the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "kplatform/files.h"
#include "support/scratch.h"

namespace {

std::string bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

std::string slurp(const std::string& native) {
  std::string data;
  EXPECT_TRUE(kp::read_file(native, &data)) << native;
  return data;
}

size_t entries(const std::string& dir) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

struct FailHook {
  explicit FailHook(int64_t after) { kp::files_fail_writes_after(after); }
  ~FailHook() { kp::files_fail_writes_after(-1); }
};

TEST(Files, WriteReadAndAskAboutAFile) {
  scratch::Dir tmp;
  std::string path = tmp / "Data.BIN";
  for (size_t n : {size_t(0), size_t(1), size_t(200000)}) {
    ASSERT_TRUE(kp::atomic_write(path, bytes(n)));
    EXPECT_EQ(slurp(path), bytes(n));
    EXPECT_EQ(kp::file_size(scratch::backslashed(tmp.path) + "\\data.bin"), static_cast<int64_t>(n));
  }
  int64_t mtime = 0;
  EXPECT_TRUE(kp::file_mtime(path, &mtime));
  EXPECT_GT(mtime, 0);
  EXPECT_TRUE(kp::file_exists(path));
  EXPECT_FALSE(kp::dir_exists(path));
  EXPECT_TRUE(kp::dir_exists(tmp.path));
  EXPECT_FALSE(kp::file_exists(tmp.path));
  EXPECT_EQ(entries(tmp.path), 1u);  // no temporary left beside it

  std::string missing = tmp / "none.bin";
  std::string untouched = "keep";
  EXPECT_FALSE(kp::file_exists(missing));
  EXPECT_FALSE(kp::file_mtime(missing, &mtime));
  EXPECT_EQ(kp::file_size(missing), -1);
  EXPECT_FALSE(kp::read_file(missing, &untouched));
  EXPECT_EQ(untouched, "keep");
  EXPECT_FALSE(kp::atomic_write(tmp.path, std::string("not over a folder")));
  EXPECT_FALSE(kp::atomic_write(tmp / "no-such-folder/x", std::string("x")));
}

TEST(Files, OverwriteKeepsTheFilesPermissions) {
  scratch::Dir tmp;
  std::string path = tmp / "private.cfg";
  ASSERT_TRUE(kp::atomic_write(path, std::string("one")));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(kp::atomic_write(path, std::string("two")));
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Files, WriteFailingPartWayLeavesTheOldFileIntact) {
  const std::string old_data = "the old high scores";
  for (int64_t after : {int64_t(0), int64_t(1), int64_t(65536), int64_t(99999)}) {
    scratch::Dir tmp;
    std::string path = tmp / "hs.thd";
    ASSERT_TRUE(kp::atomic_write(path, old_data));
    {
      FailHook hook(after);
      EXPECT_FALSE(kp::atomic_write(path, bytes(100000))) << after;
      EXPECT_FALSE(kp::atomic_write(tmp / "new.thd", bytes(100000))) << after;
    }
    EXPECT_EQ(slurp(path), old_data) << after;
    EXPECT_FALSE(kp::file_exists(tmp / "new.thd")) << after;
    EXPECT_EQ(entries(tmp.path), 1u) << after;  // the temporaries are gone
  }
}

TEST(Files, CopyAndDelete) {
  scratch::Dir tmp;
  tmp.put("Src/Bitmap.BMP", bytes(70000));
  std::string from = scratch::backslashed(tmp.path) + "\\src\\bitmap.bmp";
  std::string to = tmp / "copy.bmp";
  ASSERT_TRUE(kp::file_copy(from, to));
  EXPECT_EQ(slurp(to), bytes(70000));
  EXPECT_TRUE(kp::file_copy(from, from));  // onto itself: nothing lost
  EXPECT_EQ(slurp(from), bytes(70000));

  ASSERT_TRUE(kp::atomic_write(to, std::string("older copy")));
  {
    FailHook hook(1000);
    EXPECT_FALSE(kp::file_copy(from, to));
  }
  EXPECT_EQ(slurp(to), "older copy");
  EXPECT_FALSE(kp::file_copy(tmp / "missing.bmp", to));
  EXPECT_FALSE(kp::file_copy(tmp / "Src", to));  // a folder is not copied

  EXPECT_TRUE(kp::file_delete(to));
  EXPECT_FALSE(kp::file_delete(to));
  EXPECT_FALSE(kp::file_delete(tmp / "Src"));
  EXPECT_TRUE(kp::dir_exists(tmp / "Src"));
}

TEST(Files, WritableProbeAndFolders) {
  scratch::Dir tmp;
  tmp.put("file.txt");
  EXPECT_TRUE(kp::dir_writable(tmp.path));
  EXPECT_FALSE(kp::dir_writable(tmp / "missing"));
  EXPECT_FALSE(kp::dir_writable(tmp / "file.txt"));
  EXPECT_EQ(entries(tmp.path), 1u);  // the probe is removed

  EXPECT_TRUE(kp::make_dirs(tmp / "a/b/c"));
  EXPECT_TRUE(kp::make_dirs(tmp / "a/b/c"));
  EXPECT_FALSE(kp::make_dirs(tmp / "file.txt/sub"));

  if (geteuid() != 0) {  // permissions do not stop root
    std::string ro = tmp / "a";
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    EXPECT_FALSE(kp::dir_writable(ro));
    EXPECT_FALSE(kp::atomic_write(ro + "/x", std::string("x")));
    chmod(ro.c_str(), 0755);
  }
}

}  // namespace
