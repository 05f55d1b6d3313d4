#include "uiframework/mvs_color_menu_button.h"

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/common_dialogs.h"
#include "uiframework/mvs_color_bar.h"
#include "uiframework/mvs_color_dialog.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"

IMPLEMENT_SERIAL(CMVSColorMenuButton, CMVSToolbarMenuButton, VERSIONABLE_SCHEMA | 2)

namespace {

std::map<UINT, COLORREF>& CommandColors() {
  static std::map<UINT, COLORREF> table;
  return table;
}

std::map<COLORREF, CString>& NameTable() {
  static std::map<COLORREF, CString> names;
  return names;
}

}  // namespace

const std::vector<COLORREF>& CMVSColorMenuButton::DefaultPalette() {
  static const std::vector<COLORREF> palette = {
      RGB(255, 153, 153), RGB(255, 198, 153), RGB(255, 222, 153), RGB(255, 246, 153), RGB(242, 255, 151),
      RGB(192, 250, 108), RGB(158, 241, 131), RGB(140, 232, 158), RGB(152, 255, 230), RGB(205, 255, 255),
      RGB(255, 0, 0),     RGB(255, 115, 0),   RGB(255, 175, 0),   RGB(255, 236, 0),   RGB(213, 243, 11),
      RGB(82, 215, 38),   RGB(27, 170, 47),   RGB(45, 203, 117),  RGB(38, 215, 174),  RGB(124, 221, 221),
      RGB(157, 10, 15),   RGB(160, 65, 13),   RGB(163, 98, 9),    RGB(171, 160, 0),   RGB(122, 138, 0),
      RGB(27, 112, 0),    RGB(0, 83, 11),     RGB(0, 140, 77),    RGB(0, 129, 13),    RGB(0, 165, 165),
      RGB(165, 223, 239), RGB(201, 235, 255), RGB(144, 208, 255), RGB(158, 184, 237), RGB(131, 153, 235),
      RGB(183, 174, 255), RGB(223, 169, 250), RGB(255, 156, 255), RGB(255, 153, 206), RGB(248, 214, 201),
      RGB(95, 183, 212),  RGB(151, 217, 255), RGB(0, 126, 214),   RGB(27, 90, 221),   RGB(49, 54, 187),
      RGB(142, 108, 239), RGB(156, 70, 208),  RGB(199, 88, 208),  RGB(224, 30, 132),  RGB(195, 125, 93),
      RGB(0, 104, 142),   RGB(20, 160, 241),  RGB(0, 70, 160),    RGB(0, 32, 124),    RGB(45, 0, 135),
      RGB(86, 36, 169),   RGB(77, 22, 124),   RGB(95, 22, 113),   RGB(153, 5, 109),   RGB(87, 51, 15),
      RGB(255, 255, 255), RGB(243, 243, 243), RGB(225, 225, 225), RGB(204, 204, 204), RGB(180, 180, 180),
      RGB(152, 152, 152), RGB(122, 122, 122), RGB(85, 85, 85),    RGB(37, 37, 37),    RGB(0, 0, 0),
  };
  return palette;
}

CMVSColorMenuButton::CMVSColorMenuButton() = default;

CMVSColorMenuButton::CMVSColorMenuButton(UINT commandId, const char16_t* label, HANDLE)
    : CMVSToolbarMenuButton(commandId, nullptr, CMVSToolBar::GetCommandImage(commandId, FALSE), label) {
  colors = DefaultPalette();
  color = GetCommandColor(commandId);
}

COLORREF CMVSColorMenuButton::GetCommandColor(UINT commandId) {
  const auto it = CommandColors().find(commandId);
  return it == CommandColors().end() ? kNoColor : it->second;
}

bool CMVSColorMenuButton::HasCommandColor(UINT commandId) { return CommandColors().count(commandId) != 0; }

void CMVSColorMenuButton::NameColor(COLORREF value, const char16_t* name) { NameTable()[value] = name ? name : u""; }

const std::map<COLORREF, CString>& CMVSColorMenuButton::ColorNames() { return NameTable(); }

void CMVSColorMenuButton::ClearColorTables() {
  CommandColors().clear();
  NameTable().clear();
}

