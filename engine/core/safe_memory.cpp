// Fault-free reads of foreign addresses through process_vm_readv on our own process, with
// a pipe write as the fallback where that call is not allowed.
#include "core/safe_memory.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

bool read_by_pipe(const void* addr, void* out, size_t n) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  bool ok = true;
  size_t done = 0;
  auto* dst = static_cast<char*>(out);
  const auto* src = static_cast<const char*>(addr);
  while (done < n && ok) {
    size_t chunk = n - done < 4096 ? n - done : 4096;
    ssize_t w = write(fds[1], src + done, chunk);  // EFAULT instead of a fault
    if (w <= 0) {
      ok = false;
      break;
    }
    ssize_t r = read(fds[0], dst + done, static_cast<size_t>(w));
    if (r != w) ok = false;
    done += static_cast<size_t>(w);
  }
  close(fds[0]);
  close(fds[1]);
  return ok;
}

}  // namespace

bool safe_read(const void* addr, void* out, size_t n) {
  if (n == 0) return true;
  if (!addr || !out) return false;
  iovec local{out, n};
  iovec remote{const_cast<void*>(addr), n};
  ssize_t r = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (r == static_cast<ssize_t>(n)) return true;
  if (r < 0 && (errno == ENOSYS || errno == EPERM)) return read_by_pipe(addr, out, n);
  return false;
}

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
