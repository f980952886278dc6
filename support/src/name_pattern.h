// The name rule of dyx's operations by name: a name is selected when it begins with the
// pattern, letters compared without case. "" selects every name; a NULL pattern none.
#pragma once

namespace dyx {

bool name_matches(const char* name, const char* pattern);

}  // namespace dyx