void CMVSColorMenuButton::SelectColor(COLORREF value, BOOL notify) {
  color = value;
  CommandColors()[command] = value;
  if (parentWnd && parentWnd->GetSafeHwnd()) ::InvalidateRect(parentWnd->GetSafeHwnd(), &rect, TRUE);
  if (!notify) return;
  std::vector<CMVSToolbarButton*> same;
  CMVSToolBar::GetCommandButtons(command, same);
  for (CMVSToolbarButton* button : same) {
    auto* other = dynamic_cast<CMVSColorMenuButton*>(button);
    if (other && other != this) other->SelectColor(value, FALSE);
  }
  for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
    if (auto* colorBar = dynamic_cast<CMVSColorBar*>(bar); colorBar && colorBar->command == command) {
      colorBar->SetColor(value);
    }
  }
}

BOOL CMVSColorMenuButton::RunColorDialog(COLORREF initial, COLORREF& result) {
  if (!standardColorDialog) {
    CMVSColorDialog dialog(initial, 0, parentWnd);
    if (dialog.DoModal() != IDOK) return FALSE;
    result = dialog.GetColor();
    return TRUE;
  }
  static COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
  choose.rgbResult = initial;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (!ChooseColorW(&choose)) return FALSE;
  result = choose.rgbResult;
  return TRUE;
}

void CMVSColorMenuButton::ShowAutomaticEntry(const char16_t* text, COLORREF automatic, BOOL enable) {
  automaticEnabled = enable;
  if (!enable) return;
  automaticText = text ? text : u"";
  automaticColor = automatic;
}

void CMVSColorMenuButton::ShowOtherEntry(const char16_t* text, BOOL useProgramDialog, BOOL enable) {
  otherEnabled = enable;
  if (!enable) return;
  otherText = text ? text : u"";
  standardColorDialog = useProgramDialog ? FALSE : TRUE;
}

void CMVSColorMenuButton::ShowExtraEntry(const char16_t* text, BOOL enable) {
  // The extra entry shares the other-colours switch.
  otherEnabled = enable;
  if (enable) extraText = text ? text : u"";
}

std::unique_ptr<CMVSPopupMenu> CMVSColorMenuButton::CreatePopupObject() {
  std::vector<COLORREF> documentColors;
  if (documentColorsEnabled && parentWnd && parentWnd->GetSafeHwnd()) {
    // A frame that answers fills the list with the colours of its active document.
    static const UINT kGetDocumentColors = RegisterWindowMessageW(u"MVSTOOLBAR__GETDOCUMENTCOLORS");
    if (HWND frame = ::GetAncestor(parentWnd->GetSafeHwnd(), GA_ROOT)) {
      ::SendMessageW(frame, kGetDocumentColors, command, reinterpret_cast<LPARAM>(&documentColors));
    }
  }
  return std::make_unique<CColorPopup>(colors, color, automaticEnabled ? automaticText.GetString() : nullptr,
                                       otherEnabled ? otherText.GetString() : nullptr,
                                       documentColorsEnabled ? documentColorsText.GetString() : nullptr,
                                       documentColors, columns, dockedHorizontalRows, dockedVerticalColumns,
                                       automaticColor, command, extraText.GetString());
}

void CMVSColorMenuButton::AttachToParent(CWnd* parent) {
  hasMenuArrow = TRUE;
  if (dynamic_cast<CMVSMenuBar*>(parent)) showText = TRUE;
  if (dynamic_cast<CMVSPopupMenuBar*>(parent)) {
    menuMode = TRUE;
    showText = TRUE;
  } else {
    menuMode = FALSE;
  }
  parentWnd = parent;
}

int CMVSColorMenuButton::DrawListItem(CDC* dc, const CRect& row, BOOL selected) {
  const UINT saved = command;
  command = 0;  // the row always shows the sub-menu arrow
  const int used = CMVSToolbarMenuButton::DrawListItem(dc, row, selected);
  command = saved;
  return used;
}

CRect CMVSColorMenuButton::ColorStrip(const CRect& area, BOOL horizontal) const {
  const CSize image = CMVSToolBar::GetMenuItemImageSize();
  const bool open = (style & TBBS_PRESSED) || popup;
  CRect strip;
  if (menuMode) {
    const CRect column = GetImageRect();
    strip = CRect(column.left + 1, column.bottom - 4, column.left + 1 + image.cx, column.bottom);
    if (open) strip.OffsetRect(1, -1);
    return strip;
  }
  const int glyph = kGlyphSize * (CMVSToolBar::largeIcons ? 2 : 1) + 2;
  if (horizontal) {
    const int width = area.Width() - glyph;
    const int left = area.left + (width - image.cx) / 2;
    strip = CRect(left + 1, area.bottom - 2 - 5, left + image.cx - 1, area.bottom - 2);
  } else {
    const int height = area.Height() - glyph;
    const int top = area.top + (height - image.cy) / 2;
    strip = CRect(area.right - 2 - 5, top, area.right - 2, top + image.cy);
  }
  if (open) strip.OffsetRect(1, 1);
  return strip;
}

void CMVSColorMenuButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL horizontal,
                                     BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) {
  CMVSToolbarMenuButton::DrawButton(dc, area, images, horizontal, customizeMode, highlighted, drawBorder, greyDisabled);
  if (!showImage || EffectiveImage() < 0 || color == kNoColor) return;
  // The current colour shows as a bar under the image.
  const CRect strip = ColorStrip(area, horizontal);
  HBRUSH brush = CreateSolidBrush((style & TBBS_DISABLED) ? GetSysColor(COLOR_BTNSHADOW) : color);
  FillRect(dc->GetSafeHdc(), &strip, brush);
  DeleteObject(brush);
}

void CMVSColorMenuButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarMenuButton::AssignFrom(source);
  const auto* other = dynamic_cast<const CMVSColorMenuButton*>(&source);
  if (!other) return;
  color = other->color;
  CommandColors()[command] = color;
  colors = other->colors;
  automaticEnabled = other->automaticEnabled;
  otherEnabled = other->otherEnabled;
  documentColorsEnabled = other->documentColorsEnabled;
  automaticColor = other->automaticColor;
  automaticText = other->automaticText;
  otherText = other->otherText;
  extraText = other->extraText;
  documentColorsText = other->documentColorsText;
  columns = other->columns;
  dockedVerticalColumns = other->dockedVerticalColumns;
  dockedHorizontalRows = other->dockedHorizontalRows;
  standardColorDialog = other->standardColorDialog;
}

void CMVSColorMenuButton::Serialize(CArchive& ar) {
  CMVSToolbarMenuButton::Serialize(ar);
  const bool docked = StoredVersionAtLeast(4, 71) != FALSE;
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(colors.size());
    for (COLORREF value : colors) ar << static_cast<std::uint32_t>(value);
    ar << static_cast<std::int32_t>(columns);
    if (docked) ar << static_cast<std::int32_t>(dockedVerticalColumns) << static_cast<std::int32_t>(dockedHorizontalRows);
    ar << static_cast<std::int32_t>(automaticEnabled) << static_cast<std::int32_t>(otherEnabled)
       << static_cast<std::int32_t>(documentColorsEnabled);
    ar << automaticText << otherText << documentColorsText;
    ar << static_cast<std::uint32_t>(automaticColor) << static_cast<std::int32_t>(standardColorDialog);
    ar << extraText;
    return;
  }
  std::int32_t count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  // Grown one read at a time: a damaged count runs into the end of the data
  // instead of allocating for it.
  std::vector<COLORREF> read;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t raw = 0;
    ar >> raw;
    read.push_back(raw);
  }
  std::int32_t readColumns = -1, vertical = -1, horizontalRows = -1;
  ar >> readColumns;
  if (docked) ar >> vertical >> horizontalRows;
  std::int32_t automatic = 0, other = 0, document = 0, standard = 0;
  std::uint32_t automaticValue = 0;
  ar >> automatic >> other >> document;
  ar >> automaticText >> otherText >> documentColorsText;
  ar >> automaticValue >> standard;
  ar >> extraText;
  colors = std::move(read);
  columns = readColumns;
  dockedVerticalColumns = vertical;
  dockedHorizontalRows = horizontalRows;
  automaticEnabled = automatic ? TRUE : FALSE;
  otherEnabled = other ? TRUE : FALSE;
  documentColorsEnabled = document ? TRUE : FALSE;
  automaticColor = automaticValue;
  standardColorDialog = standard ? TRUE : FALSE;
  std::vector<CMVSToolbarButton*> same;
  CMVSToolBar::GetCommandButtons(command, same);
  for (CMVSToolbarButton* button : same) {
    auto* colorButton = dynamic_cast<CMVSColorMenuButton*>(button);
    if (colorButton && colorButton != this && colorButton->color != kNoColor) color = colorButton->color;
  }
}
