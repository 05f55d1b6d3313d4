// The source view's editing on the headless window system: block indent
// and unindent, the indentation carried to a new line, going to a line,
// and the #INCLUDE directive helpers of the script editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_preview.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/rich_edit.h"
#include "platform/user/headless.h"
#include "script/editor/basic_view.h"

namespace {

class RichEditViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(800, 600);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &m_parent, 1));
    ASSERT_NE(m_view.GetEditWindow(), nullptr);
    mv::PumpMessages();
  }
  void TearDown() override {
    m_view.DestroyWindow();
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }
  void Type(const std::u16string& text) {
    for (char16_t c : text) ::SendMessageW(m_view.GetEditWindow(), WM_CHAR, c, 0);
  }
  void Key(UINT key) { ::SendMessageW(m_view.GetEditWindow(), WM_KEYDOWN, key, 0); }

  CWnd m_parent;
  CMVRichEditView m_view;
};

TEST_F(RichEditViewTest, TabIndentsTheSelectedLinesAndShiftTabTakesOneTabBack) {
  m_view.SetText(u"a\r\nb\r\nc\r\nd");
  // Three lines, the selection ending at the start of the fourth: that
  // line is not indented.
  m_view.SetSelection(0, m_view.LineStart(3));
  Key(VK_TAB);
  Type(u"\t");  // the character after the key is swallowed
  EXPECT_EQ(m_view.GetText(), u"\ta\r\n\tb\r\n\tc\r\nd");
  EXPECT_TRUE(m_view.IsTextModified());
  int start = 0, end = 0;
  m_view.GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, m_view.LineStart(3)) << "the selection covers the indented lines";
  m_view.IndentSelection();
  EXPECT_TRUE(m_view.UnindentSelection());
  EXPECT_EQ(m_view.GetText(), u"\ta\r\n\tb\r\n\tc\r\nd");
  m_view.UnindentSelection();
  m_view.UnindentSelection();
  EXPECT_EQ(m_view.GetText(), u"a\r\nb\r\nc\r\nd") << "a line without a leading tab stays";
  // A selection inside one line: Tab goes to the control as a character.
  m_view.SetSelection(0, 0);
  EXPECT_FALSE(m_view.IndentSelection());
}

TEST_F(RichEditViewTest, EnterRepeatsTheTabsOfTheLineAbove) {
  m_view.SetText(u"");
  Type(u"\t\tIf x Then\r");
  Type(u"y");
  EXPECT_EQ(m_view.GetText(), u"\t\tIf x Then\r\n\t\ty");
  Type(u"\rEnd");
  EXPECT_EQ(m_view.LineText(2), u"\t\tEnd");
}

TEST_F(RichEditViewTest, GoToLineClampsAndZeroKeepsTheCaretLine) {
  m_view.SetText(u"one\r\ntwo\r\nthree\r\nfour");
  struct Case {
    int asked;
    int caretLine;
  };
  const Case cases[] = {{2, 1}, {-5, 0}, {4, 3}, {99, 3}};
  for (const Case& c : cases) {
    m_view.GoToLine(c.asked);
    EXPECT_EQ(m_view.CaretLine(), c.caretLine) << "line " << c.asked;
  }
  m_view.SetSelection(m_view.LineStart(2) + 2, m_view.LineStart(2) + 2);
  m_view.GoToLine(0);
  int start = 0, end = 0;
  m_view.GetSelection(start, end);
  EXPECT_EQ(start, m_view.LineStart(2)) << "the start of the caret's own line";
}

TEST_F(RichEditViewTest, UndoTakesBackOneWordAtATime) {
  m_view.SetText(u"");
  Type(u"Dim x");
  EXPECT_TRUE(m_view.UndoEdit());
  EXPECT_EQ(m_view.GetText(), u"Dim ");
}

TEST(IncludeDirective, NameAndSpanOfTheDirective) {
  struct Case {
    const char16_t* line;
    const char16_t* name;
    std::size_t begin, end;  // 0, 0: no complete directive
  };
  const Case cases[] = {
      {u"#include \"lib.mvb\" ' shared code", u"lib.mvb", 0, 18},
      {u"  #INCLUDE \"a b.mvb\"", u"a b.mvb", 2, 20},
      {u"#Include \"open", u"", 0, 0},
      {u"#INCLUDE", u"", 0, 0},
      {u"Print \"#INCLUDE\"", u"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)).c_str());
    EXPECT_EQ(mv::IncludeNameOf(c.line), c.name);
    std::size_t begin = 0, end = 0;
    const bool found = mv::IncludeDirectiveSpan(c.line, begin, end);
    EXPECT_EQ(found, c.end != 0);
    if (found) {
      EXPECT_EQ(begin, c.begin);
      EXPECT_EQ(end, c.end);
    }
  }
  EXPECT_FALSE(mv::HasIncludeWord(u"#INCLUDE")) << "the keyword alone is too short";
  EXPECT_TRUE(mv::HasIncludeWord(u"#include x"));
}

// Printing: the lines in order, a line wider than the page broken at the
// right margin with nothing lost, tabs set out, pages counted from the
// page's height.
TEST_F(RichEditViewTest, PrintedPagesHoldEveryCharacterInOrder) {
  std::u16string text;
  for (int i = 0; i < 150; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
  const std::u16string longLine(400, u'x');
  text += u"\tend " + longLine;
  m_view.SetText(text);
  CDC printer;
  printer.Attach(::CreateCompatibleDC(nullptr));
  CPrintInfo info;
  m_view.OnBeginPrinting(&printer, &info);
  const UINT pages = m_view.PrintedPageCount();
  EXPECT_GT(pages, 1u);
  EXPECT_EQ(info.GetMaxPage(), pages);
  std::vector<std::u16string> printed;
  for (UINT page = 1; page <= pages; ++page) {
    const std::vector<std::u16string> lines = m_view.PrintedPage(page);
    EXPECT_FALSE(lines.empty()) << page;
    if (page < pages) {
      EXPECT_EQ(lines.size(), m_view.PrintedPage(1).size()) << "full pages but the last";
    }
    printed.insert(printed.end(), lines.begin(), lines.end());
    info.m_nCurPage = page;
    m_view.OnPrint(&printer, &info);
  }
  EXPECT_TRUE(m_view.PrintedPage(pages + 1).empty());
  ASSERT_GT(printed.size(), 151u) << "the long line is broken";
  EXPECT_EQ(printed[0], u"line a");
  EXPECT_EQ(printed[149], u"line t");
  std::u16string tail;
  for (std::size_t i = 150; i < printed.size(); ++i) tail += printed[i];
  EXPECT_EQ(tail, u"    end " + longLine) << "the tab set out, nothing of the line lost";
  ::DeleteDC(printer.Detach());
}

}  // namespace
