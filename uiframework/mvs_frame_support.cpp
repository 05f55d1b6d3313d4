#include "uiframework/mvs_frame_support.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_dock_state.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_drop_down_toolbar.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_tool_dock_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_workspace.h"

namespace {

struct FrameSide {
  UINT id;
  DWORD style;
};
// The order the sides are put on the frame.
constexpr FrameSide kFrameSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
};

// The frame's pending-layout flag, reached through a derived class: a
// stored layout applied while starting minimised takes its request back.
struct DelayedLayoutFlag : CFrameWnd {
  static constexpr BOOL CFrameWnd::*kFlag = &DelayedLayoutFlag::m_bDelayedLayout;
};

void StyleUserToolbar(CMVSToolBar* bar) {
  bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  bar->EnableDocking(CBRS_ALIGN_ANY);
}

}  // namespace

CMVSFrameSupport* mv::FrameSupportOf(CWnd* frame) {
  if (auto* mdi = dynamic_cast<CMVSMDIFrameWnd*>(frame)) return &mdi->impl;
  if (auto* sdi = dynamic_cast<CMVSFrameWnd*>(frame)) return &sdi->impl;
  return nullptr;
}

CMVSFrameSupport::~CMVSFrameSupport() {
  userToolbars.clear();
  tornOffBars.clear();
}

void CMVSFrameSupport::EnableDocking(CFrameWnd* dockFrame, DWORD dockStyle) {
  dockFrame->CFrameWnd::EnableDocking(dockStyle);
  for (const FrameSide& side : kFrameSides) {
    if (!(dockStyle & side.style & CBRS_ALIGN_ANY)) continue;
    CControlBar* existing = dockFrame->GetControlBar(side.id);
    if (dynamic_cast<CMVSToolDockBar*>(existing)) continue;
    if (existing) {
      dockFrame->RemoveControlBar(existing);
      existing->m_pDockSite = nullptr;
      const BOOL selfDeleting = existing->m_bAutoDelete;
      existing->DestroyWindow();
      if (!selfDeleting) delete existing;
    }
    auto* dockBar = new CMVSToolDockBar;
    dockBar->m_bAutoDelete = TRUE;  // goes with its window
    if (!dockBar->Create(dockFrame, side.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, side.id)) {
      delete dockBar;
      AfxThrowResourceException();
    }
  }
}

BOOL CMVSFrameSupport::CheckDockState(const CDockState& state) const {
  for (const auto& info : state.m_arrBarInfo)
    if (!info->m_bFloating && !frame->GetControlBar(info->m_nBarID)) return FALSE;
  return TRUE;
}

void CMVSFrameSupport::SetDockState(const CDockState& state) {
  // Floating frames present now; those the state empties go at the end.
  std::vector<CDockBar*> oldFloating;
  for (CControlBar* bar : frame->m_listControlBars)
    if (bar->IsDockBar() && static_cast<CDockBar*>(bar)->m_bFloating) oldFloating.push_back(static_cast<CDockBar*>(bar));

  std::vector<CControlBar*> found(state.m_arrBarInfo.size(), nullptr);
  for (std::size_t i = 0; i < state.m_arrBarInfo.size(); ++i) {
    CControlBarInfo& info = *state.m_arrBarInfo[i];
    if (info.m_bFloating) {
      CMiniDockFrameWnd* floating = frame->CreateFloatingFrame(info.m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
      if (!floating) continue;
      CRect rect(state.ScalePoint(info.m_pointPos), CSize(10, 10));
      CMiniFrameWnd::CalcBorders(&rect, floating->GetStyle());
      floating->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      found[i] = &floating->m_wndDockBar;
    } else {
      found[i] = frame->GetControlBar(info.m_nBarID);
    }
    if (found[i]) found[i]->m_nMRUWidth = info.m_nMRUWidth;
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!found[i]) continue;
    state.m_arrBarInfo[i]->m_pBar = found[i];
    found[i]->SetBarInfo(state.m_arrBarInfo[i].get(), frame);
    state.m_arrBarInfo[i]->m_pBar = nullptr;
  }
  for (CDockBar* dockBar : oldFloating) {
    const auto& bars = frame->m_listControlBars;
    if (std::find(bars.begin(), bars.end(), dockBar) == bars.end()) continue;
    if (dockBar->GetDockedCount() == 0) ::DestroyWindow(::GetParent(dockBar->m_hWnd));
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!found[i] || !state.m_arrBarInfo[i]->m_bFloating) continue;
    auto* dockBar = static_cast<CDockBar*>(found[i]);
    auto* floating = dynamic_cast<CMiniDockFrameWnd*>(dockBar->GetParent());
    if (!floating || !floating->GetSafeHwnd()) continue;
    if (dockBar->GetDockedVisibleCount() > 0) {
      floating->RecalcLayout();
      floating->ShowWindow(SW_SHOWNA);
    } else if (dockBar->GetDockedCount() == 0) {
      // Nothing of the stored frame exists any more.
      floating->DestroyWindow();
    }
  }
  frame->DelayRecalcLayout();
  // A start minimised lays out when it is restored.
  if (CWinApp* app = AfxGetApp(); app && (app->m_nCmdShow == SW_MINIMIZE || app->m_nCmdShow == SW_SHOWMINNOACTIVE))
    frame->*DelayedLayoutFlag::kFlag = FALSE;
}

