// Engine memory accounting, the fast-allocation blocks and the profiler with its report.
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/profiler.h"
#include "support/frame_fixture.h"

namespace {

TEST_F(FrameTest, AllocationIsZeroFilledAndCounted) {
  int64_t before = mem_current_bytes();
  auto* p = static_cast<unsigned char*>(mem_alloc(100));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(mem_current_bytes(), before + 100);
  EXPECT_GE(mem_max_bytes(), before + 100);
  int64_t peak = mem_max_bytes();
  // 0xAB fills the whole block before it is freed, so the zero-fill check above holds for a fresh
  // allocation and is not left over from this one.
  std::memset(p, 0xAB, 100);
  EXPECT_EQ(mem_free(p), 0);
  EXPECT_EQ(mem_current_bytes(), before);
  // The free brings the current count back down, but the peak stays where the allocation raised
  // it.
  EXPECT_EQ(mem_max_bytes(), peak);
  // Freeing a null pointer is accepted and reports 0.
  EXPECT_EQ(mem_free(nullptr), 0);

  char* s = mem_strdup("wall");
  EXPECT_STREQ(s, "wall");
  // "wall" takes four characters plus its terminator, so five bytes are counted.
  EXPECT_EQ(mem_current_bytes(), before + 5);
  mem_free(s);
  EXPECT_EQ(mem_strdup(nullptr), nullptr);
}

TEST_F(FrameTest, FastAllocationLimits) {
  int64_t before = mem_current_bytes();
  // 200000 bytes is the largest request accepted; one byte more is refused with the error text
  // below.
  EXPECT_EQ(jfast_alloc(200001), nullptr);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "jfast_alloc: size is to big or <=0");
  EXPECT_EQ(jfast_alloc(0), nullptr);
  EXPECT_EQ(jfast_alloc(-5), nullptr);
  // Refused requests, whether too big, zero or negative, create no block.
  EXPECT_EQ(big_blocks_count(), 0);

  // A request of exactly 200000 takes a whole block by itself.
  void* whole = jfast_alloc(200000);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(big_blocks_count(), 1);
  void* a = jfast_alloc(24);  // no room left: a second block
  EXPECT_EQ(big_blocks_count(), 2);
  void* b = jfast_alloc(8);  // consecutive in the same block
  // 24 bytes round up to 32, the next multiple of 16, so the following piece starts 32 bytes after
  // it.
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32);  // pieces keep 16-byte alignment
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);

  // Fast mode: mem_alloc takes from the blocks and mem_free leaves everything alone.
  mem_set_fast_mode(1);
  // Taken before the fast-mode allocation; that allocation comes from the blocks and must leave
  // this count unchanged.
  int64_t counted = mem_current_bytes();
  void* c = mem_alloc(40);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(mem_current_bytes(), counted);
  mem_free(c);
  mem_set_fast_mode(0);
  mem_free(b);  // inside a block: ignored
  // Neither the fast-mode allocation, its free, nor freeing a piece of a block has changed the
  // count.
  EXPECT_EQ(mem_current_bytes(), counted);

  // Releasing every block brings both the block count and the byte count back to where the test
  // began.
  free_big_blocks();
  EXPECT_EQ(big_blocks_count(), 0);
  EXPECT_EQ(mem_current_bytes(), before);
}

class ProfilerTest : public FrameTest {
 protected:
  // Starting an existing chunk returns its own number, and ending it after the simulated clock
  // moves `ms` returns the elapsed time in microseconds; 10 ms gives 10000.
  static void measure(int chunk, uint32_t ms) {
    ASSERT_EQ(start_measuring(chunk, "ignored"), chunk);
    kp::clock_advance(ms);
    EXPECT_EQ(end_measuring(chunk), static_cast<int>(ms * 1000));
  }
  // Writes the report into a temporary file, rewinds it and reads it back whole.
  static std::string results() {
    FILE* f = std::tmpfile();
    profiler_write_results(f);
    std::rewind(f);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
  }
};

