// Loading a scene and running its frames.
#include "game/scene_runner.h"

#include <algorithm>

#include "data/data_files.h"
#include "data/palette.h"

namespace tarvesk {

namespace {

// Ending roll line i starts at x 100, y 620 + 70 i; the third line starts at 760.
constexpr int kRollX = 100, kRollTop = 620, kRollGap = 70;

}  // namespace

// ---- effects and music -------------------------------------------------------------------

void SceneRunner::play_copy(int effect, int pan, int64_t volume) {
  // Nothing plays without a game, the scene's file list or sound switched on.
  if (!game_ || !files_ || !game_->settings().sound_on) return;
  // Slots beyond the scene's count, or never loaded, play nothing.
  if (effect < 0 || effect >= files_->effect_count || effect >= static_cast<int>(kEffectSlots)) return;
  // Each effect has several buffers, used in turn, so a repeat does not cut off the one still
  // playing. The chosen buffer is stopped and rewound, so once all are busy, the one played
  // longest ago restarts.
  auto& copies = sounds_.effects[size_t(effect)];
  if (copies.empty() || volume < kSilence) return;
  int& n = next_copy_[size_t(effect)];
  // The stored index is pulled back into range, because the number of copies can differ after
  // sounds are reloaded.
  if (n < 0 || n >= static_cast<int>(copies.size())) n = 0;
  const int buffer = copies[size_t(n)];
  n = (n + 1) % static_cast<int>(copies.size());
  Audio& a = *game_->devices().audio;
  a.stop(buffer);
  a.rewind(buffer);
  a.set_pan(buffer, pan);
  a.set_volume(buffer, static_cast<int>(volume));
  a.play(buffer, false);
}

// Pan and volume depend on x. Near the centre, for example x 600, the pan is 800 and the distance
// term is 0. A sound volume of 5 then gives -123 × 4² = -1968.
void SceneRunner::play_at(int effect, int x) {
  if (!game_) return;
  const GameSettings& s = game_->settings();
  play_copy(effect, effect_pan(x, s.channel_sign), effect_volume(x, std::max(0, s.sound_volume)));
}

void SceneRunner::play_pan(int effect, int pan) {
  if (!game_) return;
  // Volume is worked out as at x 400, the middle, so only the sound volume lowers it.
  play_copy(effect, std::clamp(pan, -10000, 10000), effect_volume(400, std::max(0, game_->settings().sound_volume)));
}

void SceneRunner::play_effect(Game& game, int effect) {
  // game_ is set first because play_copy reads the settings and the audio through it.
  game_ = &game;
  play_pan(effect, 0);
}

void SceneRunner::set_music_volume(Game& game, int volume) {
  // The value is kept for the end music's start and for the closing fade, and goes to both music
  // buffers.
  music_volume_ = volume;
  Audio& a = *game.devices().audio;
  if (sounds_.music >= 0) a.set_volume(sounds_.music, volume);
  if (sounds_.end_music >= 0) a.set_volume(sounds_.end_music, volume);
}

void SceneRunner::start_music(Game& game) {
  // Does nothing when music is off or none is loaded; the volume is set before the looping play
  // starts.
  if (!game.settings().music_on || sounds_.music < 0) return;
  set_music_volume(game, music_volume_db(std::max(0, game.settings().music_volume)));
  game.devices().audio->play(sounds_.music, true);
}

// ---- loading -----------------------------------------------------------------------------

void SceneRunner::set_palette(Game& game, const Palette& p) {
  // The palette is kept so restore_display and level_end's fade-out can work from what is on
  // screen.
  shown_palette_ = p;
  game.devices().display->set_palette(p);
}

void SceneRunner::release_pictures(Game& game) {
  Display& d = *game.devices().display;
  for (SurfacePicture& p : pictures_)
    if (p.surface >= 0) d.release_surface(p.surface);
  pictures_.clear();
  // The world's sprite list is emptied too, so it holds no surface that was just released.
  world_.set_sprites({});
  if (loading_.surface >= 0) d.release_surface(loading_.surface);
  loading_ = {};
}

// The loading picture on the screen with the palette given. Once both buffers hold it,
// a flip alone shows the new palette.
void SceneRunner::show_loading(Game& game) {
  Display& d = *game.devices().display;
  // Only the first two calls draw, filling both buffers; later calls just flip to show a new
  // palette.
  if (loading_draws_ < 2) {
    ++loading_draws_;
    d.fill_back(0);
    if (loading_.surface >= 0) d.blit(loading_.surface, Rect{0, 0, loading_.width, loading_.height}, 0, 0);
  }
  d.flip();
}

bool SceneRunner::load(Game& game, int step) {
  game_ = &game;
  const Devices& dev = game.devices();
  Display& d = *dev.display;
  Audio& a = *dev.audio;
  Clock& clock = *dev.clock;
  ErrorState& error = game.error();

  // 1. The frame's state.
  for (int b : {sounds_.music, sounds_.end_music})
    if (b >= 0) a.stop(b), a.rewind(b);
  release_pictures(game);
  end_timer_ = 0;
  end_music_on_ = false;
  closing_fade_read_ = false;
  timed_index_ = 0;
  timed_ms_ = 0;
  passing_index_ = 0;
  flash_ = PaletteFlash{};
  menu_open_ = false;
  menu_slot_ = -1;
  menu_lines_.fill(-1);
  menu_bars_.fill(-1);
  craft_.reset();
  ending_started_ = false;
  ending_div_ = {};
  first_title_frame_ = true;
  fade_out_active_ = false;
  next_copy_.fill(0);

  // 2. A new game.
  if (step < 0 || step > 9) step = 0;
  // Step 1 begins a new game: the values are reset, and game_played_ lets the next title check for
  // a table entry.
  if (step == 1) {
    world_.values = Values{};
    game_played_ = true;
  }
  step_ = step;
  scene_ = scene_of_step(step);
  files_ = scene_files(scene_);
  info_ = scene_info(scene_);
  // 3. The title's cursors; a score that reaches the table is entered there.
  if (step == 0) {
    dev.pointer->set_cursor(Cursor::arrow);
    const auto& table = game.high_scores();
    // The >= matches high_score_place's <=, so a score let into entry always finds a row.
    // game_played_ is cleared so a later title does not ask again.
    entering_ = game_played_ && world_.values.score >= 0 &&
                static_cast<uint64_t>(world_.values.score) >= table[size_t(kHighScoreCount - 1)].score;
    game_played_ = false;
  } else {
    entering_ = false;
  }
  // 4. The previous scene's sounds go, except under the ending.
  if (scene_ != 10) release_scene_sounds(a, &sounds_);

  // 5. The loading picture, faded in from black at one step per 8 ms.
  if (scene_ != 10) {
    if (!load_palette(data_path(game.data_dir(), files_->loading_palette), &loading_palette_, error)) return false;
    if (!load_picture_surface(d, game.data_dir(), files_->loading_picture, false, &loading_, error)) return false;
    loading_draws_ = 0;
    // The display palette is replaced before the first draw. A failure is reported with the
    // loading palette's path.
    if (!d.set_palette(Palette{})) {
      error.set(ERR_PALETTE_CREATE, " (" + data_path(game.data_dir(), files_->loading_palette) + ")");
      return false;
    }
    show_loading(game);
    // Each pass sleeps 8 ms and then advances by the time actually measured, so a late wake-up
    // makes up its steps. The fade takes at least 256 × 8 = 2048 ms, and ends on the exact loading
    // palette.
    FadeIn fade;
    fade.start();
    uint32_t last = clock.now_ms();
    while (fade.running()) {
      clock.sleep_ms(kFadeMsPerStep);
      const uint32_t now = clock.now_ms();
      fade.advance(static_cast<int32_t>(now - last));
      last = now;
      set_palette(game, fade.running() ? faded_palette(loading_palette_, fade.level()) : loading_palette_);
      show_loading(game);
    }
  }

  // 6. A fresh world.
  world_.reset(scene_, info_, &d, this, this);
  world_.values.energy = 900;
  world_.flags.level_start = true;
  world_.craft_x = 100;
  world_.craft_y = 250;
  world_.entry_x = 100;
  // 7. Scene 8 keeps the craft's extras for scene 9, which gives them back.
  if (scene_ == 8) {
    kept_ = world_.values;
    Values& v = world_.values;
    v.weapon = 0;
    v.stocks = {};
    v.extra_weapon = false;
    v.shields = 0;
    v.spare_life = 0;
  } else if (scene_ == 9) {
    Values& v = world_.values;
    v.weapon = kept_.weapon;
    v.stocks = kept_.stocks;
    v.extra_weapon = kept_.extra_weapon;
    v.shields = kept_.shields;
    v.spare_life = kept_.spare_life;
  }

  // 8. Sounds, the scene palette, the sprites, the fixed objects.
  if (!load_scene_sounds(a, game.data_dir(), *files_, game.settings(), &sounds_, error)) return false;
  // With no palette file named, scene_palette_ keeps what it held before.
  if (!files_->palette.empty() &&
      !load_palette(data_path(game.data_dir(), files_->palette), &scene_palette_, error))
    return false;
  std::vector<SpriteSurface> sprites;
  for (size_t i = 0; i < files_->sprites.size(); ++i) {
    SurfacePicture p;
    if (!load_picture_surface(d, game.data_dir(), files_->sprites[i].name, files_->sprites[i].colour_key, &p, error))
      return false;
    // Each picture is recorded as soon as it loads, so release_pictures frees it even if a later
    // file fails.
    pictures_.push_back(p);
    // Frame size comes from the picture info with the same index; without it, the whole picture is
    // one frame.
    const PictureInfo* info = i < info_->pictures.size() ? find_picture(info_->pictures[i]) : nullptr;
    sprites.push_back({p.surface, info ? info->frame_w : p.width, info ? info->frame_h : p.height});
  }
  world_.set_sprites(std::move(sprites));
  place_fixed_objects(game);

  // 9. A level's layouts, run up to the first screen.
  if (level()) {
    Layout layout;
    Schedule schedule;
    if (!load_scene_layouts(game.data_dir(), *files_, &layout, &schedule, error)) return false;
    world_.set_layout(std::move(layout), std::move(schedule));
    world_.pre_run();
  }

  // 10. The loading picture stays 3500 ms while it fades out; then a clear screen.
  if (scene_ != 10) {
    FadeOut out;
    out.start();
    Palette p = loading_palette_;
    const uint32_t start = clock.now_ms();
    uint32_t last = start;
    // The hold is timed from its own start. Components drop by one per 8 ms of measured time, so
    // the palette reaches black after 255 × 8 ms at most.
    while (clock.now_ms() - start < static_cast<uint32_t>(kLoadingHoldMs)) {
      clock.sleep_ms(kFadeMsPerStep);
      const uint32_t now = clock.now_ms();
      lower_palette(&p, out.advance(static_cast<int32_t>(now - last)));
      last = now;
      set_palette(game, p);
      show_loading(game);
    }
    if (loading_.surface >= 0) d.release_surface(loading_.surface);
    loading_ = {};
  }
  // Clears the screen, so no loading picture is left when the scene's palette goes in.
  d.fill_back(0);
  d.flip();

  // 11. The scene's palette, its music, the cursor and the frame clock.
  if (!d.set_palette(scene_palette_)) {
    error.set(ERR_PALETTE_CREATE, " (" + data_path(game.data_dir(), files_->palette) + ")");
    return false;
  }
  shown_palette_ = scene_palette_;
  // The fade-in is marked finished, so run_frame does not fade, and a flash starts from 256.
  fade_in_.finish();
  start_music(game);
  dev.pointer->show_cursor(step_ == 0);
  // The frame clock is reset, so the first frame's elapsed time does not include the loading.
  frame_clock_ = clock.now_ms();
  return true;
}

void SceneRunner::place_fixed_objects(Game& game) {
  if (scene_ == 7) {
    for (const Placed& p : title_controls()) world_.make_object(p.kind, p.x, p.y);
    // title_load runs after the controls are made, since it finds their objects by scanning the
    // layers.
    title_load(game);
    return;
  }
  if (scene_ == 10) {
    world_.make_object(1070, 0, 0);
    // One roll object per ending line, with kinds numbered on from 1071.
    for (size_t i = 0; i < ending_lines().size(); ++i)
      world_.make_object(1071 + static_cast<int>(i), kRollX, kRollTop + kRollGap * static_cast<int>(i));
    return;
  }
  for (const Placed& p : panel_placements()) world_.make_object(p.kind, p.x, p.y);
  // The craft flies in; until it is in place the level is starting.
  world_.add_sprite(sprite::kCraftEntry, 0, 0);
  // The view offsets follow the craft's starting height; craft_y 250 gives o = 75 and offsets {75,
  // 30, 112}.
  const int o = (world_.craft_y - 100) / 2;
  world_.view_offsets = {o, o * 2 / 5, o * 3 / 2};
}

bool SceneRunner::restore_display(Game& game) {
  game_ = &game;
  Display& d = *game.devices().display;
  // The display is brought back with the palette last shown. A failure is reported as a display
  // error.
  if (!d.restore() || !d.set_palette(shown_palette_)) {
    game.error().set(ERR_DISPLAY_INIT, " (game)");
    return false;
  }
  // The time spent away is not played: the scroll does not jump.
  frame_clock_ = game.devices().clock->now_ms();
  return true;
}

void SceneRunner::release_display(Game& game) { release_pictures(game); }

void SceneRunner::release_sound(Game& game) {
  release_scene_sounds(*game.devices().audio, &sounds_);
  end_music_on_ = false;
}

// paused stops the scroll, and level_complete keeps the menu and P from opening. step_ -1 makes
// level_end's next step 0 rather than 8's cut-scene path.
void SceneRunner::game_over() {
  Flags& f = world_.flags;
  f.level_complete = true;
  f.scroll_end = true;
  f.paused = true;
  // Lowered so that the end timer runs and the title comes back.
  f.level_start = false;
  end_timer_ = kGameOverEndTimer;
  step_ = -1;
}

// ---- the frame ---------------------------------------------------------------------------

void SceneRunner::run_frame(Game& game) {
  game_ = &game;
  const Devices& dev = game.devices();
  Display& d = *dev.display;
  Audio& a = *dev.audio;
  const GameSettings& settings = game.settings();
  Flags& flags = world_.flags;

  // 1. Elapsed time.
  const uint32_t now = dev.clock->now_ms();
  // Unsigned subtraction keeps elapsed correct across a wrap of the millisecond clock.
  const int32_t el = static_cast<int32_t>(now - frame_clock_);
  frame_clock_ = now;

  // 4 (read first: the ending's input needs it). The keyboard; a lost one deactivates.
  KeyState keys{};
  // A failed read ends the frame before anything is drawn or flipped.
  if (!dev.keyboard->read(&keys)) {
    game.input_lost();
    return;
  }
  // 2. The title's input, the ending's input.
  if (step_ == 0) title_frame(game, keys, el);
  if (scene_ == 10) ending_input(keys, el);
  // 3. The palette flash.
  {
    Palette p;
    // A flash starts from the fade-in's level while it runs, otherwise from 256.
    if (flash_.advance(el, fade_in_.running() ? fade_in_.level() : 256, scene_palette_, &p)) set_palette(game, p);
  }
  // 5. The joystick; an axis changing sign reads 0 for a frame.
  if (game.joystick_present()) {
    JoystickState s;
    if (dev.joystick->poll(&s)) {
      joy_ = s;
      // prev_joy_ keeps the raw reading, so only the first poll after a crossing reads 0.
      if ((s.x > 0 && prev_joy_.x < 0) || (s.x < 0 && prev_joy_.x > 0)) joy_.x = 0;
      if ((s.y > 0 && prev_joy_.y < 0) || (s.y < 0 && prev_joy_.y > 0)) joy_.y = 0;
      prev_joy_ = s;
    }
  }
  // 6. The fade-in.
  if (fade_in_.running() && fade_in_.advance(el))
    set_palette(game, fade_in_.running() ? faded_palette(scene_palette_, fade_in_.level()) : scene_palette_);

  const int32_t length = info_ ? info_->level_length : 0;
  if (level()) {
    // 7. The end of the scroll: once, with the end music.
    if (!flags.scroll_end && (scene_ == 9 || world_.scroll() > length)) {
      flags.scroll_end = true;
      if (settings.music_on && sounds_.end_music >= 0) {
        if (sounds_.music >= 0) a.stop(sounds_.music);
        a.rewind(sounds_.end_music);
        a.set_volume(sounds_.end_music, music_volume_);
        a.play(sounds_.end_music, true);
        end_music_on_ = true;
      }
    }
    // 8. The music's closing fade follows the scroll, paused or not.
    if (settings.music_on && sounds_.music >= 0 && !flags.scroll_end &&
        world_.scroll() >= length - kClosingFadeUnits) {
      if (!closing_fade_read_) {
        closing_fade_set_ = music_volume_;
        closing_fade_read_ = true;
      }
      const int v = closing_fade_volume(closing_fade_set_, world_.scroll() - (length - kClosingFadeUnits));
      music_volume_ = v;
      a.set_volume(sounds_.music, v);
    }
    // 9. The scroll.
    if (!flags.paused && !flags.level_start && (!flags.scroll_end || scene_ == 9)) world_.advance_scroll(el);
    // 10. Scene 9 loops.
    if (scene_ == 9 && world_.scroll() > length) world_.wrap_scroll();
  }
  // 12. A clear back buffer; 13. the grids of this frame.
  d.fill_back(0);
  world_.toggle_parity();
  // 14. The world (the fire control for the banners: Space, or the joystick's first button).
  world_.fire = (keys[kp::DIK_SPACE] & 0x80) != 0 || (game.joystick_present() && settings.joystick && joy_.buttons[0]);
  world_.begin_update(el);
  // The countdown runs only while unpaused in levels other than step 9. Setting it to -1 makes it
  // complete the level only once.
  if (level() && step_ != 9 && !flags.paused && world_.final_countdown >= 0) {
    world_.final_countdown -= el;
    if (world_.final_countdown <= 0) {
      world_.final_countdown = -1;
      flags.level_complete = true;
    }
  }
  // The player, in a level.
  if (level() && step_ != 9) craft_.update(world_, read_controls(game, keys), el, end_timer_);
  if (level()) timed_sounds(el);
  show_menu(game);
  world_.update_layers(true);
  world_.remove_finished();
  // A game over raised by the world during the update is acted on here, after the objects are
  // updated.
  if (world_.game_over_due) {
    world_.game_over_due = false;
    game_over();
  }
  // 15. The title's decoration, once.
  if (scene_ == 7 && first_title_frame_) {
    first_title_frame_ = false;
    for (const Placed& p : title_decoration()) world_.make_object(p.kind, p.x, p.y);
  }
  // 16. The flip.
  d.flip();
  ++frames_;
  // 17. The global keys; 18. the level's end.
  const int step_before = step_;
  global_keys(game, keys);
  // Saved last, so the next frame's key and fire edges compare against this frame.
  prev_keys_ = keys;
  fire_before_ = world_.fire;
  if (step_ == step_before && game.state() == STATE_RUNNING) level_end(game, el);
}

Controls SceneRunner::read_controls(Game& game, const KeyState& keys) const {
  Controls c;
  // The joystick wins when it is enabled and present. Axes count past ±200; button 2 picks the
  // next weapon.
  if (game.settings().joystick && game.joystick_present()) {
    c.right = joy_.x > 200;
    c.left = joy_.x < -200;
    c.up = joy_.y < -200;
    c.down = joy_.y > 200;
    c.fire = joy_.buttons[0];
    c.next_weapon = joy_.buttons[1];
    return c;
  }
  auto down = [&](int code) { return (keys[size_t(code)] & 0x80) != 0; };
  c.right = down(kp::DIK_RIGHT);
  c.left = down(kp::DIK_LEFT);
  c.up = down(kp::DIK_UP);
  c.down = down(kp::DIK_DOWN);
  c.fire = down(kp::DIK_SPACE);
  // Left Alt picks the next weapon on the keyboard.
  c.next_weapon = down(kp::DIK_LMENU);
  return c;
}

void SceneRunner::ending_input(const KeyState& keys, int32_t el) {
  Flags& f = world_.flags;
  // Only the first Space starts the ending; end_timer_ 0 makes level_end count its full time.
  if (!ending_started_ && pressed(keys, kp::DIK_SPACE)) {
    ending_started_ = true;
    f.level_complete = true;
    f.scroll_end = true;
    f.level_start = false;
    end_timer_ = 0;
  }
  // After the start, offset 0 scrolls one unit per kEndingScrollMs, keeping the remainder.
  if (ending_started_) world_.view_offsets[0] += ending_div_.add(el, kEndingScrollMs);
}

void SceneRunner::timed_sounds(int32_t el) {
  const Flags& f = world_.flags;
  // Timed sounds wait while the level is paused, starting or ended.
  if (f.paused || f.level_start || f.scroll_end) return;
  if (scene_ == 5) {
    const auto table = scene5_sounds();
    if (table.empty()) return;
    timed_ms_ += el;
    const TimedSound& t = table[size_t(timed_index_)];
    // Each entry waits until more than delay_ms has built up. The time is then reset to 0, so the
    // excess is dropped.
    if (timed_ms_ > t.delay_ms) {
      timed_ms_ = 0;
      play_pan(t.effect, t.pan);
      // Entries with an effect number above 25 also add a lightning sprite 300 units ahead of the
      // scroll.
      if (t.effect > 25) world_.add_sprite(sprite::kLightning, world_.scroll() + 300, 10);
      timed_index_ = (timed_index_ + 1) % static_cast<int>(table.size());
    }
  } else if (scene_ == 8) {
    const auto positions = scene8_sound_positions();
    // Positions are passed in order. A large jump plays one sound for each position crossed in the
    // same frame.
    while (passing_index_ < positions.size() && world_.scroll() > positions[passing_index_]) {
      ++passing_index_;
      play_pan(effect::kPassing, 0);
    }
  }
}

void SceneRunner::global_keys(Game& game, const KeyState& keys) {
  Flags& f = world_.flags;
  Values& v = world_.values;
  const uint32_t now = game.devices().clock->now_ms();
  if (step_ == 0) {
    if (entering_) return;  // the keys spell a name
    // The cheat sequence: each key released within a second of the one before.
    const auto seq = cheat_sequence();
    for (int code = 0; code < 256; ++code) {
      if (!released(keys, code)) continue;
      // Progress is lost if more than kCheatKeyWindowMs passed since the last released key.
      if (cheat_index_ > 0 && now - cheat_last_ > static_cast<uint32_t>(kCheatKeyWindowMs)) cheat_index_ = 0;
      // A wrong key restarts the sequence, and counts as its first key when it matches seq[0].
      if (code == seq[cheat_index_]) ++cheat_index_;
      else cheat_index_ = code == seq[0] ? 1 : 0;
      cheat_last_ = now;
      if (cheat_index_ == seq.size()) {
        cheat_index_ = 0;
        // Completing the sequence toggles the cheat flag, so entering it again turns the cheats
        // off.
        f.cheat = !f.cheat;
        flash_.request(Flash::long_yellow);
      }
    }
    return;
  }
  if (!level()) return;
  // The pause menu; Escape again resumes. Not once the level is over.
  if (pressed(keys, kp::DIK_ESCAPE) && (menu_open_ || !f.level_complete)) {
    if (!menu_open_) open_menu();
    else close_menu();
  } else if (menu_open_) {
    menu_input(game, keys);
  }
  // P toggles the pause when released, not while the menu is open, the level is starting or it is
  // complete.
  if (released(keys, kp::DIK_P) && !menu_open_ && !f.level_start && !f.level_complete) f.paused = !f.paused;
  if (!f.cheat) return;
  // jump stops the music, stores the step and loads it; a failed load ends the game.
  auto jump = [&](int step) {
    Audio& a = *game.devices().audio;
    for (int b : {sounds_.music, sounds_.end_music})
      if (b >= 0) a.stop(b);
    game.set_scene_step(step);
    if (!load(game, step)) game.request_end();
  };
  // F1 goes forward and wraps from 9 to 1; F2 goes back and wraps from 1 to 8. Return skips the
  // rest of the keys this frame.
  if (pressed(keys, kp::DIK_F1)) return jump(step_ == 9 ? 1 : step_ + 1);
  if (pressed(keys, kp::DIK_F2)) return jump(step_ == 1 ? 8 : step_ - 1);
  if (released(keys, kp::DIK_F3)) {
    f.overlay = !f.overlay;
    flash_.request(Flash::long_yellow);
  }
  if (pressed(keys, kp::DIK_F4)) world_.rate_denominator += 1;
  // The denominator never drops below 1.
  if (pressed(keys, kp::DIK_F5)) world_.rate_denominator = std::max(1, world_.rate_denominator - 1);
  if (pressed(keys, kp::DIK_1)) v.stocks[0] = 3;
  if (pressed(keys, kp::DIK_2)) v.stocks[1] = 3;
  if (pressed(keys, kp::DIK_3)) v.stocks[2] = 5;
  if (pressed(keys, kp::DIK_4)) v.extra_weapon = true;
  if (pressed(keys, kp::DIK_5)) v.shields = 3;
  if (pressed(keys, kp::DIK_6)) v.shields = 3, v.spare_life = 1;
  if (pressed(keys, kp::DIK_7)) v.invulnerable_ms = 2000000000;
  if (pressed(keys, kp::DIK_8)) v.invulnerable_ms = 10;
}

void SceneRunner::level_end(Game& game, int32_t el) {
  Flags& f = world_.flags;
  // Counting starts once the level is complete and no longer starting.
  if (!f.level_complete || f.level_start) return;
  end_timer_ += el;
  const GameSettings& s = game.settings();
  if (s.music_on) {
    const int set = music_volume_db(std::max(0, s.music_volume));
    // The music drops as 18000 - 3 × timer once that is below the set volume; with set -351, this
    // happens after 6117 ms.
    const int v = 18000 - 3 * end_timer_;
    if (v < set) set_music_volume(game, v);
  }
  if (end_timer_ >= kEndFadeMs) {
    // The first frame past kEndFadeMs arms the fade-out. After that, the shown palette drops by
    // elapsed / 8 each frame.
    if (fade_out_active_) {
      lower_palette(&shown_palette_, fade_out_.advance(el));
      game.devices().display->set_palette(shown_palette_);
    } else {
      fade_out_active_ = true;
      fade_out_.start();
    }
    if (step_ == 0) game.devices().pointer->show_cursor(false);
  }
  if (end_timer_ >= kEndNextMs) {
    Audio& a = *game.devices().audio;
    for (int b : {sounds_.music, sounds_.end_music})
      if (b >= 0) a.stop(b);
    fade_out_active_ = false;
    // The core's end is told by the cut-scene; the shell then loads the ending.
    if (step_ == 8) {
      // Step 8 raises the video flag instead of loading the next step.
      game.raise_video_flag();
      return;
    }
    // Step 9 or above goes to 0, the title; game_over's -1 also gives 0.
    const int next = step_ >= 9 ? 0 : step_ + 1;
    game.set_scene_step(next);
    if (!load(game, next)) game.request_end();
  }
}

}  // namespace tarvesk
