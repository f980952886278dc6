// 3D animations: model loading, sequences, timing, poses and sequence changes.
#include "media/animation3d.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/vertex_normals.h"
#include "kplatform/clock.h"
#include "kplatform/files.h"
#include "media/md2_model.h"
#include "motion/object.h"

namespace {

// Light level given to every corner whose vertex and texture coordinate can be read in
// anim3d_create_polygon_list.
constexpr double kShadeNormal = 8.0;          // the bitmap's own colours
// Light level for a corner that cannot be read; anim3d_create_polygon_list also puts such a corner
// at the origin and logs it.
constexpr double kUnreadableBrightness = 100;  // as the model code always gave it
// Frames whose scaled duration is below this are skipped when a position is located, so
// zero-length entries, such as the first and last of a blend, take no time and are never the frame
// a position falls in.
constexpr double kTinyDuration = 1e-10;

// The file name without its directory (either separator) and its extension.
std::string base_name(const char* file) {
  std::string name = file;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The extension is looked for only after the directory is cut, so a dot in a directory name is
  // ignored; dot > 0 keeps a leading-dot name whole. Example: "models\\knight.md2" gives "knight",
  // ".md2" stays ".md2".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The header of a kept model file (checked when it was loaded).
Md2Header header_of(const Animation3D* a) {
  // Read again from the kept bytes each time it is needed, so every caller sees the counts and
  // offsets of the loaded file.
  Md2Header h{};
  md2_read_header(a->file_data, &h);
  return h;
}

// Walks the linked frame list f steps, so the cost grows with f; null when the list has fewer than
// f + 1 frames.
const Frame3D* frame_at(const Animation3D* a, int f) {
  const Frame3D* fr = a->frames;
  for (int i = 0; fr && i < f; i++) fr = fr->next;
  return fr;
}

// Frame name cut before its first decimal digit.
std::string cut_name(const std::string& name) {
  // Examples: "run12" gives "run", "stand" stays "stand", "12a" gives an empty name.
  size_t n = 0;
  while (n < name.size() && !std::isdigit(static_cast<unsigned char>(name[n]))) n++;
  return name.substr(0, n);
}

// Builds one Frame3D per model frame in file order through a tail pointer, so list position equals
// frame index, which frame_at relies on. On false the caller frees the whole model.
bool create_frames(Animation3D* a, const Md2Header& h) {
  Frame3D** tail = &a->frames;
  for (int f = 0; f < h.frame_count; f++) {
    std::string name = md2_frame_name(a->file_data, h, f);
    // Example: frame 3 with no name in the file becomes "frame3" before it is made unique.
    if (name.empty()) name = "frame" + std::to_string(f);
    auto* fr = static_cast<Frame3D*>(mem_alloc(sizeof(Frame3D)));
    if (!fr) return false;
    fr->tag = ENTITY_TYPE_FRAME3D;
    fr->name = frame3d_find_unique_name(a, name.c_str());
    *tail = fr;  // linked before the check so that freeing the model frees it
    tail = &fr->next;
    if (!fr->name) return false;
  }
  return true;
}

// Appends at the end, so sequences keep their creation order; the first one is what
// object_set_animation3d starts an object on.
void append_sequence(Animation3D* a, Sequence3D* s) {
  Sequence3D** slot = &a->sequences;
  while (*slot) slot = &(*slot)->next;
  *slot = s;
}

// Groups consecutive frames whose cut names match (case ignored) into runs, each becoming a
// sequence of 100 ms frames. Example: "stand01", "stand02", "RUN01", "run02", "stand03" give stand
// (0, 2 frames, 200 ms), RUN (2, 2) and stand (4, 1), the last under a unique form of the name.
bool create_sequences(Animation3D* a) {
  struct Run {
    std::string name;
    int first, count;
  };
  std::vector<Run> runs;
  int f = 0;
  int counted = 0;
  for (const Frame3D* fr = a->frames; fr; fr = fr->next, f++) {
    const std::string cut = cut_name(fr->name);
    // Only neighbours join a run, and a run keeps the case of its first frame's cut name.
    if (runs.empty() || strcasecmp(cut.c_str(), runs.back().name.c_str()) != 0) runs.push_back({cut, f, 0});
    runs.back().count++;
    counted++;
  }
  // Only logged; the sequences are still built.
  if (counted > a->frame_count) engine_log_printf("anim3d_create_sequences_list: internal error\n");
  for (const Run& r : runs) {
    char* unique = sequence3d_find_unique_name(a, r.name.c_str());
    Sequence3D* s = unique ? sequence3d_create(unique, r.count) : nullptr;
    mem_free(unique);
    if (!s) return false;
    for (int i = 0; i < r.count; i++) {
      s->frame_indices[i] = r.first + i;
      s->frame_durations[i] = ANIM3D_FRAME_DURATION_MS;
    }
    s->total_duration = ANIM3D_FRAME_DURATION_MS * r.count;
    // Marked as made from the model and not temporary, so an object leaving it never frees it.
    s->from_model = 1;
    s->temporary = 0;
    append_sequence(a, s);
  }
  return true;
}

// The vertex of triangle t's corner k in frame fr, centred; false when it cannot be read.
bool corner(const Animation3D* a, const Md2Header& h, const Md2Frame& fr, int t, int k, double out[3], int* st) {
  // Only the vertex index is checked here; the texture coordinate index is checked by the caller.
  // The vertex is returned as stored, and callers subtract a->center themselves.
  int v[3], tc[3];
  md2_triangle(a->file_data, h, t, v, tc);
  if (v[k] >= h.vertex_count) return false;
  md2_vertex(fr, v[k], out);
  if (st) *st = tc[k];
  return true;
}

// The centre of frame 0's bounding box over all triangle corners; it is used for every frame, so
// motion between frames stays relative to frame 0. Example: x from -2 to 6 gives centre x 2.
void compute_center(Animation3D* a, const Md2Header& h) {
  const Md2Frame fr = md2_frame(a->file_data, h, 0);
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  for (int t = 0; t < h.triangle_count; t++)
    for (int k = 0; k < 3; k++) {
      double v[3];
      if (!corner(a, h, fr, t, k, v, nullptr)) {
        engine_log_printf("md2_get_bounding_box: failed getting a point\n");
        continue;
      }
      for (int i = 0; i < 3; i++) {
        // `any` lets the first readable corner seed both bounds, so the box is not stretched to
        // the origin; with no readable corner the centre stays at the origin.
        lo[i] = any ? std::fmin(lo[i], v[i]) : v[i];
        hi[i] = any ? std::fmax(hi[i], v[i]) : v[i];
      }
      any = true;
    }
  for (int i = 0; i < 3; i++) a->center[i] = (lo[i] + hi[i]) / 2;
}

// Pointer-to-pointer walk, so the head needs no special case; does nothing when a is not listed.
void unlink_anim3d(Animation3D* a) {
  for (Animation3D** slot = &g_world.animations3d; *slot; slot = &(*slot)->next)
    if (*slot == a) {
      *slot = a->next;
      a->next = nullptr;
      return;
    }
}

// Time of the first k frames, speed included.
double scaled_time_before(const Sequence3D* s, int k) {
  // k is capped at count. Example: durations 100, 100, 100, speed 2, k = 2 gives 400.
  double sum = 0;
  for (int i = 0; i < k && i < s->count; i++) sum += s->frame_durations[i] * s->speed_factor;
  return sum;
}

// Milliseconds as the tick counter counts them (modulo 2^32); nothing for a time that is
// not a number or below zero (speed factors may be anything from 0 up).
uint32_t ticks_of(double ms) {
  // Catches NaN and negatives. Reducing modulo 2^32 gives the same start tick under the tick
  // counter's wrapping subtraction; 4294967396 gives 100.
  if (!(ms >= 0)) return 0;
  if (ms >= 4294967296.0) ms = std::fmod(ms, 4294967296.0);
  return static_cast<uint32_t>(ms);
}

// Totals are summed in 64 bits so int32 durations cannot overflow, then capped at INT32_MAX.
int32_t clamped_total(int64_t total) { return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total); }

// A start tick of 0 makes the next sequence3d_position anchor at that moment and return 0.
void restart(Sequence3D* s) {
  s->laps = 0;
  s->start_tick = 0;
  s->last_position = 0;
}

// The root's box from its polygons' boxes (an animated module is a plain list).
void refresh_root_box(Module* m) {
  // box[0] takes the minimum and box[1] the maximum of each polygon's box; the first polygon seeds
  // both. With no polygons the box is left unchanged.
  BspNode* n = m->root;
  for (const Polygon* p = n->polygons; p; p = p->next) {
    const bool first = p == n->polygons;
    for (int i = 0; i < 3; i++) {
      n->box[0][i] = first ? p->box[i] : std::fmin(n->box[0][i], p->box[i]);
      n->box[1][i] = first ? p->box[3 + i] : std::fmax(n->box[1][i], p->box[3 + i]);
    }
  }
}

}  // namespace

