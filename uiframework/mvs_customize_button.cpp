#include "uiframework/mvs_customize_button.h"

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_resource.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"

IMPLEMENT_SERIAL(CCustomizeButton, CMVSToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr UINT kShowMoreButtons = 16026;

}  // namespace

CCustomizeButton::CCustomizeButton() = default;

CCustomizeButton::CCustomizeButton(int command, const char16_t* label)
    : customizeCommand(command), customizeText(label ? label : u"") {}

void CCustomizeButton::AttachToParent(CWnd* parent) {
  toolbar = dynamic_cast<CMVSToolBar*>(parent);
  parentWnd = parent;
  showText = FALSE;
  collapsed = FALSE;
}

SIZE CCustomizeButton::ComputeSize(CDC*, SIZE defaultSize, BOOL horizontal) {
  if (collapsed) return {0, 0};
  if (text.IsEmpty()) {
    if (const std::u16string* tip = mv::FindStringResource(kShowMoreButtons)) text = CString(*tip);
  }
  if (toolbar && (toolbar->GetBarStyle() & CBRS_FLOATING)) return {0, 0};
  const int w = MVSMenuGlyphs::kSize, h = MVSMenuGlyphs::kSize;
  return horizontal ? SIZE{w + 9, defaultSize.cy} : SIZE{defaultSize.cx, h + 9};
}

void CCustomizeButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip*, BOOL horizontal, BOOL customizeMode,
                                  BOOL highlighted, BOOL, BOOL) {
  if (menuMode) return;
  HDC hdc = dc->GetSafeHdc();
  const BOOL sunk = ((style & (TBBS_CHECKED | TBBS_PRESSED)) || popup) ? TRUE : FALSE;
  CRect frame = area;
  if (horizontal) {
    frame.left += 5;
  } else {
    frame.top += 5;
  }
  if (!customizeMode) {
    if (sunk) {
      Draw3dRect(hdc, &frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    } else if (highlighted && !(style & (TBBS_CHECKED | TBBS_DISABLED | TBBS_INDETERMINATE))) {
      Draw3dRect(hdc, &frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
  }
  const int w = MVSMenuGlyphs::kSize, h = MVSMenuGlyphs::kSize;
  const auto drawIn = [&](CRect band, int glyph) {
    if (sunk) band.OffsetRect(1, 1);
    MVSMenuGlyphs::DrawCentered(dc, glyph, band);
  };
  if (customizeCommand > 0) {
    const CRect band = horizontal ? CRect(area.left + 5, area.bottom - (h + 4), area.right, area.bottom)
                                  : CRect(area.left, area.top + 5, area.left + w + 4, area.bottom);
    drawIn(band, horizontal ? MVSMenuGlyphs::kDown : MVSMenuGlyphs::kRight);
  }
  if (!hiddenButtons.empty()) {
    const CRect band = horizontal ? CRect(area.left + 5, area.top, area.right, area.top + h + 4)
                                  : CRect(area.right - (w + 4), area.top + 5, area.right, area.bottom);
    drawIn(band, horizontal ? MVSMenuGlyphs::kOverflow : MVSMenuGlyphs::kShowAll);
  }
}

std::unique_ptr<CMVSPopupMenu> CCustomizeButton::CreatePopupObject() {
  std::unique_ptr<CMVSPopupMenu> popupMenu = CMVSToolbarMenuButton::CreatePopupObject();
  const bool noImages = !toolbar || toolbar->IsLocked();
  // The popup's bar has no window yet: items go in as buttons, which the
  // popup keeps because its own list is not empty.
  CMVSPopupMenuBar* bar = popupMenu->GetMenuBar();
  bool any = false;
  for (std::size_t i = 0; i < hiddenButtons.size(); ++i) {
    const CMVSToolbarButton* hidden = hiddenButtons[i];
    if (hidden->IsSeparator()) {
      if (!any) continue;
      if (i + 1 == hiddenButtons.size()) break;
      bar->InsertSeparator();
      continue;
    }
    int index = -1;
    if (const auto* menuButton = dynamic_cast<const CMVSToolbarMenuButton*>(hidden)) {
      index = bar->InsertButtonCopy(*menuButton);
    } else if (hidden->command != 0) {
      CMVSToolbarMenuButton item(hidden->command, nullptr, noImages ? -1 : hidden->EffectiveImage(), hidden->text,
                                 hidden->userImage);
      index = bar->InsertButtonCopy(item);
    }
    if (index < 0) continue;
    any = true;
    CMVSToolbarButton* inserted = bar->GetButton(index);
    if ((inserted->text.IsEmpty() || dynamic_cast<const CMVSToolbarComboBoxButton*>(hidden)) && inserted->command != 0) {
      const CString tip = AfxCommandToolTipText(inserted->command);
      if (!tip.IsEmpty()) inserted->text = tip;
    }
    inserted->showText = TRUE;
  }
  if (customizeCommand > 0) {
    if (!hiddenButtons.empty() && bar->GetButtonCount() > 0) bar->InsertSeparator();
    CMVSToolbarMenuButton entry(static_cast<UINT>(customizeCommand), nullptr, -1, customizeText);
    const int index = bar->InsertButtonCopy(entry);
    if (index >= 0) bar->GetButton(index)->showText = TRUE;
  }
  return popupMenu;
}

void CCustomizeButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarMenuButton::AssignFrom(source);
  if (const auto* other = dynamic_cast<const CCustomizeButton*>(&source)) {
    customizeCommand = other->customizeCommand;
    customizeText = other->customizeText;
    collapsed = other->collapsed;
  }
}
