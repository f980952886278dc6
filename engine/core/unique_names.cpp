// Unique names: the two suffix rules shared by every named kind except groups.
#include "core/unique_names.h"

#include <strings.h>

#include <cctype>
#include <string>

#include "core/memory.h"
#include "core/report.h"
#include "core/world_state.h"

namespace {

// Suffixes tried run from _2 to _99999, lowest first.
constexpr int kFirstSuffix = 2;
constexpr int kLastSuffix = 99999;

// Calls taken once per candidate. With "door" and "door_2" taken, "door_3" is returned. When all
// 99998 suffixes are taken, it reports and gives NULL.
char* first_free(const char* routine, const std::string& stem, const NameTaken& taken) {
  for (int k = kFirstSuffix; k <= kLastSuffix; k++) {
    std::string candidate = stem + "_" + std::to_string(k);
    if (!taken(candidate.c_str())) return mem_strdup(candidate.c_str());
  }
  engine_report_errorf("%s: very strange indeed !\n", routine);
  return nullptr;
}

// The name without a trailing "_<digits>"; unchanged when it has none.
std::string without_number_suffix(const std::string& name) {
  // The digits are scanned back from the end. "wall_3" stops at the '_' and gives "wall". "wall12"
  // stops at 'l' and is kept. "123" has no '_' before its digits and is kept.
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) end--;
  if (end < name.size() && end > 0 && name[end - 1] == '_') return name.substr(0, end - 1);
  return name;
}

}  // namespace

char* unique_name_cutting_suffix(const char* routine, const char* name, const NameTaken& taken) {
  // A null name is treated as the empty text.
  if (!name) name = "";
  if (!taken(name)) return mem_strdup(name);
  return first_free(routine, without_number_suffix(name), taken);
}

char* unique_name_appending_suffix(const char* routine, const char* name, const NameTaken& taken) {
  if (!name) name = "";
  if (!taken(name)) return mem_strdup(name);
  return first_free(routine, name, taken);
}

char* module_find_unique_name(const char* name) {
  // Each call scans the whole modules list and compares without case.
  return unique_name_cutting_suffix("module_find_unique_name", name, [](const char* candidate) {
    for (const Module* m = g_world.modules; m; m = m->next)
      if (m->name && strcasecmp(m->name, candidate) == 0) return true;
    return false;
  });
}

char* trk_find_unique_name(const char* name) {
  return unique_name_appending_suffix("trk_find_unique_name", name, [](const char* candidate) {
    for (const Track* t = g_world.tracks; t; t = t->next)
      if (t->name && strcasecmp(t->name, candidate) == 0) return true;
    return false;
  });
}
