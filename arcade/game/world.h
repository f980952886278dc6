// The world of a scene: the scroll with its parallax layers, the layout lists read by
// their three cursors and the enemy schedule, the nineteen spawn queues, the ring of 2000
// objects drawn in nineteen layers, the three collision grids kept twice by frame parity,
// and the game-wide values objects share (score, lives, energy, flags). Every object kind
// of the catalogue has its spawn and update routine here (world_kinds.cpp). The world
// draws through the Display and plays effects through an EffectSink; it never loads files.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "data/layout.h"
#include "devices/devices.h"
#include "game/rules.h"

namespace tarvesk {

// Where effects go: positional (from an object's screen x) or with a fixed pan.
class EffectSink {
 public:
  virtual ~EffectSink() = default;
  virtual void play_at(int effect, int x) = 0;
  virtual void play_pan(int effect, int pan) = 0;
};

// The palette effects an object routine may ask for.
enum class Flash { white, red, yellow, long_yellow };
class FlashSink {
 public:
  virtual ~FlashSink() = default;
  virtual void flash(Flash which) = 0;
};

struct SpriteSurface {
  int surface = -1;
  int frame_w = 0, frame_h = 0;
};

struct Object {
  bool live = false;
  bool finished = false;  // removed after this frame's drawing
  bool hidden = false;    // updated but not drawn
  uint16_t generation = 0;
  uint16_t kind = 0;
  const KindInfo* info = nullptr;
  int32_t x = 0, y = 0;    // world position: the spawn position, or a fixed screen place
  int sx = 0, sy = 0;      // screen position (before the view offset)
  Rect source{};
  int draw_mode = 0;
  int frame = 0;           // within the kind's frames
  int32_t frame_ms = 0;    // time toward the next frame
  int32_t timer = 0;       // kind's own timer (fire, smoke, slide)
  int32_t step = 0;        // path point, sequence step
  int32_t value = 0;       // kind's own value (parameters, counters)
  int32_t value2 = 0;
  int16_t strength = 0;
  Divider move, move2;     // milliseconds not yet turned into movement (x, y)
};

struct QueueEntry {
  uint16_t sprite = 0;
  int32_t position = 0;
  int16_t coordinate = 0;
  int16_t first = 0, second = 0;
  bool with_parameters = false;
};

// A registration: the slot and its generation, so a stale entry never hits the object
// that reuses the slot.
struct GridEntry {
  uint16_t slot, generation;
};

constexpr int kGridColumns = 8, kGridRows = 9, kGridCell = 100;
constexpr int kBodyCellSize = 500, kCellSize = 100;

// Game-wide values (the craft's own are kept here too, for the panel and the routines).
struct Values {
  int64_t score = 0;
  int lives = 5;
  int energy = 900;
  int weapon = 0;
  std::array<int, 3> stocks{};  // weapons 1-3
  bool extra_weapon = false;
  int shields = 0;
  int spare_life = 0;
  bool alt_craft = false;
  int hold_ms = 0;
  int32_t invulnerable_ms = 0;
};

struct Flags {
  bool paused = false;
  bool level_start = true;
  bool scroll_end = false;
  bool level_complete = false;
  bool cheat = false;
  bool overlay = false;
};

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new scene: the objects, queues, grids, scroll and cursors cleared; the values kept.
  void reset(int scene, const SceneInfo* info, Display* display, EffectSink* effects, FlashSink* flashes);
  void set_sprites(std::vector<SpriteSurface> by_picture_slot) { sprites_ = std::move(by_picture_slot); }
  void set_layout(Layout layout, Schedule schedule);

  // Appends to the sprite's layer queue; false (dropped) when the identifier is unknown
  // or the queue is full.
  bool add_sprite(int sprite, int32_t position, int coordinate);
  bool add_sprite(int sprite, int32_t position, int coordinate, int first, int second);

  // The scroll.
  void advance_scroll(int32_t elapsed_ms);  // rate with remainder, and the score rule
  void set_scroll(int32_t position);        // also the layer positions
  void wrap_scroll();                       // scene 9: back to -300, cursors to the start
  // Runs the three layout lists and the schedule up to the current positions.
  void run_layouts();
  void spawn_queued();
  // The pre-run at load: positions 0..1199, spawning after each step.
  void pre_run();

  // The frame's world work in its order: the layouts and schedule with the spawns
  // (begin_update), the caller's player and timed sounds, then every layer's objects
  // updated and drawn (update_layers), then the finished ones removed.
  void begin_update(int32_t elapsed_ms);
  void update_layers(bool draw);
  void remove_finished();
  // The same without a player, for tests and the bench.
  void update_and_draw(int32_t elapsed_ms, bool draw) {
    begin_update(elapsed_ms);
    update_layers(draw);
    remove_finished();
  }
  // A contact test of the craft: none once a contact was handled this frame.
  int contact_test(int grid, int slot) { return contact_handled ? -1 : test_grid(grid, slot); }
  void toggle_parity();  // and clears the current grids

