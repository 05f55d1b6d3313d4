#include "core/util/clipboard_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/util/string_path.h"
#include "platform/base/locale_info.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

bool ClipboardWriter::Open(HWND owner) {
  m_open = ::OpenClipboard(owner) ? 1 : 0;
  return m_open != 0;
}

bool ClipboardWriter::Close() {
  const bool closed = ::CloseClipboard() != FALSE;
  m_open = closed ? 0 : 1;
  return closed;
}

void ClipboardWriter::CloseIfOpen() {
  if (m_open) Close();
}

bool ClipboardWriter::Empty() { return ::EmptyClipboard() != FALSE; }

bool ClipboardWriter::IsFormatAvailable(UINT format) { return ::IsClipboardFormatAvailable(format) != FALSE; }

std::size_t ClipboardWriter::GetDataSize(UINT format) const {
  const auto data = mv::GetClipboardBytes(format);
  return data ? data->size() : 0;
}

bool ClipboardWriter::GetData(UINT format, void* buffer, std::size_t size) const {
  if (!buffer) return false;
  const auto data = mv::GetClipboardBytes(format);
  if (!data) return false;
  std::memcpy(buffer, data->data(), std::min(size, data->size()));
  return true;
}

std::vector<std::uint8_t> ClipboardWriter::GetBytes(UINT format) const {
  std::vector<std::uint8_t> bytes(GetDataSize(format));
  if (bytes.empty() || !GetData(format, bytes.data(), bytes.size())) return {};
  return bytes;
}

bool ClipboardWriter::SetData(UINT format, const void* bytes, std::size_t size) {
  if (!bytes && size) return false;
  const auto* begin = static_cast<const std::uint8_t*>(bytes);
  return mv::SetClipboardBytes(format, std::vector<std::uint8_t>(begin, begin + size));
}

bool ClipboardWriter::GetUnicodeText(std::u16string& text) const {
  const auto data = mv::GetClipboardBytes(CF_UNICODETEXT);
  if (!data || data->empty()) return false;
  text.clear();
  for (std::size_t i = 0; i + 1 < data->size(); i += 2) {
    const auto unit = static_cast<char16_t>((*data)[i] | (*data)[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return true;
}

bool ClipboardWriter::SetUnicodeText(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return mv::SetClipboardBytes(CF_UNICODETEXT, std::move(bytes));
}

namespace {

// The first installed locale whose ANSI code page is `codePage`, the
// user's own first; 0 when none is.
LCID LocaleOfCodePage(int codePage) {
  if (mv::UserLocale().ansiCodePage == static_cast<UINT>(codePage) && mv::UserLocale().lcid != 0)
    return mv::UserLocale().lcid;
  for (const LCID lcid : mv::AvailableLcids()) {
    const std::optional<mv::LocaleInfo> info = mv::LocaleInfoForLcid(lcid);
    if (info && info->ansiCodePage == static_cast<UINT>(codePage)) return lcid;
  }
  return 0;
}

}  // namespace

int ClipboardWriter::AnsiCodePage(bool* fromLocale) const {
  if (fromLocale) *fromLocale = false;
  if (const auto locale = mv::GetClipboardBytes(CF_LOCALE); locale && locale->size() >= 4) {
    const LCID lcid = (*locale)[0] | ((*locale)[1] << 8) | ((*locale)[2] << 16) | (LCID{(*locale)[3]} << 24);
    if (const std::optional<mv::LocaleInfo> info = mv::LocaleInfoForLcid(lcid)) {
      if (fromLocale) *fromLocale = true;
      return static_cast<int>(info->ansiCodePage);
    }
  }
  return mv::GetAnsiCodePage();
}

int ClipboardWriter::GetAnsiCharset() const {
  bool fromLocale = false;
  const int codePage = AnsiCodePage(&fromLocale);
  return fromLocale ? ::CodePageToCharset(codePage) : -1;
}

bool ClipboardWriter::GetAnsiText(std::u16string& text, int* charset) const {
  const auto data = mv::GetClipboardBytes(CF_TEXT);
  if (!data) return false;
  bool fromLocale = false;
  const int codePage = AnsiCodePage(&fromLocale);
  if (charset) *charset = fromLocale ? ::CodePageToCharset(codePage) : -1;
  const auto end = std::find(data->begin(), data->end(), std::uint8_t{0});
  const std::string bytes(data->begin(), end);
  text = ::MultiByteToCString(bytes.data(), static_cast<int>(bytes.size()), codePage);
  return true;
}

bool ClipboardWriter::SetAnsiText(std::u16string_view text, int charset) {
  int codePage = charset >= 0 ? ::CharsetToCodePage(charset) : -1;
  const bool named = codePage >= 0;
  if (!named) codePage = mv::GetAnsiCodePage();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() + 1);
  for (const char16_t c : text) {
    char encoded[8];
    const int n = ::WideCharToBytes(c, encoded, sizeof encoded, codePage);
    // The converter marks a character its code page lacks with SUB; the
    // system's default character is '?'.
    if (n == 0 || (n == 1 && encoded[0] == '\x1A' && c != u'\x1A')) {
      bytes.push_back('?');
      continue;
    }
    bytes.insert(bytes.end(), encoded, encoded + n);
  }
  bytes.push_back(0);
  if (!mv::SetClipboardBytes(CF_TEXT, std::move(bytes))) return false;
  if (const LCID lcid = named ? LocaleOfCodePage(codePage) : 0; lcid != 0) {
    (void)mv::SetClipboardBytes(CF_LOCALE, {static_cast<std::uint8_t>(lcid), static_cast<std::uint8_t>(lcid >> 8),
                                            static_cast<std::uint8_t>(lcid >> 16),
                                            static_cast<std::uint8_t>(lcid >> 24)});
  }
  return true;
}
