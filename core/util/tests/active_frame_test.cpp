#include "core/util/active_frame.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"

namespace {

class PaneView : public CView {
  DECLARE_DYNCREATE(PaneView)
};
IMPLEMENT_DYNCREATE(PaneView, CView)

class ActiveFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
  }
  void TearDown() override {
    if (CWnd* main = m_app.m_pMainWnd; main && main->GetSafeHwnd()) main->DestroyWindow();
    m_app.m_pMainWnd = nullptr;
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }

  // A top-level frame of `frame`'s class made the main window; the frame
  // deletes itself with its window, its view (when asked for) too.
  template <class Frame>
  Frame& MakeMainFrame(bool withView) {
    auto* frame = new Frame;
    frame->m_bAutoDelete = TRUE;
    CCreateContext context;
    context.m_pNewViewClass = withView ? RUNTIME_CLASS(PaneView) : nullptr;
    EXPECT_TRUE(frame->CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, &context));
    m_app.m_pMainWnd = frame;
    return *frame;
  }

  CWinApp m_app{u"Active Frame Test"};
};

TEST_F(ActiveFrame, NothingWithoutAMainFrameWindow) {
  EXPECT_EQ(GetActiveChildFrame(), nullptr);
  EXPECT_EQ(GetActiveView(), nullptr);

  CFrameWnd notCreated;
  m_app.m_pMainWnd = &notCreated;
  EXPECT_EQ(GetActiveChildFrame(), nullptr) << "a frame object whose window does not exist";
  EXPECT_EQ(GetActiveView(), nullptr);

  auto* plain = new CWnd;
  ASSERT_TRUE(plain->CreateEx(0, nullptr, u"Plain", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  m_app.m_pMainWnd = plain;
  EXPECT_EQ(GetActiveChildFrame(), nullptr) << "a main window that is no frame";
  plain->DestroyWindow();
  delete plain;
}

TEST_F(ActiveFrame, SingleFrameAnswersItselfAndItsActiveView) {
  CFrameWnd& frame = MakeMainFrame<CFrameWnd>(true);
  auto* view = DYNAMIC_DOWNCAST(CView, frame.GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetActiveChildFrame(), &frame);
  EXPECT_EQ(GetActiveView(), nullptr) << "the view is not active yet";

  frame.InitialUpdateFrame(nullptr, TRUE);
  EXPECT_EQ(GetActiveView(), view);

  frame.DestroyWindow();
  EXPECT_EQ(GetActiveChildFrame(), nullptr) << "the main window went";
  EXPECT_EQ(GetActiveView(), nullptr);
}

TEST_F(ActiveFrame, MdiFrameAnswersTheActiveChildElseItself) {
  CMDIFrameWnd& mainFrame = MakeMainFrame<CMDIFrameWnd>(false);
  EXPECT_EQ(GetActiveChildFrame(), &mainFrame) << "no child: the main frame itself";
  EXPECT_EQ(GetActiveView(), nullptr);

  CMDIChildWnd* children[2] = {};
  CView* views[2] = {};
  for (int i = 0; i < 2; ++i) {
    children[i] = new CMDIChildWnd;
    children[i]->m_bAutoDelete = TRUE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PaneView);
    ASSERT_TRUE(children[i]->Create(nullptr, u"Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                    RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, &mainFrame, &context));
    children[i]->InitialUpdateFrame(nullptr, TRUE);
    views[i] = children[i]->GetActiveView();
    ASSERT_NE(views[i], nullptr);
  }
  EXPECT_EQ(GetActiveChildFrame(), children[1]) << "the newest child is active";
  EXPECT_EQ(GetActiveView(), views[1]);

  mainFrame.MDIActivate(children[0]);
  EXPECT_EQ(GetActiveChildFrame(), children[0]);
  EXPECT_EQ(GetActiveView(), views[0]);

  children[0]->SetActiveView(nullptr);
  EXPECT_EQ(GetActiveChildFrame(), children[0]);
  EXPECT_EQ(GetActiveView(), nullptr) << "an active child without an active view";

  children[0]->DestroyWindow();
  children[1]->DestroyWindow();
  EXPECT_EQ(GetActiveChildFrame(), &mainFrame) << "the last child closed";
  EXPECT_EQ(GetActiveView(), nullptr);
}

}  // namespace
