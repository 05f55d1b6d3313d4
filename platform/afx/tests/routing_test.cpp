// The command route view -> document -> frame -> application, menu updates
// through the frame, idle updates and the application's loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"

namespace {

// Each target handles the commands up to its level: kView only the view,
// kApp only the application, kAll everyone.
constexpr UINT kView = 1001, kDoc = 1002, kFrame = 1003, kApp = 1004, kAll = 1005, kNobody = 1006;

std::vector<std::string>& RoutingLog() {
  static std::vector<std::string> log;
  return log;
}

#define MV_TEST_HANDLER(name, label) \
  void name() { RoutingLog().push_back(label); }

class TestView : public CView {
 public:
  MV_TEST_HANDLER(OnView, "view")
  MV_TEST_HANDLER(OnAll, "view all")
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestView, CView)
  ON_COMMAND(kView, OnView)
  ON_COMMAND(kAll, OnAll)
END_MESSAGE_MAP()

class TestDoc : public CDocument {
 public:
  MV_TEST_HANDLER(OnDoc, "doc")
  MV_TEST_HANDLER(OnAll, "doc all")
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
  ON_COMMAND(kDoc, OnDoc)
  ON_COMMAND(kAll, OnAll)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
 public:
  MV_TEST_HANDLER(OnFrame, "frame")
  MV_TEST_HANDLER(OnAll, "frame all")
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
  ON_COMMAND(kFrame, OnFrame)
  ON_COMMAND(kAll, OnAll)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  MV_TEST_HANDLER(OnApp, "app")
  MV_TEST_HANDLER(OnAll, "app all")
  BOOL OnIdle(LONG count) override {
    RoutingLog().push_back("idle " + std::to_string(count));
    const BOOL more = CWinApp::OnIdle(count);
    if (!more && m_quitWhenIdle) {
      m_quitWhenIdle = false;
      ::PostMessageW(m_pMainWnd->m_hWnd, WM_COMMAND, kView, 0);
      PostQuitMessage(7);
    }
    return more;
  }
  int ExitInstance() override {
    RoutingLog().push_back("exit");
    return CWinApp::ExitInstance();
  }
  bool m_quitWhenIdle = true;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(kApp, OnApp)
  ON_COMMAND(kAll, OnAll)
END_MESSAGE_MAP()

// A bar-like child that records the idle update it is sent.
class IdleChild : public CWnd {
 public:
  LRESULT OnIdleUpdate(WPARAM disable, LPARAM) {
    RoutingLog().push_back(disable ? "child idle update (disable)" : "child idle update");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(IdleChild, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(800, 600);
    RoutingLog().clear();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                               300, nullptr, nullptr));
    ASSERT_TRUE(view.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 0xE900));
    doc.AddView(&view);
    frame.SetActiveView(&view);
    app.m_pMainWnd = &frame;
  }
  void TearDown() override {
    frame.DestroyWindow();
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }

  TestApp app;
  TestDoc doc;
  TestFrame frame;
  TestView view;
};

TEST_F(Routing, CommandsGoViewDocumentFrameApplicationInThatOrder) {
  for (UINT id : {kView, kDoc, kFrame, kApp, kAll, kNobody})
    frame.SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"view", "doc", "frame", "app", "view all"}));

  RoutingLog().clear();
  frame.SetActiveView(nullptr);
  for (UINT id : {kView, kDoc, kAll}) frame.SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"frame all"})) << "no active view: no view or document";
  EXPECT_EQ(frame.GetActiveDocument(), nullptr);
}

TEST_F(Routing, MenuPopupsGreyCommandsNobodyOnTheRouteHandles) {
  const HMENU popup = CreatePopupMenu();
  for (UINT id : {kView, kDoc, kFrame, kApp, kNobody}) AppendMenuW(popup, MF_STRING, id, u"item");
  frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetMenuState(popup, i, MF_BYPOSITION) & MF_GRAYED, 0u) << i;
  EXPECT_EQ(GetMenuState(popup, 4, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);

  EnableMenuItem(popup, 4, MF_BYPOSITION | MF_ENABLED);
  frame.m_bAutoMenuEnable = FALSE;
  frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  EXPECT_EQ(GetMenuState(popup, 4, MF_BYPOSITION) & MF_GRAYED, 0u);
  DestroyMenu(popup);
}

