// The platform-backed devices.
#include "devices/platform_devices.h"

#include "kplatform/clock.h"
#include "kplatform/msgbox.h"
#include "kplatform/priority.h"
#include "kplatform/settings.h"

namespace tarvesk {

// Both go straight to the platform layer's tick count and sleep.
uint32_t PlatformClock::now_ms() { return kp::ticks_ms(); }
void PlatformClock::sleep_ms(uint32_t ms) { kp::sleep_ms(ms); }

bool PlatformSettings::key_exists() { return kp::settings_key_exists(key_); }

bool PlatformSettings::read(const std::string& name, uint32_t* value) {
  return kp::settings_read_dword(key_, name, value);
}

bool PlatformSettings::write(const std::string& name, uint32_t value) {
  // The store would make a missing key on write; the game's settings never do.
  return kp::settings_key_exists(key_) && kp::settings_write_dword(key_, name, value);
}

void PlatformBoxes::show(const std::string& caption, const std::string& text) {
  kp::message_box(caption, text, kp::BOX_OK);
}

// Raised aims for nice -5 and unraised returns to 0; the result is kept within what the platform
// allows and never above 0.
void PlatformPriority::set_raised(bool raised) {
  constexpr int kRaisedNice = -5;
  int target = raised ? kRaisedNice : 0;
  // If -5 is below the lowest nice allowed, the lowest allowed is used instead, e.g. 0 when
  // lowering is not permitted.
  if (raised && target < kp::lowest_allowed_nice()) target = kp::lowest_allowed_nice();
  // A positive lowest allowed value would otherwise lower the priority; clamping to 0 prevents
  // that.
  if (target > 0) target = 0;
  kp::set_thread_nice(target);
}

}  // namespace tarvesk
