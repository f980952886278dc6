// Coverage-mask scans for the span entry, a 32-bit word at a time: bit i of the mask is bit
// (i & 31) of word i >> 5.
#pragma once
#include <cstdint>

// The first clear bit in [lo, hi], or hi + 1 when every bit is set.
inline int64_t mask_first_clear(const uint32_t* words, int64_t lo, int64_t hi) {
  int64_t i = lo;
  while (i <= hi) {
    uint32_t open = ~words[i >> 5] >> (i & 31);
    if (open) {
      i += __builtin_ctz(open);
      return i <= hi ? i : hi + 1;
    }
    i = (i | 31) + 1;
  }
  return hi + 1;
}

// The first set bit in [lo, hi], or hi + 1 when every bit is clear.
inline int64_t mask_first_set(const uint32_t* words, int64_t lo, int64_t hi) {
  int64_t i = lo;
  while (i <= hi) {
    uint32_t covered = words[i >> 5] >> (i & 31);
    if (covered) {
      i += __builtin_ctz(covered);
      return i <= hi ? i : hi + 1;
    }
    i = (i | 31) + 1;
  }
  return hi + 1;
}

// The last clear bit in [lo, hi], or lo - 1 when every bit is set.
inline int64_t mask_last_clear(const uint32_t* words, int64_t lo, int64_t hi) {
  int64_t i = hi;
  while (i >= lo) {
    uint32_t open = ~words[i >> 5] << (31 - (i & 31));
    if (open) {
      i -= __builtin_clz(open);
      return i >= lo ? i : lo - 1;
    }
    i = (i & ~int64_t(31)) - 1;
  }
  return lo - 1;
}

// Bits lo..hi of the word that holds them (both in the same word).
inline uint32_t mask_bits(int64_t lo, int64_t hi) {
  uint32_t from = ~uint32_t(0) << (lo & 31);
  uint32_t to = ~uint32_t(0) >> (31 - (hi & 31));
  return from & to;
}

// True when a bit in [lo, hi] is set.
inline bool mask_any_set(const uint32_t* words, int64_t lo, int64_t hi) {
  while (lo <= hi) {
    int64_t end = (lo | 31) < hi ? (lo | 31) : hi;
    if (words[lo >> 5] & mask_bits(lo, end)) return true;
    lo = end + 1;
  }
  return false;
}

// Sets every bit in [lo, hi].
inline void mask_set_range(uint32_t* words, int64_t lo, int64_t hi) {
  while (lo <= hi) {
    int64_t end = (lo | 31) < hi ? (lo | 31) : hi;
    words[lo >> 5] |= mask_bits(lo, end);
    lo = end + 1;
  }
}
