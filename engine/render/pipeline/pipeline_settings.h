// Drawing settings of the frame pipeline that world files do not carry (group to render,
// drawing on top of the previous picture, the perspective correction mode), the frame's
// statistics counters, and the defaults every load starts from. The settings that world
// files carry live in GeneralSettings and WorldSettings; accessors here read them in the
// pipeline's own terms.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/world_state.h"

// Perspective correction modes.
constexpr int PERSPECTIVE_AUTOMATIC = 0;  // step chosen per polygon from its slant
constexpr int PERSPECTIVE_LINEAR = 1;     // affine everywhere
constexpr int PERSPECTIVE_FIXED = 2;      // one step for every polygon

constexpr int PIPELINE_DEFAULT_FIXED_STEP = 8;
// The accuracy value that asks for exact perspective (fixed mode, step 1).
constexpr double PERSPECTIVE_EXACT_ACCURACY = 1000.0;

struct PipelineSettings {
  Group* group_to_render;  // NULL: every group (checked against the live records each frame)
  int render_on_top;       // the picture is not cleared before drawing
  int perspective_mode;    // PERSPECTIVE_*
  int fixed_step;          // pixels, 1..32, for PERSPECTIVE_FIXED
};

extern PipelineSettings g_pipeline;

// Counters of the frames drawn since the world was loaded (the last frame's own numbers
// for polygons considered and drawn).
struct PipelineStatistics {
  int64_t frames;
  int64_t polygons_considered_total, polygons_drawn_total;
  int polygons_considered, polygons_drawn;  // last frame
  int64_t spans, pixels, hidden_spans, hidden_pixels;
  int64_t nodes_visited, nodes_culled;
  int failed_polygon_lines;  // "poly %s failed" lines written
};

extern PipelineStatistics g_pipeline_statistics;

// Back to the values of a fresh world: the pipeline's own settings, the general settings
// and the statistics.
void pipeline_reset_world_defaults();

// The brightness offset added to every polygon's shade level (the interface's brightness
// negated).
double pipeline_brightness_offset();
// True while fog may hide polygons (atmospheric intensity above 0).
bool pipeline_fog_on();

// Writes the statistics of the frames drawn since the last load, when there were any.
void pipeline_write_statistics(FILE* f);
