// Profiler chunks of the rendering stages ("Kavrel_engine_render", "BitBlt GDI", "fill_poly"
// ...): a chunk is found by name the first time in a frame and measured by index afterwards,
// so per-polygon measurements cost two clock readings.
#pragma once
#include "core/profiler.h"

class ProfileChunk {
 public:
  explicit ProfileChunk(const char* name) : name_(name) {}
  // Forgets the index (a new frame: the profiler may have been reset in between).
  void forget() { index_ = -1; }
  void start() {
    if (index_ < 0) index_ = profiler_find_chunk(name_);
    index_ = start_measuring(index_, name_);
  }
  void end() {
    if (index_ >= 0) end_measuring(index_);
  }

 private:
  const char* name_;
  int index_ = -1;
};

// Measures one scope with a chunk found by name.
class ProfileScope {
 public:
  explicit ProfileScope(const char* name) : chunk_(name) { chunk_.start(); }
  ~ProfileScope() { chunk_.end(); }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  ProfileChunk chunk_;
};
