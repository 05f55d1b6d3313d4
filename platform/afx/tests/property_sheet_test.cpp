// Property sheets: pages made on first activation, the kill-active veto,
// OK/Apply/Cancel with modified state, sheets inside other windows and
// wizards.
#include "platform/afx/afx_property_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_dd.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls.h"
#include "platform/user/headless.h"

namespace {

constexpr int kValue = 201, kFlag = 202;

std::vector<std::string>& SheetLog() {
  static std::vector<std::string> log;
  return log;
}

DLGTEMPLATEW PageTemplate(const char16_t* caption, short cx, short cy, const char16_t* cls, int id, DWORD style) {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION;  // as a resource would say; the sheet makes it a child
  t.cx = cx;
  t.cy = cy;
  t.title = caption;
  DLGITEMTEMPLATEW item;
  item.windowClass = cls;
  item.id = static_cast<DWORD>(id);
  item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
  item.x = 7;
  item.y = 7;
  item.cx = 60;
  item.cy = 14;
  t.items.push_back(item);
  return t;
}

// A page that logs what happens to it under its name.
class LoggingPage : public CPropertyPage {
 public:
  LoggingPage(const char* name, const DLGTEMPLATEW& t) : CPropertyPage(t), m_name(name) {}
  BOOL OnInitDialog() override {
    SheetLog().push_back(m_name + " init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    SheetLog().push_back(m_name + " active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    const BOOL ok = CPropertyPage::OnKillActive();
    SheetLog().push_back(m_name + (ok ? " kill" : " kill refused"));
    return ok;
  }
  BOOL OnApply() override {
    SheetLog().push_back(m_name + " apply");
    return CPropertyPage::OnApply();
  }
  void OnReset() override { SheetLog().push_back(m_name + " reset"); }
  BOOL OnQueryCancel() override { return m_mayCancel; }

  std::string m_name;
  BOOL m_mayCancel = TRUE;
};

// A page with a number from 1 to 10: leaving it with another value is refused.
class NumberPage : public LoggingPage {
 public:
  NumberPage() : LoggingPage("A", PageTemplate(u"General", 150, 60, u"Edit", kValue, WS_BORDER | ES_AUTOHSCROLL)) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kValue, m_value);
    DDV_MinMaxInt(dx, m_value, 1, 10);
  }
  int m_value = 3;
};

class FlagPage : public LoggingPage {
 public:
  FlagPage() : LoggingPage("B", PageTemplate(u"Advanced", 200, 90, u"Button", kFlag, BS_AUTOCHECKBOX)) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kFlag, m_flag); }
  BOOL OnSetActive() override {
    if (CPropertySheet* sheet = GetSheet(); sheet && sheet->IsWizard()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return LoggingPage::OnSetActive();
  }
  int m_flag = 0;
};

class PropertySheets : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    InitCommonControls();
    SheetLog().clear();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_messages.push_back(request.text);
      return IDOK;
    });
    sheet.AddPage(&a);
    sheet.AddPage(&b);
  }
  void TearDown() override {
    if (sheet.m_hWnd) sheet.DestroyWindow();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
  }
  CString TabText(int index) {
    char16_t buffer[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 64;
    ::SendMessageW(sheet.GetTabControl()->m_hWnd, TCM_GETITEMW, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item));
    return CString(buffer);
  }
  int TabSelection() {
    return static_cast<int>(::SendMessageW(sheet.GetTabControl()->m_hWnd, TCM_GETCURSEL, 0, 0));
  }

  std::vector<std::u16string> m_messages;
  CPropertySheet sheet{u"Options"};
  NumberPage a;
  FlagPage b;
};

