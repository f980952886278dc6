// Devices over the platform layer that need no display: the process clock, the settings
// store (the game's key "Software\Tarvesk"), message boxes and the thread priority.
#pragma once
#include <string>

#include "devices/devices.h"

namespace tarvesk {

class PlatformClock : public Clock {
 public:
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
};

constexpr const char* kSettingsKey = "Software\\Tarvesk";

// Values live under one key of the platform's settings store; reading a missing key or
// value fails, and a write to a missing key fails without creating it.
class PlatformSettings : public SettingsStore {
 public:
  explicit PlatformSettings(std::string key = kSettingsKey) : key_(std::move(key)) {}
  bool key_exists() override;
  bool read(const std::string& name, uint32_t* value) override;
  bool write(const std::string& name, uint32_t value) override;

 private:
  std::string key_;
};

class PlatformBoxes : public MessageBoxes {
 public:
  void show(const std::string& caption, const std::string& text) override;
};

// Raised is a modestly better nice value, best effort; real-time scheduling is never used.
class PlatformPriority : public Priority {
 public:
  void set_raised(bool raised) override;
};

}  // namespace tarvesk
