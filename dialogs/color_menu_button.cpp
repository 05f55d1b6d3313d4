#include "dialogs/color_menu_button.h"

#include <string>

#include "dialogs/app_message_box.h"
#include "dialogs/color_list.h"
#include "dialogs/mv_color_dlg.h"
#include "dialogs/texture_dialog.h"
#include "model/document/mv_document.h"

namespace mv {

std::map<std::uint32_t, MV_COLOR>& RememberedColorMap() {
  static std::map<std::uint32_t, MV_COLOR> map;
  return map;
}

PickedColor& LastPickedColor() {
  static PickedColor last;
  return last;
}

MV_COLOR ColorFromFramework(COLORREF rgb, const MVPalette* palette) {
  if (rgb == CMVSColorMenuButton::kNoColor) return MV_COLOR(kColorNone);
  const int index = palette ? FindPaletteIndex(*palette, rgb) : -1;
  if (index >= 0) return MV_COLOR(static_cast<std::uint32_t>(index));
  return MV_COLOR(kColorRgb | (rgb & 0xFFFFFFu));
}

}  // namespace mv

namespace {

CMVDocument* MenuButtonDocument() {
  mv::DialogServices* services = mv::GetDialogServices();
  return services ? services->ActiveDocument() : nullptr;
}

const MVPalette* MenuButtonPalette() {
  CMVDocument* document = MenuButtonDocument();
  return document ? &document->GetIndexDecoder().Palette() : nullptr;
}

COLORREF MenuButtonRgb(const MV_COLOR& color) {
  const MVPalette* palette = MenuButtonPalette();
  return color.GetRGB(palette ? palette->data() : nullptr);
}

}  // namespace

IMPLEMENT_SERIAL(CColorMenuButton, CMVSColorMenuButton, VERSIONABLE_SCHEMA | 2)

CColorMenuButton::CColorMenuButton() { SyncFromFrameworkColor(); }

CColorMenuButton::CColorMenuButton(UINT commandId, const char16_t* text, HANDLE palette)
    : CMVSColorMenuButton(commandId, text, palette) {
  SyncFromFrameworkColor();
}

void CColorMenuButton::SyncFromFrameworkColor() {
  if (color == kNoColor) {
    m_mvColor.SetNone(true);
    return;
  }
  m_mvColor = MV_COLOR_WA(mv::ColorFromFramework(color, MenuButtonPalette()).GetCode());
}

void CColorMenuButton::SetColor(const MV_COLOR_WA& value) {
  m_mvColor = value;
  UpdateColorName();
  if (MenuButtonDocument()) CMVSColorMenuButton::SelectColor(MenuButtonRgb(m_mvColor), FALSE);
}

void CColorMenuButton::SelectColor(COLORREF value, BOOL notify) {
  if (value == kNoColor && m_extraChosen) {
    // The texture gallery's choice or cancellation reaches the command by
    // its own results; the button keeps its colour.
    m_extraChosen = false;
    return;
  }
  mv::RememberedColorMap().erase(command);
  if (value == kNoColor) {
    m_mvColor.SetNone(true);
  } else {
    for (COLORREF offered : colors) {
      if (offered != value) continue;
      const MV_COLOR chosen = mv::ColorFromFramework(value, MenuButtonPalette());
      m_mvColor = MV_COLOR_WA(chosen.GetCode(), m_mvColor.GetTransparency(), m_mvColor.GetFlags());
      break;
    }
  }
  mv::RememberedColorMap()[command] = MV_COLOR(m_mvColor.GetCode());
  CMVSColorMenuButton::SelectColor(value, notify);
}

BOOL CColorMenuButton::RunColorDialog(COLORREF, COLORREF& result) { return PickOtherColor(result) ? TRUE : FALSE; }

BOOL CColorMenuButton::OpenExtraDialog() {
  if (extraText.IsEmpty()) return FALSE;
  m_extraChosen = true;
  MVTextureDlg gallery(AfxGetMainWnd());
  return gallery.DoModal() == IDOK;
}

bool CColorMenuButton::PickOtherColor(COLORREF& result) {
  m_mvColor.SetNone(false);
  const MV_COLOR_WA before = m_mvColor;
  CMVColorDlg dialog(m_mvColor, 0, parentWnd);
  if (dialog.DoModal() != IDOK) return false;
  const MV_COLOR_WA chosen = dialog.GetColor();
  result = dialog.GetColorRef();
  std::uint8_t changes = 0;
  if (chosen.GetCode() != before.GetCode()) changes |= kColorChanged;
  if (chosen.GetTransparency() != before.GetTransparency()) changes |= kAlphaChanged;
  m_mvColor = MV_COLOR_WA(chosen.GetCode(), chosen.GetTransparency(), changes);
  UpdateColorName();
  mv::PickedColor& last = mv::LastPickedColor();
  last.color = m_mvColor;
  last.alpha = chosen.GetTransparency();
  last.valid = true;
  return true;
}

void CColorMenuButton::UpdateColorName() const {
  std::u16string name;
  if (!FormatColorName(m_mvColor.GetCode(), name)) return;
  NameColor(MenuButtonRgb(m_mvColor), name.c_str());
}

void CColorMenuButton::ClearOfferedColorNames() const {
  for (COLORREF offered : colors) NameColor(offered, u"");
}

void CColorMenuButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSColorMenuButton::AssignFrom(source);
  if (const auto* other = dynamic_cast<const CColorMenuButton*>(&source)) m_mvColor = other->m_mvColor;
}

void CColorMenuButton::GetRememberedColor(UINT commandId, MV_COLOR_WA& value) {
  const auto found = mv::RememberedColorMap().find(commandId);
  if (found != mv::RememberedColorMap().end()) value = MV_COLOR_WA(found->second.GetCode());
}
