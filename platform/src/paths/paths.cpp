// Engine paths ("VuzuRoviv\bitmaps\grass.bmp", "c:\data") on the Linux file system:
// joining, native form, lookup of each component without case, canonical names, and the
// folders the programs keep their own files in.
#include "kplatform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/files_internal.h"

namespace kp {
namespace detail {

// An empty dir leaves name relative. A dir that already ends in '/' gets no second slash, so "/" +
// "a" gives "/a".
std::string native_join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool make_native_dirs(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st{};
  // An existing path only succeeds if it is a directory; a file in the way fails.
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Create each missing level from the top; an existing one is fine.
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i != dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    // A prefix ending in '/' comes from a doubled slash ("a//b" gives "a/") and is skipped.
    if (part.empty() || part.back() == '/') continue;
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // The final stat is needed because EEXIST also comes back when a plain file holds the name.
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Case folding is ASCII only: bytes outside A–Z must match exactly.
bool equal_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace detail

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive(const std::string& p) {
  // A drive is one ASCII letter followed by ':', as in "c:".
  if (p.size() < 2 || p[1] != ':') return false;
  char c = p[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Empty components from leading, doubled or trailing '/' are dropped, so "/a//b/" gives {"a",
// "b"}.
std::vector<std::string> split_native(const std::string& native) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < native.size()) {
    size_t j = native.find('/', i);
    if (j == std::string::npos) j = native.size();
    if (j > i) parts.push_back(native.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// The entry of `dir` named `name`: the exact name when it exists, else the first (in
// byte order) that matches without case.
bool find_component(const std::string& dir, const std::string& name, std::string* found) {
  std::string exact = detail::native_join(dir, name);
  struct stat st{};
  // When the exact spelling exists, it wins without scanning the directory.
  if (stat(exact.c_str(), &st) == 0) {
    *found = exact;
    return true;
  }
  // Any error other than a missing entry, such as a permission error, stops the lookup without a
  // case-insensitive scan.
  if (errno != ENOENT) return false;
  if (name == "." || name == "..") return false;
  // An empty dir stands for the current directory.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::string best;
  bool have = false;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (!detail::equal_nocase(entry, name)) continue;
    // The smallest match in byte order is kept, so the choice does not depend on readdir order.
    // "Grass.bmp" beats "grass.bmp" because 'G' is 0x47 and 'g' is 0x67.
    if (!have || entry < best) {
      best = entry;
      have = true;
    }
  }
  closedir(d);
  if (!have) return false;
  *found = detail::native_join(dir, best);
  return true;
}

bool is_dir(const std::string& native) {
  struct stat st{};
  return stat(native.empty() ? "." : native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Resolves as many leading components as exist. Returns the number resolved and
// the native path they make (relative paths stay relative).
size_t resolve_prefix(const std::string& native, const std::vector<std::string>& parts, std::string* out) {
  // split_native drops the leading '/', so absolute paths start the walk from "/" here.
  std::string cur = (!native.empty() && native[0] == '/') ? "/" : "";
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    // "." is skipped, while ".." is looked up like any other name.
    if (parts[i] == ".") continue;
    // Only a directory can be looked into.
    if (!cur.empty() && !is_dir(cur)) break;
    std::string next;
    // The walk stops at the first missing component, and i then counts the components resolved.
    if (!find_component(cur, parts[i], &next)) break;
    cur = next;
  }
  *out = cur;
  return i;
}

}  // namespace

std::string path_join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // A name starting with a separator, or with ':' as its second character, is taken as absolute
  // and returned alone.
  if (name.size() >= 2 && (is_separator(name[0]) || name[1] == ':')) return name;
  if (is_separator(dir.back())) return dir + name;
  return dir + "\\" + name;
}

// Drops any drive letter and turns both separator kinds into '/'. Runs of separators collapse and
// a trailing separator goes, except for a lone root. "c:\data\" gives "/data".
std::string path_native(const std::string& path) {
  std::string p = path;
  bool absolute = false;
  if (has_drive(p)) {
    p = p.substr(2);
    absolute = true;
  }
  std::string out;
  if (absolute) out = "/";
  for (char c : p) {
    if (is_separator(c)) {
      if (out.empty() || out.back() != '/') out += '/';
    } else {
      out += c;
    }
  }
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool path_resolve(const std::string& path, std::string* real) {
  std::string native = path_native(path);
  if (native.empty()) return false;
  std::vector<std::string> parts = split_native(native);
  std::string cur;
  // Every component must exist; real gets the spelling found on disk.
  if (resolve_prefix(native, parts, &cur) != parts.size()) return false;
  // A relative path made only of "." components resolves to the current directory.
  if (cur.empty()) cur = ".";
  struct stat st{};
  if (stat(cur.c_str(), &st) != 0) return false;
  if (real) *real = cur;
  return true;
}

bool path_canonical(const std::string& native, std::string* canonical) {
  std::error_code ec;
  // weakly_canonical does not require the trailing components to exist.
  std::filesystem::path p = std::filesystem::weakly_canonical(native, ec);
  if (ec) return false;
  if (canonical) *canonical = p.string();
  return true;
}

// The existing prefix takes its on-disk spelling and the rest is appended as given.
// "Saves\new.sav", with "saves" on disk and no file yet, gives "saves/new.sav".
std::string path_for_write(const std::string& path) {
  std::string native = path_native(path);
  if (native.empty()) return "";
  std::vector<std::string> parts = split_native(native);
  std::string cur;
  size_t done = resolve_prefix(native, parts, &cur);
  for (size_t i = done; i < parts.size(); ++i) cur = detail::native_join(cur, parts[i]);
  return cur.empty() ? "." : cur;
}

std::string path_base_name(const std::string& path) {
  // Text after the last separator, and never the drive prefix: "c:x.bmp" gives "x.bmp", and "a\b\"
  // gives "".
  size_t start = has_drive(path) ? 2 : 0;
  size_t sep = path.find_last_of("\\/");
  if (sep != std::string::npos && sep + 1 > start) start = sep + 1;
  return path.substr(start);
}

std::string path_directory(const std::string& path) {
  // Separators are stripped from the end but a lone root is kept: "\a" gives "\", and "c:\a" gives
  // "c:".
  std::string dir = path.substr(0, path.size() - path_base_name(path).size());
  while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

std::string path_extension(const std::string& path) {
  std::string base = path_base_name(path);
  // Only dots in the base name count: "d.x\a.tar.gz" gives "gz", and a name with no dot gives "".
  size_t dot = base.rfind('.');
  return dot == std::string::npos ? "" : base.substr(dot + 1);
}

bool contains_nocase(const std::string& haystack, const std::string& needle) {
  // ASCII-only case folding. An empty needle matches any haystack.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && lower(haystack[i + k]) == lower(needle[k])) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// Order of preference: KAVREL_SYSTEM_DIR, then an absolute XDG_STATE_HOME plus "/kavrel", then
// HOME plus "/.local/state/kavrel". The result is "" if none applies or the directory cannot be
// made.
std::string system_dir() {
  std::string dir;
  const char* e = std::getenv("KAVREL_SYSTEM_DIR");
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (e && *e) {
    dir = e;
  } else if (state && state[0] == '/') {  // relative XDG values are to be ignored
    dir = std::string(state) + "/kavrel";
  } else if (home && *home) {
    dir = std::string(home) + "/.local/state/kavrel";
  } else {
    return "";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return detail::make_native_dirs(dir) ? dir : "";
}

std::string current_dir() {
  // The buffer starts at 256 bytes and doubles on ERANGE. The last attempt uses 2 MiB, because a
  // size above 1 MiB gives up.
  std::vector<char> buf(256);
  while (true) {
    if (getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE || buf.size() > (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

std::string make_temp_dir(const std::string& prefix) {
  const char* t = std::getenv("TMPDIR");
  std::string base = (t && *t) ? t : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string safe;
  // Slashes in prefix become '_' so the template stays inside base. The prefix is then cut to 64
  // bytes.
  for (char c : prefix) safe += (c == '/' || c == '\\') ? '_' : c;
  if (safe.size() > 64) safe.resize(64);
  std::string tmpl = detail::native_join(base, safe + "XXXXXX");
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable zero-ended copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

}  // namespace kp
