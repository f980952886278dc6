// The priority service: the calling thread's nice value read, bounded by RLIMIT_NICE and
// set through getpriority / setpriority on the thread's own id.
#include "kplatform/priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace kp {
namespace {

id_t this_thread() { return static_cast<id_t>(syscall(SYS_gettid)); }

}  // namespace

bool thread_nice(int* nice) {
  errno = 0;
  int current = getpriority(PRIO_PROCESS, this_thread());
  if (errno != 0) return false;
  if (nice) *nice = current;
  return true;
}

int lowest_allowed_nice() {
  rlimit r{};
  if (getrlimit(RLIMIT_NICE, &r) != 0) return 20;
  if (r.rlim_cur == RLIM_INFINITY) return -20;
  return 20 - static_cast<int>(r.rlim_cur);
}

bool set_thread_nice(int nice) { return setpriority(PRIO_PROCESS, this_thread(), nice) == 0; }

}  // namespace kp
