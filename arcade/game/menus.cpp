// The pause menu of a level and the title: its controls under the mouse, its text column
// and the high-score table's name entry.
#include <algorithm>

#include "game/scene_runner.h"

namespace tarvesk {

namespace {

// The pause menu's layout: panel at (250, 215), and menu line k at x 280 and y 255 + 30 k, so the
// four lines sit at 255, 285, 315 and 345.
constexpr int kMenuX = 250, kMenuY = 215, kMenuLineX = 280, kMenuLineY = 255, kMenuLineGap = 30;
// Volume bar k is drawn beside menu line k + 1 at x 410, 7 pixels below that line's top; bar 0
// lands at y 292 and bar 1 at y 322.
constexpr int kMenuBarX = 410, kMenuBarDy = 7;

// A title control's hit rectangle in screen pixels; both edges are inclusive on each axis.
struct Area {
  int control, x0, x1, y0, y1;
};
// title_control_at scans this table in order and takes the first match. A control that is missing
// here can never be clicked, whatever object shows it.
constexpr Area kAreas[] = {
    {TITLE_MINIMISE, 764, 777, 2, 15},        {TITLE_QUIT, 784, 797, 2, 15},
    {TITLE_SPEAKER_LEFT, 554, 575, 25, 47},   {TITLE_SPEAKER_SWAP, 595, 616, 25, 47},
    {TITLE_SPEAKER_RIGHT, 635, 656, 25, 47},  {TITLE_SOUND_KNOB, 582, 639, 61, 118},
    {TITLE_SOUND_SWITCH, 561, 604, 128, 206}, {TITLE_MUSIC_KNOB, 582, 639, 267, 324},
    {TITLE_MUSIC_SWITCH, 561, 604, 338, 416}, {TITLE_JOYSTICK_SWITCH, 677, 720, 485, 553},
    {TITLE_START, 548, 585, 472, 519},
};

bool is_knob(int c) { return c == TITLE_SOUND_KNOB || c == TITLE_MUSIC_KNOB; }
bool is_switch(int c) { return c == TITLE_SOUND_SWITCH || c == TITLE_MUSIC_SWITCH || c == TITLE_JOYSTICK_SWITCH; }

// The frame count comes from the kind kTitleBackdrop + c and is never below 1. This keeps the
// knob's modulo and the frames - 1 targets in title_mouse from dividing by zero or going negative.
int control_frames(int c) {
  const KindInfo* k = find_kind(sprite::kTitleBackdrop + c);
  return k ? std::max<int>(1, k->frames) : 1;
}

// Upper-case letters become glyphs 0 to 25 and digits become kGlyphDigit0 + digit. Every other
// character, including lower case and spaces, becomes kGlyphBlank; for example, "HI 5" gives 7, 8,
// blank, kGlyphDigit0 + 5.
std::vector<uint8_t> text_glyphs(const char* text) {
  std::vector<uint8_t> g;
  for (const char* c = text; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') g.push_back(static_cast<uint8_t>(*c - 'A'));
    else if (*c >= '0' && *c <= '9') g.push_back(static_cast<uint8_t>(kGlyphDigit0 + (*c - '0')));
    else g.push_back(kGlyphBlank);
  }
  return g;
}

}  // namespace

// ---- the rules of the title and the table ---------------------------------------------------

int title_control_at(int x, int y) {
  // Returns the first control whose rectangle holds the point, or -1. For example, (770, 10) falls
  // in 764..777 × 2..15 and gives TITLE_MINIMISE.
  for (const Area& a : kAreas)
    if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) return a.control;
  return -1;
}

// Takes the table to be ordered from highest score down. It returns the first row whose score is
// at or below the new one, so a tie goes above the older entry. For a table of 500, 300, 100, a
// score of 300 returns 1; a score below every row returns kHighScoreCount.
int high_score_place(const HighScores& table, uint32_t score) {
  for (int i = 0; i < kHighScoreCount; ++i)
    if (table[size_t(i)].score <= score) return i;
  return kHighScoreCount;
}

