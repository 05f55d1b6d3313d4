#include "platform/controls/rich_edit.h"

#include <cstdio>
#include <filesystem>

#include "platform/controls/rich_text.h"
#include "platform/controls/tests/controls_test_support.h"
#include "platform/gdi/gdi_cairo.h"

namespace mv::testing {
namespace {

constexpr int kId = 7;

class RichEditTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RegisterRichEditClass();
    m_edit = Make(RICHEDIT_CLASSW, ES_MULTILINE | WS_VSCROLL, kId, 10, 10, 300, 200);
    SetFocus(m_edit);
    PumpMessages();
  }
  LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(m_edit, m, w, l); }
  std::u16string All() {
    std::u16string out(static_cast<std::size_t>(Send(WM_GETTEXTLENGTH)) + 1, u'\0');
    out.resize(static_cast<std::size_t>(Send(WM_GETTEXT, out.size(), reinterpret_cast<LPARAM>(out.data()))));
    return out;
  }
  CHARRANGE Sel() {
    CHARRANGE r{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  void Select(LONG a, LONG b) {
    CHARRANGE r{a, b};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  CHARFORMAT2W Format(WPARAM scope = SCF_SELECTION) {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    Send(EM_GETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
  LONG FindText(const char16_t* what, WPARAM flags, LONG from = 0, LONG to = -1) {
    FINDTEXTEXW ft{{from, to}, what, {}};
    return static_cast<LONG>(Send(EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&ft)));
  }
  static DWORD Collect(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(cb));
    *pcb = cb;
    return 0;
  }
  struct Source {
    std::string bytes;
    std::size_t pos = 0;
  };
  static DWORD Feed(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* src = reinterpret_cast<Source*>(cookie);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(cb), src->bytes.size() - src->pos);
    std::copy_n(src->bytes.data() + src->pos, n, buffer);
    src->pos += n;
    *pcb = static_cast<LONG>(n);
    return 0;
  }
  std::string StreamOut(WPARAM format) {
    std::string out;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0, Collect};
    Send(EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es));
    return out;
  }
  LRESULT StreamIn(WPARAM format, std::string bytes) {
    Source src{std::move(bytes)};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&src), 0, Feed};
    return Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
  }

  HWND m_edit = nullptr;
};

TEST_F(RichEditTest, TypingUndoesWordByWordAndRedoes) {
  Type(u"hello world");
  Keys({VK_RETURN});
  Type(u"again");
  EXPECT_EQ(All(), u"hello world\r\nagain");
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), 18);
  EXPECT_EQ(Sel().cpMin, 17);  // CR counts as one position
  EXPECT_EQ(Send(EM_GETUNDONAME), UID_TYPING);
  // A word with the separator before it is one step: "\ragain", " world", "hello".
  const std::u16string steps[] = {u"hello world", u"hello", u""};
  for (const std::u16string& want : steps) {
    ASSERT_TRUE(Send(EM_CANUNDO));
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(All(), want);
  }
  EXPECT_FALSE(Send(EM_CANUNDO));
  EXPECT_TRUE(Send(EM_REDO));
  EXPECT_TRUE(Send(EM_REDO));
  EXPECT_EQ(All(), u"hello world");
  // Backspaces group into one step; a caret move ends a group.
  Send(EM_SETSEL, 11, 11);
  Keys({VK_BACK, VK_BACK, VK_BACK});
  EXPECT_EQ(All(), u"hello wo");
  EXPECT_FALSE(Send(EM_CANREDO));
  Send(EM_UNDO);
  EXPECT_EQ(All(), u"hello world");
  Send(EM_SETSEL, 5, 5);
  Type(u"X");
  Send(EM_SETSEL, 1, 1);
  Type(u"Y");
  Send(EM_UNDO);
  EXPECT_EQ(All(), u"helloX world");
  // EM_STOPGROUPTYPING splits a word.
  Send(EM_SETSEL, -1, 0);
  Send(EM_SETSEL, 12, 12);
  Type(u"ab");
  Send(EM_STOPGROUPTYPING);
  Type(u"cd");
  Send(EM_UNDO);
  EXPECT_EQ(All(), u"helloX worldab");
  EXPECT_TRUE(Send(EM_GETMODIFY));
}

