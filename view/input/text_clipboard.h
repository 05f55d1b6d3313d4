// The system clipboard as the text transfer reads and writes it, and the
// text formats a drop or paste may carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/clipboard_writer.h"
#include "model/text/text_rtf_transfer.h"
#include "platform/user/user_types.h"

namespace mv {

// The number of the registered rich-text format ("Rich Text Format").
UINT RtfClipboardFormat();
// CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT and the rich-text format.
bool IsTextClipboardFormat(UINT format);
// The first on the clipboard of: rich text, CF_UNICODETEXT, CF_TEXT,
// CF_OEMTEXT; 0 when none is.
UINT GetBestTextClipboardFormat();

// The text transfer's view of the program's clipboard writer: the clipboard
// opened for a window and closed again on every way out.
class SystemTextClipboard final : public ITextClipboard {
 public:
  SystemTextClipboard() = default;
  SystemTextClipboard(const SystemTextClipboard&) = delete;
  SystemTextClipboard& operator=(const SystemTextClipboard&) = delete;

  bool Open(HWND owner);

  std::size_t GetDataSize(std::string_view format) override;
  bool GetData(std::string_view format, void* buffer, std::size_t size) override;
  bool PutBytes(std::string_view format, const void* bytes, std::size_t size) override;
  std::optional<std::u16string> GetUnicodeText() override;
  std::optional<std::u16string> GetAnsiText() override;
  bool SetUnicodeText(std::u16string_view text) override;
  bool SetAnsiText(std::u16string_view text, std::uint8_t charset) override;
  // The character set of CF_TEXT's locale; -1 without a known locale.
  int GetAnsiCharset() const { return m_writer.GetAnsiCharset(); }
  ClipboardWriter& Writer() { return m_writer; }

 private:
  ClipboardWriter m_writer;
};

}  // namespace mv