// Returns an unchanged copy when the score finds no place. Otherwise the rows from `at` down move
// one place lower, the last row drops off, and the new entry takes row `at`.
HighScores insert_high_score(const HighScores& table, uint32_t score, const std::array<uint8_t, kNameGlyphs>& name) {
  const int at = high_score_place(table, score);
  if (at >= kHighScoreCount) return table;
  HighScores out = table;
  // Each step reads from `table`, not `out`, so moving rows downwards never reads a row that was
  // already overwritten.
  for (int i = kHighScoreCount - 1; i > at; --i) out[size_t(i)] = table[size_t(i - 1)];
  out[size_t(at)] = HighScore{score, name};
  return out;
}

// The score is kept to its low six digits, with leading zeros: 42 shows as 000042 and 1234567 as
// 234567. Then come a blank and the name. Trailing blanks are dropped, so a name of all blanks
// leaves just the digits.
std::vector<uint8_t> high_score_line(const HighScore& e) {
  std::vector<uint8_t> g;
  uint32_t s = e.score % 1000000;
  std::array<uint8_t, 6> digits{};
  for (int i = 5; i >= 0; --i, s /= 10) digits[size_t(i)] = static_cast<uint8_t>(kGlyphDigit0 + s % 10);
  g.assign(digits.begin(), digits.end());
  g.push_back(kGlyphBlank);
  g.insert(g.end(), e.name.begin(), e.name.end());
  while (!g.empty() && g.back() == kGlyphBlank) g.pop_back();
  return g;
}

// Maps a key code to a name glyph: letters to 0..25, digits to kGlyphDigit0 + digit and Space to
// kGlyphBlank. Any other key gives -1, which name_input treats as not part of a name.
int name_key_glyph(int code) {
  // The table is searched one by one, so the letter key codes need not be consecutive or in
  // alphabetical order.
  static const uint8_t letters[26] = {kp::DIK_A, kp::DIK_B, kp::DIK_C, kp::DIK_D, kp::DIK_E, kp::DIK_F, kp::DIK_G,
                                      kp::DIK_H, kp::DIK_I, kp::DIK_J, kp::DIK_K, kp::DIK_L, kp::DIK_M, kp::DIK_N,
                                      kp::DIK_O, kp::DIK_P, kp::DIK_Q, kp::DIK_R, kp::DIK_S, kp::DIK_T, kp::DIK_U,
                                      kp::DIK_V, kp::DIK_W, kp::DIK_X, kp::DIK_Y, kp::DIK_Z};
  for (int i = 0; i < 26; ++i)
    if (letters[i] == code) return i;
  // DIK_1 to DIK_9 are taken as one run of codes. DIK_0 is handled on its own line, because glyph
  // digit 0 comes before 1.
  if (code >= kp::DIK_1 && code <= kp::DIK_9) return kGlyphDigit0 + 1 + (code - kp::DIK_1);
  if (code == kp::DIK_0) return kGlyphDigit0;
  if (code == kp::DIK_SPACE) return kGlyphBlank;
  return -1;
}

// Horizontal step for one glyph: the width of its picture frame plus 2. A glyph number at or
// beyond kGlyphs steps 12. A glyph whose kind or picture cannot be found steps 18 + 2 = 20.
int glyph_advance(uint8_t glyph) {
  if (glyph >= kGlyphs) return 12;
  const KindInfo* k = find_kind(kFirstGlyphKind + glyph);
  const PictureInfo* p = k ? find_picture(k->picture) : nullptr;
  return (p ? p->frame_w : 18) + 2;
}

// ---- the pause menu -------------------------------------------------------------------------

