#include "view/input/text_clipboard.h"

#include <algorithm>
#include <vector>

#include "core/util/string_path.h"
#include "platform/base/locale_info.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace mv {
namespace {

UINT RegisteredFormat(std::string_view name) {
  const std::u16string wide(name.begin(), name.end());
  return RegisterClipboardFormatW(wide.c_str());
}

// A locale whose legacy code page is `codePage`, for CF_LOCALE.
LCID LcidForCodePage(int codePage) {
  if (UserLocale().ansiCodePage == static_cast<UINT>(codePage) && UserLocale().lcid != 0) return UserLocale().lcid;
  for (const LCID lcid : AvailableLcids()) {
    const std::optional<LocaleInfo> info = LocaleInfoForLcid(lcid);
    if (info && info->ansiCodePage == static_cast<UINT>(codePage)) return lcid;
  }
  return 0;
}

}  // namespace

UINT RtfClipboardFormat() { return RegisteredFormat(kRtfClipboardFormat); }

bool IsTextClipboardFormat(UINT format) {
  return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT || format == RtfClipboardFormat();
}

UINT GetBestTextClipboardFormat() {
  for (const UINT format : {RtfClipboardFormat(), UINT{CF_UNICODETEXT}, UINT{CF_TEXT}, UINT{CF_OEMTEXT}}) {
    if (IsClipboardFormatAvailable(format)) return format;
  }
  return 0;
}

SystemTextClipboard::~SystemTextClipboard() {
  if (m_open) (void)CloseClipboard();
}

bool SystemTextClipboard::Open(HWND owner) {
  if (!m_open) m_open = OpenClipboard(owner) != 0;
  return m_open;
}

std::size_t SystemTextClipboard::GetDataSize(std::string_view format) {
  const auto bytes = GetClipboardBytes(RegisteredFormat(format));
  return bytes ? bytes->size() : 0;
}

bool SystemTextClipboard::GetData(std::string_view format, void* buffer, std::size_t size) {
  const auto bytes = GetClipboardBytes(RegisteredFormat(format));
  if (!bytes || buffer == nullptr || bytes->size() != size) return false;
  std::copy(bytes->begin(), bytes->end(), static_cast<std::uint8_t*>(buffer));
  return true;
}

bool SystemTextClipboard::PutBytes(std::string_view format, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  return SetClipboardBytes(RegisteredFormat(format), std::vector<std::uint8_t>(p, p + size));
}

std::optional<std::u16string> SystemTextClipboard::GetUnicodeText() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
  const auto bytes = GetClipboardBytes(CF_UNICODETEXT);
  if (!bytes) return std::nullopt;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    const auto c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

int SystemTextClipboard::AnsiCodePage() {
  if (const auto locale = GetClipboardBytes(CF_LOCALE); locale && locale->size() >= 4) {
    const LCID lcid = (*locale)[0] | ((*locale)[1] << 8) | ((*locale)[2] << 16) | (LCID{(*locale)[3]} << 24);
    if (const std::optional<LocaleInfo> info = LocaleInfoForLcid(lcid)) return static_cast<int>(info->ansiCodePage);
  }
  return GetAnsiCodePage();
}

int SystemTextClipboard::GetAnsiCharset() {
  if (!IsClipboardFormatAvailable(CF_LOCALE)) return -1;
  return CodePageToCharset(AnsiCodePage());
}

std::optional<std::u16string> SystemTextClipboard::GetAnsiText() {
  if (!IsClipboardFormatAvailable(CF_TEXT)) return std::nullopt;
  const auto bytes = GetClipboardBytes(CF_TEXT);
  if (!bytes) return std::nullopt;
  const auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
  const std::string text(bytes->begin(), end);
  return MultiByteToCString(text.data(), static_cast<int>(text.size()), AnsiCodePage());
}

bool SystemTextClipboard::SetUnicodeText(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (const char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return SetClipboardBytes(CF_UNICODETEXT, std::move(bytes));
}

bool SystemTextClipboard::SetAnsiText(std::u16string_view text, std::uint8_t charset) {
  int codePage = CharsetToCodePage(charset);
  if (codePage < 0) codePage = GetAnsiCodePage();
  std::vector<std::uint8_t> bytes;
  for (const char16_t c : text) {
    char encoded[8];
    const int n = WideCharToBytes(c, encoded, sizeof encoded, codePage);
    if (n == 0) {
      bytes.push_back('?');
      continue;
    }
    bytes.insert(bytes.end(), encoded, encoded + n);
  }
  bytes.push_back(0);
  if (!SetClipboardBytes(CF_TEXT, std::move(bytes))) return false;
  if (const LCID lcid = LcidForCodePage(codePage); lcid != 0) {
    (void)SetClipboardBytes(CF_LOCALE, {static_cast<std::uint8_t>(lcid), static_cast<std::uint8_t>(lcid >> 8),
                                        static_cast<std::uint8_t>(lcid >> 16), static_cast<std::uint8_t>(lcid >> 24)});
  }
  return true;
}

}  // namespace mv
