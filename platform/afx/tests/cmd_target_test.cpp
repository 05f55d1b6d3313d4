// Message maps, command dispatch and the command user interface.
#include "platform/afx/afx_cmd_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kCut = 100, kCopy = 101, kPaste = 102, kZoomFirst = 200, kZoomLast = 209,
               kNoHandler = 300, kPassOn = 301;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class BaseTarget : public CCmdTarget {
 public:
  void OnCut() { Calls().push_back("base cut"); }
  void OnCopy() { Calls().push_back("base copy"); }
  void OnUpdateCopy(CCmdUI* ui) { ui->Enable(FALSE); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
  ON_COMMAND(kCut, OnCut)
  ON_COMMAND(kCopy, OnCopy)
  ON_UPDATE_COMMAND_UI(kCopy, OnUpdateCopy)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
 public:
  void OnCutHere() { Calls().push_back("derived cut"); }
  void OnZoom(UINT id) { Calls().push_back("zoom " + std::to_string(id - kZoomFirst)); }
  void OnUpdateZoom(CCmdUI* ui) { ui->SetCheck(ui->m_nID == kZoomFirst + m_zoom); }
  BOOL OnPassOn(UINT) {
    Calls().push_back("pass on");
    return FALSE;
  }
  void OnUpdatePaste(CCmdUI* ui) {
    ui->Enable(m_canPaste);
    if (m_continue) ui->ContinueRouting();
  }
  int m_zoom = 0;
  BOOL m_canPaste = TRUE;
  bool m_continue = false;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
  ON_COMMAND(kCut, OnCutHere)
  ON_COMMAND_RANGE(kZoomFirst, kZoomLast, OnZoom)
  ON_UPDATE_COMMAND_UI_RANGE(kZoomFirst, kZoomLast, OnUpdateZoom)
  ON_COMMAND_EX(kPassOn, OnPassOn)
  ON_UPDATE_COMMAND_UI(kPaste, OnUpdatePaste)
END_MESSAGE_MAP()

// A command interface of its own, as toolbars and forms derive them.
class RecordingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int state) override { check = state; }
  int enabled = -1;
  int check = -1;
};

class CmdTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    Calls().clear();
  }
  void TearDown() override { mv::ResetWindowSystem(); }
};

TEST_F(CmdTarget, MapLookupPrefersTheDerivedEntryAndFallsBackToTheBase) {
  DerivedTarget target;
  EXPECT_TRUE(target.OnCmdMsg(kCut, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(target.OnCmdMsg(kCopy, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(target.OnCmdMsg(kZoomFirst + 3, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(target.OnCmdMsg(kZoomLast + 1, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(target.OnCmdMsg(kNoHandler, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(target.OnCmdMsg(kPassOn, CN_COMMAND, nullptr, nullptr))
      << "an _EX handler answering FALSE lets routing go on";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"derived cut", "base copy", "zoom 3", "pass on"}));

  Calls().clear();
  AFX_CMDHANDLERINFO info{nullptr, nullptr};
  EXPECT_TRUE(target.OnCmdMsg(kCopy, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &target);
  EXPECT_NE(info.pmf, nullptr);
  EXPECT_TRUE(Calls().empty()) << "a handler query calls nothing";
}

TEST_F(CmdTarget, DoUpdateDisablesCommandsWithoutHandlersOnly) {
  DerivedTarget view;
  struct Case {
    const char* name;
    UINT id;
    BOOL disableIfNoHandler;
    int wantEnabled;  // -1: Enable never called
  };
  const Case kCases[] = {
      {"command handler, no update handler", kCut, TRUE, TRUE},
      {"update handler disables", kCopy, TRUE, FALSE},
      {"no handler anywhere", kNoHandler, TRUE, FALSE},
      {"no handler, flag off", kNoHandler, FALSE, -1},
      {"range update handler sets no enable", kZoomFirst + 1, TRUE, TRUE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingCmdUI ui;
    ui.m_nID = c.id;
    ui.DoUpdate(&view, c.disableIfNoHandler);
    EXPECT_EQ(ui.enabled, c.wantEnabled);
  }
  RecordingCmdUI zoom;
  zoom.m_nID = kZoomFirst + 2;
  view.m_zoom = 2;
  zoom.DoUpdate(&view, TRUE);
  EXPECT_EQ(zoom.check, 1);
}

TEST_F(CmdTarget, UpdateHandlersAlongARouteStopUnlessTheyContinue) {
  DerivedTarget view;
  DerivedTarget document;
  view.m_canPaste = TRUE;
  document.m_canPaste = FALSE;
  struct Route : CCmdTarget {
    Route(CCmdTarget& a, CCmdTarget& b) : first(a), second(b) {}
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
      return first.OnCmdMsg(id, code, extra, info) || second.OnCmdMsg(id, code, extra, info);
    }
    CCmdTarget& first;
    CCmdTarget& second;
  } route(view, document);

  RecordingCmdUI ui;
  ui.m_nID = kPaste;
  EXPECT_TRUE(ui.DoUpdate(&route, TRUE));
  EXPECT_EQ(ui.enabled, TRUE) << "the first target's answer stands";

  view.m_continue = true;
  EXPECT_TRUE(ui.DoUpdate(&route, TRUE));
  EXPECT_EQ(ui.enabled, FALSE) << "ContinueRouting lets the document decide";
}

TEST_F(CmdTarget, MenuUpdateActsOnItemsByPosition) {
  const HMENU menu = CreatePopupMenu();
  const HMENU zoom = CreatePopupMenu();
  AppendMenuW(zoom, MF_STRING, kZoomFirst, u"100%");
  AppendMenuW(zoom, MF_STRING, kZoomFirst + 1, u"200%");
  AppendMenuW(menu, MF_STRING, kCut, u"Cu&t");
  AppendMenuW(menu, MF_STRING, kCopy, u"&Copy");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kNoHandler, u"Nothing");
  AppendMenuW(menu, MF_STRING, 0xF060, u"Close");  // a system command
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), u"&Zoom");

  DerivedTarget target;
  target.m_zoom = 1;
  mv::UpdateMenuCmdUI(menu, &target, TRUE);
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_GRAYED, 0u) << "system commands untouched";
  EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION) & MF_GRAYED, 0u) << "popups never greyed";

  mv::UpdateMenuCmdUI(zoom, &target, TRUE);
  EXPECT_EQ(GetMenuState(zoom, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(zoom, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);

  CCmdUI ui;
  ui.m_pMenu = menu;
  ui.m_nIndex = 1;
  ui.m_nID = kCopy;
  ui.SetText(u"&Copy Shape");
  ui.SetRadio(TRUE);
  char16_t text[32] = {};
  GetMenuStringW(menu, 1, text, 32, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(text), u"&Copy Shape");
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED) << "text keeps the state";
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfoW(menu, 1, TRUE, &info));
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  DestroyMenu(menu);
}

TEST_F(CmdTarget, CommandsAreTestedForEnabledStateBeforeTheyRun) {
  DerivedTarget target;
  EXPECT_TRUE(mv::IsCommandEnabled(&target, kCut)) << "nobody updates it";
  EXPECT_FALSE(mv::IsCommandEnabled(&target, kCopy));
  target.m_canPaste = FALSE;
  EXPECT_FALSE(mv::IsCommandEnabled(&target, kPaste));
}

}  // namespace
