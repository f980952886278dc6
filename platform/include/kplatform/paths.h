// Paths as the engine and the games write them ("VuzuRoviv\bitmaps\grass.bmp",
// "c:\data\x.tgd") mapped onto the Linux file system.
// - `\` and `/` are both separators;
// - a drive letter ("c:") is dropped and the rest taken from the root;
// - each component is looked up without regard to case, so "VuzuRoviv\land.kavrel"
//   finds "vuzuroviv/Land.kavrel".
#pragma once
#include <string>
#include "kplatform/export.h"

namespace kp {

// Joining rule of the engine: an empty directory gives the name alone; otherwise
// directory + "\" (unless it already ends with one) + name; a name of at least two
// characters that starts with "\" or has ":" as its second character is taken as is.
KP_API std::string path_join(const std::string& dir, const std::string& name);

// Native form of a path: separators become '/', a drive prefix "x:" is dropped
// (the rest becomes absolute), nothing is looked up.
KP_API std::string path_native(const std::string& path);

// Finds an existing file or directory for `path`, matching each component without case
// (an exact match wins). Returns true and the real native path, or false when a
// component is missing.
KP_API bool path_resolve(const std::string& path, std::string* real);

// Native path for writing: the existing parts resolved without case, the missing
// tail kept with the case it was given. Never creates anything.
KP_API std::string path_for_write(const std::string& path);

// Base name: what follows the last '\' or '/' (and any drive prefix).
KP_API std::string path_base_name(const std::string& path);

// Extension without the dot ("" when none), case kept.
KP_API std::string path_extension(const std::string& path);

// Case-insensitive substring test (ASCII).
KP_API bool contains_nocase(const std::string& haystack, const std::string& needle);

// The "Windows directory" stand-in: $KAVREL_SYSTEM_DIR, else $XDG_STATE_HOME/kavrel,
// else $HOME/.local/state/kavrel; created on first use. Native path, no trailing '/'.
// Empty when it cannot be created.
KP_API std::string system_dir();

// The current directory (native), empty when it cannot be read.
KP_API std::string current_dir();

// A fresh private directory (mkdtemp) under $TMPDIR or /tmp; empty on failure.
KP_API std::string make_temp_dir(const std::string& prefix);

}  // namespace kp