void CMVSFrameSupport::DockBarBeside(CControlBar* bar, CControlBar* leftOf) {
  frame->RecalcLayout(TRUE);
  CRect rect;
  leftOf->GetWindowRect(&rect);
  rect.OffsetRect(1, 1);
  const DWORD style = leftOf->GetBarStyle();
  UINT id = 0;
  if (style & CBRS_ALIGN_TOP)
    id = AFX_IDW_DOCKBAR_TOP;
  else if (style & CBRS_ALIGN_BOTTOM)
    id = AFX_IDW_DOCKBAR_BOTTOM;
  else if (style & CBRS_ALIGN_LEFT)
    id = AFX_IDW_DOCKBAR_LEFT;
  else if (style & CBRS_ALIGN_RIGHT)
    id = AFX_IDW_DOCKBAR_RIGHT;
  frame->DockControlBar(bar, id, &rect);
}

void CMVSFrameSupport::PrepareCreateStruct(CREATESTRUCT& cs) {
  CMVSWorkspace* workspace = CMVSWorkspace::Instance();
  CWinApp* app = AfxGetApp();
  if (!workspace || !app) return;
  // CW_USEDEFAULT in both position and size must not overflow the sum.
  const auto end = [](int start, int size) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(start) + size, INT_MIN, INT_MAX));
  };
  CRect rect(cs.x, cs.y, end(cs.x, cs.cx), end(cs.y, cs.cy));
  int flags = 0;
  int show = SW_SHOWMAXIMIZED;
  if (!workspace->ReadFramePlacement(rect, flags, show)) {
    app->m_nCmdShow = show;  // a first start shows the frame maximised
    return;
  }
  CRect monitor, work;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (HMONITOR nearest = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST); nearest && GetMonitorInfo(nearest, &info)) {
    monitor = info.rcMonitor;
    work = info.rcWork;
  } else {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  }
  if (show == SW_SHOWMAXIMIZED) {
    // Created at that monitor's corner, so it maximises there.
    if (rect.left > monitor.left) rect.OffsetRect(monitor.left - rect.left, 0);
    if (rect.top > monitor.top) rect.OffsetRect(0, monitor.top - rect.top);
  } else {
    show = SW_SHOWNORMAL;
  }
  // A start minimised or maximised by the caller wins.
  const int asked = app->m_nCmdShow;
  if (asked != SW_SHOWMINIMIZED && asked != SW_SHOWMAXIMIZED && asked != SW_MINIMIZE && asked != SW_SHOWMINNOACTIVE)
    app->m_nCmdShow = show;
  CRect meet;
  if (!meet.IntersectRect(rect, work)) return;
  cs.x = meet.left;
  cs.y = meet.top;
  cs.cx = rect.Width();
  cs.cy = rect.Height();
}

void CMVSFrameSupport::OnFrameClosing() {
  for (auto it = tornOffBars.begin(); it != tornOffBars.end();) {
    CControlBar* bar = *it;
    if (bar->GetSafeHwnd() && bar->IsWindowVisible()) {
      ++it;
      continue;
    }
    it = tornOffBars.erase(it);
    const BOOL selfDeleting = bar->m_bAutoDelete;
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
    if (!selfDeleting) delete bar;
  }
  CMVSWorkspace* workspace = CMVSWorkspace::Instance();
  if (!workspace) return;
  workspace->SaveFrameUiState(frame);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!frame->GetSafeHwnd() || !GetWindowPlacement(frame->m_hWnd, &placement)) return;
  const int show = placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  CRect normal = placement.rcNormalPosition;
  RECT work{};
  // The normal position is in work-area coordinates.
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) normal.OffsetRect(work.left, work.top);
  workspace->WriteFramePlacement(normal, static_cast<int>(placement.flags), show);
}

// ---------------------------------------------------------------------------
// Keys

