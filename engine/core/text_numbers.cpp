// C-locale number reading and writing for the text world format.
#include "core/text_numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

locale_t c_locale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope {
 public:
  CLocaleScope() : old_(c_locale() ? uselocale(c_locale()) : static_cast<locale_t>(0)) {}
  ~CLocaleScope() {
    if (old_) uselocale(old_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t old_;
};

// Tokens are short; longer ones are no numbers of this format.
constexpr size_t kMaxNumberLength = 400;

}  // namespace

bool text_parse_double(std::string_view token, double* out) {
  if (token.empty() || token.size() > kMaxNumberLength) return false;
  std::string s(token);
  const char c = s[0];
  // Only plain decimal forms: a sign, digits or a point first (this refuses "nan", "inf"
  // and hexadecimal floats as well).
  if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;
  if (s.find_first_of("xXnNiI") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  double v = c_locale() ? strtod_l(s.c_str(), &end, c_locale()) : strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool text_parse_int(std::string_view token, int* out) {
  if (token.empty() || token.size() > 40) return false;
  std::string s(token);
  const char c = s[0];
  if (!(c == '+' || c == '-' || (c >= '0' && c <= '9'))) return false;
  char* end = nullptr;
  errno = 0;
  long v = strtol(s.c_str(), &end, 10);
  if (errno == ERANGE || end != s.c_str() + s.size() || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

std::string text_format(const char* fmt, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

std::string text_exact_double(double v) {
  if (!std::isfinite(v) || v == 0.0) v = 0.0;  // nothing the reader could take back; no "-0"
  for (int digits : {15, 16}) {
    std::string s = text_format("%.*G", digits, v);
    double back = 0;
    if (text_parse_double(s, &back) && back == v) return s;
  }
  return text_format("%.17G", v);
}

std::string text_format_readable(const char* fmt, double v) {
  std::string s = text_format(fmt, v);
  size_t start = s.find_first_not_of(' ');
  double back = 0;
  if (start != std::string::npos && text_parse_double(std::string_view(s).substr(start), &back)) return s;
  if (std::isnan(v)) v = 0.0;
  v = std::fmax(-DBL_MAX, std::fmin(DBL_MAX, v));
  return (s.size() && s[0] == ' ' && v >= 0 ? " " : "") + text_exact_double(v);
}
