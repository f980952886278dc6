// Engine memory: counted, zero-filled allocation and the fast-allocation big blocks.
#include "core/memory.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/handles.h"
#include "core/report.h"

namespace {

// Each block carries its size in front, so freeing gives back exactly what was counted.
struct alignas(16) BlockHeader {
  // The byte count the caller asked for, without the header; counted_release subtracts exactly
  // this.
  uint64_t size;
  uint64_t magic;
};
constexpr uint64_t kLiveMagic = 0x4b4156524d454d31ull;  // "KAVRMEM1"

struct BigBlock {
  char* base;
  int size;
  char* next_free;
  int used;
  int remaining;
  BigBlock* next;
};

// Bytes in live counted blocks, headers excluded, and the highest value that count has reached.
int64_t g_current = 0;
int64_t g_max = 0;
// While set, mem_alloc carves from big blocks and mem_free does nothing.
int g_fast_mode = 0;
BigBlock* g_big_blocks = nullptr;  // the current block first

void* counted_alloc(size_t size) {
  // Keeps the header plus size from wrapping around size_t.
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (!h) return nullptr;
  std::memset(h + 1, 0, size);
  h->size = size;
  h->magic = kLiveMagic;
  g_current += static_cast<int64_t>(size);
  if (g_current > g_max) g_max = g_current;
  return h + 1;
}

void counted_release(void* p) {
  // p must come from counted_alloc: its header sits just before it.
  auto* h = static_cast<BlockHeader*>(p) - 1;
  if (h->magic != kLiveMagic) {
    engine_report_error("mem_free: not an engine memory block\n");
    return;
  }
  size_t size = h->size;
  // Contents are wiped and the magic cleared before the memory goes back to the system.
  std::memset(p, 0, size);
  h->magic = 0;
  g_current -= static_cast<int64_t>(size);
  std::free(h);
}

bool inside_big_block(const void* p) {
  const char* c = static_cast<const char*>(p);
  // Linear scan over every big block.
  for (BigBlock* b = g_big_blocks; b; b = b->next)
    if (c >= b->base && c < b->base + b->size) return true;
  return false;
}

BigBlock* init_big_block() {
  auto* b = static_cast<BigBlock*>(counted_alloc(sizeof(BigBlock)));
  // Both the record and its buffer are counted allocations, so big blocks show up in
  // mem_current_bytes.
  char* base = b ? static_cast<char*>(counted_alloc(BIG_BLOCK_SIZE)) : nullptr;
  if (!base) {
    if (b) counted_release(b);
    engine_report_error("init_big_block: failed to alloc\n");
    return nullptr;
  }
  b->base = base;
  b->size = BIG_BLOCK_SIZE;
  b->next_free = base;
  b->used = 0;
  b->remaining = BIG_BLOCK_SIZE;
  // The new block goes to the front and becomes the one jfast_alloc carves from.
  b->next = g_big_blocks;
  g_big_blocks = b;
  return b;
}

}  // namespace

void* mem_alloc(size_t size) {
  if (g_fast_mode) {
    // jfast_alloc takes an int size.
    if (size > static_cast<size_t>(INT_MAX)) return nullptr;
    return jfast_alloc(static_cast<int>(size));
  }
  return counted_alloc(size);
}

int mem_free(void* p) {
  // Pieces of big blocks, and anything freed in fast mode, stay allocated until free_big_blocks;
  // NULL is accepted.
  if (g_fast_mode || !p || inside_big_block(p)) return 0;
  handle_unregister(p);
  counted_release(p);
  return 0;
}

char* mem_strdup(const char* s) {
  if (!s) return nullptr;
  size_t n = std::strlen(s);
  auto* copy = static_cast<char*>(mem_alloc(n + 1));
  // The terminator is not copied: both allocators hand out zero-filled memory (big-block pieces
  // are never reused), so byte n is already 0.
  if (copy) std::memcpy(copy, s, n);
  return copy;
}

int mem_replace_text(char** slot, const char* value) {
  char* copy = nullptr;
  // The old text is freed only once the copy exists: on failure the slot keeps its text and -1 is
  // returned; a NULL value empties the slot.
  if (value && !(copy = mem_strdup(value))) return -1;
  mem_free(*slot);
  *slot = copy;
  return 0;
}

int64_t mem_current_bytes() { return g_current; }
int64_t mem_max_bytes() { return g_max; }

void mem_set_fast_mode(int on) { g_fast_mode = on ? 1 : 0; }
int mem_get_fast_mode() { return g_fast_mode; }

void* jfast_alloc(int size) {
  if (size <= 0 || size > BIG_BLOCK_SIZE) {
    engine_report_error("jfast_alloc: size is to big or <=0");
    return nullptr;
  }
  // Rounded so that every piece is aligned for any record field.
  int need = (size + 15) & ~15;
  if (need > BIG_BLOCK_SIZE) need = BIG_BLOCK_SIZE;
  BigBlock* b = g_big_blocks;
  // When the current block lacks room a fresh one is started and whatever was left in the old
  // block is never used.
  if (!b || b->remaining < need) b = init_big_block();
  if (!b) return nullptr;
  char* p = b->next_free;
  b->next_free += need;
  b->used += need;
  b->remaining -= need;
  return p;
}

void free_big_blocks() {
  while (g_big_blocks) {
    BigBlock* b = g_big_blocks;
    g_big_blocks = b->next;
    // The buffer is released before the record that points to it.
    counted_release(b->base);
    counted_release(b);
  }
}

int big_blocks_count() {
  int n = 0;
  for (BigBlock* b = g_big_blocks; b; b = b->next) n++;
  return n;
}
