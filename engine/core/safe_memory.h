// Reading memory at an address the engine did not hand out, without ever faulting: the
// kernel copies it for us and says when the address is not readable.
#pragma once
#include <cstddef>
#include <string>

// Copies n bytes from addr; false when any of them is not readable.
bool safe_read(const void* addr, void* out, size_t n);
// Reads a zero-terminated text of at most max_length characters; false when unreadable
// (a text longer than max_length is cut).
bool safe_read_string(const char* text, std::string* out, size_t max_length);
