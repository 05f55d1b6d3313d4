#include "panels/table_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "panels/table_word_break.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/controls/controls.h"
#include "platform/user/clipboard.h"
#include "platform/user/headless.h"

namespace {

constexpr UINT kBoxId = 100;

// Stands for the shape table view: records the commands it receives.
class TableView : public CView {
  DECLARE_DYNCREATE(TableView)

 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};
IMPLEMENT_DYNCREATE(TableView, CView)

// Counts the system keys that reach the box's window.
class ProbeEdit : public CTableEdit {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SYSKEYDOWN) ++sysKeys;
    return CTableEdit::WindowProc(message, wParam, lParam);
  }
  int sysKeys = 0;
};

struct Selection {
  int start;
  int end;
  bool operator==(const Selection&) const = default;
};

void PrintTo(const Selection& s, std::ostream* os) { *os << "(" << s.start << ", " << s.end << ")"; }

// A main frame with the table view as its pane and the box on it.
class TableEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_frame = new CFrameWnd;
    m_frame->m_bAutoDelete = TRUE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TableView);
    ASSERT_TRUE(m_frame->CreateEx(0, nullptr, u"Table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr, &context));
    m_app.m_pMainWnd = m_frame;
    m_frame->InitialUpdateFrame(nullptr, TRUE);
    m_view = static_cast<TableView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(m_box.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 400, 22), m_frame, kBoxId));
    m_box.SendMessage(EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&mv::TableEditWordBreak));
  }
  void TearDown() override {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }

  // Runs the queue through the application's pre-translation, as its loop does.
  void Pump() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) m_app.PumpMessage();
  }
  void Press(UINT modifier, UINT vk) {
    if (modifier) mv::input::KeyDown(modifier);
    mv::input::Key(vk);
    if (modifier) mv::input::KeyUp(modifier);
    Pump();
  }
  // The box with the focus, `text` and a selection.
  void Prepare(const char16_t* text, Selection selection) {
    m_box.SetFocus();
    m_box.SetWindowText(text);
    m_box.SendMessage(EM_SETSEL, static_cast<WPARAM>(selection.start), selection.end);
    m_view->commands.clear();
    m_box.sysKeys = 0;
    SetClipboardText(u"");
  }
  Selection Sel() const {
    DWORD start = 0;
    DWORD end = 0;
    m_box.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }
  std::u16string Text() const { return std::u16string(m_box.GetWindowText()); }

  void SetClipboardText(std::u16string_view text) {
    ASSERT_TRUE(::OpenClipboard(m_frame->GetSafeHwnd()));
    ::EmptyClipboard();
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    mv::SetClipboardBytes(CF_UNICODETEXT, std::move(bytes));
    ::CloseClipboard();
  }
  std::u16string ClipboardText() const {
    if (!::OpenClipboard(m_frame->GetSafeHwnd())) return u"<not open>";
    const auto bytes = mv::GetClipboardBytes(CF_UNICODETEXT);
    ::CloseClipboard();
    std::u16string text;
    for (std::size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
      const auto c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
      if (!c) break;
      text.push_back(c);
    }
    return text;
  }

  mv::FakeClock m_clock;
  mv::ScopedClock m_scopedClock{m_clock};
  CWinApp m_app{u"Table Edit Test"};
  CFrameWnd* m_frame = nullptr;
  TableView* m_view = nullptr;
  ProbeEdit m_box;
};

struct KeyCase {
  const char* name;
  const char16_t* text;
  Selection sel;
  UINT modifier;  // 0, VK_SHIFT, VK_CONTROL or VK_MENU, held around the key
  UINT vk;
  const char16_t* wantText;
  Selection wantSel;
  std::vector<UINT> wantCommands;  // what the view received
  bool wantViewFocus;
  const char16_t* wantClipboard;  // after emptying it first
  int wantSysKeys;                // system keys that reached the box
};