void SceneRunner::open_menu() {
  // Opening pauses the world and always selects the resume line, whatever was selected last time.
  menu_open_ = true;
  world_.flags.paused = true;
  menu_line_ = MENU_RESUME;
  menu_slot_ = world_.make_object(sprite::kPauseMenu, kMenuX, kMenuY);
  for (int k = 0; k < 4; ++k)
    menu_lines_[size_t(k)] = world_.make_object(sprite::kMenuLine, kMenuLineX, kMenuLineY + kMenuLineGap * k);
  for (int k = 0; k < 2; ++k)
    menu_bars_[size_t(k)] =
        world_.make_object(sprite::kVolumeBar, kMenuBarX, kMenuLineY + kMenuLineGap * (k + 1) + kMenuBarDy);
}

void SceneRunner::close_menu() {
  // Marks an object finished only if its slot is still live and still holds the expected kind. A
  // slot freed and reused by another object since the menu opened is left alone.
  auto drop = [&](int slot, int kind) {
    if (slot >= 0 && world_.object(slot).live && world_.object(slot).kind == kind) world_.object(slot).finished = true;
  };
  drop(menu_slot_, sprite::kPauseMenu);
  for (int s : menu_lines_) drop(s, sprite::kMenuLine);
  for (int s : menu_bars_) drop(s, sprite::kVolumeBar);
  // The slots are reset to -1 so that show_menu, and a second close_menu, touch no object.
  menu_slot_ = -1;
  menu_lines_.fill(-1);
  menu_bars_.fill(-1);
  menu_open_ = false;
  // Closing always clears the pause, whatever set it; the P key cannot pause while the menu is
  // open.
  world_.flags.paused = false;
}

void SceneRunner::show_menu(Game& game) {
  if (!menu_open_) return;
  const GameSettings& s = game.settings();
  for (int k = 0; k < 4; ++k) {
    const int slot = menu_lines_[size_t(k)];
    if (slot >= 0) world_.object(slot).frame = k + (k == menu_line_ ? 4 : 0);
  }
  // Index 0 is music and index 1 is sound, matching the order of the bars made in open_menu.
  const bool on[2] = {s.music_on, s.sound_on};
  const int volume[2] = {s.music_volume, s.sound_volume};
  for (int k = 0; k < 2; ++k) {
    const int slot = menu_bars_[size_t(k)];
    if (slot < 0) continue;
    // The volume, clamped to 0..9, is the bar's frame, and the bar is hidden while that sound is
    // switched off.
    world_.object(slot).frame = std::clamp(volume[k], 0, 9);
    world_.object(slot).hidden = !on[k];
  }
}

void SceneRunner::menu_input(Game& game, const KeyState& keys) {
  GameSettings& s = game.settings();
  // The music and sound lines can be selected only while that sound is on; the resume and quit
  // lines can always be selected.
  auto selectable = [&](int l) { return l == MENU_MUSIC ? s.music_on : l == MENU_SOUND ? s.sound_on : true; };
  // Walks from the current line in direction dir to the next selectable line, without wrapping
  // past either end. If there is none, the selection stays put and no sound plays.
  auto step_to = [&](int dir) {
    for (int l = menu_line_ + dir; l >= 0 && l < 4; l += dir)
      if (selectable(l)) {
        menu_line_ = l;
        play_pan(effect::kMenuMove, 0);
        return;
      }
  };
  if (pressed(keys, kp::DIK_UP)) step_to(-1);
  if (pressed(keys, kp::DIK_DOWN)) step_to(1);
  if (menu_line_ == MENU_MUSIC || menu_line_ == MENU_SOUND) {
    // Left and right pressed in the same frame cancel out to 0, so nothing changes and no sound
    // plays.
    const int change = (pressed(keys, kp::DIK_RIGHT) ? 1 : 0) - (pressed(keys, kp::DIK_LEFT) ? 1 : 0);
    if (change != 0) {
      int& v = menu_line_ == MENU_MUSIC ? s.music_volume : s.sound_volume;
      v = std::clamp(v + change, 0, 9);
      play_pan(effect::kMenuMove, 0);
      // The music volume is applied at once as decibels; v = 6 gives -13 × 3³ = -351. The sound
      // volume is simply read by the next play_at or play_pan.
      if (menu_line_ == MENU_MUSIC) set_music_volume(game, music_volume_db(v));
    }
  }
  // fire_before_ is saved by run_frame after this call. Resume acts on the frame fire goes down;
  // quit acts on the frame it is let go.
  const bool fire_now = world_.fire;
  if (menu_line_ == MENU_RESUME && fire_now && !fire_before_) {
    close_menu();
  } else if (menu_line_ == MENU_QUIT && !fire_now && fire_before_) {
    // Quitting ends the level as a lost game does: the title follows.
    close_menu();
    // game_over sets step_ to -1, so level_end's next step works out to 0, the title.
    game_over();
  }
}

