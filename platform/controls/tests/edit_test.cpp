#include "platform/controls/tests/controls_test_support.h"
#include "platform/controls/rich_edit.h"

#include <string_view>

namespace mv::testing {
namespace {

using Edit = ControlTest;

std::pair<int, int> Sel(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

TEST_F(Edit, TypingNotifiesUpdateThenChangePerCharacter) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL | WS_BORDER, 5, 10, 10, 200, 22);
  ClickOn(e);
  EXPECT_EQ(Codes(5), (std::vector<WORD>{EN_SETFOCUS}));
  Notes().clear();
  Type(u"ab");
  EXPECT_EQ(Text(e), u"ab");
  EXPECT_EQ(Codes(5), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
  // Setting the text notifies too, and starts afresh: no undo, not modified.
  Notes().clear();
  SetWindowTextW(e, u"set");
  EXPECT_EQ(Codes(5), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  SetFocus(m_parent);
  EXPECT_EQ(Codes(5).back(), EN_KILLFOCUS);
}

TEST_F(Edit, UndoTakesBackARunOfTypingAndUndoAgainRedoes) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, 1, 10, 10, 200, 22, u"x");
  SetFocus(e);
  Keys({VK_END});
  Type(u"abc def");
  EXPECT_EQ(Text(e), u"xabc def");
  SendMessageW(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), u"x");
  SendMessageW(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), u"xabc def");
  EXPECT_EQ(Sel(e), std::make_pair(1, 8));  // the text brought back is selected

  // A caret move ends the run: only what was typed after it goes.
  Keys({VK_END, VK_LEFT});
  Type(u"!");
  Chord(VK_CONTROL, 'Z');
  EXPECT_EQ(Text(e), u"xabc def");
  // Backspaces in a row are one step too.
  Keys({VK_END, VK_BACK, VK_BACK, VK_BACK});
  EXPECT_EQ(Text(e), u"xabc ");
  SendMessageW(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), u"xabc def");
  SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(e, EM_UNDO, 0, 0));
}

TEST_F(Edit, SelectionByKeysAndEmSetSel) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, 1, 10, 10, 200, 22, u"one two  three");
  SetFocus(e);
  struct Case { const char* name; std::pair<int, int> set; std::vector<std::pair<UINT, UINT>> keys; std::pair<int, int> want; };
  const Case kCases[] = {
      {"select all", {0, -1}, {}, {0, 14}},
      {"reversed range reads normalised", {5, 2}, {}, {2, 5}},
      {"shift right extends from the anchor", {3, 3}, {{VK_SHIFT, VK_RIGHT}, {VK_SHIFT, VK_RIGHT}}, {3, 5}},
      {"left collapses to the start", {2, 6}, {{0, VK_LEFT}}, {2, 2}},
      {"ctrl right jumps past word and blanks", {0, 0}, {{VK_CONTROL, VK_RIGHT}}, {4, 4}},
      {"ctrl right again", {4, 4}, {{VK_CONTROL, VK_RIGHT}}, {9, 9}},
      {"ctrl left to word start", {11, 11}, {{VK_CONTROL, VK_LEFT}}, {9, 9}},
      {"ctrl shift left selects the word", {14, 14}, {{VK_CONTROL, 0}, {VK_SHIFT, VK_LEFT}}, {9, 14}},
      {"home and shift end", {5, 5}, {{0, VK_HOME}, {VK_SHIFT, VK_END}}, {0, 14}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(c.set.first), c.set.second);
    std::vector<UINT> held;
    for (auto [modifier, vk] : c.keys) {
      if (modifier) {
        input::KeyDown(modifier);
        held.push_back(modifier);
      }
      if (vk) input::Key(vk);
    }
    for (UINT m : held) input::KeyUp(m);
    PumpMessages();
    EXPECT_EQ(Sel(e), c.want);
  }
  EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), LRESULT(MAKELONG(0, 14)));
}

// The delimiters of a formula box: a move left stops just after the nearest
// delimiter before the caret, a move right at the next delimiter.
int FormulaBreak(LPWSTR text, int current, int length, int code) {
  auto delim = [](char16_t c) { return std::u16string_view(u" \"()*+-./;<=>\\").find(c) != std::u16string_view::npos; };
  switch (code) {
    case WB_ISDELIMITER: return current < length && delim(text[current]);
    case WB_LEFT: {
      int i = current - 1;
      while (i > 0 && !delim(text[i - 1])) --i;
      return std::max(i, 0);
    }
    default: {
      int i = current;
      if (i > 0 && delim(text[i - 1])) return i;
      while (i < length && !delim(text[i])) ++i;
      return i;
    }
  }
}

