// The name rule (name_pattern.h): both texts upper-cased by the C library's (locale-aware)
// toupper, the name cut to the pattern's length, then compared.
#include "name_pattern.h"

#include <cctype>

namespace dyx {

bool name_matches(const char* name, const char* pattern) {
  if (!pattern) return false;
  if (!name) name = "";
  for (; *pattern; pattern++, name++) {
    // A name shorter than the pattern ends first and differs.
    if (!*name) return false;
    if (std::toupper(static_cast<unsigned char>(*name)) != std::toupper(static_cast<unsigned char>(*pattern)))
      return false;
  }
  return true;
}

}  // namespace dyx
