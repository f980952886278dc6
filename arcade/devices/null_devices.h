// Devices without hardware, for tests and headless runs: a simulated clock whose sleep
// advances time, a scripted window and input, an in-memory display, a recording audio
// device, a fake video that completes after a number of polls, in-memory settings, and
// recorded message boxes. Each can be told to fail where its real twin can.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "devices/devices.h"

namespace tarvesk {

// Time moves only through sleep_ms and advance; the 32-bit reading wraps as a millisecond tick
// count does.
class SimulatedClock : public Clock {
 public:
  explicit SimulatedClock(uint32_t start = 1000) : now_(start) {}
  uint32_t now_ms() override { return now_; }
  void sleep_ms(uint32_t ms) override {
    now_ += ms;
    slept_ += ms;
  }
  // Advancing moves time without counting as sleep.
  void advance(uint32_t ms) { now_ += ms; }
  uint64_t slept() const { return slept_; }

 private:
  uint32_t now_;
  // Total time slept, 64-bit so long runs do not wrap it.
  uint64_t slept_ = 0;
};

class FixedProbe : public SystemProbe {
 public:
  int level() override { return value; }
  // level() reports this value unchanged; tests set it to choose what the system offers.
  int value = kLevelJoystickReacquire;
};

class ScriptedWindow : public Window {
 public:
  bool create(const std::string& title, int width, int height) override;
  // Destroying leaves queued events and the title in place.
  void destroy() override { open_ = false; }
  bool minimised() override { return minimised_; }
  bool foreground() override { return foreground_; }
  bool next_event(WindowEvent* event) override;

  // Test side.
  void push(WindowEvent event) { events_.push_back(event); }
  // Minimising: the window loses the foreground and says so.
  void minimise() override;
  // Restoring queues an activate event with true, the opposite of minimise.
  void restore();
  bool fail_create = false;
  bool is_open() const { return open_; }
  const std::string& title() const { return title_; }
  // Successful create calls only.
  int created = 0;

 private:
  std::deque<WindowEvent> events_;
  // A new window counts as in the foreground and not minimised.
  bool open_ = false, minimised_ = false, foreground_ = true;
  std::string title_;
};

class MemoryDisplay : public Display {
 public:
  bool open() override;
  void close() override;
  bool set_mode(int bits) override;
  int create_surface(int width, int height) override;
  void release_surface(int surface) override;
  uint8_t* lock(int surface, int* pitch) override;
  bool unlock(int surface) override;
  void set_colour_key(int surface, bool key_255) override;
  bool set_palette(const Palette& palette) override;
  void detach_palette() override { palette_attached_ = false; }
  BlitResult blit(int surface, const Rect& source, int x, int y) override;
  void fill_back(uint8_t index) override;
  uint8_t* lock_back(int* pitch) override;
  void unlock_back() override {}
  bool flip() override;
  // Restoring only reports fail_restore; surfaces lost by a mode change stay lost.
  bool restore() override { return !fail_restore; }

  // Test side.
  bool fail_open = false, fail_mode = false, fail_restore = false, fail_palette = false;
  bool fail_lock = false, fail_unlock = false;
  int fail_create_after = -1;  // surfaces that may still be made; -1 = no limit
  bool is_open() const { return open_; }
  int bits() const { return bits_; }
  int flips() const { return flips_; }
  int live_surfaces() const;
  bool palette_attached() const { return palette_attached_; }
  const Palette& palette() const { return palette_; }
  const std::vector<uint8_t>& front() const { return front_; }
  const std::vector<uint8_t>& back() const { return back_; }

 private:
  // live goes false on release or mode change; locked blocks a second lock and any blit; key makes
  // index 255 transparent.
  struct Surface {
    int width = 0, height = 0;
    bool key = false, live = false, locked = false;
    std::vector<uint8_t> pixels;
  };
  Surface* surface(int id);
  bool open_ = false, palette_attached_ = false;
  int bits_ = 0, flips_ = 0;
  Palette palette_;
  // Indexed by surface id.
  std::vector<Surface> surfaces_;
  // Each holds kWidth * kHeight bytes while open and is empty after close.
  std::vector<uint8_t> front_, back_;
};

class ScriptedKeyboard : public Keyboard {
 public:
  // The assignment inside the expression marks the keyboard opened only when open succeeds;
  // acquire needs it.
  bool open() override { return !fail_open && (opened_ = true); }
  // Closing also drops the acquisition, so reads fail until reopened and reacquired.
  void close() override { opened_ = acquired_ = false; }
  bool acquire() override { return opened_ && !fail_acquire && (acquired_ = true); }
  void unacquire() override { acquired_ = false; }
  bool read(KeyState* keys) override;

  // Only the low 8 bits of the code are used: 0x11C sets entry 0x1C.
  void set_down(int code, bool down) { keys_[static_cast<size_t>(code & 0xFF)] = down ? 0x80 : 0; }
  bool fail_open = false, fail_acquire = false;
  bool acquired() const { return acquired_; }
  bool opened() const { return opened_; }

