// The null devices' behaviour: the in-memory display does real 8-bit blits with colour
// key 255, so what a scene draws can be checked pixel by pixel.
#include "devices/null_devices.h"

#include <algorithm>

#include "kplatform/files.h"

namespace tarvesk {

// When told to fail, nothing changes; only successful creations are counted in `created`.
bool ScriptedWindow::create(const std::string& title, int width, int height) {
  if (fail_create) return false;
  open_ = true;
  title_ = title;
  ++created;
  return true;
}

// Events come out in the order they were pushed.
bool ScriptedWindow::next_event(WindowEvent* event) {
  if (events_.empty()) return false;
  *event = events_.front();
  events_.pop_front();
  return true;
}

// Queues an activate event with false, so the loss of the foreground reaches the game on its next
// next_event.
void ScriptedWindow::minimise() {
  minimised_ = true;
  foreground_ = false;
  push({WindowEventKind::activate, false, 0});
}

void ScriptedWindow::restore() {
  minimised_ = false;
  foreground_ = true;
  push({WindowEventKind::activate, true, 0});
}

// ---- display ----

bool MemoryDisplay::open() {
  // Opening always resets both buffers to kWidth * kHeight zeros and the mode to 8 bits.
  if (fail_open) return false;
  open_ = true;
  bits_ = 8;
  front_.assign(size_t{kWidth} * kHeight, 0);
  back_.assign(size_t{kWidth} * kHeight, 0);
  return true;
}

// Dropping every surface means ids handed out afterwards start from 0 again.
void MemoryDisplay::close() {
  open_ = false;
  palette_attached_ = false;
  surfaces_.clear();
  front_.clear();
  back_.clear();
}

bool MemoryDisplay::set_mode(int bits) {
  if (!open_ || fail_mode) return false;
  bits_ = bits;
  // A mode change loses every surface: their ids stay taken but surface() returns nullptr for
  // them, so locks and blits on them fail.
  for (Surface& s : surfaces_) s.live = false;
  return true;
}

int MemoryDisplay::create_surface(int width, int height) {
  // fail_create_after counts down per success; at 0 every creation fails. Starting at 2, two
  // surfaces are made and the third fails.
  if (!open_ || width <= 0 || height <= 0 || fail_create_after == 0) return -1;
  if (fail_create_after > 0) --fail_create_after;
  Surface s;
  s.width = width;
  s.height = height;
  s.live = true;
  s.pixels.assign(size_t(width) * size_t(height), 0);
  surfaces_.push_back(std::move(s));
  // The id is the vector index; released slots stay in place, so an id is not reused until close.
  return static_cast<int>(surfaces_.size() - 1);
}

MemoryDisplay::Surface* MemoryDisplay::surface(int id) {
  if (id < 0 || id >= static_cast<int>(surfaces_.size())) return nullptr;
  Surface* s = &surfaces_[static_cast<size_t>(id)];
  // Released or lost surfaces look the same as ids that never existed.
  return s->live ? s : nullptr;
}

void MemoryDisplay::release_surface(int id) {
  if (Surface* s = surface(id)) {
    s->live = false;
    // Frees the pixel memory but keeps the slot.
    s->pixels = {};
  }
}

int MemoryDisplay::live_surfaces() const {
  return static_cast<int>(std::count_if(surfaces_.begin(), surfaces_.end(), [](const Surface& s) { return s.live; }));
}

uint8_t* MemoryDisplay::lock(int id, int* pitch) {
  Surface* s = surface(id);
  // A surface already locked cannot be locked again; rows are packed, so the pitch is the width.
  if (!s || s->locked || fail_lock) return nullptr;
  s->locked = true;
  *pitch = s->width;
  return s->pixels.data();
}

bool MemoryDisplay::unlock(int id) {
  Surface* s = surface(id);
  if (!s || !s->locked) return false;
  s->locked = false;
  // With fail_unlock the lock is still cleared, but failure is reported.
  return !fail_unlock;
}

void MemoryDisplay::set_colour_key(int id, bool key_255) {
  if (Surface* s = surface(id)) s->key = key_255;
}

bool MemoryDisplay::set_palette(const Palette& palette) {
  if (!open_ || fail_palette) return false;
  palette_ = palette;
  palette_attached_ = true;
  return true;
}

BlitResult MemoryDisplay::blit(int id, const Rect& src, int x, int y) {
  Surface* s = surface(id);
  if (!s || !open_) return BlitResult::failed;
  // A locked source gives busy, a missing one failed, so callers can tell them apart.
  if (s->locked) return BlitResult::busy;
  Rect r = src;
  // The source rectangle is first cut to the surface's own bounds.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, s->width);
  r.bottom = std::min(r.bottom, s->height);
  // Clip against the back buffer, moving the source with the destination.
  if (x < 0) r.left -= x, x = 0;
  if (y < 0) r.top -= y, y = 0;
  // At most kWidth - x columns fit; with x at or past kWidth, right ends at or before left and
  // nothing is copied.
  r.right = std::min(r.right, r.left + (kWidth - x));
  r.bottom = std::min(r.bottom, r.top + (kHeight - y));
  for (int sy = r.top; sy < r.bottom; ++sy) {
    const uint8_t* from = &s->pixels[size_t(sy) * size_t(s->width)];
    uint8_t* to = &back_[size_t(y + sy - r.top) * kWidth];
    for (int sx = r.left; sx < r.right; ++sx) {
      uint8_t p = from[sx];
      // With the key set, pixels of index 255 leave the back buffer as it was.
      if (s->key && p == 255) continue;
      to[x + sx - r.left] = p;
    }
  }
  return BlitResult::done;
}

void MemoryDisplay::fill_back(uint8_t index) { std::fill(back_.begin(), back_.end(), index); }

uint8_t* MemoryDisplay::lock_back(int* pitch) {
  // After close the buffers are empty, so this check also fails the lock.
  if (!open_ || back_.size() < size_t(kWidth) * kHeight) return nullptr;
  *pitch = kWidth;
  return back_.data();
}

bool MemoryDisplay::flip() {
  if (!open_) return false;
  // Swapping leaves the previous front in the back buffer; it is not cleared.
  front_.swap(back_);
  ++flips_;
  return true;
}

// ---- keyboard ----

bool ScriptedKeyboard::read(KeyState* keys) {
  if (!acquired_) return false;
  *keys = keys_;
  return true;
}

// ---- audio ----

bool RecordingAudio::open() {
  // The open is logged even when it fails.
  log("open");
  if (fail_open) return false;
  open_ = true;
  return true;
}

bool RecordingAudio::set_primary_format(int channels, int rate, int bits) {
  log("primary " + std::to_string(channels) + " " + std::to_string(rate) + " " + std::to_string(bits));
  // The request is logged either way but succeeds only while open.
  return open_ && !fail_primary;
}

void RecordingAudio::close() {
  log("close");
  open_ = false;
  buffers_.clear();
}

int RecordingAudio::create_buffer(const Sound& sound, unsigned flags) {
  // An empty sound fails too; fail_create_after counts down as in the display.
  if (!open_ || sound.samples.empty() || fail_create_after == 0) {
    log("create failed");
    return -1;
  }
  if (fail_create_after > 0) --fail_create_after;
  int id = next_++;
  // Buffer ids come from one counter shared with duplicates, are never reused and are not reset by
  // close.
  buffers_[id] = sound.samples.size();
  log("create " + std::to_string(id) + " flags=" + std::to_string(flags));
  return id;
}

int RecordingAudio::duplicate(int buffer) {
  auto it = buffers_.find(buffer);
  if (it == buffers_.end() || fail_duplicate_after == 0) {
    log("duplicate failed");
    // While duplicates are blocked, each failure uses up one of duplicate_failures; when it
    // reaches 0 the block lifts. With 0 and 2, two calls fail and the third works.
    if (fail_duplicate_after == 0 && duplicate_failures > 0 && --duplicate_failures == 0)
      fail_duplicate_after = -1;
    return -1;
  }
  if (fail_duplicate_after > 0) --fail_duplicate_after;
  int id = next_++;
  buffers_[id] = it->second;
  log("duplicate " + std::to_string(buffer) + " -> " + std::to_string(id));
  return id;
}

void RecordingAudio::release(int buffer) {
  // Releasing an unknown id is still logged.
  buffers_.erase(buffer);
  log("release " + std::to_string(buffer));
}

void RecordingAudio::play(int buffer, bool loop) {
  log("play " + std::to_string(buffer) + (loop ? " loop" : ""));
}

void RecordingAudio::stop(int buffer) { log("stop " + std::to_string(buffer)); }

void RecordingAudio::rewind(int buffer) { log("rewind " + std::to_string(buffer)); }

void RecordingAudio::set_volume(int buffer, int v) {
  log("volume " + std::to_string(buffer) + " " + std::to_string(v));
}

void RecordingAudio::set_pan(int buffer, int pan) {
  log("pan " + std::to_string(buffer) + " " + std::to_string(pan));
}

// ---- video ----

bool FakeVideo::open(const std::string& path) {
  opened = path;
  // The path is recorded even when opening fails; open also needs a successful init first.
  return inited_ && kp::file_exists(path);
}

bool FakeVideo::play() {
  if (fail_play) return false;
  playing_ = true;
  // Each play restarts the poll count toward completion.
  polls_ = 0;
  return true;
}

bool FakeVideo::completed() {
  if (!playing_) return false;
  // With polls_to_complete 3, the third poll after play returns true, as does every later one.
  return ++polls_ >= polls_to_complete;
}

// ---- settings ----

bool MemorySettings::read(const std::string& name, uint32_t* value) {
  // With `key` false every read fails, as with a missing settings key.
  if (!key) return false;
  auto it = values.find(name);
  if (it == values.end()) return false;
  *value = it->second;
  return true;
}

bool MemorySettings::write(const std::string& name, uint32_t value) {
  // Writes never create a missing key: they fail instead.
  if (!key || fail_writes) return false;
  values[name] = value;
  return true;
}

}  // namespace tarvesk
