// The registry stand-in. Keys look like registry keys under the current user
// ("Software\Kavrel\Output Render locations"); each key is a folder under the
// settings root and each value a small text file in it. Values are texts or
// 32-bit numbers. The root is $XDG_CONFIG_HOME/kavrel-registry (else
// $HOME/.config/kavrel-registry) unless a test sets one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "kplatform/export.h"

namespace kp {

KP_API void settings_set_root(const std::string& native_dir);  // "" = back to the default
KP_API std::string settings_root();

KP_API bool settings_key_exists(const std::string& key);
KP_API bool settings_create_key(const std::string& key);
// Deletes a key with its values and sub-keys.
KP_API bool settings_delete_key(const std::string& key);

KP_API bool settings_write_string(const std::string& key, const std::string& name, const std::string& value);
KP_API bool settings_write_dword(const std::string& key, const std::string& name, uint32_t value);
KP_API bool settings_read_string(const std::string& key, const std::string& name, std::string* value);
KP_API bool settings_read_dword(const std::string& key, const std::string& name, uint32_t* value);
KP_API bool settings_delete_value(const std::string& key, const std::string& name);
// Value names of a key, sorted.
KP_API std::vector<std::string> settings_values(const std::string& key);
// Sub-key names of a key, sorted.
KP_API std::vector<std::string> settings_subkeys(const std::string& key);

}  // namespace kp
