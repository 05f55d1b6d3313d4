#include "dialogs/charset_combo.h"

#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

namespace mv {

const CharsetNameTable& AppCharsetNames() {
  static const CharsetNameTable table = [] {
    CharsetNameTable names;
    struct Named {
      int charset;
      const char16_t* name;
    };
    static constexpr Named kScripts[] = {
        {ANSI_CHARSET, u"Western"},       {DEFAULT_CHARSET, u"Default"},   {SYMBOL_CHARSET, u"Symbol"},
        {MAC_CHARSET, u"Mac"},            {SHIFTJIS_CHARSET, u"Japanese"}, {HANGUL_CHARSET, u"Hangul"},
        {JOHAB_CHARSET, u"Johab"},        {GB2312_CHARSET, u"Chinese Simplified"},
        {CHINESEBIG5_CHARSET, u"Chinese Traditional"},                     {GREEK_CHARSET, u"Greek"},
        {TURKISH_CHARSET, u"Turkish"},    {VIETNAMESE_CHARSET, u"Vietnamese"}, {HEBREW_CHARSET, u"Hebrew"},
        {ARABIC_CHARSET, u"Arabic"},      {BALTIC_CHARSET, u"Baltic"},     {RUSSIAN_CHARSET, u"Cyrillic"},
        {THAI_CHARSET, u"Thai"},          {EASTEUROPE_CHARSET, u"Central European"}, {OEM_CHARSET, u"OEM/DOS"},
    };
    for (const Named& script : kScripts) names[static_cast<std::size_t>(script.charset)] = script.name;
    return names;
  }();
  return table;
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