// Triangles are taken from last to first and each is pushed at the head, so the new polygons end
// up in triangle order 0, 1, … ahead of any existing ones; object_update_pose relies on that
// order.
int anim3d_create_polygon_list(const Animation3D* a, int f, Module* m) {
  // f must be a model frame and m must have a root node, or nothing is made.
  if (!a || !m || !m->root || f < 0 || f >= a->frame_count) return -1;
  const Md2Header h = header_of(a);
  const Md2Frame fr = md2_frame(a->file_data, h, f);
  const Frame3D* frame = frame_at(a, f);
  const char* frame_name = frame && frame->name ? frame->name : "";
  std::vector<Polygon*> made;
  made.reserve(static_cast<size_t>(h.triangle_count));
  int result = 0;
  for (int t = h.triangle_count - 1; t >= 0; t--) {
    Polygon* p = init_poly();
    // Example: frame "stand01", triangle 7 gives polygon name "stand017".
    const std::string name = std::string(frame_name) + std::to_string(t);
    if (p) p->name = mem_strdup(name.c_str());
    bool ok = p && p->name;
    for (int k = 0; ok && k < 3; k++) {
      double xyz[3], bm[2] = {0, 0}, level = kShadeNormal;
      int st = 0;
      if (corner(a, h, fr, t, k, xyz, &st) && st < h.texcoord_count) {
        for (int i = 0; i < 3; i++) xyz[i] -= a->center[i];
        int s, tt;
        md2_texcoord(a->file_data, h, st, &s, &tt);
        // Texture coordinates become fractions of the skin: s = 64 on a width of 256 gives 0.25.
        bm[0] = static_cast<double>(s) / h.skin_width;
        bm[1] = static_cast<double>(tt) / h.skin_height;
      } else {
        engine_log_printf("anim3d_create_polygon_list: failed getting a point\n");
        xyz[0] = xyz[1] = xyz[2] = 0;
        level = kUnreadableBrightness;
      }
      ok = polygon_add_point(p, xyz, bm, level, nullptr, false) != nullptr;
    }
    // A failed triangle is freed and skipped, and the result becomes -1, but the rest of the frame
    // is still built.
    if (!ok) {
      engine_log_printf("anim3d_create_polygon_list: failed to add polygon\n");
      if (p) free_polygon(p);
      result = -1;
      continue;
    }
    // A plane that cannot be computed (degenerate triangle) disables the polygon rather than
    // dropping it, keeping the triangle count and order intact.
    if (polygon_calculate_plane(p) != 0) p->disabled = 1;
    polygon_compute_box(p);
    p->module = m;
    p->next = m->root->polygons;
    m->root->polygons = p;
    m->polygon_count++;
    made.push_back(p);
  }
  // Normals are computed over this frame's new polygons only.
  compute_vertex_normals(made.data(), made.size());
  return result;
}

