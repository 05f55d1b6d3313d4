// A drawing opened as the program opens a file, up to its page painted in
// the drawing window: shared by the test that checks the painted page and
// the benchmark that times the way there, so both stop at the same point.
#pragma once

#include <chrono>
#include <string>

#include "app/mavelin_app.h"
#include "docwindows/mavel_doc.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"

namespace mv::apptest {

// One pass of the program's own loop: every message through its
// pre-translation and the frames' accelerators, then an idle pass, then
// the display's (windows presented).
inline void RunProgramLoop(CMavelinApp& app) {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) app.PumpMessage();
  (void)app.OnIdle(0);
  mv::PumpMessages();
}

// The document's drawing window once it is shown and nothing of it waits
// to be painted (its paint has gone to the screen with the loop's pass);
// null when that does not come within `limit`.
inline CMavelView* WaitForPaintedPage(CMavelinApp& app, CMavelDoc& doc, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  do {
    RunProgramLoop(app);
    auto* view = dynamic_cast<CMavelView*>(doc.GetActiveView());
    if (view != nullptr && view->GetSafeHwnd() != nullptr && ::IsWindowVisible(view->GetSafeHwnd()) &&
        !::GetUpdateRect(view->GetSafeHwnd(), nullptr, FALSE)) {
      return view;
    }
  } while (std::chrono::steady_clock::now() < giveUp);
  return nullptr;
}

}  // namespace mv::apptest
