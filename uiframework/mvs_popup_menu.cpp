// The popup menu window: creation, placement, the item import with its
// expansions, keyboard handling, the chain of popups and the tear-off strip.
#include "uiframework/mvs_popup_menu.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_recent_files.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/gdi/gdi.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_menu_page.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_mini_dock_frame.h"
#include "uiframework/mvs_tear_off_id_pool.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"
#include "uiframework/menu_ids_internal.h"

IMPLEMENT_DYNCREATE(CMVSPopupMenu, CMiniFrameWnd)

CMVSPopupMenu* CurrentPopup = nullptr;

BEGIN_MESSAGE_MAP(CMVSPopupMenu, CMiniFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

namespace {

constexpr UINT kRecentFileCommand = 57616;  // ID_FILE_MRU_FILE1
constexpr int kTearOffHeight = 10;

LPCTSTR PopupClass() {
  static const char16_t kName[] = u"MVSPopupMenu";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kName;
    RegisterClassExW(&wc);
  }
  return kName;
}

int ScreenBitsPerPixel() {
  HDC screen = GetDC(nullptr);
  const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
  if (screen) ReleaseDC(nullptr, screen);
  return bits;
}

CMVSPopupMenu* PopupOf(const CWnd* bar) {
  if (!bar || !bar->GetSafeHwnd()) return nullptr;
  return dynamic_cast<CMVSPopupMenu*>(CWnd::FromHandlePermanent(::GetParent(bar->GetSafeHwnd())));
}

}  // namespace

std::uint64_t& CMVSPopupMenu::AnimationClock() {
  static std::uint64_t last = 0;
  return last;
}

CMVSPopupMenu::CMVSPopupMenu() : CMVSPopupMenu(std::make_unique<CMVSPopupMenuBar>()) {}

CMVSPopupMenu::CMVSPopupMenu(std::unique_ptr<CMVSPopupMenuBar> bar) : m_ownedBar(std::move(bar)), menuBar(*m_ownedBar) {
  InitFields();
}

CMVSPopupMenu::CMVSPopupMenu(CWnd* owner, const char16_t* caption) : CMVSPopupMenu() {
  captionOwner = owner;
  title = caption ? caption : u"";
}

void CMVSPopupMenu::InitFields() {
  x = y = initialX = initialY = width = height = visibleBarHeight = 0;
  animWidth = animHeight = 0;
  scrollUpRect.SetRectEmpty();
  scrollDownRect.SetRectEmpty();
  tearOffRect.SetRectEmpty();
  maxTextWidth = -1;
  closeParentOnDestroy = destroyMenuOnClose = TRUE;
  animFromLeft = animFromTop = TRUE;
  const int bits = ScreenBitsPerPixel();
  if (MVSMenuOptions::animationType == 3 && bits <= 8) MVSMenuOptions::animationType = 0;
  animationDone = MVSMenuOptions::animationType == 0 ? TRUE : FALSE;
  MVSMenuGlyphs::Load();
  scrollButtonHeight = MVSMenuGlyphs::kSize + 4;
  shadowDepth = (MVSMenuOptions::menuShadows && !CMVSToolBar::customizeMode && bits > 8) ? 7 : 0;
}

CMVSPopupMenu::~CMVSPopupMenu() {
  if (destroyMenuOnClose && menu && IsMenu(menu)) DestroyMenu(menu);
  menu = nullptr;
  FreeImages();
  if (shadowRightStrip) DeleteObject(shadowRightStrip);
  if (shadowBottomStrip) DeleteObject(shadowBottomStrip);
  if (toolTip && ::IsWindow(toolTip)) ::DestroyWindow(toolTip);
  if (CurrentPopup == this) CurrentPopup = nullptr;
}

void CMVSPopupMenu::FreeImages() {
  for (HBITMAP* image : {&screenImage, &menuImage, &blendImage}) {
    if (*image) DeleteObject(*image);
    *image = nullptr;
  }
  screenBits = menuBits = blendBits = nullptr;
}

// ---------------------------------------------------------------------------
// Creation

