// The frame's side of control bars: dock bars on its sides, docking,
// floating and showing bars, delayed layout, dock state and status prompts.
#include <algorithm>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_dock_context.h"
#include "platform/afx/afx_dock_state.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/afx/afx_win_app.h"

namespace {

struct DockSide {
  UINT id;
  DWORD style;  // alignment and the border facing the client area
};
// The order sides are created in and tried when a bar docks.
constexpr DockSide kDockSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

}  // namespace

void CFrameWnd::AddControlBar(CControlBar* bar) {
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
    m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { std::erase(m_listControlBars, bar); }

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dockStyle) {
  m_pFloatingFrameClass = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  for (const DockSide& side : kDockSides) {
    if (!(dockStyle & side.style & CBRS_ALIGN_ANY) || GetControlBar(side.id)) continue;
    auto* dockBar = new CDockBar;
    dockBar->m_bAutoDelete = TRUE;  // goes with its window
    if (!dockBar->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE | side.style, side.id))
      delete dockBar;  // its window never existed, so nothing else will
  }
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
  CDockBar* dockBar = dockBarId ? DYNAMIC_DOWNCAST(CDockBar, GetControlBar(dockBarId)) : nullptr;
  DockControlBar(bar, dockBar, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect) {
  // Only bars made in this frame dock in it.
  if (!bar || bar->m_pDockSite != this) return;
  if (!dockBar) {
    // The bar's own side first, then the first side it may dock at.
    for (const DWORD wanted : {bar->m_dwStyle & CBRS_ALIGN_ANY, bar->m_dwDockStyle & CBRS_ALIGN_ANY}) {
      for (const DockSide& side : kDockSides) {
        if (!(wanted & side.style & CBRS_ALIGN_ANY)) continue;
        dockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.id));
        if (dockBar) break;
      }
      if (dockBar) break;
    }
  }
  if (dockBar) dockBar->DockControlBar(bar, rect);
}

void CFrameWnd::ReDockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect) {
  if (!bar || bar->m_pDockSite != this) return;
  if (!dockBar) {
    // The side that kept the bar's place, else as a new docking.
    const void* holder = CDockBar::Placeholder(static_cast<UINT>(bar->GetDlgCtrlID()));
    for (const DockSide& side : kDockSides) {
      auto* candidate = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.id));
      if (candidate && candidate->FindBar(holder) > 0) {
        dockBar = candidate;
        break;
      }
    }
  }
  if (!dockBar) {
    DockControlBar(bar, static_cast<CDockBar*>(nullptr), rect);
    return;
  }
  dockBar->ReDockControlBar(bar, rect);
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD style) {
  const CRuntimeClass* cls = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  CObject* object = cls->CreateObject();
  auto* frame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  // A failed creation has already deleted the frame (its PostNcDestroy).
  return frame->Create(this, style) ? frame : nullptr;
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
  if (!bar || bar->m_pDockSite != this) return;
  if (CDockBar* current = bar->m_pDockBar;
      current && current->m_bFloating && current->GetDockedCount() == 1 &&
      (style & current->m_dwStyle & CBRS_ALIGN_ANY)) {
    // Floating alone in the orientation asked: the frame only moves.
    CFrameWnd* frame = current->GetDockingFrame();
    frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout(TRUE);
    frame->UpdateWindow();
    return;
  }
  if (bar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
    style |= CBRS_SIZE_DYNAMIC;
    if (style & CBRS_ORIENT_VERT) style = (style & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
  }
  CMiniDockFrameWnd* frame = CreateFloatingFrame(style);
  if (!frame) return;
  frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame->m_wndDockBar.DockControlBar(bar);
  frame->RecalcLayout(TRUE);
  if (GetStyle() & WS_VISIBLE) {
    frame->ShowWindow(SW_SHOWNA);
    frame->UpdateWindow();
  }
  DelayRecalcLayout();  // the side the bar left closes up
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  CFrameWnd* frame = bar->GetDockingFrame();
  if (!frame) return;
  if (delay) {
    bar->DelayShow(show);
    frame->DelayRecalcLayout();
  } else {
    bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                      SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                          (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    bar->DelayShow(show);  // clears a delayed change that says otherwise
    if (show || !bar->IsFloating()) frame->RecalcLayout(FALSE);
  }
  if (!bar->IsFloating()) return;
  // The floating frame shows while it holds a visible bar.
  auto* floating = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, frame);
  const int visible = bar->m_pDockBar ? bar->m_pDockBar->GetDockedVisibleCount() : (show ? 1 : 0);
  const int command = visible >= 1 && show ? SW_SHOWNA : visible == 0 ? SW_HIDE : -1;
  if (command == -1) {
    if (!delay) frame->RecalcLayout(FALSE);
    return;
  }
  if (floating) floating->m_nShowDelay = -1;
  if (delay && floating) {
    floating->m_nShowDelay = command;
    frame->DelayRecalcLayout(FALSE);
  } else {
    frame->ShowWindow(command);
  }
}

DWORD CFrameWnd::CanDock(CRect rect, DWORD dockStyle, CDockBar** dockBar) {
  for (const DockSide& side : kDockSides) {
    if (!(dockStyle & side.style & CBRS_ALIGN_ANY)) continue;
    auto* candidate = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.id));
    if (!candidate || candidate->m_bFloating || !candidate->IsWindowVisible()) continue;
    CRect area;
    candidate->GetWindowRect(&area);
    // An empty side still catches a bar dragged onto its edge.
    if (area.Width() == 0) ++area.right;
    if (area.Height() == 0) ++area.bottom;
    CRect meet;
    if (meet.IntersectRect(area, rect)) {
      if (dockBar) *dockBar = candidate;
      return side.style & CBRS_ALIGN_ANY;
    }
  }
  return 0;
}

