#include "uiframework/mvs_menu_bar.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_registry.h"
#include "platform/afx/afx_resource.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_menu_page.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager.h"
#include "uiframework/menu_ids_internal.h"

IMPLEMENT_SERIAL(CMVSMenuBar, CMVSToolBar, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMVSToolbarSystemMenuButton, CMVSToolbarMenuButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMVSToolbarMenuButtonsButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)

BOOL CMVSMenuBar::showAllItems = FALSE;

BEGIN_MESSAGE_MAP(CMVSMenuBar, CMVSToolBar)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETFOCUS()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMessage)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kExpandTimer = 1;

std::unique_ptr<CMVSToolbarButton> CloneButton(const CMVSToolbarButton& button) {
  std::unique_ptr<CMVSToolbarButton> copy(
      static_cast<CMVSToolbarButton*>(button.GetRuntimeClass()->CreateObject()));
  copy->AssignFrom(button);
  return copy;
}

}  // namespace

CMVSMenuBar::CMVSMenuBar() = default;

// The menus shown belong to the frame (its default menu) and to the
// document templates (their shared menus), which destroy them.
CMVSMenuBar::~CMVSMenuBar() = default;

BOOL CMVSMenuBar::Create(CWnd* parent, DWORD style, UINT id) {
  frame = dynamic_cast<CFrameWnd*>(parent);
  return CMVSToolBar::Create(parent, style, id);
}

BOOL CMVSMenuBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id) {
  frame = dynamic_cast<CFrameWnd*>(parent);
  return CMVSToolBar::CreateEx(parent, controlStyle, style, borders, id);
}

int CMVSMenuBar::OnCreate(CREATESTRUCT* cs) {
  if (CMVSToolBar::OnCreate(cs) == -1) return -1;
  // Take over the frame's window menu: through the framework frame, which
  // then follows document menus and maximised children, else directly.
  if (CMVSFrameSupport* support = mv::FrameSupportOf(frame); support && frame->GetSafeHwnd()) {
    support->SetMenuBar(this);
  } else if (frame && frame->GetSafeHwnd()) {
    if (HMENU menu = ::GetMenu(frame->GetSafeHwnd())) {
      OnSetDefaultMenu(menu);
      CreateFromMenu(menu, TRUE, FALSE);
      ::SetMenu(frame->GetSafeHwnd(), nullptr);
    }
  }
  CString title;
  if (const std::u16string* text = mv::FindStringResource(16006)) title = CString(*text);
  SetWindowText(title.IsEmpty() ? CString(u"Menu Bar") : title);
  SetBarStyle(GetBarStyle() | CBRS_HIDE_INPLACE);
  ComputeSystemButtonSize();
  return 0;
}

void CMVSMenuBar::OnDestroy() {
  // The frame outlives its bars' windows: it must not reach a dead bar.
  if (CMVSFrameSupport* support = mv::FrameSupportOf(frame); support && support->menuBar == this)
    support->menuBar = nullptr;
  CMVSToolBar::OnDestroy();
}

void CMVSMenuBar::ComputeSystemButtonSize() {
  RECT box{0, 0, GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE)};
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc) {
    HBITMAP scratch = CreateCompatibleBitmap(dc, box.right, box.bottom);
    HGDIOBJ old = scratch ? SelectObject(dc, scratch) : nullptr;
    DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_ADJUSTRECT);
    if (old) SelectObject(dc, old);
    if (scratch) DeleteObject(scratch);
    DeleteDC(dc);
  }
  systemButtonWidth = std::max<int>(1, box.right - box.left);
  systemButtonHeight = std::max<int>(1, box.bottom - box.top);
}

LRESULT CMVSMenuBar::OnSettingChangeMessage(WPARAM wParam, LPARAM lParam) {
  OnSettingChange(wParam, lParam);
  ComputeSystemButtonSize();
  Invalidate();
  return 0;
}

// ---------------------------------------------------------------------------
// Menus

void CMVSMenuBar::SaveLayout(HMENU menu) {
  if (menu) MVSMenuLayoutStore::Instance().Save(menu, this);
}

BOOL CMVSMenuBar::RestoreLayout(HMENU menu) {
  return menu ? MVSMenuLayoutStore::Instance().Load(menu, this) : FALSE;
}

