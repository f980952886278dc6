// The rendering side of loading, closing and shutting down.
#include "render/pipeline/render_manager_lifecycle.h"

#include "render/pipeline/frame_output.h"
#include "render/pipeline/pipeline_reach.h"
#include "render/pipeline/pipeline_settings.h"
#include "render/pipeline/render_manager.h"
#include "render/visibility/pvs_database.h"

void render_world_defaults() {
  pvs_forget();
  pipeline_reset_world_defaults();
  frame_output_reset_world();
  pipeline_mark_reaches_stale();
  render_manager_install_window_provider();
}

void render_world_closed(FILE* log) {
  pipeline_write_statistics(log);
  g_pipeline_statistics = PipelineStatistics{};
  render_manager_free_draw_buffers();
  pvs_forget();  // also ends the recording of visited points
}

void render_engine_shutdown() {
  render_manager_shutdown();
  g_frame_output = FrameOutput{};
}