TEST_F(ProfilerTest, ChunksAndTheirErrors) {
  // -1 asks for a new chunk, and chunks are numbered from 0 in creation order.
  int first = start_measuring(-1, "Frame");
  int second = start_measuring(-1, "Frame");  // names are not looked up when creating
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A number beyond the created chunks and any number below -1 are both refused with -2.
  EXPECT_EQ(start_measuring(100, "x"), -2);
  EXPECT_EQ(start_measuring(-2, "x"), -2);

  int never = start_measuring(-1, "never started");
  ASSERT_EQ(end_measuring(never), 0);  // ends the start made by the creation
  // A second end without a new start returns 0 and records the error.
  EXPECT_EQ(end_measuring(never), 0);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "end_measuring: didnt call start_measuring before\n");
  EXPECT_EQ(end_measuring(57), 0);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "end_measuring: illegal chunk num\n");

  // This chunk was started but never ended, so it has no measurement to average.
  EXPECT_EQ(get_chunk_average_speed(second), 0);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "get_chunk_average_speed: num_of_measurements==0 !\n");
  EXPECT_EQ(get_chunk_average_speed(99), 0);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "get_chunk_average_speed: illegal chunk num\n");

  // The first chunk has been running since it was created; 7 simulated ms later the Kavrel_
  // wrapper ends it with 7000 microseconds.
  kp::clock_advance(7);
  EXPECT_EQ(Kavrel_profiler_end_measuring(first), 7000);
  // A negative chunk number here returns the current simulated time in microseconds instead of
  // ending a chunk.
  EXPECT_EQ(Kavrel_profiler_end_measuring(-3), static_cast<int>(kp::ticks_ms() * 1000u));

  while (profiler_chunk_count() < PROFILER_MAX_CHUNKS) start_measuring(-1, "filler");
  EXPECT_EQ(start_measuring(-1, "one too many"), -2);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "start_measuring: cant measure time to so many chunks\n");
}

TEST_F(ProfilerTest, ResultsOnTheSimulatedClock) {
  const char* names[] = {"Program cycle", "Kavrel_engine_render", "draw_buffer_clear_buffer", "BitBlt GDI",
                         "a chunk whose name is longer than 39 characters", "idle"};
  // The six chunks get numbers 0 to 5 in this order, so chunk 5, "idle", is never ended.
  for (const char* n : names) start_measuring(-1, n);  // made and started; restarted below
  // Program cycle 10 ms twice, render 4 ms, clearing 1 ms, blit 1 ms, the long name 0 ms.
  measure(0, 10);
  measure(0, 10);
  measure(1, 4);
  measure(2, 1);
  measure(3, 1);
  measure(4, 0);
  // Both averages come from the chunks named "Program cycle" and "Kavrel_engine_render": two 10 ms
  // runs give 10000 and one 4 ms run gives 4000.
  EXPECT_EQ(Kavrel_engine_get_average_program_cycle_time(), 10000);
  EXPECT_EQ(Kavrel_engine_get_average_render_execution_time(), 4000);

  // Each rate is one second over the average time: 10000 µs gives 100 per second, 4000 gives 250
  // and 0 prints Infinity. Shorter names are padded with dashes, while the long name is cut to 39
  // characters and padded with spaces. The analysis divides by the program cycle: 4000/10000 is 40
  // percent for rendering and 1000/10000 is 10 percent each for clearing and BitBlt. Pure
  // rendering is 40-10-10 = 20, and the rest is 100-40 = 60.
  EXPECT_EQ(results(),
            "\n\nPROFILING RESULTS\n-----------------\n"
            "Program cycle  ---------------  Rate=100.000000 per sec (10000 micro seconds each)\n"
            "Kavrel_engine_render  --------  Rate=250.000000 per sec (4000 micro seconds each)\n"
            "draw_buffer_clear_buffer  ----  Rate=1000.000000 per sec (1000 micro seconds each)\n"
            "BitBlt GDI  ------------------  Rate=1000.000000 per sec (1000 micro seconds each)\n"
            "a chunk whose name is longer than 39 ch    Rate=Infinity (0 micro seconds each)\n"
            "idle\t\t --- UNUSED\n"
            "\nProgram analysis\n-----------------\n"
            "Kavrel_engine_render = 40.00 percent of CPU time\n"
            "    (clearing_screen  = 10.00 percent of CPU time)\n"
            "    (BitBlt           = 10.00 percent of CPU time)\n"
            "    (pure rendering   = 20.00 percent of CPU time)\n"
            "The rest (things outside Kavrel engine) = 60.00 percent\n---------------------------------------\n"
            "\t\t\t\t=100 percent of CPU time\n");
}

TEST_F(ProfilerTest, NoProgramCycleAndTheResetAfterShutdown) {
  start_measuring(-1, "Kavrel_engine_render");
  // Without a "Program cycle" chunk the average is 0 and the report says so.
  EXPECT_EQ(Kavrel_engine_get_average_program_cycle_time(), 0);  // no such chunk
  EXPECT_NE(results().find("couldnt find OR bad values program_cycle_time\n"), std::string::npos);

  Kavrel_engine_get_supported_formats_names_array(nullptr);
  Kavrel_engine_close();  // shutting down makes the next start clear the chunks
  // After the shutdown the report is empty, and the next start numbers chunks from 0 again with a
  // single chunk.
  EXPECT_EQ(results(), "");
  EXPECT_EQ(start_measuring(-1, "fresh"), 0);
  EXPECT_EQ(profiler_chunk_count(), 1);
}

}  // namespace
