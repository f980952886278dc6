// The run-time pseudo-random generator (15-bit results), one per process,
// with KAVREL_SEED forcing the seed for tests and replays.
#include "kplatform/random.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kp {
namespace {

// KAVREL_SEED as a 32-bit seed (negative values wrap); false when unset. A malformed
// value is reported and ignored rather than silently turned into some other seed.
bool forced_seed(uint32_t* seed) {
  const char* e = std::getenv("KAVREL_SEED");
  if (!e || !*e) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(e, &end, 10);
  if (errno != 0 || end == e || *end != '\0' || v < -2147483648LL || v > 4294967295LL) {
    std::fprintf(stderr, "KAVREL_SEED: not a 32-bit number: \"%s\" (ignored)\n", e);
    return false;
  }
  *seed = static_cast<uint32_t>(v);
  return true;
}

struct RandomState {
  std::atomic<uint32_t> state{1};  // the run-time library's starting seed
  std::atomic<uint32_t> seed{1};
  RandomState() {
    uint32_t s;
    if (forced_seed(&s)) {
      state.store(s);
      seed.store(s);
    }
  }
};

RandomState& rs() {
  static RandomState r;
  return r;
}

}  // namespace

int random_next() {
  RandomState& r = rs();
  uint32_t old = r.state.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = old * 214013u + 2531011u;
  } while (!r.state.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void seed_random(uint32_t seed) {
  RandomState& r = rs();
  forced_seed(&seed);
  r.seed.store(seed, std::memory_order_relaxed);
  r.state.store(seed, std::memory_order_relaxed);
}

uint32_t random_seed() { return rs().seed.load(std::memory_order_relaxed); }

}  // namespace kp