void CFrameWnd::DelayRecalcLayout(BOOL) { m_bDelayedLayout = TRUE; }

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM) {
  if (m_bDelayedLayout) RecalcLayout();
  if (m_nIDTracking != m_nIDLastMessage && GetMessageBar()) SetMessageText(m_nIDTracking);
  // Floating frames are popups outside the window tree the idle pass walks.
  std::vector<HWND> floating;
  for (CControlBar* bar : m_listControlBars)
    if (bar->IsDockBar() && static_cast<CDockBar*>(bar)->m_bFloating && bar->m_hWnd)
      floating.push_back(::GetParent(bar->m_hWnd));
  for (HWND frame : floating) {
    if (!::IsWindow(frame)) continue;
    ::SendMessageW(frame, WM_IDLEUPDATECMDUI, wParam, 0);
    if (::IsWindow(frame)) FromHandle(frame)->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE);
  }
  return 0;
}

void CFrameWnd::GetDockState(CDockState& state) const {
  state.Clear();
  state.m_sizeScreen = CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  for (CControlBar* bar : m_listControlBars) {
    if (!bar->m_hWnd) continue;
    auto info = std::make_unique<CControlBarInfo>();
    bar->GetBarInfo(info.get());
    state.m_arrBarInfo.push_back(std::move(info));
  }
}

void CFrameWnd::SetDockState(const CDockState& state) {
  // Floating frames present now; those left empty go at the end.
  std::vector<CDockBar*> oldFloating;
  for (CControlBar* bar : m_listControlBars)
    if (bar->IsDockBar() && static_cast<CDockBar*>(bar)->m_bFloating) oldFloating.push_back(static_cast<CDockBar*>(bar));

  // 1. Find the bars, making floating frames as recorded.
  for (const auto& info : state.m_arrBarInfo) {
    info->m_pBar = nullptr;
    if (info->m_bFloating) {
      CMiniDockFrameWnd* frame = CreateFloatingFrame(info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
      if (!frame) continue;
      CRect rect(state.ScalePoint(info->m_pointPos), CSize(10, 10));
      CMiniFrameWnd::CalcBorders(&rect, frame->GetStyle());
      frame->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      info->m_pBar = &frame->m_wndDockBar;
    } else {
      info->m_pBar = GetControlBar(info->m_nBarID);
    }
    if (info->m_pBar) info->m_pBar->m_nMRUWidth = info->m_nMRUWidth;
  }
  // 2. Put every bar in place.
  for (const auto& info : state.m_arrBarInfo)
    if (info->m_pBar) info->m_pBar->SetBarInfo(info.get(), this);
  // 3. Floating frames that were left without bars go; those holding
  // visible bars show.
  for (CDockBar* dockBar : oldFloating) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), dockBar) == m_listControlBars.end()) continue;
    if (dockBar->GetDockedCount() == 0) ::DestroyWindow(::GetParent(dockBar->m_hWnd));
  }
  for (const auto& info : state.m_arrBarInfo) {
    if (!info->m_pBar || !info->m_bFloating) continue;
    auto* dockBar = static_cast<CDockBar*>(info->m_pBar);
    CFrameWnd* frame = dockBar->GetDockingFrame();
    if (dockBar->GetDockedCount() == 0) {
      frame->DestroyWindow();
    } else if (dockBar->GetDockedVisibleCount() > 0) {
      frame->RecalcLayout();
      frame->ShowWindow(SW_SHOWNA);
    }
  }
  for (const auto& info : state.m_arrBarInfo) info->m_pBar = nullptr;
  DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR profileName) const {
  CDockState state;
  GetDockState(state);
  state.SaveState(profileName);
}

void CFrameWnd::LoadBarState(LPCTSTR profileName) {
  CDockState state;
  if (state.LoadState(profileName)) SetDockState(state);
}

// Status prompts.

CWnd* CFrameWnd::GetMessageBar() const { return GetDlgItem(static_cast<int>(AFX_IDW_STATUS_BAR)); }

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
  message = CString();
  if (const std::u16string* text = mv::FindStringResource(id)) {
    const std::size_t end = text->find(u'\n');
    message = CString(text->substr(0, end).c_str());
  } else if (id == AFX_IDS_IDLEMESSAGE) {
    message = CString(u"Ready");
  }
}

void CFrameWnd::SetMessageText(LPCTSTR text) {
  SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::SetMessageText(UINT id) { SendMessage(WM_SETMESSAGESTRING, id, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  const UINT last = m_nIDLastMessage;
  if (CWnd* bar = GetMessageBar()) {
    CString text;
    if (lParam)
      text = CString(reinterpret_cast<LPCTSTR>(lParam));
    else if (wParam)
      GetMessageString(static_cast<UINT>(wParam), text);
    bar->SetWindowText(text);
  }
  m_nIDLastMessage = m_nIDTracking = static_cast<UINT>(wParam);
  return last;
}

LRESULT CFrameWnd::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT flags = HIWORD(wParam);
  auto* status = DYNAMIC_DOWNCAST(CStatusBar, GetMessageBar());
  if (flags == 0xFFFF && !lParam) {
    // The menu closed: back to the idle prompt in the panes.
    if (status) status->SetSimple(FALSE);
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return 0;
  }
  // While a menu is open the whole bar shows the prompt of the item.
  if (status) status->SetSimple(TRUE);
  const bool prompt = id != 0 && !(flags & (MF_SEPARATOR | MF_POPUP));
  m_nIDTracking = prompt ? id : 0;
  SetMessageText(m_nIDTracking);
  return 0;
}
