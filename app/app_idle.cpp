// The application's share of each idle pass besides the queued shell
// commands: the status bar's pointer panes and the library bars left empty.
#include <algorithm>

#include "app/app_window_commands.h"
#include "app/mavelin_app.h"
#include "library/library_bar.h"
#include "panels/grid_view.h"
#include "view/commands/pointer_info.h"
#include "view/core/mavel_view.h"

void CMavelinApp::RefreshPointerPanes() {
  CView* view = CAppWindowCommands::ActiveView();
  if (auto* drawing = dynamic_cast<CMavelView*>(view)) {
    // Without a point the pointer pane keeps its text; the selection's
    // panes follow what keys and commands did since the last move.
    if (CPointerInfo* info = drawing->FindExtension<CPointerInfo>()) info->FormatPointerInfo(nullptr);
    return;
  }
  // Other views (the script editor's) leave the panes to themselves.
  if (view && !dynamic_cast<CGridView*>(view)) return;
  SetStatusTexts(nullptr, u"", u"", u"");
  ShowStatusSample(nullptr);
}

void CMavelinApp::RemoveEmptyLibraryBars() {
  const auto empty = [](const std::unique_ptr<CLibraryBar>& bar) { return bar->Libraries().GetCount() == 0; };
  for (auto found = std::find_if(m_libraryBars.begin(), m_libraryBars.end(), empty); found != m_libraryBars.end();
       found = std::find_if(m_libraryBars.begin(), m_libraryBars.end(), empty)) {
    std::unique_ptr<CLibraryBar> bar = std::move(*found);
    m_libraryBars.erase(found);
    // Its search worker must be done with the bar before the bar goes.
    bar->StopSearchAndWait();
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  }
}
