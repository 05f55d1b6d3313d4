#include "app/clipboard_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