// ---- the title ------------------------------------------------------------------------------

void SceneRunner::title_load(Game& game) {
  // The per-control state is reset for a fresh title: no object, frame 0 and no elapsed time for
  // each control.
  control_slot_.fill(-1);
  control_frame_.fill(0);
  control_ms_.fill(0);
  // Every object whose kind lies in kTitleBackdrop .. kTitleBackdrop + TITLE_CONTROLS - 1 becomes
  // that control's object. A later duplicate replaces an earlier one.
  for (int l = 0; l < kLayers; ++l)
    for (int slot : world_.layer(l)) {
      const int c = world_.object(slot).kind - sprite::kTitleBackdrop;
      if (c >= 0 && c < TITLE_CONTROLS) control_slot_[size_t(c)] = slot;
    }
  const GameSettings& s = game.settings();
  // Each switch starts at frame 0 when its setting is on and frame 3 when off; after that,
  // title_mouse animates it towards its target.
  control_frame_[TITLE_SOUND_SWITCH] = s.sound_on ? 0 : 3;
  control_frame_[TITLE_MUSIC_SWITCH] = s.music_on ? 0 : 3;
  control_frame_[TITLE_JOYSTICK_SWITCH] = s.joystick ? 0 : 3;
  active_control_ = -1;
  start_latched_ = false;
  action_done_ = false;
  // Seeding the previous mouse state with the current one keeps a button already held at load from
  // counting as a fresh press.
  mouse_before_ = game.devices().pointer->mouse();
  cursor_ = Cursor::arrow;
  column_slots_.clear();
  entry_slots_.clear();
  column_div_ = {};
  // While a name is being entered, only the prompt and the name are shown. The column is laid out
  // by name_input once the name is committed.
  if (entering_) {
    entry_.clear();
    show_entry(game);
    return;
  }
  // column_last_y_ starts one gap above kTitleColumnTop, so the first line lands exactly on it.
  // Lines follow one gap apart until the next would pass kTitleLayoutY.
  column_next_ = 0;
  column_last_y_ = kTitleColumnTop - kTitleLineGap;
  while (column_last_y_ + kTitleLineGap <= kTitleLayoutY) column_lay_out(game, column_last_y_ + kTitleLineGap);
}

// The width is summed first so a centred line can start at kTitleCentreX - width / 2; other lines
// start at kTitleScoresX. Glyphs at or beyond kGlyphs leave a gap with no object. A failed
// make_object is not recorded in slots.
int SceneRunner::line_of_glyphs(const std::vector<uint8_t>& glyphs, bool centred, int y, std::vector<int>* slots) {
  int width = 0;
  for (uint8_t g : glyphs) width += glyph_advance(g);
  int x = centred ? kTitleCentreX - width / 2 : kTitleScoresX;
  for (uint8_t g : glyphs) {
    if (g < kGlyphs) {
      const int slot = world_.make_object(kFirstGlyphKind + g, x, y);
      if (slot >= 0) slots->push_back(slot);
    }
    x += glyph_advance(g);
  }
  return width;
}

// Ends every glyph object of the scrolling column; the entry lines have their own list.
void SceneRunner::column_clear() {
  for (int slot : column_slots_) world_.object(slot).finished = true;
  column_slots_.clear();
}