BOOL CMVSPopupMenu::Create(CWnd* parent, int px, int py, HMENU items, BOOL locked, BOOL ownMessage) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  MVSMenuSound::Request(MVSMenuSound::kPopup);
  menu = items;
  if (px == -1 && py == -1) {
    CPoint corner(0, 0);
    parent->ClientToScreen(&corner);
    px = corner.x + 5;
    py = corner.y + 5;
  }
  x = initialX = px;
  y = initialY = py;
  m_animate = (MVSMenuOptions::animationType != 0 && !CMVSToolBar::customizeMode) ? TRUE : FALSE;
  if (ownMessage) {
    messageTarget = parent;
  } else if (CMVSPopupMenu* holder = parentButton ? PopupOf(parentButton->parentWnd) : nullptr) {
    messageTarget = holder->messageTarget;
  }
  // A popup bar keeps its owner itself: the window system gives child
  // windows none.
  auto* parentBar = dynamic_cast<CMVSPopupMenuBar*>(parent);
  HWND owner = parentBar ? parentBar->GetBarOwner() : ::GetWindow(parent->GetSafeHwnd(), GW_OWNER);
  if (!owner || !IsWindow(owner)) owner = ::GetParent(parent->GetSafeHwnd());
  if (!owner || !IsWindow(owner)) owner = parent->GetSafeHwnd();
  // Commands go to the frame, not to a dock bar or other child on the way.
  if (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD) owner = GetAncestor(owner, GA_ROOT);
  const DWORD style = captionOwner ? (WS_POPUPWINDOW | WS_DLGFRAME) : WS_POPUP;
  m_creating = TRUE;
  const BOOL created = CWnd::CreateEx(0, PopupClass(), title, style, px, py, 0, 0, owner, nullptr);
  m_creating = FALSE;
  if (!created) return FALSE;
  menuBar.SetLocked(locked);
  if (m_animate) {
    animWidth = width + shadowDepth;
    animHeight = height + shadowDepth;
    if (MVSMenuOptions::animationType == 1) {
      animWidth = menuBar.GetColumnWidth();
      animHeight = menuBar.GetRowHeight();
    } else if (MVSMenuOptions::animationType == 2) {
      animHeight = menuBar.GetRowHeight();
    }
    animationDone = FALSE;
    if (menuBar.IsWindowVisible()) menuBar.ShowWindow(SW_HIDE);
    SetTimer(kAnimationTimer, kAnimationPeriod);
    AnimationClock() = mv::CurrentClock().TickMs();
  } else {
    animationDone = TRUE;
  }
  const int depthBefore = shadowDepth;
  CheckShadowFits(FALSE);
  if (depthBefore != shadowDepth && MVSMenuOptions::animationType == 3) {
    animWidth = width;
    animHeight = height;
  }
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  if (CMVSToolBar::customizeMode) {
    menuBar.Invalidate();
    menuBar.UpdateWindow();
  }
  return TRUE;
}

int CMVSPopupMenu::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_bAutoDelete = TRUE;
  DWORD barStyle = WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE | CBRS_GRIPPER |
                   CBRS_TOOLTIPS | CBRS_FLYBY;
  if (!m_animate) barStyle |= WS_VISIBLE;
  if (!menuBar.CMVSToolBar::CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), 1)) return -1;
  if (CMVSPopupMenu* parentPopup = GetParentPopup()) maxTextWidth = parentPopup->maxTextWidth;
  menuBar.maxWidth = maxTextWidth;
  menuBar.SetBarOwner(::GetParent(m_hWnd));
  Initialize();
  return 0;
}

BOOL CMVSPopupMenu::Initialize() {
  // A menu of no button (a context menu) shows the layout the user left it in.
  if (menu && (parentButton || !MVSMenuLayoutStore::Instance().Load(menu, &menuBar))) {
    const BOOL fromMenuBar = IsFromMenuBar();
    if (!menuBar.ImportFromMenu(menu, fromMenuBar ? FALSE : TRUE)) return FALSE;
  }
  if (!CMVSToolBar::customizeMode) {
    ExpandRecentFiles();
    ExpandUserTools();
  }
  CWnd* target = menuBar.GetCommandTarget();
  CFrameWnd* frame = target && target->IsFrameWnd() ? static_cast<CFrameWnd*>(target) : GetTopLevelFrame();
  if (frame) menuBar.OnUpdateCmdUI(frame, FALSE);
  if (!NotifyFrame(GetTopLevelFrame(), this)) return FALSE;
  RecalcLayout();
  return TRUE;
}