TEST_F(RichEditTest, FindHonoursWholeWordCaseAndDirection) {
  SetWindowTextW(m_edit, u"Cat scatter cat\r\ncat_fish cat.");
  struct Case { const char* name; const char16_t* what; WPARAM flags; LONG from, to, want; };
  const Case kCases[] = {
      {"first, any case", u"cat", FR_DOWN, 0, -1, 0},
      {"match case skips Cat", u"cat", FR_DOWN | FR_MATCHCASE, 0, -1, 5},
      {"whole word skips scatter", u"cat", FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE, 0, -1, 12},
      {"underscore joins words", u"cat", FR_DOWN | FR_WHOLEWORD, 13, -1, 25},
      {"a full stop ends a word", u"cat.", FR_DOWN | FR_WHOLEWORD, 13, -1, 25},
      {"backward from the end", u"cat", FR_WHOLEWORD, -1, 0, 25},
      {"backward: the match ends by cpMin", u"cat", FR_WHOLEWORD, 27, 0, 12},
      {"range end limits", u"fish", FR_DOWN, 0, 20, -1},
      {"line break in the needle", u"cat\r\ncat", FR_DOWN, 0, -1, 12},
      {"absent", u"dog", FR_DOWN, 0, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindText(c.what, c.flags, c.from, c.to), c.want);
  }
  FINDTEXTEXW ft{{0, -1}, u"scatter", {}};
  Send(EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&ft));
  EXPECT_EQ(ft.chrgText.cpMin, 4);
  EXPECT_EQ(ft.chrgText.cpMax, 11);
}

TEST_F(RichEditTest, CharacterFormatsFollowTheSelectionAndUndo) {
  Type(u"red bold plain");
  Select(0, 3);
  CHARFORMATW cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR | CFM_UNDERLINE;
  cf.crTextColor = RGB(255, 0, 0);
  cf.dwEffects = CFE_UNDERLINE;
  EXPECT_TRUE(Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  Select(4, 8);
  cf = CHARFORMATW{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_FACE | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  cf.yHeight = 240;
  std::u16string face = u"Courier New";
  std::copy(face.begin(), face.end(), cf.szFaceName);
  Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));

  Select(0, 3);
  CHARFORMAT2W got = Format();
  EXPECT_TRUE(got.dwMask & CFM_COLOR);
  EXPECT_EQ(got.crTextColor, RGB(255, 0, 0));
  EXPECT_FALSE(got.dwEffects & CFE_AUTOCOLOR);
  EXPECT_TRUE(got.dwEffects & CFE_UNDERLINE);
  Select(4, 8);
  got = Format();
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_EQ(got.yHeight, 240);
  EXPECT_EQ(std::u16string(got.szFaceName), u"Courier New");
  Select(0, 8);  // mixed: colour and bold are not common
  got = Format();
  EXPECT_FALSE(got.dwMask & CFM_COLOR);
  EXPECT_FALSE(got.dwMask & CFM_BOLD);
  // Typing after bold text continues bold.
  Send(EM_SETSEL, 8, 8);
  Type(u"!");
  Select(8, 9);
  EXPECT_TRUE(Format().dwEffects & CFE_BOLD);
  // Formatting is an undo step of its own.
  Send(EM_UNDO);
  Send(EM_UNDO);
  Select(4, 8);
  EXPECT_FALSE(Format().dwEffects & CFE_BOLD);
  EXPECT_EQ(All(), u"red bold plain");
}

TEST_F(RichEditTest, RtfRoundTripKeepsTextAndFormats) {
  Type(u"Plain {braces} \\ caf\u00e9 \u20ac \u4e2d");
  Keys({VK_RETURN});
  Type(u"x\ty");
  Select(0, 5);
  CHARFORMATW cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_COLOR;
  cf.dwEffects = CFE_BOLD | CFE_ITALIC;
  cf.crTextColor = RGB(0, 128, 255);
  Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  const std::u16string before = All();
  const std::string rtf = StreamOut(SF_RTF);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\red0\\green128\\blue255;"), std::string::npos);
  EXPECT_NE(rtf.find("\\{braces\\}"), std::string::npos);
  EXPECT_NE(rtf.find("\\u20013?"), std::string::npos);
  EXPECT_NE(rtf.find("\\'80"), std::string::npos);  // the euro sign in 1252

  SetWindowTextW(m_edit, u"");
  EXPECT_EQ(StreamIn(SF_RTF, rtf), static_cast<LRESULT>(before.size()) - 1);
  EXPECT_EQ(All(), before);
  EXPECT_FALSE(Send(EM_CANUNDO));
  Select(0, 5);
  CHARFORMAT2W got = Format();
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_TRUE(got.dwEffects & CFE_ITALIC);
  EXPECT_EQ(got.crTextColor, RGB(0, 128, 255));
  Select(6, 8);
  EXPECT_FALSE(Format().dwEffects & CFE_BOLD);
  EXPECT_EQ(StreamOut(SF_RTF), rtf);

  // Plain text out uses CR LF and code page 1252.
  EXPECT_EQ(StreamOut(SF_TEXT), "Plain {braces} \\ caf\xe9 \x80 ?\r\nx\ty");
  EXPECT_EQ(StreamOut(SF_TEXT | SF_USECODEPAGE | (WPARAM(65001) << 16)),
            "Plain {braces} \\ caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad\r\nx\ty");
}

