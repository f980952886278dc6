// The world's machinery: queues, the ring, layers, grids, the scroll and its cursors.
// The kinds' own routines are in world_kinds.cpp.
#include "game/world.h"

#include <algorithm>
#include <cstring>

namespace tarvesk {

// The ring holds kRingSize objects, and the grids are one flat array of 3 grids × 2 parities ×
// kGridColumns × kGridRows cells. Each cell reserves the same capacity that register_in_grid later
// uses as its cap, so grid 0 gets kBodyCellSize and the others kCellSize, and filling a cell
// during a frame never reallocates.
World::World() : objects_(kRingSize), grids_(size_t(3 * 2 * kGridColumns * kGridRows)) {
  for (int g = 0; g < 3; ++g)
    for (int p = 0; p < 2; ++p)
      for (int c = 0; c < kGridColumns * kGridRows; ++c) cell(g, p, c).reserve(g == 0 ? kBodyCellSize : kCellSize);
  for (auto& l : layers_) l.reserve(kRingSize);
}

// Returns the world to an empty scene while keeping the sprite surfaces' owners outside. Objects
// are freed by flag only, and the game-wide flags are carried across.
void World::reset(int scene, const SceneInfo* info, Display* display, EffectSink* effects, FlashSink* flashes) {
  scene_ = scene;
  info_ = info;
  display_ = display;
  effects_ = effects;
  flashes_ = flashes;
  for (Object& o : objects_) {
    // Bumping the generation of every live object makes any grid entry still naming that slot fail
    // the generation check in test_grid_except.
    if (o.live) ++o.generation;
    o.live = false;
  }
  for (auto& l : layers_) l.clear();
  queue_count_.fill(0);
  for (auto& c : grids_) c.clear();
  retry_.clear();
  ring_next_ = 0;
  parity_ = 0;
  scroll_ = layer1_ = layer2_ = 0;
  scroll_div_ = {};
  last_scored_ = 0;
  cursor_.fill(0);
  schedule_cursor_ = 0;
  layout_ = {};
  schedule_.clear();
  sprites_.clear();
  // Cheat mode and the overlay switch are the game's, not the scene's.
  const Flags game_flags = flags;
  flags = Flags{};
  flags.cheat = game_flags.cheat;
  flags.overlay = game_flags.overlay;
  view_offsets.fill(0);
  rate_numerator = 1;
  rate_denominator = 8;
  contact_handled = false;
  final_countdown = -1;
  overlay_phase_ = 0;
  overlay_ms_ = 0;
  // Maps a picture id to its index in info->pictures, and -1 means not loaded. Ids of 2048 or more
  // are ignored, and for a repeated id the last index wins. For example, pictures {5, 9} give
  // slot[5]=0 and slot[9]=1.
  picture_slot_.assign(2048, -1);
  if (info)
    for (size_t i = 0; i < info->pictures.size(); ++i)
      if (info->pictures[i] < picture_slot_.size()) picture_slot_[info->pictures[i]] = static_cast<int>(i);
}

// The cursors are rewound, so the new lists are read from their first record.
void World::set_layout(Layout layout, Schedule schedule) {
  layout_ = std::move(layout);
  schedule_ = std::move(schedule);
  cursor_.fill(0);
  schedule_cursor_ = 0;
}

bool World::add_sprite(int sprite, int32_t position, int coordinate) {
  return add_sprite(sprite, position, coordinate, 0, 0);
}

// Returns false, queuing nothing, for an unknown kind, a layer outside kLayers or a full queue.
// The coordinate and both extras are narrowed to int16_t.
bool World::add_sprite(int sprite, int32_t position, int coordinate, int first, int second) {
  const KindInfo* k = find_kind(sprite);
  if (!k || k->layer >= kLayers) return false;
  size_t& n = queue_count_[k->layer];
  if (n >= kQueueSize) return false;  // a full queue drops the entry
  queues_[k->layer][n++] = QueueEntry{static_cast<uint16_t>(sprite), position, static_cast<int16_t>(coordinate),
                                      static_cast<int16_t>(first), static_cast<int16_t>(second), true};
  return true;
}

void World::set_scroll(int32_t position) {
  scroll_ = position;
  layer1_ = layer1_of(scroll_);
  layer2_ = layer2_of(scroll_);
}

void World::advance_scroll(int32_t elapsed_ms) {
  // The denominator is held at 1 or more, so a zero rate_denominator never reaches the divider. At
  // the reset rate of 1/8, the divider is handed elapsed_ms and 8.
  set_scroll(scroll_ + scroll_div_.add(rate_numerator * elapsed_ms, std::max(1, rate_denominator)));
  // At most one point is scored per call, however far the scroll moved, because last_scored_ jumps
  // to the current position. Scene 9 scores nothing here.
  if (scene_ != 9 && scroll_ - last_scored_ > kScoreStep) {
    values.score += 1;
    last_scored_ = scroll_;
  }
}

void World::wrap_scroll() {
  const int32_t old = scroll_, old1 = layer1_, old2 = layer2_;
  set_scroll(kScene9WrapTo);
  last_scored_ = scroll_;
  // Zeroed cursors make every layout list replay from its start after the jump back.
  cursor_.fill(0);
  // Everything placed along the scroll goes back with it, so the loop shows no seam.
  const int32_t back = old - scroll_, back1 = old1 - layer1_, back2 = old2 - layer2_;
  for (auto& l : layers_)
    for (int slot : l) {
      Object& o = objects_[size_t(slot)];
      if (!o.live || !o.info) continue;
      switch (o.info->family) {
        case Family::scenery_far: o.x -= back1; break;
        case Family::scenery_near: o.x -= back2; break;
        case Family::set_piece: case Family::ground_unit: case Family::pick_up: case Family::end_enemy:
        case Family::explosion:
          o.x -= back;
          break;
        default: break;
      }
    }
}

void World::run_layouts() {
  // List 0 triggers on layer1, list 1 on the main scroll and list 2 on layer2. The cursor stops at
  // the first record past its trigger, so each list must be sorted by position. A record whose
  // add_sprite fails is still passed over.
  const int32_t triggers[3] = {layer1_, scroll_, layer2_};
  for (size_t l = 0; l < 3; ++l) {
    const auto& list = layout_.lists[l];
    size_t& c = cursor_[l];
    while (c < list.size() && list[c].position <= triggers[l]) {
      add_sprite(list[c].sprite, list[c].position, list[c].coordinate);
      ++c;
    }
  }
  // The schedule is read the same way and must be sorted by trigger. Its records also carry the
  // two extras.
  while (schedule_cursor_ < schedule_.size() && schedule_[schedule_cursor_].trigger <= scroll_) {
    const ScheduleRecord& r = schedule_[schedule_cursor_++];
    add_sprite(r.sprite, schedule_position(r.trigger, r.offset), r.coordinate, r.first, r.second);
  }
}

void World::spawn_queued() {
  for (size_t l = 0; l < size_t(kLayers); ++l) {
    // A spawn may queue parts on its own layer: they are spawned in the same pass.
    for (size_t i = 0; i < queue_count_[l]; ++i) {
      const QueueEntry e = queues_[l][i];
      spawn(e);
    }
    queue_count_[l] = 0;
  }
}

void World::pre_run() {
  // Steps the scroll through 0..kPreRunSteps-1, so every record triggering in that span is spawned
  // before the first frame.
  for (int32_t p = 0; p < kPreRunSteps; ++p) {
    set_scroll(p);
    run_layouts();
    spawn_queued();
  }
  // The scroll stays where the pre-run left it, so no record is read twice.
  last_scored_ = scroll_;
}

int World::make_object(int kind, int32_t x, int32_t y) {
  const KindInfo* info = find_kind(kind);
  if (!info) return -1;
  // Searches from ring_next_ for the first slot that is not live. Suppose slot 5 is live and 6 is
  // free with ring_next_=5: slot 6 is returned and ring_next_ becomes 7. The call returns -1 when
  // every slot is live.
  for (int n = 0; n < kRingSize; ++n) {
    const int slot = (ring_next_ + n) % kRingSize;
    Object& o = objects_[size_t(slot)];
    if (o.live) continue;  // a live object is never overwritten
    // The generation survives the reset of the object, so stale grid entries stay distinguishable.
    const uint16_t generation = o.generation;
    o = Object{};
    o.generation = generation;
    o.live = true;
    o.kind = static_cast<uint16_t>(kind);
    o.info = info;
    o.x = x;
    o.y = y;
    o.sx = x;
    o.sy = y;
    o.strength = info->strength;
    o.draw_mode = draw_mode(*info);
    set_source(o);
    layers_[info->layer].push_back(slot);
    ring_next_ = (slot + 1) % kRingSize;
    return slot;
  }
  return -1;
}

// Counts list entries, so finished objects not yet removed are included, unlike count_kind and
// count_family.
int World::live_objects() const {
  int n = 0;
  for (const auto& l : layers_) n += static_cast<int>(l.size());
  return n;
}

int World::count_kind(int kind) const {
  int n = 0;
  for (const auto& l : layers_)
    for (int s : l) n += objects_[size_t(s)].kind == kind && !objects_[size_t(s)].finished;
  return n;
}

int World::count_family(Family family) const {
  int n = 0;
  for (const auto& l : layers_)
    for (int s : l) n += objects_[size_t(s)].info->family == family && !objects_[size_t(s)].finished;
  return n;
}

// Returns the first unfinished object of either craft kind on the craft layer.
int World::craft_slot() const {
  for (int s : layers_[LAYER_CRAFT]) {
    const Object& o = objects_[size_t(s)];
    if (!o.finished && (o.kind == sprite::kCraft || o.kind == sprite::kCraftAlt)) return s;
  }
  return -1;
}

int World::end_enemy_slot() const {
  for (int s : layers_[LAYER_END_ENEMY])
    if (!objects_[size_t(s)].finished) return s;
  return -1;
}

void World::set_source(Object& o) {
  o.source = {};
  // With no picture, an unknown picture or an unmapped one, the source stays empty and
  // update_layers draws nothing.
  if (!o.info || !o.info->picture || o.info->picture >= picture_slot_.size()) return;
  const int slot = picture_slot_[o.info->picture];
  if (slot < 0 || size_t(slot) >= sprites_.size()) {
    // Without a loaded surface the frame size still gives the collision box its place.
    if (const PictureInfo* p = find_picture(o.info->picture)) {
      const int f = o.info->first_frame + o.frame;
      o.source = {f * p->frame_w, 0, (f + 1) * p->frame_w, p->frame_h};
    }
    return;
  }
  const SpriteSurface& s = sprites_[size_t(slot)];
  const int f = o.info->first_frame + o.frame;
  // Frames lie side by side in one strip. With frame_w 32 and f=3, the source is columns 96..128.
  o.source = {f * s.frame_w, 0, (f + 1) * s.frame_w, s.frame_h};
}

// The two parities double-buffer the grids: registrations go into the current parity, and tests
// read the other, which is the previous frame's. The parity being switched to is cleared first.
void World::toggle_parity() {
  parity_ ^= 1;
  for (int g = 0; g < 3; ++g)
    for (int c = 0; c < kGridColumns * kGridRows; ++c) cell(g, parity_, c).clear();
}

void World::box_of(const Object& o, int* l, int* t, int* r, int* b) const {
  const Box& box = o.info->box;
  int w = box.w, h = box.h;
  // When both w and h are zero, the box takes the current frame's size, still offset by box.x and
  // box.y.
  if (w == 0 && h == 0) {  // no box given: the whole frame
    w = o.source.right - o.source.left;
    h = o.source.bottom - o.source.top;
  }
  *l = o.sx + box.x;
  *t = o.sy + box.y;
  *r = *l + w;
  *b = *t + h;
}

namespace {
// The cell range is clamped to the grid, so a box that runs past an edge registers only in the
// edge cells.
void cells_of(int l, int t, int r, int b, int* c0, int* c1, int* r0, int* r1) {
  *c0 = std::max(0, l / kGridCell);
  *c1 = std::min(kGridColumns - 1, r / kGridCell);
  *r0 = std::max(0, t / kGridCell);
  *r1 = std::min(kGridRows - 1, b / kGridCell);
}
}  // namespace

void World::register_in_grid(int grid, int slot) {
  const Object& o = objects_[size_t(slot)];
  int l, t, r, b, c0, c1, r0, r1;
  box_of(o, &l, &t, &r, &b);
  // A box lying wholly left of or above the origin is not registered. Once a cell reaches its cap,
  // further entries are dropped.
  if (r < 0 || b < 0) return;
  cells_of(l, t, r, b, &c0, &c1, &r0, &r1);
  const size_t cap = grid == 0 ? kBodyCellSize : kCellSize;
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col) {
      auto& c = cell(grid, parity_, row * kGridColumns + col);
      if (c.size() < cap) c.push_back({static_cast<uint16_t>(slot), o.generation});
    }
}

