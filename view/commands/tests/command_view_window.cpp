#include "command_view_window.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_doc_view.h"

namespace commandtests {

CMavelView* OpenCommandView(CMavelDoc& document, CWnd& host, int clientWidth, int clientHeight) {
  EXPECT_TRUE(host.CreateEx(0, nullptr, u"View", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, clientWidth + 40,
                            clientHeight + 60, nullptr, nullptr));
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CMavelView);
  context.m_pCurrentDoc = &document;
  auto* view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
  view->m_bAutoDelete = TRUE;
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, clientWidth, clientHeight}, &host,
                    AFX_IDW_PANE_FIRST, &context)) {
    ADD_FAILURE() << "the view window could not be made";
    return nullptr;
  }
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  EXPECT_TRUE(view->SetZoom(0.25));
  return view;
}

}  // namespace commandtests
