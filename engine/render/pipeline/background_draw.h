// The background behind the world: the picture cleared to the clear colour, then the current
// background's bitmap drawn as a panorama (the bitmap followed by its mirror image covers a
// full turn; its bottom row stands at the background's bottom height and distance).
#pragma once
#include <cstdint>

#include "core/background_record.h"
#include "render/pipeline/render_manager_draw_buffer.h"

struct Camera;

// The background in use: the first one of the list flagged current; NULL when none.
Background* background_current();
// Makes b the background in use (NULL: none).
void background_use(Background* b);

// The first panorama column shown for a viewing direction, for a bitmap `bitmap_width`
// columns wide (the panorama is twice as wide). -1 when the direction has no horizontal part.
double background_first_column(const double direction[3], int bitmap_width);

// engine_draw_world_background: fills the picture with the clear colour (unless drawing on
// top of the previous rendering), draws the background's current bitmap as a panorama and
// moves the background on to its next bitmap. 0, or -1 after a report when the bitmap could
// not be drawn.
int engine_draw_world_background(Background* background, DrawBuffer* picture, uint16_t clear_colour, Camera* camera);