TEST_F(PropertySheets, SecondPageIsMadeOnlyWhenFirstShown) {
  ASSERT_TRUE(sheet.Create());
  EXPECT_NE(a.m_hWnd, nullptr);
  EXPECT_EQ(b.m_hWnd, nullptr) << "not shown yet";
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A init", "A active"}));
  EXPECT_EQ(TabText(0), CString(u"General"));
  EXPECT_EQ(TabText(1), CString(u"Advanced"));
  EXPECT_EQ(sheet.GetWindowText(), CString(u"Options"));
  EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), nullptr) << "a modeless sheet has no buttons";
  // The page area fits the larger page, though it has not been made.
  CRect pageRect;
  a.GetClientRect(&pageRect);
  const RECT larger = mv::DialogUnitsToPixels(RECT{0, 0, 200, 90});
  EXPECT_EQ(pageRect.Size(), CSize(larger.right, larger.bottom));
  EXPECT_TRUE(::IsChild(sheet.m_hWnd, a.m_hWnd));
  EXPECT_FALSE(a.GetStyle() & WS_CAPTION);

  SheetLog().clear();
  ASSERT_TRUE(sheet.SetActivePage(1));
  EXPECT_NE(b.m_hWnd, nullptr);
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A kill", "B init", "B active"}));
  EXPECT_FALSE(a.IsWindowVisible());
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_EQ(TabSelection(), 1);
  EXPECT_EQ(sheet.GetActivePage(), &b);

  // Back: no second init, the controls are loaded again.
  SheetLog().clear();
  a.m_value = 8;
  ASSERT_TRUE(sheet.SetActivePage(0));
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"B kill", "A active"}));
  EXPECT_EQ(a.GetDlgItemText(kValue), CString(u"8"));
}

TEST_F(PropertySheets, RefusedKillActiveKeepsThePageEvenFromATabClick) {
  ASSERT_TRUE(sheet.Create());
  a.SetDlgItemText(kValue, u"42");
  EXPECT_FALSE(sheet.SetActivePage(1));
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(b.m_hWnd, nullptr);
  EXPECT_EQ(m_messages, (std::vector<std::u16string>{u"Please enter an integer between 1 and 10."}));

  // The same through the tab control.
  RECT tab{};
  ::SendMessageW(sheet.GetTabControl()->m_hWnd, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  POINT click{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
  ::ClientToScreen(sheet.GetTabControl()->m_hWnd, &click);
  mv::input::Click(click.x, click.y);
  mv::PumpMessages();
  EXPECT_EQ(TabSelection(), 0);
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(b.m_hWnd, nullptr);
  EXPECT_EQ(m_messages.size(), 2u);

  a.SetDlgItemText(kValue, u"4");
  mv::input::Click(click.x + 8, click.y);  // a little apart: not a double click
  mv::PumpMessages();
  EXPECT_EQ(TabSelection(), 1);
  EXPECT_EQ(sheet.GetActivePage(), &b);
  EXPECT_EQ(a.m_value, 4);
}

TEST_F(PropertySheets, ModalSheetDrivenByKeys) {
  a.m_value = 50;  // not allowed: the first page cannot be left as it is
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key(VK_TAB);  // refused, the field selected
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Text(u"5");
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key(VK_TAB);  // now the second page, made here
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Key(VK_SPACE);  // ticks its check box
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.m_value, 5);
  EXPECT_EQ(b.m_flag, 1);
  EXPECT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A init", "A active", "A kill refused", "A kill", "B init", "B active",
                                             "B kill", "A apply", "B apply"}));
  EXPECT_EQ(a.m_hWnd, nullptr);
  EXPECT_EQ(b.m_hWnd, nullptr);
}

TEST_F(PropertySheets, OkStaysOpenWhileThePageRefusesAndEscapeResetsThePages) {
  a.m_value = 0;
  mv::input::Key(VK_RETURN);  // OK: refused by the page
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A init", "A active", "A kill refused", "A reset"}));
}

