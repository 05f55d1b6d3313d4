#include "app/app_color_buttons.h"

#include <memory>

#include "app/app_texts.h"
#include "dialogs/texture_dialog.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_toolbar.h"

IMPLEMENT_SERIAL(CColorMenuButton, CMVSColorMenuButton, VERSIONABLE_SCHEMA | 2)

BOOL CColorMenuButton::OpenExtraDialog() {
  if (extraText.IsEmpty()) return FALSE;
  MVTextureDlg gallery(AfxGetMainWnd());
  return gallery.DoModal() == IDOK;
}

namespace mv {
namespace {

struct ColorButtonRow {
  UINT command;
  int automaticText;  // application texts
  int otherText;
  int extraText;      // 0: no extra entry
};

// Line, fill and shadow colour offer "none"; the fill adds texture fills;
// the text colours offer "transparent".
constexpr ColorButtonRow kColorButtons[] = {
    {35420, 320, 321, 0}, {35421, 320, 321, 508}, {35422, 320, 321, 0}, {35154, 322, 321, 0}, {35175, 322, 321, 0},
};

}  // namespace

int AddToolbarColorButtons(CMVSToolBar& bar) {
  int replaced = 0;
  for (const ColorButtonRow& row : kColorButtons) {
    const int index = bar.CommandToIndex(row.command);
    if (index < 0) continue;
    CColorMenuButton button(row.command, bar.GetButton(index)->text.GetString());
    button.ShowAutomaticEntry(GetAppString(row.automaticText), CMVSColorMenuButton::kNoColor);
    button.ShowOtherEntry(GetAppString(row.otherText));
    if (row.extraText != 0) button.ShowExtraEntry(GetAppString(row.extraText));
    replaced += bar.ReplaceButton(row.command, button);
  }
  return replaced;
}

}  // namespace mv
