#include "app/app_color_buttons.h"

#include <memory>

#include "app/app_texts.h"
#include "dialogs/color_menu_button.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_toolbar.h"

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
    const char16_t* text = bar.GetButton(index)->text.GetString();
    // Line, fill and shadow colours are document colours: palette entries
    // stay index colours and "More colors" opens the program's dialog.
    const bool documentColor = row.command >= 35420 && row.command <= 35422;
    std::unique_ptr<CMVSColorMenuButton> button = documentColor ? std::make_unique<CColorMenuButton>(row.command, text)
                                                                : std::make_unique<CMVSColorMenuButton>(row.command, text);
    button->ShowAutomaticEntry(GetAppString(row.automaticText), CMVSColorMenuButton::kNoColor);
    button->ShowOtherEntry(GetAppString(row.otherText));
    if (row.extraText != 0) button->ShowExtraEntry(GetAppString(row.extraText));
    if (documentColor) static_cast<CColorMenuButton&>(*button).ClearOfferedColorNames();
    replaced += bar.ReplaceButton(row.command, *button);
  }
  return replaced;
}

}  // namespace mv
