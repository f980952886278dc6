// Presenting pictures: a 16-bit 5-6-5 or 8-bit palettised surface shown in a window,
// stretched (nearest pixel) over its whole client area. Every window keeps a copy of
// the last picture presented to it, so tests, replays and screenshots can read what
// was shown whether the back end is SDL2 or headless.
#pragma once
#include <cstdint>
#include "kplatform/export.h"
#include "kplatform/picture.h"
#include "kplatform/window.h"

namespace kp {

// Shows a surface in a window. False for a bad window or an empty surface, and when the
// system cannot show it (too large for a texture); the copy below is kept even then.
KP_API bool present(Window window, const Surface& picture);

// A copy of the last picture presented to the window (pixels and palette as given); a
// nullptr window asks for the last picture presented to any window. False when there
// is none.
KP_API bool last_presented(Window window, Surface* out);
// Pictures presented to the window since it was made (0 for a bad handle).
KP_API uint64_t present_count(Window window);

// The client area as shown, as a 16-bit surface of the client size: read back from the
// display with SDL2; headless, the last picture stretched the same way (black before
// the first picture).
KP_API bool window_read_pixels(Window window, Surface* out);

}  // namespace kp
