// Dialogs: modal runs driven by scripted keys (Enter on the default button,
// Escape, F1), data exchange both ways and the validation messages.
#include "platform/afx/afx_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_dd.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls.h"
#include "platform/user/headless.h"

namespace {

constexpr int kCount = 101, kName = 102, kCheck = 103, kRadio1 = 104, kRadio2 = 105, kRadio3 = 106,
              kRatio = 107, kList = 108, kCombo = 109;

DLGITEMTEMPLATEW Item(const char16_t* cls, const char16_t* text, int id, DWORD style, short x, short y, short cx,
                      short cy) {
  DLGITEMTEMPLATEW item;
  item.windowClass = cls;
  item.title = text;
  item.id = static_cast<DWORD>(id);
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

DLGTEMPLATEW SettingsTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 220;
  t.cy = 120;
  t.title = u"Settings";
  t.items = {
      Item(u"Edit", u"", kCount, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 50, 14),
      Item(u"Edit", u"", kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 25, 100, 14),
      Item(u"Button", u"&Enabled", kCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 43, 60, 10),
      Item(u"Button", u"One", kRadio1, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 7, 57, 40, 10),
      Item(u"Button", u"Two", kRadio2, BS_AUTORADIOBUTTON, 50, 57, 40, 10),
      Item(u"Button", u"Three", kRadio3, BS_AUTORADIOBUTTON, 93, 57, 40, 10),
      Item(u"Edit", u"", kRatio, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 7, 71, 50, 14),
      Item(u"ListBox", u"", kList, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 120, 7, 90, 40),
      Item(u"ComboBox", u"", kCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 120, 50, 90, 60),
      Item(u"Button", u"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 50, 14),
      Item(u"Button", u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 160, 100, 50, 14),
  };
  return t;
}

std::vector<std::string>& DialogLog() {
  static std::vector<std::string> log;
  return log;
}

class SettingsDialog : public CDialog {
 public:
  SettingsDialog() { InitModalIndirect(SettingsTemplate()); }

  BOOL OnInitDialog() override {
    for (const char16_t* text : {u"Red", u"Green", u"Blue"}) SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    for (const char16_t* text : {u"One", u"Two", u"Three"}) SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kCount, m_count);
    DDV_MinMaxInt(dx, m_count, 1, 10);
    DDX_Text(dx, kName, m_name);
    DDV_MaxChars(dx, m_name, 5);
    DDX_Check(dx, kCheck, m_check);
    DDX_Radio(dx, kRadio1, m_radio);
    DDX_Text(dx, kRatio, m_ratio);
    DDV_MinMaxDouble(dx, m_ratio, 0.0, 1.0);
    DDX_LBIndex(dx, kList, m_listIndex);
    DDX_CBString(dx, kCombo, m_combo);
  }

  int m_count = 7;
  CString m_name = u"abc";
  int m_check = 1;
  int m_radio = 2;
  double m_ratio = 0.25;
  int m_listIndex = 1;
  CString m_combo = u"Two";
};

// A dialog that answers F1 itself.
class HelpDialog : public SettingsDialog {
 public:
  BOOL OnHelpInfo(HELPINFO* info) {
    DialogLog().push_back("help from " + std::to_string(info->iCtrlId));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpDialog, SettingsDialog)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

// The main window, where help requests end up.
class MainWnd : public CWnd {
 public:
  LRESULT OnCommandHelp(WPARAM, LPARAM lParam) {
    DialogLog().push_back("help topic " + std::to_string(lParam));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainWnd, CWnd)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    InitCommonControls();
    DialogLog().clear();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_messages.push_back(request.text);
      return IDOK;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
  }
  std::vector<std::u16string> m_messages;
};

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndSavesEveryControl) {
  SettingsDialog dialog;
  // The focus starts in the first field, its text selected.
  mv::input::Text(u"3");
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_count, 3);
  // The rest went to the controls and came back unchanged.
  EXPECT_EQ(dialog.m_name, CString(u"abc"));
  EXPECT_EQ(dialog.m_check, 1);
  EXPECT_EQ(dialog.m_radio, 2);
  EXPECT_DOUBLE_EQ(dialog.m_ratio, 0.25);
  EXPECT_EQ(dialog.m_listIndex, 1);
  EXPECT_EQ(dialog.m_combo, CString(u"Two"));
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after DoModal";
}

TEST_F(Dialogs, FailedCheckKeepsTheDialogOpenOnTheOffendingField) {
  SettingsDialog dialog;
  mv::input::Text(u"42");
  mv::input::Key(VK_RETURN);  // refused: the field is selected again
  mv::input::Text(u"9");
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_count, 9);
  EXPECT_EQ(m_messages, (std::vector<std::u16string>{u"Please enter an integer between 1 and 10."}));
}

TEST_F(Dialogs, EscapeCancelsWithoutSaving) {
  SettingsDialog dialog;
  mv::input::Text(u"5");
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_count, 7);
}

