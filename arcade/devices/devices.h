// The machine as the game sees it: small device interfaces, one object of each handed to
// the game. The null back ends (null_devices.h) run everything in memory for tests; the
// platform ones (platform_devices.h) and the window, display, input, audio and video back
// ends over SDL stand behind the same interfaces.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "data/palette.h"
#include "data/sound_file.h"
#include "kplatform/input.h"  // the DirectInput key codes, kp::DIK_*

namespace tarvesk {

// Milliseconds since some start, wrapping; sleeping goes through the clock so that a
// simulated clock advances instead of waiting.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t now_ms() = 0;
  virtual void sleep_ms(uint32_t ms) = 0;
};

// What the display, input and sound libraries offer, as the levels the game was written
// for: 0, 256, 512, 768 or 1792. Below 768 the game cannot run.
class SystemProbe {
 public:
  virtual ~SystemProbe() = default;
  virtual int level() = 0;
};

constexpr int kLevelNeeded = 768;
constexpr int kLevelJoystickReacquire = 1792;

// What reaches the one window, as the loop takes it.
enum class WindowEventKind {
  activate,      // activation changed: `active`
  close,         // the window is closed
  quit,          // the quit message: the loop ends with `code`
  print_key,     // the Print key: swallowed
  system_key,    // system keys and the system commands the game swallows
  sound_notice,  // the system's notices the game answers with effect 1
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::activate;
  bool active = false;
  int code = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  // A top-level 800 x 600 window titled `title`, shown and focused.
  virtual bool create(const std::string& title, int width, int height) = 0;
  virtual void destroy() = 0;
  virtual bool minimised() = 0;
  virtual bool foreground() = 0;
  // Minimises the window; the deactivation arrives as an event.
  virtual void minimise() = 0;
  // Takes the next event without waiting; false when there is none.
  virtual bool next_event(WindowEvent* event) = 0;
};

// An 8-bit palettised full-screen display (800 x 600) with one back buffer, off-screen
// surfaces, blits with colour key 255 and flips. Surfaces are numbered from 0.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

enum class BlitResult { done, busy, failed };

class Display {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  virtual ~Display() = default;
  // Exclusive full screen at 800 x 600 x `bits`, a flipping primary with one back buffer.
  virtual bool open() = 0;
  virtual void close() = 0;
  // The mode alone, for the video (16) and back (8); surfaces made before are lost.
  virtual bool set_mode(int bits) = 0;
  // -1 when it cannot be made.
  virtual int create_surface(int width, int height) = 0;
  virtual void release_surface(int surface) = 0;
  // Pixels of a surface, rows `pitch` bytes apart; nullptr when it cannot be locked.
  virtual uint8_t* lock(int surface, int* pitch) = 0;
  virtual bool unlock(int surface) = 0;
  virtual void set_colour_key(int surface, bool key_255) = 0;
  virtual bool set_palette(const Palette& palette) = 0;
  virtual void detach_palette() = 0;
  virtual BlitResult blit(int surface, const Rect& source, int x, int y) = 0;
  virtual void fill_back(uint8_t index) = 0;
  // The back buffer's pixels for effects drawn over it in place (the wave overlay),
  // rows `pitch` bytes apart; nullptr when it cannot be locked.
  virtual uint8_t* lock_back(int* pitch) = 0;
  virtual void unlock_back() = 0;
  virtual bool flip() = 0;
  // Surfaces lost while the program was inactive are restored.
  virtual bool restore() = 0;
};

// The keyboard by DirectInput scan codes (kp::DIK_*): byte 0x80 set while a key is down.
using KeyState = std::array<uint8_t, 256>;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool open() = 0;
  virtual void close() = 0;
  virtual bool acquire() = 0;
  virtual void unacquire() = 0;
  // False when the state cannot be read (the device is lost).
  virtual bool read(KeyState* keys) = 0;
};

struct JoystickState {
  int x = 0, y = 0;  // -1000..1000
  std::array<bool, 4> buttons{};
};

class Joystick {
 public:
  virtual ~Joystick() = default;
  // Finds the first attached joystick and sets it up (format, exclusive foreground use,
  // capabilities, axis ranges, acquisition); false when there is none or a step fails.
  virtual bool open() = 0;
  virtual void close() = 0;
  virtual bool acquire() = 0;
  virtual void unacquire() = 0;
  virtual bool poll(JoystickState* state) = 0;
};

enum class Cursor { arrow, cross, size_we, size_ns };

struct MouseState {
  int x = 0, y = 0;
  bool left = false, right = false;
};

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void show_cursor(bool shown) = 0;
  virtual void set_cursor(Cursor cursor) = 0;
  virtual MouseState mouse() = 0;
};

// Sound buffers over one mixer: static buffers of one sound each, duplicates sharing its
// samples, volume in hundredths of a decibel (0 loudest), pan -10000..10000.
enum BufferFlags : unsigned {
  BUFFER_VOLUME = 1,
  BUFFER_PAN = 2,
  BUFFER_SOFTWARE = 4,
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual bool open() = 0;  // exclusive use
  virtual bool set_primary_format(int channels, int rate, int bits) = 0;
  virtual void close() = 0;
  // -1 when it cannot be made.
  virtual int create_buffer(const Sound& sound, unsigned flags) = 0;
  virtual int duplicate(int buffer) = 0;
  virtual void release(int buffer) = 0;
  virtual void play(int buffer, bool loop) = 0;
  virtual void stop(int buffer) = 0;
  // Back to the first sample; a playing buffer goes on from there.
  virtual void rewind(int buffer) = 0;
  virtual void set_volume(int buffer, int hundredths_db) = 0;
  virtual void set_pan(int buffer, int pan) = 0;
};

// One video at a time, shown over the window.
class Video {
 public:
  virtual ~Video() = default;
  virtual bool init() = 0;                          // the player's own library
  virtual bool open(const std::string& path) = 0;   // builds the playback of a file
  virtual bool pause() = 0;
  virtual bool play() = 0;
  // One event without waiting: true when playback has completed.
  virtual bool completed() = 0;
  virtual void stop() = 0;
  virtual void close() = 0;                         // releases the playback and the library
};

// The settings store: 32-bit values under the game's one key. A missing key is reported
// as such, and a write never creates it.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool key_exists() = 0;
  virtual bool read(const std::string& name, uint32_t* value) = 0;
  virtual bool write(const std::string& name, uint32_t value) = 0;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void show(const std::string& caption, const std::string& text) = 0;
};

// The process's priority while active: normal or raised. Raised is never real time.
class Priority {
 public:
  virtual ~Priority() = default;
  virtual void set_raised(bool raised) = 0;
};

// Every device the game uses; the game owns none of them.
struct Devices {
  Clock* clock = nullptr;
  SystemProbe* probe = nullptr;
  Window* window = nullptr;
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  Joystick* joystick = nullptr;
  Pointer* pointer = nullptr;
  Audio* audio = nullptr;
  Video* video = nullptr;
  SettingsStore* settings = nullptr;
  MessageBoxes* boxes = nullptr;
  Priority* priority = nullptr;
};

}  // namespace tarvesk
