// The kinds of engine records, one row each: its tag, the texts of its handle check, how a
// record's name is read, when its list is freed and how, and what an added world does with
// the records it brought. Handle checks, entity names, loading, adding and closing loop over
// the rows, so a new kind of record is a new row and nothing else.
//
// The rows name routines of every stage, so the table itself is defined in the session
// layer (session/record_kinds.cpp), which sees them all; core declares it.
#pragma once
#include <cstdint>

#include "kavrel_api.h"

enum class RecordLifetime {
  inside_others,  // owned by another record (points by their polygon); no list of its own
  world,          // freed by every close of the world, in the table's order
  across_loads,   // kept across loads; freed when the engine closes (the bitmaps table)
  engine,         // kept until the engine shuts down, whether or not a world was loaded
};

struct RecordKind {
  int32_t tag;                     // ENTITY_TYPE_..., 0 for records without entity handles
  const char* word;                // after "Illegal " in the bad-handle report; NULL: no handles
  const char* null_report;         // with the caller's name; NULL: a NULL handle is accepted
  const char* null_box;
  // The name of a record of the kind for Kavrel_entity_get_name, through the kind's own
  // check and getter; `ok` is cleared when the check fails. NULL: names not supported.
  const char* (*name_of)(KAVREL_HANDLE h, bool* ok);
  RecordLifetime lifetime;
  // Frees the kind's whole list (NULL: nothing to free yet); the bytes given back.
  int64_t (*free_all)();
  const char* freed_log;           // the close's memory summary line, "<freed_log> freed %d bytes"
  // Adding a world: the records already there stop being the last world's; a failed add
  // frees the records it brought. NULL: the kind does not come with added worlds.
  void (*forget_last_world)();
  void (*drop_last_world)();
};

// Every kind, in closing order.
const RecordKind* record_kinds_begin();
const RecordKind* record_kinds_end();
// The row of an entity tag; NULL for 0 and for tags that are no kind of record.
const RecordKind* record_kind(int32_t tag);

// Helpers for the rows: clearing and dropping the "of the last world" marks of a list
// linked through `next`.
template <class Record>
void list_forget_last_world(Record* head) {
  for (Record* r = head; r; r = r->next) r->of_last_world = 0;
}

template <class Record, class FreeOne>
void list_drop_last_world(Record*& head, FreeOne free_one) {
  for (Record** slot = &head; *slot;) {
    Record* r = *slot;
    if (!r->of_last_world) {
      slot = &r->next;
      continue;
    }
    *slot = r->next;
    r->next = nullptr;
    free_one(r);
  }
}

// Before a polygon, a group or a dynamic object is freed: every record that refers to it
// lets go of it (a light that lit it lights nothing, objects and cameras stop chasing it,
// a sound attached to it is detached, an object forgets the group that stood for it).
// Defined beside the rows, which see every stage's records; `record` is a Polygon*, a
// Group* or a DynamicObject*.
void record_forget_references(int32_t tag, const void* record);
