// The edit class: single- and multi-line plain text with a selection, a
// one-level undo that merges runs of typing, a replaceable word-break
// procedure, a text limit and the EN_* notifications in the usual order
// (EN_UPDATE before the new text shows, EN_CHANGE after).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/user/clipboard.h"

namespace mv::controls_detail {
namespace {

constexpr int kMaxLimit = 0x7FFFFFFE;

struct Line {
  int start;   // first character
  int length;  // characters shown, without the line break
};

struct UndoRecord {
  bool valid = false;
  int pos = 0;             // where the change happened
  std::u16string removed;  // text the change took out
  std::u16string inserted; // text it put in
  enum class Kind { Other, Typing, Backspace } kind = Kind::Other;
};

struct EditState {
  std::u16string text;
  int anchor = 0;  // selection: from anchor to caret
  int caret = 0;
  int limit = kMaxLimit;
  bool modified = false;
  bool focused = false;
  bool tracking = false;
  char16_t passwordChar = 0;
  HFONT font = nullptr;
  EDITWORDBREAKPROCW wordBreak = nullptr;
  UndoRecord undo;
  std::vector<Line> lines;
  int firstLine = 0;  // multi-line: first visible line
  int xOffset = 0;    // pixels scrolled to the left
  int leftMargin = 1;
  int rightMargin = 1;
  RECT formatRect{};
  bool customRect = false;
  int caretX = -1;    // wanted x of Up/Down moves; -1 when not moving vertically
};

bool IsMulti(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
int SelStart(const EditState* s) { return std::min(s->anchor, s->caret); }
int SelEnd(const EditState* s) { return std::max(s->anchor, s->caret); }
int Len(const EditState* s) { return static_cast<int>(s->text.size()); }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// The built-in word breaks: words are runs of non-blank characters; a move
// right goes past the word and the blanks after it.
int DefaultWordBreak(LPWSTR text, int current, int length, int code) {
  int i = std::clamp(current, 0, length);
  switch (code) {
    case WB_LEFT:
      while (i > 0 && IsSpace(text[i - 1])) --i;
      while (i > 0 && !IsSpace(text[i - 1])) --i;
      return i;
    case WB_RIGHT:
      while (i < length && !IsSpace(text[i])) ++i;
      while (i < length && IsSpace(text[i])) ++i;
      return i;
    case WB_ISDELIMITER: return current >= 0 && current < length && IsSpace(text[current]);
    default: return 0;
  }
}

std::u16string Displayed(const EditState* s, int start, int count) {
  if (s->passwordChar) return std::u16string(static_cast<std::size_t>(count), s->passwordChar);
  return s->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

RECT FormatRect(HWND hwnd, const EditState* s) {
  if (s->customRect) return s->formatRect;
  RECT r;
  GetClientRect(hwnd, &r);
  r.left += s->leftMargin;
  r.right -= s->rightMargin;
  if (r.right < r.left) r.right = r.left;
  return r;
}

int LineHeight(const EditState* s) {
  MeasureDc m(s->font);
  return std::max(1, m.LineHeight());
}

// Splits the text into display lines: at CR LF, and for wrapping multi-line
// edits (no horizontal scrolling) at the last blank that fits the width.
void Layout(HWND hwnd, EditState* s) {
  s->lines.clear();
  const int n = Len(s);
  if (!IsMulti(hwnd)) {
    s->lines.push_back({0, n});
    return;
  }
  const DWORD style = StyleOf(hwnd);
  const bool wrap = !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
  const RECT fr = FormatRect(hwnd, s);
  const int width = fr.right - fr.left;
  MeasureDc m(s->font);
  int start = 0;
  while (true) {
    int end = start;
    while (end < n && !(s->text[static_cast<std::size_t>(end)] == u'\r' && end + 1 < n &&
                        s->text[static_cast<std::size_t>(end) + 1] == u'\n'))
      ++end;
    int lineStart = start;
    while (wrap && width > 0 && lineStart < end) {
      // The longest prefix that fits; at least one character per line.
      int fit = lineStart + 1;
      while (fit < end) {
        const std::u16string shown = Displayed(s, lineStart, fit + 1 - lineStart);
        if (m.Width(shown.c_str(), static_cast<int>(shown.size())) > width) break;
        ++fit;
      }
      if (fit >= end) break;
      int breakAt = fit;
      for (int i = fit; i > lineStart; --i)
        if (IsSpace(s->text[static_cast<std::size_t>(i) - 1])) {
          breakAt = i;
          break;
        }
      s->lines.push_back({lineStart, breakAt - lineStart});
      lineStart = breakAt;
    }
    s->lines.push_back({lineStart, end - lineStart});
    if (end >= n) break;
    start = end + 2;
  }
}

int LineOf(const EditState* s, int pos) {
  for (int i = static_cast<int>(s->lines.size()) - 1; i >= 0; --i)
    if (s->lines[static_cast<std::size_t>(i)].start <= pos) return i;
  return 0;
}

int TextWidth(const EditState* s, int start, int count) {
  MeasureDc m(s->font);
  const std::u16string shown = Displayed(s, start, count);
  return m.Width(shown.c_str(), static_cast<int>(shown.size()));
}

// The line's left edge in client coordinates, before horizontal scrolling.
int LineLeft(HWND hwnd, const EditState* s, const Line& line) {
  const RECT fr = FormatRect(hwnd, s);
  const DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  if (align == ES_LEFT) return fr.left;
  const int w = TextWidth(s, line.start, line.length);
  return align == ES_RIGHT ? fr.right - w : fr.left + (fr.right - fr.left - w) / 2;
}

POINT PosFromChar(HWND hwnd, const EditState* s, int pos) {
  const int li = LineOf(s, pos);
  const Line& line = s->lines[static_cast<std::size_t>(li)];
  const int inLine = std::min(pos - line.start, line.length);
  const RECT fr = FormatRect(hwnd, s);
  return POINT{LineLeft(hwnd, s, line) + TextWidth(s, line.start, inLine) - s->xOffset,
               fr.top + (li - s->firstLine) * LineHeight(s)};
}

int CharFromPos(HWND hwnd, const EditState* s, POINT p) {
  const RECT fr = FormatRect(hwnd, s);
  int li = s->firstLine + (p.y - fr.top) / LineHeight(s);
  if (p.y < fr.top) li = s->firstLine - 1;
  li = std::clamp(li, 0, static_cast<int>(s->lines.size()) - 1);
  const Line& line = s->lines[static_cast<std::size_t>(li)];
  const int x = p.x + s->xOffset - LineLeft(hwnd, s, line);
  int prev = 0;
  for (int i = 1; i <= line.length; ++i) {
    const int w = TextWidth(s, line.start, i);
    if (x < (prev + w) / 2) return line.start + i - 1;
    prev = w;
  }
  return line.start + line.length;
}

void PlaceCaret(HWND hwnd, EditState* s) {
  if (!s->focused) return;
  const POINT p = PosFromChar(hwnd, s, s->caret);
  SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret shows.
void ScrollToCaret(HWND hwnd, EditState* s) {
  const RECT fr = FormatRect(hwnd, s);
  const int lh = LineHeight(s);
  if (IsMulti(hwnd)) {
    const int visible = std::max(1, (fr.bottom - fr.top) / lh);
    const int li = LineOf(s, s->caret);
    if (li < s->firstLine) s->firstLine = li;
    if (li >= s->firstLine + visible) s->firstLine = li - visible + 1;
  }
  const DWORD style = StyleOf(hwnd);
  if (style & (ES_AUTOHSCROLL | WS_HSCROLL)) {
    const POINT p = PosFromChar(hwnd, s, s->caret);
    const int width = fr.right - fr.left;
    if (p.x < fr.left) s->xOffset -= fr.left - p.x + width / 4;
    if (p.x >= fr.right) s->xOffset += p.x - fr.right + 1 + width / 4;
    if (s->xOffset < 0) s->xOffset = 0;
  }
  PlaceCaret(hwnd, s);
}

void Refresh(HWND hwnd, EditState* s) {
  ScrollToCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void SetSelection(HWND hwnd, EditState* s, int anchor, int caret) {
  s->anchor = std::clamp(anchor, 0, Len(s));
  s->caret = std::clamp(caret, 0, Len(s));
  s->undo.kind = UndoRecord::Kind::Other;  // a move ends a run of typing
  Refresh(hwnd, s);
}

enum class Origin { User, Program };

// Replaces [start, end) by `insert`. User changes respect the read-only
// style and the limit (EN_MAXTEXT when text had to be dropped).
void Replace(HWND hwnd, EditState* s, int start, int end, std::u16string insert, bool canUndo,
             UndoRecord::Kind kind, Origin origin) {
  const DWORD style = StyleOf(hwnd);
  if (!IsMulti(hwnd)) {
    const std::size_t br = insert.find_first_of(u"\r\n");
    if (br != std::u16string::npos) insert.resize(br);
  }
  if (style & (ES_UPPERCASE | ES_LOWERCASE))
    for (char16_t& c : insert)
      if (c < 0x80) c = static_cast<char16_t>((style & ES_UPPERCASE) ? std::toupper(c) : std::tolower(c));
  const int room = s->limit - (Len(s) - (end - start));
  if (static_cast<int>(insert.size()) > std::max(0, room)) {
    insert.resize(static_cast<std::size_t>(std::max(0, room)));
    NotifyParent(hwnd, EN_MAXTEXT);
    if (insert.empty() && start == end) return;
  }
  // A single line that does not scroll keeps to what fits the box.
  if (!IsMulti(hwnd) && !(style & ES_AUTOHSCROLL) && origin == Origin::User && !insert.empty()) {
    std::u16string after = s->text;
    after.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
    MeasureDc m(s->font);
    const RECT fr = FormatRect(hwnd, s);
    const std::u16string shown = s->passwordChar ? std::u16string(after.size(), s->passwordChar) : after;
    if (m.Width(shown.c_str(), static_cast<int>(shown.size())) > fr.right - fr.left) {
      NotifyParent(hwnd, EN_MAXTEXT);
      return;
    }
  }
  const std::u16string removed = s->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  if (canUndo) {
    UndoRecord& u = s->undo;
    const bool extendTyping = kind == UndoRecord::Kind::Typing && u.valid && u.kind == kind && removed.empty() &&
                              start == u.pos + static_cast<int>(u.inserted.size());
    const bool extendBackspace = kind == UndoRecord::Kind::Backspace && u.valid && u.kind == kind &&
                                 insert.empty() && end == u.pos && u.inserted.empty();
    if (extendTyping) {
      u.inserted += insert;
    } else if (extendBackspace) {
      u.removed = removed + u.removed;
      u.pos = start;
    } else {
      u = UndoRecord{true, start, removed, insert, kind};
    }
  }
  s->text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
  s->anchor = s->caret = start + static_cast<int>(insert.size());
  s->modified = true;
  s->caretX = -1;
  Layout(hwnd, s);
  NotifyParent(hwnd, EN_UPDATE);
  Refresh(hwnd, s);
  NotifyParent(hwnd, EN_CHANGE);
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void ReplaceSelection(HWND hwnd, EditState* s, std::u16string insert, UndoRecord::Kind kind) {
  Replace(hwnd, s, SelStart(s), SelEnd(s), std::move(insert), true, kind, Origin::User);
}

bool Undo(HWND hwnd, EditState* s) {
  if (!s->undo.valid) return false;
  const UndoRecord u = s->undo;
  Replace(hwnd, s, u.pos, u.pos + static_cast<int>(u.inserted.size()), u.removed, false, UndoRecord::Kind::Other,
          Origin::Program);
  // Undoing again redoes: the record now describes the way back.
  s->undo = UndoRecord{true, u.pos, u.inserted, u.removed, UndoRecord::Kind::Other};
  s->anchor = u.pos;
  s->caret = u.pos + static_cast<int>(u.removed.size());
  Refresh(hwnd, s);
  return true;
}

void Copy(HWND hwnd, EditState* s) {
  if (SelStart(s) == SelEnd(s) || s->passwordChar) return;
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  const std::u16string sel = s->text.substr(static_cast<std::size_t>(SelStart(s)),
                                            static_cast<std::size_t>(SelEnd(s) - SelStart(s)));
  std::vector<std::uint8_t> bytes((sel.size() + 1) * 2, 0);
  for (std::size_t i = 0; i < sel.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(sel[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(sel[i] >> 8);
  }
  SetClipboardBytes(CF_UNICODETEXT, std::move(bytes));
  CloseClipboard();
}

void Paste(HWND hwnd, EditState* s) {
  if (ReadOnly(hwnd) || !OpenClipboard(hwnd)) return;
  const auto bytes = GetClipboardBytes(CF_UNICODETEXT);
  CloseClipboard();
  if (!bytes) return;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    const char16_t c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  ReplaceSelection(hwnd, s, std::move(text), UndoRecord::Kind::Other);
}

int CallWordBreak(EditState* s, int pos, int code) {
  const int li = LineOf(s, pos);
  const Line& line = s->lines[static_cast<std::size_t>(li)];
  std::u16string lineText = s->text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
  lineText.push_back(u'\0');
  EDITWORDBREAKPROCW proc = s->wordBreak ? s->wordBreak : DefaultWordBreak;
  const int r = proc(lineText.data(), pos - line.start, line.length, code);
  return line.start + std::clamp(r, 0, line.length);
}

int WordLeft(EditState* s, int pos) {
  const int li = LineOf(s, pos);
  const Line& line = s->lines[static_cast<std::size_t>(li)];
  if (pos == line.start) return li > 0 ? s->lines[static_cast<std::size_t>(li) - 1].start + s->lines[static_cast<std::size_t>(li) - 1].length : pos;
  // A procedure may answer the caret itself (a delimiter just before it):
  // the move still goes on from one character further.
  const int r = CallWordBreak(s, pos, WB_LEFT);
  return r < pos ? r : CallWordBreak(s, pos - 1, WB_LEFT);
}

int WordRight(EditState* s, int pos) {
  const int li = LineOf(s, pos);
  const Line& line = s->lines[static_cast<std::size_t>(li)];
  if (pos >= line.start + line.length)
    return li + 1 < static_cast<int>(s->lines.size()) ? s->lines[static_cast<std::size_t>(li) + 1].start : pos;
  const int r = CallWordBreak(s, pos, WB_RIGHT);
  return r > pos ? r : CallWordBreak(s, pos + 1, WB_RIGHT);
}

// Moves the caret; Shift keeps the anchor.
void MoveCaret(HWND hwnd, EditState* s, int pos, bool keepX = false) {
  const int caretX = s->caretX;
  if (KeyDown(VK_SHIFT))
    SetSelection(hwnd, s, s->anchor, pos);
  else
    SetSelection(hwnd, s, pos, pos);
  if (keepX) s->caretX = caretX;
}

int VerticalTarget(HWND hwnd, EditState* s, int lines) {
  const int li = LineOf(s, s->caret);
  const int target = std::clamp(li + lines, 0, static_cast<int>(s->lines.size()) - 1);
  if (s->caretX < 0) s->caretX = PosFromChar(hwnd, s, s->caret).x;
  const RECT fr = FormatRect(hwnd, s);
  const POINT p{s->caretX, fr.top + (target - s->firstLine) * LineHeight(s)};
  return CharFromPos(hwnd, s, p);
}

// False for keys the edit has no use for: DefWindowProc gets those, so F1
// still asks for help.
bool KeyDownMessage(HWND hwnd, EditState* s, WPARAM vk) {
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  const bool hasSel = SelStart(s) != SelEnd(s);
  const int li = LineOf(s, s->caret);
  const Line& line = s->lines[static_cast<std::size_t>(li)];
  switch (vk) {
    case VK_LEFT:
      if (ctrl) MoveCaret(hwnd, s, WordLeft(s, s->caret));
      else if (hasSel && !shift) MoveCaret(hwnd, s, SelStart(s));
      else MoveCaret(hwnd, s, std::max(0, s->caret - (s->caret >= 2 && s->text[static_cast<std::size_t>(s->caret) - 1] == u'\n' && s->text[static_cast<std::size_t>(s->caret) - 2] == u'\r' ? 2 : 1)));
      break;
    case VK_RIGHT:
      if (ctrl) MoveCaret(hwnd, s, WordRight(s, s->caret));
      else if (hasSel && !shift) MoveCaret(hwnd, s, SelEnd(s));
      else MoveCaret(hwnd, s, std::min(Len(s), s->caret + (s->caret + 1 < Len(s) && s->text[static_cast<std::size_t>(s->caret)] == u'\r' && s->text[static_cast<std::size_t>(s->caret) + 1] == u'\n' ? 2 : 1)));
      break;
    case VK_HOME: MoveCaret(hwnd, s, ctrl ? 0 : line.start); break;
    case VK_END: MoveCaret(hwnd, s, ctrl ? Len(s) : line.start + line.length); break;
    case VK_UP:
    case VK_DOWN:
      if (IsMulti(hwnd)) MoveCaret(hwnd, s, VerticalTarget(hwnd, s, vk == VK_UP ? -1 : 1), true);
      else MoveCaret(hwnd, s, vk == VK_UP ? std::max(0, s->caret - 1) : std::min(Len(s), s->caret + 1));
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (IsMulti(hwnd)) {
        const RECT fr = FormatRect(hwnd, s);
        const int page = std::max(1, (fr.bottom - fr.top) / LineHeight(s));
        MoveCaret(hwnd, s, VerticalTarget(hwnd, s, vk == VK_PRIOR ? -page : page), true);
      }
      break;
    case VK_DELETE:
      if (ReadOnly(hwnd)) break;
      if (shift) {
        Copy(hwnd, s);
        if (hasSel) ReplaceSelection(hwnd, s, u"", UndoRecord::Kind::Other);
      } else if (hasSel) {
        ReplaceSelection(hwnd, s, u"", UndoRecord::Kind::Other);
      } else if (s->caret < Len(s)) {
        const int n = s->caret + 1 < Len(s) && s->text[static_cast<std::size_t>(s->caret)] == u'\r' &&
                              s->text[static_cast<std::size_t>(s->caret) + 1] == u'\n' ? 2 : 1;
        Replace(hwnd, s, s->caret, s->caret + n, u"", true, UndoRecord::Kind::Other, Origin::User);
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

void CharMessage(HWND hwnd, EditState* s, char16_t c) {
  switch (c) {
    case 0x01: SetSelection(hwnd, s, 0, Len(s)); return;  // Ctrl+A
    case 0x03: Copy(hwnd, s); return;
    case 0x16: Paste(hwnd, s); return;
    case 0x18:
      if (!ReadOnly(hwnd)) {
        Copy(hwnd, s);
        ReplaceSelection(hwnd, s, u"", UndoRecord::Kind::Other);
      }
      return;
    case 0x1A: Undo(hwnd, s); return;
    default: break;
  }
  if (ReadOnly(hwnd)) {
    MessageBeep(MB_OK);
    return;
  }
  if (c == u'\b') {
    if (SelStart(s) != SelEnd(s)) {
      ReplaceSelection(hwnd, s, u"", UndoRecord::Kind::Other);
    } else if (s->caret > 0) {
      const int n = s->caret >= 2 && s->text[static_cast<std::size_t>(s->caret) - 1] == u'\n' &&
                            s->text[static_cast<std::size_t>(s->caret) - 2] == u'\r' ? 2 : 1;
      Replace(hwnd, s, s->caret - n, s->caret, u"", true, UndoRecord::Kind::Backspace, Origin::User);
    }
    return;
  }
  if (c == u'\r' || c == u'\n') {
    if (IsMulti(hwnd)) ReplaceSelection(hwnd, s, u"\r\n", UndoRecord::Kind::Other);
    else MessageBeep(MB_OK);
    return;
  }
  if (c == u'\t') {
    if (IsMulti(hwnd)) ReplaceSelection(hwnd, s, u"\t", UndoRecord::Kind::Typing);
    return;
  }
  if (c < 0x20) return;
  if ((StyleOf(hwnd) & ES_NUMBER) && !(c >= u'0' && c <= u'9')) {
    MessageBeep(MB_OK);
    return;
  }
  ReplaceSelection(hwnd, s, std::u16string(1, c), UndoRecord::Kind::Typing);
}

void Paint(HWND hwnd, EditState* s, HDC dc) {
  const bool disabled = !IsWindowEnabled(hwnd);
  HBRUSH brush = ControlBrush(hwnd, dc, (ReadOnly(hwnd) || disabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                              (ReadOnly(hwnd) || disabled) ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF textColor = GetTextColor(dc);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  const RECT fr = FormatRect(hwnd, s);
  IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  const int lh = LineHeight(s);
  const bool showSel = SelStart(s) != SelEnd(s) && (s->focused || (StyleOf(hwnd) & ES_NOHIDESEL));
  for (int li = s->firstLine; li < static_cast<int>(s->lines.size()); ++li) {
    const int y = fr.top + (li - s->firstLine) * lh;
    if (y >= fr.bottom) break;
    const Line& line = s->lines[static_cast<std::size_t>(li)];
    const int x0 = LineLeft(hwnd, s, line) - s->xOffset;
    const std::u16string shown = Displayed(s, line.start, line.length);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : textColor);
    TextOutW(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    if (!showSel) continue;
    const int a = std::max(SelStart(s), line.start), b = std::min(SelEnd(s), line.start + line.length);
    if (a >= b) continue;
    const int xa = x0 + TextWidth(s, line.start, a - line.start);
    const int xb = x0 + TextWidth(s, line.start, b - line.start);
    const RECT sel{xa, y, xb, y + lh};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::u16string part = Displayed(s, a, b - a);
    TextOutW(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
  }
  SelectObject(dc, oldFont);
}

LRESULT GetLine(EditState* s, WPARAM index, LPARAM buffer) {
  auto* out = reinterpret_cast<char16_t*>(buffer);
  if (!out || index >= s->lines.size()) return 0;
  const int capacity = static_cast<int>(*reinterpret_cast<WORD*>(out));
  const Line& line = s->lines[index];
  const int n = std::min(capacity, line.length);
  for (int i = 0; i < n; ++i) out[i] = s->text[static_cast<std::size_t>(line.start + i)];
  return n;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* s = StateOf<EditState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      s = AttachState(hwnd, std::make_unique<EditState>());
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->text = cs->lpszName;
      if (cs && (cs->style & ES_PASSWORD) && !(cs->style & ES_MULTILINE)) s->passwordChar = u'*';
      Layout(hwnd, s);
      return DefWindowProcW(hwnd, message, wParam, 0);
    }
    case WM_NCDESTROY:
      DetachState<EditState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SIZE:
      Layout(hwnd, s);
      Refresh(hwnd, s);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (IsMulti(hwnd)) {
        code |= DLGC_WANTALLKEYS;
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN &&
            (m->wParam == VK_ESCAPE || (m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN))))
          code &= ~DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETTEXT: {
      const auto* t = reinterpret_cast<const char16_t*>(lParam);
      s->text = t ? std::u16string(t) : std::u16string();
      s->anchor = s->caret = 0;
      s->firstLine = 0;
      s->xOffset = 0;
      s->undo = UndoRecord{};
      s->modified = false;
      Layout(hwnd, s);
      NotifyParent(hwnd, EN_UPDATE);
      Refresh(hwnd, s);
      NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char16_t*>(lParam);
      if (!out || wParam == 0) return 0;
      const std::size_t n = std::min(s->text.size(), static_cast<std::size_t>(wParam) - 1);
      std::copy_n(s->text.data(), n, out);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return Len(s);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      Layout(hwnd, s);
      if (s->focused) {
        CreateCaret(hwnd, nullptr, 1, LineHeight(s));
        ShowCaret(hwnd);
      }
      if (lParam) Refresh(hwnd, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(s));
      if (SelEnd(s) > 0xFFFF) return -1;
      return MAKELONG(SelStart(s), SelEnd(s));
    }
    case EM_SETSEL: {
      int start = static_cast<int>(static_cast<INT_PTR>(wParam));
      int end = static_cast<int>(lParam);
      if (start == -1) {
        SetSelection(hwnd, s, s->caret, s->caret);
        return 0;
      }
      if (end < 0) end = Len(s);
      if (start < 0) start = Len(s);
      SetSelection(hwnd, s, start, end);
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* t = reinterpret_cast<const char16_t*>(lParam);
      Replace(hwnd, s, SelStart(s), SelEnd(s), t ? std::u16string(t) : std::u16string(), wParam != 0,
              UndoRecord::Kind::Other, Origin::Program);
      return 0;
    }
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_CANUNDO: return s->undo.valid;
    case EM_UNDO:
    case WM_UNDO: return Undo(hwnd, s);
    case EM_EMPTYUNDOBUFFER: s->undo = UndoRecord{}; return 0;
    case EM_SETREADONLY: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~LONG_PTR(ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_LIMITTEXT:
      s->limit = wParam == 0 || wParam > static_cast<WPARAM>(kMaxLimit) ? kMaxLimit : static_cast<int>(wParam);
      return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(s->lines.size());
    case EM_LINEINDEX: {
      const int li = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (li < 0) return s->lines[static_cast<std::size_t>(LineOf(s, s->caret))].start;
      return li < static_cast<int>(s->lines.size()) ? s->lines[static_cast<std::size_t>(li)].start : -1;
    }
    case EM_LINEFROMCHAR: {
      const int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      return LineOf(s, pos < 0 ? SelStart(s) : std::min(pos, Len(s)));
    }
    case EM_LINELENGTH: {
      const int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (pos < 0) {
        // The characters of the selected lines outside the selection.
        const Line& first = s->lines[static_cast<std::size_t>(LineOf(s, SelStart(s)))];
        const Line& last = s->lines[static_cast<std::size_t>(LineOf(s, SelEnd(s)))];
        return (SelStart(s) - first.start) + (last.start + last.length - SelEnd(s));
      }
      if (pos > Len(s)) return 0;
      return s->lines[static_cast<std::size_t>(LineOf(s, pos))].length;
    }
    case EM_GETLINE: return GetLine(s, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
      if (IsMulti(hwnd)) return s->firstLine;
      return CharFromPos(hwnd, s, POINT{FormatRect(hwnd, s).left, FormatRect(hwnd, s).top});
    case EM_LINESCROLL:
      if (!IsMulti(hwnd)) return FALSE;
      s->firstLine = std::clamp(s->firstLine + static_cast<int>(lParam), 0, static_cast<int>(s->lines.size()) - 1);
      s->xOffset = std::max(0, s->xOffset + static_cast<int>(static_cast<INT_PTR>(wParam)) * 8);
      InvalidateRect(hwnd, nullptr, TRUE);
      PlaceCaret(hwnd, s);
      return TRUE;
    case EM_SCROLLCARET: ScrollToCaret(hwnd, s); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case EM_POSFROMCHAR: {
      const int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (pos < 0 || pos > Len(s)) return -1;
      const POINT p = PosFromChar(hwnd, s, pos);
      return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      const int pos = CharFromPos(hwnd, s, PointFrom(lParam));
      return MAKELONG(pos, LineOf(s, pos));
    }
    case EM_SETPASSWORDCHAR: {
      s->passwordChar = static_cast<char16_t>(wParam);
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~LONG_PTR(ES_PASSWORD)));
      Layout(hwnd, s);
      Refresh(hwnd, s);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return s->passwordChar;
    case EM_SETWORDBREAKPROC: s->wordBreak = reinterpret_cast<EDITWORDBREAKPROCW>(lParam); return 0;
    case EM_GETWORDBREAKPROC: return reinterpret_cast<LRESULT>(s->wordBreak);
    case EM_SETMARGINS:
      if (wParam & EC_LEFTMARGIN) s->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) s->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
      Layout(hwnd, s);
      Refresh(hwnd, s);
      return 0;
    case EM_GETMARGINS: return MAKELONG(s->leftMargin, s->rightMargin);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lParam) {
        s->formatRect = *reinterpret_cast<const RECT*>(lParam);
        s->customRect = true;
      } else {
        s->customRect = false;
      }
      Layout(hwnd, s);
      if (message == EM_SETRECT) Refresh(hwnd, s);
      return 0;
    case WM_CUT:
      if (!ReadOnly(hwnd)) {
        Copy(hwnd, s);
        ReplaceSelection(hwnd, s, u"", UndoRecord::Kind::Other);
      }
      return 0;
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, s, u"", UndoRecord::Kind::Other);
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
      const int left = CallWordBreak(s, pos, WB_LEFT);
      const int right = CallWordBreak(s, pos, WB_RIGHT);
      SetSelection(hwnd, s, left, right);
      return 0;
    }
    case WM_SETFOCUS:
      s->focused = true;
      CreateCaret(hwnd, nullptr, 1, LineHeight(s));
      PlaceCaret(hwnd, s);
      ShowCaret(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_KILLFOCUS);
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

void RegisterEditClass() { RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace mv::controls_detail