void CMVSMenuBar::CreateFromMenu(HMENU menu, BOOL isDefault, BOOL force) {
  if (m_hWnd && ::GetFocus() == m_hWnd) {
    if (CFrameWnd* parent = AfxGetParentFrame(this)) parent->SetFocus();
  }
  if (menu == currentMenu && !customizeMode && !force) {
    if (maximizeMode) {
      SetChildMaximized(FALSE, nullptr, FALSE);
      if (GetButtonCount() > 0) RedrawButton(0);
    }
    return;
  }
  const BOOL wasMaximized = maximizeMode;
  if (maximizeMode) SetChildMaximized(FALSE, nullptr, FALSE);
  SaveLayout(currentMenu);
  currentMenu = menu;
  if (isDefault) defaultMenu = menu;
  if (!RestoreLayout(menu)) {
    if (!menu) return;
    BuildButtons(menu);
  }
  if (wasMaximized) {
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame)) SetChildMaximized(TRUE, mdi->MDIGetActive(), TRUE);
  }
  if (m_hWnd) AdjustLayout();
  RebuildMnemonics();
}

void CMVSMenuBar::BuildButtons(HMENU menu) {
  RemoveAllButtons();
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char16_t buffer[512] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), buffer, 512, MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (!sub && (state & MF_SEPARATOR)) {
      InsertSeparator();
      continue;
    }
    std::unique_ptr<CMVSToolbarButton> button;
    if (sub) {
      button = std::make_unique<CMVSToolbarMenuButton>(0, sub, -1, buffer);
    } else {
      button = std::make_unique<CMVSToolbarButton>(GetMenuItemID(menu, i), -1, buffer);
    }
    button->showText = TRUE;
    button->showImage = FALSE;
    InsertButton(std::move(button));
  }
}

std::vector<std::pair<HMENU, UINT>> CMVSMenuBar::StoredMenus() const {
  std::vector<std::pair<HMENU, UINT>> menus;
  if (CWinApp* app = AfxGetApp()) {
    for (POSITION position = app->GetFirstDocTemplatePosition(); position;) {
      auto* docTemplate = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(position));
      if (docTemplate && docTemplate->m_hMenuShared) {
        menus.emplace_back(docTemplate->m_hMenuShared, docTemplate->GetResourceId());
      }
    }
  }
  if (defaultMenu) menus.emplace_back(defaultMenu, 0u);
  return menus;
}

CDocTemplate* CMVSMenuBar::TemplateOfMenu(HMENU menu) {
  CWinApp* app = AfxGetApp();
  for (POSITION position = app ? app->GetFirstDocTemplatePosition() : nullptr; position;) {
    auto* docTemplate = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(position));
    if (docTemplate && docTemplate->m_hMenuShared == menu) return docTemplate;
  }
  return nullptr;
}

void CMVSMenuBar::RebuildFromMenu(HMENU menu) {
  MVSMenuLayoutStore::Instance().Forget(menu);
  if (menu == nullptr || menu != currentMenu) return;
  const BOOL wasMaximized = maximizeMode;
  SetChildMaximized(FALSE, nullptr, FALSE);
  BuildButtons(menu);
  SaveLayout(menu);
  ShowCurrentAgain(wasMaximized);
  if (m_hWnd) AdjustLayout();
}

void CMVSMenuBar::ShowCurrentAgain(BOOL wasMaximized) {
  RestoreLayout(currentMenu);
  if (wasMaximized) RestoreChildMaximized();
  if (CFrameWnd* parent = AfxGetParentFrame(this); parent && parent->GetSafeHwnd()) parent->RecalcLayout();
  if (m_hWnd) Invalidate();
  RebuildMnemonics();
}

BOOL CMVSMenuBar::SaveState(const char16_t* profile, int index, int) {
  const CString path = mv::BuildStateKeyPath(u"MVSMenuBar", profile);
  SaveLayout(currentMenu);
  const BOOL wasMaximized = maximizeMode;
  SetChildMaximized(FALSE, nullptr, FALSE);
  for (const auto& [menu, id] : StoredMenus()) {
    if (RestoreLayout(menu)) CMVSToolBar::SaveState(path, index, static_cast<int>(id));
  }
  ShowCurrentAgain(wasMaximized);
  return TRUE;
}

