// Numbers of the text world format, read and written in the C locale whatever locale the
// application has set: "1.5" is always one and a half, never "1,5".
#pragma once
#include <string>
#include <string_view>

// A whole token as a finite double (no trailing characters, no "nan" or "inf").
bool text_parse_double(std::string_view token, double* out);
// A whole token as a decimal int within the range of int.
bool text_parse_int(std::string_view token, int* out);

// printf into a string in the C locale.
std::string text_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The shortest of "%.15G", "%.16G", "%.17G" that reads back as the same double.
std::string text_exact_double(double v);
// `v` in the format of one double (such as "% .16lG"), unless that text would not read back
// as a finite number (a value at the end of the double range rounded up, an infinity): then
// the nearest finite value, exactly.
std::string text_format_readable(const char* fmt, double v);
