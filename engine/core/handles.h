// Entity handles: a handle is the address of a live engine record whose first int32_t is
// its entity type tag. The registry of live records lets every handle be checked without
// ever reading an address the engine did not hand out.
#pragma once
#include <cstdint>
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
