// Files: round trips, copies and deletes by engine path, removing a tree, making written
// data durable, the writable probe, and an atomic write that fails part-way leaving the
// old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "kplatform/files.h"
#include "support/scratch.h"

namespace {

// Every byte value, zero included, appears in each run of 256 because 131 is odd. A round trip
// therefore also catches truncation at a NUL or any byte translation.
std::string bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

// A read failure is reported and yields an empty string, which then fails the caller's comparison.
std::string slurp(const std::string& native) {
  std::string data;
  EXPECT_TRUE(kp::read_file(native, &data)) << native;
  return data;
}

// Counts entries other than . and .., to show that no temporary or probe file stays behind.
size_t entries(const std::string& dir) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

// Scoped fault injection: it arms write failure at the given count and resets to -1 when the scope
// ends, so a failing assertion cannot leave later writes failing.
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
    // The engine path uses backslashes and a different case from the name written, and must still
    // find the file.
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
  // Writing over a folder fails, and so does writing into a missing folder, since no folders are
  // created.
  EXPECT_FALSE(kp::atomic_write(tmp.path, std::string("not over a folder")));
  EXPECT_FALSE(kp::atomic_write(tmp / "no-such-folder/x", std::string("x")));
}

TEST(Files, OverwriteKeepsTheFilesPermissions) {
  scratch::Dir tmp;
  std::string path = tmp / "private.cfg";
  ASSERT_TRUE(kp::atomic_write(path, std::string("one")));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // The replacement must keep mode 0640 rather than take the mode a new file would get.
  ASSERT_TRUE(kp::atomic_write(path, std::string("two")));
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Files, WriteFailingPartWayLeavesTheOldFileIntact) {
  const std::string old_data = "the old high scores";
  // Each limit is below the 100000 bytes written, so every write fails, at 99999 on its final
  // byte. A new file failing part-way must leave no file at all.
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
  // The source is read through an engine path with backslashes and other case; it was written as
  // Src/Bitmap.BMP.
  ASSERT_TRUE(kp::file_copy(from, to));
  EXPECT_EQ(slurp(to), bytes(70000));
  // Copying a file onto itself succeeds without truncating it.
  EXPECT_TRUE(kp::file_copy(from, from));  // onto itself: nothing lost
  EXPECT_EQ(slurp(from), bytes(70000));

  ASSERT_TRUE(kp::atomic_write(to, std::string("older copy")));
  {
    FailHook hook(1000);
    // The hook fails the copy after 1000 of 70000 bytes, and the destination keeps its older
    // content.
    EXPECT_FALSE(kp::file_copy(from, to));
  }
  EXPECT_EQ(slurp(to), "older copy");
  EXPECT_FALSE(kp::file_copy(tmp / "missing.bmp", to));
  EXPECT_FALSE(kp::file_copy(tmp / "Src", to));  // a folder is not copied

  // Deleting twice: the second finds nothing and fails. A folder is not deleted this way.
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
  // make_dirs succeeds again when the folders already exist, but fails when a component is a file.
  EXPECT_TRUE(kp::make_dirs(tmp / "a/b/c"));
  EXPECT_FALSE(kp::make_dirs(tmp / "file.txt/sub"));

  if (geteuid() != 0) {  // permissions do not stop root
    std::string ro = tmp / "a";
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    EXPECT_FALSE(kp::dir_writable(ro));
    EXPECT_FALSE(kp::atomic_write(ro + "/x", std::string("x")));
    // Write permission is restored so the scratch folder can be cleaned up.
    chmod(ro.c_str(), 0755);
  }
}

TEST(Files, RemoveTreeTakesEverythingButWhatLinksPointAt) {
  scratch::Dir tmp;
  tmp.put("tree/a/b/c.txt");
  tmp.put("tree/d.txt");
  tmp.put("outside/kept.txt", "kept");
  std::filesystem::create_directory_symlink(tmp / "outside", tmp / "tree/a/link");
  std::filesystem::create_symlink(tmp / "outside/kept.txt", tmp / "tree/file_link");

  // Both links inside the tree are removed as links. symlink_status checks the tree path itself,
  // not what it might point at.
  EXPECT_TRUE(kp::remove_tree(tmp / "tree"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp / "tree")));
  EXPECT_EQ(slurp(tmp / "outside/kept.txt"), "kept");  // links were removed, not followed

  EXPECT_TRUE(kp::remove_tree(tmp / "outside/kept.txt"));  // a single file
  EXPECT_FALSE(kp::file_exists(tmp / "outside/kept.txt"));
  EXPECT_TRUE(kp::dir_exists(tmp / "outside"));
}

TEST(Files, RemoveTreeOfNothing) {
  scratch::Dir tmp;
  // A missing path, even under a missing parent, counts as removed. An empty path is refused.
  EXPECT_TRUE(kp::remove_tree(tmp / "missing"));      // nothing there: nothing left
  EXPECT_TRUE(kp::remove_tree(tmp / "missing/deeper"));
  EXPECT_FALSE(kp::remove_tree(""));                  // never the current directory
  EXPECT_TRUE(kp::dir_exists(tmp.path));
  // The native path is taken as it is, never looked up without case.
  tmp.put("Case/x.txt");
  // The lower-case name matches nothing, so the call succeeds with nothing removed and Case stays.
  EXPECT_TRUE(kp::remove_tree(tmp / "case"));
  EXPECT_TRUE(kp::file_exists(tmp / "Case/x.txt"));
  // The engine path delete of a missing file fails.
  EXPECT_FALSE(kp::file_delete(tmp / "missing.txt"));

  if (geteuid() != 0) {  // permissions do not stop root
    tmp.put("locked/inner/x.txt");
    ASSERT_EQ(chmod((tmp / "locked/inner").c_str(), 0555), 0);
    // The read-only inner folder blocks deleting x.txt, so removal fails and leaves that file in
    // place.
    EXPECT_FALSE(kp::remove_tree(tmp / "locked"));
    EXPECT_TRUE(kp::file_exists(tmp / "locked/inner/x.txt"));
    chmod((tmp / "locked/inner").c_str(), 0755);
  }
}

TEST(Files, SyncDataOfAnOpenFile) {
  scratch::Dir tmp;
  std::string path = tmp / "log.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("line one\n", f);
  // fflush first, so the written bytes have left the stdio buffer before the data is synced.
  std::fflush(f);
  EXPECT_TRUE(kp::file_sync_data(f));
  std::fputs("line two\n", f);
  std::fflush(f);
  EXPECT_TRUE(kp::file_sync_data(f));
  std::fclose(f);
  EXPECT_EQ(slurp(path), "line one\nline two\n");

  // A null stream fails, as does the write end of a pipe below.
  EXPECT_FALSE(kp::file_sync_data(nullptr));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* p = fdopen(fds[1], "w");
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(kp::file_sync_data(p));  // a pipe has nothing to make durable
  std::fclose(p);
  close(fds[0]);
}

}  // namespace