int World::test_grid(int grid, int slot) { return test_grid_except(grid, slot, Family::craft); }

int World::test_grid_except(int grid, int slot, Family passed_over) {
  const Object& o = objects_[size_t(slot)];
  int l, t, r, b, c0, c1, r0, r1;
  box_of(o, &l, &t, &r, &b);
  if (r < 0 || b < 0) return -1;
  cells_of(l, t, r, b, &c0, &c1, &r0, &r1);
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col)
      for (const GridEntry& e : cell(grid, parity_ ^ 1, row * kGridColumns + col)) {
        if (e.slot == slot) continue;
        const Object& other = objects_[e.slot];
        // A slot reused since it registered holds another object: not a hit.
        if (!other.live || other.generation != e.generation || other.finished) continue;
        // With Family::craft passed, as test_grid does, no family is skipped.
        if (other.info->family == passed_over && passed_over != Family::craft) continue;
        int ol, ot, orr, ob;
        box_of(other, &ol, &ot, &orr, &ob);
        // The overlap is strict, so boxes that only touch edges are not a hit. The first hit found
        // is returned.
        if (l < orr && ol < r && t < ob && ot < b) return e.slot;
      }
  return -1;
}

void World::begin_update(int32_t elapsed_ms) {
  elapsed_ = elapsed_ms;
  contact_handled = false;
  // Records reached this frame are queued and then spawned, so they are updated in the same
  // frame's update_layers.
  run_layouts();
  spawn_queued();
}