void CMVSPopupMenu::ExpandRecentFiles() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pRecentFileList) return;
  int place = -1;
  for (int i = 0; i < menuBar.GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = menuBar.GetButton(i);
    if (button->command == kRecentFileCommand && button->text == CString(u"Recent File")) {
      place = i;
      break;
    }
  }
  if (place < 0) return;
  const CRecentFileList& list = *app->m_pRecentFileList;
  int inserted = 0;
  for (int j = 0; j < list.GetSize(); ++j) {
    const CString& path = list[j];
    if (path.IsEmpty()) continue;
    // The display name: the file name (the list keeps full paths).
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    const CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    if (name.IsEmpty()) continue;
    CString label;
    label.Format(u"&%d %s", inserted + 1, name.GetString());
    auto item = std::make_unique<CMVSToolbarMenuButton>(kRecentFileCommand + static_cast<UINT>(j), nullptr, -1, label);
    item->showText = TRUE;
    menuBar.InsertButton(std::move(item), place + 1 + inserted);
    ++inserted;
  }
  // Removing the placeholder last lets the bar drop a separator it doubled.
  menuBar.RemoveButton(place);
}

void CMVSPopupMenu::ExpandUserTools() {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  if (!tools) return;
  const UINT placeholder = tools->GetPlaceholderCommand();
  const auto isPlaceholder = [&](int i) { return menuBar.GetButton(i)->command == placeholder; };
  const auto isSeparator = [&](int i) { return menuBar.GetButton(i)->IsSeparator(); };
  int place = -1;
  for (int i = 0; i < menuBar.GetButtonCount() && place < 0; ++i)
    if (isPlaceholder(i)) place = i;
  if (place < 0) return;
  for (int i = menuBar.GetButtonCount() - 1; i > place; --i)
    if (isPlaceholder(i)) menuBar.RemoveButton(i);

  const bool itemsFollow = place + 1 < menuBar.GetButtonCount();
  int at = place + 1;
  if (!tools->GetTools().empty() && place > 0 && !isSeparator(place - 1)) menuBar.InsertSeparator(at++);
  for (const auto& tool : tools->GetTools()) {
    // Without a picture of the user's, standard image 0 gives the cell in
    // which the tool draws its program's icon.
    const int userImage = CMVSToolBar::GetCommandImage(tool->commandId, TRUE);
    auto item = std::make_unique<CMVSToolbarMenuButton>(tool->commandId, nullptr, userImage >= 0 ? userImage : 0,
                                                        tool->label, userImage >= 0 ? TRUE : FALSE);
    item->showText = TRUE;
    menuBar.InsertButton(std::move(item), at++);
  }
  if (itemsFollow) menuBar.InsertSeparator(at++);
  menuBar.RemoveButton(place);
  for (int i = menuBar.GetButtonCount() - 1; i > 0; --i)
    if (i < menuBar.GetButtonCount() && isSeparator(i) && isSeparator(i - 1)) menuBar.RemoveButton(i);
}

BOOL CMVSPopupMenu::NotifyFrame(CFrameWnd* frame, CMVSPopupMenu* popup) {
  if (!mv::ShowPopupInFrame(frame, popup)) {
    if (popup && !popup->closing) popup->CloseMenu(FALSE);
    return FALSE;
  }
  if (popup && popup->parentButton && !popup->menuBar.allItemsShown) {
    bool hasChevron = false;
    for (int i = 0; i < popup->menuBar.GetButtonCount(); ++i) {
      if (dynamic_cast<CMVSShowAllButton*>(popup->menuBar.GetButton(i))) hasChevron = true;
    }
    if (!hasChevron) popup->menuBar.InsertButton(std::make_unique<CMVSShowAllButton>());
  }
  return TRUE;
}

