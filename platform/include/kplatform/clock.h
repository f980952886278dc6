// The process's one millisecond clock: real (monotonic, never 0) or simulated
// (set and advanced by a test or a replay; starts at a non-zero value).
// KAVREL_SIMULATED_CLOCK=1 in the environment starts the process on the simulated
// clock at 1000 (for replays). Safe to use from any thread.
#pragma once
#include <cstdint>
#include "kplatform/export.h"

namespace kp {

// Milliseconds, wrapping at 2^32 like the tick counter the engine was written for.
// Never 0 (the engine's "not started"): a reading that would be 0 is 1.
KP_API uint32_t ticks_ms();
// Sleeps through the clock: a simulated clock advances at once.
KP_API void sleep_ms(uint32_t ms);

// Switch the whole process to the simulated clock, starting at `start` (0 becomes 1).
KP_API void clock_use_simulated(uint32_t start = 1000);
// Back to the real clock.
KP_API void clock_use_real();
KP_API bool clock_is_simulated();
// Advance the simulated clock (wraps like the real counter). No effect on the real clock.
KP_API void clock_advance(uint32_t ms);
// Set the simulated clock to a value (0 becomes 1).
KP_API void clock_set(uint32_t now);

struct LocalTime {
  int year;    // e.g. 2026
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..59
  int weekday; // 0 = Sunday
};
KP_API LocalTime local_time();

}  // namespace kp
