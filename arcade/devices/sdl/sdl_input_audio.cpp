// The SDL keyboard, joystick, mouse and cursors, and the mixer on SDL's audio callback.
#include <algorithm>

#include "devices/input_mapping.h"
#include "devices/sdl/sdl_devices.h"

namespace tarvesk {

// ---- keyboard ----

bool SdlKeyboard::open() {
  // The keyboard's state comes with the window's events.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // Opening only records that it can be read; nothing is held.
  open_ = true;
  return true;
}

void SdlKeyboard::close() { open_ = acquired_ = false; }

// Acquiring succeeds whenever the keyboard is open.
bool SdlKeyboard::acquire() { return open_ && (acquired_ = true); }

bool SdlKeyboard::read(KeyState* keys) {
  if (!acquired_) return false;
  // Pumping updates SDL's key table now, rather than waiting for the window's event loop.
  SDL_PumpEvents();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  // count bounds the scan to the table SDL hands back.
  key_state_of(state, count, keys);
  return true;
}

// ---- joystick ----

bool SdlJoystick::open() {
  // Closing first releases any device and subsystem reference from an earlier open.
  close();
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
  subsystem_ = true;
  // The break at the end of the body means only device 0 is ever tried.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_ && !joystick_; ++i) {
    if (SDL_IsGameController(i)) {
      controller_ = SDL_GameControllerOpen(i);
    } else if (SDL_Joystick* j = SDL_JoystickOpen(i)) {
      // Two axes and a button at least, as the game steers and fires with them.
      if (SDL_JoystickNumAxes(j) >= 2 && SDL_JoystickNumButtons(j) >= 1) joystick_ = j;
      else SDL_JoystickClose(j);
    }
    break;  // only the first attached device counts
  }
  // With no usable device the subsystem is shut again and open fails.
  if (!controller_ && !joystick_) {
    close();
    return false;
  }
  return true;
}

void SdlJoystick::close() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (joystick_) SDL_JoystickClose(joystick_);
  controller_ = nullptr;
  joystick_ = nullptr;
  acquired_ = false;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  subsystem_ = false;
}

// Acquiring re-checks the device, so an unplugged one cannot be acquired.
bool SdlJoystick::acquire() {
  const bool attached = (controller_ && SDL_GameControllerGetAttached(controller_)) ||
                        (joystick_ && SDL_JoystickGetAttached(joystick_));
  return acquired_ = attached;
}

bool SdlJoystick::poll(JoystickState* s) {
  if (!acquired_) return false;
  if (controller_) {
    SDL_GameControllerUpdate();
    // An unplugged device fails the poll and drops the acquisition; acquire must succeed again
    // before polls work.
    if (!SDL_GameControllerGetAttached(controller_)) return acquired_ = false;
    s->x = scale_axis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX));
    s->y = scale_axis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY));
    const SDL_GameControllerButton buttons[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                 SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
    for (size_t i = 0; i < 4; ++i) s->buttons[i] = SDL_GameControllerGetButton(controller_, buttons[i]) != 0;
    return true;
  }
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(joystick_)) return acquired_ = false;
  s->x = scale_axis(SDL_JoystickGetAxis(joystick_, 0));
  s->y = scale_axis(SDL_JoystickGetAxis(joystick_, 1));
  const int n = SDL_JoystickNumButtons(joystick_);
  // On a joystick with fewer than four buttons, the missing ones read as up.
  for (int i = 0; i < 4; ++i) s->buttons[size_t(i)] = i < n && SDL_JoystickGetButton(joystick_, i) != 0;
  return true;
}

// ---- mouse and cursors ----

SdlPointer::~SdlPointer() {
  // Cursors are created lazily by set_cursor; only those made are freed.
  for (SDL_Cursor*& c : cursors_)
    if (c) SDL_FreeCursor(c);
}

// The shell hides the cursor before its window exists: the wish is kept until the video
// subsystem is there to take it.
void SdlPointer::show_cursor(bool shown) {
  shown_ = shown;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SdlPointer::set_cursor(Cursor cursor) {
  static constexpr SDL_SystemCursor kSystem[4] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_CROSSHAIR,
                                                  SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
  const auto i = static_cast<size_t>(cursor);
  // Out-of-range cursors are ignored; before video is up nothing is set or remembered.
  if (i >= 4 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Reapplies the show wish kept by show_cursor, which may have come before video existed.
  SDL_ShowCursor(shown_ ? SDL_ENABLE : SDL_DISABLE);
  // Each system cursor is made once and reused; if creation fails the current cursor stays.
  if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(kSystem[i]);
  if (cursors_[i]) SDL_SetCursor(cursors_[i]);
}

MouseState SdlPointer::mouse() {
  MouseState m;
  int x = 0, y = 0, w = 0, h = 0;
  // ORing in the presses the window saw since the last call keeps clicks that were released
  // between polls.
  const Uint32 buttons = SDL_GetMouseState(&x, &y) | window_.take_mouse_presses();
  window_.size(&w, &h);
  window_to_picture(x, y, w, h, &m.x, &m.y);
  m.left = (buttons & SDL_BUTTON_LMASK) != 0;
  m.right = (buttons & SDL_BUTTON_RMASK) != 0;
  return m;
}

// ---- audio ----

bool SdlAudio::open() {
  // A second open while the subsystem is held fails.
  if (subsystem_) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_ = true;
  // A mixer failure undoes the subsystem start through close.
  if (!mixer_.open()) {
    close();
    return false;
  }
  return true;
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
  auto* a = static_cast<SdlAudio*>(self);
  // The byte count becomes frames of 16-bit samples: 4096 bytes in stereo is 4096 / 4 = 1024
  // frames.
  const size_t frame_bytes = sizeof(int16_t) * size_t(a->mixer_.output_channels());
  a->mixer_.pull(reinterpret_cast<int16_t*>(stream), size_t(length) / frame_bytes);
}

bool SdlAudio::set_primary_format(int channels, int rate, int bits) {
  if (!subsystem_ || !mixer_.set_primary_format(channels, rate, bits)) return false;
  // Setting a new format replaces any device already open.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;  // about 46 ms at 22050 Hz
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware runs at.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) return false;
  // Devices open paused; unpausing starts the callback pulling from the mixer.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  // The device is closed before the mixer, so the callback is no longer pulling while the mixer
  // closes.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.close();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

}  // namespace tarvesk
