#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Money, prices and attribute values are 32-bit. Sums and differences are worked out wider and
// brought back to the nearest 32-bit value, so that a huge amount stops at the limit instead of
// wrapping round to the other sign.
inline int32_t SaturatedInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
