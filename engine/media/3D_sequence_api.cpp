// The Kavrel_3D_sequence_ exports: the sequences of a 3D animation, their timing (speed,
// frame durations, position, pause, backwards play, laps) and duplicates. Sequences are
// shared: a change here is seen by every object playing the sequence.
#include <strings.h>

#include <cmath>
#include <cstdint>

#include "core/handles.h"
#include "core/memory.h"
#include "kavrel_api.h"
#include "media/animation3d.h"

namespace {

// Typed lookup used by every sequence export; the exports treat a null result as a failed handle
// check reported under the given caller name.
Sequence3D* seq(KAVREL_HANDLE h, const char* caller) { return handle_as<Sequence3D>(h, caller); }

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_3D_sequence_is_3D_sequence(KAVREL_HANDLE sequence3d, const char* caller_name) {
  return handle_check(sequence3d, ENTITY_TYPE_SEQUENCE3D, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_get_first(KAVREL_HANDLE animation3d) {
  const Animation3D* a = handle_as<const Animation3D>(animation3d, __func__);
  return a ? handle_of(a->sequences) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_get_next(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, "Kavrel_3D_sequence_get_next_seq3d");
  return s ? handle_of(s->next) : nullptr;
}

// Matching ignores case and returns the first sequence in list order whose name matches; unnamed
// sequences are skipped, and a null name or a failed animation handle gives null.
KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_get_using_name(KAVREL_HANDLE animation3d, const char* name) {
  const Animation3D* a = handle_as<const Animation3D>(animation3d, "Kavrel_3D_sequence_delete_all");
  if (!a || !name) return nullptr;
  for (const Sequence3D* s = a->sequences; s; s = s->next)
    if (s->name && strcasecmp(s->name, name) == 0) return handle_of(s);
  return nullptr;
}

KAVREL_API const char* Kavrel_3D_sequence_get_name(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, __func__);
  return s ? s->name : nullptr;
}

// The sequence handle is checked only once the animation handle passes, and -1 is returned if
// either fails; otherwise the result is whatever sequence3d_delete returns.
KAVREL_API int Kavrel_3D_sequence_delete(KAVREL_HANDLE animation3d, KAVREL_HANDLE sequence3d) {
  Animation3D* a = handle_as<Animation3D>(animation3d, __func__);
  Sequence3D* s = a ? seq(sequence3d, __func__) : nullptr;
  return s ? sequence3d_delete(a, s) : -1;
}

// Always deletes the head of the list, so the loop ends only if sequence3d_delete unlinks that
// head each time.
KAVREL_API int Kavrel_3D_sequence_delete_all(KAVREL_HANDLE animation3d) {
  Animation3D* a = handle_as<Animation3D>(animation3d, __func__);
  if (!a) return -1;
  while (a->sequences) sequence3d_delete(a, a->sequences);
  return 0;
}

// A failed handle gives 0, which cannot be told apart from a sequence whose speed was set to 0.
KAVREL_API double Kavrel_3D_sequence_get_speed(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, "Kavrel_3D_sequence_get_next_seq3d");
  return s ? s->speed_factor : 0;
}

KAVREL_API int Kavrel_3D_sequence_set_speed(KAVREL_HANDLE sequence3d, double factor) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s) return -1;
  // Written as a negated test so that NaN is rejected as well as negative factors; 0 is accepted.
  if (!(factor >= 0)) return -1;
  // The position is read under the old speed and written back under the new one, so only the rate
  // changes: at frame 2.5, going from speed 1 to 2 still shows frame 2.5.
  const double p = sequence3d_position(s);
  s->speed_factor = factor;
  sequence3d_set_position(s, p);
  return 0;
}

KAVREL_API int Kavrel_3D_sequence_get_number_of_frames(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, __func__);
  return s ? s->count : -1;
}

KAVREL_API int Kavrel_3D_sequence_get_frame_duration(KAVREL_HANDLE sequence3d, int index) {
  const Sequence3D* s = seq(sequence3d, __func__);
  if (!s || index < 0 || index >= s->count) return -1;
  return s->frame_durations[index];
}