void World::draw(int slot) {
  if (!display_) return;
  const Object& o = objects_[size_t(slot)];
  if (!o.info || !o.info->picture || o.info->picture >= picture_slot_.size()) return;
  const int ps = picture_slot_[o.info->picture];
  if (ps < 0 || size_t(ps) >= sprites_.size() || sprites_[size_t(ps)].surface < 0) return;
  // When draw_mode is above zero, the drawn y is shifted up by view_offsets[draw_mode-1]. Objects
  // wholly outside the display are skipped.
  const int y = o.sy - (o.draw_mode > 0 ? view_offsets[size_t(o.draw_mode - 1)] : 0);
  if (o.sx >= Display::kWidth || y >= Display::kHeight || o.sx + (o.source.right - o.source.left) <= 0 ||
      y + (o.source.bottom - o.source.top) <= 0)
    return;
  // A busy surface is tried again later in the frame; blits never wait.
  if (!retry_.empty()) {
    const int waiting = retry_.front();
    const Object& w = objects_[size_t(waiting)];
    const int wy = w.sy - (w.draw_mode > 0 ? view_offsets[size_t(w.draw_mode - 1)] : 0);
    if (display_->blit(sprites_[size_t(picture_slot_[w.info->picture])].surface, w.source, w.sx, wy) !=
        BlitResult::busy)
      retry_.erase(retry_.begin());
  }
  if (display_->blit(sprites_[size_t(ps)].surface, o.source, o.sx, y) == BlitResult::busy) retry_.push_back(slot);
}

