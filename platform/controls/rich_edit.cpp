// The rich edit control: text with one format index per character, line
// layout over a measurer (the screen, or a printer for EM_FORMATRANGE),
// painting, keyboard and mouse editing, undo and redo, find and streaming.
#include "platform/controls/rich_edit.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/controls/controls_internal.h"
#include "platform/controls/rich_text.h"
#include "platform/base/utf16.h"
#include "platform/user/clipboard.h"

namespace mv::controls_detail {
namespace {

using Fmt = std::uint16_t;
constexpr int kRichMaxLimit = 0x7FFFFFFE;
constexpr int kDefaultTabTwips = 720;

bool IsWordChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}

// Line ends of text coming in: CR LF and LF become CR.
std::u16string NormalizeBreaks(std::u16string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') continue;
    out.push_back(in[i] == u'\n' ? u'\r' : in[i]);
  }
  return out;
}

std::u16string WithCrLf(std::u16string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (char16_t c : in) {
    out.push_back(c);
    if (c == u'\r') out.push_back(u'\n');
  }
  return out;
}

// Fonts and character widths of one device. The screen keeps one for the
// life of the control; printing makes one per call.
class Measurer {
 public:
  Measurer(HDC dc, int dpi) : m_dc(dc), m_dpi(dpi) {}
  ~Measurer() { Clear(); }
  Measurer(const Measurer&) = delete;
  Measurer& operator=(const Measurer&) = delete;

