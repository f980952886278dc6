// Files by engine path (resolved without case through paths.h; a missing tail of a
// path being written keeps the case it was given).
#pragma once
#include <cstdint>
#include <cstdio>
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
// Deletes a file (not a directory); false when it is missing or cannot be deleted.
KP_API bool file_delete(const std::string& path);
// Removes a native path (as make_temp_dir gives, not looked up without case) and, for a
// directory, everything in it; symbolic links are removed, never followed. True when
// nothing is left there, which includes a path that did not exist.
KP_API bool remove_tree(const std::string& native);
// Makes what has been written to an open file durable (its data, fdatasync). The
// caller flushes the stream's own buffer first. False when it cannot be done.
KP_API bool file_sync_data(std::FILE* file);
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
