// Numbers typed into the export dialogs' edits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/number_text.h"

namespace mv {

// The leading integer of a text ("5 sec" gives 5); 0 when there is none.
// Numbers past the int32 range stop at its limits.
inline std::int32_t LeadingInt32(std::u16string_view text) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      LeadingInteger(text), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace mv
