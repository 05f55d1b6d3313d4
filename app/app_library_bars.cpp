// The application's library bars: which bar shows a library that is opened,
// and showing or hiding them all (F4, print preview).
#include <algorithm>
#include <list>

#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "dialogs/app_message_box.h"
#include "library/library_bar.h"
#include "platform/afx/afx_dock.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "view/commands/scroll_history.h"
#include "view/core/mavel_view.h"

namespace {

constexpr int kTextLibraries = 372;
constexpr DWORD kBarStyle = 0x40001400;  // child, left alignment, right border
constexpr int kFloatingClient = 100;

// Floats the bar with its 100 x 100 client at the screen point.
void FloatAt(CFrameWnd& frame, CLibraryBar& bar, POINT at) {
  RECT window{at.x, at.y, at.x + kFloatingClient, at.y + kFloatingClient};
  (void)::AdjustWindowRectEx(&window, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  frame.FloatControlBar(&bar, CPoint(window.left, window.top), CBRS_ALIGN_TOP);
}

}  // namespace

bool CMavelinApp::ShowLibrary(CMVLibrary* library, bool newBar, const POINT* floating) {
  CMainFrame* frame = GetMainFrame();
  if (library == nullptr || frame == nullptr || frame->GetSafeHwnd() == nullptr) return false;
  // A library shows in one bar only: opened again, it becomes current there.
  if (CLibraryBar* showing = CLibraryBar::FindBarOfLibrary(library)) {
    if (!showing->IsBarVisible()) frame->ShowControlBar(showing, TRUE, FALSE);
    showing->SetCurrentLibrary(library, true);
    return true;
  }
  const auto hidden = [](const std::unique_ptr<CLibraryBar>& bar) { return !bar->IsBarVisible(); };
  // A hidden bar is reused before a new one is made.
  const bool makeBar = m_libraryBars.empty() ||
                       (newBar && std::none_of(m_libraryBars.begin(), m_libraryBars.end(), hidden));
  CLibraryBar* bar = nullptr;
  if (makeBar) {
    auto made = std::make_unique<CLibraryBar>();
    const std::u16string title = mv::LoadAppText(kTextLibraries);
    if (!made->CreateBar(title.c_str(), frame, CSize(200, 200), CLibraryBar::kBarId, kBarStyle)) return false;
    made->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(made.get(), AFX_IDW_DOCKBAR_LEFT);
    if (floating != nullptr) FloatAt(*frame, *made, *floating);
    frame->ShowControlBar(made.get(), TRUE, floating != nullptr);
    bar = made.get();
    m_libraryBars.push_back(std::move(made));
  } else {
    CLibraryBar* active = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
    if (!newBar && active != nullptr) {
      bar = active;
    } else {
      const auto fits = [&](const std::unique_ptr<CLibraryBar>& b) { return newBar ? hidden(b) : !hidden(b); };
      const auto found = std::find_if(m_libraryBars.begin(), m_libraryBars.end(), fits);
      bar = found != m_libraryBars.end() ? found->get() : m_libraryBars.front().get();
    }
    if (!bar->IsBarVisible()) {
      frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
      if (floating != nullptr) FloatAt(*frame, *bar, *floating);
      frame->ShowControlBar(bar, TRUE, FALSE);
    }
  }
  bar->Invalidate();
  bar->AddLibrary(library);
  bar->SetCurrentLibrary(library, true);
  if (!bar->IsBarVisible()) frame->ShowControlBar(bar, TRUE, FALSE);
  frame->RecalcLayout();
  bar->UpdateWindow();
  return true;
}

void CMavelinApp::ShowLibraryBars(bool show) {
  CLibraryBar* activeBar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  if (activeBar == nullptr || activeBar->m_pDockSite == nullptr) return;
  // The drawing beside the bars keeps its place while its window changes size.
  CMavelView* view = nullptr;
  if (CMainFrame* frame = GetMainFrame())
    if (CMDIChildWnd* child = frame->MDIGetActive()) view = dynamic_cast<CMavelView*>(child->GetActiveView());
  CScrollHistory* history = view != nullptr ? view->FindExtension<CScrollHistory>() : nullptr;
  // A history that is off takes nothing, and then has nothing of ours to give back.
  if (history != nullptr && !history->IsEnabled()) history = nullptr;
  if (history != nullptr) history->PushPosition();
  if (view != nullptr) view->SendMessage(WM_SETREDRAW, FALSE);
  for (const std::unique_ptr<CLibraryBar>& bar : m_libraryBars) {
    if (show && bar->Libraries().GetCount() == 0) continue;
    if (bar->m_pDockSite != nullptr) bar->m_pDockSite->ShowControlBar(bar.get(), show, FALSE);
    if (!show) bar->OnBarHidden();
  }
  if (view != nullptr) {
    if (CFrameWnd* frame = view->GetParentFrame()) frame->RecalcLayout();
    view->SendMessage(WM_SETREDRAW, TRUE);
    if (history != nullptr) history->PopPosition();
    view->Invalidate();
  }
}

void CMavelinApp::OnShowLibraries() {
  CLibraryBar* activeBar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  if (activeBar == nullptr || activeBar->m_pDockSite == nullptr) return;
  const auto filled = std::find_if(m_libraryBars.begin(), m_libraryBars.end(),
                                   [](const std::unique_ptr<CLibraryBar>& bar) { return bar->Libraries().GetCount() > 0; });
  ShowLibraryBars(filled == m_libraryBars.end() || !(*filled)->IsBarVisible());
}

void CMavelinApp::OnUpdateShowLibraries(CCmdUI* ui) { ui->Enable(!m_libraryBars.empty()); }

void CMavelinApp::ShowDockingBars(bool show) {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return;
  const std::list<CMVSSizingControlBar*>& live = CMVSSizingControlBar::SizingBarList;
  const auto showBar = [](CMVSSizingControlBar* bar, bool on) {
    if (bar->m_pDockSite != nullptr) bar->m_pDockSite->ShowControlBar(bar, on, FALSE);
    else bar->ShowWindow(on ? SW_SHOWNA : SW_HIDE);
  };
  if (!show) {
    // The panels are sizing bars too: the one list holds every docking bar.
    for (CMVSSizingControlBar* bar : live) {
      if (bar->GetSafeHwnd() == nullptr || !bar->IsWindowVisible()) continue;
      if (std::find(m_hiddenBars.begin(), m_hiddenBars.end(), bar) == m_hiddenBars.end()) m_hiddenBars.push_back(bar);
      showBar(bar, false);
    }
  } else {
    // A bar destroyed meanwhile has left the list of live bars.
    for (CMVSSizingControlBar* bar : m_hiddenBars)
      if (std::find(live.begin(), live.end(), bar) != live.end() && bar->GetSafeHwnd() && !bar->IsWindowVisible())
        showBar(bar, true);
    m_hiddenBars.clear();
  }
  frame->RecalcLayout();
}
