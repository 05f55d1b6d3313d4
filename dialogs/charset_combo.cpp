#include "dialogs/charset_combo.h"

#include <string>

#include "core/dc/index_decoder.h"
#include "model/text/installed_fonts.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

namespace mv {

const SystemFonts& GetSystemFonts() {
  static const SystemFonts fonts = [] {
    SystemFonts found;
    InstalledFontList& installed = InstalledFontList::Instance();
    const HDC screen = ::CreateCompatibleDC(nullptr);
    installed.Enumerate(screen, &found.scriptNames);
    ::DeleteDC(screen);
    found.fonts = installed.ToDecoderList();
    return found;
  }();
  return fonts;
}

bool FillCharsetCombo(HWND combo, const std::vector<std::uint8_t>* charsets, const CharsetNameTable* names) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  if (charsets == nullptr) return true;
  for (const std::uint8_t charset : *charsets) {
    std::u16string text = names != nullptr ? (*names)[charset] : std::u16string();
    if (text.empty()) {
      const std::string digits = std::to_string(charset);
      text.assign(digits.begin(), digits.end());
    }
    const LRESULT item = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (item >= 0) ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), charset);
  }
  return true;
}

int FindCharsetItem(HWND combo, int charset) {
  const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT data = ::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if ((data & 0xFF) == charset) return static_cast<int>(i);
  }
  return -1;
}

int SelectCharsetItem(HWND combo, int charset) {
  const int index = charset < 0 ? -1 : FindCharsetItem(combo, charset);
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return index;
}

bool GetSelectedCharset(HWND combo, std::uint8_t* charset) {
  const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return false;
  if (charset != nullptr)
    *charset = static_cast<std::uint8_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) & 0xFF);
  return true;
}

}  // namespace mv