KAVREL_API int Kavrel_3D_sequence_set_frame_duration(KAVREL_HANDLE sequence3d, int index, int milliseconds) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s || index < 0 || index >= s->count || milliseconds < 0) return -1;
  // The total stays a 32-bit count of milliseconds.
  const int64_t total = static_cast<int64_t>(s->total_duration) + milliseconds - s->frame_durations[index];
  // The check runs before either field is written, so a rejected call changes nothing: with a
  // total of 2147483000 and a 100 ms frame set to 1000, the new total is 2147483900, which exceeds
  // INT32_MAX and returns -1.
  if (total > INT32_MAX) return -1;
  s->total_duration = static_cast<int32_t>(total);
  s->frame_durations[index] = milliseconds;
  return 0;
}

KAVREL_API int Kavrel_3D_sequence_is_cyclic(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, __func__);
  return s ? s->cyclic : -1;
}

KAVREL_API int Kavrel_3D_sequence_set_cyclic(KAVREL_HANDLE sequence3d, int yes_no) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s) return -1;
  // Stored as 0 or 1 whatever nonzero value the caller passes.
  s->cyclic = yes_no ? 1 : 0;
  return 0;
}

KAVREL_API double Kavrel_3D_sequence_get_current_frame(KAVREL_HANDLE sequence3d) {
  Sequence3D* s = seq(sequence3d, __func__);
  return s ? sequence3d_position(s) : -1;
}

KAVREL_API int Kavrel_3D_sequence_set_current_frame(KAVREL_HANDLE sequence3d, double position) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s) return -1;
  sequence3d_set_position(s, position);
  return 0;
}

KAVREL_API int Kavrel_3D_sequence_pause(KAVREL_HANDLE sequence3d) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s) return -1;
  s->paused = 1;
  return 0;
}

KAVREL_API int Kavrel_3D_sequence_play(KAVREL_HANDLE sequence3d) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s) return -1;
  // Playing a sequence that is already running is a no-op that leaves its timing alone.
  if (!s->paused) return 0;
  s->paused = 0;
  // last_position is the pose shown; a backwards sequence shows count - position, so its
  // timing is anchored at the mirror of it (else play would jump).
  const int laps = s->laps;
  double p = s->backwards ? s->count - s->last_position : s->last_position;
  // Wraps the mirror of frame 0 back to the start: with 10 frames, backwards and last_position 0,
  // p is 10 and becomes 0.
  if (p >= s->count) p = 0;
  sequence3d_set_position(s, p);
  s->laps = laps;
  return 0;
}

KAVREL_API int Kavrel_3D_sequence_is_paused(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, __func__);
  return s ? s->paused : -1;
}

KAVREL_API int Kavrel_3D_sequence_backwards_play(KAVREL_HANDLE sequence3d, int yes_no) {
  Sequence3D* s = seq(sequence3d, __func__);
  if (!s) return -1;
  // Only exactly 1 turns backwards play on; any other value, 2 included, means forwards.
  const uint8_t want = yes_no == 1 ? 1 : 0;
  if (s->backwards == want) return 0;
  const double p = sequence3d_position(s);
  s->backwards = want;
  // The position is mirrored so the shown pose does not jump: with 10 frames, position 3 becomes
  // 7, and position 0 gives 10, which wraps to 0.
  double mirrored = s->count - p;
  if (mirrored >= s->count) mirrored -= s->count;
  sequence3d_set_position(s, mirrored);
  return 0;
}

KAVREL_API int Kavrel_3D_sequence_is_backwards(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, __func__);
  return s ? s->backwards : -1;
}

KAVREL_API int Kavrel_3D_sequence_get_number_of_laps(KAVREL_HANDLE sequence3d) {
  const Sequence3D* s = seq(sequence3d, "Kavrel_3D_sequence_is_backwards");
  return s ? s->laps : -1;
}

KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_duplicate(KAVREL_HANDLE animation3d, KAVREL_HANDLE sequence3d,
                                                      const char* name) {
  Animation3D* a = handle_as<Animation3D>(animation3d, __func__);
  // The duplicate is made inside the given animation, and null comes back if either handle fails
  // its check.
  const Sequence3D* s = a ? seq(sequence3d, __func__) : nullptr;
  return s ? handle_of(sequence3d_duplicate(a, s, name)) : nullptr;
}

}  // extern "C"
