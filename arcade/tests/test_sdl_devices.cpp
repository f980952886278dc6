// The SDL back ends under SDL's dummy drivers: the window opens, the display presents
// what was flipped through the palette (read back from the renderer), a palette change
// alone shows at the next flip, busy blits stay busy, flips without a vertical blank are
// held to 60 a second on the game's clock, the video's pictures show in the 16-bit mode,
// the mixer runs on the audio device, a virtual joystick reads on the game's range, the
// cursors and the mouse work, and boxes go to standard error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/sdl/sdl_devices.h"
#include "kplatform/msgbox.h"

using namespace tarvesk;

namespace {

class SdlDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
};

Palette grey_with(uint8_t index, Rgb colour) {
  Palette p;
  for (size_t i = 0; i < 256; ++i) p.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  p.entries[index] = colour;
  return p;
}

// The colour at the centre of what the renderer shows.
Rgb centre(const SdlDisplay& d) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  EXPECT_TRUE(d.read_output(&rgb, &w, &h));
  if (rgb.empty()) return {};
  const size_t at = (size_t(h / 2) * size_t(w) + size_t(w / 2)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST_F(SdlDevices, ProbeFindsWhatTheGameNeeds) { EXPECT_GE(SdlProbe().level(), kLevelNeeded); }

TEST_F(SdlDevices, DisplayPresentsFlipsThroughThePalette) {
  SimulatedClock clock;
  SdlWindow window(false);
  ASSERT_TRUE(window.create("Tarvesk", 800, 600)) << SDL_GetError();
  EXPECT_STREQ(SDL_GetWindowTitle(window.handle()), "Tarvesk");
  SdlDisplay display(window, clock);
  ASSERT_TRUE(display.open()) << SDL_GetError();
  ASSERT_TRUE(display.set_palette(grey_with(7, {200, 30, 60})));
  int s = display.create_surface(100, 50);
  ASSERT_GE(s, 0);
  int pitch = 0;
  uint8_t* px = display.lock(s, &pitch);
  ASSERT_NE(px, nullptr);
  for (int y = 0; y < 50; ++y) std::fill(px + y * pitch, px + y * pitch + 100, uint8_t{7});
  // A locked surface is busy; after unlocking it blits.
  EXPECT_EQ(display.blit(s, Rect{0, 0, 100, 50}, 350, 275), BlitResult::busy);
  ASSERT_TRUE(display.unlock(s));
  display.fill_back(0);
  EXPECT_EQ(display.blit(s, Rect{0, 0, 100, 50}, 350, 275), BlitResult::done);
  ASSERT_TRUE(display.flip());
  EXPECT_EQ(display.presents(), 1);
  Rgb c = centre(display);
  EXPECT_EQ(c, (Rgb{200, 30, 60}));
  std::vector<uint8_t> front;
  display.front_rgb(&front);
  EXPECT_EQ(front[(300 * 800 + 400) * 3], 200);
  EXPECT_EQ(front[0], 0);
  // A fade frame: only the palette changes, and the next flip shows it.
  display.fill_back(0);
  display.blit(s, Rect{0, 0, 100, 50}, 350, 275);
  ASSERT_TRUE(display.set_palette(grey_with(7, {20, 240, 10})));
  ASSERT_TRUE(display.flip());
  EXPECT_EQ(centre(display), (Rgb{20, 240, 10}));
  display.close();
  window.destroy();
}

TEST_F(SdlDevices, FlipsWithoutVerticalBlankAreHeldToSixtyASecond) {
  SimulatedClock clock;
  SdlWindow window(false);
  ASSERT_TRUE(window.create("Tarvesk", 800, 600));
  SdlDisplay display(window, clock);
  ASSERT_TRUE(display.open());
  ASSERT_FALSE(display.vsync());  // the dummy display has no vertical blank
  const uint32_t start = clock.now_ms();
  for (int i = 0; i <= 60; ++i) ASSERT_TRUE(display.flip());
  EXPECT_EQ(clock.now_ms() - start, 1000u);  // 60 intervals of 16 or 17 ms, none lost
  // A slow frame is not made up for by the next ones.
  clock.advance(100);
  const uint32_t late = clock.now_ms();
  ASSERT_TRUE(display.flip());
  EXPECT_EQ(clock.now_ms(), late);
  ASSERT_TRUE(display.flip());
  EXPECT_GE(clock.now_ms() - late, 16u);
}

TEST_F(SdlDevices, VideoPicturesShowInTheSixteenBitMode) {
  SimulatedClock clock;
  SdlWindow window(false);
  ASSERT_TRUE(window.create("Tarvesk", 800, 600));
  SdlDisplay display(window, clock);
  ASSERT_TRUE(display.open());
  ASSERT_TRUE(display.set_mode(16));
  std::vector<uint8_t> rgb(size_t(320) * 240 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 10;
    rgb[i + 1] = 100;
    rgb[i + 2] = 250;
  }
  ASSERT_TRUE(display.show_rgb(rgb.data(), 320, 240));
  EXPECT_EQ(centre(display), (Rgb{10, 100, 250}));
  // Flips in the 16-bit mode leave the video's picture alone.
  ASSERT_TRUE(display.flip());
  EXPECT_EQ(centre(display), (Rgb{10, 100, 250}));
  ASSERT_TRUE(display.set_mode(8));
  EXPECT_FALSE(display.show_rgb(rgb.data(), 0, 240));
}

TEST_F(SdlDevices, MixerRunsOnTheAudioDevice) {
  SdlAudio audio;
  ASSERT_TRUE(audio.open()) << SDL_GetError();
  EXPECT_FALSE(audio.open());  // exclusive
  ASSERT_TRUE(audio.set_primary_format(2, 22050, 16)) << SDL_GetError();
  EXPECT_TRUE(audio.device_open());
  Sound s;
  s.format.channels = 1;
  s.format.bits = 8;
  s.format.block_align = 1;
  s.format.rate = 11025;
  s.samples.assign(11025 * 5, 200);
  int b = audio.create_buffer(s, BUFFER_VOLUME | BUFFER_PAN);
  ASSERT_GE(b, 0);
  audio.set_volume(b, -1000);
  audio.play(b, false);
  // The device pulls on its own thread: the voice moves on without anyone waiting for it.
  for (int i = 0; i < 300 && audio.mixer().position(b) == 0; ++i) SDL_Delay(10);
  EXPECT_GT(audio.mixer().position(b), 0);
  audio.stop(b);
  audio.release(b);
  audio.close();
  EXPECT_FALSE(audio.device_open());
  EXPECT_FALSE(audio.set_primary_format(2, 22050, 16));
}

TEST_F(SdlDevices, VirtualJoystickReadsOnTheGameRange) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  SdlJoystick none;
  if (SDL_NumJoysticks() == 0) {
    EXPECT_FALSE(none.open());
  }
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  {
    SdlJoystick joystick;
    ASSERT_TRUE(joystick.open());
    JoystickState state;
    EXPECT_FALSE(joystick.poll(&state));  // not acquired yet
    ASSERT_TRUE(joystick.acquire());
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualAxis(j, 0, 32767);
    SDL_JoystickSetVirtualAxis(j, 1, -16384);
    SDL_JoystickSetVirtualButton(j, 2, 1);
    ASSERT_TRUE(joystick.poll(&state));
    EXPECT_EQ(state.x, 1000);
    EXPECT_EQ(state.y, -500);
    EXPECT_EQ(state.buttons, (std::array<bool, 4>{false, false, true, false}));
    joystick.unacquire();
    EXPECT_FALSE(joystick.poll(&state));
  }
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(SdlDevices, WindowEventsBecomeTheGamesEvents) {
  SdlWindow window(false);
  ASSERT_TRUE(window.create("Tarvesk", 800, 600));
  WindowEvent e;
  while (window.next_event(&e)) {
  }
  auto window_event = [&](Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SDL_GetWindowID(window.handle());
    ev.window.event = what;
    SDL_PushEvent(&ev);
  };
  auto key = [](SDL_Scancode code, Uint16 mod) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = code;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  };
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  window_event(SDL_WINDOWEVENT_MOVED);  // nothing for the game
  window_event(SDL_WINDOWEVENT_RESTORED);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  key(SDL_SCANCODE_A, 0);  // keys are read as a state
  key(SDL_SCANCODE_PRINTSCREEN, 0);
  key(SDL_SCANCODE_F4, KMOD_LALT);
  window_event(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  struct Expected {
    WindowEventKind kind;
    bool active;
  } expected[] = {{WindowEventKind::activate, false}, {WindowEventKind::activate, true},
                  {WindowEventKind::activate, false}, {WindowEventKind::activate, true},
                  {WindowEventKind::print_key, false}, {WindowEventKind::system_key, false},
                  {WindowEventKind::close, false},    {WindowEventKind::close, false}};
  for (const Expected& x : expected) {
    ASSERT_TRUE(window.next_event(&e));
    EXPECT_EQ(e.kind, x.kind);
    EXPECT_EQ(e.active, x.active);
  }
  EXPECT_FALSE(window.next_event(&e));
}

TEST_F(SdlDevices, KeyboardCursorsMouseAndBoxes) {
  SdlKeyboard early;
  EXPECT_FALSE(early.open());  // no window, no keyboard
  SdlWindow window(false);
  ASSERT_TRUE(window.create("Tarvesk", 800, 600));
  SdlKeyboard keyboard;
  ASSERT_TRUE(keyboard.open());
  KeyState keys;
  EXPECT_FALSE(keyboard.read(&keys));
  ASSERT_TRUE(keyboard.acquire());
  keys.fill(0x11);
  ASSERT_TRUE(keyboard.read(&keys));
  EXPECT_EQ(keys, KeyState{});  // nothing is held on the dummy display
  SdlPointer pointer(window);
  for (Cursor c : {Cursor::arrow, Cursor::cross, Cursor::size_we, Cursor::size_ns}) pointer.set_cursor(c);
  pointer.show_cursor(false);
  MouseState m = pointer.mouse();
  EXPECT_GE(m.x, 0);
  EXPECT_LT(m.x, 800);
  EXPECT_FALSE(m.left);
  WindowEvent e;
  while (window.next_event(&e)) {
  }
  kp::message_box_clear_records();
  SdlBoxes boxes(window, true);
  boxes.show("Tarvesk - Error", "Can't read file (x).");
  ASSERT_EQ(kp::message_box_records().size(), 1u);
  EXPECT_EQ(kp::message_box_records()[0].text, "Can't read file (x).");
}

}  // namespace
