// Unique names for the world's named records. A clashing name gets the first free suffix
// "_k", k = 2 .. 99999; the kinds differ in what they cut off the name first. Group names
// are made unique by the name dictionary instead (dictionary_add_a_word_unique).
#pragma once
#include <functional>

// Tells whether a name is already taken by a record of the kind.
using NameTaken = std::function<bool(const char* name)>;

// Modules, cameras, backgrounds, bitmaps and bitmap animations: a taken name that ends in
// "_<digits>" loses that suffix, then gets "_k" (wall_3 -> wall_2, wall12 -> wall12_2).
// Returns a copy in engine memory (the name itself when it is free), or NULL after
// reporting "<routine>: very strange indeed !\n" when no suffix is free.
char* unique_name_cutting_suffix(const char* routine, const char* name, const NameTaken& taken);

// Lights, tracks and the 3D kinds: a taken name gets "_k" appended whole (lamp_2 -> lamp_2_2).
char* unique_name_appending_suffix(const char* routine, const char* name, const NameTaken& taken);

// The routines of the kinds this part of the engine keeps; names compare without case.
char* module_find_unique_name(const char* name);
char* trk_find_unique_name(const char* name);