TEST_F(TableEditTest, KeysWorkTheActiveView) {
  const std::vector<KeyCase> kCases = {
      {"Enter applies", u"=A+1", {4, 4}, 0, VK_RETURN, u"=A+1", {4, 4}, {mv::kTableApplyCommand}, false, u"", 0},
      {"Escape cancels and returns to the view", u"=A+1", {1, 2}, 0, VK_ESCAPE, u"=A+1", {1, 2},
       {mv::kTableCancelCommand}, true, u"", 0},
      {"Delete takes the character after the caret", u"abc", {1, 1}, 0, VK_DELETE, u"ac", {1, 1}, {}, false, u"", 0},
      {"Delete at the end changes nothing", u"abc", {3, 3}, 0, VK_DELETE, u"abc", {3, 3}, {}, false, u"", 0},
      {"Delete takes only the selection", u"abcd", {1, 3}, 0, VK_DELETE, u"ad", {1, 1}, {}, false, u"", 0},
      {"Backspace takes one character before the caret", u"abc", {2, 2}, 0, VK_BACK, u"ac", {1, 1}, {}, false, u"",
       0},
      {"Backspace at the start changes nothing", u"abc", {0, 0}, 0, VK_BACK, u"abc", {0, 0}, {}, false, u"", 0},
      {"Backspace takes only the selection", u"abcd", {1, 3}, 0, VK_BACK, u"ad", {1, 1}, {}, false, u"", 0},
      // U+10437 outside the basic plane: two units that go together.
      {"Delete takes a whole surrogate pair", u"a\U00010437b", {1, 1}, 0, VK_DELETE, u"ab", {1, 1}, {}, false, u"",
       0},
      {"Backspace takes a whole surrogate pair", u"a\U00010437b", {3, 3}, 0, VK_BACK, u"ab", {1, 1}, {}, false,
       u"", 0},
      {"Delete from between the halves takes both", u"a\U00010437b", {2, 2}, 0, VK_DELETE, u"ab", {1, 1}, {}, false,
       u"", 0},
      {"Backspace from between the halves takes both", u"a\U00010437b", {2, 2}, 0, VK_BACK, u"ab", {1, 1}, {},
       false, u"", 0},
      {"Backspace after two pairs takes one", u"\U00010437\U00010437", {4, 4}, 0, VK_BACK, u"\U00010437", {2, 2},
       {}, false, u"", 0},
      {"Shift+Delete cuts the selection", u"abcd", {1, 3}, VK_SHIFT, VK_DELETE, u"ad", {1, 1}, {}, false, u"bc", 0},
      {"Shift+Delete without a selection keeps all", u"abcd", {2, 2}, VK_SHIFT, VK_DELETE, u"abcd", {2, 2},
       {}, false, u"", 0},
      {"system keys are swallowed", u"abc", {1, 1}, VK_MENU, 'X', u"abc", {1, 1}, {}, false, u"", 0},
      {"arrows move as usual", u"abc", {2, 2}, 0, VK_LEFT, u"abc", {1, 1}, {}, false, u"", 0},
      {"Ctrl+Right stops at the next operator", u"=SUM(A1,B2)*2", {1, 1}, VK_CONTROL, VK_RIGHT, u"=SUM(A1,B2)*2",
       {4, 4}, {}, false, u"", 0},
      {"a comma is no word break", u"=SUM(A1,B2)*2", {5, 5}, VK_CONTROL, VK_RIGHT, u"=SUM(A1,B2)*2", {10, 10}, {},
       false, u"", 0},
      {"Ctrl+Left stops after the operator", u"=SUM(A1,B2)*2", {10, 10}, VK_CONTROL, VK_LEFT, u"=SUM(A1,B2)*2",
       {5, 5}, {}, false, u"", 0},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(c.text, c.sel);
    Press(c.modifier, c.vk);
    EXPECT_EQ(Text(), c.wantText);
    EXPECT_EQ(Sel(), c.wantSel);
    EXPECT_EQ(m_view->commands, c.wantCommands);
    EXPECT_EQ(::GetFocus(), c.wantViewFocus ? m_view->GetSafeHwnd() : m_box.GetSafeHwnd());
    EXPECT_EQ(ClipboardText(), c.wantClipboard);
    EXPECT_EQ(m_box.sysKeys, c.wantSysKeys);
  }
}

TEST_F(TableEditTest, WithoutAnActiveViewKeysTakeTheNormalWay) {
  m_frame->SetActiveView(nullptr);
  const std::vector<KeyCase> kCases = {
      {"Enter sends nothing", u"=A+1", {4, 4}, 0, VK_RETURN, u"=A+1", {4, 4}, {}, false, u"", 0},
      {"Escape sends nothing and keeps the focus", u"=A+1", {1, 2}, 0, VK_ESCAPE, u"=A+1", {1, 2}, {}, false, u"", 0},
      {"Delete as the edit does it", u"abc", {1, 1}, 0, VK_DELETE, u"ac", {1, 1}, {}, false, u"", 0},
      {"Backspace as the edit does it", u"abc", {2, 2}, 0, VK_BACK, u"ac", {1, 1}, {}, false, u"", 0},
      {"system keys reach the box", u"abc", {1, 1}, VK_MENU, 'X', u"abc", {1, 1}, {}, false, u"", 2},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(c.text, c.sel);
    Press(c.modifier, c.vk);
    EXPECT_EQ(Text(), c.wantText);
    EXPECT_EQ(Sel(), c.wantSel);
    EXPECT_TRUE(m_view->commands.empty());
    EXPECT_EQ(::GetFocus(), m_box.GetSafeHwnd());
    EXPECT_EQ(m_box.sysKeys, c.wantSysKeys);
  }
}

TEST_F(TableEditTest, FocusPutsTheCaretAtTheEnd) {
  Prepare(u"=Width*2", {1, 3});
  m_view->SetFocus();
  m_box.SetFocus();
  EXPECT_EQ(Sel(), (Selection{8, 8}));
}

TEST_F(TableEditTest, DoubleClickSelectsOneOperand) {
  Prepare(u"=SUM(A1,B2)*2", {0, 0});
  const auto at = static_cast<DWORD>(m_box.SendMessage(EM_POSFROMCHAR, 6));  // the "1" of A1
  m_box.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 4));
  EXPECT_EQ(Sel(), (Selection{5, 10})) << "the comma joins both arguments";
}

TEST_F(TableEditTest, CutMovesTheSelectionToTheClipboard) {
  Prepare(u"=Height/2", {1, 7});
  EXPECT_EQ(m_box.Cut(), 0);
  EXPECT_EQ(Text(), u"=/2");
  EXPECT_EQ(ClipboardText(), u"Height");

  // A read-only box keeps its text; the clipboard is not touched.
  Prepare(u"=Height/2", {1, 7});
  m_box.SendMessage(EM_SETREADONLY, TRUE);
  m_box.Cut();
  EXPECT_EQ(Text(), u"=Height/2");
  EXPECT_EQ(ClipboardText(), u"");
}

}  // namespace