int World::overlay_shift(int entry) {
  // 10 x 0, 15 x 1, 10 x 0, 5 x -1, 10 x -2, 15 x -3, 10 x -2, 5 x -1.
  static constexpr int runs[][2] = {{10, 0}, {15, 1}, {10, 0}, {5, -1}, {10, -2}, {15, -3}, {10, -2}, {5, -1}};
  for (const auto& r : runs) {
    if (entry < r[0]) return r[1];
    entry -= r[0];
  }
  return 0;
}

void World::advance_overlay(int32_t elapsed_ms) {
  if (flags.paused) return;
  overlay_ms_ += elapsed_ms;
  // The phase moves at most one step per call, so a long frame slows the wave instead of skipping
  // it. It stays within 0..78.
  if (overlay_ms_ > 30) {
    overlay_ms_ -= 30;
    if (++overlay_phase_ >= 79) overlay_phase_ = 0;
  }
}

void World::draw_overlay(uint8_t* pixels, int pitch) const {
  constexpr int kWidth = Display::kWidth;
  int phase = overlay_phase_;
  for (int row = 0; row < kOverlayRows;) {
    const int shift = overlay_shift(phase);
    int rows = 1;
    while (phase + rows <= 79 && overlay_shift(phase + rows) == shift) ++rows;
    rows = std::min(rows, kOverlayRows - row);
    if (shift != 0)
      for (int y = row; y < row + rows; ++y) {
        uint8_t* line = pixels + size_t(y) * size_t(pitch);
        // Each row moves sideways by the shift in bytes, to the left when it is positive and to
        // the right when it is negative.
        if (shift > 0) std::memmove(line, line + shift, size_t(kWidth - 3));  // columns s..s+796 to 0
        else std::memmove(line - shift, line, size_t(kWidth - 3));            // columns 0..796 to -s
      }
    row += rows;
    phase = (phase + rows) % 80;
  }
}

