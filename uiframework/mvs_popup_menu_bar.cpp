#include "uiframework/mvs_popup_menu_bar.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/afx/afx_resource.h"
#include "platform/registry/win_registry.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_tear_off_id_pool.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/menu_ids_internal.h"

IMPLEMENT_SERIAL(CMVSPopupMenuBar, CMVSToolBar, 1)
IMPLEMENT_DYNCREATE(CMVSShowAllButton, CMVSToolbarMenuButton)

BEGIN_MESSAGE_MAP(CMVSPopupMenuBar, CMVSToolBar)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_NCCALCSIZE, OnNcNothing)
  ON_MESSAGE(WM_NCPAINT, OnNcNothing)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kOpenTimer = 1, kCloseTimer = 2;
constexpr int kSeparatorHeight = 8;

int& ShowDelay() {
  static int delay = -1;
  return delay;
}

// Reads the user's menu show delay once; 500 ms when it cannot be read.
void ReadShowDelay() {
  if (ShowDelay() != -1) return;
  int delay = 500;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char16_t buffer[32] = {};
    DWORD type = 0, bytes = sizeof(buffer) - sizeof(char16_t);
    if (RegQueryValueExW(key, u"MenuShowDelay", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      const std::u16string text(buffer);
      bool digits = !text.empty() && text.size() < 12;
      long long value = 0;
      for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
          digits = false;
          break;
        }
        value = value * 10 + (c - u'0');
      }
      if (digits) delay = value > 5000 ? 5000 : static_cast<int>(value);
    }
    RegCloseKey(key);
  }
  ShowDelay() = delay;
}

class MenuLayoutDC : public CDC {
 public:
  explicit MenuLayoutDC(HWND hwnd) : m_hwnd(hwnd) {
    Attach(m_hwnd ? GetDC(m_hwnd) : CreateCompatibleDC(nullptr));
    m_old = SelectObject(m_hDC, MVSUiData::Instance().menuFont);
  }
  ~MenuLayoutDC() override {
    SelectObject(m_hDC, m_old);
    HDC dc = Detach();
    if (m_hwnd) {
      ReleaseDC(m_hwnd, dc);
    } else {
      ::DeleteDC(dc);
    }
  }
  MenuLayoutDC(const MenuLayoutDC&) = delete;
  MenuLayoutDC& operator=(const MenuLayoutDC&) = delete;

 private:
  HWND m_hwnd;
  HGDIOBJ m_old = nullptr;
};

char16_t MnemonicOf(const CString& text) {
  const int amp = text.Find(u'&');
  if (amp < 0 || amp + 1 >= text.GetLength()) return 0;
  CString key = text.Mid(amp + 1, 1);
  key.MakeUpper();
  return key.GetAt(0);
}

}  // namespace

CMVSPopupMenuBar::CMVSPopupMenuBar() { m_menuMode = TRUE; }

CMVSPopupMenuBar::~CMVSPopupMenuBar() = default;

int CMVSPopupMenuBar::GetMenuShowDelay() {
  ReadShowDelay();
  return ShowDelay();
}

void CMVSPopupMenuBar::ResetMenuShowDelay() { ShowDelay() = -1; }

