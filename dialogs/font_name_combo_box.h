// The font-name combo box: the faces of a document's font table, each entry
// carrying its face's index in the table (its key). A face the system does
// not have is marked " [Missed!]". The list is sorted by name, so lookups
// go through the keys. The entry routines serve any combo window: the
// toolbar's font-name boxes and the text sheet's font page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/common_combo_box.h"

class CIndexDecoder;
struct MVInstalledFont;

// One face of the font table: its installed font (null when the system
// lacks it) and its index in the table.
struct FontCommboData {
  const MVInstalledFont* installed = nullptr;
  int key = -1;
};
using FCOMMBO_DATA_ARRAY = std::vector<std::unique_ptr<FontCommboData>>;

namespace mv {

// One record per entry of the table, in table order.
void BuildFontComboData(const CIndexDecoder& table, FCOMMBO_DATA_ARRAY& data);
// Adds the face (marked missing when the record or its installed font is
// null) with the record's key as item data; the entry's index.
int AddFontEntry(HWND combo, const std::u16string& face, const FontCommboData* record);
// Empties the box; with a table, adds every entry i with record i (entries
// past the end of the records count as missing).
void FillFontCombo(HWND combo, const CIndexDecoder* table, const FCOMMBO_DATA_ARRAY& data);
// The same from the table's face names in table order.
void FillFontCombo(HWND combo, const std::vector<std::u16string>& faces, const FCOMMBO_DATA_ARRAY& data);
// The face names of the table in table order.
std::vector<std::u16string> FontFaces(const CIndexDecoder& table);
// The first entry of that key; -1 when none.
int FindFontData(HWND combo, int key);
// Selects the first entry of that key unless the selected one has it; no
// such entry leaves the selection as it is.
void SelectFontData(HWND combo, int key);
// The selected entry's key; -1 with no selection.
int GetSelectedFontData(HWND combo);

}  // namespace mv

class CFontNameComboBox : public CCommonComboBox {
  DECLARE_DYNCREATE(CFontNameComboBox)

 public:
  // Every face with its record, the lookups going through the routines
  // above on this window.
  void FillFromFontTable(const std::vector<std::u16string>& faces, const FCOMMBO_DATA_ARRAY& data) {
    mv::FillFontCombo(m_hWnd, faces, data);
  }
};