void World::update_layers(bool draw_objects) {
  const bool wave = flags.overlay && (scene_ == 2 || scene_ == 4 || scene_ == 6 || scene_ == 9);
  if (wave) advance_overlay(elapsed_);
  for (int l = 0; l < kLayers; ++l) {
    // The wave is applied to the back buffer just before the near layer, so it bends only what the
    // earlier layers have drawn.
    if (l == LAYER_NEAR && wave && draw_objects && display_) {
      int pitch = 0;
      if (uint8_t* back = display_->lock_back(&pitch)) {
        draw_overlay(back, pitch);
        display_->unlock_back();
      }
    }
    auto& list = layers_[size_t(l)];
    // The index loop re-reads the size, so objects that update() appends to this list are updated
    // in this same pass.
    for (size_t i = 0; i < list.size(); ++i) {
      const int slot = list[i];
      Object& o = objects_[size_t(slot)];
      if (o.finished) continue;
      update(slot);
      set_source(o);
      if (draw_objects && !o.finished && !o.hidden && o.source.right > o.source.left) draw(slot);
    }
  }
  // Whatever was busy is tried until it is drawn; a surface that stays busy is given up
  // after a bounded number of tries rather than hanging the frame.
  for (int tries = 0; !retry_.empty() && tries < 1000; ++tries) {
    const int slot = retry_.front();
    const Object& w = objects_[size_t(slot)];
    const int wy = w.sy - (w.draw_mode > 0 ? view_offsets[size_t(w.draw_mode - 1)] : 0);
    if (display_->blit(sprites_[size_t(picture_slot_[w.info->picture])].surface, w.source, w.sx, wy) !=
        BlitResult::busy)
      retry_.erase(retry_.begin());
  }
  // Anything still waiting after the tries is dropped for this frame.
  retry_.clear();
}

void World::remove_finished() {
  for (auto& list : layers_) {
    // Compacts each list in place, keeping its order. Finished objects free their slots, and their
    // bumped generation invalidates their grid entries.
    size_t keep = 0;
    for (int slot : list) {
      Object& o = objects_[size_t(slot)];
      if (o.finished) {
        o.live = false;
        o.finished = false;
        ++o.generation;
      } else {
        list[keep++] = slot;
      }
    }
    list.resize(keep);
  }
}

}  // namespace tarvesk
