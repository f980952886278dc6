// The profiler: named program chunks timed on the platform clock, in microseconds
// (millisecond ticks x 1000), with the results written to the log file at every close.
#pragma once
#include <cstdio>

constexpr int PROFILER_MAX_CHUNKS = 100;
constexpr int PROFILER_NAME_SIZE = 40;  // at most 39 characters

// -1 makes a new chunk named `name`; returns the chunk index or -2.
int start_measuring(int chunk_index, const char* name);
// Elapsed microseconds of this measurement (0 after a report); -3 gives the current time.
int end_measuring(int chunk_index);
// Average microseconds per measurement; 0 after a report.
int get_chunk_average_speed(int chunk_index);
// Index of the first chunk with this name (without case), -1 when none.
int profiler_find_chunk(const char* name);
int profiler_chunk_count();
// Writes "PROFILING RESULTS" and the program analysis, unless a reset is pending.
void profiler_write_results(FILE* f);
// Shutdown: the next start_measuring clears every chunk first.
void profiler_set_reset_pending();
// Clears every chunk now (tests).
void profiler_reset();