CMVSPopupMenu* CMVSPopupMenuBar::GetPopup() const {
  if (!m_hWnd) return nullptr;
  return dynamic_cast<CMVSPopupMenu*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

int CMVSPopupMenuBar::OnCreate(CREATESTRUCT* cs) {
  if (CMVSToolBar::OnCreate(cs) == -1) return -1;
  ReadShowDelay();
  return 0;
}

// ---------------------------------------------------------------------------
// Menu handles

BOOL CMVSPopupMenuBar::ImportFromMenu(HMENU menu, BOOL showAll) {
  RemoveAllButtons();
  allItemsShown = TRUE;
  hiddenMnemonics.clear();
  if (!menu || !IsMenu(menu)) return FALSE;

  CMVSPopupMenu* popup = GetPopup();
  HWND initTarget = nullptr;
  if (popup && popup->messageTarget) {
    initTarget = popup->messageTarget->GetSafeHwnd();
  } else if (CFrameWnd* frame = popup ? popup->GetTopLevelFrame() : nullptr) {
    initTarget = frame->GetSafeHwnd();
  } else if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) {
    initTarget = app->m_pMainWnd->GetSafeHwnd();
  }
  if (initTarget) ::SendMessageW(initTarget, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), firstRow);

  const int count = GetMenuItemCount(menu);
  bool lastWasSeparator = false;
  int added = 0;
  for (int i = 0; i < count; ++i) {
    char16_t buffer[512] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), buffer, 512, MF_BYPOSITION);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) {
      if (added > 0 && !lastWasSeparator && i + 1 < count && InsertSeparator() >= 0) lastWasSeparator = true;
      continue;
    }
    CString text(buffer);
    const UINT command = info.hSubMenu ? kSubmenu : info.wID;
    const UINT tearOffId = info.hSubMenu ? MVSTearOffIdPool::TakeIdFromText(text) : 0;
    const BOOL visible = (showAll || CMVSMenuBar::showAllItems || !MVSMenuOptions::recentlyUsedMenus ||
                          !CMVSToolBar::IsCommandSeldomUsed(command)) ? TRUE : FALSE;
    if (!visible) {
      allItemsShown = FALSE;
      if (const char16_t key = MnemonicOf(text)) hiddenMnemonics[key] = command;
      continue;
    }
    int image = GetCommandImage(command, FALSE);
    BOOL user = FALSE;
    if (image < 0) {
      image = GetCommandImage(command, TRUE);
      user = image >= 0 ? TRUE : FALSE;
    }
    auto item = std::make_unique<CMVSToolbarMenuButton>(command, info.hSubMenu, image, text, user);
    item->showText = TRUE;
    CMVSToolbarMenuButton* raw = item.get();
    if (InsertButton(std::move(item)) < 0) continue;
    ++added;
    lastWasSeparator = false;
    raw->showImage = raw->EffectiveImage() >= 0 ? TRUE : FALSE;
    if (info.fState & (MFS_GRAYED | MFS_DISABLED)) raw->style |= TBBS_DISABLED;
    raw->AssignTearOffBar(tearOffId);
    if (info.fState & MFS_CHECKED) raw->style |= TBBS_CHECKED;
    if (info.fType & MFT_MENUBREAK) raw->style |= TBBS_MVS_MENUBREAK;
  }
  // A separator that ended up last (its followers were hidden) goes too.
  while (GetButtonCount() > 0 && GetButton(GetButtonCount() - 1)->IsSeparator()) RemoveButton(GetButtonCount() - 1);
  defaultItem = GetMenuDefaultItem(menu, FALSE, kUseDisabled);
  if (defaultItem == static_cast<UINT>(-1)) defaultItem = 0;
  return TRUE;
}

HMENU CMVSPopupMenuBar::CreateMenu() const {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  for (int i = 0; i < GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = GetButton(i);
    if (button->IsSeparator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const auto* item = dynamic_cast<const CMVSToolbarMenuButton*>(button);
    if (!item || dynamic_cast<const CMVSShowAllButton*>(item)) continue;
    UINT flags = (item->style & TBBS_MVS_MENUBREAK) ? MF_MENUBREAK : 0;
    if (HMENU sub = item->command == kSubmenu ? item->MakeMenuHandle() : nullptr) {
      if (item->HasTearOffBar()) flags |= MF_MENUBARBREAK;
      if (!AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                       MVSTearOffIdPool::TextWithId(item->tearOffBar, item->text))) {
        DestroyMenu(sub);
      }
    } else {
      AppendMenuW(menu, flags | MF_STRING, item->command, item->text);
    }
  }
  if (defaultItem) SetMenuDefaultItem(menu, defaultItem, FALSE);
  return menu;
}

// ---------------------------------------------------------------------------
// Layout

