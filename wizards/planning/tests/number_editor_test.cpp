// The number box of the grid's editors: which typed characters it lets
// through, typed as the dialog's message loop delivers them.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "wizards/planning/grid_editors.h"

namespace mv::wizards {
namespace {

class NumberEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    InitCommonControls();
    m_parent.m_hWnd = ::CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_editor.CreateHidden(m_parent, ES_AUTOHSCROLL));
  }
  void TearDown() override {
    m_editor.DestroyWindow();
    ::DestroyWindow(m_parent.m_hWnd);
    m_parent.m_hWnd = nullptr;
    mv::ResetWindowSystem();
  }
  // Each character as the loop hands it on: through pre-translation, then
  // to the control unless swallowed.
  void Type(std::u16string_view characters) {
    for (char16_t c : characters) {
      MSG msg{m_editor.m_hWnd, WM_CHAR, c, 0, 0, {}};
      if (!m_editor.PreTranslateMessage(&msg)) ::SendMessageW(m_editor.m_hWnd, WM_CHAR, c, 0);
    }
  }
  std::u16string Text() { return m_editor.GetWindowText().Str(); }

  CWnd m_parent;
  CNumberEditorCtrl m_editor;
};

TEST_F(NumberEditor, PercentBoxTakesDecimalsWithinItsRange) {
  m_editor.SetFloat(true, 2);
  m_editor.SetRange(0, 100);
  m_editor.SetRangeEnabled(true, true);
  m_editor.SetSuffix(u"%");
  m_editor.SetValue(99.5);
  EXPECT_EQ(Text(), u"99.50");
  m_editor.SetSel(5, 5);
  Type(u"1");  // typing does not limit the decimals
  EXPECT_EQ(Text(), u"99.501");
  EXPECT_DOUBLE_EQ(m_editor.GetValue(), 99.501);

  m_editor.SetSel(0, -1);
  Type(u"101");  // 101 is past the maximum
  EXPECT_EQ(Text(), u"10");
  Type(u".5.%-");  // a second point, the per-cent sign and a minus are refused
  EXPECT_EQ(Text(), u"10.5");
  m_editor.SetValue(250);
  EXPECT_EQ(Text(), u"100.00");

  // An emptied box keeps the last accepted value.
  m_editor.SetSel(0, -1);
  Type(u"\b");
  EXPECT_EQ(Text(), u"");
  EXPECT_DOUBLE_EQ(m_editor.GetValue(), 100);
}

TEST_F(NumberEditor, DurationBoxTakesWholeNumbersFromZero) {
  m_editor.SetFloat(false, 0);
  m_editor.SetValue(-4);  // no bounds yet
  EXPECT_EQ(Text(), u"-4");
  m_editor.SetRange(0, 0);
  m_editor.SetRangeEnabled(true, false);  // the minimum moves to the value first
  m_editor.SetValue(-9);
  EXPECT_EQ(Text(), u"-4");
  m_editor.SetRange(0, 0);
  m_editor.SetValue(3.9);
  EXPECT_EQ(Text(), u"3");

  struct Case {
    int character;
    std::u16string text;
    int selectionStart, selectionEnd;
  };
  const Case starts[] = {{'7', u"7", 1, 1}, {'a', u"3", 0, 1}, {0, u"3", 0, 1}, {'-', u"3", 0, 1}};
  for (const Case& c : starts) {
    m_editor.SetValue(3);
    m_editor.StartWith(c.character);
    int start = -1, end = -1;
    m_editor.GetSel(start, end);
    EXPECT_EQ(Text(), c.text) << c.character;
    EXPECT_EQ(start, c.selectionStart) << c.character;
    EXPECT_EQ(end, c.selectionEnd) << c.character;
  }
  m_editor.SetSel(0, -1);
  Type(u"-x.12");  // a minus below a minimum of 0 in use, letters and a point
  EXPECT_EQ(Text(), u"12");
}

}  // namespace
}  // namespace mv::wizards
