#include "view/input/text_clipboard.h"

#include "platform/user/user.h"

namespace mv {
namespace {

UINT RegisteredFormat(std::string_view name) {
  const std::u16string wide(name.begin(), name.end());
  return RegisterClipboardFormatW(wide.c_str());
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

bool SystemTextClipboard::Open(HWND owner) { return m_writer.IsOpen() || m_writer.Open(owner); }

std::size_t SystemTextClipboard::GetDataSize(std::string_view format) {
  return m_writer.GetDataSize(RegisteredFormat(format));
}

bool SystemTextClipboard::GetData(std::string_view format, void* buffer, std::size_t size) {
  const UINT number = RegisteredFormat(format);
  return m_writer.GetDataSize(number) == size && m_writer.GetData(number, buffer, size);
}

bool SystemTextClipboard::PutBytes(std::string_view format, const void* bytes, std::size_t size) {
  return m_writer.SetData(RegisteredFormat(format), bytes, size);
}

std::optional<std::u16string> SystemTextClipboard::GetUnicodeText() {
  std::u16string text;
  if (!ClipboardWriter::IsFormatAvailable(CF_UNICODETEXT) || !m_writer.GetUnicodeText(text)) return std::nullopt;
  return text;
}

std::optional<std::u16string> SystemTextClipboard::GetAnsiText() {
  std::u16string text;
  if (!ClipboardWriter::IsFormatAvailable(CF_TEXT) || !m_writer.GetAnsiText(text)) return std::nullopt;
  return text;
}

bool SystemTextClipboard::SetUnicodeText(std::u16string_view text) { return m_writer.SetUnicodeText(text); }

bool SystemTextClipboard::SetAnsiText(std::u16string_view text, std::uint8_t charset) {
  return m_writer.SetAnsiText(text, charset);
}

}  // namespace mv
