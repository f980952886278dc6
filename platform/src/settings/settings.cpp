// The registry stand-in: each key is a folder under the settings root, each value a
// small file in it. Names are encoded so that no key or value name can leave the root.
//
// Layout: a key component is its encoded name (a folder); a value is a file "@" +
// encoded name ("@" alone for the unnamed value). The file holds "string\n" + raw text
// or "dword\n" + decimal number + "\n". Encoding keeps [A-Za-z0-9 _.-] and writes any
// other byte, and a leading dot, as %XX, so encoded names never hold '/', never start
// with '.' or '@', and "." / ".." cannot occur.
#include "kplatform/settings.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "files/files_internal.h"

namespace kp {
namespace {

constexpr size_t kMaxValueBytes = 1 << 20;  // larger values are refused both ways
const char kStringTag[] = "string\n";
const char kDwordTag[] = "dword\n";

std::mutex g_root_mutex;
std::string g_root;  // "" = default

bool kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '_' || c == '.' || c == '-';
}

std::string encode(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (kept(c) && !(i == 0 && c == '.')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Inverse of encode; false for anything encode would not have written.
bool decode(const std::string& enc, std::string* name) {
  std::string out;
  for (size_t i = 0; i < enc.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(enc[i]);
    if (c == '%') {
      if (i + 2 >= enc.size()) return false;
      int hi = hex_value(enc[i + 1]), lo = hex_value(enc[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  // Only the one spelling encode() gives is ours (no "%41" for "A").
  if (encode(out) != enc) return false;
  *name = out;
  return true;
}

std::string root_dir() {
  {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    if (!g_root.empty()) return g_root;
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kavrel-registry";
  if (home && *home) return std::string(home) + "/.config/kavrel-registry";
  return "";
}

std::vector<std::string> split_key(const std::string& key) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= key.size()) {
    size_t j = key.find('\\', i);
    if (j == std::string::npos) j = key.size();
    if (j > i) parts.push_back(key.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

bool is_real_dir(const std::string& p) {
  struct stat st{};
  return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_real_file(const std::string& p) {
  struct stat st{};
  return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Entry `enc` of `dir` compared without case (the exact name first, then the first in
// byte order). Links are never followed, so nothing outside the root is reached.
bool find_entry(const std::string& dir, const std::string& enc, bool want_dir, std::string* found) {
  auto right_kind = [&](const std::string& p) { return want_dir ? is_real_dir(p) : is_real_file(p); };
  std::string exact = detail::native_join(dir, enc);
  if (right_kind(exact)) {
    *found = exact;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::string best;
  bool have = false;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (!detail::equal_nocase(entry, enc) || (have && entry >= best)) continue;
    if (!right_kind(detail::native_join(dir, entry))) continue;
    best = entry;
    have = true;
  }
  closedir(d);
  if (have) *found = detail::native_join(dir, best);
  return have;
}

// The folder of a key; with `create`, missing levels are made with the case given.
bool key_dir(const std::string& key, bool create, std::string* out) {
  std::string cur = root_dir();
  if (cur.empty()) return false;
  // The root itself may be a link (a moved configuration folder); nothing below it.
  struct stat st{};
  if (create ? !detail::make_native_dirs(cur) : (stat(cur.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return false;
  for (const std::string& part : split_key(key)) {
    std::string enc = encode(part), next;
    if (!find_entry(cur, enc, true, &next)) {
      if (!create) return false;
      next = detail::native_join(cur, enc);
      if (mkdir(next.c_str(), 0700) != 0 && errno != EEXIST) return false;
      if (!is_real_dir(next)) return false;
    }
    cur = next;
  }
  *out = cur;
  return true;
}

std::string value_file_name(const std::string& name) { return "@" + encode(name); }

// Path of a value's file: the existing one (found without case) or a new one.
bool value_path(const std::string& key, const std::string& name, bool create, std::string* out) {
  std::string dir;
  if (!key_dir(key, create, &dir)) return false;
  std::string enc = value_file_name(name);
  if (find_entry(dir, enc, false, out)) return true;
  if (!create) return false;
  *out = detail::native_join(dir, enc);
  return true;
}

bool write_value(const std::string& key, const std::string& name, const std::string& body) {
  if (body.size() > kMaxValueBytes + sizeof kDwordTag) return false;
  std::string path;
  return value_path(key, name, true, &path) && detail::write_native_atomic(path, body.data(), body.size());
}

bool read_value(const std::string& key, const std::string& name, const char* tag, std::string* data) {
  std::string path, body;
  if (!value_path(key, name, false, &path)) return false;
  if (!detail::read_native_file(path, &body, kMaxValueBytes + 64)) return false;
  size_t n = std::char_traits<char>::length(tag);
  if (body.compare(0, n, tag) != 0) return false;
  *data = body.substr(n);
  return true;
}

bool less_nocase(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : static_cast<int>(c); };
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = lower(static_cast<unsigned char>(a[i])), y = lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Decoded names of the entries of a key's folder: values (files "@...") or sub-keys.
std::vector<std::string> list_key(const std::string& key, bool values) {
  std::vector<std::string> names;
  std::string dir;
  if (!key_dir(key, false, &dir)) return names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name, name;
    std::string path = detail::native_join(dir, entry);
    if (values) {
      if (entry.empty() || entry[0] != '@' || !is_real_file(path)) continue;
      if (!decode(entry.substr(1), &name)) continue;
    } else {
      if (entry.empty() || entry[0] == '@' || entry[0] == '.' || !is_real_dir(path)) continue;
      if (!decode(entry, &name)) continue;
    }
    names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), less_nocase);
  return names;
}

}  // namespace

void settings_set_root(const std::string& native_dir) {
  std::string r = native_dir;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  std::lock_guard<std::mutex> lock(g_root_mutex);
  g_root = r;
}

std::string settings_root() { return root_dir(); }

bool settings_key_exists(const std::string& key) {
  std::string dir;
  return key_dir(key, false, &dir);
}

bool settings_create_key(const std::string& key) {
  std::string dir;
  return key_dir(key, true, &dir);
}

bool settings_delete_key(const std::string& key) {
  if (split_key(key).empty()) return false;  // never the whole root
  std::string dir;
  if (!key_dir(key, false, &dir)) return false;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // removes links, never what they point to
  return !ec;
}

bool settings_write_string(const std::string& key, const std::string& name, const std::string& value) {
  if (value.size() > kMaxValueBytes) return false;
  return write_value(key, name, kStringTag + value);
}

bool settings_write_dword(const std::string& key, const std::string& name, uint32_t value) {
  return write_value(key, name, kDwordTag + std::to_string(value) + "\n");
}

bool settings_read_string(const std::string& key, const std::string& name, std::string* value) {
  std::string data;
  if (!read_value(key, name, kStringTag, &data)) return false;
  if (value) value->swap(data);
  return true;
}

bool settings_read_dword(const std::string& key, const std::string& name, uint32_t* value) {
  std::string data;
  if (!read_value(key, name, kDwordTag, &data)) return false;
  // Exactly a decimal number 0..4294967295 and a newline.
  if (data.size() < 2 || data.size() > 11 || data.back() != '\n') return false;
  uint64_t v = 0;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] < '0' || data[i] > '9') return false;
    v = v * 10 + static_cast<uint64_t>(data[i] - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  if (value) *value = static_cast<uint32_t>(v);
  return true;
}

bool settings_delete_value(const std::string& key, const std::string& name) {
  std::string path;
  if (!value_path(key, name, false, &path)) return false;
  return unlink(path.c_str()) == 0;
}

std::vector<std::string> settings_values(const std::string& key) { return list_key(key, true); }

std::vector<std::string> settings_subkeys(const std::string& key) { return list_key(key, false); }

}  // namespace kp