void CMVSPopupMenu::ShowAllItems() {
  if (!parentButton) return;
  menuBar.SetHot(nullptr);
  CMVSMenuBar::showAllItems = TRUE;
  MVSMenuSound::Request(MVSMenuSound::kPopup);
  ShowWindow(SW_HIDE);
  shown = FALSE;
  if (shadowRightStrip) DeleteObject(shadowRightStrip);
  if (shadowBottomStrip) DeleteObject(shadowBottomStrip);
  shadowRightStrip = shadowBottomStrip = nullptr;
  x = initialX;
  y = initialY;
  Initialize();
  CheckShadowFits(FALSE);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  if (CWnd* bar = parentButton->parentWnd; bar && bar->GetSafeHwnd()) {
    ::InvalidateRect(bar->GetSafeHwnd(), &parentButton->rect, TRUE);
  }
}

// ---------------------------------------------------------------------------
// Placement

CFrameWnd* CMVSPopupMenu::GetTopLevelFrame() const {
  CFrameWnd* found = nullptr;
  for (HWND hwnd = m_hWnd ? ::GetParent(m_hWnd) : nullptr; hwnd; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd && wnd->IsFrameWnd() && !dynamic_cast<CMVSPopupMenu*>(wnd)) found = static_cast<CFrameWnd*>(wnd);
  }
  return found;
}

void CMVSPopupMenu::RecalcLayout(BOOL) {
  if (!m_hWnd || !menuBar.GetSafeHwnd() || m_inLayout) return;
  m_inLayout = TRUE;
  const BOOL customize = CMVSToolBar::customizeMode;
  RECT work{};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
      monitor && GetMonitorInfoW(monitor, &info)) {
    work = info.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  x = std::max<int>(std::min<int>(x, work.right), work.left);
  y = std::max<int>(std::min<int>(y, work.bottom), work.top);

  const CSize barSize = menuBar.CalcSize(TRUE);
  const int logo = std::max(logoWidth, 0);
  width = barSize.cx + 4 + logo;
  height = barSize.cy + 4;
  tearOffRect.SetRectEmpty();
  if (captionOwner) {
    height += GetSystemMetrics(SM_CYSMCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER) + 5;
  } else if (parentButton && parentButton->HasTearOffBar() && !customize) {
    tearOffRect = CRect(2 + logo, 2, 2 + logo + barSize.cx, 12);
    height += kTearOffHeight;
    ShowTearOffTip();
  }

  CMVSPopupMenu* parentPopup = GetParentPopup();
  CMVSToolBar* parentBar = GetParentToolBar();
  auto* menuBarParent = dynamic_cast<CMVSMenuBar*>(parentBar);
  if (x + width > work.right) {
    if (parentPopup) {
      CRect parentWindow;
      parentPopup->GetWindowRect(&parentWindow);
      x = parentWindow.left - width;
    } else if (menuBarParent && !(menuBarParent->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))) {
      CRect barWindow;
      menuBarParent->GetWindowRect(&barWindow);
      x = barWindow.left - width;
    } else {
      x = work.right - width - 1;
    }
    x = std::max<int>(x, work.left);
    if (MVSMenuOptions::animationType == 1) animFromLeft = FALSE;
    if (MVSMenuOptions::animationType == 3) animFromLeft = animFromTop = FALSE;
  }
  if (y + height > work.bottom) {
    animFromTop = FALSE;
    if (parentButton && parentBar && !parentPopup) {
      CPoint buttonTop(parentButton->rect.left, parentButton->rect.top);
      parentBar->ClientToScreen(&buttonTop);
      const int above = buttonTop.y - height;
      if (above < 0) {
        const int b = buttonTop.y;
        if (work.bottom - b < b - work.top) {
          y = work.top;
          height = b;
        } else {
          height = work.bottom - y;
          animFromTop = TRUE;
        }
        scrollable = TRUE;
      } else {
        y = above;
      }
    } else {
      y -= height;
      if (parentPopup) y += parentPopup->menuBar.GetRowHeight() + 4;
    }
    y = std::max<int>(y, work.top);
    if (y + height > work.bottom) {
      height = work.bottom - y;
      scrollable = TRUE;
    }
  }

  const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | (captionOwner ? SWP_NOMOVE : 0);
  if (!customize) {
    const bool frozen = !animationDone && MVSMenuOptions::animationType == 0;
    if (!frozen) ::SetWindowPos(m_hWnd, nullptr, x, y, width + shadowDepth, height + shadowDepth, flags);
  } else {
    ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, flags);
    menuBar.PlaceButtons();
  }
  LayoutScrollButtons(TRUE);

  if (shadowDepth > 0 && !customize && parentButton && parentBar && parentBar->GetSafeHwnd()) {
    CRect window;
    GetWindowRect(&window);
    const CRect right(window.right + 1, window.top, window.right + 1 + shadowDepth, window.top + height + shadowDepth);
    const CRect bottom(window.left, window.bottom + 1, window.left + width + shadowDepth, window.bottom + 1 + shadowDepth);
    CRect button = parentButton->rect;
    parentBar->ClientToScreen(&button);
    CRect meet;
    if (meet.IntersectRect(right, button) || meet.IntersectRect(bottom, button)) {
      ::InvalidateRect(parentBar->GetSafeHwnd(), &parentButton->rect, TRUE);
      parentBar->UpdateWindow();
    }
  }
  m_inLayout = FALSE;
}

