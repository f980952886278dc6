// Bitmaps and the loaded world: giving every polygon its bitmap when a world is digested,
// and unloading the bitmaps that nothing draws.
#pragma once

// init_bitmaps_table: every polygon, bitmap animation picture and background picture that
// names a bitmap gets it, loaded from the bitmaps directory; a polygon also takes the
// bitmap's average colour as its own colour, and gets its second bitmap by its name. Names come from world data, so only their base
// names are used (files are written beside the pictures). A bitmap that cannot be loaded is
// reported once; its polygons keep their colour. Returns the number of bitmaps that could
// not be loaded (never below 0).
int init_bitmaps_table(const char* bitmaps_directory);

// Deletes every bitmap that nothing draws (no polygon as its bitmap or second bitmap, no
// background, no bitmap animation); returns how many were deleted.
int bitmap_unload_unused();
