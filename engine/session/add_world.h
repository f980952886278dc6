// Adding a world file to the loaded editor world (Kavrel_engine_add_world and its
// _with_settings twin). A text world is read into the current world and placed at the
// given location; any other world is read into a world of its own whose lists then join the
// current world's (add_world_separate.cpp).
#pragma once
#include <string>

struct Group;
struct Module;

// What one add is asked to do.
struct AddWorldRequest {
  const char* file;             // as given
  std::string world_directory;
  std::string path;             // joined with the world directory
  std::string bitmaps_directory;
  double location[3];
  bool with_settings;
  // The module that receives the polygons (an object's); NULL: the main module. An object
  // takes only the geometry and the lists that go with it: the file's cameras and
  // backgrounds are dropped.
  Module* into = nullptr;
};

// The add behind both exports, reporting under fn: the group that holds the added world
// (named after the file), or NULL when the add was refused or failed.
Group* add_world(const char* fn, const char* file, const char* world_dir, const char* bitmaps_dir,
                 const double location[3], bool with_settings);

// Reads a world other than a text world into a world of its own, moves its polygons by
// the location and appends its lists to the current world. Returns the group that holds
// the added world, or NULL after the reports (the current world is then as it was).
Group* add_world_separate(const AddWorldRequest& request);