TEST_F(Dialogs, EnterOnAnotherButtonPressesThatButton) {
  SettingsDialog dialog;
  mv::input::Key(VK_TAB);  // count -> name
  mv::input::Key(VK_TAB);  // -> check box
  mv::input::Key(VK_SPACE);  // clears it
  // Over the radio group, the ratio, the two lists and OK to Cancel.
  for (int i = 0; i < 6; ++i) mv::input::Key(VK_TAB);
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_check, 1) << "cancelled: nothing saved";
}

TEST_F(Dialogs, F1AsksForHelpOnTheFocusedControl) {
  HelpDialog dialog;
  mv::input::Key(VK_F1);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(DialogLog(), (std::vector<std::string>{"help from " + std::to_string(kCount)}));
}

TEST_F(Dialogs, F1ShowsTheDialogsTopicThroughTheMainWindow) {
  CWinApp app(u"Dialog Test");
  MainWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  app.m_pMainWnd = &main;
  SettingsDialog dialog;
  dialog.m_nIDHelp = 0x55;
  mv::input::Key(VK_F1);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(DialogLog(), (std::vector<std::string>{"help topic " + std::to_string(0x20055)}));
  EXPECT_TRUE(main.IsWindowEnabled()) << "the owner is enabled again";
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(Dialogs, ModelessDialogLoadsAndSavesOnRequest) {
  SettingsDialog dialog;
  DLGTEMPLATEW t = SettingsTemplate();
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dialog.CreateIndirect(t));
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_EQ(dialog.GetDlgItemText(kCount), CString(u"7"));
  EXPECT_EQ(dialog.GetDlgItemText(kRatio), CString(u"0.25"));
  EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), 1u);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadio3), 1u);
  EXPECT_EQ(dialog.SendDlgItemMessage(kList, LB_GETCURSEL), 1);
  EXPECT_EQ(dialog.SendDlgItemMessage(kCombo, CB_GETCURSEL), 1);
  EXPECT_EQ(dialog.SendDlgItemMessage(kName, EM_GETLIMITTEXT), 5) << "DDV_MaxChars limits the field";
  EXPECT_EQ(LOWORD(dialog.GetDefID()), IDOK);

  dialog.SetDlgItemText(kName, u"xyz");
  dialog.CheckRadioButton(kRadio1, kRadio3, kRadio1);
  dialog.SendDlgItemMessage(kCombo, CB_SETCURSEL, 2);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.m_name, CString(u"xyz"));
  EXPECT_EQ(dialog.m_radio, 0);
  EXPECT_EQ(dialog.m_combo, CString(u"Three"));
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(Dialogs, ModelessDialogTakesItsKeysThroughTheApplicationLoop) {
  CWinApp app(u"Dialog Test");
  SettingsDialog dialog;
  DLGTEMPLATEW t = SettingsTemplate();
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dialog.CreateIndirect(t));
  mv::input::Text(u"6");
  mv::input::Key(VK_RETURN);
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!app.PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  EXPECT_EQ(dialog.m_count, 6);
  EXPECT_EQ(dialog.m_nModalResult, IDOK);
  EXPECT_FALSE(dialog.IsWindowVisible()) << "a modeless dialog ends by hiding";
  dialog.DestroyWindow();
}

TEST_F(Dialogs, TextFieldsAreParsedStrictlyWithTheirMessages) {
  struct Case {
    const char* name;
    int control;
    const char16_t* text;
    bool ok;
    const char16_t* message;  // null: none
  };
  const Case kCases[] = {
      {"blanks around a number", kCount, u" 8 ", true, nullptr},
      {"explicit plus", kCount, u"+4", true, nullptr},
      {"trailing letters", kCount, u"4x", false, u"Please enter an integer."},
      {"empty", kCount, u"", false, u"Please enter an integer."},
      {"past int", kCount, u"99999999999", false, u"Please enter an integer."},
      {"below the range", kCount, u"-3", false, u"Please enter an integer between 1 and 10."},
      {"exponent", kRatio, u"5e-1", true, nullptr},
      {"comma decimal", kRatio, u"0,5", false, u"Please enter a number."},
      {"real out of range", kRatio, u"1.5", false, u"Please enter a number between 0 and 1."},
      {"too long", kName, u"abcdef", false, u"Please enter no more than 5 characters."},
  };
  SettingsDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(SettingsTemplate()));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dialog.m_count = 7;  // a valid start: a failed save keeps what it read before the check
    dialog.m_ratio = 0.25;
    dialog.m_name = u"abc";
    dialog.UpdateData(FALSE);
    m_messages.clear();
    dialog.SetDlgItemText(c.control, c.text);
    EXPECT_EQ(dialog.UpdateData(TRUE), c.ok ? TRUE : FALSE);
    if (c.message) {
      EXPECT_EQ(m_messages, (std::vector<std::u16string>{c.message}));
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, c.control)) << "the focus goes to the field";
      const LRESULT selection = dialog.SendDlgItemMessage(c.control, EM_GETSEL);
      EXPECT_EQ(HIWORD(static_cast<DWORD>(selection)), std::char_traits<char16_t>::length(c.text)) << "its text selected";
    } else {
      EXPECT_TRUE(m_messages.empty());
    }
  }
}

}  // namespace