  HDC dc() const { return m_dc; }
  int dpi() const { return m_dpi; }
  HFONT Font(Fmt f, const RichCharFormat& format) {
    auto it = m_fonts.find(f);
    if (it != m_fonts.end()) return it->second.font;
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(format.heightTwips, m_dpi, 1440);
    lf.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = format.italic;
    lf.lfUnderline = format.underline;
    lf.lfStrikeOut = format.strike;
    lf.lfCharSet = format.charset;
    lf.lfPitchAndFamily = format.pitchFamily;
    std::copy_n(format.face.data(), std::min<std::size_t>(format.face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    Entry e;
    e.font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(m_dc, e.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(m_dc, &tm);
    SelectObject(m_dc, old);
    e.height = std::max<int>(1, tm.tmHeight);
    e.ascent = tm.tmAscent;
    return m_fonts.emplace(f, e).first->second.font;
  }
  int Height(Fmt f, const RichCharFormat& format) {
    Font(f, format);
    return m_fonts[f].height;
  }
  int Ascent(Fmt f, const RichCharFormat& format) {
    Font(f, format);
    return m_fonts[f].ascent;
  }
  int Width(Fmt f, const RichCharFormat& format, char16_t c) {
    const std::uint32_t key = (static_cast<std::uint32_t>(f) << 16) | c;
    auto it = m_widths.find(key);
    if (it != m_widths.end()) return it->second;
    HGDIOBJ old = SelectObject(m_dc, Font(f, format));
    SIZE size{};
    GetTextExtentPoint32W(m_dc, &c, 1, &size);
    SelectObject(m_dc, old);
    return m_widths[key] = size.cx;
  }
  void Clear() {
    for (auto& [f, e] : m_fonts) DeleteObject(e.font);
    m_fonts.clear();
    m_widths.clear();
  }

 private:
  struct Entry {
    HFONT font = nullptr;
    int height = 1;
    int ascent = 1;
  };
  HDC m_dc;
  int m_dpi;
  std::map<Fmt, Entry> m_fonts;
  std::unordered_map<std::uint32_t, int> m_widths;
};

struct RichLine {
  int start = 0;
  int end = 0;   // past the last shown character (a CR is not shown)
  int next = 0;  // the start of the next line
  int y = 0;     // top, in device units from the layout origin
  int height = 0;
  int ascent = 0;
};

struct Action {
  int pos = 0;
  std::u16string beforeText;
  std::vector<Fmt> beforeFmt;
  std::u16string afterText;
  std::vector<Fmt> afterFmt;
  LRESULT kind = UID_UNKNOWN;
};

struct RichState {
  std::u16string text;
  std::vector<Fmt> fmt;  // one per character
  std::vector<RichCharFormat> formats;
  Fmt defaultFmt = 0;
  Fmt insertFmt = 0;
  int anchor = 0;
  int caret = 0;
  std::vector<Action> undo;
  std::vector<Action> redo;
  int undoLimit = 100;
  bool groupOpen = false;  // the last undo step may still take typed characters
  DWORD eventMask = ENM_NONE;
  bool modified = false;
  bool focused = false;
  bool tracking = false;
  bool hideSelection = false;
  bool systemBackground = true;
  COLORREF background = 0;
  WPARAM textMode = TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE;
  LPARAM langOptions = IMF_AUTOFONT | IMF_DUALFONT;
  LPARAM options = 0;
  int limit = kRichMaxLimit;
  PARAFORMAT para{};
  int targetLineWidth = 0;  // 0: wrap at the window; 1: no wrap; else twips
  // Created with WS_VSCROLL / WS_HSCROLL: the window system drops the style
  // while nothing scrolls, so the wish is kept here.
  bool vBar = false;
  bool hBar = false;
  std::vector<RichLine> lines;
  int firstLine = 0;
  int xOffset = 0;
  HFONT setFont = nullptr;
  RECT formatRect{};
  bool customRect = false;
  int caretX = -1;
  std::unique_ptr<Measurer> screen;
  HDC screenDc = nullptr;
};

int Len(const RichState* s) { return static_cast<int>(s->text.size()); }
int SelStart(const RichState* s) { return std::min(s->anchor, s->caret); }
int SelEnd(const RichState* s) { return std::max(s->anchor, s->caret); }
bool RichReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

Fmt Intern(RichState* s, const RichCharFormat& f) {
  for (std::size_t i = 0; i < s->formats.size(); ++i)
    if (s->formats[i] == f) return static_cast<Fmt>(i);
  if (s->formats.size() >= 0xFFFF) return s->defaultFmt;
  s->formats.push_back(f);
  return static_cast<Fmt>(s->formats.size() - 1);
}

Measurer& Screen(RichState* s) {
  if (!s->screen) {
    s->screenDc = CreateCompatibleDC(nullptr);
    s->screen = std::make_unique<Measurer>(s->screenDc, 96);
  }
  return *s->screen;
}

int TabStopAfter(const RichState* s, int x, int dpi) {
  for (int i = 0; i < s->para.cTabCount && i < MAX_TAB_STOPS; ++i) {
    const int stop = MulDiv(s->para.rgxTabs[i], dpi, 1440);
    if (stop > x) return stop;
  }
  const int interval = std::max(1, MulDiv(kDefaultTabTwips, dpi, 1440));
  return (x / interval + 1) * interval;
}

int CharWidth(RichState* s, Measurer& m, int pos, int x) {
  const char16_t c = s->text[static_cast<std::size_t>(pos)];
  if (c == u'\t') return TabStopAfter(s, x, m.dpi()) - x;
  if (c == u'\r') return 0;
  const Fmt f = s->fmt[static_cast<std::size_t>(pos)];
  return m.Width(f, s->formats[f], c);
}

// Lines from `from` on: breaks at CR and, with a wrap width, after the last
// blank that fits (or inside a word longer than the line). Stops below
// maxHeight (device units) when it is not negative.
std::vector<RichLine> LayoutLines(RichState* s, Measurer& m, int from, int to, int wrapWidth, int maxHeight) {
  std::vector<RichLine> out;
  int pos = from;
  int y = 0;
  while (true) {
    RichLine line;
    line.start = pos;
    line.y = y;
    int x = 0, lastBlank = -1, height = 0, ascent = 0;
    int i = pos;
    for (; i < to; ++i) {
      const char16_t c = s->text[static_cast<std::size_t>(i)];
      if (c == u'\r') break;
      const int w = CharWidth(s, m, i, x);
      if (wrapWidth > 0 && x + w > wrapWidth && i > pos) {
        if (lastBlank > pos) i = lastBlank;
        break;
      }
      if (c == u' ' || c == u'\t') lastBlank = i + 1;
      x += w;
    }
    line.end = i;
    line.next = (i < to && s->text[static_cast<std::size_t>(i)] == u'\r') ? i + 1 : i;
    for (int k = line.start; k < std::max(line.end, line.start + 1) && k < Len(s); ++k) {
      const Fmt f = s->fmt[static_cast<std::size_t>(k)];
      height = std::max(height, m.Height(f, s->formats[f]));
      ascent = std::max(ascent, m.Ascent(f, s->formats[f]));
    }
    if (height == 0) {
      const Fmt f = (line.start > 0 && line.start <= Len(s)) ? s->fmt[static_cast<std::size_t>(line.start) - 1] : s->insertFmt;
      height = m.Height(f, s->formats[f]);
      ascent = m.Ascent(f, s->formats[f]);
    }
    line.height = height;
    line.ascent = ascent;
    if (maxHeight >= 0 && y + height > maxHeight && !out.empty()) break;
    out.push_back(line);
    y += height;
    if (line.next >= to) {
      // A text ending in CR has an empty last line.
      if (line.next == to && line.next > line.end && maxHeight < 0) {
        RichLine last;
        last.start = last.end = last.next = to;
        last.y = y;
        last.height = height;
        last.ascent = ascent;
        out.push_back(last);
      }
      break;
    }
    if (line.next == pos) break;  // no progress: never loops
    pos = line.next;
  }
  return out;
}

RECT FormatRect(HWND hwnd, const RichState* s) {
  if (s->customRect) return s->formatRect;
  RECT r;
  GetClientRect(hwnd, &r);
  r.left += 1;
  r.right -= 1;
  return r;
}

void Layout(HWND hwnd, RichState* s) {
  const RECT fr = FormatRect(hwnd, s);
  int wrap = -1;
  if (s->targetLineWidth == 0) wrap = std::max(1, static_cast<int>(fr.right - fr.left));
  else if (s->targetLineWidth > 1) wrap = MulDiv(s->targetLineWidth, 96, 1440);
  if ((StyleOf(hwnd) & ES_AUTOHSCROLL) || s->hBar) wrap = s->targetLineWidth > 1 ? wrap : -1;
  s->lines = LayoutLines(s, Screen(s), 0, Len(s), wrap, -1);
  if (s->lines.empty()) s->lines.push_back(RichLine{0, 0, 0, 0, Screen(s).Height(s->insertFmt, s->formats[s->insertFmt]), 0});
  s->firstLine = std::clamp(s->firstLine, 0, static_cast<int>(s->lines.size()) - 1);
}

int LineOf(const RichState* s, int pos) {
  for (int i = static_cast<int>(s->lines.size()) - 1; i >= 0; --i)
    if (s->lines[static_cast<std::size_t>(i)].start <= pos) return i;
  return 0;
}

int XInLine(RichState* s, const RichLine& line, int pos) {
  int x = 0;
  for (int i = line.start; i < std::min(pos, line.end); ++i) x += CharWidth(s, Screen(s), i, x);
  return x;
}

int LineLeft(HWND hwnd, RichState* s, const RichLine& line) {
  const RECT fr = FormatRect(hwnd, s);
  if (s->para.wAlignment == PFA_RIGHT || s->para.wAlignment == PFA_CENTER) {
    const int w = XInLine(s, line, line.end);
    return s->para.wAlignment == PFA_RIGHT ? fr.right - w : fr.left + (fr.right - fr.left - w) / 2;
  }
  return fr.left;
}

POINT PosFromChar(HWND hwnd, RichState* s, int pos) {
  const RichLine& line = s->lines[static_cast<std::size_t>(LineOf(s, pos))];
  const RichLine& top = s->lines[static_cast<std::size_t>(s->firstLine)];
  const RECT fr = FormatRect(hwnd, s);
  return POINT{LineLeft(hwnd, s, line) + XInLine(s, line, pos) - s->xOffset, fr.top + line.y - top.y};
}

int CharFromPos(HWND hwnd, RichState* s, POINT p) {
  const RECT fr = FormatRect(hwnd, s);
  const int y = p.y - fr.top + s->lines[static_cast<std::size_t>(s->firstLine)].y;
  int li = 0;
  for (std::size_t i = 0; i < s->lines.size(); ++i)
    if (s->lines[i].y <= y) li = static_cast<int>(i);
  const RichLine& line = s->lines[static_cast<std::size_t>(li)];
  const int x = p.x + s->xOffset - LineLeft(hwnd, s, line);
  int cx = 0;
  for (int i = line.start; i < line.end; ++i) {
    const int w = CharWidth(s, Screen(s), i, cx);
    if (x < cx + w / 2) return i;
    cx += w;
  }
  return line.end;
}

void PlaceCaret(HWND hwnd, RichState* s) {
  if (!s->focused) return;
  const POINT p = PosFromChar(hwnd, s, s->caret);
  SetCaretPos(p.x, p.y);
}

int VisibleLines(HWND hwnd, const RichState* s) {
  const RECT fr = FormatRect(hwnd, s);
  const int top = s->lines[static_cast<std::size_t>(s->firstLine)].y;
  int n = 0;
  for (std::size_t i = static_cast<std::size_t>(s->firstLine); i < s->lines.size(); ++i, ++n)
    if (s->lines[i].y + s->lines[i].height - top > fr.bottom - fr.top) break;
  return std::max(1, n);
}

// The scroll bars the window has follow the lines (vertical) and the
// pixels of the widest line (horizontal).
void UpdateScrollBars(HWND hwnd, RichState* s) {
  if (s->vBar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = static_cast<int>(s->lines.size()) - 1;
    si.nPage = static_cast<UINT>(VisibleLines(hwnd, s));
    si.nPos = s->firstLine;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  if (s->hBar) {
    int widest = 0;
    for (const RichLine& line : s->lines) widest = std::max(widest, XInLine(s, line, line.end));
    const RECT fr = FormatRect(hwnd, s);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = widest;
    si.nPage = static_cast<UINT>(std::max(0, static_cast<int>(fr.right - fr.left)));
    si.nPos = s->xOffset;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  }
}

void ScrollToCaret(HWND hwnd, RichState* s) {
  const RECT fr = FormatRect(hwnd, s);
  const int li = LineOf(s, s->caret);
  if (li < s->firstLine) s->firstLine = li;
  const auto bottomOf = [&](int line) {
    const RichLine& l = s->lines[static_cast<std::size_t>(line)];
    return l.y + l.height - s->lines[static_cast<std::size_t>(s->firstLine)].y;
  };
  while (s->firstLine < li && bottomOf(li) > fr.bottom - fr.top) ++s->firstLine;
  const POINT p = PosFromChar(hwnd, s, s->caret);
  const int width = fr.right - fr.left;
  if (p.x < fr.left) s->xOffset = std::max(0, s->xOffset - (fr.left - p.x) - width / 4);
  if (p.x >= fr.right) s->xOffset += p.x - fr.right + 1 + width / 4;
  PlaceCaret(hwnd, s);
  UpdateScrollBars(hwnd, s);
}

// Scrolls to the line `first` and the horizontal offset `x` (pixels).
void ScrollTo(HWND hwnd, RichState* s, int first, int x) {
  first = std::clamp(first, 0, static_cast<int>(s->lines.size()) - 1);
  x = std::max(0, x);
  if (first == s->firstLine && x == s->xOffset) return;
  const bool vertical = first != s->firstLine;
  s->firstLine = first;
  s->xOffset = x;
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, s);
  UpdateScrollBars(hwnd, s);
  if (s->eventMask & ENM_SCROLL) NotifyParent(hwnd, vertical ? EN_VSCROLL : EN_HSCROLL);
}

int ScrollTarget(HWND hwnd, WPARAM wParam, int bar, int position, int line, int page, int last) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return position - line;
    case SB_LINEDOWN: return position + line;
    case SB_PAGEUP: return position - page;
    case SB_PAGEDOWN: return position + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      return GetScrollInfo(hwnd, bar, &si) ? si.nTrackPos : static_cast<int>(HIWORD(wParam));
    }
    default: return position;
  }
}

void NotifyEditParent(HWND hwnd, WORD code) { NotifyParent(hwnd, code); }

void NotifySelChange(HWND hwnd, RichState* s) {
  if (!(s->eventMask & ENM_SELCHANGE)) return;
  HWND parent = NotifyTarget(hwnd);
  if (!parent) return;
  SELCHANGE sc{};
  sc.nmhdr.hwndFrom = hwnd;
  sc.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  sc.nmhdr.code = EN_SELCHANGE;
  sc.chrg = CHARRANGE{SelStart(s), SelEnd(s)};
  sc.seltyp = SelStart(s) == SelEnd(s) ? SEL_EMPTY : SEL_TEXT;
  SendMessageW(parent, WM_NOTIFY, sc.nmhdr.idFrom, reinterpret_cast<LPARAM>(&sc));
}

