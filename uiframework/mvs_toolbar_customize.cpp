// Toolbars in customize mode: buttons are selected, dragged to another place
// or bar (moved, or copied with Ctrl), dropped from the customize sheet's
// command list, regrouped by a short drag and changed through their context
// menu. Locked bars take no part.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/user/drag_drop.h"
#include "uiframework/mvs_button_look_dialog.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_drop_target.h"

namespace {

// A drag along the bar shorter than this is a click or a grouping change.
constexpr int kGroupDragDistance = 6;
constexpr int kDropMarkThickness = 6;
// How near the right edge of a stretchable button a press resizes it.
constexpr int kResizeGrip = 6;
// The narrowest a resize leaves a button, measured from its left edge.
constexpr int kResizeMinimum = 4;

CPoint ClientPoint(HWND hwnd, POINT screen) {
  ScreenToClient(hwnd, &screen);
  return CPoint(screen.x, screen.y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drop target

HRESULT CMVSToolbarDropTarget::DragEnter(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) {
  m_entered = false;
  *effect = DROPEFFECT_NONE;
  if (!CMVSToolBar::customizeMode || !data.Has(mv::ToolbarButtonFormat())) return S_OK;
  m_data = data;
  m_entered = true;
  *effect = m_bar->OnDragEnter(m_data, keyState, ClientPoint(m_bar->GetSafeHwnd(), pt));
  return S_OK;
}

HRESULT CMVSToolbarDropTarget::DragOver(DWORD keyState, POINT pt, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  if (!m_entered || !CMVSToolBar::customizeMode) return S_OK;
  *effect = m_bar->OnDragOver(m_data, keyState, ClientPoint(m_bar->GetSafeHwnd(), pt));
  return S_OK;
}

HRESULT CMVSToolbarDropTarget::DragLeave() {
  if (m_entered) m_bar->OnDragLeave();
  m_entered = false;
  m_data.formats.clear();
  return S_OK;
}

HRESULT CMVSToolbarDropTarget::Drop(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) {
  const bool entered = m_entered;
  m_entered = false;
  m_data.formats.clear();
  if (!entered || !CMVSToolBar::customizeMode || !data.Has(mv::ToolbarButtonFormat())) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const DWORD wanted = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  *effect = m_bar->OnDrop(data, wanted, ClientPoint(m_bar->GetSafeHwnd(), pt)) ? wanted : DROPEFFECT_NONE;
  return S_OK;
}

// ---------------------------------------------------------------------------
// The mode

BOOL CMVSToolBar::SetCustomizeMode(BOOL on) {
  if ((customizeMode != FALSE) == (on != FALSE)) return FALSE;
  // A bar may come or go while it is told: the pass then starts again.
  for (bool restart = true; restart;) {
    restart = false;
    const std::size_t count = GetLiveToolbars().size();
    for (CMVSToolBar* bar : std::list<CMVSToolBar*>(GetLiveToolbars())) {
      bar->OnCustomizeMode(on);
      if (GetLiveToolbars().size() != count) {
        restart = true;
        break;
      }
    }
  }
  customizeMode = on;
  for (CMVSToolBar* bar : GetLiveToolbars()) {
    if (bar->GetCustomizeButton()) bar->AdjustLayout();
  }
  for (CMVSToolBar* bar : GetLiveToolbars()) {
    if (!bar->GetSafeHwnd()) continue;
    bar->Invalidate(TRUE);
    bar->UpdateWindow();
  }
  return TRUE;
}

void CMVSToolBar::OnCustomizeMode(BOOL on) {
  m_pressedIndex = m_hotIndex = m_selectedIndex = -1;
  for (const auto& button : m_buttons) {
    button->CancelPopup();
    if (HWND control = button->GetControlWindow()) ::EnableWindow(control, on ? FALSE : TRUE);
  }
}

void CMVSToolBar::SelectForCustomize(int index) {
  const int old = m_selectedIndex;
  m_selectedIndex = index;
  if (old != -1 && old != index) RedrawButton(old);
  if (index != -1) RedrawButton(index);
}

// ---------------------------------------------------------------------------
// Dragging a button off the bar

void CMVSToolBar::CustomizePress(UINT flags, CPoint point, int index) {
  (void)flags;
  CMVSToolbarButton* button = GetButton(index);
  SelectForCustomize(index);
  m_dragCopy = (GetKeyState(VK_CONTROL) & 0x8000) ? TRUE : FALSE;
  m_dragButton = button;
  if (!button || !button->IsCustomizable()) {
    m_dragButton = nullptr;
    SelectForCustomize(-1);
    return;
  }
  UpdateWindow();

  if (button->CanStretch() && !altCustomizing && point.x >= button->rect.right - kResizeGrip &&
      point.x <= button->rect.right) {
    // The right edge: the button is resized rather than dragged.
    m_resizing = TRUE;
    m_resizeRect = button->rect;
    if (button->GetControlWindow()) m_resizeRect.InflateRect(2, 2);
    m_savedCapture = ::SetCapture(m_hWnd);
    return;
  }
  if (!button->IsStorable() || !button->PrepareForDrag()) {
    m_dragButton = nullptr;
    return;
  }
  mv::DragData data;
  button->PrepareDrag(data);
  ShowCommandPrompt(button->command);
  m_dragStart = point;
  const BOOL alt = altCustomizing;
  if (alt) customizeMode = TRUE;
  CRect start = button->rect;
  ClientToScreen(&start);
  HWND self = m_hWnd;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = mv::DoDragDrop(data, nullptr, DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect, &start);

  if (!IsWindow(self)) {
    // The bar went away during the drag: nothing of it may be touched.
    if (alt) customizeMode = altCustomizing = FALSE;
    return;
  }
  // A move within this bar has already taken the button away (and cleared
  // m_dragButton); only a button still on the bar is looked at.
  CPoint now;
  GetCursorPos(&now);
  const int still = ButtonToIndex(m_dragButton);
  if (result != DRAGDROP_S_DROP || (still >= 0 && start.PtInRect(now))) {
    if (still >= 0) {
      m_hotIndex = still;
      OnHotChanged(still);
    }
  } else if (effect != DROPEFFECT_COPY && m_dragButton && still >= 0) {
    // Moved to another bar, or dropped where nothing takes it: it leaves.
    RemoveButton(still);
    AdjustLayout();
    Invalidate();
  } else if (still >= 0) {
    InvalidateButton(still);
  }
  m_dragStart = CPoint(-1, -1);
  m_dragButton = nullptr;
  if (alt) {
    altCustomizing = FALSE;
    customizeMode = TRUE;  // so that the switch below tells every bar
    SetCustomizeMode(FALSE);
    Invalidate();
    UpdateWindow();
  }
}

BOOL CMVSToolBar::ResizeMove(CPoint point) {
  if (!m_resizing) return FALSE;
  if (m_dragButton && point.x > m_dragButton->rect.left + kResizeMinimum) {
    CRect area = m_resizeRect;
    m_resizeRect.right = point.x;
    area.UnionRect(area, m_resizeRect);
    ::InvalidateRect(m_hWnd, &area, TRUE);
  }
  return TRUE;
}

BOOL CMVSToolBar::ResizeRelease(CPoint point) {
  if (!m_resizing) return FALSE;
  CMVSToolbarButton* button = m_dragButton;
  // A release within the grip of the old edge changes nothing.
  if (button && point.x > button->rect.left + kResizeMinimum &&
      std::abs(point.x - button->rect.right) > kResizeGrip) {
    button->OnWidthChanged(point.x - button->rect.left);
    AdjustLayout();
  }
  CancelResize();
  Invalidate();
  return TRUE;
}

BOOL CMVSToolBar::CancelResize() {
  if (!m_resizing) return FALSE;
  m_resizeRect.SetRectEmpty();
  m_dragButton = nullptr;
  m_resizing = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_savedCapture && IsWindow(m_savedCapture)) ::SetCapture(m_savedCapture);
  m_savedCapture = nullptr;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Dropping onto the bar

DWORD CMVSToolBar::OnDragEnter(const mv::DragData& data, DWORD keyState, CPoint point) {
  m_dropIndex = -1;
  return OnDragOver(data, keyState, point);
}

DWORD CMVSToolBar::OnDragOver(const mv::DragData& data, DWORD keyState, CPoint point) {
  if (m_locked) return DROPEFFECT_NONE;
  {
    std::unique_ptr<CMVSToolbarButton> probe(CMVSToolbarButton::CreateButtonFromData(data));
    if (!probe || !probe->CanDropOnBar(this)) return DROPEFFECT_NONE;
  }
  m_dragCopy = (keyState & MK_CONTROL) ? TRUE : FALSE;
  if (!m_dragButton && m_selectedIndex != -1) SelectForCustomize(-1);
  CRect mark;
  const int index = FindDropIndex(point, mark);
  if (mark != m_dropRect) {
    CRect oldArea = m_dropRect;
    oldArea.InflateRect(2, 2);
    m_dropIndex = index;
    m_dropRect = mark;
    CRect newArea = mark;
    newArea.InflateRect(2, 2);
    if (!oldArea.IsRectEmpty()) ::InvalidateRect(m_hWnd, &oldArea, TRUE);
    if (!newArea.IsRectEmpty()) ::InvalidateRect(m_hWnd, &newArea, TRUE);
    UpdateWindow();
  }
  m_dropIndex = index;
  const int hot = HitTest(point);
  if (hot != m_hotIndex) {
    m_hotIndex = hot;
    OnHotChanged(hot);
  }
  if (index == -1) return DROPEFFECT_NONE;
  return m_dragCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CMVSToolBar::OnDragLeave() {
  CRect area = m_dropRect;
  area.InflateRect(2, 2);
  if (!m_dropRect.IsRectEmpty() && m_hWnd) {
    ::InvalidateRect(m_hWnd, &area, TRUE);
    UpdateWindow();
  }
  m_dropRect.SetRectEmpty();
  m_dropIndex = -1;
}

BOOL CMVSToolBar::OnDrop(const mv::DragData& data, DWORD effect, CPoint point) {
  (void)point;
  if (m_dropIndex == -1) return FALSE;
  int place = m_dropIndex;
  CMVSToolbarButton* source = m_dragButton;
  m_dragButton = nullptr;
  OnDragLeave();

  std::unique_ptr<CMVSToolbarButton> button = CreateDroppedButton(data);
  if (!button) return FALSE;
  button->fromCommandList = FALSE;

  const int sourceIndex = source ? ButtonToIndex(source) : -1;
  if (sourceIndex >= 0 && effect != DROPEFFECT_COPY) {
    if (place == sourceIndex || place == sourceIndex + 1) {
      ChangeGroupByDrag(source, m_dragStart, point);
      return TRUE;
    }
    RemoveButton(sourceIndex);
    if (sourceIndex < place) --place;
    if (place > GetButtonCount()) place = GetButtonCount();
  }
  if (InsertButton(std::move(button), place) < 0) return FALSE;
  AdjustLayout();
  m_selectedIndex = -1;
  Invalidate();
  return TRUE;
}

std::unique_ptr<CMVSToolbarButton> CMVSToolBar::CreateDroppedButton(const mv::DragData& data) {
  std::unique_ptr<CMVSToolbarButton> button(CMVSToolbarButton::CreateButtonFromData(data));
  if (!button) return nullptr;
  const int tab = button->text.Find(u'\t');
  if (tab >= 0) button->text = button->text.Left(tab);
  button->showImage = TRUE;
  button->showText = FALSE;
  if (button->fromCommandList && button->EffectiveImage() < 0 && button->text.IsEmpty() &&
      !RunAppearanceDialog(button.get())) {
    return nullptr;
  }
  if (button->EffectiveImage() < 0) {
    button->showText = TRUE;
    button->showImage = FALSE;
  }
  return button;
}

BOOL CMVSToolBar::RunAppearanceDialog(CMVSToolbarButton* button) {
  CMVSButtonLookDialog dialog(button, userImages, this, 0, m_menuMode);
  return dialog.DoModal() == IDOK ? TRUE : FALSE;
}

int CMVSToolBar::FindDropIndex(CPoint point, CRect& mark) const {
  mark.SetRectEmpty();
  if (point.y < 0) point.y = 0;
  CRect client;
  GetClientRect(&client);
  const int ordinary = OrdinaryButtonCount();
  if (ordinary == 0) {
    mark = client;
    return 0;
  }
  const BOOL horizontal = IsHorizontal();
  int index = -1;
  int edge = 0;
  if (horizontal) {
    // Rows: the pitch is the row height plus the gap between rows.
    const int rowHeight = GetRowHeight();
    int gap = rowHeight;
    const CMVSToolbarButton* previous = nullptr;
    for (int i = 0; i < ordinary; ++i) {
      const CMVSToolbarButton* button = GetButton(i);
      if (button->hidden) continue;
      if (previous && button->rect.top >= previous->rect.bottom) {
        gap = button->rect.top - previous->rect.bottom;
        break;
      }
      previous = button;
    }
    const int pitch = rowHeight + gap;
    const int wantedRow = pitch > 0 ? point.y / pitch : 0;
    int row = 0;
    const CMVSToolbarButton* lastInRow = nullptr;
    int lastInRowIndex = -1;
    previous = nullptr;
    for (int i = 0; i < ordinary && index == -1; ++i) {
      const CMVSToolbarButton* button = GetButton(i);
      if (button->hidden) continue;
      if (previous && button->rect.top >= previous->rect.bottom) ++row;
      previous = button;
      if (row < wantedRow) continue;
      if (row > wantedRow) {
        if (lastInRow) {
          index = lastInRowIndex + 1;
          edge = lastInRow->rect.right;
        }
        break;
      }
      lastInRow = button;
      lastInRowIndex = i;
      if (button->rect.right < point.x) continue;
      if (point.x < button->rect.left) {
        index = i;
        edge = button->rect.left;
      } else if (button->rect.right - point.x < point.x - button->rect.left) {
        index = i + 1;
        edge = button->rect.right;
      } else {
        index = i;
        edge = button->rect.left;
      }
    }
    if (index == -1 && row == wantedRow && lastInRow) {
      index = ordinary;
      edge = lastInRow->rect.right;
    }
    if (index == -1) return -1;
    int left = std::max(static_cast<int>(client.left), edge - kDropMarkThickness / 2);
    if (left + kDropMarkThickness > client.right) left = client.right - kDropMarkThickness;
    const CMVSToolbarButton* near = GetButton(std::min(index, ordinary - 1));
    mark = CRect(left, near->rect.top, left + kDropMarkThickness, near->rect.bottom);
  } else {
    for (int i = 0; i < ordinary; ++i) {
      const CMVSToolbarButton* button = GetButton(i);
      if (button->rect.top > point.y) {
        index = i;
        edge = button->rect.top;
        break;
      }
      if (point.y >= button->rect.top && point.y < button->rect.bottom) {
        if (button->rect.bottom - point.y >= point.y - button->rect.top) {
          index = i;
          edge = button->rect.top;
        } else {
          index = i + 1;
          edge = button->rect.bottom;
        }
        break;
      }
    }
    if (index == -1) return -1;
    int top = std::max(static_cast<int>(client.top), edge - kDropMarkThickness / 2);
    if (top + kDropMarkThickness > client.bottom) top = client.bottom - kDropMarkThickness;
    mark = CRect(client.left, top, client.right, top + kDropMarkThickness);
  }
  if (index > ordinary) {
    mark.SetRectEmpty();
    return -1;
  }
  return index;
}

void CMVSToolBar::DrawDragMarker(CDC* dc) {
  HDC hdc = dc->GetSafeHdc();
  if (m_resizing && !m_resizeRect.IsRectEmpty()) {
    // The outline of the button's new width while its edge is dragged.
    CRect outline = m_resizeRect;
    for (int i = 0; i < 2; ++i, outline.DeflateRect(1, 1)) {
      FrameRect(hdc, &outline, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  if (m_dropIndex == -1 || m_dropRect.IsRectEmpty()) return;
  HGDIOBJ oldPen = SelectObject(hdc, m_insertPen);
  const CRect& R = m_dropRect;
  const auto line = [hdc](int x1, int y1, int x2, int y2) {
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y2);
  };
  for (int i = 0; i < 2; ++i) {
    if (IsHorizontal()) {
      const int x = R.left + R.Width() / 2 - 1 + i;
      line(x, R.top, x, R.bottom);
      line(R.left + i, R.top + i, R.right - i, R.top + i);
      line(R.left + i, R.bottom - i - 1, R.right - i, R.bottom - i - 1);
    } else {
      const int y = R.top + R.Height() / 2 - 1 + i;
      line(R.left, y, R.right, y);
      line(R.left + i, R.top + i, R.left + i, R.bottom - i);
      line(R.right - i - 1, R.top + i, R.right - i - 1, R.bottom - i);
    }
  }
  SelectObject(hdc, oldPen);
}

void CMVSToolBar::ChangeGroupByDrag(CMVSToolbarButton* button, CPoint start, CPoint end) {
  const int index = ButtonToIndex(button);
  if (index <= 0) return;
  const int distance = IsHorizontal() ? end.x - start.x : end.y - start.y;
  if (std::abs(distance) < kGroupDragDistance) return;
  const BOOL separatorBefore = GetButton(index - 1)->IsSeparator();
  if (distance <= 0) {
    if (!separatorBefore) return;
    RemoveButton(index - 1);
  } else {
    if (separatorBefore) return;
    InsertSeparator(index);
  }
  AdjustLayout();
  m_selectedIndex = -1;
  Invalidate();
  UpdateWindow();
}

// ---------------------------------------------------------------------------
// The button's context menu

void CMVSToolBar::CustomizeContextMenu(CPoint screenPoint) {
  SetFocus();
  CPoint client = screenPoint;
  const bool fromKeyboard = screenPoint.x == -1 && screenPoint.y == -1;
  if (fromKeyboard) {
    client = CPoint(5, 5);
    screenPoint = client;
    ClientToScreen(&screenPoint);
  } else {
    ScreenToClient(&client);
  }
  const int index = fromKeyboard ? m_selectedIndex : HitTest(client);
  SelectForCustomize(index);
  CMVSToolbarButton* button = GetButton(index);
  if (!button) return;
  if (!button->IsCustomizable()) {
    SelectForCustomize(-1);
    return;
  }
  if (!button->IsStorable()) return;
  HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(mv::customize::kButtonContextMenu));
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  if (popup) {
    if (button->locked) EnableMenuItem(popup, mv::customize::kCmdResetButton, MF_BYCOMMAND | MF_GRAYED);
    EnableContextMenuItems(button, popup);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, m_hWnd, nullptr);
  }
  DestroyMenu(menu);
}

BOOL CMVSToolBar::EnableContextMenuItems(CMVSToolbarButton* button, HMENU menu) {
  using namespace mv::customize;
  const auto grey = [menu](UINT id, bool greyed) {
    if (greyed) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
  };
  grey(kCmdCopyImage, !button->showImage || button->EffectiveImage() < 0);
  grey(kCmdResetButton, button->command == 0 || button->command == static_cast<UINT>(-1));
  const BOOL horizontal = IsHorizontal();
  UINT checked = kCmdImageOnly;
  if (button->showText || (button->textBelow && horizontal)) checked = button->showImage ? kCmdImageAndText : kCmdTextOnly;
  CheckMenuItem(menu, checked, MF_BYCOMMAND | MF_CHECKED);
  grey(kCmdImageOnly, button->textBelow && horizontal);
  const int index = ButtonToIndex(button);
  grey(kCmdBeginGroup, index <= 0);
  if (index > 0 && GetButton(index - 1)->IsSeparator()) CheckMenuItem(menu, kCmdBeginGroup, MF_BYCOMMAND | MF_CHECKED);
  return TRUE;
}

BOOL CMVSToolBar::OnCustomizeCommand(UINT command) {
  using namespace mv::customize;
  if (command < kCmdResetButton || command > kCmdBeginGroup) return FALSE;
  CMVSToolbarButton* button = GetButton(m_selectedIndex);
  if (!button) return TRUE;
  const BOOL hadText = button->showText, hadImage = button->showImage;
  // Shows the text; a button that has none beeps and keeps its image.
  const auto showTextOr = [&](BOOL withImage) {
    if (button->text.IsEmpty()) FillDefaultButtonText(*button);
    if (button->text.IsEmpty()) {
      MessageBeep(static_cast<UINT>(-1));
      button->showImage = TRUE;
      button->showText = FALSE;
      return;
    }
    button->showText = TRUE;
    button->showImage = withImage;
  };
  switch (command) {
    case kCmdResetButton: {
      const auto found = defaultImages.find(button->command);
      if (found != defaultImages.end()) {
        button->userImage = FALSE;
        button->AssignImage(found->second);
        button->showImage = TRUE;
      } else {
        button->showImage = FALSE;
      }
      button->showText = (m_menuMode || !button->showImage) ? TRUE : FALSE;
      FillDefaultButtonText(*button);
      AdjustLayout();
      ForgetUserImage(button->command);
      Invalidate();
      break;
    }
    case kCmdCopyImage: {
      CMVSImageStrip* strip = button->userImage ? userImages : &GetStandardImages();
      if (!strip || button->EffectiveImage() < 0) break;
      HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)));
      strip->CopyImageToClipboard(button->EffectiveImage());
      SetCursor(previous);
      break;
    }
    case kCmdDeleteButton:
      RemoveButton(m_selectedIndex);
      m_selectedIndex = -1;
      AdjustLayout();
      Invalidate();
      break;
    case kCmdImageOnly:
      if (button->EffectiveImage() < 0 && !RunAppearanceDialog(button)) {
        button->showText = hadText;
        button->showImage = hadImage;
        break;
      }
      button->showImage = button->EffectiveImage() >= 0 ? TRUE : FALSE;
      button->showText = button->showImage ? FALSE : TRUE;
      AdjustLayout();
      break;
    case kCmdTextOnly:
      showTextOr(FALSE);
      AdjustLayout();
      break;
    case kCmdImageAndText:
      showTextOr(TRUE);
      AdjustLayout();
      break;
    case kCmdAppearance:
      if (RunAppearanceDialog(button)) {
        AdjustLayout();
        Invalidate();
      }
      break;
    case kCmdBeginGroup:
      if (m_selectedIndex <= 0) break;
      if (GetButton(m_selectedIndex - 1)->IsSeparator()) {
        RemoveButton(m_selectedIndex - 1);
      } else if (InsertSeparator(m_selectedIndex) >= 0) {
        ++m_selectedIndex;
      }
      AdjustLayout();
      Invalidate();
      break;
    default:
      break;
  }
  return TRUE;
}
