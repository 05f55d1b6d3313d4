// The drop-down toolbar button: press and hold, the palette's face, its size
// and its stored record.
#include <algorithm>
#include <cstdint>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_resource.h"
#include "uiframework/mvs_drop_down_toolbar.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_SERIAL(CMVSDropDownToolbarButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

// Only one button can be held at a time: the one whose timer runs.
CMVSDropDownToolbarButton* g_holdingButton = nullptr;

// Position of `command` among the palette's non-separator buttons; 0 when
// the palette does not hold it.
int PalettePositionOf(const CMVSToolBar& palette, UINT command) {
  int position = 0;
  for (int i = 0; i < palette.GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = palette.GetButton(i);
    if (button->IsSeparator()) continue;
    if (button->command == command) return position;
    ++position;
  }
  return 0;
}

}  // namespace

CMVSDropDownToolbarButton::CMVSDropDownToolbarButton() { locked = TRUE; }

CMVSDropDownToolbarButton::CMVSDropDownToolbarButton(const char16_t* name, CMVSDropDownToolBar* palette)
    : paletteBar(palette), paletteName(name ? name : u"") {
  locked = TRUE;
  if (palette && palette->GetButtonCount() > 0) CMVSToolbarButton::AssignFrom(*palette->GetButton(0));
  locked = TRUE;
  currentPosition = 0;
}

CMVSDropDownToolbarButton::~CMVSDropDownToolbarButton() {
  if (g_holdingButton == this) g_holdingButton = nullptr;
  StopHoldTimer();
  // The frame must not reach back into a deleted button.
  if (dropFrame) {
    CMVSDropDownFrame* frame = dropFrame;
    dropFrame = nullptr;
    frame->parentButton = nullptr;
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
  }
}

void CMVSDropDownToolbarButton::SetDefaultCommand(UINT newCommand) {
  command = newCommand;
  currentPosition = paletteBar ? PalettePositionOf(*paletteBar, newCommand) : 0;
}

void CMVSDropDownToolbarButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarButton::AssignFrom(source);
  locked = TRUE;
  if (const auto* other = dynamic_cast<const CMVSDropDownToolbarButton*>(&source)) {
    paletteBar = other->paletteBar;
    paletteName = other->paletteName;
    currentPosition = other->currentPosition;
  }
  fromCommandList = FALSE;
}

BOOL CMVSDropDownToolbarButton::ParentIsHorizontal() const {
  const auto* bar = parentBar ? dynamic_cast<const CMVSToolBar*>(parentBar) : nullptr;
  return !bar || bar->IsHorizontal();
}

void CMVSDropDownToolbarButton::StopHoldTimer() {
  if (!holdTimer) return;
  if (parentBar && parentBar->GetSafeHwnd()) ::KillTimer(parentBar->GetSafeHwnd(), holdTimer);
  holdTimer = 0;
  if (g_holdingButton == this) g_holdingButton = nullptr;
}

void CMVSDropDownToolbarButton::CloseDropDown() {
  CMVSDropDownFrame* frame = dropFrame;
  dropFrame = nullptr;
  if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
  if (auto* menuBar = dynamic_cast<CMVSMenuBar*>(parentBar)) menuBar->SetHot(nullptr);
}

void CMVSDropDownToolbarButton::OnHoldTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (CMVSDropDownToolbarButton* button = g_holdingButton) button->HandleClick(CWnd::FromHandle(hwnd), FALSE);
}

BOOL CMVSDropDownToolbarButton::HandleClick(CWnd* parent, BOOL delay) {
  if (!holdTimer) {
    if (!parent || !parent->GetSafeHwnd()) return FALSE;
    if (g_holdingButton && g_holdingButton != this) g_holdingButton->StopHoldTimer();
    parentBar = parent;
    holdTimer = ::SetTimer(parent->GetSafeHwnd(), kHoldTimer, kHoldDelay, &OnHoldTimer);
    if (holdTimer) g_holdingButton = this;
    return FALSE;
  }
  StopHoldTimer();
  if (dropFrame) {
    CloseDropDown();
  } else if (!(delay && dynamic_cast<CMVSPopupMenuBar*>(parent) && !CMVSToolBar::customizeMode)) {
    if (DropDownToolbar(parent)) {
      if (auto* menuBar = dynamic_cast<CMVSMenuBar*>(parentBar)) menuBar->SetHot(this);
    }
  }
  if (parentBar && parentBar->GetSafeHwnd()) ::InvalidateRect(parentBar->GetSafeHwnd(), &rect, TRUE);
  return FALSE;
}

