// The run-time pseudo-random generator: 15-bit results 0..32767,
// state = state*214013 + 2531011, result (state >> 16) & 0x7FFF.
// One generator per process. KAVREL_SEED in the environment forces the seed:
// every seed_random() call then uses it instead of the value given, and the generator
// starts from it (otherwise from seed 1, as the run-time library does). Decimal,
// negative values wrap to 32 bits; a malformed value is reported on stderr and ignored.
#pragma once
#include <cstdint>
#include "kplatform/export.h"

namespace kp {

constexpr int RANDOM_MAX = 0x7FFF;

KP_API int random_next();
KP_API void seed_random(uint32_t seed);
// The seed last applied (after KAVREL_SEED forcing).
KP_API uint32_t random_seed();

}  // namespace kp