BOOL CMVSMenuBar::LoadState(const char16_t* profile, int index, int) {
  const CString path = mv::BuildStateKeyPath(u"MVSMenuBar", profile);
  const BOOL wasMaximized = maximizeMode;
  SetChildMaximized(FALSE, nullptr, FALSE);
  const HMENU current = currentMenu;
  CWnd* owner = AfxGetParentFrame(this);
  for (const auto& [menu, id] : StoredMenus()) {
    currentMenu = nullptr;  // what the bar shows now belongs to no menu
    if (CMVSToolBar::LoadState(path, index, static_cast<int>(id))) {
      SaveLayout(menu);
      continue;
    }
    if (!owner || !owner->GetSafeHwnd()) continue;
    CreateFromMenu(menu, FALSE, TRUE);
    UINT resetId = id;
    if (menu == defaultMenu && id == 0) {
      const LRESULT help = owner->SendMessage(WM_HELPHITTEST);
      resetId = help > 0x20000 ? static_cast<UINT>(help - 0x20000) : 0;
    }
    owner->SendMessage(mv::GetToolbarMessages().resetMenu, resetId, 0);
    SaveLayout(menu);
  }
  currentMenu = current;
  ShowCurrentAgain(wasMaximized);
  return TRUE;
}

BOOL CMVSMenuBar::ResetToResource() {
  SaveLayout(currentMenu);
  const BOOL wasMaximized = maximizeMode;
  SetChildMaximized(FALSE, nullptr, FALSE);
  for (const auto& [menu, id] : StoredMenus()) {
    if (menu == defaultMenu && id == 0) continue;
    HMENU fresh = mv::AfxLoadMenu(id);
    if (!fresh) continue;
    BuildButtons(fresh);
    SaveLayout(menu);
    DestroyMenu(fresh);
  }
  if (defaultMenuResId != 0 && defaultMenu) {
    if (HMENU fresh = mv::AfxLoadMenu(defaultMenuResId)) {
      OnSetDefaultMenu(fresh);
      BuildButtons(fresh);
      SaveLayout(defaultMenu);
      DestroyMenu(fresh);
    }
  }
  ShowCurrentAgain(wasMaximized);
  if (menuPage) menuPage->SelectMenuForTemplate(TemplateOfMenu(currentMenu), TRUE);
  return TRUE;
}

BOOL CMVSMenuBar::FindMenuItemText(HMENU menu, UINT id, CString& text) {
  if (!menu || !IsMenu(menu)) return FALSE;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (FindMenuItemText(sub, id, text)) return TRUE;
      continue;
    }
    if (GetMenuItemID(menu, i) != id) continue;
    char16_t buffer[512] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), buffer, 512, MF_BYPOSITION);
    text = buffer;
    return TRUE;
  }
  return FALSE;
}

BOOL CMVSMenuBar::FillDefaultButtonText(CMVSToolbarButton& button) {
  CString text;
  if (FindMenuItemText(currentMenu, button.command, text)) {
    button.text = text;
    return TRUE;
  }
  return CMVSToolBar::FillDefaultButtonText(button);
}

// ---------------------------------------------------------------------------
// The maximised MDI child

void CMVSMenuBar::SetChildMaximized(BOOL maximized, CWnd* child, BOOL recalc) {
  if (maximized && (!child || !child->GetSafeHwnd())) maximized = FALSE;
  if (maximized == maximizeMode) return;
  if (!maximized) {
    savedMdiButtonCount = mdiButtonCount;
    m_savedSystemButton.reset();
    m_savedMdiButtons.clear();
    if (childSystemMenu && GetButtonCount() > 0 && dynamic_cast<CMVSToolbarSystemMenuButton*>(GetButton(0))) {
      m_savedSystemButton = CloneButton(*GetButton(0));
      RemoveButton(0);
    }
    for (int n = 0; n < mdiButtonCount && GetButtonCount() > 0; ++n) {
      const int last = GetButtonCount() - 1;
      m_savedMdiButtons.insert(m_savedMdiButtons.begin(), CloneButton(*GetButton(last)));
      RemoveButton(last);
    }
    mdiButtonCount = 0;
  } else {
    HWND hwnd = child->GetSafeHwnd();
    HMENU systemMenu = GetSystemMenu(hwnd, FALSE);
    childSystemMenu = (systemMenu && IsMenu(systemMenu)) ? systemMenu : nullptr;
    if (childSystemMenu) {
      childIcon = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0));
      if (!childIcon) childIcon = reinterpret_cast<HICON>(::GetClassLongPtrW(hwnd, GCLP_HICON));
      InsertButton(std::make_unique<CMVSToolbarSystemMenuButton>(childSystemMenu, childIcon), 0);
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    mdiButtonCount = 0;
    if (style & WS_MINIMIZEBOX) {
      InsertButton(std::make_unique<CMVSToolbarMenuButtonsButton>(SC_MINIMIZE));
      ++mdiButtonCount;
    }
    if (style & WS_MAXIMIZEBOX) {
      InsertButton(std::make_unique<CMVSToolbarMenuButtonsButton>(SC_RESTORE));
      ++mdiButtonCount;
    }
    auto close = std::make_unique<CMVSToolbarMenuButtonsButton>(SC_CLOSE);
    const UINT closeState = childSystemMenu ? GetMenuState(childSystemMenu, SC_CLOSE, MF_BYCOMMAND) : 0;
    if (closeState == 0xFFFFFFFF || (closeState & (MF_GRAYED | MF_DISABLED))) close->style |= TBBS_DISABLED;
    InsertButton(std::move(close));
    ++mdiButtonCount;
  }
  maximizeMode = maximized;
  if (recalc && m_hWnd) AdjustLayout();
}

