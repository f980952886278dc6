// The profiler of named program chunks and its report.
#include "core/profiler.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "core/report.h"
#include "kplatform/clock.h"

namespace {

// One named timer, with its average taken as total_us / measurements.
struct Chunk {
  char name[PROFILER_NAME_SIZE];
  uint32_t start_ticks;  // 0 = not running (the clock never shows 0)
  int64_t total_us;
  int64_t measurements;
};

// Only indices 0 .. g_count-1 are live. g_count only grows until a reset.
Chunk g_chunks[PROFILER_MAX_CHUNKS];
int g_count = 0;
// Set at shutdown. The next start_measuring clears everything first, and until then
// profiler_write_results writes nothing.
int g_reset_pending = 0;

// Average without reporting (for the results text); 0 when unknown.
int64_t quiet_average(int index) {
  // An invalid index gives 0, so a name that profiler_find_chunk could not find (-1) reads as 0.
  // Integer division: 2500 us over 3 measurements gives 833.
  if (index < 0 || index >= g_count || g_chunks[index].measurements == 0) return 0;
  return g_chunks[index].total_us / g_chunks[index].measurements;
}

}  // namespace

void profiler_reset() {
  std::memset(g_chunks, 0, sizeof g_chunks);
  g_count = 0;
  g_reset_pending = 0;
}

void profiler_set_reset_pending() { g_reset_pending = 1; }

int profiler_chunk_count() { return g_count; }

int start_measuring(int chunk_index, const char* name) {
  if (g_reset_pending) profiler_reset();
  // -2 stays -2, so a failed chunk keeps failing quietly instead of making new chunks.
  if (chunk_index >= PROFILER_MAX_CHUNKS || chunk_index == -2) return -2;
  if (chunk_index == -1) {
    if (g_count >= PROFILER_MAX_CHUNKS) {
      engine_report_error("start_measuring: cant measure time to so many chunks\n");
      return -2;
    }
    chunk_index = g_count++;
    Chunk& c = g_chunks[chunk_index];
    // Zeroing first leaves the last name byte 0, so strncpy cuts a longer name to 39 characters.
    c = Chunk{};
    std::strncpy(c.name, name ? name : "", PROFILER_NAME_SIZE - 1);
  } else if (chunk_index < 0 || chunk_index >= g_count) {
    return -2;  // not a chunk that was made
  }
  // A reading of 0 would look like "not running", which relies on the clock never showing 0.
  g_chunks[chunk_index].start_ticks = kp::ticks_ms();
  return chunk_index;
}

int end_measuring(int chunk_index) {
  uint32_t now = kp::ticks_ms();
  // -3 asks for the current clock in microsecond units (ms × 1000), with nothing recorded.
  if (chunk_index == -3) return static_cast<int>(now * 1000u);
  if (chunk_index < 0 || chunk_index >= g_count) {
    engine_report_error("end_measuring: illegal chunk num\n");
    return 0;
  }
  Chunk& c = g_chunks[chunk_index];
  // An end without a matching start is reported and not counted.
  if (c.start_ticks == 0) {
    engine_report_error("end_measuring: didnt call start_measuring before\n");
    return 0;
  }
  // Wrap-safe difference of the 32-bit tick counter.
  int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(now - c.start_ticks)) * 1000;
  // Example: start 4294967290 and now 5 give 11 ms, so 11000 us are added.
  c.total_us += elapsed;
  c.measurements++;
  // Cleared so a second end without a new start is reported.
  c.start_ticks = 0;
  return static_cast<int>(elapsed);
}

int get_chunk_average_speed(int chunk_index) {
  if (chunk_index < 0 || chunk_index >= g_count) {
    engine_report_error("get_chunk_average_speed: illegal chunk num\n");
    return 0;
  }
  if (g_chunks[chunk_index].measurements == 0) {
    engine_report_error("get_chunk_average_speed: num_of_measurements==0 !\n");
    return 0;
  }
  return static_cast<int>(quiet_average(chunk_index));
}

// A linear search over the live chunks, ignoring case, that returns the first match.
int profiler_find_chunk(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < g_count; i++)
    if (strcasecmp(g_chunks[i].name, name) == 0) return i;
  return -1;
}

void profiler_write_results(FILE* f) {
  // A pending reset means the chunks are about to be cleared, so no report is written.
  if (!f || g_reset_pending) return;
  std::fputs("\n\nPROFILING RESULTS\n-----------------\n", f);
  for (int i = 0; i < g_count; i++) {
    const Chunk& c = g_chunks[i];
    if (c.measurements == 0) {
      std::fprintf(f, "%s\t\t --- UNUSED\n", c.name);
      continue;
    }
    // fprintf returns the characters written, and dashes pad the name to 30 columns. A
    // 28-character name plus two spaces gets no dashes.
    int written = std::fprintf(f, "%s  ", c.name);
    for (; written < 30; written++) std::fputc('-', f);
    int64_t average = quiet_average(i);
    // Averages below one tick come out as 0. Otherwise an average of 20000 us gives a rate of 50
    // per second.
    if (average != 0)
      std::fprintf(f, "  Rate=%lf per sec (%ld micro seconds each)\n", 1000000.0 / static_cast<double>(average),
                   static_cast<long>(average));
    else
      std::fputs("  Rate=Infinity (0 micro seconds each)\n", f);
  }
  std::fputs("\nProgram analysis\n-----------------\n", f);
  // A missing "Program cycle" chunk gives 0 and the else branch.
  int64_t cycle = quiet_average(profiler_find_chunk("Program cycle"));
  if (cycle > 0) {
    double c = static_cast<double>(cycle);
    // Each part is a share of the average cycle, and a missing chunk counts as 0 percent. With a
    // cycle of 20000 us and a render of 15000 us, render is 75 percent and the rest 25.
    double render = 100.0 * static_cast<double>(quiet_average(profiler_find_chunk("Kavrel_engine_render"))) / c;
    double clear = 100.0 * static_cast<double>(quiet_average(profiler_find_chunk("draw_buffer_clear_buffer"))) / c;
    double blit = 100.0 * static_cast<double>(quiet_average(profiler_find_chunk("BitBlt GDI"))) / c;
    std::fprintf(f, "Kavrel_engine_render = %.2lf percent of CPU time\n", render);
    std::fprintf(f, "    (clearing_screen  = %.2lf percent of CPU time)\n", clear);
    std::fprintf(f, "    (BitBlt           = %.2lf percent of CPU time)\n", blit);
    std::fprintf(f, "    (pure rendering   = %.2lf percent of CPU time)\n", render - clear - blit);
    std::fprintf(f,
                 "The rest (things outside Kavrel engine) = %.2lf percent\n---------------------------------------\n"
                 "\t\t\t\t=100 percent of CPU time\n",
                 100.0 - render);
  } else {
    std::fputs("couldnt find OR bad values program_cycle_time\n", f);
  }
}
