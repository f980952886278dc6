// Reading a visited-points file for building a speed database: a file whose extension is
// "txt" is text (after the line "START:", three numbers a line, in the C locale; blank lines
// are passed over); any other is packed triples of little-endian doubles.
#pragma once
#include <array>
#include <string>
#include <vector>

using PvsPoint = std::array<double, 3>;

// False with a short reason (and no points) for a text without "START", a line that is not
// three finite numbers, or packed data that is not whole triples of finite doubles.
bool pvs_read_visited_points(const std::string& file_name, const std::string& bytes, std::vector<PvsPoint>* points,
                             std::string* why);