void CMVSMenuBar::RestoreChildMaximized() {
  if (maximizeMode) return;
  if (!m_savedSystemButton && m_savedMdiButtons.empty()) return;
  if (m_savedSystemButton) InsertButton(std::move(m_savedSystemButton), 0);
  for (auto& button : m_savedMdiButtons) InsertButton(std::move(button));
  m_savedMdiButtons.clear();
  mdiButtonCount = savedMdiButtonCount;
  maximizeMode = TRUE;
  if (CFrameWnd* parent = AfxGetParentFrame(this)) parent->RecalcLayout();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Sizes and layout

BOOL CMVSMenuBar::RecomputeHasImages() {
  hasImages = FALSE;
  for (int i = 0; i < TitleCount(); ++i) {
    const CMVSToolbarButton* button = GetButton(i);
    if (dynamic_cast<const CMVSToolbarSystemMenuButton*>(button)) continue;
    if (button->showImage && button->EffectiveImage() >= 0) hasImages = TRUE;
  }
  return hasImages;
}

int CMVSMenuBar::GetRowHeight() const {
  const MVSUiData& ui = MVSUiData::Instance();
  const int height = hasImages ? GetButtonSize().cy : CSize(s_defaultButtonSize).cy - 2;
  return std::max(height, IsHorizontal() ? ui.textHeight : ui.verticalTextHeight);
}

int CMVSMenuBar::GetColumnWidth() const {
  return hasImages ? GetButtonSize().cx : CSize(s_defaultButtonSize).cx - 2;
}

int CMVSMenuBar::MeasureLabelHeight() {
  RecomputeHasImages();
  return GetRowHeight();
}

CSize CMVSMenuBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  if (GetButtonCount() == 0) return GetButtonSize();
  DWORD mode = 0;
  if (stretch) mode |= LM_STRETCH;
  if (horizontal) mode |= LM_HORZ;
  return CalcLayout(mode);
}

CSize CMVSMenuBar::CalcDynamicLayout(int length, DWORD mode) { return CalcLayout(mode, length); }

CSize CMVSMenuBar::CalcLayout(DWORD mode, int length) {
  OnHotChanged(-1);
  RecomputeHasImages();
  const bool docked = (m_dwStyle & CBRS_FLOATING) == 0 && m_pDockBar != nullptr;
  if (mode != (LM_HORZ | LM_MRUWIDTH) && docked) {
    CRect reference;
    if (m_pDockBar->GetSafeHwnd()) m_pDockBar->GetClientRect(&reference);
    if (reference.IsRectEmpty()) {
      if (CWnd* owner = AfxGetParentFrame(this)) owner->GetClientRect(&reference);
    }
    CRect borders(0, 0, 0, 0);
    CalcInsideRect(borders, (mode & LM_HORZ) ? TRUE : FALSE);
    const int L = borders.left, T = borders.top, R = -borders.right, B = -borders.bottom;
    if ((mode & LM_VERTDOCK) || !(mode & LM_HORZ)) {
      const CSize size = CalcSize(TRUE);
      RebuildMnemonics();
      return CSize(size.cx + L + R, reference.Height() + (T + B) / 2);
    }
    WrapButtons(reference.Width() - L - R - 1, 32767);
    const CSize size = CalcSize(FALSE);
    RebuildMnemonics();
    return CSize(reference.Width() + (L + R) / 2, size.cy + T + B);
  }
  return CMVSToolBar::CalcLayout(mode, length);
}