  // Collision grids (0 body, 1 second, 2 third).
  void register_in_grid(int grid, int slot);
  // The first object of the previous frame's registrations whose box overlaps the
  // object's own; -1 none.
  int test_grid(int grid, int slot);
  // The same, passing over the objects of one family (the shots pass over pick-ups).
  int test_grid_except(int grid, int slot, Family passed_over);

  // An object in a free slot of the ring; -1 when the ring is full (the spawn is skipped).
  int make_object(int kind, int32_t x, int32_t y);
  Object& object(int slot) { return objects_[static_cast<size_t>(slot)]; }
  const Object& object(int slot) const { return objects_[static_cast<size_t>(slot)]; }
  int live_objects() const;
  int count_kind(int kind) const;
  int count_family(Family family) const;
  const std::vector<int>& layer(int l) const { return layers_[static_cast<size_t>(l)]; }
  size_t queued(int l) const { return queue_count_[static_cast<size_t>(l)]; }

  int32_t scroll() const { return scroll_; }
  int32_t layer1() const { return layer1_; }
  int32_t layer2() const { return layer2_; }
  int32_t rate_denominator = 8;
  int32_t rate_numerator = 1;
  int scene() const { return scene_; }
  const SceneInfo* info() const { return info_; }
  std::array<size_t, 3> cursors() const { return cursor_; }
  size_t schedule_cursor() const { return schedule_cursor_; }

  Values values;
  Flags flags;
  std::array<int, 3> view_offsets{};  // modes 1, 2, 3
  int craft_x = 100, craft_y = 250;   // the craft's screen position (positional sound)
  int entry_x = 100;                  // where the craft comes in (its height is craft_y)
  // The craft in play (kind 1 or 2), -1 when none is.
  int craft_slot() const;
  bool contact_handled = false;       // a contact was handled this frame
  bool fire = false;                  // the fire control is held (Space, joystick button 1)
  bool game_over_due = false;         // the game-over banner has gone: the game ends
  int32_t final_countdown = -1;       // ms left until the level is complete; -1 idle
  int parity() const { return parity_; }
  int32_t elapsed() const { return elapsed_; }
  int end_enemy_slot() const;
  // The wave overlay (scenes 2, 4, 6 and 9 with the overlay switch on), drawn before
  // layer 14: rows 0-481 moved sideways in bands by a table of 80 shifts.
  static constexpr int kOverlayRows = 482;
  static int overlay_shift(int entry);
  void advance_overlay(int32_t elapsed_ms);
  void draw_overlay(uint8_t* pixels, int pitch) const;
  int overlay_phase() const { return overlay_phase_; }

  // For the routines.
  void play_at(int effect, int x) {
    if (effects_) effects_->play_at(effect, x);
  }
  void play_pan(int effect, int pan) {
    if (effects_) effects_->play_pan(effect, pan);
  }
  void flash(Flash f) {
    if (flashes_) flashes_->flash(f);
  }
  void add_score(int64_t points) { values.score += points; }

 private:
  void spawn(const QueueEntry& entry);
  void update(int slot);
  void update_widget(Object& o);
  void player_shot_hits(int slot);
  void draw(int slot);
  void set_source(Object& o);
  void box_of(const Object& o, int* l, int* t, int* r, int* b) const;
  std::vector<GridEntry>& cell(int grid, int parity, int c) {
    return grids_[static_cast<size_t>(((grid * 2 + parity) * kGridColumns * kGridRows) + c)];
  }

  int scene_ = 1;
  const SceneInfo* info_ = nullptr;
  Display* display_ = nullptr;
  EffectSink* effects_ = nullptr;
  FlashSink* flashes_ = nullptr;
  std::vector<SpriteSurface> sprites_;  // by picture slot of the scene's sprite list
  std::vector<int> picture_slot_;       // picture id -> slot (-1)

  int32_t scroll_ = 0, layer1_ = 0, layer2_ = 0;
  Divider scroll_div_;
  int32_t last_scored_ = 0;
  Layout layout_;
  Schedule schedule_;
  std::array<size_t, 3> cursor_{};
  size_t schedule_cursor_ = 0;

  std::array<std::array<QueueEntry, kQueueSize>, kLayers> queues_{};
  std::array<size_t, kLayers> queue_count_{};

  std::vector<Object> objects_;
  int ring_next_ = 0;
  std::array<std::vector<int>, kLayers> layers_;
  std::vector<int> retry_;

  std::vector<std::vector<GridEntry>> grids_;
  int parity_ = 0;
  int32_t elapsed_ = 0;
  int overlay_phase_ = 0;
  int32_t overlay_ms_ = 0;
};

}  // namespace tarvesk
