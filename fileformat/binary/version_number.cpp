#include "fileformat/binary/version_number.h"

#include <vector>

#include "platform/base/utf16.h"

std::u16string FormatVersionNumber(std::int32_t number) {
  if (number < 0) number = 0;
  std::u16string text = mv::FormatInt(number / 100000) + u"." + mv::FormatInt(number / 10000 % 10) + u"." +
                        mv::FormatInt(number / 1000 % 10);
  if (const std::int32_t build = number % 1000; build != 0) text += u"." + mv::FormatInt(build);
  return text;
}

std::int32_t ParseVersionNumber(std::u16string_view text) {
  std::vector<std::u16string> parts(1);
  for (char16_t c : text) {
    if (c == u'.') {
      if (parts.size() == 4) break;
      parts.emplace_back();
    } else if (c >= u'0' && c <= u'9') {
      parts.back() += c;
    } else {
      break;
    }
  }
  parts.resize(4);
  auto value = [](const std::u16string& digits) -> std::int64_t {
    if (digits.empty() || digits.size() > 10) return digits.empty() ? 0 : -1;
    return mv::ParseInt(digits).value_or(-1);
  };
  const std::int64_t major = value(parts[0]);
  const std::int64_t minorRelease = value(parts[1] + parts[2]);
  const std::int64_t build = value(parts[3]);
  if (major < 0 || minorRelease < 0 || build < 0) return 0;
  const std::int64_t number = major * 100000 + minorRelease * 1000 + build;
  return number > INT32_MAX ? 0 : static_cast<std::int32_t>(number);
}