BOOL CMVSFrameSupport::IsPlainHelpKey(const MSG* msg) {
  return msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && !(msg->lParam & (1 << 30)) &&
         GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

void CMVSFrameSupport::SetMenuBar(CMVSMenuBar* bar) {
  menuBar = bar;
  defaultMenu = ::GetMenu(frame->GetSafeHwnd());
  bar->OnSetDefaultMenu(defaultMenu);
  bar->CreateFromMenu(defaultMenu, TRUE, FALSE);
  ::SetMenu(frame->GetSafeHwnd(), nullptr);
  bar->SetDefaultMenuId(menuResourceId);
}

BOOL CMVSFrameSupport::RouteKey(UINT key) {
  if (key == VK_ESCAPE && CMVSDropDownFrame::CloseOpen()) return TRUE;
  if (CurrentPopup && CurrentPopup->GetSafeHwnd()) {
    CurrentPopup->SendMessage(WM_KEYDOWN, key, 0);
    return TRUE;
  }
  if (CMVSToolBar::customizeMode || GetAsyncKeyState(VK_MENU) >= 0 || GetAsyncKeyState(VK_SHIFT) < 0 ||
      GetAsyncKeyState(VK_CONTROL) < 0)
    return FALSE;
  return RouteMnemonic(key);
}

BOOL CMVSFrameSupport::ShowPopupMenu(CMVSPopupMenu* popup) {
  CurrentPopup = popup;
  if (!popup || CMVSToolBar::customizeMode) return TRUE;
  CControlBar* root = nullptr;
  for (CMVSPopupMenu* link = popup; link; link = link->GetParentPopup()) {
    if (CMVSToolbarMenuButton* button = link->GetParentButton(); button && button->parentWnd)
      root = dynamic_cast<CControlBar*>(button->parentWnd);
  }
  if (root && root->GetSafeHwnd() && !dynamic_cast<CMVSPopupMenuBar*>(root) && !root->IsFloating() &&
      ::GetFocus() != root->m_hWnd)
    root->SetFocus();
  return TRUE;
}

BOOL CMVSFrameSupport::RouteMnemonic(UINT key) {
  // The frame's menu bar first, then its other visible toolbars in list order.
  const std::list<CMVSToolBar*> bars = CMVSToolBar::GetLiveToolbars();
  const auto ours = [this](CMVSToolBar* bar) {
    return bar->GetSafeHwnd() && CWnd::FromHandlePermanent(bar->m_hWnd) == bar && bar->IsWindowVisible() &&
           mv::TopLevelFrameOf(bar) == frame;
  };
  CMVSToolBar* menu = menuBar;
  if (!menu) {
    for (CMVSToolBar* bar : bars)
      if (dynamic_cast<CMVSMenuBar*>(bar) && ours(bar)) menu = bar;
  }
  if (menu && menu->GetSafeHwnd() && menu->IsWindowVisible() && menu->TranslateChar(key)) return TRUE;
  for (CMVSToolBar* bar : bars) {
    if (bar == menu || dynamic_cast<CMVSMenuBar*>(bar) || !ours(bar)) continue;
    if (bar->TranslateChar(key)) return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// User toolbars

BOOL CMVSFrameSupport::IsUserToolbar(const CWnd* bar) const {
  if (!bar || !bar->GetSafeHwnd() || userToolbarFirstId < 0 || userToolbarLastId < 0) return FALSE;
  const int id = bar->GetDlgCtrlID();
  return id >= userToolbarFirstId && id <= userToolbarLastId;
}

UINT CMVSFrameSupport::FindFreeUserToolbarId() const {
  if (userToolbarFirstId < 0 || userToolbarLastId < 0) return 0;
  if (static_cast<int>(userToolbars.size()) >= userToolbarLastId - userToolbarFirstId + 1) return 0;
  for (int id = userToolbarFirstId; id <= userToolbarLastId; ++id) {
    const bool used = std::any_of(userToolbars.begin(), userToolbars.end(),
                                  [id](const CMVSToolBar* bar) { return bar->GetDlgCtrlID() == id; });
    if (!used) return static_cast<UINT>(id);
  }
  return 0;
}

CMVSToolBar* CMVSFrameSupport::MakeUserToolbar(UINT id) {
  auto* bar = new CMVSToolBar;
  if (!bar->Create(frame, kUserToolbarStyle, id)) {
    delete bar;
    return nullptr;
  }
  return bar;
}

CMVSToolBar* CMVSFrameSupport::CreateUserToolbar(LPCTSTR name) {
  const UINT id = FindFreeUserToolbarId();
  if (id == 0) {
    CString format, text;
    if (!format.LoadString(kTooManyToolbarsText)) format = u"No more than %d user-defined toolbars can be created.";
    text.Format(format, userToolbarLastId - userToolbarFirstId + 1);
    AfxMessageBox(text, MB_ICONINFORMATION);
    return nullptr;
  }
  CMVSToolBar* bar = MakeUserToolbar(id);
  if (!bar) return nullptr;
  bar->SetWindowText(name);
  StyleUserToolbar(bar);
  frame->FloatControlBar(bar, CPoint(GetSystemMetrics(SM_CXFULLSCREEN) / 2, GetSystemMetrics(SM_CYFULLSCREEN) / 2),
                         CBRS_ALIGN_TOP);
  frame->RecalcLayout();
  userToolbars.push_back(bar);
  return bar;
}

BOOL CMVSFrameSupport::DeleteUserToolbar(CMVSToolBar* bar) {
  const auto it = std::find(userToolbars.begin(), userToolbars.end(), bar);
  if (it == userToolbars.end()) return FALSE;
  userToolbars.erase(it);
  bar->DeleteStoredState(userToolbarsProfile, -1, -1);
  bar->DestroyWindow();
  delete bar;
  frame->RecalcLayout();
  return TRUE;
}

void CMVSFrameSupport::LoadUserBars() {
  if (userToolbarFirstId < 0 || userToolbarLastId < 0 || userToolbarLastId < userToolbarFirstId) return;
  for (int id = userToolbarFirstId; id <= userToolbarLastId; ++id) {
    CMVSToolBar* bar = MakeUserToolbar(static_cast<UINT>(id));
    if (!bar) continue;
    if (!bar->LoadState(userToolbarsProfile, -1, -1)) {
      bar->DestroyWindow();
      delete bar;
      continue;
    }
    StyleUserToolbar(bar);
    frame->DockControlBar(bar, 0u, nullptr);
    userToolbars.push_back(bar);
  }
}

void CMVSFrameSupport::SaveUserBars(BOOL thisFrameOnly) {
  for (CMVSToolBar* bar : userToolbars) {
    if (thisFrameOnly && mv::TopLevelFrameOf(bar) != frame) continue;
    bar->SaveState(userToolbarsProfile, -1, -1);
  }
}

// ---------------------------------------------------------------------------
// Torn-off bars

namespace {

CString TearOffKey(int number) {
  // Relative to an empty path without a workspace.
  CMVSWorkspace* workspace = CMVSWorkspace::Instance();
  CString base = workspace ? workspace->GetStateKeyPath() : CString();
  base += u"ControlBars-TearOff";
  CString key;
  key.Format(u"%s-%d", base.GetString(), number);
  return key;
}

}  // namespace

void CMVSFrameSupport::SaveTearOffBars(BOOL thisFrameOnly) {
  {
    MVSRegistry cleaner(FALSE, FALSE);
    for (int n = 0; cleaner.DeleteKeyTree(TearOffKey(n)); ++n) {
    }
  }
  int number = 0;
  for (CControlBar* bar : tornOffBars) {
    if (!bar->GetSafeHwnd()) continue;
    if (thisFrameOnly && mv::TopLevelFrameOf(bar) != frame) continue;
    MVSRegistry registry(FALSE, FALSE);
    if (!registry.CreateKey(TearOffKey(number++))) continue;
    registry.Write(u"ID", static_cast<DWORD>(bar->GetDlgCtrlID()));
    registry.Write(u"Name", bar->GetWindowText());
    registry.WriteObjectRef(u"State", *bar);
  }
}

void CMVSFrameSupport::LoadTearOffBars() {
  for (int n = 0;; ++n) {
    MVSRegistry registry(FALSE, TRUE);
    if (!registry.Open(TearOffKey(n))) return;
    DWORD id = 0;
    CString name;
    std::vector<BYTE> state;
    if (!registry.Read(u"ID", id) || !registry.Read(u"Name", name) || !registry.Read(u"State", state)) return;
    CObject* object = registry.ReadObjectRef(u"State", RUNTIME_CLASS(CMVSToolBar));
    if (!object) return;
    auto* bar = static_cast<CMVSToolBar*>(object);
    if (!bar->Create(frame, kUserToolbarStyle, id)) {
      delete bar;
      return;
    }
    bar->m_bAutoDelete = TRUE;  // goes with its window, as a freshly torn-off bar does
    bar->SetWindowText(name);
    StyleUserToolbar(bar);
    frame->DockControlBar(bar, 0u, nullptr);
    tornOffBars.push_back(bar);
  }
}

int CMVSFrameSupport::UpdateUserToolbarsMenu(HMENU menu, UINT firstCommand, UINT lastCommand) {
  int position = 0;
  while (position < GetMenuItemCount(menu)) {
    const UINT command = GetMenuItemID(menu, position);
    if (command < firstCommand || command > lastCommand) {
      ++position;
      continue;
    }
    const std::size_t index = command - firstCommand;
    if (index >= userToolbars.size()) {
      DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
      continue;  // the next item moved into this position
    }
    auto it = userToolbars.begin();
    std::advance(it, static_cast<long>(index));
    ModifyMenuW(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, command, (*it)->GetWindowText().GetString());
    ++position;
  }
  return GetMenuItemCount(menu);
}