TEST_F(Edit, WordBreakProcedureDrivesWordMovesAndDoubleClick) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, 1, 10, 10, 300, 22, u"Width*2+Height");
  SendMessageW(e, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&FormulaBreak));
  EXPECT_EQ(SendMessageW(e, EM_GETWORDBREAKPROC, 0, 0), reinterpret_cast<LRESULT>(&FormulaBreak));
  SetFocus(e);
  SendMessageW(e, EM_SETSEL, 0, 0);
  Chord(VK_CONTROL, VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));  // at '*'
  SendMessageW(e, EM_SETSEL, 14, 14);
  Chord(VK_CONTROL, VK_LEFT);
  EXPECT_EQ(Sel(e), std::make_pair(8, 8));  // just after '+'
  Chord(VK_CONTROL, VK_LEFT);  // the procedure answers the caret itself: one further
  EXPECT_EQ(Sel(e), std::make_pair(6, 6));
  Chord(VK_CONTROL, VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(7, 7));

  // Double-click inside "Height" selects it.
  const LRESULT at = SendMessageW(e, EM_POSFROMCHAR, 10, 0);
  RECT r;
  GetWindowRect(e, &r);
  const int x = r.left + GET_X_LPARAM(at) + 2, y = r.top + GET_Y_LPARAM(at) + 5;
  input::Click(x, y);
  m_clock.Advance(50);
  input::Click(x, y);
  PumpMessages();
  EXPECT_EQ(Sel(e), std::make_pair(8, 14));
}

TEST_F(Edit, LimitReadOnlyNumberAndCase) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, 1, 10, 10, 200, 22);
  SendMessageW(e, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 3);
  SetFocus(e);
  Notes().clear();
  Type(u"abcd");
  EXPECT_EQ(Text(e), u"abc");
  const auto codes = Codes(1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
  EXPECT_EQ(codes.back(), EN_MAXTEXT);

  EXPECT_TRUE(SendMessageW(e, EM_SETREADONLY, TRUE, 0));
  EXPECT_TRUE(GetWindowLongPtrW(e, GWL_STYLE) & ES_READONLY);
  Keys({VK_BACK, VK_DELETE});
  Type(u"z");
  EXPECT_EQ(Text(e), u"abc");
  SetWindowTextW(e, u"program");  // the program still may
  EXPECT_EQ(Text(e), u"program");

  HWND number = Make(WC_EDIT, ES_NUMBER | ES_AUTOHSCROLL, 2, 10, 40, 200, 22);
  SetFocus(number);
  Type(u"1a2-3");
  EXPECT_EQ(Text(number), u"123");
  HWND upper = Make(WC_EDIT, ES_UPPERCASE | ES_AUTOHSCROLL, 3, 10, 70, 200, 22);
  SetFocus(upper);
  Type(u"MixEd");
  EXPECT_EQ(Text(upper), u"MIXED");
}

TEST_F(Edit, SingleLineWithoutScrollingKeepsToItsWidth) {
  HWND e = Make(WC_EDIT, 0, 1, 10, 10, 40, 22);
  SetFocus(e);
  Notes().clear();
  Type(u"wwwwwwwwwwwwwwwwwwww");
  const int kept = GetWindowTextLengthW(e);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 20);
  const auto codes = Codes(1);
  EXPECT_EQ(codes.back(), EN_MAXTEXT);
}

