// Helpers shared by the platform's own services on native (already resolved) paths.
// Not part of the library's interface.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kp::detail {

// Native a + "/" + b, with "" meaning the current directory and "/" the root.
std::string native_join(const std::string& dir, const std::string& name);
// Creates a native directory and its parents; true when it is a directory afterwards.
bool make_native_dirs(const std::string& dir);
// Reads a regular native file of at most `max_size` bytes; false otherwise.
bool read_native_file(const std::string& path, std::string* data, size_t max_size);
// Atomic replacement of a native file (temporary beside it, fsync, rename).
bool write_native_atomic(const std::string& path, const void* data, size_t size);
// Creates or truncates `path` (as given) and writes the bytes of a picture file; a file that
// cannot be written whole is removed. False with "cannot create PATH" or "cannot write PATH".
bool write_picture_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
// ASCII case-insensitive equality.
bool equal_nocase(const std::string& a, const std::string& b);

}  // namespace kp::detail
