// Modules: named pieces of geometry in the world's modules list (newest first); the main
// module "MAIN" is the world proper.
#pragma once
#include "core/world_state.h"

// A new module with an empty tree and a name unique among modules (module_find_unique_name),
// put at the head of the modules list. NULL after a report.
Module* module_create(const char* name);
// The first module whose name matches without case; NULL when none.
Module* module_find_by_name(const char* name);
