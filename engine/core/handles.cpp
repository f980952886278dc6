// The registry of live entity records and the handle check behind the predicates (each in
// its family's api file) and handle_as.
#include "core/handles.h"

#include <string>
#include <unordered_set>

#include "core/record_kinds.h"
#include "core/report.h"

namespace {

std::unordered_set<const void*>& registry() {
  static auto* live = new std::unordered_set<const void*>();  // lives as long as the library
  return *live;
}

}  // namespace

void handle_register(void* record) {
  if (record) registry().insert(record);
}

void handle_unregister(void* record) {
  if (record) registry().erase(record);
}

bool handle_is_live(const void* h) { return h && registry().count(h) != 0; }

int32_t handle_kind(const void* h) {
  if (!handle_is_live(h)) return 0;
  return *static_cast<const int32_t*>(h);
}

int handle_live_count() { return static_cast<int>(registry().size()); }

int handle_check(const void* h, int32_t kind, const char* caller) {
  const RecordKind* k = record_kind(kind);
  if (!k || !k->word) return 0;  // FRAME3D and unknown kinds are never valid handles
  if (!h) {
    if (!k->null_report) return 1;  // the NULL group is the whole world
    if (!caller) return 0;
    engine_report_errorf(k->null_report, caller);
    engine_message_box(caller, k->null_box);
    return 0;
  }
  if (!handle_is_live(h)) {
    if (!caller) return 0;
    std::string box = std::string("Illegal ") + k->word +
                      " handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle";
    engine_report_errorf("%s: %s\n", caller, box.c_str());
    engine_message_box(caller, box.c_str());
    return 0;
  }
  if (*static_cast<const int32_t*>(h) == kind) return 1;
  if (!caller) return 0;
  engine_report_errorf(
      "%s: Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n", caller);
  engine_message_box(caller, kind == ENTITY_TYPE_OBJECT
                                 ? "Fatal, It is not an object handle !.Got a different kind of handle\n"
                                   "Check if you accidantlly gave the wrong handle !"
                                 : "Fatal, got a different kind of handle\n"
                                   "Check if you accidantlly gave the wrong handle !");
  return 0;
}