CSize CMVSPopupMenuBar::CalcSize(BOOL) {
  columnRights.clear();
  if (GetButtonCount() == 0) return CSize(52, 22);
  const MVSUiData& ui = MVSUiData::Instance();
  MenuLayoutDC dc(m_hWnd);
  SIZE defaultSize{GetColumnWidth() + 2, std::max(GetRowHeight() + 2, ui.textHeight)};
  separatorLeftIndent = GetColumnWidth() / 2 + 3;
  int lastEdge = 0, columnWidth = 0, columnHeight = 0, tallest = 0;
  for (int i = 0; i < GetButtonCount(); ++i) {
    CMVSToolbarButton* button = GetButton(i);
    if ((button->style & TBBS_MVS_MENUBREAK) && !customizeMode && columnHeight > 0) {
      lastEdge += columnWidth + 1;
      columnRights.push_back(lastEdge);
      columnWidth = columnHeight = 0;
    }
    SIZE size{0, kSeparatorHeight};
    if (!button->IsSeparator()) {
      HGDIOBJ old = nullptr;
      if (button->command == defaultItem && defaultItem != 0) old = SelectObject(dc.GetSafeHdc(), ui.menuBoldFont);
      // A row is as wide as its text: measured across, as a horizontal bar
      // measures (down the bar, the text would add to the height only and
      // every row would be cut to two default widths).
      size = button->ComputeSize(&dc, defaultSize, TRUE);
      if (old) SelectObject(dc.GetSafeHdc(), old);
      if (button->text.Find(u'\t') > 0) size.cx += 10;
      button->textFits = (maxWidth <= 0 || maxWidth - 2 >= size.cx) ? TRUE : FALSE;
    }
    columnWidth = std::max<int>(columnWidth, size.cx);
    columnHeight += size.cy;
    tallest = std::max(tallest, columnHeight);
  }
  int width = lastEdge + columnWidth + 2;
  if (maxWidth > 0) width = std::min(width, maxWidth);
  columnRights.push_back(width);
  return CSize(width, tallest + 2);
}

void CMVSPopupMenuBar::PlaceButtons() {
  if (!m_hWnd || GetButtonCount() == 0) return;
  CRect client;
  GetClientRect(&client);
  MenuLayoutDC dc(m_hWnd);
  const MVSUiData& ui = MVSUiData::Instance();
  const SIZE defaultSize{GetColumnWidth() + 2, std::max(GetRowHeight() + 2, ui.textHeight)};
  const int startY = client.top - GetRowHeight() * firstRow + 1;
  int yPos = startY, xPos = client.left;
  std::size_t column = 0;
  int edge = (customizeMode || columnRights.empty()) ? client.Width() : columnRights[0];
  for (int i = 0; i < GetButtonCount(); ++i) {
    CMVSToolbarButton* button = GetButton(i);
    if ((button->style & TBBS_MVS_MENUBREAK) && !customizeMode && yPos != startY) {
      xPos = client.left + edge + 1;
      ++column;
      if (column < columnRights.size()) edge = columnRights[column];
      yPos = startY;
    }
    CRect place;
    if (button->IsSeparator()) {
      place = CRect(xPos + separatorLeftIndent, yPos, client.left + edge - separatorRightIndent, yPos + kSeparatorHeight);
    } else {
      const SIZE size = button->ComputeSize(&dc, defaultSize, FALSE);
      place = CRect(xPos, yPos, client.left + edge, yPos + size.cy);
    }
    yPos = place.bottom;
    if (button->rect != place) {
      button->rect = place;
      button->OnRectChanged();
    }
  }
  RebuildMnemonics();
}

void CMVSPopupMenuBar::SetFirstRow(int row) {
  if (row == firstRow) return;
  firstRow = row;
  PlaceButtons();
  Invalidate();
}

void CMVSPopupMenuBar::DrawSeparator(CDC* dc, const CRect& rect, BOOL) {
  const MVSUiData& ui = MVSUiData::Instance();
  const int middle = rect.top + rect.Height() / 2 - 1;
  const CRect line(rect.left, middle, rect.right, middle + 2);
  Draw3dRect(dc->GetSafeHdc(), &line, ui.buttonShadowColor, ui.buttonHighlightColor);
}

void CMVSPopupMenuBar::OnFillBackground(CDC* dc) {
  CMVSPopupMenu* popup = GetPopup();
  if (customizeMode || !MVSMenuOptions::recentlyUsedMenus || !popup || !popup->IsFromMenuBar()) return;
  const MVSUiData& ui = MVSUiData::Instance();
  HDC hdc = dc->GetSafeHdc();
  CRect run;
  bool open = false;
  const auto close = [&] {
    if (!open) return;
    ui.FillCheckedRect(hdc, run);
    Draw3dRect(hdc, &run, ui.buttonShadowColor, ui.buttonHighlightColor);
    open = false;
  };
  for (int i = 0; i < GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = GetButton(i);
    const bool rare = button->IsSeparator() ? open : IsCommandSeldomUsed(button->command) != FALSE;
    if (rare) {
      if (!open) {
        run = button->rect;
        open = true;
      } else {
        run.UnionRect(run, button->rect);
      }
    } else {
      close();
    }
  }
  close();
}

