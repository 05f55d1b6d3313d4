#include "core/extra_digit_width.h"

std::int32_t ExtraDigitWidth(std::int32_t n) {
  double value = n;
  std::int32_t steps = 0;
  while (value >= 10) {
    value *= 0.1;
    ++steps;
  }
  return steps * 6;
}
