// Fault-free reads of foreign addresses: bytes through the platform's safe memory service,
// zero-terminated texts page by page on top of it.
#include "core/safe_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kplatform/safe_memory.h"

bool safe_read(const void* addr, void* out, size_t n) { return kp::read_memory_safely(addr, out, n); }

bool safe_read_string(const char* text, std::string* out, size_t max_length) {
  out->clear();
  if (!text) return false;
  // Page by page, so a text that ends just before an unmapped page is still read.
  const size_t page = 4096;
  const char* p = text;
  while (out->size() < max_length) {
    size_t to_page_end = page - (reinterpret_cast<uintptr_t>(p) % page);
    size_t want = std::min(to_page_end, max_length - out->size());
    char buf[4096];
    if (!safe_read(p, buf, want)) return false;
    const void* z = std::memchr(buf, 0, want);
    if (z) {
      out->append(buf, static_cast<const char*>(z) - buf);
      return true;
    }
    out->append(buf, want);
    p += want;
  }
  return true;
}
