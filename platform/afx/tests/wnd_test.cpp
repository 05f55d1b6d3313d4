// CWnd: attaching at creation, dispatch through the maps, command checks,
// reflection of notifications, and letting go after WM_NCDESTROY.
#include "platform/afx/afx_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/headless.h"

namespace {

constexpr UINT kEdit = 10, kButton = 11, kCmdSave = 500, kCmdLocked = 501, kNotifyCode = 7;

std::vector<std::string>& WndLog() {
  static std::vector<std::string> log;
  return log;
}

UINT g_pingMessage = 0;

class TestWnd : public CWnd {
 public:
  int OnCreate(CREATESTRUCT* cs) {
    // The object is attached before the first message it maps.
    WndLog().push_back(FromHandlePermanent(m_hWnd) == this ? "create attached" : "create detached");
    if (m_failCreate) return -1;
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT, int cx, int cy) { WndLog().push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  void OnLButtonDown(UINT, CPoint p) { WndLog().push_back("click " + std::to_string(p.x) + "," + std::to_string(p.y)); }
  LRESULT OnPing(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
  LRESULT OnUser(WPARAM, LPARAM l) { return l + 1; }
  void OnSave() { WndLog().push_back("save"); }
  void OnLocked() { WndLog().push_back("locked ran"); }
  void OnUpdateLocked(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnButtonClicked() { WndLog().push_back("parent clicked"); }
  void OnChildNotify7(NMHDR*, LRESULT* result) {
    WndLog().push_back("parent notify");
    *result = 5;
  }
  void PostNcDestroy() override {
    WndLog().push_back("post nc destroy");
    if (m_autoDelete) delete this;
  }
  ~TestWnd() override { WndLog().push_back("deleted"); }

  bool m_failCreate = false;
  bool m_autoDelete = false;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_REGISTERED_MESSAGE(g_pingMessage, OnPing)
  ON_MESSAGE(WM_USER + 5, OnUser)
  ON_COMMAND(kCmdSave, OnSave)
  ON_COMMAND(kCmdLocked, OnLocked)
  ON_UPDATE_COMMAND_UI(kCmdLocked, OnUpdateLocked)
  ON_BN_CLICKED(kButton, OnButtonClicked)
  ON_NOTIFY(kNotifyCode, kEdit, OnChildNotify7)
END_MESSAGE_MAP()

// A control that takes some of its own notifications back from the parent.
class ReflectingChild : public CWnd {
 public:
  BOOL OnReflectedClick() {
    WndLog().push_back("child clicked");
    return m_letParentSee ? FALSE : TRUE;
  }
  void OnReflectedNotify(NMHDR*, LRESULT* result) {
    WndLog().push_back("child notify");
    *result = 9;
  }
  bool m_letParentSee = false;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
  ON_CONTROL_REFLECT_EX(0, OnReflectedClick)
  ON_NOTIFY_REFLECT(kNotifyCode, OnReflectedNotify)
END_MESSAGE_MAP()

class Wnd : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(800, 600);
    WndLog().clear();
    g_pingMessage = RegisterWindowMessageW(u"mv.test.ping");
  }
  void TearDown() override {
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }
};

TEST_F(Wnd, CreationAttachesBeforeTheFirstMessageAndDispatchesThroughTheMap) {
  TestWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200,
                           nullptr, nullptr));
  ASSERT_NE(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(wnd.SendMessage(WM_QUERYAFXWNDPROC), 1);
  ASSERT_FALSE(WndLog().empty());
  EXPECT_EQ(WndLog().front(), "create attached");

  WndLog().clear();
  wnd.MoveWindow(10, 20, 400, 300);
  CRect client;
  wnd.GetClientRect(&client);
  ASSERT_FALSE(WndLog().empty());
  EXPECT_EQ(WndLog().back(), "size " + std::to_string(client.Width()) + "x" + std::to_string(client.Height()));

  EXPECT_EQ(wnd.SendMessage(g_pingMessage, 21), 42);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 0, 99), 100);
  EXPECT_EQ(wnd.GetWindowText(), CString(u"Main"));

  CPoint origin(0, 0);
  wnd.ClientToScreen(&origin);
  mv::input::Click(origin.x + 15, origin.y + 25);
  mv::PumpMessages();
  ASSERT_FALSE(WndLog().empty());
  EXPECT_EQ(WndLog().back(), "click 15,25");
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr) << "let go after WM_NCDESTROY";
}

