// The frame pipeline's own drawing settings, its statistics and the defaults of a fresh world.
#include "render/pipeline/pipeline_settings.h"

#include <cinttypes>

#include "render/pipeline/general_settings_record.h"

PipelineSettings g_pipeline;
PipelineStatistics g_pipeline_statistics;

void pipeline_reset_world_defaults() {
  // The pipeline's own settings and statistics get their defaults before the general settings are
  // reset.
  g_pipeline = PipelineSettings{};
  g_pipeline.perspective_mode = PERSPECTIVE_AUTOMATIC;
  g_pipeline.fixed_step = PIPELINE_DEFAULT_FIXED_STEP;
  g_pipeline_statistics = PipelineStatistics{};
  general_settings_reset();
}

// A brightness of 5 gives an offset of -5.
double pipeline_brightness_offset() { return -static_cast<double>(g_general_settings.brightness); }

// Fog counts as on only for an intensity strictly above 0.
bool pipeline_fog_on() { return g_general_settings.atmospheric_intensity > 0; }

void pipeline_write_statistics(FILE* f) {
  const PipelineStatistics& s = g_pipeline_statistics;
  // Nothing is written without a file or before a first frame, which also keeps the per-frame
  // divisions from dividing by zero. Those are integer averages, so 1050 polygons over 100 frames
  // prints 10.
  if (!f || s.frames == 0) return;
  std::fprintf(f, "\nInternal Engine Satistics\n-------------------------\n");
  std::fprintf(f, "Frames rendered=%" PRId64 "\n", s.frames);
  std::fprintf(f, "Polygons considered=%" PRId64 " (%" PRId64 " per frame)\n", s.polygons_considered_total,
               s.polygons_considered_total / s.frames);
  std::fprintf(f, "Polygons drawn=%" PRId64 " (%" PRId64 " per frame)\n", s.polygons_drawn_total,
               s.polygons_drawn_total / s.frames);
  std::fprintf(f, "Spans=%" PRId64 " Pixels=%" PRId64 "\n", s.spans, s.pixels);
  std::fprintf(f, "Hidden spans=%" PRId64 " Hidden pixels=%" PRId64 "\n", s.hidden_spans, s.hidden_pixels);
  std::fprintf(f, "BSP nodes visited=%" PRId64 " culled=%" PRId64 "\n", s.nodes_visited, s.nodes_culled);
}
