// The rendering side of loading, closing and shutting down.
#include "render/render_manager_lifecycle.h"

#include "render/frame_output.h"
#include "render/pipeline_reach.h"
#include "render/pipeline_settings.h"
#include "render/pvs_database.h"
#include "render/render_manager.h"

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
