#include "app/program_version.h"

#include <cstdio>

namespace mv {

std::int32_t GetProgramVersion() { return kProgramVersion; }

std::string FormatVersionNumber(std::int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", number);
  std::string text{digits[0], '.', digits[1], '.', digits[2]};
  const std::string rest(digits + 3);
  const auto firstNonZero = rest.find_first_not_of('0');
  if (firstNonZero != std::string::npos) {
    text += '.';
    text += rest.substr(firstNonZero);
  }
  return text;
}

}  // namespace mv