TEST_F(Wnd, MenuCommandsRunOnlyWhileEnabled) {
  TestWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  WndLog().clear();
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdSave, 0), 0);
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdLocked, 1), 0);  // an accelerator
  EXPECT_EQ(WndLog(), (std::vector<std::string>{"save"})) << "a disabled command is swallowed";
}

TEST_F(Wnd, ControlNotificationsAreReflectedToTheControlFirst) {
  TestWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  ReflectingChild button;
  ASSERT_TRUE(button.Create(nullptr, u"OK", WS_VISIBLE, CRect(5, 5, 80, 30), &parent, kButton));
  ReflectingChild edit;
  ASSERT_TRUE(edit.Create(nullptr, u"", WS_VISIBLE, CRect(5, 40, 80, 60), &parent, kEdit));
  EXPECT_EQ(button.GetDlgCtrlID(), static_cast<int>(kButton));

  struct Case {
    const char* name;
    bool letParentSee;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"child takes it", false, {"child clicked"}},
      {"child passes it on", true, {"child clicked", "parent clicked"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WndLog().clear();
    button.m_letParentSee = c.letParentSee;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButton, 0), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(WndLog(), c.want);
  }

  WndLog().clear();
  NMHDR header{edit.m_hWnd, kEdit, kNotifyCode};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kEdit, reinterpret_cast<LPARAM>(&header)), 9);
  EXPECT_EQ(WndLog(), (std::vector<std::string>{"child notify"}));

  // From a window with no object of ours, the parent's map answers.
  WndLog().clear();
  const HWND plain = CreateWindowExW(0, AfxDefaultWndClass(), u"", WS_CHILD, 0, 0, 5, 5,
                                     parent.m_hWnd, nullptr, nullptr, nullptr);
  NMHDR fromPlain{plain, kEdit, kNotifyCode};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kEdit, reinterpret_cast<LPARAM>(&fromPlain)), 5);
  EXPECT_EQ(WndLog(), (std::vector<std::string>{"parent notify"}));
  EXPECT_NE(CWnd::FromHandle(plain), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr) << "a temporary wrapper only";
  parent.DestroyWindow();
  EXPECT_EQ(button.m_hWnd, nullptr);
}

TEST_F(Wnd, ObjectsLetGoAndMayDeleteThemselvesAfterNcDestroy) {
  auto* wnd = new TestWnd;
  wnd->m_autoDelete = true;
  ASSERT_TRUE(wnd->CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  const HWND hwnd = wnd->m_hWnd;
  WndLog().clear();
  DestroyWindow(hwnd);
  EXPECT_EQ(WndLog(), (std::vector<std::string>{"post nc destroy", "deleted"}));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

  // A window refused by WM_CREATE leaves a detached object behind.
  TestWnd refused;
  refused.m_failCreate = true;
  WndLog().clear();
  EXPECT_FALSE(refused.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_EQ(refused.m_hWnd, nullptr);
  EXPECT_EQ(WndLog(), (std::vector<std::string>{"create attached", "post nc destroy"}));

  // Destroying an object destroys its window.
  const HWND owned = [] {
    TestWnd scoped;
    EXPECT_TRUE(scoped.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    return scoped.m_hWnd;
  }();
  EXPECT_FALSE(IsWindow(owned));
}

// Answers as a push button does to WM_GETDLGCODE.
class FakeButton : public CWnd {
 public:
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return 0x2000; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FakeButton, CWnd)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

TEST_F(Wnd, UpdateDialogControlsGreysButtonsWithoutHandlers) {
  TestWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  FakeButton save, orphan;
  CWnd field;
  ASSERT_TRUE(save.Create(nullptr, u"Save", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, kCmdSave));
  ASSERT_TRUE(orphan.Create(nullptr, u"?", WS_VISIBLE, CRect(0, 20, 10, 30), &parent, 778));
  ASSERT_TRUE(field.Create(nullptr, u"x", WS_VISIBLE, CRect(0, 40, 10, 50), &parent, 779));
  parent.UpdateDialogControls(&parent, TRUE);
  EXPECT_TRUE(save.IsWindowEnabled());
  EXPECT_FALSE(orphan.IsWindowEnabled()) << "a button nobody handles";
  EXPECT_TRUE(field.IsWindowEnabled()) << "not a button: left as it was";
  parent.UpdateDialogControls(&parent, FALSE);
  EXPECT_FALSE(orphan.IsWindowEnabled()) << "without the flag nothing re-enables it";
}

}  // namespace
