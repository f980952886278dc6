// The rendering side of the engine's lifecycle: the drawing defaults every load starts from,
// what closing a world gives back (the frame's draw buffers, the rendering statistics in the
// log file), and the rendering manager's end at shutdown.
#pragma once
#include <cstdio>

// At every load, before the world is read (world files may change the settings).
void render_world_defaults();
// Closing a world: the statistics of its frames go to the log file; the draw buffers are freed.
void render_world_closed(FILE* log);
// Shutting the engine down: the picture, the draw buffers and the default rendering window.
void render_engine_shutdown();
