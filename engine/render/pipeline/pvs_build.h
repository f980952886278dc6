// Building the speed database of the loaded world from the camera locations recorded while
// it was loaded with RECORD_RENDER_LOCATIONS (the routine behind
// Kavrel_engine_create_speed_database, whose name its reports carry).
#pragma once

// Renders six square views from every visited point, writes <world>.speed (or "speed.pvs")
// and its text, and makes the database the world's; the drawing settings, the camera and
// the window are given back afterwards. The arguments are the export's. 0, or -1 after a
// report.
int pvs_build_speed_database(const char* visited_points_file, int picture_size, int merge_distance);