TEST_F(Routing, RunDoesIdlePassesThenDispatchesUntilQuit) {
  IdleChild bar;
  ASSERT_TRUE(bar.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 0xE800));
  mv::PumpMessages();
  RoutingLog().clear();
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"idle 0", "child idle update (disable)", "idle 1",
                                             "view", "exit"}));
}

TEST_F(Routing, DestroyingTheMainWindowEndsTheLoop) {
  app.m_quitWhenIdle = false;
  struct AutoFrame : TestFrame {
    void PostNcDestroy() override { delete this; }
  };
  auto* owned = new AutoFrame;
  ASSERT_TRUE(owned->CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  app.m_pMainWnd = owned;
  ::PostMessageW(owned->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace

namespace {

class CountingView : public CView {
 public:
  void OnUpdate(CView* sender, LPARAM hint, CObject*) override {
    updates.push_back({sender, hint});
  }
  std::vector<std::pair<CView*, LPARAM>> updates;
};

TEST(DocumentViews, UpdatesSkipTheSenderAndViewsLeaveTheirDocument) {
  CDocument doc;
  CountingView a, b;
  doc.AddView(&a);
  {
    CountingView c;
    doc.AddView(&c);
    doc.AddView(&b);
    EXPECT_EQ(c.GetDocument(), &doc);
    doc.UpdateAllViews(&a, 42);
    EXPECT_TRUE(a.updates.empty());
    ASSERT_EQ(b.updates.size(), 1u);
    EXPECT_EQ(b.updates[0], (std::pair<CView*, LPARAM>{&a, 42}));
  }
  EXPECT_EQ(doc.Views(), (std::vector<CView*>{&a, &b})) << "a destroyed view leaves the list";
  doc.RemoveView(&a);
  EXPECT_EQ(a.GetDocument(), nullptr);
  doc.UpdateAllViews(nullptr);
  EXPECT_TRUE(a.updates.empty());
  EXPECT_EQ(b.updates.size(), 2u);
}

}  // namespace

namespace {

// Takes a strip off the top or bottom of the free space, as a bar does.
class StripBar : public CWnd {
 public:
  StripBar(bool top, int height) : m_top(top), m_height(height) {}
  LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    CRect rect = layout->rect;
    if (m_top) {
      rect.bottom = rect.top + m_height;
      layout->rect.top += m_height;
    } else {
      rect.top = rect.bottom - m_height;
      layout->rect.bottom -= m_height;
    }
    layout->sizeTotal.cy += m_height;
    layout->sizeTotal.cx = rect.Width();
    AfxRepositionWindow(layout, m_hWnd, &rect);
    return 0;
  }
  bool m_top;
  int m_height;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StripBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CRect ChildRect(const CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  child.GetParent()->ScreenToClient(&rect);
  return rect;
}

TEST(Layout, BarsTakeTheirStripsAndThePaneGetsTheRest) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(800, 600);
  {
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr));
    StripBar toolbar(true, 20), status(false, 15);
    CWnd pane;
    ASSERT_TRUE(toolbar.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, 0xE800));
    ASSERT_TRUE(status.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, 0xE801));
    ASSERT_TRUE(pane.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_PANE_FIRST));
    CRect client;
    frame.GetClientRect(&client);

    CRect free;
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &free);
    EXPECT_EQ(free, CRect(0, 20, client.right, client.bottom - 15));
    EXPECT_EQ(ChildRect(pane), CRect(0, 0, 1, 1)) << "a query moves nothing";
    CRect total;
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &total, nullptr, FALSE);
    EXPECT_EQ(total, CRect(0, 0, client.right, 35));

    frame.RecalcLayout();
    EXPECT_EQ(ChildRect(toolbar), CRect(0, 0, client.right, 20));
    EXPECT_EQ(ChildRect(status), CRect(0, client.bottom - 15, client.right, client.bottom));
    EXPECT_EQ(ChildRect(pane), CRect(0, 20, client.right, client.bottom - 15));

    frame.MoveWindow(0, 0, 500, 350);  // a resize lays out again
    frame.GetClientRect(&client);
    EXPECT_EQ(ChildRect(pane), CRect(0, 20, client.right, client.bottom - 15));
    frame.DestroyWindow();
  }
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
}

}  // namespace
