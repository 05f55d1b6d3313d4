// ClipboardWriter: the one way the program's code reads and writes the
// clipboard. It remembers whether it holds the clipboard open and closes it
// when it goes out of scope, on every way out of the operation using it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
  // UTF-16 text up to its first zero; false when there is none.
  bool GetUnicodeText(std::u16string& text) const;
  bool SetUnicodeText(std::u16string_view text);

 private:
  BYTE m_open = 0;  // set while this writer holds the clipboard open
};