void CMVSPopupMenuBar::SetButtonStyle(int index, UINT style) {
  CMVSToolbarButton* button = GetButton(index);
  if (!button || button->style == style) return;
  const UINT old = button->style;
  button->ApplyStyle(style);
  if ((old & TBBS_PRESSED) && (style & TBBS_PRESSED)) return;
  if (!m_hWnd) return;
  if (auto* item = dynamic_cast<CMVSToolbarMenuButton*>(button); item && ((old ^ style) & TBBS_CHECKED)) {
    const CRect image = item->GetImageRect();
    InvalidateRect(m_hWnd, &image, TRUE);
  } else if ((old ^ style) != TBBS_CHECKBOX) {
    InvalidateButton(index);
  }
}

BOOL CMVSPopupMenuBar::FillDefaultButtonText(CMVSToolbarButton& button) {
  if (CMVSPopupMenu* popup = GetPopup()) {
    if (CMVSToolBar* bar = popup->GetParentToolBar(); bar && bar->FillDefaultButtonText(button)) return TRUE;
  }
  return CMVSToolBar::FillDefaultButtonText(button);
}

CWnd* CMVSPopupMenuBar::GetCommandTarget() const {
  CMVSPopupMenu* popup = GetPopup();
  if (popup && popup->messageTarget) return popup;
  CWnd* owner = m_barOwner ? CWnd::FromHandle(m_barOwner) : nullptr;
  if (owner && owner->IsFrameWnd()) return owner;
  if (owner) return AfxGetParentFrame(owner);
  return popup ? popup->GetTopLevelFrame() : nullptr;
}

// Items update against the window that gets the commands, not against the
// popup frame the bar sits in.
LRESULT CMVSPopupMenuBar::OnIdleUpdate(WPARAM disableIfNoHandler, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CWnd* target = GetCommandTarget();
  CMVSPopupMenu* popup = GetPopup();
  CFrameWnd* frame = (target && target->IsFrameWnd()) ? static_cast<CFrameWnd*>(target)
                                                      : (popup ? popup->GetTopLevelFrame() : nullptr);
  if (frame) OnUpdateCmdUI(frame, static_cast<BOOL>(disableIfNoHandler));
  return 0;
}

void CMVSPopupMenuBar::ShowCommandPrompt(UINT command) {
  if (command == kSubmenu) command = kIdleMessage;
  CMVSPopupMenu* popup = GetPopup();
  HWND target = (popup && popup->messageTarget) ? popup->messageTarget->GetSafeHwnd() : m_barOwner;
  if (target) ::SendMessageW(target, WM_SETMESSAGESTRING, command, 0);
}

// ---------------------------------------------------------------------------
// Submenu timing

void CMVSPopupMenuBar::CloseButtonPopup(CMVSToolbarMenuButton* button) {
  button->CancelPopup();
  if (CMVSPopupMenu* popup = GetPopup()) CMVSPopupMenu::NotifyFrame(popup->GetTopLevelFrame(), popup);
}

void CMVSPopupMenuBar::OnHotChanged(int index) {
  CMVSToolbarMenuButton* hotButton = dynamic_cast<CMVSToolbarMenuButton*>(GetButton(index));
  const MSG* current = CWnd::GetCurrentMessage();
  const bool fromKeyboard = current && current->message == WM_KEYDOWN;
  if (CMVSToolbarMenuButton* open = GetOpenMenuButton(); open && open != hotButton && open != pendingCloseButton) {
    if (customizeMode || fromKeyboard) {
      KillTimer(kCloseTimer);
      CloseButtonPopup(open);
    } else {
      pendingCloseButton = open;
      open->closePending = TRUE;
      SetTimer(kCloseTimer, static_cast<UINT>(std::max(0, GetMenuShowDelay() - 1)));
    }
  }
  if (hotButton && (hotButton->command == kSubmenu || hotButton->hasMenuArrow) && !hotButton->IsPopupOpen()) {
    hotButton->HandleClick(this, TRUE);
  }
  if (CMVSPopupMenu* popup = GetPopup()) {
    CMVSToolbarMenuButton* parent = popup->GetParentButton();
    if (CMVSPopupMenu* parentPopup = popup->GetParentPopup(); parent && parentPopup) {
      CMVSPopupMenuBar* parentBar = parentPopup->GetMenuBar();
      if (parentBar->pendingCloseButton == parent) parentBar->CancelPendingClose();
    }
  }
  if (hotButton && hotButton == pendingCloseButton) CancelPendingClose();
  m_menuHotIndex = index;
}

