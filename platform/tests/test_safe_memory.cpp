// The safe memory service: bytes read from a readable buffer (also across pages), refused
// at an unmapped or unreadable address without a fault, by process_vm_readv and by the
// pipe fallback alike.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kplatform/safe_memory.h"

namespace {

// Two pages: the first readable, the second not (PROT_NONE), then the whole unmapped.
struct Pages {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* base = nullptr;
  Pages() {
    void* p = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    base = static_cast<char*>(p);
    for (size_t i = 0; i < page; ++i) base[i] = static_cast<char>(i * 7 + 1);
    mprotect(base + page, page, PROT_NONE);
  }
  ~Pages() {
    if (base) munmap(base, 2 * page);
  }
  // An address that was mapped a moment ago and is not any more.
  static const void* unmapped() {
    static const void* gone = [] {
      size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
      void* p = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      munmap(p, page);
      return p;
    }();
    return gone;
  }
};

class SafeMemory : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { kp::safe_memory_pipe_only(GetParam()); }
  void TearDown() override { kp::safe_memory_pipe_only(false); }
};

TEST_P(SafeMemory, ReadsReadableBytes) {
  std::vector<uint8_t> source(3 * 4096 + 123);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 + 5);
  std::vector<uint8_t> out(source.size(), 0);
  ASSERT_TRUE(kp::read_memory_safely(source.data(), out.data(), out.size()));
  EXPECT_EQ(out, source);

  int value = 0x12345678, copy = 0;
  EXPECT_TRUE(kp::read_memory_safely(&value, &copy, sizeof value));
  EXPECT_EQ(copy, 0x12345678);

  Pages pages;  // the last bytes before an unreadable page are readable
  char tail[16] = {};
  ASSERT_TRUE(kp::read_memory_safely(pages.base + pages.page - sizeof tail, tail, sizeof tail));
  EXPECT_EQ(std::memcmp(tail, pages.base + pages.page - sizeof tail, sizeof tail), 0);
}

TEST_P(SafeMemory, RefusesUnreadableAddressesWithoutFaulting) {
  char out[64];
  EXPECT_FALSE(kp::read_memory_safely(Pages::unmapped(), out, sizeof out));
  EXPECT_FALSE(kp::read_memory_safely(reinterpret_cast<const void*>(uintptr_t{8}), out, sizeof out));
  Pages pages;
  EXPECT_FALSE(kp::read_memory_safely(pages.base + pages.page, out, 1));  // PROT_NONE
  // A read that starts readable and runs into the unreadable page fails as a whole.
  EXPECT_FALSE(kp::read_memory_safely(pages.base + pages.page - 8, out, 16));
  // The service still works afterwards.
  int value = 42, copy = 0;
  EXPECT_TRUE(kp::read_memory_safely(&value, &copy, sizeof value));
  EXPECT_EQ(copy, 42);
}

TEST_P(SafeMemory, EmptyAndNullRequests) {
  int value = 7, copy = 0;
  EXPECT_TRUE(kp::read_memory_safely(&value, &copy, 0));
  EXPECT_TRUE(kp::read_memory_safely(nullptr, nullptr, 0));
  EXPECT_EQ(copy, 0);
  EXPECT_FALSE(kp::read_memory_safely(nullptr, &copy, sizeof copy));
  EXPECT_FALSE(kp::read_memory_safely(&value, nullptr, sizeof value));
}

INSTANTIATE_TEST_SUITE_P(Both, SafeMemory, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ByPipe" : "ByProcessVmReadv");
                         });

}  // namespace
