// The safe memory service: fault-free reads of foreign addresses through process_vm_readv
// on our own process, with a pipe write as the fallback where that call is not allowed.
#include "kplatform/safe_memory.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kp {
namespace {

std::atomic<bool> g_pipe_only{false};  // test hook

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

bool read_memory_safely(const void* addr, void* out, size_t n) {
  if (n == 0) return true;
  if (!addr || !out) return false;
  if (g_pipe_only.load(std::memory_order_relaxed)) return read_by_pipe(addr, out, n);
  iovec local{out, n};
  iovec remote{const_cast<void*>(addr), n};
  ssize_t r = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (r == static_cast<ssize_t>(n)) return true;
  if (r < 0 && (errno == ENOSYS || errno == EPERM)) return read_by_pipe(addr, out, n);
  return false;
}

void safe_memory_pipe_only(bool on) { g_pipe_only.store(on, std::memory_order_relaxed); }

}  // namespace kp
