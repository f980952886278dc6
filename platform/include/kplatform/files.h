// Files by engine path (resolved without case through paths.h; a missing tail of a
// path being written keeps the case it was given).
#pragma once
#include <cstdint>
#include <string>
#include "kplatform/export.h"

namespace kp {

KP_API bool file_exists(const std::string& path);      // regular file
KP_API bool dir_exists(const std::string& path);
// Modification time in seconds since the epoch; false when missing.
KP_API bool file_mtime(const std::string& path, int64_t* seconds);
// Size in bytes; -1 when missing.
KP_API int64_t file_size(const std::string& path);
// Copies a file (overwrites); false on failure, with the destination untouched or removed.
KP_API bool file_copy(const std::string& from, const std::string& to);
KP_API bool file_delete(const std::string& path);
// True when a file can be created in the directory (probe file created and removed).
KP_API bool dir_writable(const std::string& dir);
// Creates a directory and its parents; true when it exists afterwards.
KP_API bool make_dirs(const std::string& dir);
// Reads a whole file; false when it cannot be read.
KP_API bool read_file(const std::string& path, std::string* data);
// Writes all of `data` to a temporary file beside `path`, fsyncs it and renames it over
// `path` (a new file gets the usual permissions, an old one keeps its own). On any
// failure the old file is left as it was, no temporary remains, and false is returned.
KP_API bool atomic_write(const std::string& path, const void* data, size_t size);
KP_API bool atomic_write(const std::string& path, const std::string& data);

// Test hook: while `bytes` >= 0, atomic writes and copies fail once they have written
// that many bytes, as on a full disk. -1 (the default) turns it off.
KP_API void files_fail_writes_after(int64_t bytes);

}  // namespace kp
