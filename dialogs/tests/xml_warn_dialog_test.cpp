// The XML warnings dialog: the collected lines shown read-only, the check
// box read back by the caller, nothing shown without lines or a set flag.
#include "dialogs/xml_warn_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/user/headless.h"

namespace {

class XmlWarnDialog : public mvtest::DialogTest {
 protected:
  static std::u16string Text(HWND dialog, int id) {
    char16_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
  }
  // The check box's mnemonic, typed while the text has the focus.
  static void ToggleShowAgain() {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key('S');
    mv::input::KeyUp(VK_MENU);
  }
};

TEST_F(XmlWarnDialog, ShowsTheLinesReadOnlyAndReplacesThemWhenOpen) {
  CMVXmlWarnDlg dialog;
  dialog.SetMessage(u"Line 3: Unknown element \"Foo\"\nLine 9: Formula \"=1+\" does not compile\n");
  ASSERT_TRUE(dialog.Create(kXmlWarnTemplateId));
  HWND hwnd = dialog.GetSafeHwnd();
  // One line of the box per collected line.
  EXPECT_EQ(Text(hwnd, kXmlWarnTextId), u"Line 3: Unknown element \"Foo\"\r\nLine 9: Formula \"=1+\" does not compile\r\n");
  EXPECT_NE(GetWindowLongPtrW(GetDlgItem(hwnd, kXmlWarnTextId), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(IsDlgButtonChecked(hwnd, kXmlWarnShowAgainId), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(GetDlgItem(hwnd, IDOK), nullptr) << "Close is the only button";
  dialog.SetMessage(u"Line 1: other\n");
  EXPECT_EQ(Text(hwnd, kXmlWarnTextId), u"Line 1: other\r\n");
  dialog.DestroyWindow();
}

// A reader's message for a damaged file reads on one line of the box.
TEST_F(XmlWarnDialog, ADamagedFilesMessageFitsOnALine) {
  const std::u16string line =
      u"Error [Line 1]: Parsing error occures. Line 1: Premature end of data in tag Pages line 1";
  CMVXmlWarnDlg dialog;
  dialog.SetMessage(line + u"\n");
  ASSERT_TRUE(dialog.Create(kXmlWarnTemplateId));
  HWND edit = GetDlgItem(dialog.GetSafeHwnd(), kXmlWarnTextId);
  ASSERT_NE(edit, nullptr);
  RECT client{};
  GetClientRect(edit, &client);
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size));
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  EXPECT_LT(size.cx, client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  dialog.DestroyWindow();
}

// Close, Esc and Enter all end with Cancel and keep the box's state.
TEST_F(XmlWarnDialog, ClosingKeepsTheCheckBoxState) {
  struct Case {
    bool start;
    bool toggle;
    UINT closeKey;
    bool expected;
  } cases[] = {{true, true, VK_ESCAPE, false}, {true, false, VK_RETURN, true}, {false, true, VK_ESCAPE, true}};
  for (const Case& c : cases) {
    CMVXmlWarnDlg dialog;
    dialog.SetMessage(u"Line 1: warning\n");
    dialog.m_showAgain = c.start;
    if (c.toggle) ToggleShowAgain();
    mv::input::Key(c.closeKey);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_showAgain, c.expected) << c.start << c.toggle;
  }
}

TEST_F(XmlWarnDialog, CallerShowsOnlyCollectedLinesUnderASetFlagAndStoresTheBox) {
  // Nothing collected or reports off: no dialog (the Esc queued here would
  // otherwise end it) and the flag untouched.
  bool report = true;
  mv::ShowXmlWarnings(u"", report);
  EXPECT_TRUE(report);
  bool off = false;
  mv::ShowXmlWarnings(u"Line 1: warning\n", off);
  EXPECT_FALSE(off);

  ToggleShowAgain();
  mv::input::Key(VK_ESCAPE);
  mv::ShowXmlWarnings(u"Line 1: warning\n", report);
  EXPECT_FALSE(report);
}

}  // namespace