void SetSelection(HWND hwnd, RichState* s, int anchor, int caret, bool endGroup = true) {
  const int oldStart = SelStart(s), oldEnd = SelEnd(s);
  s->anchor = std::clamp(anchor, 0, Len(s));
  s->caret = std::clamp(caret, 0, Len(s));
  if (endGroup) s->groupOpen = false;
  // Typing takes the format of the character before the caret.
  if (SelStart(s) > 0) s->insertFmt = s->fmt[static_cast<std::size_t>(SelStart(s)) - 1];
  else if (Len(s) > 0) s->insertFmt = s->fmt[0];
  else s->insertFmt = s->defaultFmt;
  ScrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (oldStart != SelStart(s) || oldEnd != SelEnd(s)) NotifySelChange(hwnd, s);
}

// Replaces [pos, pos + count) by text with formats, without undo records.
void Splice(RichState* s, int pos, int count, const std::u16string& text, const std::vector<Fmt>& formats) {
  s->text.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(count), text);
  s->fmt.erase(s->fmt.begin() + pos, s->fmt.begin() + pos + count);
  s->fmt.insert(s->fmt.begin() + pos, formats.begin(), formats.end());
}

void AfterChange(HWND hwnd, RichState* s) {
  s->modified = true;
  s->caretX = -1;
  Layout(hwnd, s);
  if (s->eventMask & ENM_UPDATE) NotifyEditParent(hwnd, EN_UPDATE);
  ScrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (s->eventMask & ENM_CHANGE) NotifyEditParent(hwnd, EN_CHANGE);
}

void PushUndo(RichState* s, Action a) {
  s->redo.clear();
  if (s->undoLimit <= 0) return;
  s->undo.push_back(std::move(a));
  if (static_cast<int>(s->undo.size()) > s->undoLimit) s->undo.erase(s->undo.begin());
}

enum class Edit { Program, Typing, Backspace, Delete, Paste, Cut };

// Replaces [start, end) by text in the given format (the insertion format
// when none), recording one undo step or growing the last one: typing
// grows a step word by word (a word character after a non-word character
// starts no new step, a non-word character after a word does), and runs of
// Backspace or Delete grow theirs.
bool Replace(HWND hwnd, RichState* s, int start, int end, std::u16string insert, Edit kind, bool canUndo,
             const std::vector<Fmt>* formats = nullptr) {
  start = std::clamp(start, 0, Len(s));
  end = std::clamp(end, start, Len(s));
  const int room = s->limit - (Len(s) - (end - start));
  if (static_cast<int>(insert.size()) > std::max(0, room)) {
    insert.resize(static_cast<std::size_t>(std::max(0, room)));
    NotifyEditParent(hwnd, EN_MAXTEXT);
    if (insert.empty() && start == end) return false;
  }
  std::vector<Fmt> fmts = formats ? *formats : std::vector<Fmt>(insert.size(), s->insertFmt);
  fmts.resize(insert.size(), s->insertFmt);
  Action a;
  a.pos = start;
  a.beforeText = s->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  a.beforeFmt.assign(s->fmt.begin() + start, s->fmt.begin() + end);
  a.afterText = insert;
  a.afterFmt = fmts;
  a.kind = kind == Edit::Typing ? UID_TYPING : kind == Edit::Paste ? UID_PASTE : kind == Edit::Cut ? UID_CUT
         : (kind == Edit::Backspace || kind == Edit::Delete) ? UID_DELETE : UID_UNKNOWN;
  Splice(s, start, end - start, insert, fmts);
  if (canUndo) {
    Action* last = (s->groupOpen && !s->undo.empty()) ? &s->undo.back() : nullptr;
    bool merged = false;
    if (last && kind == Edit::Typing && last->kind == UID_TYPING && a.beforeText.empty() &&
        start == last->pos + static_cast<int>(last->afterText.size()) && !last->afterText.empty()) {
      const char16_t previous = last->afterText.back();
      if (!(IsWordChar(previous) && !IsWordChar(insert.empty() ? u' ' : insert.front()))) {
        last->afterText += insert;
        last->afterFmt.insert(last->afterFmt.end(), fmts.begin(), fmts.end());
        merged = true;
      }
    } else if (last && kind == Edit::Backspace && last->kind == UID_DELETE && last->afterText.empty() &&
               insert.empty() && end == last->pos) {
      last->beforeText = a.beforeText + last->beforeText;
      last->beforeFmt.insert(last->beforeFmt.begin(), a.beforeFmt.begin(), a.beforeFmt.end());
      last->pos = start;
      merged = true;
    } else if (last && kind == Edit::Delete && last->kind == UID_DELETE && last->afterText.empty() &&
               insert.empty() && start == last->pos) {
      last->beforeText += a.beforeText;
      last->beforeFmt.insert(last->beforeFmt.end(), a.beforeFmt.begin(), a.beforeFmt.end());
      merged = true;
    }
    if (merged) s->redo.clear();
    else PushUndo(s, std::move(a));
    s->groupOpen = kind == Edit::Typing || kind == Edit::Backspace || kind == Edit::Delete;
  } else {
    s->groupOpen = false;
  }
  s->anchor = s->caret = start + static_cast<int>(insert.size());
  AfterChange(hwnd, s);
  NotifySelChange(hwnd, s);
  return true;
}

bool UndoRedo(HWND hwnd, RichState* s, bool redo) {
  std::vector<Action>& from = redo ? s->redo : s->undo;
  if (from.empty()) return false;
  Action a = std::move(from.back());
  from.pop_back();
  if (redo) {
    Splice(s, a.pos, static_cast<int>(a.beforeText.size()), a.afterText, a.afterFmt);
    s->anchor = a.pos;
    s->caret = a.pos + static_cast<int>(a.afterText.size());
  } else {
    Splice(s, a.pos, static_cast<int>(a.afterText.size()), a.beforeText, a.beforeFmt);
    s->anchor = a.pos;
    s->caret = a.pos + static_cast<int>(a.beforeText.size());
  }
  s->groupOpen = false;
  (redo ? s->undo : s->redo).push_back(std::move(a));
  AfterChange(hwnd, s);
  NotifySelChange(hwnd, s);
  return true;
}

void ReplaceSelection(HWND hwnd, RichState* s, const std::u16string& text, Edit kind) {
  Replace(hwnd, s, SelStart(s), SelEnd(s), text, kind, true);
}

UINT RtfClipboardFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

RichText Extract(const RichState* s, int start, int end) {
  RichText out;
  out.text = s->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  for (int i = start; i < end; ++i) {
    const RichCharFormat& f = s->formats[s->fmt[static_cast<std::size_t>(i)]];
    if (!out.runs.empty() && out.runs.back().format == f) ++out.runs.back().length;
    else out.runs.push_back(RichRun{1, f});
  }
  return out;
}

void Copy(HWND hwnd, RichState* s) {
  if (SelStart(s) == SelEnd(s) || !OpenClipboard(hwnd)) return;
  EmptyClipboard();
  const std::u16string text = WithCrLf(s->text.substr(static_cast<std::size_t>(SelStart(s)),
                                                      static_cast<std::size_t>(SelEnd(s) - SelStart(s))));
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  if (s->textMode & TM_RICHTEXT) {
    const std::string rtf = WriteRtf(Extract(s, SelStart(s), SelEnd(s)));
    SetClipboardBytes(RtfClipboardFormat(), std::vector<std::uint8_t>(rtf.begin(), rtf.end()));
  }
  SetClipboardBytes(CF_UNICODETEXT, std::move(bytes));
  CloseClipboard();
}

void Paste(HWND hwnd, RichState* s) {
  if (RichReadOnly(hwnd) || !OpenClipboard(hwnd)) return;
  const auto bytes = GetClipboardBytes(CF_UNICODETEXT);
  CloseClipboard();
  if (!bytes) return;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    const char16_t c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  ReplaceSelection(hwnd, s, NormalizeBreaks(text), Edit::Paste);
}

