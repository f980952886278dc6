// Reading memory at an address nobody vouches for (a pointer handed in by a program),
// without ever faulting: the kernel copies the bytes and says when they are not readable.
#pragma once
#include <cstddef>
#include "kplatform/export.h"

namespace kp {

// Copies n bytes from `addr` to `out`; false when any of them is not readable (`out`
// may then hold part of them). n == 0 is true; a null `addr` or `out` is false.
KP_API bool read_memory_safely(const void* addr, void* out, size_t n);

// Test hook: while on, reads skip process_vm_readv and go by the fallback (a pipe), as
// where that call is not allowed. Off by default.
KP_API void safe_memory_pipe_only(bool on);

}  // namespace kp