void CMVSPopupMenu::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (menuBar.GetSafeHwnd()) LayoutScrollButtons(TRUE);
}

// ---------------------------------------------------------------------------
// The chain

CMVSPopupMenu* CMVSPopupMenu::GetParentPopup() const {
  return parentButton ? PopupOf(parentButton->parentWnd) : nullptr;
}

CMVSToolBar* CMVSPopupMenu::GetParentToolBar() const {
  if (!parentButton || !parentButton->parentWnd) return nullptr;
  return dynamic_cast<CMVSToolBar*>(parentButton->parentWnd);
}

BOOL CMVSPopupMenu::IsFromMenuBar() const { return dynamic_cast<CMVSMenuBar*>(GetParentToolBar()) ? TRUE : FALSE; }

CMVSToolbarMenuButton* CMVSPopupMenu::GetHighlightedMenuButton() {
  return dynamic_cast<CMVSToolbarMenuButton*>(menuBar.GetButton(menuBar.GetHotIndex()));
}

int CMVSPopupMenu::InsertItem(const CMVSToolbarMenuButton& button, int index) {
  return menuBar.InsertButtonCopy(button, index);
}
int CMVSPopupMenu::InsertSeparator(int index) { return menuBar.InsertSeparator(index); }
CMVSToolbarMenuButton* CMVSPopupMenu::GetMenuItem(int index) {
  return dynamic_cast<CMVSToolbarMenuButton*>(menuBar.GetButton(index));
}
BOOL CMVSPopupMenu::RemoveItem(int index) { return menuBar.RemoveButton(index); }
void CMVSPopupMenu::RemoveAllItems() { menuBar.RemoveAllButtons(); }
int CMVSPopupMenu::GetMenuItemCount() { return menuBar.GetButtonCount(); }

BOOL CMVSPopupMenu::PostCommand(UINT id) {
  if (!messageTarget || !messageTarget->GetSafeHwnd()) return FALSE;
  return messageTarget->PostMessage(WM_COMMAND, id, 0);
}

BOOL CMVSPopupMenu::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CMiniFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return messageTarget && messageTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMVSPopupMenu::PreTranslateMessage(MSG* msg) {
  if (toolTip && ::IsWindow(toolTip)) ::SendMessageW(toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
  return CMiniFrameWnd::PreTranslateMessage(msg);
}

void CMVSPopupMenu::ShowTearOffTip() {
  if (!toolTip) {
    InitCommonControls();
    toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd,
                                nullptr, nullptr, nullptr);
    if (!toolTip) return;  // the strip works without its tip
    CString text;
    text.LoadString(kTearOffTipText);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_hWnd;
    tool.uId = 1;
    tool.rect = tearOffRect;
    tool.lpszText = const_cast<LPWSTR>(text.GetString());
    ::SendMessageW(toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(toolTip, TTM_ACTIVATE, TRUE, 0);
    return;
  }
  if (!::IsWindow(toolTip)) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = m_hWnd;
  tool.uId = 1;
  tool.rect = tearOffRect;
  ::SendMessageW(toolTip, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&tool));
}