TEST_F(RichEditTest, ReadsRtfFromOtherPrograms) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\fmodern Courier New{\\*\\panose 02070309020205020404};}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
      "{\\stylesheet{ Normal;}}{\\info{\\author Someone}}{\\*\\generator Writer;}"
      "\\viewkind4\\uc1\\pard\\f0\\fs24 Hello \\b bold\\b0  \\cf1 red\\cf0 \\par\r\n"
      "{\\f1 mono}\\tab \\u8364\\'80 \\ldblquote q\\rdblquote  {\\*\\unknown skipped}"
      "{\\pict\\wmetafile8 0102}\\uc2\\u20013\\'a4\\'a4 end\\par\r\n}";
  EXPECT_GT(StreamIn(SF_RTF, rtf), 0);
  EXPECT_EQ(All(), u"Hello bold red\r\nmono\t\u20ac \u201cq\u201d \u4e2d end\r\n");
  struct Case { const char* name; LONG at; DWORD effects; COLORREF color; bool autoColor; const char16_t* face; LONG twips; };
  const Case kCases[] = {
      {"plain", 0, 0, 0, true, u"Arial", 240},
      {"bold", 6, CFE_BOLD, 0, true, u"Arial", 240},
      {"red", 11, 0, RGB(255, 0, 0), false, u"Arial", 240},
      {"group font", 15, 0, 0, true, u"Courier New", 240},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Select(c.at, c.at + 1);
    const CHARFORMAT2W f = Format();
    EXPECT_EQ(f.dwEffects & CFE_BOLD, c.effects & CFE_BOLD);
    EXPECT_EQ((f.dwEffects & CFE_AUTOCOLOR) != 0, c.autoColor);
    if (!c.autoColor) {
      EXPECT_EQ(f.crTextColor, c.color);
    }
    EXPECT_EQ(std::u16string(f.szFaceName), c.face);
    EXPECT_EQ(f.yHeight, c.twips);
  }
  // Broken input reads what it can.
  for (const char* broken : {"{\\rtf1 {{{\\b unclosed", "{\\rtf1 \\'4", "{\\rtf1 \\u", "{\\rtf1 }}}} tail", "{\\rtf1 \\"}) {
    SCOPED_TRACE(broken);
    SetWindowTextW(m_edit, u"");
    StreamIn(SF_RTF, broken);
    EXPECT_LE(Send(WM_GETTEXTLENGTH), 20);
  }
  SetWindowTextW(m_edit, u"");
  StreamIn(SF_RTF, "{\\rtf1" + std::string(5000, '{') + "deep" + std::string(5001, '}'));
  EXPECT_EQ(All(), u"deep");
  // RTF asked for but plain text given: taken as text.
  SetWindowTextW(m_edit, u"");
  StreamIn(SF_RTF, "just text\nline");
  EXPECT_EQ(All(), u"just text\r\nline");
}

// Control characters in RTF, raw or escaped, are no text: kept, they were
// dropped again when the text was written, so a copy lost characters.
TEST(RichTextRtf, ControlCharactersAreNotText) {
  const std::string rtf("{\\rtf1 a\0b\\'01c\\u2?d\x07\\tab e\\par}", 32);
  const RichText read = ReadRtf(rtf, RichCharFormat{});
  EXPECT_EQ(read.text, u"abcd\te\r");
  ASSERT_EQ(read.runs.size(), 1u);
  EXPECT_EQ(read.runs[0].length, 7);
  EXPECT_EQ(ReadRtf(WriteRtf(read), RichCharFormat{}).text, read.text);
}

