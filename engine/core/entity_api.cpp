// Kavrel_entity_get_name: the name of any entity, through its kind's row (core/record_kinds.h).
#include <algorithm>
#include <cstring>

#include "core/handles.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "kavrel_api.h"

extern "C" KAVREL_API int Kavrel_entity_get_name(KAVREL_HANDLE entity, char* buffer, int buffer_length) {
  // A NULL handle is the NULL group: the whole world.
  int32_t kind = entity ? handle_kind(entity) : ENTITY_TYPE_GROUP;
  const RecordKind* k = record_kind(kind);
  if (!k || !k->name_of) {
    engine_message_box("Kavrel_entity_get_name", "entity not supported with this function");
    return 0;
  }
  bool ok = false;
  const char* name = k->name_of(entity, &ok);
  if (!ok || !buffer || buffer_length <= 0) return 0;
  int length = name ? static_cast<int>(std::strlen(name)) : 0;
  int n = std::min(length, buffer_length - 1);
  if (n > 0) std::memcpy(buffer, name, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