// A loaded model is reused when its file name (no directory or extension) and its modification
// time cast to int32 match; reuse skips reading but still runs anim3d_finish_load, so m still gets
// frame 0's triangles.
Animation3D* anim3d_load_md2_file(const char* path, Module* m) {
  int64_t mtime = 0;
  if (!path || !kp::file_mtime(path, &mtime)) {
    engine_log_printf("anim3d_load_md2_file: cant find file %s\n", path ? path : "(null)");
    return nullptr;
  }
  const std::string file_name = base_name(path);
  const int32_t file_time = static_cast<int32_t>(mtime);
  Animation3D* a = nullptr;
  for (Animation3D* r = g_world.animations3d; r; r = r->next)
    if (r->file_name && file_name == r->file_name && r->file_time == file_time) {
      a = r;
      break;
    }
  if (a) return anim3d_finish_load(a, m);
  std::string bytes;
  if (!kp::read_file(path, &bytes)) {
    engine_log_printf("anim3d_load_md2_file: cant read file %s\n", path);
    return nullptr;
  }
  return anim3d_load_md2_data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file_name.c_str(),
                              file_time, m);
}

Animation3D* anim3d_load_md2_data(const uint8_t* data, size_t size, const char* file_name, int32_t file_time,
                                  Module* m) {
  Md2Header h{};
  std::string why;
  // file_length is int32, so anything over INT_MAX is refused.
  if (size > static_cast<size_t>(INT_MAX) || !md2_check(data, size, &h, &why)) {
    engine_log_printf("anim3d_load_md2_file: bad model file %s: %s\n", file_name,
                      why.empty() ? "too long" : why.c_str());
    return nullptr;
  }
  // Fields are set before the null check so that anim3d_free releases whatever was allocated.
  auto* a = static_cast<Animation3D*>(mem_alloc(sizeof(Animation3D)));
  if (!a) return nullptr;
  a->tag = ENTITY_TYPE_ANIMATION3D;
  a->name = anim3d_find_unique_name(file_name);
  a->file_name = mem_strdup(file_name);
  a->file_data = static_cast<uint8_t*>(mem_alloc(size));
  a->file_time = file_time;
  a->file_length = static_cast<int32_t>(size);
  a->frame_count = h.frame_count;
  if (!a->name || !a->file_name || !a->file_data) {
    anim3d_free(a);
    return nullptr;
  }
  // The bytes are copied, so the caller's buffer may go once this returns.
  std::memcpy(a->file_data, data, size);
  if (!create_frames(a, h)) {
    engine_log_printf("anim3d_load_md2_file: Failed creating frames");
    anim3d_free(a);
    return nullptr;
  }
  if (!create_sequences(a)) {
    engine_log_printf("anim3d_load_md2_file: Failed creating sequences");
    anim3d_free(a);
    return nullptr;
  }
  // Registered and listed only after frames and sequences exist, so a failed load leaves no handle
  // or list entry.
  handle_register(a);
  a->next = g_world.animations3d;
  g_world.animations3d = a;
  return anim3d_finish_load(a, m);
}

