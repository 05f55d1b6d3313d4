// Helpers the printing sources share.
#pragma once

#include <cmath>
#include <cstdint>

namespace mv::printing {
// Toward zero, as the layout's integer metrics are cut.
inline std::int32_t Truncate(double v) { return static_cast<std::int32_t>(std::trunc(v)); }
}  // namespace mv::printing