 private:
  // Every key starts up.
  KeyState keys_{};
  bool opened_ = false, acquired_ = false;
};

class ScriptedJoystick : public Joystick {
 public:
  // open fails until the test sets attached; acquire has no failure switch of its own.
  bool open() override { return attached && !fail_setup && (opened_ = true); }
  void close() override { opened_ = acquired_ = false; }
  bool acquire() override { return opened_ && (acquired_ = true); }
  void unacquire() override { acquired_ = false; }
  // Hands back whatever the test last put in `state`.
  bool poll(JoystickState* s) override {
    if (!acquired_) return false;
    *s = state;
    return true;
  }

  // Unattached by default, so the game starts without a joystick.
  bool attached = false, fail_setup = false;
  JoystickState state;
  bool acquired() const { return acquired_; }

 private:
  bool opened_ = false, acquired_ = false;
};

class ScriptedPointer : public Pointer {
 public:
  void show_cursor(bool shown) override { shown_ = shown; }
  void set_cursor(Cursor c) override { cursor_ = c; }
  MouseState mouse() override { return mouse_state; }

  MouseState mouse_state;
  bool shown() const { return shown_; }
  Cursor cursor() const { return cursor_; }

 private:
  // The cursor starts shown, as the arrow.
  bool shown_ = true;
  Cursor cursor_ = Cursor::arrow;
};

// Records every call as a line ("create 3 flags=3", "play 3 loop", ...).
class RecordingAudio : public Audio {
 public:
  bool open() override;
  bool set_primary_format(int channels, int rate, int bits) override;
  void close() override;
  int create_buffer(const Sound& sound, unsigned flags) override;
  int duplicate(int buffer) override;
  void release(int buffer) override;
  void play(int buffer, bool loop) override;
  void stop(int buffer) override;
  void rewind(int buffer) override;
  void set_volume(int buffer, int hundredths_db) override;
  void set_pan(int buffer, int pan) override;

  bool fail_open = false, fail_primary = false;
  // Buffers (or duplicates) that may still be made before making fails; -1 = no limit.
  int fail_create_after = -1, fail_duplicate_after = -1;
  // Failing duplicates before they work again; -1 = they keep failing.
  int duplicate_failures = -1;
  // One line per call, in call order.
  std::vector<std::string> calls;
  // Buffers and duplicates made, less those released or dropped by close.
  int live_buffers() const { return static_cast<int>(buffers_.size()); }
  bool is_open() const { return open_; }

 private:
  void log(const std::string& line) { calls.push_back(line); }
  bool open_ = false;
  int next_ = 0;
  std::map<int, size_t> buffers_;  // buffer -> sample bytes
};

// Completes after `polls_to_complete` polls once playing; opening a file that does not
// exist fails, as building a playback for it would.
class FakeVideo : public Video {
 public:
  // init must succeed before open can.
  bool init() override { return !fail_init && (inited_ = true); }
  bool open(const std::string& path) override;
  // Pausing never changes whether the video is playing.
  bool pause() override { return !fail_pause; }
  bool play() override;
  bool completed() override;
  // After stop, completed returns false.
  void stop() override { playing_ = false; }
  // Closing clears init too, so open fails until init is called again.
  void close() override { inited_ = playing_ = false; }

  int polls_to_complete = 3;
  bool fail_init = false, fail_pause = false, fail_play = false;
  // The last path passed to open.
  std::string opened;
  bool playing() const { return playing_; }

 private:
  bool inited_ = false, playing_ = false;
  int polls_ = 0;
};

class MemorySettings : public SettingsStore {
 public:
  // `key` stands for the existence of the settings key for reads, writes and this check alike.
  bool key_exists() override { return key; }
  bool read(const std::string& name, uint32_t* value) override;
  bool write(const std::string& name, uint32_t value) override;

  bool key = true;
  bool fail_writes = false;
  std::map<std::string, uint32_t> values;
};

struct ShownBox {
  std::string caption, text;
};

class RecordingBoxes : public MessageBoxes {
 public:
  // Boxes are recorded in the order shown; nothing waits for a reply.
  void show(const std::string& caption, const std::string& text) override { shown.push_back({caption, text}); }
  std::vector<ShownBox> shown;
};

class RecordingPriority : public Priority {
 public:
  void set_raised(bool r) override {
    raised = r;
    // Every call is recorded, including ones that repeat the current state.
    changes.push_back(r);
  }
  bool raised = false;
  std::vector<bool> changes;
};

// A whole set of null devices, wired into a Devices.
struct NullDevices {
  SimulatedClock clock;
  FixedProbe probe;
  ScriptedWindow window;
  MemoryDisplay display;
  ScriptedKeyboard keyboard;
  ScriptedJoystick joystick;
  ScriptedPointer pointer;
  RecordingAudio audio;
  FakeVideo video;
  MemorySettings settings;
  RecordingBoxes boxes;
  RecordingPriority priority;

  // The pointers refer to this struct's members, so it must outlive the Devices and must not be
  // moved or copied while they are in use.
  Devices devices() {
    return Devices{&clock, &probe, &window, &display, &keyboard, &joystick, &pointer,
                   &audio, &video, &settings, &boxes, &priority};
  }
};

}  // namespace tarvesk
