// The frame step: one render of the world into a window's picture, with every stage of the
// engine that runs once a frame, in the frame's order.
#pragma once
#include "kavrel_api.h"

// Renders one frame with `camera` (NULL: the default camera) into `window` (NULL: the
// default rendering window); `copy` presents the picture. 0, or -1 when nothing was drawn.
// `fn` names the export in reports.
int engine_render_frame(const char* fn, void* window, KAVREL_HANDLE camera, bool copy);
