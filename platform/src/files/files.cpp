// Files by engine path: tests, copies, deletes and the atomic write that never
// leaves a half-written file in place of a good one.
#include "kplatform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

#include "files/files_internal.h"
#include "kplatform/paths.h"

namespace kp {
namespace {

// Byte limit per written file, for tests; -1 means none. With a limit of N, write_all fails with
// ENOSPC once N bytes of the current file are written, so every atomic write or copy stops at the
// same point.
std::atomic<int64_t> g_fail_after{-1};  // test hook: simulated full disk
// Shared by temporary names and probe names; together with the process id it keeps names apart
// within one process and across processes.
std::atomic<unsigned> g_temp_counter{0};

// Fails when the engine path does not resolve or nothing exists there; stat follows symbolic
// links, so callers see the target's type and size.
bool resolve_stat(const std::string& path, std::string* native, struct stat* st) {
  return path_resolve(path, native) && stat(native->c_str(), st) == 0;
}

// Splits at the last slash: "/a/b" gives "/a" and "b", "/b" gives "/" and "b", "b" gives "" and
// "b", and "/a/" gives an empty base, which replace_via_temp refuses.
void split_parent(const std::string& native, std::string* dir, std::string* base) {
  size_t sep = native.rfind('/');
  if (sep == std::string::npos) {
    *dir = "";
    *base = native;
  } else {
    *dir = sep == 0 ? "/" : native.substr(0, sep);
    *base = native.substr(sep + 1);
  }
}

// Writes everything, retrying short writes; honours the failure hook.
bool write_all(int fd, const char* p, size_t n, int64_t* written) {
  while (n > 0) {
    size_t chunk = n;
    int64_t limit = g_fail_after.load(std::memory_order_relaxed);
    if (limit >= 0) {
      if (*written >= limit) {
        errno = ENOSPC;
        return false;
      }
      // Trims the chunk to what the limit still allows: with limit 10, 6 written and 8 to go, the
      // chunk is 4; the next pass then finds 10 written and fails.
      if (static_cast<int64_t>(chunk) > limit - *written) chunk = static_cast<size_t>(limit - *written);
    }
    ssize_t w = write(fd, p, chunk);
    if (w < 0) {
      // Interrupted before anything was written: the same chunk is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A short write advances only by what was taken; the loop sends the rest.
    p += w;
    n -= static_cast<size_t>(w);
    *written += w;
  }
  return true;
}

// Replaces `target` (native) by what `fill` writes into a fresh temporary file beside
// it. The temporary is private (O_EXCL), flushed to disk before the rename, and
// removed on any failure, so the old file stays as it was.
bool replace_via_temp(std::string target, mode_t mode, bool keep_old_mode,
                      const std::function<bool(int, int64_t*)>& fill) {
  if (target.empty()) return false;
  struct stat st{};
  // Only an existing target needs this: its link is followed and its type and mode are read. A new
  // file keeps the mode passed in.
  if (lstat(target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // Write through a link to the file it names, as opening it would.
      char* real = realpath(target.c_str(), nullptr);
      // When realpath fails, as for a link to nothing, target stays the link's own path and the
      // rename below puts the file in place of the link.
      if (real) {
        target = real;
        std::free(real);
      }
    }
    if (stat(target.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return false;
      // Only the permission bits are carried over, not the owner or the file type.
      if (keep_old_mode) mode = st.st_mode & 0777;
    }
  }
  std::string dir, base;
  split_parent(target, &dir, &base);
  if (base.empty()) return false;
  // Leading dot keeps the temporary out of listings; the name stays under NAME_MAX.
  std::string stem = "." + base.substr(0, 180) + ".tmp";
  std::string temp;
  int fd = -1;
  // Up to 100 fresh names. EEXIST means that name is taken, so the next one is tried; any other
  // error ends the attempt at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char tag[48];
    std::snprintf(tag, sizeof tag, "%ld-%u", static_cast<long>(getpid()),
                  g_temp_counter.fetch_add(1, std::memory_order_relaxed));
    temp = detail::native_join(dir, stem + tag);
    // Created owner-only so partial data is not readable by others; the fchmod below sets the
    // final mode, which the umask does not reduce.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  int64_t written = 0;
  // Order matters: data, then mode, then fsync, all before the rename makes the file visible under
  // the target name. Short-circuiting skips the later steps after the first failure.
  bool ok = fill(fd, &written) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // A failed close can report a lost write, so it fails the whole replace too.
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    // Covers a failed rename as well, so no temporary is left behind.
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here no longer endangers the data.
  int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

mode_t default_file_mode() {
  // The process umask, read without a window in which it is changed for others.
  mode_t mask = 022;
  // Falls back to 022 when the status file or its Umask line cannot be read. Umask 022 gives 0644,
  // umask 077 gives 0600.
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
      unsigned m;
      if (std::sscanf(line, "Umask: %o", &m) == 1) {
        mask = static_cast<mode_t>(m);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

}  // namespace

namespace detail {

bool write_picture_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = what + path;
    return false;
  };
  // Opened on the final path itself, not through a temporary: a failure below removes the file
  // rather than keeping an older one.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail("cannot create ");
  // An empty vector writes nothing and leaves an empty file.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fflush and fclose sit left of && so they run even after a failed write, and the file is closed
  // before it is removed.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(path.c_str());
    return fail("cannot write ");
  }
  return true;
}

bool write_native_atomic(const std::string& path, const void* data, size_t size) {
  // A null pointer is accepted only with size 0, which writes an empty file. An existing file
  // keeps its permissions; a new one gets 0666 less the umask.
  if (!data && size > 0) return false;
  return replace_via_temp(path, default_file_mode(), true, [&](int fd, int64_t* written) {
    return write_all(fd, static_cast<const char*>(data), size, written);
  });
}

bool read_native_file(const std::string& path, std::string* data, size_t max_size) {
  if (!data) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  // Only regular files; directories and devices are refused before any read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::string out;
  char buf[65536];
  bool ok = true;
  // Reads to end of file rather than trusting st_size, so a file that grows while being read is
  // still held to max_size.
  while (true) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0) break;
    if (out.size() + static_cast<size_t>(r) > max_size) {
      ok = false;
      break;
    }
    out.append(buf, static_cast<size_t>(r));
  }
  close(fd);
  // On any failure *data is left as it was; the result is swapped in only when complete.
  if (ok) data->swap(out);
  return ok;
}

}  // namespace detail

// Any negative value turns the hook off.
void files_fail_writes_after(int64_t bytes) { g_fail_after.store(bytes < 0 ? -1 : bytes); }

bool file_exists(const std::string& path) {
  std::string native;
  struct stat st{};
  return resolve_stat(path, &native, &st) && S_ISREG(st.st_mode);
}

bool dir_exists(const std::string& path) {
  std::string native;
  struct stat st{};
  return resolve_stat(path, &native, &st) && S_ISDIR(st.st_mode);
}

bool file_mtime(const std::string& path, int64_t* seconds) {
  std::string native;
  struct stat st{};
  if (!resolve_stat(path, &native, &st)) return false;
  // Whole seconds only. The type is not checked, so this works for directories as well as files.
  if (seconds) *seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  return true;
}

int64_t file_size(const std::string& path) {
  std::string native;
  struct stat st{};
  // -1 covers both a missing path and one that is not a regular file.
  if (!resolve_stat(path, &native, &st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool file_copy(const std::string& from, const std::string& to) {
  std::string src;
  struct stat sst{};
  if (!resolve_stat(from, &src, &sst) || !S_ISREG(sst.st_mode)) return false;
  std::string dst = path_for_write(to);
  struct stat dst_st{};
  // Same device and inode means both paths reach one file, so there is nothing to copy.
  if (stat(dst.c_str(), &dst_st) == 0 && dst_st.st_dev == sst.st_dev && dst_st.st_ino == sst.st_ino)
    return true;  // a file copied onto itself is already there
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // keep_old_mode is false: the copy takes the source's permission bits even over an existing
  // destination.
  bool ok = replace_via_temp(dst, sst.st_mode & 0777, false, [&](int fd, int64_t* written) {
    char buf[65536];
    while (true) {
      ssize_t r = read(in, buf, sizeof buf);
      if (r < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (r == 0) return true;
      if (!write_all(fd, buf, static_cast<size_t>(r), written)) return false;
    }
  });
  close(in);
  return ok;
}

bool file_delete(const std::string& path) {
  std::string native;
  struct stat st{};
  // lstat rather than stat: a symbolic link is removed itself, never the file it names.
  // Directories are refused.
  if (!path_resolve(path, &native) || lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(native.c_str()) == 0;
}

bool remove_tree(const std::string& native) {
  // Takes a native path as given, with no engine path resolution. A path that does not exist
  // removes nothing and still returns true.
  if (native.empty()) return false;
  std::error_code ec;
  std::filesystem::remove_all(native, ec);
  return !ec;
}

// Syncs only bytes already passed to the descriptor; data still buffered inside the FILE needs an
// fflush first to be covered.
bool file_sync_data(std::FILE* file) { return file && fdatasync(fileno(file)) == 0; }

bool dir_writable(const std::string& dir) {
  std::string native;
  struct stat st{};
  if (!resolve_stat(dir, &native, &st) || !S_ISDIR(st.st_mode)) return false;
  // Writability is tested by creating and removing an exclusive probe file, which also catches
  // read-only mounts that the mode bits do not show.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".kavrel-probe-%ld-%u", static_cast<long>(getpid()),
                  g_temp_counter.fetch_add(1, std::memory_order_relaxed));
    std::string probe = detail::native_join(native, name);
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      unlink(probe.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool make_dirs(const std::string& dir) { return detail::make_native_dirs(path_for_write(dir)); }

bool read_file(const std::string& path, std::string* data) {
  std::string native;
  if (!path_resolve(path, &native)) return false;
  // SSIZE_MAX as the cap leaves the size unbounded in practice.
  return detail::read_native_file(native, data, static_cast<size_t>(SSIZE_MAX));
}

bool atomic_write(const std::string& path, const void* data, size_t size) {
  // path_for_write maps the engine path to its native one for writing; the target changes only
  // once the rename succeeds.
  return detail::write_native_atomic(path_for_write(path), data, size);
}

bool atomic_write(const std::string& path, const std::string& data) {
  return atomic_write(path, data.data(), data.size());
}

}  // namespace kp