void CMVSPopupMenuBar::SetDelayedOpen(CMVSToolbarMenuButton* button) {
  KillTimer(kOpenTimer);
  if (button && button == pendingCloseButton) {
    CancelPendingClose();
    return;
  }
  delayedOpenButton = button;
  if (button) SetTimer(kOpenTimer, static_cast<UINT>(GetMenuShowDelay()));
}

void CMVSPopupMenuBar::KeepPendingOpen() {
  KillTimer(kCloseTimer);
  if (pendingCloseButton) pendingCloseButton->closePending = FALSE;
  pendingCloseButton = nullptr;
}

void CMVSPopupMenuBar::CancelPendingClose() {
  CMVSToolbarMenuButton* button = pendingCloseButton;
  if (!button) return;
  KeepPendingOpen();
  const int oldHot = m_hotIndex;
  SetHot(button);
  m_hotIndex = m_menuHotIndex;
  if (oldHot != m_hotIndex) {
    if (oldHot != -1) RedrawButton(oldHot);
    if (m_hotIndex != -1) RedrawButton(m_hotIndex);
  }
  KillTimer(kCloseTimer);
}

void CMVSPopupMenuBar::ClosePendingSubmenu() {
  if (!pendingCloseButton) return;
  KillTimer(kCloseTimer);
  CMVSToolbarMenuButton* button = pendingCloseButton;
  pendingCloseButton = nullptr;
  button->CancelPopup();
}

void CMVSPopupMenuBar::OnTimer(UINT_PTR id) {
  if (id == kOpenTimer) {
    KillTimer(kOpenTimer);
    if (pendingCloseButton) {
      CMVSToolbarMenuButton* closing = pendingCloseButton;
      pendingCloseButton = nullptr;
      KillTimer(kCloseTimer);
      CloseButtonPopup(closing);
    }
    CMVSToolbarMenuButton* button = delayedOpenButton;
    delayedOpenButton = nullptr;
    if (button && ButtonToIndex(button) >= 0 && ButtonToIndex(button) == m_hotIndex) button->ShowPopup(this);
    return;
  }
  if (id == kCloseTimer) {
    KillTimer(kCloseTimer);
    CMVSToolbarMenuButton* button = pendingCloseButton;
    pendingCloseButton = nullptr;
    if (button) CloseButtonPopup(button);
    return;
  }
  CMVSToolBar::OnTimer(id);
}

void CMVSPopupMenuBar::OnDestroy() {
  KillTimer(kOpenTimer);
  KillTimer(kCloseTimer);
  delayedOpenButton = pendingCloseButton = nullptr;
  for (int i = 0; i < GetButtonCount(); ++i) {
    auto* button = dynamic_cast<CMVSToolbarMenuButton*>(GetButton(i));
    if (button && button->popup && button->popup->GetSafeHwnd()) {
      button->popup->SaveCustomizedItems();
      button->popup->PostMessage(WM_CLOSE);
    }
  }
  CMVSToolBar::OnDestroy();
}

// ---------------------------------------------------------------------------
// Mouse

CMVSToolBar* CMVSPopupMenuBar::FindBarUnderPoint(POINT screen) const {
  const auto contains = [&](const CWnd* wnd) {
    if (!wnd || !wnd->GetSafeHwnd()) return false;
    CRect client;
    wnd->GetClientRect(&client);
    wnd->ClientToScreen(&client);
    return client.PtInRect(screen) != FALSE;
  };
  CMVSPopupMenu* popup = GetPopup();
  for (CMVSPopupMenu* up = popup ? popup->GetParentPopup() : nullptr; up; up = up->GetParentPopup()) {
    if (contains(up->GetMenuBar())) return up->GetMenuBar();
  }
  CMVSPopupMenu* root = popup;
  while (root && root->GetParentPopup()) root = root->GetParentPopup();
  CMVSToolBar* holder = root ? root->GetParentToolBar() : nullptr;
  return contains(holder) ? holder : nullptr;
}

