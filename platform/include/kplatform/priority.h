// The scheduling priority of the calling thread as a nice value (-20 highest .. 19
// lowest; on Linux each thread has its own). Only nice values are used: real-time
// scheduling is never asked for. Every call is best-effort and never fails hard.
#pragma once
#include "kplatform/export.h"

namespace kp {

// The calling thread's nice value; false (and `nice` untouched) when it cannot be read.
KP_API bool thread_nice(int* nice);

// The lowest nice value (the highest priority) this process may set, from its
// RLIMIT_NICE: -20 when unlimited, 20 when the limit cannot be read (nothing may be
// raised then). Raising a thread above this fails; lowering it never does.
KP_API int lowest_allowed_nice();

// Sets the calling thread's nice value; false, with nothing changed, when the system
// refuses (for instance a value below lowest_allowed_nice()).
KP_API bool set_thread_nice(int nice);

}  // namespace kp