BOOL CMVSDropDownToolbarButton::HandleClickRelease() {
  if (holdTimer) {
    StopHoldTimer();
    return FALSE;
  }
  if (dropFrame) CloseDropDown();
  return TRUE;
}

BOOL CMVSDropDownToolbarButton::DropDownToolbar(CWnd* window) {
  if (!paletteBar || dropFrame) return FALSE;
  CWnd* bar = parentBar;
  if (!bar || !bar->GetSafeHwnd()) return FALSE;
  CPoint anchor = ParentIsHorizontal() ? CPoint(rect.left - 1, rect.bottom) : CPoint(rect.right + 1, rect.top);
  bar->ClientToScreen(&anchor);
  auto frame = std::make_unique<CMVSDropDownFrame>();
  frame->parentButton = this;
  dropFrame = frame.get();
  if (!frame->Create(window ? window : bar, anchor.x, anchor.y, paletteBar)) {
    dropFrame = nullptr;
    // A window that came up and failed later deletes its object itself.
    if (frame->GetSafeHwnd()) {
      frame->parentButton = nullptr;
      frame.release()->DestroyWindow();
    }
    return FALSE;
  }
  frame.release();  // the window owns it now
  return TRUE;
}

void CMVSDropDownToolbarButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL horizontal,
                                           BOOL customizeMode, BOOL highlighted, BOOL drawBorder,
                                           BOOL greyDisabled) {
  const int arrowArea = CMVSToolBar::largeIcons ? 14 : 7;
  const int arrowSize = CMVSToolBar::largeIcons ? 7 : 4;
  const MVSUiData& ui = MVSUiData::Instance();
  HDC hdc = dc->GetSafeHdc();

  if (paletteBar) {
    const BOOL disabled = customizeMode ? !IsCustomizable() : ((style & TBBS_DISABLED) ? TRUE : FALSE);
    CMVSImageStrip* strip = &paletteBar->PaletteImages();
    BOOL grey = greyDisabled;
    if (disabled && paletteBar->PaletteDisabledImages().GetCount() > 0) {
      strip = &paletteBar->PaletteDisabledImages();
      grey = FALSE;
    }
    const CSize imageSize = paletteBar->GetImageSize();
    MVSImageDrawState state;
    if (strip->GetBitmap() && strip->PrepareDraw(state, imageSize.cx, imageSize.cy)) {
      const int savedImage = imageIndex;
      const BOOL savedUser = userImage, savedShow = showImage;
      imageIndex = currentPosition;
      userImage = FALSE;
      showImage = TRUE;
      CRect face = area;
      face.right -= 1 + arrowArea / 2;
      CMVSToolbarButton::DrawButton(dc, face, strip, horizontal, customizeMode, highlighted, FALSE, grey);
      imageIndex = savedImage;
      userImage = savedUser;
      showImage = savedShow;
      strip->EndDraw(state);
    }
  }
  (void)images;

  // The arrow: a right triangle whose right angle sits at the bottom right.
  const int p = (style & TBBS_PRESSED) ? 1 : 0;
  const POINT corners[3] = {
      {area.right + p - arrowArea - 1, area.bottom + p - arrowSize + 1},
      {area.right + p - arrowSize + 1, area.bottom + p - arrowSize + 1},
      {area.right + p - arrowSize + 1, area.bottom + p - arrowArea - 1},
  };
  HBRUSH brush = CreateSolidBrush(ui.darkShadowColor);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  Polygon(hdc, corners, 3);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(brush);

  if (!drawBorder) return;
  if (dropFrame) {
    Draw3dRect(hdc, &area, ui.buttonShadowColor, ui.buttonHighlightColor);
  } else if (highlighted && !(style & (TBBS_CHECKED | TBBS_INDETERMINATE | TBBS_DISABLED))) {
    if (style & TBBS_PRESSED) {
      Draw3dRect(hdc, &area, ui.buttonShadowColor, ui.buttonHighlightColor);
    } else {
      Draw3dRect(hdc, &area, ui.buttonHighlightColor, ui.buttonShadowColor);
    }
  }
}

SIZE CMVSDropDownToolbarButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) {
  if (command == 0 && paletteBar && paletteBar->GetButtonCount() > 0) {
    SetDefaultCommand(paletteBar->GetButton(0)->command);
  }
  const int savedImage = imageIndex;
  const BOOL savedUser = userImage, savedShow = showImage;
  imageIndex = currentPosition;
  userImage = FALSE;
  showImage = TRUE;
  SIZE size = CMVSToolbarButton::ComputeSize(dc, defaultSize, horizontal);
  imageIndex = savedImage;
  userImage = savedUser;
  showImage = savedShow;
  size.cx += CMVSToolBar::largeIcons ? 9 : 4;
  return size;
}

void CMVSDropDownToolbarButton::AttachToParent(CWnd* parent) {
  parentBar = parent;
  showText = FALSE;
  text.Empty();
  userImage = FALSE;
}

void CMVSDropDownToolbarButton::CancelPopup() {
  if (parentBar && parentBar->GetSafeHwnd()) ::InvalidateRect(parentBar->GetSafeHwnd(), &rect, TRUE);
}

int CMVSDropDownToolbarButton::DrawListItem(CDC* dc, const CRect& row, BOOL selected) {
  const CString saved = text;
  text = paletteName;
  const int used = CMVSToolbarButton::DrawListItem(dc, row, selected);
  text = saved;
  return used;
}

BOOL CMVSDropDownToolbarButton::TransferToMenuButton(CMVSToolbarButton& target) const {
  if (!paletteBar || !CMVSToolbarButton::TransferToMenuButton(target)) return FALSE;
  auto* menuButton = dynamic_cast<CMVSToolbarMenuButton*>(&target);
  if (!menuButton) return FALSE;
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < paletteBar->GetButtonCount(); ++i) {
    const CMVSToolbarButton* item = paletteBar->GetButton(i);
    if (item->IsSeparator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (item->command == 0 || item->command == static_cast<UINT>(-1)) continue;
    CString label = item->text;
    if (label.IsEmpty()) {
      if (const std::u16string* prompt = mv::FindStringResource(item->command)) {
        const std::size_t newline = prompt->find(u'\n');
        if (newline != std::u16string::npos) label = CString(prompt->substr(newline + 1));
      }
    }
    AppendMenuW(menu, MF_STRING, item->command, label);
  }
  menuButton->command = 0;
  menuButton->text = paletteName;
  menuButton->imageIndex = -1;
  menuButton->showImage = FALSE;
  menuButton->BuildFromMenu(menu);
  DestroyMenu(menu);
  return TRUE;
}

void CMVSDropDownToolbarButton::Serialize(CArchive& ar) {
  CMVSToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::uint32_t>(paletteBar ? paletteBar->GetResourceId() : 0);
    ar << paletteName;
    ar << static_cast<std::int32_t>(currentPosition);
    return;
  }
  paletteBar = nullptr;
  std::uint32_t resource = 0;
  std::int32_t position = 0;
  ar >> resource;
  ar >> paletteName;
  ar >> position;
  currentPosition = std::max<std::int32_t>(position, 0);
  if (resource == 0) return;
  for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
    auto* palette = dynamic_cast<CMVSDropDownToolBar*>(bar);
    if (palette && palette->GetSafeHwnd() && palette->GetResourceId() == resource) {
      paletteBar = palette;
      break;
    }
  }
}