TEST_F(Edit, MultiLineLinesAndNavigation) {
  HWND e = Make(WC_EDIT, ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN, 1, 10, 10, 300, 200);
  SetFocus(e);
  Type(u"first");
  Keys({VK_RETURN});
  Type(u"second line");
  Keys({VK_RETURN});
  Type(u"3");
  EXPECT_EQ(Text(e), u"first\r\nsecond line\r\n3");
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 8, 0), 11);
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 20, 0), 2);
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 2);  // the caret's line
  char16_t buffer[16] = {};
  buffer[0] = 6;  // capacity goes in the first word
  EXPECT_EQ(SendMessageW(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_EQ(std::u16string(buffer, 6), u"second");

  // Up keeps the column as near as the line allows; Left over a line break is one step.
  Keys({VK_UP});
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
  Keys({VK_HOME, VK_LEFT});
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  Keys({VK_DELETE});  // joins the lines: the break goes as one
  EXPECT_EQ(Text(e), u"firstsecond line\r\n3");
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

TEST_F(Edit, MultiLineWrapsAtBlanksWhenItCannotScroll) {
  HWND e = Make(WC_EDIT, ES_MULTILINE, 1, 10, 10, 80, 200);
  SetWindowTextW(e, u"alpha beta gamma delta epsilon");
  const LRESULT lines = SendMessageW(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  for (LRESULT li = 1; li < lines; ++li) {
    const LRESULT start = SendMessageW(e, EM_LINEINDEX, static_cast<WPARAM>(li), 0);
    EXPECT_EQ(Text(e)[static_cast<std::size_t>(start) - 1], u' ') << "line " << li << " starts after a blank";
  }
}

TEST_F(Edit, ClipboardAndSingleLinePasteStopsAtLineBreak) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, 1, 10, 10, 200, 22, u"hello world");
  SetFocus(e);
  SendMessageW(e, EM_SETSEL, 0, 5);
  Chord(VK_CONTROL, 'X');
  EXPECT_EQ(Text(e), u" world");
  Keys({VK_END});
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(Text(e), u" worldhello");

  ASSERT_TRUE(OpenClipboard(m_parent));
  EmptyClipboard();
  const std::u16string two = u"top\r\nbottom";
  std::vector<std::uint8_t> bytes;
  for (char16_t c : two) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  SetClipboardBytes(CF_UNICODETEXT, bytes);
  CloseClipboard();
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), u"top");

  HWND password = Make(WC_EDIT, ES_PASSWORD | ES_AUTOHSCROLL, 2, 10, 40, 200, 22, u"secret");
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), LRESULT(u'*'));
  SendMessageW(password, EM_SETSEL, 0, -1);
  SendMessageW(password, WM_COPY, 0, 0);  // never leaves the box
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), u"top");
}

TEST_F(Edit, MouseClickAndDragSelect) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, 1, 10, 10, 300, 22, u"abcdefghij");
  RECT r;
  GetWindowRect(e, &r);
  auto screenOf = [&](int index) {
    const LRESULT at = SendMessageW(e, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return POINT{r.left + GET_X_LPARAM(at), r.top + GET_Y_LPARAM(at) + 5};
  };
  for (int i : {0, 3, 10}) {
    const LRESULT back = SendMessageW(e, EM_CHARFROMPOS, 0,
                                      MAKELPARAM(GET_X_LPARAM(SendMessageW(e, EM_POSFROMCHAR, i, 0)), 5));
    EXPECT_EQ(LOWORD(back), i);
  }
  const POINT from = screenOf(2), to = screenOf(7);
  input::MoveTo(from.x, from.y);
  input::Press();
  input::MoveTo(to.x, to.y);
  input::Release();
  PumpMessages();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), std::make_pair(2, 7));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageW(e, EM_POSFROMCHAR, 11, 0), -1);
}

TEST_F(Edit, F1AsksForHelpThroughDefWindowProc) {
  RegisterRichEditClass();
  struct Case {
    const char* label;
    const char16_t* className;
    DWORD style;
  };
  const Case cases[] = {
      {"single line", WC_EDIT, ES_AUTOHSCROLL},
      {"multi-line", WC_EDIT, ES_MULTILINE | ES_WANTRETURN},
      {"read-only", WC_EDIT, ES_AUTOHSCROLL | ES_READONLY},
      {"rich edit", u"RichEdit20W", ES_MULTILINE},
      {"list box", WC_LISTBOX, LBS_NOTIFY},
  };
  int id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HWND e = Make(c.className, c.style, ++id, 10, 10, 200, 60, u"text");
    ClickOn(e);
    std::vector<int> helpFrom;
    OnParent() = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_HELP) helpFrom.push_back(reinterpret_cast<const HELPINFO*>(lp)->iCtrlId);
      return std::nullopt;
    };
    input::Key(VK_F1);
    PumpMessages();
    EXPECT_EQ(helpFrom, std::vector<int>{id});
    if (std::u16string_view(c.className) == WC_EDIT) {
      EXPECT_EQ(Text(e), u"text");  // the key changed nothing
      // Keys the edit uses are still its own.
      input::Key(VK_END);
      PumpMessages();
      EXPECT_EQ(Sel(e), std::make_pair(4, 4));
    } else {
      input::Key(VK_END);
      PumpMessages();
    }
    EXPECT_EQ(helpFrom.size(), 1u);
    OnParent() = nullptr;
    DestroyWindow(e);
  }
}

}  // namespace
}  // namespace mv::testing
