// The Kavrel_utilities_ exports of the engine frame: diagnostics for checking an
// application's binding to the engine, and the system version check. Addresses given by the
// application are read through safe_read, so a bad one is shown, never faulted on.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/report.h"
#include "core/safe_memory.h"
#include "kavrel_api.h"

namespace {

// This text is shared by every diagnostic when a read fails.
const char kUnreadable[] = "Illegal memory address !!!\n";

std::string format_address(const void* address) {
  char line[64];
  // The address is shown as a signed decimal.
  std::snprintf(line, sizeof line, "given memory address = %ld\n", static_cast<long>(reinterpret_cast<intptr_t>(address)));
  return line;
}

}  // namespace

extern "C" {

KAVREL_API void Kavrel_utilities_test_address(const void* address, int count) {
  // The count is clamped to the 1000-byte buffer below; a negative count shows only the address.
  if (count < 0) count = 0;
  if (count > 1000) count = 1000;
  std::string text = format_address(address);
  signed char bytes[1000];
  // The read is all or nothing: one unreadable byte in the range replaces the whole dump with
  // kUnreadable.
  if (count > 0 && !safe_read(address, bytes, static_cast<size_t>(count))) {
    text += kUnreadable;
  } else {
    char item[8];
    for (int i = 0; i < count; i++) {
      // The bytes are signed, so 0xFF shows as -1. Eight characters hold the widest item, "-128 ".
      std::snprintf(item, sizeof item, "%d ", bytes[i]);
      text += item;
    }
  }
  engine_message_box("Kavrel_utilities_test_address", text.c_str());
}

KAVREL_API void Kavrel_utilities_test_PDWORD(const uint32_t* value) {
  std::string text = format_address(value);
  uint32_t v = 0;
  if (!safe_read(value, &v, sizeof v)) {
    text += kUnreadable;
  } else {
    char item[16];
    // The value is shown signed, so 0xFFFFFFFF appears as -1.
    std::snprintf(item, sizeof item, "%d ", static_cast<int32_t>(v));
    text += item;
  }
  engine_message_box("Kavrel_utilities_test_PDWORD", text.c_str());
}

KAVREL_API void Kavrel_utilities_test_2PDWORD(const uint32_t* value1, const uint32_t* value2) {
  char line[128];
  std::snprintf(line, sizeof line, "ptr1 = %p   ptr2=%p\n", static_cast<const void*>(value1),
                static_cast<const void*>(value2));
  std::string text = line;
  // Each pointer is read on its own, so one bad address does not hide the other value.
  for (const uint32_t* p : {value1, value2}) {
    uint32_t v = 0;
    if (!safe_read(p, &v, sizeof v)) {
      text += kUnreadable;
    } else {
      std::snprintf(line, sizeof line, "%d ", static_cast<int32_t>(v));
      text += line;
    }
  }
  engine_message_box("Kavrel_utilities_test_2PDWORD", text.c_str());
}

KAVREL_API void Kavrel_utilities_test_LPSTR(char* text) {
  std::string s;
  // The text goes to the log, not to a message box, and is cut at 65536 characters.
  if (!safe_read_string(text, &s, 65536)) s = kUnreadable;
  engine_log_printf("%s", s.c_str());
}

// A string literal has static storage, so the returned pointer stays valid.
KAVREL_API const char* Kavrel_utilities_test_string(void) { return "Testing string transfer"; }

KAVREL_API void Kavrel_utilities_test_LPCSTR(const char* text) {
  std::string s;
  if (!safe_read_string(text, &s, 65536)) s = kUnreadable;
  engine_message_box("Kavrel_utilities_test_LPCSTR", s.c_str());
}

KAVREL_API int Kavrel_utilities_is_windows98_or_later(void) { return YES; }

}  // extern "C"
