// Paths as the engine and the games write them ("VuzuRoviv\bitmaps\grass.bmp",
// "c:\data\x.tgd") mapped onto the Linux file system.
// - `\` and `/` are both separators;
// - a drive letter ("c:") maps to "/": "c:\data" is "/data", "c:" alone is "/";
// - each component is looked up without regard to case, so "VuzuRoviv\land.kavrel"
//   finds "vuzuroviv/Land.kavrel".
#pragma once
#include <string>
#include "kplatform/export.h"

namespace kp {

// Joining rule of the engine: an empty directory gives the name alone; otherwise
// directory + "\" (unless it already ends with one) + name; a name of at least two
// characters that starts with "\" (or "/") or has ":" as its second character is
// taken as is. A directory ending in "/" counts as ending in a separator too.
KP_API std::string path_join(const std::string& dir, const std::string& name);

// Native form of a path: separators become '/' (repeats folded, no trailing one), a
// drive prefix "x:" becomes the root, nothing is looked up.
KP_API std::string path_native(const std::string& path);

// Finds an existing file or directory for `path`, matching each component without case
// (an exact match wins; among several that differ only in case, the first in byte
// order). An absolute path is looked up from "/", a relative one from the current
// directory and stays relative. Returns true and the real native path (`real` may be
// null), or false when a component is missing or the path is empty.
KP_API bool path_resolve(const std::string& path, std::string* real);

// Canonical form of a native path (as std::filesystem::weakly_canonical): the longest
// leading part that exists made absolute with symbolic links, "." and ".." resolved, the
// rest appended in normal form. Two names of one existing file give the same text. False
// (and `canonical` untouched) when the existing part cannot be resolved.
KP_API bool path_canonical(const std::string& native, std::string* canonical);

// Native path for writing: the existing parts resolved without case, the missing
// tail kept with the case it was given. Never creates anything.
KP_API std::string path_for_write(const std::string& path);

// Base name: what follows the last '\' or '/' (and any drive prefix).
KP_API std::string path_base_name(const std::string& path);

// The folder part of a path: everything before the base name, without trailing
// separators (a lone root separator stays). "" for a bare name.
KP_API std::string path_directory(const std::string& path);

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