// The column cycles through the title text lines and then the table rows. With 3 text lines and 10
// scores, count is 13, and index 5 lays out score row 2.
void SceneRunner::column_lay_out(Game& game, int y) {
  const auto lines = title_lines();
  const int count = static_cast<int>(lines.size()) + kHighScoreCount;
  const int index = column_next_ % count;
  if (index < static_cast<int>(lines.size())) {
    line_of_glyphs(text_glyphs(lines[size_t(index)]), true, y, &column_slots_);
  } else {
    line_of_glyphs(high_score_line(game.high_scores()[size_t(index) - lines.size()]), false, y, &column_slots_);
  }
  column_last_y_ = y;
  // column_next_ wraps, so after the last score row the title text starts again.
  column_next_ = (index + 1) % count;
}

// The column rises one pixel per kTitleColumnMs; the Divider keeps the leftover milliseconds, so
// the speed does not depend on the frame rate. It does not move during name entry.
void SceneRunner::column_advance(Game& game, int32_t el) {
  if (entering_) return;
  const int up = column_div_.add(el, kTitleColumnMs);
  if (up <= 0) return;
  // This compacts the list in place, keeping order. Glyphs that rise past -kTitleLineGap are
  // ended, and the rest move to the front.
  size_t keep = 0;
  for (int slot : column_slots_) {
    Object& o = world_.object(slot);
    o.y -= up;
    if (o.y < -kTitleLineGap) o.finished = true;
    else column_slots_[keep++] = slot;
  }
  column_slots_.resize(keep);
  // The bottom line's position moves up with the column, so the loop below adds a new line each
  // time a full gap opens below it.
  column_last_y_ -= up;
  while (column_last_y_ + kTitleLineGap <= kTitleLayoutY) column_lay_out(game, column_last_y_ + kTitleLineGap);
}

// Both entry lines are rebuilt from scratch, so the name shown always matches entry_ after any
// change.
void SceneRunner::show_entry(Game&) {
  for (int slot : entry_slots_) world_.object(slot).finished = true;
  entry_slots_.clear();
  line_of_glyphs(text_glyphs("NEW HIGH SCORE"), true, kEntryPromptY, &entry_slots_);
  line_of_glyphs(entry_, false, kEntryLineY, &entry_slots_);
}

// All 256 key codes are checked each frame, in code order, so several keys pressed in one frame
// are handled in that order. Letters beyond kNameGlyphs are ignored; Backspace on an empty name
// does nothing.
void SceneRunner::name_input(Game& game, const KeyState& keys) {
  bool changed = false;
  for (int code = 0; code < 256; ++code) {
    if (!pressed(keys, code)) continue;
    const int g = name_key_glyph(code);
    if (g >= 0 && entry_.size() < size_t(kNameGlyphs)) {
      entry_.push_back(static_cast<uint8_t>(g));
      changed = true;
    } else if (code == kp::DIK_BACK && !entry_.empty()) {
      entry_.pop_back();
      changed = true;
    } else if (code == kp::DIK_RETURN || code == kp::DIK_NUMPADENTER) {
      // The name is padded with blanks. entry_ never grows past kNameGlyphs, so the copy fits.
      std::array<uint8_t, kNameGlyphs> name;
      name.fill(kGlyphBlank);
      std::copy(entry_.begin(), entry_.end(), name.begin());
      // A negative score is stored as 0, and one too large for 32 bits as UINT32_MAX.
      const uint32_t score = static_cast<uint32_t>(std::clamp<int64_t>(world_.values.score, 0, UINT32_MAX));
      game.high_scores() = insert_high_score(game.high_scores(), score, name);
      // A failed write is reported at the end; the table in play keeps the entry.
      save_high_scores(game.data_path(kHighScoreFile), game.high_scores(), game.error());
      // Committing ends entry mode. From now on, global_keys reads the title keys again and
      // column_advance runs.
      entering_ = false;
      for (int slot : entry_slots_) world_.object(slot).finished = true;
      entry_slots_.clear();
      // The column starts again just above the scores, below the screen.
      column_clear();
      column_div_ = {};
      // The last text line is laid first, at kTitleLayoutY, so column_next_ wraps to the first
      // score row for the next line.
      column_next_ = static_cast<int>(title_lines().size()) - 1;
      column_lay_out(game, kTitleLayoutY);
      // Any keys after Return in this frame's scan are ignored.
      return;
    }
  }
  // The entry is redrawn once per frame, and only if the name changed.
  if (changed) show_entry(game);
}

