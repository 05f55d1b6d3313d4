// Moving shape text to and from the clipboard or dropped data as RTF,
// Unicode text and ANSI text. The copy functions expect the clipboard open
// and emptied by the caller, the paste functions expect it open; the caller
// closes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CharFormatSet;
class CMVText;
class CMVUndoManager;

namespace mv {

// The clipboard operations the transfer needs; the application's clipboard
// writer implements them over the system clipboard.
class ITextClipboard {
 public:
  virtual ~ITextClipboard() = default;
  // Size of the data of a registered format; 0 when there is none.
  virtual std::size_t GetDataSize(std::string_view format) = 0;
  // Copies exactly `size` bytes of that format's data; false when it cannot.
  virtual bool GetData(std::string_view format, void* buffer, std::size_t size) = 0;
  // Places the bytes under a registered format.
  virtual bool PutBytes(std::string_view format, const void* bytes, std::size_t size) = 0;
  // CF_UNICODETEXT, without its terminator; nullopt when there is none.
  virtual std::optional<std::u16string> GetUnicodeText() = 0;
  // CF_TEXT decoded with the code page of CF_LOCALE (or the default one).
  virtual std::optional<std::u16string> GetAnsiText() = 0;
  virtual bool SetUnicodeText(std::u16string_view text) = 0;
  // Encodes with the code page of the GDI character set and records the
  // matching CF_LOCALE.
  virtual bool SetAnsiText(std::u16string_view text, std::uint8_t charset) = 0;
};

// The registered clipboard format of RTF data.
inline constexpr std::string_view kRtfClipboardFormat = "Rich Text Format";

}  // namespace mv

// Removes every carriage return.
void RemoveCarriageReturns(std::u16string& text);
// The RTF effect bits (RTF_ constants of rtf_converter.h) of a run's style
// and position.
int GetRunRtfEffects(const CharFormatSet& run);

// Replaces [start, end) (end -1: to the end) by `text` without its carriage
// returns, keeping the format at the insertion point; answers the number of
// characters inserted, 0 (nothing done) for an empty string.
std::int32_t InsertPlainText(std::u16string_view text, CMVText& target, CMVUndoManager* undo, std::int32_t start,
                             std::int32_t end);
// Reads RTF bytes, replaces [start, end) by their text and gives it the
// runs' size, font, character set, colour, style and position. 0, with
// nothing changed, when the RTF cannot be read.
std::int32_t ImportRtfIntoText(const void* bytes, std::size_t size, CMVText& target, CMVUndoManager* undo,
                               std::int32_t start, std::int32_t end);

std::int32_t PasteRtfIntoText(mv::ITextClipboard& clipboard, CMVText& target, CMVUndoManager* undo,
                              std::int32_t start, std::int32_t end);
std::int32_t PasteUnicodeTextIntoText(mv::ITextClipboard& clipboard, CMVText& target, CMVUndoManager* undo,
                                      std::int32_t start, std::int32_t end);
std::int32_t PasteAnsiTextIntoText(mv::ITextClipboard& clipboard, CMVText& target, CMVUndoManager* undo,
                                   std::int32_t start, std::int32_t end);

// The characters [first, end) with line ends as single line feeds.
std::u16string GetTransferText(const CMVText& text, std::int32_t first, std::int32_t end);
// The RTF of [first, end): the runs' fonts, sizes, colours and effects.
// Empty when writing failed.
std::string WriteTextAsRtf(CMVText& text, std::int32_t first, std::int32_t end);
bool CopyTextAsRtf(mv::ITextClipboard& clipboard, CMVText& text, std::int32_t first, std::int32_t end);
bool CopyTextAsUnicode(mv::ITextClipboard& clipboard, CMVText& text, std::int32_t first, std::int32_t end);
bool CopyTextAsAnsi(mv::ITextClipboard& clipboard, CMVText& text, std::int32_t first, std::int32_t end);
