// Engine memory: every record, text and buffer of the engine comes from here, zero-filled
// and counted, so that closing the engine can report what was not given back. Also the
// fast-allocation blocks for short-lived bulk allocations that are discarded together.
#pragma once
#include <cstddef>
#include <cstdint>

// Zero-filled, counted memory; NULL on failure (or, in fast mode, from the current big block).
void* mem_alloc(size_t size);
// Zero-fills and releases a block from mem_alloc; NULL and addresses inside a big block are
// ignored, as is everything in fast mode. A registered entity record is unregistered first.
// Always returns 0.
int mem_free(void* p);
// Counted copy of a text; NULL gives NULL.
char* mem_strdup(const char* s);
// Replaces an owned text with a copy of `value` (NULL clears it). The copy is made before the
// old text goes: -1 when memory runs out, the old text kept.
int mem_replace_text(char** slot, const char* value);

// Bytes currently allocated through mem_alloc and the most that ever were (library lifetime).
int64_t mem_current_bytes();
int64_t mem_max_bytes();

// Frees a list of records head first, each by free_one, leaving the head NULL; the bytes
// that gave back.
template <class Record, class FreeOne>
int64_t mem_free_list(Record*& head, FreeOne free_one) {
  const int64_t before = mem_current_bytes();
  while (head) {
    Record* r = head;
    head = r->next;
    free_one(r);
  }
  return before - mem_current_bytes();
}

// Fast-allocation mode: while on, mem_alloc takes from the big blocks and mem_free does nothing.
constexpr int BIG_BLOCK_SIZE = 200000;
void mem_set_fast_mode(int on);
int mem_get_fast_mode();
// Memory from the current big block (consecutive, 8-byte aligned); NULL with a report for
// sizes of 0 or less or above BIG_BLOCK_SIZE.
void* jfast_alloc(int size);
// Frees every big block (when the world is closed).
void free_big_blocks();
// Number of big blocks in the chain (for the statistics and the tests).
int big_blocks_count();
