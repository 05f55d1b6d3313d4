// The palette toolbar and the borderless frame that drops it open: placement
// on the work area, the raised frame, choosing with the mouse held down.
#include <algorithm>
#include <cstdint>

#include "platform/afx/afx_dc.h"
#include "uiframework/mvs_drop_down_toolbar.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_SERIAL(CMVSDropDownToolBar, CMVSToolBar, 1)
IMPLEMENT_DYNCREATE(CMVSDropDownFrame, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMVSDropDownToolBar, CMVSToolBar)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMVSDropDownFrame, CMiniFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
END_MESSAGE_MAP()

namespace {

// The one drop-down open at a time (the capture allows no second).
CMVSDropDownFrame* g_openDropDown = nullptr;

LPCTSTR DropDownClass() {
  static const char16_t kName[] = u"MVSDropDownFrame";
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

}  // namespace

// ---------------------------------------------------------------------------
// The palette toolbar

BOOL CMVSDropDownToolBar::LoadBitmap(UINT resourceId, UINT coldId, UINT menuId, BOOL, UINT disabledId,
                                     UINT menuDisabledId) {
  // Always the locked branch: the palette's images are its own.
  if (!CMVSToolBar::LoadBitmap(resourceId, coldId, menuId, TRUE, disabledId, menuDisabledId)) return FALSE;
  GetStandardImages().SetTransparentColor(MVSUiData::Instance().buttonFaceColor);
  return TRUE;
}

BOOL CMVSDropDownToolBar::LoadToolBar(UINT resourceId, UINT coldId, UINT menuId, BOOL, UINT disabledId,
                                      UINT menuDisabledId) {
  return CMVSToolBar::LoadToolBar(resourceId, coldId, menuId, TRUE, disabledId, menuDisabledId, 0);
}

void CMVSDropDownToolBar::BorrowLook(const CMVSDropDownToolBar& palette) {
  m_locked = TRUE;
  palette.m_ownStrips.standard.MakeBorrowedCopy(m_ownStrips.standard);
  palette.m_ownStrips.cold.MakeBorrowedCopy(m_ownStrips.cold);
  palette.m_ownStrips.disabled.MakeBorrowedCopy(m_ownStrips.disabled);
  m_lockedButtonSize = palette.m_lockedButtonSize;
  m_lockedImageSize = palette.m_lockedImageSize;
  m_scaledButtonSize = palette.m_scaledButtonSize;
  m_scaledImageSize = palette.m_scaledImageSize;
  m_resourceId = palette.m_resourceId;
}

CWnd* CMVSDropDownToolBar::GetCommandTarget() const {
  // The frame around the palette handles nothing: the window it was opened
  // from decides what is enabled.
  if (commandOwner && IsWindow(commandOwner)) return CWnd::FromHandle(commandOwner);
  return CMVSToolBar::GetCommandTarget();
}

CMVSDropDownFrame* CMVSDropDownToolBar::HoldingFrame() const {
  if (!m_hWnd) return nullptr;
  return dynamic_cast<CMVSDropDownFrame*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

BOOL CMVSDropDownToolBar::OnButtonCommand(CMVSToolbarButton* button) {
  if (!button || (button->style & TBBS_DISABLED) || button->command == 0 ||
      button->command == static_cast<UINT>(-1)) {
    return FALSE;
  }
  const UINT chosen = button->command;
  CMVSDropDownFrame* frame = HoldingFrame();
  if (frame && frame->parentButton) frame->parentButton->SetDefaultCommand(chosen);
  HWND target = commandOwner ? commandOwner : ::GetWindow(m_hWnd, GW_OWNER);
  if (!target) target = ::GetParent(m_hWnd);
  if (target) ::PostMessageW(target, WM_COMMAND, chosen, 0);
  if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
  return TRUE;
}

void CMVSDropDownToolBar::OnMouseMove(UINT flags, CPoint point) {
  if (customizeMode || point == m_lastMousePoint) {
    CMVSToolBar::OnMouseMove(flags, point);
    return;
  }
  // The pressed button follows the hot one: the mouse comes in held down.
  const int oldPressed = m_pressedIndex;
  int hot = HitTest(point);
  if (CMVSToolbarButton* button = GetButton(hot)) {
    if (button->IsSeparator() || (button->style & TBBS_DISABLED)) hot = -1;
  }
  if (oldPressed != -1 && oldPressed != hot) {
    SetButtonStyle(oldPressed, GetButtonStyle(oldPressed) & ~TBBS_PRESSED);
    RedrawButton(oldPressed);
  }
  m_pressedIndex = hot;
  if (hot != -1) SetButtonStyle(hot, GetButtonStyle(hot) | TBBS_PRESSED);
  CMVSToolBar::OnMouseMove(flags, point);
}

void CMVSDropDownToolBar::OnLButtonUp(UINT flags, CPoint point) {
  if (!customizeMode) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
      if (CMVSDropDownFrame* frame = HoldingFrame(); frame && frame->GetSafeHwnd()) frame->DestroyWindow();
      return;
    }
    m_pressedIndex = HitTest(point);
    if (m_pressedIndex != -1) SetButtonStyle(m_pressedIndex, GetButtonStyle(m_pressedIndex) & ~TBBS_PRESSED);
  }
  CMVSToolBar::OnLButtonUp(flags, point);
}

// ---------------------------------------------------------------------------
// The frame

CMVSDropDownFrame::~CMVSDropDownFrame() {
  if (g_openDropDown == this) g_openDropDown = nullptr;
  bar.RemoveAllButtons();
  if (bar.GetSafeHwnd()) bar.DestroyWindow();
}

BOOL CMVSDropDownFrame::CloseOpen() {
  CMVSDropDownFrame* open = g_openDropDown;
  if (!open || !open->GetSafeHwnd()) return FALSE;
  open->DestroyWindow();
  return TRUE;
}

