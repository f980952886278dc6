// The shell: start-up, the main loop's run states, activation, the video, the exit.
#include "core/game.h"

namespace tarvesk {

// Keeps its own copy of the device set in `dev_` but only a reference to the scenes, so the
// `Scenes` object must outlive the game.
Game::Game(const Devices& devices, Scenes& scenes, std::string data_dir)
    : dev_(devices), scenes_(scenes), data_dir_(std::move(data_dir)) {}

std::string Game::data_path(const std::string& name) const { return tarvesk::data_path(data_dir_, name); }

// Callers in `void` methods use `return fail(...)`. The next pass sees STATE_FATAL and runs
// fatal_exit, which saves the settings, releases everything and shows the box with this code and
// detail.
void Game::fail(int code, const std::string& detail) {
  error_.set(code, detail);
  state_ = STATE_FATAL;
}

void Game::set_priority(bool active) {
  // Raised only while active, and only on request; never to real time.
  if (settings_.high_priority && !settings_.nt) dev_.priority->set_raised(active);
}

// The order matters: the version level is checked before anything is made, then settings and high
// scores are read, then window, audio, display and input are opened. A false return always has an
// error set. A true return can still carry STATE_FATAL when the title fails to load, and the loop
// handles that.
bool Game::start_up() {
  level_ = dev_.probe->level();
  if (level_ < kLevelNeeded) {
    error_.set(ERR_DIRECTX_LEVEL);
    return false;
  }
  // A missing setting records error 0 but does not stop start-up, and missing high scores fall
  // back to the defaults.
  read_settings(*dev_.settings, &settings_, error_);
  if (!load_high_scores(data_path(kHighScoreFile), &high_scores_, error_))
    high_scores_ = default_high_scores();
  dev_.pointer->show_cursor(false);
  // Cleared after reading, so set_priority depends on `high_priority` alone.
  settings_.nt = false;

  if (!dev_.window->create(kTitle, Display::kWidth, Display::kHeight)) {
    error_.set(ERR_WINDOW);
    return false;
  }
  window_made_ = true;
  // The flag is set before `open`, so release_all also closes an audio device whose open or
  // primary format failed. The display, input and video flags follow the same rule.
  audio_made_ = true;
  if (!dev_.audio->open()) {
    error_.set(ERR_SOUND_INIT);
    return false;
  }
  if (!dev_.audio->set_primary_format(2, 22050, 16)) {
    error_.set(ERR_PRIMARY_SOUND_BUFFER);
    return false;
  }
  display_made_ = true;
  if (!dev_.display->open()) {
    error_.set(ERR_DISPLAY_INIT);
    return false;
  }
  set_priority(true);

  input_made_ = true;
  // The joystick is optional: any failure to open or acquire it closes it and leaves it absent.
  // The keyboard is required.
  joystick_present_ = dev_.joystick->open() && dev_.joystick->acquire();
  if (!joystick_present_) dev_.joystick->close();
  if (!dev_.keyboard->open() || !dev_.keyboard->acquire()) {
    error_.set(ERR_INPUT_INIT);
    return false;
  }
  // A stored joystick wish is dropped when no joystick answered.
  if (!joystick_present_) settings_.joystick = false;

  scene_step_ = 0;
  state_ = STATE_RUNNING;
  if (!scenes_.load(*this, 0)) state_ = STATE_FATAL;
  return true;
}

// Writes no settings. The second release inside exit_box does nothing, because release_all clears
// every flag it acts on.
void Game::finish_failed_start() {
  release_all();
  exit_box();
  ended_ = true;
}

int Game::run() {
  if (!start_up()) {
    finish_failed_start();
    return exit_code_;
  }
  while (pass()) {
  }
  return exit_code_;
}

// The one event is handled before the state's work, so a close or an activation already changes
// the branch taken in the same pass. A quit event ends at once with its exit code, with no box and
// no settings written.
bool Game::pass() {
  if (ended_) return false;
  WindowEvent event;
  if (dev_.window->next_event(&event)) {
    if (event.kind == WindowEventKind::quit) {
      exit_code_ = event.code;
      release_all();
      ended_ = true;
      return false;
    }
    handle(event);
  }
  switch (state_) {
    case STATE_RUNNING:
      scenes_.run_frame(*this);
      // The video starts only if the frame left the game running, so a frame that failed or asked
      // to end never starts it.
      if (state_ == STATE_RUNNING && video_flag_) start_video();
      break;
    case STATE_INACTIVE:
      dev_.clock->sleep_ms(kInactiveSleepMs);
      break;
    case STATE_REACTIVATING:
      reactivate();
      break;
    case STATE_FATAL:
      fatal_exit();
      return false;
    case STATE_VIDEO:
      poll_video();
      break;
    // A close event leads here. STATE_STARTING can only be seen when pass runs without a
    // successful start_up.
    case STATE_QUIT:
    case STATE_STARTING:
      ended_ = true;
      return false;
  }
  return true;
}

void Game::handle(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEventKind::close:
      set_priority(false);
      release_all();
      state_ = STATE_QUIT;
      break;
    case WindowEventKind::activate:
      activate(event.active);
      break;
    case WindowEventKind::sound_notice:
      // The notice plays effect 1 of the current scene.
      scenes_.play_effect(*this, 1);
      break;
    case WindowEventKind::print_key:
    case WindowEventKind::system_key:
    case WindowEventKind::quit:
      break;
  }
}

