#include "core/util/shared_queries.h"

#include <string>

#include "core/util/number_parse.h"
#include "platform/base/locale_info.h"

bool IsConnectableMode(int mode) {
  switch (mode) {
    case 0: case 1: case 8: case 10: case 12: case 18: case 19:
      return true;
    default:
      return false;
  }
}

bool GetLocaleAnsiCodePage(LCID locale, UINT& codePage) {
  const std::optional<mv::LocaleInfo> info = mv::LocaleInfoForLcid(locale);
  if (!info) return false;
  codePage = info->ansiCodePage;
  return true;
}

bool FindLocaleForCodePage(UINT codePage, LCID& locale) {
  for (LCID candidate : mv::AvailableLcids()) {
    UINT candidateCodePage = 0;
    if (GetLocaleAnsiCodePage(candidate, candidateCodePage) && candidateCodePage == codePage) {
      locale = candidate;
      return true;
    }
  }
  return false;
}

std::u16string GetProductVersion(double* number) {
  constexpr std::string_view kVersion = MV_PRODUCT_VERSION;
  return mv::TrimmedProductVersion(std::u16string(kVersion.begin(), kVersion.end()), number);
}

namespace mv {

std::u16string TrimmedProductVersion(std::u16string_view text, double* number) {
  constexpr std::u16string_view kBlanks = u" \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  std::u16string trimmed;
  if (first != std::u16string_view::npos) trimmed = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  if (number) *number = ProductVersionNumber(trimmed).value_or(0);
  return trimmed;
}

std::optional<double> ProductVersionNumber(std::u16string_view version) {
  std::u16string number;
  bool seenPoint = false;
  for (char16_t c : version) {
    if (c == u'.') {
      if (seenPoint) continue;
      seenPoint = true;
    }
    number += c;
  }
  double value = 0;
  if (!ParseDoubleTextTo(number.c_str(), value)) return std::nullopt;
  return value;
}

}  // namespace mv
