// The process clock: a wrapping millisecond counter that is either the real
// monotonic clock or a simulated one that tests and replays move by hand.
#include "kplatform/clock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kp {
namespace {

// The engine takes 0 for "not started", so the counter never shows it.
constexpr uint32_t never_zero(uint32_t t) { return t == 0 ? 1 : t; }

struct ClockState {
  std::atomic<bool> simulated{false};
  std::atomic<uint32_t> now{1000};
  ClockState() {
    const char* e = std::getenv("KAVREL_SIMULATED_CLOCK");
    if (e && std::strcmp(e, "1") == 0) simulated.store(true);
  }
};

ClockState& state() {
  static ClockState s;
  return s;
}

uint32_t real_ticks() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return never_zero(static_cast<uint32_t>(ms));
}

}  // namespace

uint32_t ticks_ms() {
  ClockState& s = state();
  if (s.simulated.load(std::memory_order_acquire)) return never_zero(s.now.load(std::memory_order_acquire));
  return real_ticks();
}

void sleep_ms(uint32_t ms) {
  if (clock_is_simulated()) {
    clock_advance(ms);
    return;
  }
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void clock_use_simulated(uint32_t start) {
  ClockState& s = state();
  s.now.store(never_zero(start), std::memory_order_release);
  s.simulated.store(true, std::memory_order_release);
}

void clock_use_real() { state().simulated.store(false, std::memory_order_release); }

bool clock_is_simulated() { return state().simulated.load(std::memory_order_acquire); }

void clock_advance(uint32_t ms) {
  ClockState& s = state();
  if (!s.simulated.load(std::memory_order_acquire)) return;
  // Wraps at 2^32 like the real counter; the count itself stays exact and only the
  // reading skips 0, so elapsed times across the wrap are not bent.
  s.now.fetch_add(ms, std::memory_order_acq_rel);
}

void clock_set(uint32_t now) { state().now.store(never_zero(now), std::memory_order_release); }

LocalTime local_time() {
  time_t t = time(nullptr);
  tm parts{};
  LocalTime lt{};
  if (!localtime_r(&t, &parts)) return lt;
  lt.year = parts.tm_year + 1900;
  lt.month = parts.tm_mon + 1;
  lt.day = parts.tm_mday;
  lt.hour = parts.tm_hour;
  lt.minute = parts.tm_min;
  lt.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // leap second
  lt.weekday = parts.tm_wday;
  return lt;
}

}  // namespace kp
