// Writes a scene as a text world file (".wld"): the atmosphere and default colour lines,
// cameras, the background, tracks, then the main module placing one static object per
// top group and one dynamic record per object, and a module per group and per object.
// Only records and fields that the engine's text reader takes are written; numbers are in
// the C locale's form, so the same scene gives the same bytes.
#pragma once
#include <string>

#include "scene/scene.h"

namespace content {

// The text of the world file; `title` goes into the opening comment. The scene should have
// passed Scene::validate().
std::string world_text(const Scene& scene, const std::string& title);

// Writes the world file (atomically). False with a reason when the scene is not sound or
// the file cannot be written.
bool write_world_file(const Scene& scene, const std::string& path, const std::string& title, std::string* error);

// A number as the world file writes it: rounded to 1e-4, shortest exact form, no "-0".
std::string world_number(double v);

}  // namespace content