void MoveCaret(HWND hwnd, RichState* s, int pos, bool keepX = false) {
  const int caretX = s->caretX;
  if (KeyDown(VK_SHIFT)) SetSelection(hwnd, s, s->anchor, pos);
  else SetSelection(hwnd, s, pos, pos);
  if (keepX) s->caretX = caretX;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Word moves: a word, a run of other marks or a paragraph end is one step;
// blanks go with the step before them.
int WordLeft(const RichState* s, int pos) {
  const auto at = [&](int i) { return s->text[static_cast<std::size_t>(i)]; };
  if (pos > 0 && at(pos - 1) == u'\r') return pos - 1;
  while (pos > 0 && IsBlank(at(pos - 1))) --pos;
  if (pos > 0 && IsWordChar(at(pos - 1))) {
    while (pos > 0 && IsWordChar(at(pos - 1))) --pos;
  } else if (pos > 0 && at(pos - 1) != u'\r') {
    --pos;
  }
  return pos;
}

int WordRight(const RichState* s, int pos) {
  const int n = Len(s);
  const auto at = [&](int i) { return s->text[static_cast<std::size_t>(i)]; };
  if (pos < n && at(pos) == u'\r') return pos + 1;
  if (pos < n && IsWordChar(at(pos))) {
    while (pos < n && IsWordChar(at(pos))) ++pos;
  } else if (pos < n && !IsBlank(at(pos))) {
    ++pos;
  }
  while (pos < n && IsBlank(at(pos))) ++pos;
  return pos;
}

int VerticalTarget(HWND hwnd, RichState* s, int delta) {
  const int li = std::clamp(LineOf(s, s->caret) + delta, 0, static_cast<int>(s->lines.size()) - 1);
  if (s->caretX < 0) s->caretX = PosFromChar(hwnd, s, s->caret).x;
  const RichLine& line = s->lines[static_cast<std::size_t>(li)];
  const RichLine& top = s->lines[static_cast<std::size_t>(s->firstLine)];
  const RECT fr = FormatRect(hwnd, s);
  return CharFromPos(hwnd, s, POINT{s->caretX, fr.top + line.y - top.y});
}

// False for keys the control has no use for: DefWindowProc gets those, so F1
// still asks for help.
bool KeyDownMessage(HWND hwnd, RichState* s, WPARAM vk) {
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  const bool hasSel = SelStart(s) != SelEnd(s);
  const RichLine& line = s->lines[static_cast<std::size_t>(LineOf(s, s->caret))];
  switch (vk) {
    case VK_LEFT:
      if (ctrl) MoveCaret(hwnd, s, WordLeft(s, s->caret));
      else if (hasSel && !shift) MoveCaret(hwnd, s, SelStart(s));
      else MoveCaret(hwnd, s, std::max(0, s->caret - 1));
      break;
    case VK_RIGHT:
      if (ctrl) MoveCaret(hwnd, s, WordRight(s, s->caret));
      else if (hasSel && !shift) MoveCaret(hwnd, s, SelEnd(s));
      else MoveCaret(hwnd, s, std::min(Len(s), s->caret + 1));
      break;
    case VK_HOME: MoveCaret(hwnd, s, ctrl ? 0 : line.start); break;
    case VK_END: MoveCaret(hwnd, s, ctrl ? Len(s) : line.end); break;
    case VK_UP:
    case VK_DOWN: MoveCaret(hwnd, s, VerticalTarget(hwnd, s, vk == VK_UP ? -1 : 1), true); break;
    case VK_PRIOR:
    case VK_NEXT: {
      const RECT fr = FormatRect(hwnd, s);
      const int page = std::max(1, (fr.bottom - fr.top) / std::max(1, line.height));
      MoveCaret(hwnd, s, VerticalTarget(hwnd, s, vk == VK_PRIOR ? -page : page), true);
      break;
    }
    case VK_DELETE:
      if (RichReadOnly(hwnd)) break;
      if (shift) {
        Copy(hwnd, s);
        if (hasSel) ReplaceSelection(hwnd, s, u"", Edit::Cut);
      } else if (hasSel) {
        ReplaceSelection(hwnd, s, u"", Edit::Delete);
      } else if (s->caret < Len(s)) {
        Replace(hwnd, s, s->caret, ctrl ? WordRight(s, s->caret) : s->caret + 1, u"", Edit::Delete, true);
      }
      break;
    case VK_INSERT:
      if (shift) Paste(hwnd, s);
      else if (ctrl) Copy(hwnd, s);
      break;
    default: return false;
  }
  return true;
}

void CharMessage(HWND hwnd, RichState* s, char16_t c) {
  switch (c) {
    case 0x01: SetSelection(hwnd, s, 0, Len(s)); return;  // Ctrl+A
    case 0x03: Copy(hwnd, s); return;
    case 0x16: Paste(hwnd, s); return;
    case 0x18:
      if (!RichReadOnly(hwnd)) {
        Copy(hwnd, s);
        ReplaceSelection(hwnd, s, u"", Edit::Cut);
      }
      return;
    case 0x19: UndoRedo(hwnd, s, true); return;   // Ctrl+Y
    case 0x1A: UndoRedo(hwnd, s, false); return;  // Ctrl+Z
    default: break;
  }
  if (RichReadOnly(hwnd)) {
    MessageBeep(MB_OK);
    return;
  }
  if (c == u'\b') {
    if (SelStart(s) != SelEnd(s)) ReplaceSelection(hwnd, s, u"", Edit::Delete);
    else if (s->caret > 0) Replace(hwnd, s, s->caret - 1, s->caret, u"", Edit::Backspace, true);
    return;
  }
  if (c == u'\r' || c == u'\n') {
    if (StyleOf(hwnd) & ES_MULTILINE) ReplaceSelection(hwnd, s, u"\r", Edit::Typing);
    return;
  }
  if (c < 0x20 && c != u'\t') return;
  ReplaceSelection(hwnd, s, std::u16string(1, c), Edit::Typing);
}

void Paint(HWND hwnd, RichState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  const bool disabled = !IsWindowEnabled(hwnd);
  HBRUSH fallback = ControlBrush(hwnd, dc, (RichReadOnly(hwnd) || disabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, COLOR_WINDOW);
  HBRUSH own = s->systemBackground ? nullptr : CreateSolidBrush(s->background);
  FillRect(dc, &client, own ? own : fallback);
  if (own) DeleteObject(own);
  const RECT fr = FormatRect(hwnd, s);
  IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
  SetBkMode(dc, TRANSPARENT);
  const bool showSel = SelStart(s) != SelEnd(s) && !s->hideSelection &&
                       (s->focused || (StyleOf(hwnd) & ES_NOHIDESEL) || (s->options & ECO_NOHIDESEL));
  const int top = s->lines[static_cast<std::size_t>(s->firstLine)].y;
  Measurer& m = Screen(s);
  for (std::size_t li = static_cast<std::size_t>(s->firstLine); li < s->lines.size(); ++li) {
    const RichLine& line = s->lines[li];
    const int y = fr.top + line.y - top;
    if (y >= fr.bottom) break;
    int x = LineLeft(hwnd, s, line) - s->xOffset;
    int cx = 0;
    for (int i = line.start; i < line.end;) {
      // A segment: same format and selection state, no tab.
      const Fmt f = s->fmt[static_cast<std::size_t>(i)];
      const bool selected = showSel && i >= SelStart(s) && i < SelEnd(s);
      int j = i;
      int w = 0;
      if (s->text[static_cast<std::size_t>(i)] == u'\t') {
        w = CharWidth(s, m, i, cx);
        j = i + 1;
      } else {
        while (j < line.end && s->fmt[static_cast<std::size_t>(j)] == f && s->text[static_cast<std::size_t>(j)] != u'\t' &&
               (showSel && j >= SelStart(s) && j < SelEnd(s)) == selected) {
          w += CharWidth(s, m, j, cx + w);
          ++j;
        }
      }
      const RichCharFormat& format = s->formats[f];
      if (selected) {
        const RECT r{x + cx, y, x + cx + w, y + line.height};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      if (s->text[static_cast<std::size_t>(i)] != u'\t') {
        HGDIOBJ old = SelectObject(dc, m.Font(f, format));
        COLORREF color = format.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : format.color;
        if (disabled) color = GetSysColor(COLOR_GRAYTEXT);
        if (selected) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
        SetTextColor(dc, color);
        const int baseline = y + line.ascent - m.Ascent(f, format);
        TextOutW(dc, x + cx, baseline, s->text.c_str() + i, j - i);
        SelectObject(dc, old);
      }
      cx += w;
      i = j;
    }
  }
}

// ---- character formats ----

RichCharFormat Applied(RichCharFormat f, const CHARFORMATW& cf) {
  const DWORD m = cf.dwMask, e = cf.dwEffects;
  if (m & CFM_BOLD) f.bold = (e & CFE_BOLD) != 0;
  if (m & CFM_ITALIC) f.italic = (e & CFE_ITALIC) != 0;
  if (m & CFM_UNDERLINE) f.underline = (e & CFE_UNDERLINE) != 0;
  if (m & CFM_STRIKEOUT) f.strike = (e & CFE_STRIKEOUT) != 0;
  if (m & CFM_COLOR) {
    f.autoColor = (e & CFE_AUTOCOLOR) != 0;
    f.color = cf.crTextColor;
  }
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.heightTwips = std::min<LONG>(cf.yHeight, 1638 * 20);
  if (m & CFM_OFFSET) f.offsetTwips = cf.yOffset;
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
  if (m & CFM_FACE) {
    std::u16string face;
    for (int i = 0; i < LF_FACESIZE_RE && cf.szFaceName[i]; ++i) face.push_back(cf.szFaceName[i]);
    if (!face.empty()) f.face = face;
    f.pitchFamily = cf.bPitchAndFamily;
  }
  if (cf.cbSize >= sizeof(CHARFORMAT2W) && (m & CFM_WEIGHT))
    f.bold = static_cast<const CHARFORMAT2W&>(cf).wWeight >= FW_BOLD;
  return f;
}

void Fill(CHARFORMATW* cf, const RichCharFormat& f, DWORD mask) {
  const UINT size = cf->cbSize;
  cf->dwMask = mask;
  cf->dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) | (f.underline ? CFE_UNDERLINE : 0) |
                  (f.strike ? CFE_STRIKEOUT : 0) | (f.autoColor ? CFE_AUTOCOLOR : 0);
  cf->yHeight = f.heightTwips;
  cf->yOffset = f.offsetTwips;
  cf->crTextColor = f.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : f.color;
  cf->bCharSet = f.charset;
  cf->bPitchAndFamily = f.pitchFamily;
  std::fill(std::begin(cf->szFaceName), std::end(cf->szFaceName), u'\0');
  std::copy_n(f.face.data(), std::min<std::size_t>(f.face.size(), LF_FACESIZE_RE - 1), cf->szFaceName);
  if (size >= sizeof(CHARFORMAT2W)) static_cast<CHARFORMAT2W*>(cf)->wWeight = f.bold ? FW_BOLD : FW_NORMAL;
}

// The mask of the attributes that are the same over [start, end).
DWORD CommonMask(const RichState* s, int start, int end) {
  DWORD mask = CFM_ALL;
  const RichCharFormat& first = s->formats[s->fmt[static_cast<std::size_t>(start)]];
  for (int i = start + 1; i < end; ++i) {
    const RichCharFormat& f = s->formats[s->fmt[static_cast<std::size_t>(i)]];
    if (f.bold != first.bold) mask &= ~CFM_BOLD;
    if (f.italic != first.italic) mask &= ~CFM_ITALIC;
    if (f.underline != first.underline) mask &= ~CFM_UNDERLINE;
    if (f.strike != first.strike) mask &= ~CFM_STRIKEOUT;
    if (f.autoColor != first.autoColor || f.color != first.color) mask &= ~CFM_COLOR;
    if (f.heightTwips != first.heightTwips) mask &= ~CFM_SIZE;
    if (f.face != first.face) mask &= ~CFM_FACE;
    if (f.offsetTwips != first.offsetTwips) mask &= ~CFM_OFFSET;
    if (f.charset != first.charset) mask &= ~CFM_CHARSET;
  }
  return mask;
}

// Applies cf to [start, end) as one undo step; the text and the selection
// stay as they are.
void FormatRange(HWND hwnd, RichState* s, int start, int end, const CHARFORMATW& cf, bool canUndo) {
  if (start >= end) return;
  Action a;
  a.pos = start;
  a.beforeText = a.afterText = s->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  a.beforeFmt.assign(s->fmt.begin() + start, s->fmt.begin() + end);
  a.afterFmt = a.beforeFmt;
  for (Fmt& f : a.afterFmt) f = Intern(s, Applied(s->formats[f], cf));
  std::copy(a.afterFmt.begin(), a.afterFmt.end(), s->fmt.begin() + start);
  if (canUndo) PushUndo(s, std::move(a));
  s->groupOpen = false;
  s->modified = true;
  Layout(hwnd, s);
  ScrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT SetCharFormat(HWND hwnd, RichState* s, WPARAM scope, const CHARFORMATW* cf) {
  if (!cf || (cf->cbSize != sizeof(CHARFORMATW) && cf->cbSize != sizeof(CHARFORMAT2W))) return 0;
  const bool plain = (s->textMode & TM_PLAINTEXT) != 0;
  if (scope & SCF_ALL || (plain && scope != SCF_DEFAULT)) {
    FormatRange(hwnd, s, 0, Len(s), *cf, !plain);
    s->insertFmt = Intern(s, Applied(s->formats[s->insertFmt], *cf));
    if (plain) s->defaultFmt = s->insertFmt;
  } else if (scope & SCF_SELECTION) {
    int start = SelStart(s), end = SelEnd(s);
    if ((scope & SCF_WORD) && start == end) {
      while (start > 0 && IsWordChar(s->text[static_cast<std::size_t>(start) - 1])) --start;
      while (end < Len(s) && IsWordChar(s->text[static_cast<std::size_t>(end)])) ++end;
    }
    if (start == end) s->insertFmt = Intern(s, Applied(s->formats[s->insertFmt], *cf));
    else FormatRange(hwnd, s, start, end, *cf, true);
  } else {
    s->defaultFmt = Intern(s, Applied(s->formats[s->defaultFmt], *cf));
    if (Len(s) == 0 || plain) {
      if (plain && Len(s) > 0) std::fill(s->fmt.begin(), s->fmt.end(), s->defaultFmt);
      s->insertFmt = s->defaultFmt;
    }
  }
  Layout(hwnd, s);
  ScrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 1;
}

LRESULT GetCharFormat(RichState* s, WPARAM scope, CHARFORMATW* cf) {
  if (!cf || (cf->cbSize != sizeof(CHARFORMATW) && cf->cbSize != sizeof(CHARFORMAT2W))) return 0;
  if (scope & SCF_SELECTION) {
    if (SelStart(s) == SelEnd(s)) Fill(cf, s->formats[s->insertFmt], CFM_ALL);
    else Fill(cf, s->formats[s->fmt[static_cast<std::size_t>(SelStart(s))]], CommonMask(s, SelStart(s), SelEnd(s)));
  } else {
    Fill(cf, s->formats[s->defaultFmt], CFM_ALL);
  }
  return cf->dwMask;
}

// ---- find ----

bool Matches(const RichState* s, int at, std::u16string_view what, bool matchCase) {
  if (matchCase) return std::u16string_view(s->text).substr(static_cast<std::size_t>(at), what.size()) == what;
  return mv::ListTextEqualsNoCase(std::u16string_view(s->text).substr(static_cast<std::size_t>(at), what.size()), what);
}

bool WholeWordAt(const RichState* s, int at, int length) {
  const bool before = at > 0 && IsWordChar(s->text[static_cast<std::size_t>(at) - 1]);
  const bool after = at + length < Len(s) && IsWordChar(s->text[static_cast<std::size_t>(at + length)]);
  return !before && !after;
}

LONG Find(RichState* s, WPARAM flags, CHARRANGE range, LPCWSTR what, CHARRANGE* found) {
  if (!what) return -1;
  const std::u16string needle = NormalizeBreaks(what);
  const int n = static_cast<int>(needle.size());
  if (n == 0) return -1;
  const bool down = (flags & FR_DOWN) != 0;
  const bool matchCase = (flags & FR_MATCHCASE) != 0, wholeWord = (flags & FR_WHOLEWORD) != 0;
  const auto ok = [&](int at) {
    return at >= 0 && at + n <= Len(s) && Matches(s, at, needle, matchCase) && (!wholeWord || WholeWordAt(s, at, n));
  };
  int hit = -1;
  if (down) {
    const int from = std::clamp<int>(range.cpMin, 0, Len(s));
    const int to = range.cpMax < 0 ? Len(s) : std::clamp<int>(range.cpMax, 0, Len(s));
    for (int at = from; at + n <= to; ++at)
      if (ok(at)) { hit = at; break; }
  } else {
    const int from = range.cpMin < 0 ? Len(s) : std::clamp<int>(range.cpMin, 0, Len(s));
    const int to = range.cpMax < 0 ? 0 : std::clamp<int>(range.cpMax, 0, Len(s));
    for (int at = from - n; at >= to; --at)
      if (ok(at)) { hit = at; break; }
  }
  if (hit >= 0 && found) *found = CHARRANGE{hit, hit + n};
  return hit;
}

// ---- printing ----

LRESULT FormatRangeMessage(RichState* s, bool render, FORMATRANGE* fr) {
  if (!fr) return 0;
  HDC dc = fr->hdc;
  if (!dc) return 0;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int start = std::clamp<int>(fr->chrg.cpMin, 0, Len(s));
  const int end = fr->chrg.cpMax < 0 ? Len(s) : std::clamp<int>(fr->chrg.cpMax, start, Len(s));
  const RECT r{MulDiv(fr->rc.left, dpiX, 1440), MulDiv(fr->rc.top, dpiY, 1440), MulDiv(fr->rc.right, dpiX, 1440),
               MulDiv(fr->rc.bottom, dpiY, 1440)};
  if (start >= end) return end;
  Measurer m(dc, dpiY);
  int wrap = r.right - r.left;
  if (s->targetLineWidth > 1) wrap = std::min(wrap, MulDiv(s->targetLineWidth, dpiX, 1440));
  const std::vector<RichLine> lines = LayoutLines(s, m, start, end, std::max(1, wrap), r.bottom - r.top);
  if (lines.empty()) return start;
  if (render) {
    SetBkMode(dc, TRANSPARENT);
    for (const RichLine& line : lines) {
      int cx = 0;
      for (int i = line.start; i < line.end;) {
        const Fmt f = s->fmt[static_cast<std::size_t>(i)];
        int j = i, w = 0;
        if (s->text[static_cast<std::size_t>(i)] == u'\t') {
          w = CharWidth(s, m, i, cx);
          j = i + 1;
        } else {
          while (j < line.end && s->fmt[static_cast<std::size_t>(j)] == f && s->text[static_cast<std::size_t>(j)] != u'\t') {
            w += CharWidth(s, m, j, cx + w);
            ++j;
          }
          const RichCharFormat& format = s->formats[f];
          HGDIOBJ old = SelectObject(dc, m.Font(f, format));
          SetTextColor(dc, format.autoColor ? RGB(0, 0, 0) : format.color);
          TextOutW(dc, r.left + cx, r.top + line.y + line.ascent - m.Ascent(f, format), s->text.c_str() + i, j - i);
          SelectObject(dc, old);
        }
        cx += w;
        i = j;
      }
    }
  }
  return lines.back().next;
}

// ---- streaming ----

std::string Encode(const std::u16string& text, WPARAM format) {
  std::string out;
  const UINT codePage = (format & SF_USECODEPAGE) ? static_cast<UINT>(format >> 16) : 1252;
  if (format & SF_UNICODE) {
    for (char16_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
  } else if (codePage == CP_UTF8_RE) {
    out = Utf16ToUtf8(text);
  } else {
    for (char16_t c : text) {
      const int b = ToCp1252(c);
      out.push_back(b ? static_cast<char>(b) : '?');
    }
  }
  return out;
}

std::u16string Decode(const std::string& bytes, WPARAM format) {
  const UINT codePage = (format & SF_USECODEPAGE) ? static_cast<UINT>(format >> 16) : 1252;
  std::u16string out;
  if (format & SF_UNICODE) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  } else if (codePage == CP_UTF8_RE) {
    out = Utf8ToUtf16(bytes);
  } else {
    for (char c : bytes) out.push_back(FromCp1252(static_cast<unsigned char>(c)));
  }
  return out;
}

// Puts formatted text in place of [start, end).
int Insert(HWND hwnd, RichState* s, int start, int end, const RichText& in, bool canUndo) {
  std::vector<Fmt> formats;
  std::u16string text = in.text;
  formats.reserve(text.size());
  for (const RichRun& r : in.runs) formats.insert(formats.end(), static_cast<std::size_t>(std::max(0, r.length)), Intern(s, r.format));
  formats.resize(text.size(), s->insertFmt);
  // Stored text uses CR alone.
  std::u16string cleaned;
  std::vector<Fmt> cleanedFormats;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r') continue;
    cleaned.push_back(text[i] == u'\n' ? u'\r' : text[i]);
    cleanedFormats.push_back(formats[i]);
  }
  Replace(hwnd, s, start, end, cleaned, Edit::Program, canUndo, &cleanedFormats);
  return static_cast<int>(cleaned.size());
}

RichText FromPlain(RichState* s, std::u16string text) {
  RichText out;
  out.text = std::move(text);
  out.runs.push_back(RichRun{static_cast<int>(out.text.size()), s->formats[s->insertFmt]});
  return out;
}

LRESULT StreamIn(HWND hwnd, RichState* s, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  std::string bytes;
  BYTE buffer[4096];
  es->dwError = 0;
  while (true) {
    LONG got = 0;
    const DWORD r = es->pfnCallback(es->dwCookie, buffer, sizeof buffer, &got);
    if (r) {
      es->dwError = r;
      break;
    }
    if (got <= 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(std::min<LONG>(got, sizeof buffer)));
  }
  const bool selection = (format & SFF_SELECTION) != 0;
  if (!selection) {
    s->anchor = 0;
    s->caret = Len(s);
    s->insertFmt = s->defaultFmt;
  }
  RichText in;
  if ((format & 0x3) == SF_RTF && LooksLikeRtf(bytes)) in = ReadRtf(bytes, s->formats[s->insertFmt]);
  else in = FromPlain(s, Decode(bytes, format));
  const int n = Insert(hwnd, s, SelStart(s), SelEnd(s), in, selection);
  if (!selection) {
    s->undo.clear();
    s->redo.clear();
    s->modified = false;
    SetSelection(hwnd, s, 0, 0);
  }
  return n;
}

LRESULT StreamOut(RichState* s, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  const bool selection = (format & SFF_SELECTION) != 0;
  const int start = selection ? SelStart(s) : 0, end = selection ? SelEnd(s) : Len(s);
  std::string bytes;
  if ((format & 0x3) == SF_RTF) bytes = WriteRtf(Extract(s, start, end));
  else bytes = Encode(WithCrLf(s->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))), format);
  es->dwError = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const LONG chunk = static_cast<LONG>(std::min<std::size_t>(bytes.size() - done, 4096));
    LONG taken = 0;
    const DWORD r = es->pfnCallback(es->dwCookie, reinterpret_cast<BYTE*>(bytes.data() + done), chunk, &taken);
    if (r) {
      es->dwError = r;
      break;
    }
    if (taken <= 0) break;
    done += static_cast<std::size_t>(std::min(taken, chunk));
  }
  return static_cast<LRESULT>(done);
}