void CMVSMenuBar::PlaceButtons() {
  CMVSToolBar::PlaceButtons();
  if (!maximizeMode || !m_hWnd || mdiButtonCount == 0) return;
  const CRect inside = GetInsideRect();
  const BOOL horizontal = IsHorizontal();
  int edge = horizontal ? inside.right : inside.bottom;
  for (int n = 0; n < mdiButtonCount; ++n) {
    CMVSToolbarButton* button = GetButton(GetButtonCount() - 1 - n);
    CRect place;
    if (horizontal) {
      place = CRect(edge - systemButtonWidth, inside.bottom - systemButtonHeight, edge, inside.bottom);
      edge = place.left - 1;
    } else {
      place = CRect(inside.left, edge - systemButtonHeight, inside.left + systemButtonWidth, edge);
      edge = place.top - 1;
    }
    if (button->rect != place) {
      button->rect = place;
      button->OnRectChanged();
    }
  }
}

// ---------------------------------------------------------------------------
// Input

BOOL CMVSMenuBar::OnButtonCommand(CMVSToolbarButton* button) {
  auto* mdiButton = dynamic_cast<CMVSToolbarMenuButtonsButton*>(button);
  if (!mdiButton) return CMVSToolBar::OnButtonCommand(button);
  CMDIChildWnd* child = nullptr;
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame)) child = mdi->MDIGetActive();
  if (child && child->GetSafeHwnd()) {
    child->SendMessage(WM_SYSCOMMAND, mdiButton->systemCommand, 0);
  } else {
    MessageBeep(static_cast<UINT>(-1));
  }
  return TRUE;
}

void CMVSMenuBar::OnHotChanged(int index) {
  CMVSToolBar::OnHotChanged(index);
  if (!m_hWnd) return;
  KillTimer(kExpandTimer);
  if (GetOpenMenuButton()) {
    SetTimer(kExpandTimer, kExpandDelay);
  } else {
    showAllItems = FALSE;
  }
}

void CMVSMenuBar::OnTimer(UINT_PTR id) {
  if (id != kExpandTimer) {
    CMVSToolBar::OnTimer(id);
    return;
  }
  KillTimer(kExpandTimer);
  int index = -1;
  CMVSToolbarMenuButton* open = GetOpenMenuButton(&index);
  if (!open || !open->popup) return;
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (open->rect.PtInRect(cursor) && !open->popup->GetMenuBar()->allItemsShown) open->popup->ShowAllItems();
}

void CMVSMenuBar::OnLButtonDown(UINT flags, CPoint point) {
  if (HitTest(point) < 0 && GetOpenMenuButton()) return;
  CMVSToolBar::OnLButtonDown(flags, point);
}

void CMVSMenuBar::OnLButtonDblClk(UINT flags, CPoint point) {
  const int index = HitTest(point);
  auto* title = dynamic_cast<CMVSToolbarMenuButton*>(GetButton(index));
  if (title && !dynamic_cast<CMVSToolbarSystemMenuButton*>(title)) {
    if (!showAllItems && MVSMenuOptions::recentlyUsedMenus && !customizeMode) {
      showAllItems = TRUE;
      title->CancelPopup();
      title->HandleClick(this, FALSE);
      SetHot(title);
    }
    return;
  }
  if (CMVSToolbarButton* button = GetButton(index)) {
    button->HandleDoubleClick(this);
    if (dynamic_cast<CMVSToolbarSystemMenuButton*>(button)) return;
  }
  CMVSToolBar::OnLButtonDblClk(flags, point);
}

void CMVSMenuBar::OnSetFocus(CWnd* oldWnd) {
  CMVSToolBar::OnSetFocus(oldWnd);
  if (GetOpenMenuButton()) return;
  if (CWnd* owner = AfxGetParentFrame(this)) owner->SendMessage(WM_SETMESSAGESTRING, kIdleMessage, 0);
  if (m_hotIndex == -1) {
    const int first = maximizeMode && childSystemMenu ? 1 : 0;
    if (first < TitleCount()) {
      m_hotIndex = first;
      RedrawButton(first);
    }
  }
}