BOOL CMVSDropDownFrame::ParentBarHorizontal() const {
  return !parentButton || parentButton->ParentIsHorizontal();
}

BOOL CMVSDropDownFrame::Create(CWnd* parent, int x, int y, CMVSDropDownToolBar* palette) {
  MVSMenuSound::Request(MVSMenuSound::kPopup);
  sourceBar = palette;
  position = CPoint(x, y);
  if (x == -1 && y == -1) {
    position = CPoint(0, 0);
    if (parent && parent->GetSafeHwnd()) {
      parent->ClientToScreen(&position);
      position.Offset(5, 5);
    }
  }
  HWND owner = nullptr;
  if (parent && parent->GetSafeHwnd()) {
    owner = ::GetWindow(parent->GetSafeHwnd(), GW_OWNER);
    if (!owner) owner = ::GetParent(parent->GetSafeHwnd());
    // Only top-level windows own popups.
    if (owner && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) owner = GetAncestor(owner, GA_ROOT);
  }
  if (!CWnd::CreateEx(0, DropDownClass(), title, WS_POPUP, position.x, position.y, 0, 0, owner, nullptr)) {
    return FALSE;
  }
  g_openDropDown = this;
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

int CMVSDropDownFrame::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1 || !sourceBar) return -1;
  m_bAutoDelete = TRUE;
  DWORD style = WS_CHILD | WS_VISIBLE;
  style |= ParentBarHorizontal() ? (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT) : (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  if (!bar.CreateEx(this, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), kBarId)) return -1;
  bar.BorrowLook(*sourceBar);
  bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_GRIPPER);
  // Commands go to the window the palette was opened from.
  bar.commandOwner = ::GetWindow(m_hWnd, GW_OWNER);
  // The palette's own buttons stay where they are; the bar shows copies
  // that the palette's images draw.
  for (int i = 0; i < sourceBar->GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = sourceBar->GetButton(i);
    if (button->IsSeparator()) {
      bar.InsertSeparator();
    } else {
      bar.InsertButtonCopy(*button);
    }
  }
  // The copies show what the commands' handlers say now.
  if (auto* target = dynamic_cast<CFrameWnd*>(bar.GetCommandTarget())) {
    bar.OnUpdateCmdUI(target, target->m_bAutoMenuEnable);
  }
  RecalcLayout();
  ::SetCapture(bar.GetSafeHwnd());
  return 0;
}

void CMVSDropDownFrame::RecalcLayout(BOOL) {
  if (!m_hWnd || !bar.GetSafeHwnd()) return;
  const BOOL horizontalParent = ParentBarHorizontal();
  CSize size = bar.CalcSize(horizontalParent);
  size.cx += 6;
  size.cy += 6;
  RECT work{};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
      monitor && GetMonitorInfoW(monitor, &info)) {
    work = info.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  int x = position.x, y = position.y;
  if (x + size.cx > work.right) {
    CWnd* parentBar = parentButton ? parentButton->parentBar : nullptr;
    if (horizontalParent || !parentBar || !parentBar->GetSafeHwnd()) {
      x = work.right - size.cx - 1;
    } else {
      CRect barRect;
      parentBar->GetWindowRect(&barRect);
      x = barRect.left - size.cx;
    }
  }
  if (y + size.cy > work.bottom) {
    if (parentButton) {
      y = position.y - parentButton->rect.Height() - size.cy - 4;
    } else {
      y = std::max<int>(position.y - size.cy, 0);
    }
  }
  SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CMVSDropDownFrame::OnSize(UINT, int cx, int cy) {
  if (bar.GetSafeHwnd()) bar.SetWindowPos(nullptr, 2, 2, cx - 4, cy - 4, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CMVSDropDownFrame::OnPaint() {
  CPaintDC dc(this);
  const MVSUiData& ui = MVSUiData::Instance();
  CRect client;
  GetClientRect(&client);
  Draw3dRect(dc.GetSafeHdc(), &client, ui.lightColor, ui.darkShadowColor);
  client.DeflateRect(1, 1);
  Draw3dRect(dc.GetSafeHdc(), &client, ui.buttonHighlightColor, ui.buttonShadowColor);
}

LRESULT CMVSDropDownFrame::OnEraseBackground(WPARAM dc, LPARAM) {
  CRect client;
  GetClientRect(&client);
  FillRect(reinterpret_cast<HDC>(dc), &client, MVSUiData::Instance().buttonFaceBrush);
  return TRUE;
}

LRESULT CMVSDropDownFrame::OnActivateApp(WPARAM active, LPARAM) {
  if (!active && !CMVSToolBar::customizeMode) PostMessage(WM_CLOSE);
  return 0;
}

void CMVSDropDownFrame::OnDestroy() {
  if (g_openDropDown == this) g_openDropDown = nullptr;
  if (::GetCapture() == bar.GetSafeHwnd()) ::ReleaseCapture();
  if (CMVSDropDownToolbarButton* button = parentButton) {
    button->dropFrame = nullptr;
    button->style &= ~TBBS_PRESSED;
    // The bar the button stands on still thinks it is pressed.
    if (CWnd* parentBar = button->parentBar; parentBar && parentBar->GetSafeHwnd()) {
      CPoint cursor;
      GetCursorPos(&cursor);
      parentBar->ScreenToClient(&cursor);
      parentBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
    }
  }
  CWnd::OnDestroy();
}

void CMVSDropDownFrame::PostNcDestroy() {
  if (CMVSDropDownToolbarButton* button = parentButton) {
    parentButton = nullptr;
    button->CancelPopup();
  }
  CMiniFrameWnd::PostNcDestroy();
}