BOOL CMVSPopupMenu::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && toolTip && header->hwndFrom == toolTip && (header->code == TTN_SHOW || header->code == TTN_POP)) {
    // The strip lights up while its tip shows.
    tearOffHot = header->code == TTN_SHOW ? TRUE : FALSE;
    ::InvalidateRect(m_hWnd, &tearOffRect, TRUE);
    ::UpdateWindow(m_hWnd);
    *result = 0;
    return TRUE;
  }
  return CMiniFrameWnd::OnNotify(wParam, lParam, result);
}

int CMVSPopupMenu::HitTest(POINT screen) const {
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  if (!client.PtInRect(screen)) return kHitOutside;
  if (screen.x > client.right - shadowDepth) return kHitRightShadow;
  if (screen.y > client.bottom - shadowDepth) return kHitBottomShadow;
  CPoint local = screen;
  ScreenToClient(&local);
  if (tearOffRect.PtInRect(local)) return kHitTearOff;
  if (logoRect.PtInRect(local)) return kHitLogo;
  return kHitClient;
}

void CMVSPopupMenu::SaveCustomizedItems() {
  if (!CMVSToolBar::customizeMode) return;
  for (CMVSPopupMenu* popup = this; popup && popup->parentButton; popup = popup->GetParentPopup()) {
    HMENU built = popup->menuBar.CreateMenu();
    if (!built) continue;
    popup->parentButton->BuildFromMenu(built);
    DestroyMenu(built);
  }
}

void CMVSPopupMenu::CloseSubmenus() {
  for (int i = 0; i < menuBar.GetButtonCount(); ++i) menuBar.GetButton(i)->CancelPopup();
}

void CMVSPopupMenu::CloseMenu(BOOL setFocusToToolBar) {
  if (!m_hWnd) return;
  closing = TRUE;
  SaveCustomizedItems();
  if (CMVSPopupMenu* parentPopup = GetParentPopup()) {
    closeParentOnDestroy = FALSE;
    NotifyFrame(GetTopLevelFrame(), parentPopup);
  } else {
    NotifyFrame(GetTopLevelFrame(), nullptr);
    if (setFocusToToolBar) {
      if (CMVSToolBar* bar = GetParentToolBar(); bar && bar->GetSafeHwnd()) bar->SetFocus();
    }
  }
  // Refused while its window is being made: closing now would delete the
  // object under Create's feet.
  if (m_creating) {
    PostMessage(WM_CLOSE);
    return;
  }
  SendMessage(WM_CLOSE);
}

void CMVSPopupMenu::OnDestroy() {
  CMVSPopupMenu* parentPopup = GetParentPopup();
  if (CMVSToolbarMenuButton* button = parentButton) {
    SaveCustomizedItems();
    button->popup = nullptr;
    if (parentPopup && parentPopup->menuBar.GetDelayedOpenButton() == button) parentPopup->menuBar.SetDelayedOpen(nullptr);
    if (parentPopup && closeParentOnDestroy && !CMVSToolBar::customizeMode) {
      parentPopup->SendMessage(WM_CLOSE);  // the parent is gone after this
      parentPopup = nullptr;
      parentButton = nullptr;
    }
  } else {
    CMVSMenuBar::showAllItems = FALSE;
  }
  if (CurrentPopup == this) CurrentPopup = parentPopup && parentPopup->GetSafeHwnd() && !closeParentOnDestroy
                                              ? parentPopup : nullptr;
  if (auto* page = dynamic_cast<CMVSMenuPage*>(captionOwner)) page->OnContextPopupClosed();
  if (CMVSFrameHooks* hooks = mv::FrameHooksOf(GetTopLevelFrame())) hooks->OnPopupClosed(this);
  CWnd::OnDestroy();
  if (!CurrentPopup) {
    if (CFrameWnd* frame = GetTopLevelFrame(); frame && frame->GetSafeHwnd()) frame->SetFocus();
  }
}

void CMVSPopupMenu::PostNcDestroy() {
  if (CMVSToolbarMenuButton* button = parentButton) {
    parentButton = nullptr;
    button->CancelPopup();
  }
  CMiniFrameWnd::PostNcDestroy();
}