void CMVSPopupMenuBar::ForwardMouse(UINT message, UINT flags, CPoint point) {
  if (customizeMode) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  CMVSToolBar* bar = FindBarUnderPoint(screen);
  if (!bar) return;
  CPoint local = screen;
  bar->ScreenToClient(&local);
  bar->SendMessage(message, flags, MAKELPARAM(local.x, local.y));
}

void CMVSPopupMenuBar::OnMouseMove(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    ForwardMouse(WM_MOUSEMOVE, flags, point);
    return;
  }
  CMVSToolBar::OnMouseMove(flags, point);
}

void CMVSPopupMenuBar::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) ForwardMouse(WM_LBUTTONDOWN, flags, point);
  noPressYet = FALSE;
  const HWND self = m_hWnd;
  CMVSToolBar::OnLButtonDown(flags, point);
  if (!::IsWindow(self)) return;
  // The press drops the hot item, which schedules the close of the submenu
  // it has just opened; the pointer still rests on that item, so it stays.
  if (pendingCloseButton && pendingCloseButton == GetButton(HitTest(point))) KeepPendingOpen();
}

void CMVSPopupMenuBar::OnLButtonUp(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  const bool inside = client.PtInRect(point) != FALSE;
  if (!noPressYet && !inside) {
    if (!customizeMode) {
      ForwardMouse(WM_LBUTTONUP, flags, point);
      SendCommand(0);
    }
    return;
  }
  if (noPressYet && !inside) return;
  noPressYet = FALSE;
  if (m_hotIndex >= 0) m_pressedIndex = m_hotIndex;
  CMVSToolBar::OnLButtonUp(flags, point);
}

// ---------------------------------------------------------------------------
// Keys and commands

int CMVSPopupMenuBar::NextItem(int from, int step) const {
  const int count = GetButtonCount();
  if (count == 0) return -1;
  int index = from;
  for (int tries = 0; tries < count; ++tries) {
    index = (index + step + count) % count;
    if (index < 0) index = count - 1;
    if (!GetButton(index)->IsSeparator()) return index;
  }
  return -1;
}

void CMVSPopupMenuBar::SetHotIndex(int index) { MoveHot(index); }

void CMVSPopupMenuBar::MoveHot(int index) {
  const int old = m_hotIndex;
  m_hotIndex = index;
  if (customizeMode) m_selectedIndex = index;
  OnHotChanged(index);
  if (!m_hWnd) return;
  if (old != -1 && old != index) RedrawButton(old);
  if (index != -1) RedrawButton(index);
  UpdateWindow();
  if (CMVSToolbarButton* button = GetButton(index); button && button->command != kSubmenu) {
    ShowCommandPrompt(button->command);
  }
}