Animation3D* anim3d_finish_load(Animation3D* a, Module* m) {
  // Recomputed on every call, including reuse of a loaded model. A polygon error is only logged;
  // the model is still returned.
  compute_center(a, header_of(a));
  if (m && anim3d_create_polygon_list(a, 0, m) != 0)
    engine_log_printf("anim3d_load_md2_file: an error accured while creating polygon list");
  g_world.last_loaded_animation3d = a;
  return a;
}

// Membership is checked first so a pointer not in the world list is never freed; objects forget
// the model before it is unlinked and freed.
int anim3d_delete(Animation3D* a) {
  bool listed = false;
  for (const Animation3D* r = g_world.animations3d; r; r = r->next) listed = listed || r == a;
  if (!listed) return -1;
  objects_forget_anim3d(a);
  unlink_anim3d(a);
  anim3d_free(a);
  return 0;
}

// Returns a fractional position: the integer part is the sequence frame, the fraction its progress
// to the next. Example: durations 100, 100, 100, speed 1, 150 ms elapsed: g reaches 200 at i = 1,
// giving 2 − 50/100 = 1.5.
double sequence3d_position(Sequence3D* s) {
  if (s->paused) return s->last_position;
  const uint32_t now = kp::ticks_ms();
  if (s->start_tick == 0) {
    s->start_tick = now;
    return 0;
  }
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
  double e = static_cast<uint32_t>(now - s->start_tick);
  const double length = s->total_duration * s->speed_factor;
  // A zero total or zero speed gives no length to divide into, so the position is 0.
  if (length <= 0) {
    engine_log_printf("sequence3d_get_position_in_sequnce: sequence strat time is in the future !\n");
    return 0;
  }
  // Past the end a lap is counted; a non-cyclic sequence then returns 0 on every call and gains a
  // lap each time, while a cyclic one wraps the elapsed time and moves start_tick to this lap's
  // start.
  if (e > length) {
    s->laps++;
    if (!s->cyclic) return 0;
    e = std::fmod(e, length);
    s->start_tick = now - ticks_of(e);
  }
  double g = 0;
  for (int i = 0; i < s->count; i++) {
    const double d = s->frame_durations[i] * s->speed_factor;
    if (d < kTinyDuration) continue;
    g += d;
    if (g >= e) return (i + 1) - (g - e) / d;
  }
  // Rounding can leave e just above the sum; that counts as the last frame.
  if (e - g < 1e-6) return s->count - 1;
  engine_log_printf("sequence3d_get_position_in_sequence: Internal error\n");
  s->start_tick = now;
  return 0;
}