TEST_F(PropertySheets, ApplyFollowsTheModifiedStateAndCancelMayBeRefused) {
  ASSERT_TRUE(sheet.Create());
  sheet.SetActivePage(1);
  sheet.SetActivePage(0);
  // A modeless sheet has no Apply button; its state is still kept.
  a.SetModified(TRUE);
  EXPECT_TRUE(a.IsModified());
  SheetLog().clear();
  ASSERT_TRUE(sheet.ApplyAll());
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A kill", "A apply", "B apply"}));
  EXPECT_FALSE(a.IsModified());

  a.m_mayCancel = FALSE;
  SheetLog().clear();
  sheet.PressButton(PSBTN_CANCEL);
  mv::PumpMessages();
  EXPECT_TRUE(sheet.IsWindowVisible()) << "the page kept the sheet open";
  EXPECT_TRUE(SheetLog().empty());
  a.m_mayCancel = TRUE;
  sheet.PressButton(PSBTN_CANCEL);
  mv::PumpMessages();
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A reset", "B reset"}));
  EXPECT_FALSE(sheet.IsWindowVisible());
}

// The Apply button of a modal sheet, seen from inside its loop.
class ApplyProbePage : public NumberPage {
 public:
  BOOL OnSetActive() override {
    const BOOL ok = NumberPage::OnSetActive();
    HWND apply = ::GetDlgItem(GetSheet()->m_hWnd, ID_APPLY_NOW);
    m_applyEnabledAtStart = apply && ::IsWindowEnabled(apply);
    SetModified(TRUE);
    m_applyEnabledWhenModified = apply && ::IsWindowEnabled(apply);
    return ok;
  }
  bool m_applyEnabledAtStart = true;
  bool m_applyEnabledWhenModified = false;
};

TEST_F(PropertySheets, ModalApplyButtonIsEnabledByModifiedPages) {
  CPropertySheet modal(u"Probe");
  ApplyProbePage probe;
  modal.AddPage(&probe);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(modal.DoModal(), IDCANCEL);
  EXPECT_FALSE(probe.m_applyEnabledAtStart);
  EXPECT_TRUE(probe.m_applyEnabledWhenModified);
}

TEST_F(PropertySheets, SheetAsAChildWindowOfAPanel) {
  CWnd panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, u"Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
  ASSERT_TRUE(sheet.Create(&panel, WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(::GetParent(sheet.m_hWnd), panel.m_hWnd);
  EXPECT_FALSE(sheet.GetStyle() & WS_CAPTION);
  EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTROLPARENT);
  EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), nullptr);
  CRect rect;
  sheet.GetWindowRect(&rect);
  panel.ScreenToClient(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(0, 0));
  ASSERT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(b.IsWindowVisible());
  sheet.DestroyWindow();
  panel.DestroyWindow();
}

// The main window, where help requests end up.
class HelpTarget : public CWnd {
 public:
  LRESULT OnCommandHelp(WPARAM, LPARAM lParam) {
    SheetLog().push_back("help topic " + std::to_string(lParam));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpTarget, CWnd)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

TEST_F(PropertySheets, HelpIsThePagesWhenItHasHelpElseTheSheets) {
  CWinApp app(u"Sheet Test");
  HelpTarget main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  app.m_pMainWnd = &main;
  sheet.m_nIDHelp = 0x70;
  a.m_nIDHelp = 0x71;
  a.m_psp.dwFlags |= PSP_HASHELP;
  mv::input::Key(VK_F1);  // on the first page: its topic
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key(VK_TAB);
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Key(VK_F1);  // the second page has none: the sheet's
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  std::vector<std::string> topics;
  for (const std::string& line : SheetLog())
    if (line.rfind("help", 0) == 0) topics.push_back(line);
  EXPECT_EQ(topics, (std::vector<std::string>{"help topic " + std::to_string(0x20071),
                                              "help topic " + std::to_string(0x20070)}));
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(PropertySheets, WizardWalksWithNextAndEndsWithFinish) {
  sheet.SetWizardMode();
  mv::input::Key(VK_RETURN);  // Next (the default button)
  mv::input::Key(VK_RETURN);  // Finish, made the default by the last page
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"A init", "A active", "A kill", "B init", "B active"}));
  EXPECT_EQ(sheet.GetTabControl(), nullptr) << "a wizard has no tabs";
}

}  // namespace
