// Objects' timed events: armed by the application, fired after each drawn frame.
#pragma once
#include <cstdint>

#include "core/dynamic_object_record.h"

// Arms (milliseconds != 0) or clears the event of an object; returns the code, or 0 when
// cleared.
int object_set_event(DynamicObject* o, uint32_t milliseconds, int code);
// Fires every due event, all objects, enabled or not, in list order: EVENT_DELETE deletes,
// EVENT_DISABLE disables and stays armed.
void objects_do_events();
