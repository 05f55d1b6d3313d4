// The shape table window in the running program: F3 opens it over the
// drawing, and File > Close there closes the table window only; the
// drawing and its window stay.
#include <gtest/gtest.h>

#include "app/tests/program_window.h"
#include "docwindows/mavel_doc.h"
#include "panels/grid_view.h"
#include "platform/afx/afx_doc_view.h"
#include "view/core/mavel_view.h"

namespace {

class TableWindowClose : public mv::apptest::ProgramWindow {};

TEST_F(TableWindowClose, FileCloseInTheTableClosesOnlyTheTableWindow) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  Press({VK_CONTROL, '7'});
  Drag(ScreenAt(1000, 800), ScreenAt(2600, 1600));
  Press({VK_CONTROL, '1'});
  ASSERT_EQ(m_view->GetSelection().size(), 1u);

  Press({VK_F3});
  ASSERT_EQ(m_doc->GetTableViews(nullptr).size(), 1u) << "F3 opens the shape's table";
  ASSERT_NE(dynamic_cast<CGridView*>(m_doc->GetActiveView()), nullptr) << "the table window is active";

  ChooseMenuCommand(ID_FILE_CLOSE);
  ASSERT_EQ(m_app->Documents().size(), 1u) << "the drawing stays open";
  EXPECT_TRUE(m_doc->GetTableViews(nullptr).empty()) << "the table window closed";
  EXPECT_TRUE(::IsWindow(m_view->GetSafeHwnd())) << "the drawing window stays";
  EXPECT_EQ(m_doc->GetModel().GetPageAt(0)->GetMembers().size(), 1u);
}

}  // namespace
