#include "dialogs/font_name_combo_box.h"

#include "core/dc/index_decoder.h"
#include "dialogs/app_message_box.h"
#include "dialogs/charset_combo.h"
#include "platform/controls/controls.h"

IMPLEMENT_DYNCREATE(CFontNameComboBox, CCommonComboBox)

namespace mv {

void BuildFontComboData(const CIndexDecoder& table, FCOMMBO_DATA_ARRAY& data) {
  data.clear();
  data.reserve(static_cast<std::size_t>(table.GetFontCount()));
  const MVInstalledFontList* system = GetSystemFonts().fonts.get();
  for (int i = 0; i < table.GetFontCount(); ++i) {
    // The table's own record, else the system's font of that face.
    const MV_FONTREF& entry = table.GetFontEntry(i);
    const MVInstalledFont* installed = entry.installed.get();
    if (installed == nullptr && system != nullptr) installed = system->FindFace(entry.FaceName());
    data.push_back(std::make_unique<FontCommboData>(FontCommboData{installed, i}));
  }
}

int AddFontEntry(HWND combo, const std::u16string& face, const FontCommboData* record) {
  std::u16string text = face;
  if (record == nullptr || record->installed == nullptr) {
    const std::u16string missed = LoadAppText(423);
    text += missed.empty() ? std::u16string(u" [Missed!]") : missed;
  }
  const LRESULT index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index < 0) return -1;
  const int key = record != nullptr ? record->key : -1;
  ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(key));
  return static_cast<int>(index);
}

void FillFontCombo(HWND combo, const CIndexDecoder* table, const FCOMMBO_DATA_ARRAY& data) {
  FillFontCombo(combo, table != nullptr ? FontFaces(*table) : std::vector<std::u16string>(), data);
}

void FillFontCombo(HWND combo, const std::vector<std::u16string>& faces, const FCOMMBO_DATA_ARRAY& data) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < faces.size(); ++i)
    (void)AddFontEntry(combo, faces[i], i < data.size() ? data[i].get() : nullptr);
}

std::vector<std::u16string> FontFaces(const CIndexDecoder& table) {
  std::vector<std::u16string> faces;
  faces.reserve(static_cast<std::size_t>(table.GetFontCount()));
  for (int i = 0; i < table.GetFontCount(); ++i) faces.push_back(table.GetFontFaceName(i));
  return faces;
}

int FindFontData(HWND combo, int key) {
  const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<int>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == key)
      return static_cast<int>(i);
  return -1;
}

void SelectFontData(HWND combo, int key) {
  if (GetSelectedFontData(combo) == key && key != -1) return;
  const int index = FindFontData(combo, key);
  if (index >= 0) ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int GetSelectedFontData(HWND combo) {
  const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return -1;
  return static_cast<int>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

}  // namespace mv
