// The application's library bars: which bar shows a library that is opened.
#include <algorithm>

#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "dialogs/app_message_box.h"
#include "library/library_bar.h"
#include "platform/afx/afx_dock.h"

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