void SetWholeText(HWND hwnd, RichState* s, const std::u16string& text, bool keepUndo) {
  s->anchor = 0;
  s->caret = Len(s);
  s->insertFmt = s->defaultFmt;
  const std::string narrow(text.begin(), text.end());
  RichText in;
  if ((s->textMode & TM_RICHTEXT) && LooksLikeRtf(narrow)) in = ReadRtf(narrow, s->formats[s->defaultFmt]);
  else in = FromPlain(s, NormalizeBreaks(text));
  Insert(hwnd, s, 0, Len(s), in, keepUndo);
  if (!keepUndo) {
    s->undo.clear();
    s->redo.clear();
  }
  s->modified = false;
  s->firstLine = 0;
  s->xOffset = 0;
  SetSelection(hwnd, s, 0, 0);
}

LRESULT CopyOut(const std::u16string& text, LPWSTR out, std::size_t capacity) {
  if (!out || capacity == 0) return 0;
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT GetTextEx(RichState* s, const GETTEXTEX* gt, LPARAM buffer) {
  if (!gt || !buffer || gt->cb == 0) return 0;
  std::u16string text = (gt->flags & GT_SELECTION)
                            ? s->text.substr(static_cast<std::size_t>(SelStart(s)), static_cast<std::size_t>(SelEnd(s) - SelStart(s)))
                            : s->text;
  if (gt->flags & GT_USECRLF) text = WithCrLf(text);
  if (gt->codepage == CP_UNICODE_RE) return CopyOut(text, reinterpret_cast<LPWSTR>(buffer), gt->cb / 2);
  std::string bytes;
  bool usedDefault = false;
  if (gt->codepage == CP_UTF8_RE) {
    bytes = Utf16ToUtf8(text);
  } else {
    for (char16_t c : text) {
      const int b = ToCp1252(c);
      if (!b && c) usedDefault = true;
      bytes.push_back(b ? static_cast<char>(b) : (gt->lpDefaultChar ? *gt->lpDefaultChar : '?'));
    }
  }
  if (gt->lpUsedDefChar) *gt->lpUsedDefChar = usedDefault;
  char* out = reinterpret_cast<char*>(buffer);
  const std::size_t n = std::min<std::size_t>(bytes.size(), gt->cb - 1);
  std::copy_n(bytes.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

void Destroy(RichState* s) {
  s->screen.reset();
  if (s->screenDc) DeleteDC(s->screenDc);
}

LRESULT RichProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RichState* s = StateOf<RichState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      s = AttachState(hwnd, std::make_unique<RichState>());
      s->formats.push_back(RichCharFormat{});
      s->para.cbSize = sizeof(PARAFORMAT);
      s->para.wAlignment = PFA_LEFT;
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      s->vBar = cs && (cs->style & WS_VSCROLL);
      s->hBar = cs && (cs->style & WS_HSCROLL);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        s->text = NormalizeBreaks(cs->lpszName);
        s->fmt.assign(s->text.size(), 0);
      }
      Layout(hwnd, s);
      return DefWindowProcW(hwnd, message, wParam, 0);
    }
    case WM_NCDESTROY:
      Destroy(s);
      DetachState<RichState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SIZE:
      Layout(hwnd, s);
      ScrollToCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (StyleOf(hwnd) & ES_MULTILINE) {
        code |= DLGC_WANTALLKEYS;
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN &&
            (m->wParam == VK_ESCAPE || (m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN))))
          code &= ~DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETTEXT:
      SetWholeText(hwnd, s, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string(), false);
      return TRUE;
    case WM_GETTEXT: return CopyOut(WithCrLf(s->text), reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(WithCrLf(s->text).size());
    case EM_SETTEXTEX: {
      const auto* st = reinterpret_cast<const SETTEXTEX*>(wParam);
      std::u16string text;
      if (lParam) {
        if (st && st->codepage != CP_UNICODE_RE) text = Decode(reinterpret_cast<const char*>(lParam), st->codepage == CP_UTF8_RE ? (SF_USECODEPAGE | (WPARAM(CP_UTF8_RE) << 16)) : SF_TEXT);
        else text = reinterpret_cast<LPCWSTR>(lParam);
      }
      if (st && (st->flags & ST_SELECTION)) {
        const std::string narrow(text.begin(), text.end());
        RichText in = LooksLikeRtf(narrow) ? ReadRtf(narrow, s->formats[s->insertFmt]) : FromPlain(s, NormalizeBreaks(text));
        Insert(hwnd, s, SelStart(s), SelEnd(s), in, true);
      } else {
        SetWholeText(hwnd, s, text, st && (st->flags & ST_KEEPUNDO));
      }
      return 1;
    }
    case EM_GETTEXTEX: return GetTextEx(s, reinterpret_cast<const GETTEXTEX*>(wParam), lParam);
    case EM_GETTEXTLENGTHEX: {
      const auto* gl = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
      const bool crlf = gl && (gl->flags & GTL_USECRLF);
      LRESULT n = static_cast<LRESULT>(crlf ? WithCrLf(s->text).size() : s->text.size());
      if (gl && (gl->flags & GTL_NUMBYTES) && gl->codepage == CP_UNICODE_RE) n *= 2;
      return n;
    }
    case WM_SETFONT: {
      s->setFont = reinterpret_cast<HFONT>(wParam);
      LOGFONTW lf{};
      if (s->setFont && GetObjectW(s->setFont, sizeof lf, &lf)) {
        CHARFORMATW cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC;
        std::copy(std::begin(lf.lfFaceName), std::begin(lf.lfFaceName) + LF_FACESIZE_RE - 1, cf.szFaceName);
        cf.yHeight = MulDiv(std::abs(lf.lfHeight), 1440, 96);
        cf.dwEffects = (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0);
        SetCharFormat(hwnd, s, SCF_DEFAULT, &cf);
        if (Len(s) > 0) SetCharFormat(hwnd, s, SCF_ALL, &cf);
        s->undo.clear();
        s->redo.clear();
      }
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->setFont);
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(s));
      return SelEnd(s) > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(SelStart(s), SelEnd(s)));
    case EM_EXGETSEL:
      if (lParam) *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{SelStart(s), SelEnd(s)};
      return 0;
    case EM_SETSEL:
    case EM_EXSETSEL: {
      LONG a = 0, b = 0;
      if (message == EM_SETSEL) {
        a = static_cast<LONG>(static_cast<INT_PTR>(wParam));
        b = static_cast<LONG>(lParam);
      } else if (lParam) {
        a = reinterpret_cast<const CHARRANGE*>(lParam)->cpMin;
        b = reinterpret_cast<const CHARRANGE*>(lParam)->cpMax;
      }
      if (a == -1) SetSelection(hwnd, s, s->caret, s->caret);
      else if (a == 0 && b == -1) SetSelection(hwnd, s, 0, Len(s));
      else SetSelection(hwnd, s, a, b < 0 ? Len(s) : b);
      return SelEnd(s);
    }
    case EM_REPLACESEL: {
      const auto* t = reinterpret_cast<LPCWSTR>(lParam);
      Replace(hwnd, s, SelStart(s), SelEnd(s), NormalizeBreaks(t ? t : u""), Edit::Program, wParam != 0);
      return 0;
    }
    case EM_GETSELTEXT:
      return CopyOut(s->text.substr(static_cast<std::size_t>(SelStart(s)), static_cast<std::size_t>(SelEnd(s) - SelStart(s))),
                     reinterpret_cast<LPWSTR>(lParam), static_cast<std::size_t>(SelEnd(s) - SelStart(s)) + 1);
    case EM_GETTEXTRANGE: {
      auto* tr = reinterpret_cast<TEXTRANGEW*>(lParam);
      if (!tr || !tr->lpstrText) return 0;
      const int a = std::clamp<int>(tr->chrg.cpMin, 0, Len(s));
      const int b = tr->chrg.cpMax < 0 ? Len(s) : std::clamp<int>(tr->chrg.cpMax, a, Len(s));
      return CopyOut(s->text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)), tr->lpstrText,
                     static_cast<std::size_t>(b - a) + 1);
    }
    case EM_SELECTIONTYPE: return SelStart(s) == SelEnd(s) ? SEL_EMPTY : SEL_TEXT;
    case EM_HIDESELECTION: s->hideSelection = wParam != 0; InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_CANUNDO: return !s->undo.empty();
    case EM_CANREDO: return !s->redo.empty();
    case EM_UNDO:
    case WM_UNDO: return UndoRedo(hwnd, s, false);
    case EM_REDO: return UndoRedo(hwnd, s, true);
    case EM_GETUNDONAME: return s->undo.empty() ? UID_UNKNOWN : s->undo.back().kind;
    case EM_GETREDONAME: return s->redo.empty() ? UID_UNKNOWN : s->redo.back().kind;
    case EM_EMPTYUNDOBUFFER: s->undo.clear(); s->redo.clear(); s->groupOpen = false; return 0;
    case EM_STOPGROUPTYPING: s->groupOpen = false; return 0;
    case EM_SETUNDOLIMIT: {
      s->undoLimit = static_cast<int>(std::min<WPARAM>(wParam, 100000));
      while (static_cast<int>(s->undo.size()) > s->undoLimit) s->undo.erase(s->undo.begin());
      if (s->undoLimit == 0) s->redo.clear();
      return s->undoLimit;
    }
    case EM_SETTEXTMODE: {
      if (Len(s) > 0) return 1;  // only an empty control changes its mode
      s->textMode = wParam;
      if (wParam & TM_SINGLELEVELUNDO) s->undoLimit = 1;
      return 0;
    }
    case EM_GETTEXTMODE: return static_cast<LRESULT>(s->textMode);
    case EM_SETLANGOPTIONS: s->langOptions = lParam; return 1;
    case EM_GETLANGOPTIONS: return s->langOptions;
    case EM_SETOPTIONS: {
      switch (wParam) {
        case ECOOP_SET: s->options = lParam; break;
        case ECOOP_OR: s->options |= lParam; break;
        case ECOOP_AND: s->options &= lParam; break;
        case ECOOP_XOR: s->options ^= lParam; break;
        default: break;
      }
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE, (s->options & ECO_READONLY) ? (style | ES_READONLY) : (style & ~LONG_PTR(ES_READONLY)));
      return s->options;
    }
    case EM_GETOPTIONS: return s->options | ((StyleOf(hwnd) & ES_READONLY) ? ECO_READONLY : 0);
    case EM_SETREADONLY: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~LONG_PTR(ES_READONLY)));
      if (wParam) s->options |= ECO_READONLY;
      else s->options &= ~ECO_READONLY;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETEVENTMASK: {
      const DWORD old = s->eventMask;
      s->eventMask = static_cast<DWORD>(lParam);
      return old;
    }
    case EM_GETEVENTMASK: return s->eventMask;
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = s->systemBackground ? GetSysColor(COLOR_WINDOW) : s->background;
      s->systemBackground = wParam != 0;
      s->background = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
      const LPARAM v = message == EM_LIMITTEXT ? static_cast<LPARAM>(wParam) : lParam;
      s->limit = v <= 0 || v > kRichMaxLimit ? kRichMaxLimit : static_cast<int>(v);
      return 0;
    }
    case EM_GETLIMITTEXT: return s->limit;
    case EM_SETCHARFORMAT: return SetCharFormat(hwnd, s, wParam, reinterpret_cast<const CHARFORMATW*>(lParam));
    case EM_GETCHARFORMAT: return GetCharFormat(s, wParam, reinterpret_cast<CHARFORMATW*>(lParam));
    case EM_SETPARAFORMAT: {
      const auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
      if (!pf) return 0;
      if (pf->dwMask & PFM_TABSTOPS) {
        s->para.cTabCount = static_cast<SHORT>(std::clamp<int>(pf->cTabCount, 0, MAX_TAB_STOPS));
        std::copy_n(pf->rgxTabs, s->para.cTabCount, s->para.rgxTabs);
      }
      if (pf->dwMask & PFM_ALIGNMENT) s->para.wAlignment = pf->wAlignment;
      if (pf->dwMask & PFM_STARTINDENT) s->para.dxStartIndent = pf->dxStartIndent;
      if (pf->dwMask & PFM_RIGHTINDENT) s->para.dxRightIndent = pf->dxRightIndent;
      if (pf->dwMask & PFM_OFFSET) s->para.dxOffset = pf->dxOffset;
      Layout(hwnd, s);
      ScrollToCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    }
    case EM_GETPARAFORMAT: {
      auto* pf = reinterpret_cast<PARAFORMAT*>(lParam);
      if (!pf) return 0;
      const UINT size = pf->cbSize;
      *pf = s->para;
      pf->cbSize = size;
      pf->dwMask = PFM_TABSTOPS | PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET;
      return pf->dwMask;
    }
    case EM_SETTARGETDEVICE:
      s->targetLineWidth = static_cast<int>(lParam);
      Layout(hwnd, s);
      ScrollToCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    case EM_FORMATRANGE: return FormatRangeMessage(s, wParam != 0, reinterpret_cast<FORMATRANGE*>(lParam));
    case EM_STREAMIN: return StreamIn(hwnd, s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT: return StreamOut(s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FINDTEXT:
    case EM_FINDTEXTW: {
      const auto* ft = reinterpret_cast<const FINDTEXTW*>(lParam);
      return ft ? Find(s, wParam, ft->chrg, ft->lpstrText, nullptr) : -1;
    }
    case EM_FINDTEXTEX:
    case EM_FINDTEXTEXW: {
      auto* ft = reinterpret_cast<FINDTEXTEXW*>(lParam);
      if (!ft) return -1;
      const LONG r = Find(s, wParam, ft->chrg, ft->lpstrText, &ft->chrgText);
      if (r < 0) ft->chrgText = CHARRANGE{-1, -1};
      return r;
    }
    case EM_FINDWORDBREAK: {
      const int pos = std::clamp(static_cast<int>(lParam), 0, Len(s));
      return wParam == WB_LEFT ? WordLeft(s, pos) : wParam == WB_RIGHT ? WordRight(s, pos)
                               : (pos < Len(s) && !IsWordChar(s->text[static_cast<std::size_t>(pos)]));
    }
    case EM_CANPASTE: return IsClipboardFormatAvailable(CF_UNICODETEXT) && !RichReadOnly(hwnd);
    case EM_PASTESPECIAL: Paste(hwnd, s); return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(s->lines.size());
    case EM_LINEINDEX: {
      const int li = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (li < 0) return s->lines[static_cast<std::size_t>(LineOf(s, s->caret))].start;
      return li < static_cast<int>(s->lines.size()) ? s->lines[static_cast<std::size_t>(li)].start : -1;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      const int pos = static_cast<int>(message == EM_LINEFROMCHAR ? static_cast<INT_PTR>(wParam) : lParam);
      return LineOf(s, pos < 0 ? SelStart(s) : std::min(pos, Len(s)));
    }
    case EM_LINELENGTH: {
      const int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (pos > Len(s)) return 0;
      const RichLine& line = s->lines[static_cast<std::size_t>(LineOf(s, pos < 0 ? SelStart(s) : pos))];
      return line.end - line.start;
    }
    case EM_GETLINE: {
      auto* out = reinterpret_cast<char16_t*>(lParam);
      if (!out || wParam >= s->lines.size()) return 0;
      const int capacity = *reinterpret_cast<WORD*>(out);
      const RichLine& line = s->lines[wParam];
      const int n = std::min(capacity, line.next - line.start);
      std::copy_n(s->text.data() + line.start, n, out);
      return n;
    }
    case EM_GETFIRSTVISIBLELINE: return s->firstLine;
    case EM_LINESCROLL:
      ScrollTo(hwnd, s, s->firstLine + static_cast<int>(lParam), s->xOffset + static_cast<int>(static_cast<INT_PTR>(wParam)) * 8);
      return TRUE;
    case WM_VSCROLL:
      ScrollTo(hwnd, s,
               ScrollTarget(hwnd, wParam, SB_VERT, s->firstLine, 1, VisibleLines(hwnd, s),
                            static_cast<int>(s->lines.size()) - 1),
               s->xOffset);
      return 0;
    case WM_HSCROLL: {
      const RECT fr = FormatRect(hwnd, s);
      ScrollTo(hwnd, s, s->firstLine,
               ScrollTarget(hwnd, wParam, SB_HORZ, s->xOffset, 8, fr.right - fr.left, 1 << 20));
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(hwnd, s, s->firstLine - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA, s->xOffset);
      return 0;
    case EM_SCROLLCARET: ScrollToCaret(hwnd, s); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case EM_POSFROMCHAR: {
      // The rich edit form: wParam points to the POINTL to fill, lParam is
      // the position.
      if (wParam > 0xFFFF) {
        const int pos = std::clamp(static_cast<int>(lParam), 0, Len(s));
        *reinterpret_cast<POINT*>(wParam) = PosFromChar(hwnd, s, pos);
        return 0;
      }
      const int pos = static_cast<int>(wParam);
      if (pos > Len(s)) return -1;
      const POINT p = PosFromChar(hwnd, s, pos);
      return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      const auto* p = reinterpret_cast<const POINT*>(lParam);
      return p ? CharFromPos(hwnd, s, *p) : 0;
    }
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      s->customRect = lParam != 0;
      if (lParam) s->formatRect = *reinterpret_cast<const RECT*>(lParam);
      Layout(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CUT:
      if (!RichReadOnly(hwnd)) {
        Copy(hwnd, s);
        ReplaceSelection(hwnd, s, u"", Edit::Cut);
      }
      return 0;
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR:
      if (!RichReadOnly(hwnd)) ReplaceSelection(hwnd, s, u"", Edit::Delete);
      return 0;
    case WM_KEYDOWN:
      if (!KeyDownMessage(hwnd, s, wParam)) return DefWindowProcW(hwnd, message, wParam, lParam);
      return 0;
    case WM_CHAR: CharMessage(hwnd, s, static_cast<char16_t>(wParam)); return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      SetCapture(hwnd);
      s->tracking = true;
      const int pos = CharFromPos(hwnd, s, PointFrom(lParam));
      SetSelection(hwnd, s, (wParam & MK_SHIFT) ? s->anchor : pos, pos);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) SetSelection(hwnd, s, s->anchor, CharFromPos(hwnd, s, PointFrom(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case WM_LBUTTONDBLCLK: {
      const int pos = CharFromPos(hwnd, s, PointFrom(lParam));
      int a = pos, b = pos;
      while (a > 0 && IsWordChar(s->text[static_cast<std::size_t>(a) - 1])) --a;
      while (b < Len(s) && IsWordChar(s->text[static_cast<std::size_t>(b)])) ++b;
      SetSelection(hwnd, s, a, b);
      return 0;
    }
    case WM_SETFOCUS: {
      s->focused = true;
      const RichLine& line = s->lines[static_cast<std::size_t>(LineOf(s, s->caret))];
      CreateCaret(hwnd, nullptr, 1, line.height);
      PlaceCaret(hwnd, s);
      ShowCaret(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyEditParent(hwnd, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      s->focused = false;
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyEditParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace
}  // namespace mv::controls_detail

namespace mv {
void RegisterRichEditClass() {
  using namespace controls_detail;
  RegisterControlClass(RICHEDIT_CLASSW, RichProc, CS_DBLCLKS, IDC_IBEAM);
  RegisterControlClass(RICHEDIT_CLASSA, RichProc, CS_DBLCLKS, IDC_IBEAM);
}
}  // namespace mv
