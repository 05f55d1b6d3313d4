// ClipboardWriter: the one way the program's code reads and writes the
// clipboard. It remembers whether it holds the clipboard open and closes it
// when it goes out of scope, on every way out of the operation using it.
// Narrow text goes with the locale of its code page, so that a reader in
// another code page converts it correctly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user/user_types.h"

class ClipboardWriter {
 public:
  ClipboardWriter() = default;
  ~ClipboardWriter() { CloseIfOpen(); }
  ClipboardWriter(const ClipboardWriter&) = delete;
  ClipboardWriter& operator=(const ClipboardWriter&) = delete;

  // The clipboard for `owner` (null: no owner); whether it is open now.
  bool Open(HWND owner);
  bool Close();
  void CloseIfOpen();
  bool IsOpen() const { return m_open != 0; }

  // The operations below need the clipboard open.
  bool Empty();
  static bool IsFormatAvailable(UINT format);
  // Bytes of the format's data; 0 when there is none.
  std::size_t GetDataSize(UINT format) const;
  // The first min(data size, size) bytes; false without a buffer or data.
  bool GetData(UINT format, void* buffer, std::size_t size) const;
  bool SetData(UINT format, const void* bytes, std::size_t size);
  // The whole of the format's data; empty when there is none.
  std::vector<std::uint8_t> GetBytes(UINT format) const;
  // UTF-16 text up to its first zero; false when there is none.
  bool GetUnicodeText(std::u16string& text) const;
  bool SetUnicodeText(std::u16string_view text);
  // CF_TEXT up to its first zero, in the code page of CF_LOCALE (the
  // program's ANSI code page without one); false when there is none. With
  // `charset`, the font character set of that code page (-1 when the
  // clipboard names no locale).
  bool GetAnsiText(std::u16string& text, int* charset = nullptr) const;
  // The font character set of CF_LOCALE's code page; -1 without a locale.
  int GetAnsiCharset() const;
  // The text in the code page of the font character set (the program's
  // ANSI code page for a negative one) as CF_TEXT; with a character set,
  // CF_LOCALE of an installed locale of that code page beside it, when
  // there is one. Characters the code page lacks become '?'.
  bool SetAnsiText(std::u16string_view text, int charset = -1);

 private:
  // The code page CF_TEXT was written in; `fromLocale` tells whether
  // CF_LOCALE named it.
  int AnsiCodePage(bool* fromLocale) const;

  BYTE m_open = 0;  // set while this writer holds the clipboard open
};