void sequence3d_set_position(Sequence3D* s, double p) {
  // The end equals the start of the next cycle.
  if (p == s->count) p = 0;
  if (!(p >= 0 && p <= s->count)) {
    engine_log_printf("sequence3d_set_current_position: position out of range\n");
    return;
  }
  const int k = static_cast<int>(std::floor(p));
  double before = scaled_time_before(s, k);
  // Example: durations 100, speed 1, p = 1.25: 100 ms before frame 1 plus 25 ms into it, so
  // start_tick is 125 ms ago.
  if (k < s->count) before += s->frame_durations[k] * s->speed_factor * (p - k);
  uint32_t start = kp::ticks_ms() - ticks_of(before);
  s->start_tick = start ? start : UINT32_MAX;  // 0 would mean "not started"
  s->laps = 0;
  s->last_position = p;
}

Sequence3D* sequence3d_duplicate(Animation3D* a, const Sequence3D* s, const char* name) {
  char* unique = sequence3d_find_unique_name(a, name ? name : "");
  Sequence3D* d = unique ? sequence3d_create(unique, s->count) : nullptr;
  mem_free(unique);
  if (!d) return nullptr;
  // *d = *s copies every field, timing and flags included; d's own name and arrays from
  // sequence3d_create are put back afterwards so the copy never shares s's arrays.
  char* own_name = d->name;
  int32_t* indices = d->frame_indices;
  int32_t* durations = d->frame_durations;
  *d = *s;
  d->name = own_name;
  d->frame_indices = indices;
  d->frame_durations = durations;
  d->next = nullptr;
  // The copy is an ordinary sequence even when s is a blend or came from the model.
  d->transition = d->from_model = d->temporary = 0;
  int64_t total = 0;
  for (int i = 0; i < s->count; i++) {
    int f = s->frame_indices[i];
    // s may come from another model; frames past a's end become a's last frame, with a log.
    if (f >= a->frame_count) {
      engine_log_printf("sequence3d_duplicate: The given animation is wrong !\n");
      f = a->frame_count - 1;
    }
    d->frame_indices[i] = f;
    d->frame_durations[i] = s->frame_durations[i];
    total += s->frame_durations[i];
  }
  d->total_duration = clamped_total(total);
  append_sequence(a, d);
  return d;
}

// Only a sequence in a's list is touched; objects forget it before it is freed.
int sequence3d_delete(Animation3D* a, Sequence3D* s) {
  for (Sequence3D** slot = &a->sequences; *slot; slot = &(*slot)->next)
    if (*slot == s) {
      *slot = s->next;
      objects_forget_sequence3d(s);
      sequence3d_free(s);
      return 0;
    }
  return -1;
}

