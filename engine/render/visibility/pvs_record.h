// Recording visited points (load flag RECORD_RENDER_LOCATIONS): every rendered camera
// location that lies more than 0.01 from the last one recorded is appended as
// "%.2lf %.2lf %.2lf\n" to *WORLD*_visited_points.txt, which begins with
// "Visited points\n\nSTART:\n". Kavrel_engine_create_speed_database reads such a file.
#pragma once
#include <string>

// *WORLD*_visited_points.txt (the world file's path without its extension); for a world
// without a file, "visited_points.txt" in the current directory.
std::string pvs_visited_points_path(const std::string& world_path);

// Creates the file with its header (beside the world, or in the current directory when the
// world's folder cannot be written) and starts recording.
void pvs_record_start(const std::string& world_path);
// One rendered camera location.
void pvs_record_location(const double location[3]);
void pvs_record_stop();
bool pvs_recording();
