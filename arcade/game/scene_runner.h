// The scenes as the shell runs them: loading a scene step (the blocking fades and holds
// on the loading picture through the game's clock, the files onto the devices, the fixed
// objects, the layout's pre-run), and the frame in its order: elapsed time, the ending's
// input, the palette flash, the keyboard and joystick, the fade-in, the scroll's end and
// the music's closing fade, the scroll, scene 9's wrap, the world, the flip, the global
// keys and the level-end timeline. Effects and music with their volume formulas.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/loading.h"
#include "game/palette_fx.h"
#include "game/world.h"

namespace tarvesk {

constexpr int32_t kLoadingHoldMs = 3500;
constexpr int32_t kEndCraftExitMs = 3000, kEndFadeMs = 6000, kEndNextMs = 8000;
constexpr int32_t kGameOverEndTimer = 6000;
constexpr int32_t kCheatKeyWindowMs = 1000;
constexpr int32_t kEndingScrollMs = 30;

class SceneRunner : public Scenes, public EffectSink, public FlashSink {
 public:
  SceneRunner() = default;
  ~SceneRunner() override = default;

  // Scenes.
  bool load(Game& game, int step) override;
  void run_frame(Game& game) override;
  bool restore_display(Game& game) override;
  void release_display(Game& game) override;
  void release_sound(Game& game) override;
  void play_effect(Game& game, int effect) override;

  // EffectSink, FlashSink (the object routines).
  void play_at(int effect, int x) override;
  void play_pan(int effect, int pan) override;
  void flash(Flash which) override { flash_.request(which); }

  // The game-over sequence: the level ends, the scroll stops, the game pauses, and the
  // title follows 2000 ms later (step -1 + 1).
  void game_over();

  World& world() { return world_; }
  const World& world() const { return world_; }
  int step() const { return step_; }
  int scene() const { return scene_; }
  int32_t end_timer() const { return end_timer_; }
  int music_volume() const { return music_volume_; }  // as last set on the music buffer
  bool end_music_playing() const { return end_music_on_; }
  int frames() const { return frames_; }
  const Palette& scene_palette() const { return scene_palette_; }
  const PaletteFlash& palette_flash() const { return flash_; }

 private:
  bool load_files(Game& game);
  void place_fixed_objects(Game& game);
  void show_loading(Game& game);
  void start_music(Game& game);
  void set_music_volume(Game& game, int volume);
  void play_copy(int effect, int pan, int64_t volume);
  void ending_input(const KeyState& keys, int32_t el);
  void global_keys(Game& game, const KeyState& keys);
  void level_end(Game& game, int32_t elapsed);
  void timed_sounds(int32_t elapsed);
  bool pressed(const KeyState& keys, int code) const { return (keys[size_t(code)] & 0x80) && !(prev_keys_[size_t(code)] & 0x80); }
  bool released(const KeyState& keys, int code) const { return !(keys[size_t(code)] & 0x80) && (prev_keys_[size_t(code)] & 0x80); }
  bool level() const { return step_ != 0 && scene_ != 10; }
  void set_palette(Game& game, const Palette& p);
  void release_pictures(Game& game);

  Game* game_ = nullptr;
  World world_;
  int step_ = 0, scene_ = 7;
  const SceneFiles* files_ = nullptr;
  const SceneInfo* info_ = nullptr;
  SceneSounds sounds_;
  std::array<int, kEffectSlots> next_copy_{};
  std::vector<SurfacePicture> pictures_;
  SurfacePicture loading_;
  int loading_draws_ = 0;
  Palette scene_palette_, loading_palette_, shown_palette_;
  FadeIn fade_in_;
  FadeOut fade_out_;
  PaletteFlash flash_;
  uint32_t frame_clock_ = 0;
  int frames_ = 0;
  bool first_title_frame_ = true;
  KeyState prev_keys_{};
  JoystickState joy_{}, prev_joy_{};
  bool end_music_on_ = false;
  bool closing_fade_read_ = false;
  int closing_fade_set_ = 0;
  int music_volume_ = 0;
  int32_t end_timer_ = 0;
  int timed_index_ = 0;
  int32_t timed_ms_ = 0;
  size_t passing_index_ = 0;
  size_t cheat_index_ = 0;
  uint32_t cheat_last_ = 0;
  bool ending_started_ = false;
  Divider ending_div_;
  bool menu_open_ = false;
  Values kept_;  // the craft's extras, from scene 8 to scene 9
  bool fade_out_active_ = false;
  int menu_slot_ = -1;
};

}  // namespace tarvesk