LRESULT CMVSPopupMenu::OnActivateApp(WPARAM active, LPARAM) {
  if (!active && !CMVSToolBar::customizeMode && !IsSendingCommand()) PostMessage(WM_CLOSE);
  return 0;
}

// ---------------------------------------------------------------------------
// Keys

void CMVSPopupMenu::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const BOOL customize = CMVSToolBar::customizeMode;
  CMVSToolBar* parentBar = GetParentToolBar();
  switch (key) {
    case VK_ESCAPE:
      CloseMenu(TRUE);
      return;
    case VK_LEFT:
      // PrevMenu closes this popup: nothing of it may be touched afterwards.
      if (parentBar) {
        auto* popupBar = dynamic_cast<CMVSPopupMenuBar*>(parentBar);
        parentBar->PrevMenu();
        if (popupBar && popupBar->GetMenuHotIndex() >= 0) popupBar->SetHotIndex(popupBar->GetMenuHotIndex());
      } else if (parentButton && parentButton->popup) {
        CloseMenu(FALSE);
      }
      return;
    case VK_RIGHT: {
      const int saved = MVSMenuOptions::animationType;
      MVSMenuOptions::animationType = 0;
      CMVSToolbarMenuButton* hot = GetHighlightedMenuButton();
      const bool opens = hot && (hot->command == kSubmenu || hot->command == 0 || hot->AllowsEmptyMenu()) &&
                         (hot->popup || hot->ShowPopup(&menuBar));
      MVSMenuOptions::animationType = saved;
      if (opens) {
        if (hot->popup) hot->popup->SendMessage(WM_KEYDOWN, VK_HOME, 0);
      } else if (!parentBar || dynamic_cast<CMVSPopupMenuBar*>(parentBar)) {
        if (CMVSPopupMenu* parentPopup = GetParentPopup()) parentPopup->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
      } else {
        parentBar->NextMenu();
      }
      return;
    }
    case VK_DOWN:
      if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) && !menuBar.allItemsShown) {
        ShowAllItems();
        return;
      }
      [[fallthrough]];
    case VK_UP:
    case VK_HOME:
    case VK_END:
    case VK_RETURN:
      if (!customize) menuBar.OnKey(key);
      if (key != VK_RETURN && m_hWnd && scrollable) ScrollHighlightedIntoView();
      return;
    default:
      if (!menuBar.OnKey(key)) Default();
      (void)repeat;
      (void)flags;
  }
}

void CMVSPopupMenu::ScrollHighlightedIntoView() {
  CMVSToolbarButton* hot = menuBar.GetButton(menuBar.GetHotIndex());
  if (!hot) return;
  CRect client;
  menuBar.GetClientRect(&client);
  const int rowHeight = std::max(1, menuBar.GetRowHeight());
  int row = menuBar.GetFirstRow();
  if (hot->rect.top < client.top) row += (hot->rect.top - client.top) / rowHeight - 1;
  if (hot->rect.bottom > client.bottom) row += (hot->rect.bottom - client.bottom) / rowHeight + 1;
  row = std::min(row, menuBar.GetButtonCount() - height / rowHeight + 1);
  row = std::max(row, 0);
  menuBar.SetFirstRow(row);
  if (LayoutScrollButtons(FALSE)) LayoutScrollButtons(FALSE);
}

// ---------------------------------------------------------------------------
// Mouse and the tear-off strip

void CMVSPopupMenu::OnLButtonDown(UINT flags, CPoint point) {
  if (!CMVSToolBar::customizeMode && tearOffRect.PtInRect(point)) {
    tearOffHot = TRUE;
    InvalidateRect(m_hWnd, &tearOffRect, TRUE);
    SetCapture(m_hWnd);
    tearOffCaptured = TRUE;
    return;
  }
  CWnd::OnLButtonDown(flags, point);
}

void CMVSPopupMenu::OnLButtonUp(UINT flags, CPoint point) {
  if (tearOffCaptured) {
    tearOffCaptured = FALSE;
    ReleaseCapture();
    tearOffHot = FALSE;
    InvalidateRect(m_hWnd, &tearOffRect, TRUE);
    return;
  }
  CWnd::OnLButtonUp(flags, point);
}

