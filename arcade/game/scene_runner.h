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
#include "game/craft.h"
#include "game/palette_fx.h"
#include "game/world.h"

namespace tarvesk {

constexpr int32_t kLoadingHoldMs = 3500;
constexpr int32_t kEndCraftExitMs = 3000, kEndFadeMs = 6000, kEndNextMs = 8000;
constexpr int32_t kGameOverEndTimer = 6000;
constexpr int32_t kCheatKeyWindowMs = 1000;
constexpr int32_t kEndingScrollMs = 30;

// The pause menu's lines.
enum MenuLine { MENU_RESUME = 0, MENU_MUSIC = 1, MENU_SOUND = 2, MENU_QUIT = 3 };

// The title's controls, by their place from the backdrop (kind 940).
enum TitleControl {
  TITLE_BACKDROP = 0, TITLE_MINIMISE, TITLE_QUIT, TITLE_SPEAKER_LEFT, TITLE_SPEAKER_SWAP, TITLE_SPEAKER_RIGHT,
  TITLE_SOUND_KNOB, TITLE_MUSIC_KNOB, TITLE_SOUND_SWITCH, TITLE_MUSIC_SWITCH, TITLE_JOYSTICK_SWITCH, TITLE_START,
  TITLE_CONTROLS
};
constexpr int kTitleLineGap = 34, kTitleColumnTop = 180, kTitleLayoutY = 640, kTitleColumnMs = 40;
constexpr int kTitleCentreX = 221, kTitleScoresX = 30;
constexpr int kEntryPromptY = 470, kEntryLineY = 520;
constexpr int32_t kButtonFrameMs = 100, kKnobFrameMs = 80, kSwitchFrameMs = 150;
constexpr int32_t kStartEndTimer = 6000;

// The title control under a point, -1 none (both bounds of every area inclusive).
int title_control_at(int x, int y);
// Where the new score goes in the table: before the first entry whose score is not
// higher; kHighScoreCount when it does not get in.
int high_score_place(const HighScores& table, uint32_t score);
// The table with the entry inserted there, the last one falling off.
HighScores insert_high_score(const HighScores& table, uint32_t score, const std::array<uint8_t, kNameGlyphs>& name);
// The glyphs of a high-score display line: six digits, a blank, the name.
std::vector<uint8_t> high_score_line(const HighScore& entry);
// The glyph a name-entry key adds (letters, digits, Space as the blank); -1 none.
int name_key_glyph(int code);
// A glyph's width on a line: its picture's width plus 2, a blank 12.
int glyph_advance(uint8_t glyph);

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

  Craft& craft() { return craft_; }
  bool menu_open() const { return menu_open_; }
  int menu_line() const { return menu_line_; }
  bool entering_name() const { return entering_; }
  const std::vector<uint8_t>& entry() const { return entry_; }
  int control_frame(int control) const { return control_frame_[size_t(control)]; }
  // The title's text column: the index of the next line to lay out, the glyphs shown.
  int column_next() const { return column_next_; }
  const std::vector<int>& column_slots() const { return column_slots_; }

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
  Controls read_controls(Game& game, const KeyState& keys) const;
  // The pause menu.
  void open_menu();
  void close_menu();
  void menu_input(Game& game, const KeyState& keys);
  void show_menu(Game& game);
  // The title: its controls under the mouse, the text column, the name entry.
  void title_load(Game& game);
  void title_frame(Game& game, const KeyState& keys, int32_t el);
  void title_mouse(Game& game, int32_t el);
  void title_action(Game& game, int control);
  void column_clear();
  void column_lay_out(Game& game, int y);
  void column_advance(Game& game, int32_t el);
  int line_of_glyphs(const std::vector<uint8_t>& glyphs, bool centred, int y, std::vector<int>* slots);
  void name_input(Game& game, const KeyState& keys);
  void show_entry(Game& game);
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
  int menu_line_ = 0;
  std::array<int, 4> menu_lines_{};
  std::array<int, 2> menu_bars_{};
  Craft craft_;
  // The title.
  std::array<int, TITLE_CONTROLS> control_slot_{};
  std::array<int, TITLE_CONTROLS> control_frame_{};
  std::array<int32_t, TITLE_CONTROLS> control_ms_{};
  int active_control_ = -1;
  bool active_right_ = false;  // a knob turned with the right button
  bool action_done_ = false;
  bool start_latched_ = false;
  bool fire_before_ = false;
  int knob_frames_ = 0;
  MouseState mouse_before_{};
  Cursor cursor_ = Cursor::arrow;
  int column_next_ = 0, column_last_y_ = 0;
  Divider column_div_;
  std::vector<int> column_slots_;
  bool entering_ = false;
  bool game_played_ = false;  // a game has ended since the last entry
  std::vector<uint8_t> entry_;
  std::vector<int> entry_slots_;
  Values kept_;  // the craft's extras, from scene 8 to scene 9
  bool fade_out_active_ = false;
  int menu_slot_ = -1;
};

}  // namespace tarvesk
