// The text as bytes in the code pages of its runs' character sets, as the
// writer of the older file format stores it.
#include "core/util/string_path.h"
#include "model/text/text_object.h"

std::int32_t CMVText::TextToMultiByte(char* buffer, std::int32_t size) const {
  if (buffer == nullptr || size <= 0) return 0;
  const std::u16string& s = GetString();
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t written = 0;
  std::int32_t position = 0;
  bool full = false;
  for (std::size_t i = 0; i < m_runs.size() && !full && position < length;) {
    // A group of consecutive runs in one character set.
    const std::uint8_t charset = m_runs[i]->GetLanguage();
    std::int32_t count = 0;
    for (; i < m_runs.size() && m_runs[i]->GetLanguage() == charset; ++i) {
      count += m_runs.size() == 1 ? length : m_runs[i]->GetCount();
    }
    const std::int32_t groupEnd = std::min(length, position + count);
    const int codePage = CharsetToCodePage(charset);
    for (; position < groupEnd && codePage >= 0; ++position) {
      char bytes[8];
      const int n = WideCharToBytes(s[static_cast<std::size_t>(position)], bytes, sizeof bytes, codePage);
      if (written + n > size) {
        full = true;
        break;
      }
      for (int k = 0; k < n; ++k) buffer[written++] = bytes[k];
    }
    position = groupEnd;  // a set without a code page contributes nothing
  }
  if (written < size) buffer[written] = '\0';
  return written;
}