void SceneRunner::title_action(Game& game, int c) {
  GameSettings& s = game.settings();
  Audio& a = *game.devices().audio;
  switch (c) {
    case TITLE_MINIMISE: game.devices().window->minimise(); break;
    case TITLE_QUIT: game.request_end(); break;
    // The test tone goes fully to one side, flipped by channel_sign; with channel_sign -1, the
    // left speaker button pans to +10000.
    case TITLE_SPEAKER_LEFT: play_pan(0, -10000 * s.channel_sign); break;
    case TITLE_SPEAKER_RIGHT: play_pan(0, 10000 * s.channel_sign); break;
    case TITLE_SPEAKER_SWAP: s.channel_sign = -s.channel_sign; break;
    // Only the flag changes; play_copy checks sound_on before each effect.
    case TITLE_SOUND_SWITCH: s.sound_on = !s.sound_on; break;
    case TITLE_MUSIC_SWITCH:
      s.music_on = !s.music_on;
      if (!s.music_on) {
        if (sounds_.music >= 0) a.stop(sounds_.music);
      } else {
        start_music(game);
      }
      break;
    case TITLE_JOYSTICK_SWITCH: s.joystick = !s.joystick; break;
    // Start mimics a finished level. level_end then counts on from kStartEndTimer, fades out and
    // loads step 1.
    case TITLE_START: {
      // A new game: the title ends as a level does, and step 1 follows.
      Flags& f = world_.flags;
      f.level_complete = true;
      f.scroll_end = true;
      f.level_start = false;
      end_timer_ = kStartEndTimer;
      break;
    }
    default: break;
  }
}

