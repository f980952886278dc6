// What the process was started with: its environment variables and its program file.
#pragma once
#include <optional>
#include <string>
#include "kplatform/export.h"

namespace kp {

// The value of the environment variable `name`; nullopt when it is not set (a variable
// set to "" gives an empty text). An empty name, or one with '=', is never set.
KP_API std::optional<std::string> env_text(const std::string& name);

// The native path of the running program's file (what /proc/self/exe names); "" when
// it cannot be read.
KP_API std::string program_path();

}  // namespace kp
