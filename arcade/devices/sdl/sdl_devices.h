// The game's devices on SDL2: the window with its events, the 8-bit display presented
// through a texture with the current palette, the keyboard, the first joystick or game
// controller, the mouse and its four cursors, the mixer on an SDL audio callback, and a
// probe of what SDL offers. Each starts and stops the SDL subsystem it needs, so they
// work under SDL's dummy drivers as well as on a real display.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "devices/null_devices.h"
#include "video/player.h"

namespace tarvesk {

// Video, events and joysticks as the levels the game asks for: 768 when a window and
// its events can be had, 1792 with joysticks too; nothing is kept.
class SdlProbe : public SystemProbe {
 public:
  int level() override;
};

class SdlWindow : public Window {
 public:
  explicit SdlWindow(bool full_screen) : full_screen_(full_screen) {}
  ~SdlWindow() override { destroy(); }
  bool create(const std::string& title, int width, int height) override;
  void destroy() override;
  bool minimised() override;
  bool foreground() override;
  void minimise() override;
  // Takes SDL's events until one matters to the game (or none is left).
  bool next_event(WindowEvent* event) override;

  SDL_Window* handle() const { return window_; }
  // Where the game's picture is: the window's drawable size.
  void size(int* width, int* height) const;
  // The mouse buttons pressed since the last call (SDL_BUTTON masks): a click shorter than
  // a frame still counts.
  uint32_t take_mouse_presses() {
    const uint32_t p = mouse_presses_;
    mouse_presses_ = 0;
    return p;
  }

 private:
  uint32_t mouse_presses_ = 0;
  bool full_screen_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
};

// The display: surfaces, locks, blits with colour key 255 and the back buffer are the
// in-memory display's (with its busy and failure statuses); flipping presents the new
// front buffer through the palette, scaled to the window with black bars. In the
// 16-bit mode the video's pictures are shown instead. Flips wait for the vertical
// blank where the renderer has it, else they are held to 60 a second.
class SdlDisplay : public MemoryDisplay, public VideoScreen {
 public:
  static constexpr int kFlipsPerSecond = 60;
  SdlDisplay(SdlWindow& window, Clock& clock) : window_(window), clock_(clock) {}
  ~SdlDisplay() override { close(); }
  bool open() override;
  void close() override;
  bool flip() override;
  bool show_rgb(const uint8_t* rgb, int width, int height) override;

  bool vsync() const { return vsync_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int presents() const { return presents_; }
  // The front buffer through the current palette, RGB rows from the top.
  void front_rgb(std::vector<uint8_t>* rgb) const;
  // What the renderer shows, read back from it (RGB, the output's size).
  bool read_output(std::vector<uint8_t>* rgb, int* width, int* height) const;

 private:
  bool present_texture(SDL_Texture* texture);
  void pace();

  SdlWindow& window_;
  Clock& clock_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;  // 800 x 600, from the palettised front buffer
  SDL_Texture* video_ = nullptr;    // the video's pictures, at their own size
  int video_width_ = 0, video_height_ = 0;
  bool vsync_ = false;
  int presents_ = 0;
  uint32_t last_flip_ = 0, pace_rest_ = 0;
  bool paced_ = false;
  std::vector<uint32_t> converted_;
};

class SdlKeyboard : public Keyboard {
 public:
  bool open() override;
  void close() override;
  bool acquire() override;
  void unacquire() override { acquired_ = false; }
  bool read(KeyState* keys) override;

 private:
  bool open_ = false, acquired_ = false;
};

// The first game controller (left stick, buttons A, B, X, Y) or else the first joystick
// (its first two axes and first four buttons).
class SdlJoystick : public Joystick {
 public:
  ~SdlJoystick() override { close(); }
  bool open() override;
  void close() override;
  bool acquire() override;
  void unacquire() override { acquired_ = false; }
  bool poll(JoystickState* state) override;

 private:
  bool subsystem_ = false, acquired_ = false;
  SDL_GameController* controller_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
};

class SdlPointer : public Pointer {
 public:
  explicit SdlPointer(SdlWindow& window) : window_(window) {}
  ~SdlPointer() override;
  void show_cursor(bool shown) override;
  void set_cursor(Cursor cursor) override;
  MouseState mouse() override;

 private:
  SdlWindow& window_;
  SDL_Cursor* cursors_[4] = {};
  bool shown_ = true;
};

// The mixer behind an SDL audio device: opened at the primary format, pulled by SDL's
// callback. Every Audio call goes to the mixer.
class SdlAudio : public Audio {
 public:
  ~SdlAudio() override { close(); }
  bool open() override;
  bool set_primary_format(int channels, int rate, int bits) override;
  void close() override;
  int create_buffer(const Sound& sound, unsigned flags) override { return mixer_.create_buffer(sound, flags); }
  int duplicate(int buffer) override { return mixer_.duplicate(buffer); }
  void release(int buffer) override { mixer_.release(buffer); }
  void play(int buffer, bool loop) override { mixer_.play(buffer, loop); }
  void stop(int buffer) override { mixer_.stop(buffer); }
  void rewind(int buffer) override { mixer_.rewind(buffer); }
  void set_volume(int buffer, int v) override { mixer_.set_volume(buffer, v); }
  void set_pan(int buffer, int pan) override { mixer_.set_pan(buffer, pan); }

  Mixer& mixer() { return mixer_; }
  bool device_open() const { return device_ != 0; }

 private:
  static void callback(void* self, Uint8* stream, int length);
  Mixer mixer_;
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
};

// Message boxes: a real box while a display is there, else the platform's (recorded and
// written to standard error).
class SdlBoxes : public MessageBoxes {
 public:
  SdlBoxes(SdlWindow& window, bool headless) : window_(window), headless_(headless) {}
  void show(const std::string& caption, const std::string& text) override;

 private:
  SdlWindow& window_;
  bool headless_;
};

}  // namespace tarvesk