void SceneRunner::title_mouse(Game& game, int32_t el) {
  GameSettings& s = game.settings();
  Pointer& pointer = *game.devices().pointer;
  const MouseState m = pointer.mouse();
  // A control under the cursor that is not enabled is treated as no control at all. The speaker
  // buttons and sound knob need sound on, the music knob needs music on, and the sound and music
  // switches need their files. The joystick switch needs a joystick, and start needs no name entry
  // and no earlier latch.
  auto enabled = [&](int c) {
    switch (c) {
      case TITLE_SPEAKER_LEFT: case TITLE_SPEAKER_SWAP: case TITLE_SPEAKER_RIGHT: case TITLE_SOUND_KNOB:
        return s.sound_on;
      case TITLE_MUSIC_KNOB: return s.music_on;
      case TITLE_SOUND_SWITCH: return s.sound_files;
      case TITLE_MUSIC_SWITCH: return s.music_files;
      case TITLE_JOYSTICK_SWITCH: return game.joystick_present();
      case TITLE_START: return !entering_ && !start_latched_;
      default: return c > TITLE_BACKDROP && c < TITLE_CONTROLS;
    }
  };
  int over = title_control_at(m.x, m.y);
  if (over >= 0 && !enabled(over)) over = -1;
  // Knobs show the horizontal resize cursor, switches the vertical one and buttons a cross; empty
  // space shows the arrow.
  const Cursor want = over < 0 ? Cursor::arrow : is_knob(over) ? Cursor::size_we : is_switch(over) ? Cursor::size_ns
                                                                                                      : Cursor::cross;
  // The cursor is only set when it changes, not every frame.
  if (want != cursor_) {
    cursor_ = want;
    pointer.set_cursor(want);
  }
  // A press is a button that is down now but was up in the previous state.
  const bool left_press = m.left && !mouse_before_.left, right_press = m.right && !mouse_before_.right;
  mouse_before_ = m;
  // One control at a time takes a click.
  if (active_control_ < 0 && over >= 0 && (left_press || (right_press && is_knob(over)))) {
    active_control_ = over;
    // When both buttons go down in the same frame, the left one wins.
    active_right_ = !left_press;
    control_ms_[size_t(over)] = 0;
    knob_frames_ = 0;
    // Start only latches here, and its action waits for the button's animation. A knob acts while
    // it is held. Every other control acts on the press.
    if (over == TITLE_START) start_latched_ = true;
    else if (!is_knob(over)) title_action(game, over);
  }
  const bool held = active_control_ >= 0 && (active_right_ ? m.right : m.left);
  // Control 0 is neither animated nor copied to an object by these loops.
  for (int c = 1; c < TITLE_CONTROLS; ++c) {
    int& frame = control_frame_[size_t(c)];
    int32_t& ms = control_ms_[size_t(c)];
    const int frames = control_frames(c);
    // A knob turns only while it is the active control and its button is held. It moves one frame
    // per kKnobFrameMs and changes the volume by one on every third frame since the click.
    if (is_knob(c)) {
      if (c != active_control_ || !held) continue;
      ms += el;
      while (ms >= kKnobFrameMs) {
        ms -= kKnobFrameMs;
        // Adding frames - 1 and taking the modulo steps back without going negative; with 12
        // frames, frame 0 goes to 11.
        frame = (frame + (active_right_ ? 1 : frames - 1)) % frames;
        // A whole turn of the knob is one step of the volume.
        if (++knob_frames_ % 3 != 0) continue;
        int& v = c == TITLE_SOUND_KNOB ? s.sound_volume : s.music_volume;
        v = std::clamp(v + (active_right_ ? 1 : -1), 0, 9);
        if (c == TITLE_MUSIC_KNOB) set_music_volume(game, music_volume_db(v));
      }
    } else if (is_switch(c)) {
      // A switch moves one frame per kSwitchFrameMs towards frame 0 when on, or its last frame
      // when off.
      const bool on = c == TITLE_SOUND_SWITCH ? s.sound_on : c == TITLE_MUSIC_SWITCH ? s.music_on : s.joystick;
      const int target = on ? 0 : frames - 1;
      if (frame == target) {
        // Once settled, the timer is cleared so the next move starts with a full interval.
        ms = 0;
        continue;
      }
      ms += el;
      while (ms >= kSwitchFrameMs && frame != target) {
        ms -= kSwitchFrameMs;
        frame += frame < target ? 1 : -1;
      }
    } else {
      // A button sinks one frame per kButtonFrameMs while it is held, or while start is latched,
      // and rises back otherwise. Its frame stays within 0..frames - 1.
      const bool pushing = (c == active_control_ && held) || (c == TITLE_START && start_latched_);
      ms += el;
      while (ms >= kButtonFrameMs) {
        ms -= kButtonFrameMs;
        if (pushing && frame < frames - 1) ++frame;
        else if (!pushing && frame > 0) --frame;
      }
      // The start button goes through its frames, then the new game begins.
      if (c == TITLE_START && start_latched_ && frame >= frames - 1 && !action_done_) {
        action_done_ = true;
        title_action(game, TITLE_START);
      }
    }
  }
  // Letting go of the button frees the control for the next click and stops a knob.
  if (!held) active_control_ = -1;
  for (int c = 1; c < TITLE_CONTROLS; ++c) {
    const int slot = control_slot_[size_t(c)];
    if (slot >= 0) world_.object(slot).frame = control_frame_[size_t(c)];
  }
}

// The order is mouse, then name keys, then the column. A name committed this frame adds its column
// line before the column moves.
void SceneRunner::title_frame(Game& game, const KeyState& keys, int32_t el) {
  title_mouse(game, el);
  if (entering_) name_input(game, keys);
  column_advance(game, el);
}

}  // namespace tarvesk