BOOL CMVSMenuBar::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || GetOpenMenuButton() || m_hotIndex < 0 || m_hotIndex >= TitleCount() ||
      !IsWindowVisible()) {
    return CMVSToolBar::PreTranslateMessage(msg);
  }
  CMVSToolbarButton* hot = GetButton(m_hotIndex);
  switch (msg->wParam) {
    case VK_RETURN:
      if (!DropDownMenu(hot)) ProcessCommand(hot);
      return TRUE;
    case VK_ESCAPE:
      Deactivate();
      RestoreFocus();
      showAllItems = FALSE;
      return CMVSToolBar::PreTranslateMessage(msg);
    case VK_LEFT:
    case VK_RIGHT: {
      const int count = TitleCount();
      const int step = msg->wParam == VK_LEFT ? -1 : 1;
      const int old = m_hotIndex;
      int next = old;
      do {
        next = (next + step + count) % count;
      } while (next != old && GetButton(next)->IsSeparator());
      m_hotIndex = next;
      RedrawButton(old);
      RedrawButton(next);
      UpdateWindow();
      return TRUE;
    }
    case VK_DOWN:
      DropDownMenu(hot);
      return TRUE;
    default:
      if (TranslateChar(static_cast<UINT>(MapVirtualKeyW(static_cast<UINT>(msg->wParam), 2)))) return TRUE;
      return CMVSToolBar::PreTranslateMessage(msg);
  }
}

// ---------------------------------------------------------------------------
// The system-menu button and the MDI buttons

CMVSToolbarSystemMenuButton::CMVSToolbarSystemMenuButton(HMENU menu, HICON childIcon)
    : CMVSToolbarMenuButton(0, menu, -1), icon(childIcon), systemMenu(menu) {}

void CMVSToolbarSystemMenuButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarMenuButton::AssignFrom(source);
  if (const auto* other = dynamic_cast<const CMVSToolbarSystemMenuButton*>(&source)) {
    icon = other->icon;
    systemMenu = other->systemMenu;
  }
}

SIZE CMVSToolbarSystemMenuButton::ComputeSize(CDC*, SIZE defaultSize, BOOL) {
  return {GetSystemMetrics(SM_CXSMICON), defaultSize.cy};
}

void CMVSToolbarSystemMenuButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip*, BOOL, BOOL, BOOL highlighted,
                                             BOOL, BOOL) {
  // The child's icon at the small-icon size; a child without one shows the
  // restore glyph in its place.
  const int size = GetSystemMetrics(SM_CYSMICON);
  const CRect cell(area.left, area.top + (area.Height() - size) / 2, area.left + size, area.top + (area.Height() + size) / 2);
  if (!icon || !DrawIconEx(dc->GetSafeHdc(), cell.left, cell.top, icon, size, size, 0, nullptr, DI_NORMAL)) {
    MVSMenuGlyphs::DrawCentered(dc, MVSMenuGlyphs::kRestore, cell);
  }
  if (highlighted || popup) {
    const MVSUiData& ui = MVSUiData::Instance();
    Draw3dRect(dc->GetSafeHdc(), &area, popup ? ui.buttonShadowColor : ui.buttonHighlightColor,
               popup ? ui.buttonHighlightColor : ui.buttonShadowColor);
  }
}

void CMVSToolbarSystemMenuButton::HandleDoubleClick(CWnd* parent) {
  if (CMVSToolBar::customizeMode) return;
  CancelPopup();
  auto* bar = dynamic_cast<CMVSMenuBar*>(parent);
  auto* mdi = bar ? dynamic_cast<CMDIFrameWnd*>(bar->frame) : nullptr;
  CMDIChildWnd* child = mdi ? mdi->MDIGetActive() : nullptr;
  if (!child || !child->GetSafeHwnd()) return;
  const UINT state = systemMenu ? GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) : 0;
  if (state != 0xFFFFFFFF && (state & (MF_GRAYED | MF_DISABLED))) return;
  child->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

CMVSToolbarMenuButtonsButton::CMVSToolbarMenuButtonsButton(UINT command) : systemCommand(command) {}

void CMVSToolbarMenuButtonsButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarButton::AssignFrom(source);
  if (const auto* other = dynamic_cast<const CMVSToolbarMenuButtonsButton*>(&source)) {
    systemCommand = other->systemCommand;
  }
}

SIZE CMVSToolbarMenuButtonsButton::ComputeSize(CDC*, SIZE, BOOL) {
  return {GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE)};
}

void CMVSToolbarMenuButtonsButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip*, BOOL, BOOL, BOOL highlighted,
                                              BOOL, BOOL) {
  CMVSPVisualManager::GetInstance()->PaintMdiButton(dc, area, systemCommand, style, highlighted);
}
