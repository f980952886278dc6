// Entity handles: a handle is the address of a live engine record whose first int32_t is
// its entity type tag. The registry of live records lets every handle be checked without
// ever reading an address the engine did not hand out; handle_as is the one checked cast
// from a handle to its record, handle_of the way back.
#pragma once
#include <cstdint>
#include <type_traits>

#include "kavrel_api.h"

// Enters a record (its tag already set) into the registry of live records.
void handle_register(void* record);
// Removes a record from the registry (its free routine calls this; mem_free does too).
void handle_unregister(void* record);
// The tag of a live record; 0 for NULL and for any address that is not a live record.
int32_t handle_kind(const void* h);
// True when h is a live record (whatever its kind).
bool handle_is_live(const void* h);
// Number of live records (diagnostics and tests).
int handle_live_count();

// The check every export makes on a handle of the given kind (an ENTITY_TYPE_ constant).
// Returns 1 when h is a live record of that kind; otherwise reports, shows the warning
// box captioned with the caller's name and returns 0 (silently when caller is NULL).
// A NULL group handle is accepted: it stands for the whole world.
int handle_check(const void* h, int32_t kind, const char* caller);

// The record type behind each kind of handle: record_tag<Record>::value is its tag. The
// records are only named here; each is defined by the stage that owns it.
struct Camera;
struct DynamicObject;
struct Group;
struct BitmapTexture;
struct Track;
struct BitmapAnimation;
struct Background;
struct Polygon;
struct Point;
struct Light;
struct Animation3D;
struct Sequence3D;

template <class Record>
struct record_tag;
template <> struct record_tag<Camera> { static constexpr int32_t value = ENTITY_TYPE_CAMERA; };
template <> struct record_tag<DynamicObject> { static constexpr int32_t value = ENTITY_TYPE_OBJECT; };
template <> struct record_tag<Group> { static constexpr int32_t value = ENTITY_TYPE_GROUP; };
template <> struct record_tag<BitmapTexture> { static constexpr int32_t value = ENTITY_TYPE_BITMAP; };
template <> struct record_tag<Track> { static constexpr int32_t value = ENTITY_TYPE_TRACK; };
template <> struct record_tag<BitmapAnimation> { static constexpr int32_t value = ENTITY_TYPE_ANIMATION; };
template <> struct record_tag<Background> { static constexpr int32_t value = ENTITY_TYPE_BACKGROUND; };
template <> struct record_tag<Polygon> { static constexpr int32_t value = ENTITY_TYPE_POLYGON; };
template <> struct record_tag<Point> { static constexpr int32_t value = ENTITY_TYPE_POINT; };
template <> struct record_tag<Light> { static constexpr int32_t value = ENTITY_TYPE_LIGHT; };
template <> struct record_tag<Animation3D> { static constexpr int32_t value = ENTITY_TYPE_ANIMATION3D; };
template <> struct record_tag<Sequence3D> { static constexpr int32_t value = ENTITY_TYPE_SEQUENCE3D; };

template <class Record>
constexpr int32_t record_tag_v = record_tag<std::remove_const_t<Record>>::value;

// handle_check with Record's tag: true when it passes, with *record the record behind h
// (NULL for a NULL group, which stands for the whole world); false after the check's report,
// made under caller's name. Inside an export, pass __func__: it is the export's name.
template <class Record>
bool handle_check_as(KAVREL_HANDLE h, const char* caller, Record** record) {
  const bool ok = handle_check(h, record_tag_v<Record>, caller) != 0;
  *record = ok ? reinterpret_cast<Record*>(h) : nullptr;
  return ok;
}

// The record behind h, or NULL when the check fails (and for a NULL group).
template <class Record>
Record* handle_as(KAVREL_HANDLE h, const char* caller) {
  Record* record;
  handle_check_as(h, caller, &record);
  return record;
}

// The handle of a record (NULL for NULL).
template <class Record>
KAVREL_HANDLE handle_of(const Record* record) {
  static_assert(record_tag_v<Record> != 0, "only records have handles");
  return reinterpret_cast<KAVREL_HANDLE>(const_cast<Record*>(record));
}