TEST_F(RichEditTest, TextAccessAndLines) {
  SetWindowTextW(m_edit, u"one\r\ntwo\nthree");
  EXPECT_EQ(Send(EM_GETLINECOUNT), 3);
  EXPECT_EQ(Send(EM_LINEINDEX, 2), 8);
  EXPECT_EQ(Send(EM_LINELENGTH, 8), 5);
  EXPECT_EQ(Send(EM_EXLINEFROMCHAR, 0, 5), 1);
  Select(4, 7);
  char16_t buffer[32] = {};
  EXPECT_EQ(Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(std::u16string(buffer), u"two");
  GETTEXTEX gt{sizeof buffer, GT_USECRLF, CP_UNICODE_RE, nullptr, nullptr};
  EXPECT_EQ(Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(buffer)), 15);
  EXPECT_EQ(std::u16string(buffer), u"one\r\ntwo\r\nthree");
  gt.flags = GT_DEFAULT;
  EXPECT_EQ(Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(buffer)), 13);
  gt = GETTEXTEX{6, GT_SELECTION, CP_UNICODE_RE, nullptr, nullptr};  // room for two characters
  EXPECT_EQ(Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(buffer)), 2);
  GETTEXTLENGTHEX gl{GTL_USECRLF | GTL_NUMBYTES, CP_UNICODE_RE};
  EXPECT_EQ(Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gl)), 30);
  TEXTRANGEW tr{{8, 11}, buffer};
  EXPECT_EQ(Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 3);
  EXPECT_EQ(std::u16string(buffer), u"thr");
  // Text mode changes only while empty.
  EXPECT_NE(Send(EM_SETTEXTMODE, TM_PLAINTEXT), 0);
  SetWindowTextW(m_edit, u"");
  EXPECT_EQ(Send(EM_SETTEXTMODE, TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE), 0);
}

TEST_F(RichEditTest, ScrollBarFollowsTheLines) {
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += u"line\r";
  SetWindowTextW(m_edit, text.c_str());
  auto pos = [&] {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(m_edit, SB_VERT, &si);
    return si;
  };
  EXPECT_EQ(pos().nMax, 100);  // 100 lines and the empty one after the last CR
  const int page = static_cast<int>(pos().nPage);
  EXPECT_GT(page, 5);
  Send(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), page);
  EXPECT_EQ(pos().nPos, page);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)));
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), page - 3);
  Send(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 100);
  // Moving the caret to the top brings the first line back.
  Chord(VK_CONTROL, VK_HOME);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(RichEditTest, NotificationsFollowTheEventMask) {
  Notes().clear();
  Type(u"a");
  EXPECT_TRUE(Codes(kId).empty());
  int selChanges = 0;
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == EN_SELCHANGE) ++selChanges;
    return std::nullopt;
  };
  Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_UPDATE | ENM_SELCHANGE);
  Type(u"b");
  EXPECT_EQ(Codes(kId), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(selChanges, 1);
  Keys({VK_LEFT});
  EXPECT_EQ(selChanges, 2);
  Notes().clear();
  SetWindowTextW(m_edit, u"new text");
  EXPECT_EQ(Codes(kId), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

TEST_F(RichEditTest, FormatRangeCountsPages) {
  std::u16string text;
  for (int i = 0; i < 120; ++i) text += u"Line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r";
  SetWindowTextW(m_edit, text.c_str());
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/rich_edit_pages.pdf";
  PrinterSettings settings;
  settings.outputPath = path;
  settings.dpi = 300;
  HDC dc = CreatePrinterDC(settings);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  FORMATRANGE fr{};
  fr.hdc = fr.hdcTarget = dc;
  fr.rcPage = RECT{0, 0, 11906, 16838};   // A4 in twips
  fr.rc = RECT{1440, 1440, 10466, 15398};  // one-inch margins
  fr.chrg = CHARRANGE{0, -1};
  int pages = 0;
  LONG pos = 0;
  while (pos < static_cast<LONG>(Send(WM_GETTEXTLENGTH) - 120) && pages < 20) {
    fr.chrg.cpMin = pos;
    StartPage(dc);
    const LONG next = static_cast<LONG>(Send(EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&fr)));
    EndPage(dc);
    ASSERT_GT(next, pos);
    pos = next;
    ++pages;
  }
  Send(EM_FORMATRANGE, FALSE, 0);
  EndDoc(dc);
  DeleteDC(dc);
  // 120 lines of 8-point text (about 0.18 inch each) on 9.7 printable inches.
  EXPECT_GE(pages, 2);
  EXPECT_LE(pages, 3);
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace mv::testing