void Game::activate(bool active) {
  // A program on its way out stays on it: activation never undoes a failure or a close.
  if (state_ == STATE_FATAL || state_ == STATE_QUIT || state_ == STATE_STARTING) return;
  if (active) {
    // Activation counts only when the window is in the foreground and not minimised. The real
    // restore happens on the next pass, through STATE_REACTIVATING.
    if (!dev_.window->foreground() || dev_.window->minimised()) return;
    state_ = STATE_REACTIVATING;
    dev_.pointer->set_cursor(Cursor::arrow);
    dev_.pointer->show_cursor(on_title());
    return;
  }
  // Losing focus without being minimised changes nothing. The video is marked paused only when
  // pausing succeeded, so reactivate resumes only what it really paused.
  if ((state_ == STATE_RUNNING || state_ == STATE_VIDEO) && dev_.window->minimised()) {
    if (video_running_ && dev_.video->pause()) video_paused_ = true;
    set_priority(false);
    dev_.keyboard->unacquire();
    if (joystick_present_) dev_.joystick->unacquire();
    state_ = STATE_INACTIVE;
    dev_.pointer->show_cursor(true);
  }
}

void Game::close() {
  set_priority(false);
  release_all();
  state_ = STATE_QUIT;
  ended_ = true;
}

// Only acts while a scene runs; a loss during the video or while inactive is ignored.
void Game::input_lost() {
  if (state_ != STATE_RUNNING) return;
  set_priority(false);
  dev_.keyboard->unacquire();
  if (joystick_present_) dev_.joystick->unacquire();
  state_ = STATE_INACTIVE;
  dev_.pointer->show_cursor(true);
}

void Game::reactivate() {
  set_priority(true);
  // While the video is running the scene's surfaces stay released, because start_video already
  // gave them up. Only a running scene restores them.
  if (video_running_) {
    state_ = STATE_VIDEO;
  } else {
    if (!scenes_.restore_display(*this)) {
      state_ = STATE_FATAL;
      return;
    }
    state_ = STATE_RUNNING;
  }
  dev_.keyboard->acquire();
  // The joystick is acquired again only from level `kLevelJoystickReacquire` on.
  if (joystick_present_ && level_ >= kLevelJoystickReacquire) dev_.joystick->acquire();
  if (video_running_ && video_paused_) {
    video_paused_ = false;
    if (!dev_.video->play()) return fail(ERR_VIDEO_RESUME, " (video)");
  }
  if (on_title()) dev_.pointer->show_cursor(true);
}

// The order is: release the scene's surfaces, set up the video, switch the display to 16 bits,
// wait, open the file, then pause before playing. Every failure ends the game with the detail "
// (video)", for example "Can't play video (video)".
void Game::start_video() {
  scenes_.release_display(*this);
  video_made_ = true;
  if (!dev_.video->init()) return fail(ERR_VIDEO_COM, " (video)");
  if (!dev_.display->set_mode(16)) return fail(ERR_DISPLAY_INIT, " (video)");
  dev_.clock->sleep_ms(kVideoStartWaitMs);
  if (!dev_.video->open(data_path(kVideoFile))) return fail(ERR_VIDEO_GRAPH, " (video)");
  if (!dev_.video->pause()) return fail(ERR_VIDEO_PAUSE_START, " (video)");
  if (!dev_.video->play()) return fail(ERR_VIDEO_PLAY, " (video)");
  video_running_ = true;
  video_paused_ = false;
  state_ = STATE_VIDEO;
}

// Called every pass while in STATE_VIDEO and does nothing until the video has finished. It then
// closes the video, returns the display to 8 bits and loads the next scene.
void Game::poll_video() {
  if (!dev_.video->completed()) return;
  dev_.video->stop();
  dev_.clock->sleep_ms(kVideoEndWaitMs);
  dev_.video->close();
  video_running_ = false;
  video_made_ = false;
  scenes_.release_display(*this);
  if (!dev_.display->set_mode(8)) return fail(ERR_DISPLAY_INIT, " (game)");
  dev_.display->detach_palette();
  // The step after 9 is 1, not 0, so the title is not shown again: 3 becomes 4, and 9 becomes 1.
  scene_step_ = scene_step_ == 9 ? 1 : scene_step_ + 1;
  video_flag_ = false;
  state_ = STATE_RUNNING;
  if (!scenes_.load(*this, scene_step_)) state_ = STATE_FATAL;
}

// The only path that writes the settings back. A write failure can record its own error before the
// box is shown.
void Game::fatal_exit() {
  dev_.pointer->show_cursor(false);
  set_priority(false);
  write_settings(*dev_.settings, settings_, error_);
  release_all();
  exit_box();
  ended_ = true;
}

// Releases in a fixed order: input, then the scene surfaces before the display, the scene buffers
// before audio, the video, and the window last. Each flag is cleared once its part is released, so
// repeated calls are harmless.
void Game::release_all() {
  if (input_made_) {
    dev_.keyboard->unacquire();
    dev_.keyboard->close();
    if (joystick_present_) {
      dev_.joystick->unacquire();
      dev_.joystick->close();
    }
    input_made_ = false;
  }
  if (display_made_) {
    scenes_.release_display(*this);
    dev_.display->close();
    display_made_ = false;
  }
  if (audio_made_) {
    scenes_.release_sound(*this);
    dev_.audio->close();
    audio_made_ = false;
  }
  if (video_made_) {
    dev_.video->close();
    video_made_ = false;
    video_running_ = false;
  }
  if (window_made_) {
    dev_.window->destroy();
    window_made_ = false;
  }
}

void Game::exit_box() {
  release_all();
  // The cursor hidden at start-up is shown again so the box can be answered.
  if (error_.none()) return;
  dev_.pointer->show_cursor(true);
  dev_.boxes->show(kErrorCaption, format_error(error_.code, error_.detail));
}

}  // namespace tarvesk