// A null model only clears the object's model; its polygons and sequence stay. Otherwise the
// module's tree is replaced by one fresh root holding frame 0's triangles, and the object starts
// on the model's first sequence, which may be null.
int object_set_animation3d(DynamicObject* o, Animation3D* a) {
  if (!a) {
    o->animation3d = nullptr;
    return 0;
  }
  Module* m = o->module;
  if (!m) return -1;
  BspNode* root = init_bsp_node();
  // The new root is made before the old tree is freed, so a failure leaves the module as it was.
  if (!root) return -1;
  free_bsp_tree(m->root);
  m->root = root;
  // A temporary sequence belongs to this object alone, so it is freed when the object leaves it.
  if (o->sequence3d && o->sequence3d->temporary) sequence3d_free(o->sequence3d);
  o->animation3d = a;
  o->sequence3d = a->sequences;
  o->next_sequence3d = nullptr;
  // The model stays set even when this returns -1 for a failed triangle.
  const int result = anim3d_create_polygon_list(a, 0, m);
  for (Polygon* p = root->polygons; p; p = p->next) p->dynamic_object = o;
  // Poses move the triangles every frame: the module stays a plain list, triangle order.
  refresh_root_box(m);
  world_polygons_changed();
  object_refresh_world_box(o);
  return result;
}

// With no current sequence or t = 0 the change is immediate; choosing the current sequence keeps
// its timing. Otherwise a four-entry blend is played: current frame k toward k+1 for up to t/2 ms,
// then toward target's first frame over t ms; the zero-length ends take no time.
int object_change_sequence3d(DynamicObject* o, Sequence3D* target, int t) {
  // A blend is its object's own: no other object may play it (it would free it).
  if (target->temporary) return -1;
  Sequence3D* current = o->sequence3d;
  if (!current || t == 0) {
    if (target == current) return 0;
    if (current && current->temporary) sequence3d_free(current);
    o->next_sequence3d = nullptr;
    o->sequence3d = target;
    restart(target);
    return 0;
  }
  // Missing arrays, empty sequences or a source name over 500 characters give -1 with nothing
  // changed.
  if (!current->frame_indices || !current->frame_durations || !current->name || current->count <= 0 ||
      std::strlen(current->name) > ANIM3D_MAX_BLEND_SOURCE_NAME || target->count <= 0 || !target->frame_indices)
    return -1;
  double p = sequence3d_position(current);
  // NaN, negatives and the end position count as 0.
  if (!(p >= 0) || p >= current->count) p = 0;
  const int k = static_cast<int>(std::floor(p));
  const int c = static_cast<int>(std::ceil(p));
  const int from_a = current->frame_indices[k];
  // The last frame's successor is frame 0: p = 2.5 of 3 frames gives k = 2 and c = 3, read as 0.
  const int from_b = current->frame_indices[c == current->count ? 0 : c];
  const int d = current->frame_durations[k];
  // Example: t = 400, d = 300 gives a first part of 200 ms; d = 100 gives 100.
  const int first = d > t / 2 ? t / 2 : d;
  // Milliseconds already spent in the current frame; the blend's start tick is set back by this so
  // it carries on from the same point, e.g. p = 3.4, d = 100, speed 1 gives 40.
  const double done = (p - k) * current->speed_factor * d;
  const std::string name =
      std::string("Transition_from_") + current->name + "_to_" + (target->name ? target->name : "");
  Sequence3D* blend = sequence3d_create(name.c_str(), 4);
  if (!blend) return -1;
  const int to = target->frame_indices[0];
  const int32_t indices[4] = {to, from_a, from_b, to};
  const int32_t durations[4] = {0, first, t, 0};
  for (int i = 0; i < 4; i++) {
    blend->frame_indices[i] = indices[i];
    blend->frame_durations[i] = durations[i];
  }
  blend->cyclic = 0;
  blend->transition = 1;
  blend->total_duration = clamped_total(static_cast<int64_t>(t) + first);
  blend->start_tick = kp::ticks_ms() - ticks_of(done) - 1;
  if (current->temporary) sequence3d_free(current);
  o->sequence3d = blend;
  // objects_update_poses switches to target once the blend has counted a lap.
  o->next_sequence3d = target;
  return 0;
}

