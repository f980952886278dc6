// Point brightness conversions between per cent and the internal shade-level scale.
#include "core/point_brightness.h"

#include <algorithm>

namespace {
constexpr double kNormalLevel = 8.0;
constexpr double kLastLevel = 31.0;
}  // namespace

double brightness_percent_to_internal(double percent) {
  // Above 100 the level falls by 8 for every 300 per cent: 400 gives 0.5. The 0.0001 floor keeps
  // even larger values above zero.
  if (percent > 100.0)
    return std::max(kNormalLevel - kNormalLevel * (percent - 100.0) / 300.0 + 0.5, 0.0001);
  if (percent < 0.0) percent = 0.0;
  return kNormalLevel + (100.0 - percent) * (kLastLevel - kNormalLevel) * 0.01 + 0.5;
}

double brightness_internal_to_percent(double level) {
  level = std::min(level, kLastLevel + 0.5);
  // The inverse of the conversion above. Levels are capped at 31.5 and raised to at least 0.5, so
  // results stay between 0 and 400.
  if (level < kNormalLevel + 0.5) return 100.0 - (std::max(level, 0.5) - kNormalLevel - 0.5) * 300.0 / kNormalLevel;
  return (level - (kLastLevel + 0.5)) * 100.0 / (kNormalLevel - kLastLevel);
}
