// The one game object: start-up, the run states the main loop drives, activation and
// minimising, the video between scenes, and the exit with its error box. The scenes
// themselves stand behind `Scenes`; every device behind the interfaces of devices.h.
#pragma once
#include <cstdint>
#include <string>

#include "core/settings.h"
#include "data/data_files.h"
#include "data/errors.h"
#include "data/high_scores.h"
#include "devices/devices.h"

namespace tarvesk {

enum RunState : int {
  STATE_STARTING = 0,
  STATE_RUNNING = 1,       // a scene runs
  STATE_INACTIVE = 2,      // minimised
  STATE_REACTIVATING = 3,
  STATE_FATAL = 5,         // ends with the settings saved and the error box
  STATE_VIDEO = 6,
  STATE_QUIT = 7,          // ends at once
};

constexpr const char* kTitle = "Tarvesk";
constexpr const char* kErrorCaption = "Tarvesk - Error";
constexpr const char* kVideoFile = "e.tvd";
constexpr uint32_t kInactiveSleepMs = 10;
constexpr uint32_t kVideoStartWaitMs = 2000;
constexpr uint32_t kVideoEndWaitMs = 1000;

class Game;

// The scene machine as the shell drives it. A failing call sets the game's error.
class Scenes {
 public:
  virtual ~Scenes() = default;
  // Loads the scene of a step (0 the title .. 9 the ending).
  virtual bool load(Game& game, int step) = 0;
  virtual void run_frame(Game& game) = 0;
  // Restores the scene's surfaces after the program was inactive.
  virtual bool restore_display(Game& game) = 0;
  // Releases the scene's surfaces (before the video, and at the end).
  virtual void release_display(Game& game) = 0;
  // Releases the scene's effect and music buffers (at the end).
  virtual void release_sound(Game& game) = 0;
  virtual void play_effect(Game& game, int effect) = 0;
};

class Game {
 public:
  Game(const Devices& devices, Scenes& scenes, std::string data_dir = kDefaultDataDir);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Start-up, the loop until it ends, and the exit; the exit code of the loop.
  int run();
  // Start-up in its order; false when the program must end (call finish_failed_start).
  bool start_up();
  void finish_failed_start();
  // One pass of the loop: at most one window event, then the run state's work. False
  // once the loop has ended.
  bool pass();

  // For the scenes.
  const Devices& devices() const { return dev_; }
  ErrorState& error() { return error_; }
  GameSettings& settings() { return settings_; }
  HighScores& high_scores() { return high_scores_; }
  std::string data_path(const std::string& name) const;
  const std::string& data_dir() const { return data_dir_; }
  int scene_step() const { return scene_step_; }
  // The scene that ends chooses the step the shell's next load is for.
  void set_scene_step(int step) { scene_step_ = step; }
  bool on_title() const { return scene_step_ == 0; }
  void raise_video_flag() { video_flag_ = true; }
  bool video_flag() const { return video_flag_; }
  // A failure that ends the game: sets the code and detail and enters state 5.
  void fail(int code, const std::string& detail = {});
  // The game asks to end (through state 5, with the settings saved).
  void request_end() { state_ = STATE_FATAL; }
  // Ends as a closed window does: priority restored, everything released, no box.
  void close();
  // The input was lost while running: the program goes inactive as if minimised.
  void input_lost();

  RunState state() const { return state_; }
  int level() const { return level_; }
  bool joystick_present() const { return joystick_present_; }
  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }

 private:
  void handle(const WindowEvent& event);
  void activate(bool active);
  void reactivate();
  void start_video();
  void poll_video();
  void fatal_exit();
  void release_all();
  void exit_box();
  void set_priority(bool active);

  Devices dev_;
  Scenes& scenes_;
  std::string data_dir_;
  ErrorState error_;
  GameSettings settings_;
  HighScores high_scores_ = default_high_scores();
  RunState state_ = STATE_STARTING;
  int level_ = 0;
  int scene_step_ = 0;
  bool video_flag_ = false;
  bool video_running_ = false, video_paused_ = false;
  bool joystick_present_ = false;
  bool ended_ = false;
  int exit_code_ = 0;
  // What start-up has made, so that releasing is safe at any point and only once.
  bool window_made_ = false, audio_made_ = false, display_made_ = false, input_made_ = false,
       video_made_ = false;
};

}  // namespace tarvesk