BOOL CMVSPopupMenuBar::OnKey(UINT key) {
  switch (key) {
    case VK_RETURN: {
      auto* item = dynamic_cast<CMVSToolbarMenuButton*>(GetButton(m_hotIndex));
      if (item && item->ShowPopup(this)) return TRUE;
      if (CMVSToolbarButton* button = GetButton(m_hotIndex)) {
        if (m_barOwner) ::SendMessageW(m_barOwner, WM_SETMESSAGESTRING, kIdleMessage, 0);
        OnButtonCommand(button);
      }
      return TRUE;
    }
    case VK_UP:
    case VK_DOWN: {
      const int from = m_hotIndex < 0 ? (key == VK_DOWN ? -1 : GetButtonCount()) : m_hotIndex;
      MoveHot(NextItem(from, key == VK_DOWN ? 1 : -1));
      return TRUE;
    }
    case VK_HOME:
      MoveHot(NextItem(-1, 1));
      return TRUE;
    case VK_END:
      MoveHot(NextItem(GetButtonCount(), -1));
      return TRUE;
    default:
      break;
  }
  if (customizeMode) return FALSE;
  CString character(static_cast<char16_t>(MapVirtualKeyW(key, 2)));
  if (character.GetAt(0) == 0) return FALSE;
  character.MakeUpper();
  const char16_t upper = character.GetAt(0);
  if (CMVSToolbarButton* button = FindMnemonic(upper)) {
    const int index = ButtonToIndex(button);
    auto* item = dynamic_cast<CMVSToolbarMenuButton*>(button);
    if (item && !(item->style & TBBS_DISABLED) && item->ShowPopup(this)) {
      MoveHot(index);
      if (item->popup) item->popup->SendMessage(WM_KEYDOWN, VK_HOME, 0);
      return TRUE;
    }
    if (button->style & TBBS_DISABLED) {
      SendCommand(0);
      return TRUE;
    }
    OnButtonCommand(button);
    return TRUE;
  }
  if (MVSMenuOptions::recentlyUsedMenus && !allItemsShown) {
    if (const auto it = hiddenMnemonics.find(upper); it != hiddenMnemonics.end()) {
      SendCommand(it->second);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CMVSPopupMenuBar::OnButtonCommand(CMVSToolbarButton* button) {
  if (!button || (button->style & TBBS_DISABLED) || button->command == kSubmenu) return FALSE;
  if (auto* item = dynamic_cast<CMVSToolbarMenuButton*>(button); item && item->IsPopupOpen()) return FALSE;
  SendCommand(button->command);
  return TRUE;
}

void CMVSPopupMenuBar::SetSendingCommand(BOOL on) {
  sendingCommand = on;
  for (CMVSPopupMenu* up = GetPopup() ? GetPopup()->GetParentPopup() : nullptr; up; up = up->GetParentPopup()) {
    up->GetMenuBar()->sendingCommand = on;
  }
}

void CMVSPopupMenuBar::SendCommand(UINT id) {
  CMVSPopupMenu* popup = GetPopup();
  HWND prompt = (popup && popup->messageTarget) ? popup->messageTarget->GetSafeHwnd() : m_barOwner;
  if (prompt) ::SendMessageW(prompt, WM_SETMESSAGESTRING, kIdleMessage, 0);
  CMVSPopupMenu* root = popup;
  while (root && root->GetParentPopup()) root = root->GetParentPopup();
  if (CMVSToolBar* holder = root ? root->GetParentToolBar() : nullptr) holder->Deactivate();
  if (id != 0) {
    SetSendingCommand(TRUE);
    MVSMenuSound::Request(MVSMenuSound::kCommand);
    CommandUsage().CountCommandUse(id);
    if (!(popup && popup->PostCommand(id)) && m_barOwner) ::PostMessageW(m_barOwner, WM_COMMAND, id, 0);
  }
  SetSendingCommand(FALSE);
  if (popup) popup->DestroyWindow();
}

// ---------------------------------------------------------------------------
// The show-all chevron

CMVSShowAllButton::CMVSShowAllButton() = default;

SIZE CMVSShowAllButton::ComputeSize(CDC*, SIZE defaultSize, BOOL) {
  return {defaultSize.cx, MVSMenuGlyphs::kSize + 6};
}

void CMVSShowAllButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip*, BOOL, BOOL, BOOL highlighted, BOOL,
                                   BOOL) {
  const MVSUiData& ui = MVSUiData::Instance();
  HDC hdc = dc->GetSafeHdc();
  CRect back = area;
  back.DeflateRect(0, 1);
  back.right += 3;
  if (highlighted) {
    ui.FillCheckedRect(hdc, back);
  } else {
    FillRect(hdc, &back, ui.buttonFaceBrush);
  }
  MVSMenuGlyphs::DrawCentered(dc, MVSMenuGlyphs::kShowAll, area);
  if (style & (TBBS_PRESSED | TBBS_CHECKED)) {
    Draw3dRect(hdc, &area, ui.buttonShadowColor, ui.buttonHighlightColor);
  } else if (highlighted) {
    Draw3dRect(hdc, &area, ui.buttonHighlightColor, ui.buttonShadowColor);
  }
}

BOOL CMVSShowAllButton::HandleClick(CWnd* parent, BOOL delay) {
  if (!parent) parent = parentWnd;
  auto* bar = dynamic_cast<CMVSPopupMenuBar*>(parent);
  CMVSPopupMenu* popup = bar ? bar->GetPopup() : nullptr;
  if (!popup) return FALSE;
  if (!delay) {
    popup->ShowAllItems();
    return TRUE;
  }
  if (MVSMenuOptions::showAllMenusAfterDelay) bar->SetDelayedOpen(this);
  return TRUE;
}

BOOL CMVSShowAllButton::ShowPopup(CWnd* parent) { return HandleClick(parent, FALSE); }

CString CMVSShowAllButton::GetToolTipText() const {
  CString format;
  if (const std::u16string* text = mv::FindStringResource(16025)) format = CString(*text);
  if (format.IsEmpty()) format = u"Expand (%s)";
  CString tip;
  tip.Format(format, u"Ctrl+Down");
  return tip;
}
