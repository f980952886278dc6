// The 3D animation records: an animated model (anim3d) keeps its whole model file, one
// frame record per model frame and its sequences; a sequence is a list of model frames with
// a duration each and the timing state shared by every object that plays it. Loading,
// timing and poses are the media stage's; the records are here so that objects (core) can
// point at them and closing the world can free them.
#pragma once
#include <cstdint>

#include "core/world_state.h"

struct Frame3D {
  int32_t tag;                    // ENTITY_TYPE_FRAME3D
  Frame3D* next;
  char* name;                     // unique within its model
};

struct Sequence3D {
  int32_t tag;                    // ENTITY_TYPE_SEQUENCE3D
  Sequence3D* next;               // within its anim3d, in creation order
  int32_t* frame_indices;         // model frame of each sequence frame
  int32_t* frame_durations;       // milliseconds of each sequence frame
  int32_t total_duration;         // sum of frame_durations
  uint32_t start_tick;            // tick at which the current cycle began; 0: at the next query
  int32_t count;                  // sequence frames
  char* name;                     // unique within its anim3d
  double speed_factor;            // multiplies every duration; 1.0
  uint8_t cyclic;                 // 1
  uint8_t paused;
  uint8_t backwards;
  uint8_t transition;             // generated blend between two sequences
  uint8_t from_model;             // made from the model's frame names
  uint8_t temporary;              // in no list (a blend, owned by one object)
  double last_position;           // of the last pose, in sequence frames
  int32_t laps;                   // cycles completed since the last restart
};

struct Animation3D {
  int32_t tag;                    // ENTITY_TYPE_ANIMATION3D
  Animation3D* next;              // newest first
  char* name;                     // unique among 3D animations
  char* file_name;                // without directory and extension
  uint8_t* file_data;             // the whole model file; every pose is decoded from it
  int32_t file_time;              // modification time when loaded
  int32_t file_length;
  int32_t frame_count;
  Frame3D* frames;
  Sequence3D* sequences;
  double center[3];               // centre of frame 0's box, taken off every vertex
};

// A registered sequence with the defaults (speed 1, cyclic) and `count` frames of zero
// duration and index; in no list, temporary. NULL when memory runs out.
Sequence3D* sequence3d_create(const char* name, int count);
void sequence3d_free(Sequence3D* s);       // arrays, name, record; not unlinked
// Frees the anim3d with its frames, sequences, texts and file data; not unlinked.
void anim3d_free(Animation3D* a);
// Every 3D animation of the world (closing); the bytes given back.
int64_t anim3d_free_all();
// Unique names of the three kinds (a taken name gets "_k" appended).
char* anim3d_find_unique_name(const char* name);
char* frame3d_find_unique_name(const Animation3D* a, const char* name);
char* sequence3d_find_unique_name(const Animation3D* a, const char* name);
// Objects forget a deleted model or sequence: animation3d, sequence3d and next_sequence3d
// pointing into it become NULL (a blend made from it is freed).
void objects_forget_anim3d(const Animation3D* a);
void objects_forget_sequence3d(const Sequence3D* s);
