// Width the owner-draw preview painters leave for a number's digits beyond
// the first, so that what follows a "%d:" label lines up.
#pragma once

#include <cstdint>

// 6 pixels per decimal digit of `n` beyond the first; 0 below 10, negative
// numbers included.
std::int32_t ExtraDigitWidth(std::int32_t n);