// The pose interpolates two model frames: at p = 1.25, frame indices 1 and 2 weigh 0.75 and 0.25;
// at a whole p both indices are the same frame.
void object_update_pose(DynamicObject* o) {
  const Animation3D* a = o->animation3d;
  Sequence3D* s = o->sequence3d;
  Module* m = o->module;
  if (!a || !s || !m || !m->root || s->count <= 0) return;
  double p = sequence3d_position(s);
  // Mirrored (3 frames: 0.5 gives 2.5). Not when paused, since last_position is stored already
  // mirrored and would flip back.
  if (!s->paused && s->backwards) p = s->count - p;
  int fa = 0, fb = 0;
  double wa = 1;
  // A bad position leaves model frame 0 with full weight.
  if (!(p >= 0 && p <= s->count)) {
    engine_log_printf(
        "sequence3d_get_interpulation_factor: sequence3d_get_position_in_sequnce gave bad value\n");
  } else {
    s->last_position = p;
    const int k = static_cast<int>(std::floor(p));
    const int c = static_cast<int>(std::ceil(p));
    fa = s->frame_indices[k == s->count ? 0 : k];
    fb = s->frame_indices[c == s->count ? 0 : c];
    wa = c - p;
  }
  // Out-of-range model frames leave the pose unchanged.
  if (fa < 0 || fa >= a->frame_count || fb < 0 || fb >= a->frame_count) return;
  const Md2Header h = header_of(a);
  const Md2Frame frame_a = md2_frame(a->file_data, h, fa);
  const Md2Frame frame_b = md2_frame(a->file_data, h, fb);
  Polygon* poly = m->root->polygons;
  // Polygons are matched to triangles by list order, which holds because the module's root lists
  // this model's triangles in triangle order.
  for (int t = 0; t < h.triangle_count; t++, poly = poly->next) {
    if (!poly) {
      engine_log_printf("anim3d_update_polygon_list_to_frame: Internal error. Some polygons were deleted !\n");
      return;
    }
    Point* pt = poly->points;
    for (int k = 0; k < 3; k++, pt = pt->next) {
      if (!pt) {
        engine_log_printf("anim3d_update_polygon_list_to_frame: Internal error. Some points were deleted !\n");
        return;
      }
      double va[3], vb[3];
      // An unreadable corner keeps its previous place.
      if (!corner(a, h, frame_a, t, k, va, nullptr) || !corner(a, h, frame_b, t, k, vb, nullptr)) {
        engine_log_printf("anim3d_update_polygon_list_to_frame: failed getting a point\n");
        continue;
      }
      pt->x = va[0] * wa + vb[0] * (1 - wa) - a->center[0];
      pt->y = va[1] * wa + vb[1] * (1 - wa) - a->center[1];
      pt->z = va[2] * wa + vb[2] * (1 - wa) - a->center[2];
    }
    // Recomputed each pose: a triangle that flattens is disabled and enabled again once it has a
    // plane.
    poly->disabled = polygon_calculate_plane(poly) != 0 ? 1 : 0;
    polygon_compute_box(poly);
  }
  refresh_root_box(m);
  object_refresh_world_box(o);
}

void objects_update_poses() {
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o->disabled || !o->animation3d || !o->module || !o->module->root || !o->sequence3d) continue;
    // A pending change waits until the current sequence has counted a lap. A sequence that is
    // itself a transition hands over at once; any other uses the object's transition_duration,
    // which may start a new blend.
    if (o->next_sequence3d && o->sequence3d->laps > 0)
      object_change_sequence3d(o, o->next_sequence3d, o->sequence3d->transition ? 0 : o->transition_duration);
    object_update_pose(o);
  }
}