void CMVSPopupMenu::OnMouseMove(UINT flags, CPoint point) {
  if (tearOffCaptured) {
    if (tearOffRect.PtInRect(point)) return;
    tearOffCaptured = FALSE;
    ReleaseCapture();
    CPoint screen = point;
    ClientToScreen(&screen);
    TearOff(screen.x, screen.y);
    return;
  }
  CWnd::OnMouseMove(flags, point);
  if (!scrollable || scrollDirection != 0) return;
  if (scrollUpRect.PtInRect(point) && menuBar.GetFirstRow() > 0) {
    scrollDirection = -1;
    InvalidateRect(m_hWnd, &scrollUpRect, TRUE);
  } else if (scrollDownRect.PtInRect(point) && CanScrollDown()) {
    scrollDirection = 1;
    InvalidateRect(m_hWnd, &scrollDownRect, TRUE);
  }
  if (scrollDirection != 0) SetTimer(kScrollTimer, kScrollPeriod);
}

void CMVSPopupMenu::TearOff(int px, int py) {
  if (!parentButton || !parentButton->HasTearOffBar()) return;
  CFrameWnd* frame = GetTopLevelFrame();
  if (!frame) return;
  const CPoint point(px, py);
  CControlBar* bar = frame->GetControlBar(parentButton->tearOffBar);
  CMVSFrameSupport* support = mv::FrameSupportOf(frame);
  if (bar) {
    frame->FloatControlBar(bar, point, CBRS_ALIGN_TOP);
    frame->ShowControlBar(bar, TRUE, FALSE);
  } else {
    // Only the framework's frames keep a list of torn-off bars.
    if (!support) return;
    CString caption = parentButton->text;
    caption.Remove(u'&');
    bar = CreateTearOffBar(frame, parentButton->tearOffBar, caption);
    if (!bar) return;
    support->AddTornOffBar(bar);
  }
  CMVSFrameHooks* hooks = mv::FrameHooksOf(frame);
  if (hooks && !hooks->OnPopupTornOff(this, bar)) {
    // A refused bar goes; the frame must not keep a stale entry for it.
    if (support) support->RemoveTornOffBar(bar);
    bar->DestroyWindow();  // the bar deletes itself with its window
    return;
  }
  bar->OnUpdateCmdUI(frame, FALSE);
  frame->FloatControlBar(bar, point, CBRS_ALIGN_TOP);
  frame->RecalcLayout();
  if (auto* floating = dynamic_cast<CMVSMiniDockFrameWnd*>(AfxGetParentFrame(bar))) floating->TrackTornOffBar(this);
}

CMVSToolBar* CMVSPopupMenu::CreateTearOffBar(CFrameWnd* frame, UINT barId, const char16_t* caption) {
  if (!menu || !frame) return nullptr;
  auto bar = std::make_unique<CMVSToolBar>();
  if (!bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE,
                   barId)) {
    return nullptr;
  }
  bar->SetWindowText(caption);
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char16_t buffer[512] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), buffer, 512, MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    const UINT id = sub ? kSubmenu : GetMenuItemID(menu, i);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (!sub && (state & MF_SEPARATOR)) {
      if (i + 1 < count) bar->InsertSeparator();
      continue;
    }
    CString text(buffer);
    std::unique_ptr<CMVSToolbarButton> button;
    if (sub) {
      if (const int tab = text.Find(u'\t'); tab >= 0) text = text.Left(tab);
      const UINT tearOffId = MVSTearOffIdPool::TakeIdFromText(text);
      auto menuButton = std::make_unique<CMVSToolbarMenuButton>(kSubmenu, sub, -1, text);
      menuButton->AssignTearOffBar(tearOffId);
      button = std::move(menuButton);
    } else if (CMVSToolbarButton::IsNonCustomizableCommand(id)) {
      continue;
    } else {
      button = std::make_unique<CMVSToolbarButton>(id, CMVSToolBar::GetCommandImage(id, FALSE), text);
    }
    if (button->EffectiveImage() < 0) {
      button->showText = TRUE;
      button->showImage = FALSE;
    }
    bar->InsertButton(std::move(button));
  }
  bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  bar->m_bAutoDelete = TRUE;
  return bar.release();
}
