// The in-place editor's start and end, selection model, caret movements,
// key routing, mouse selection and the drawing of caret, selection and
// background buffer.
#include "view/input/text_edit_tracker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/util/word_boundaries.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/input/text_edit_view.h"

namespace {

constexpr int kHandCursor = 3030;
constexpr int kIBeamCursor = 0;
// Room about the edited text that the background keeps for it to grow into.
constexpr int kBackgroundMarginPixels = 40;

}  // namespace

TextEditTracker::TextEditTracker(ITextEditView& view) : m_view(view), m_currentCharFormat(&m_typingAttributes) {}

TextEditTracker::~TextEditTracker() = default;

// ---------------------------------------------------------------------------
// Start and end

bool TextEditTracker::Begin(CMVText* text, bool selectAll, bool draw) {
  if (text == nullptr || text->TextCell().IsLocked()) return false;
  if (text == m_text) return true;
  m_text = text;
  text->UpdateLayout();
  m_start = m_end = m_previousStart = m_previousEnd = m_anchor = TextEditPosition{};
  m_highlightShown = m_blinkOff = m_mouseSelecting = m_mergeTyping = m_outerChange = 0;
  m_linesValid = 1;
  m_changeFlags = 0;
  m_currentCharFormat = text->GetCharacter(0);
  m_currentParaFormat = text->GetParagraph(0);
  if (m_currentCharFormat == nullptr) m_currentCharFormat = &m_typingAttributes;
  m_keepVisible = 1;
  m_startWidth = text->GetWidth();
  m_startHeight = text->GetHeight();
  if (draw && text->GetLength() > 0) {
    EnsureBackground(TextArea());
    CMVTool& mapper = m_view.GetCoordinateMapper();
    CMVPortDC* previous = mapper.GetDC();
    mapper.AttachDC(&m_view.GetBackBufferDC());
    PaintTextInto(mapper, nullptr);
    mapper.AttachDC(previous);
    m_view.CopyBackBufferToWindow(DeviceBox(TextArea()));
  }
  const TextEditPosition last = PositionAt(text->GetLength());
  if (selectAll) {
    SetSelection(TextEditPosition{}, last, draw);
  } else {
    m_start = m_end = m_anchor = last;
    if (draw) ShowHighlight();
  }
  return true;
}

void TextEditTracker::End() {
  if (m_text == nullptr) return;
  HideHighlight();
  if ((m_changeFlags & kChangedByEditor) != 0) m_text->UpdateLayout();
  m_text->SetBeingEdited(false);
  m_text = nullptr;
  m_currentCharFormat = &m_typingAttributes;
  m_currentParaFormat = nullptr;
  m_background.reset();
  m_backgroundValid = 0;
}

// ---------------------------------------------------------------------------
// Positions and lines

std::int32_t TextEditTracker::LineCount() const { return m_text ? m_text->Lines().GetCount() : 0; }

std::int32_t TextEditTracker::LastLine() const { return std::max(LineCount() - 1, 0); }

TextEditPosition TextEditTracker::PositionAt(std::int32_t position) const {
  return TextEditPosition{position, m_text->Lines().FindLine(position, false, 0)};
}

void TextEditTracker::FindLinesIfStale() {
  if (m_linesValid || m_text == nullptr) return;
  m_text->UpdateLayout();
  const CMVTextLineList& lines = m_text->Lines();
  m_start.line = lines.FindLine(m_start.position, false, 0);
  m_end.line = lines.FindLine(m_end.position, false, m_start.line);
  m_anchor.line = lines.FindLine(m_anchor.position, false, 0);
  m_linesValid = 1;
}

TextEditPosition& TextEditTracker::MovingEnd() { return m_anchor == m_start ? m_end : m_start; }

MVDPoint TextEditTracker::ToLocal(const MVDPoint& document) const {
  MVDPoint local = document;
  m_text->WorldToLocalPt(local, &m_view.GetCoordinateMapper());
  return local;
}

TextEditPosition TextEditTracker::PositionAtLocal(const MVDPoint& local) {
  m_text->UpdateLayout();
  const CMVTextLineList& lines = m_text->Lines();
  if (lines.GetCount() == 0) return TextEditPosition{};
  const std::int32_t line = lines.LineAtY(local.y);
  return TextEditPosition{lines.CharAtX(line, local.x, m_text->Widths(), false), line};
}

// ---------------------------------------------------------------------------
// Selection

void TextEditTracker::SetSelection(std::int32_t start, std::int32_t end, bool redraw) {
  if (m_text == nullptr) return;
  m_text->UpdateLayout();
  const std::int32_t length = m_text->GetLength();
  if (start < 0 || start > length) start = 0;
  end = std::clamp(end, 0, length);
  if (end < start) std::swap(start, end);
  const TextEditPosition s = PositionAt(start);
  const TextEditPosition e{end, m_text->Lines().FindLine(end, false, s.line)};
  SetSelection(s, e, redraw);
}

void TextEditTracker::SetSelection(const TextEditPosition& start, const TextEditPosition& end, bool redraw) {
  if (redraw && m_highlightShown && !m_blinkOff) DrawHighlight();
  m_previousStart = m_start;
  m_previousEnd = m_end;
  m_start = start;
  m_end = end;
  // Shift movements after a programmatic selection extend from its start.
  m_anchor = start;
  if (redraw) {
    DrawHighlight();
    m_highlightShown = 1;
    m_blinkOff = 0;
  }
  ReadFormats();
  if (m_keepVisible) ScrollCaretIntoView();
}

void TextEditTracker::SelectAll() {
  if (m_text == nullptr) return;
  m_text->UpdateLayout();
  const TextEditPosition last{m_text->GetLength(), LastLine()};
  if (m_start == TextEditPosition{} && m_end == last) return;
  SetSelection(TextEditPosition{}, last, true);
}

void TextEditTracker::ExtendTo(const TextEditPosition& p) {
  FindLinesIfStale();
  TextEditPosition& moving = MovingEnd();
  if (p == moving) return;
  const TextEditPosition oldStart = m_start;
  const TextEditPosition oldEnd = m_end;
  const TextEditPosition oldMoving = moving;
  const TextEditPosition anchor = m_anchor;
  const bool drawn = m_highlightShown && !m_blinkOff;
  m_previousStart = m_start;
  m_previousEnd = m_end;
  if (p.position < anchor.position) {
    m_start = p;
    m_end = anchor;
  } else {
    m_start = anchor;
    m_end = p;
  }
  m_anchor = anchor;
  if (!drawn) {
    // Nothing of the old selection is on the window: the new one is drawn whole.
    ShowHighlight();
    return;
  }
  const bool wasEmpty = oldStart == oldEnd;
  const bool crossed = (oldMoving.position < anchor.position) != (p.position < anchor.position) &&
                       oldMoving.position != anchor.position && p.position != anchor.position;
  if (wasEmpty) {
    DrawCaretAt(oldStart);
    InvertSpan(m_start, m_end);
  } else if (crossed) {
    InvertSpan(oldStart, oldEnd);
    InvertSpan(m_start, m_end);
  } else if (oldMoving.position < p.position) {
    InvertSpan(oldMoving, p);
  } else {
    InvertSpan(p, oldMoving);
  }
  if (m_start == m_end) DrawCaretAt(m_start);
  m_highlightShown = 1;
}

void TextEditTracker::PlaceCaret(const TextEditPosition& p, bool extend) {
  if (extend) {
    ExtendTo(p);
    ReadFormats();
    if (m_keepVisible) ScrollCaretIntoView();
  } else {
    SetSelection(p, p, true);
  }
}

void TextEditTracker::MoveLeft(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  if (!extend && HasSelection()) return PlaceCaret(m_start, false);
  const TextEditPosition& from = MovingEnd();
  if (from.position <= 0) return;
  TextEditPosition p{from.position - 1, from.line};
  if (p.line > 0 && p.position < m_text->Lines().GetLineStart(p.line)) --p.line;
  PlaceCaret(p, extend);
}

void TextEditTracker::MoveRight(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const CMVTextLineList& lines = m_text->Lines();
  auto advanced = [&](TextEditPosition p) {
    if (p.line + 1 < lines.GetCount() && p.position >= lines.GetLineStart(p.line + 1)) ++p.line;
    return p;
  };
  if (!extend && HasSelection()) return PlaceCaret(advanced(m_end), false);
  const TextEditPosition& from = MovingEnd();
  if (from.position >= m_text->GetLength()) return;
  PlaceCaret(advanced(TextEditPosition{from.position + 1, from.line}), extend);
}

void TextEditTracker::MoveUp(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const TextEditPosition from = MovingEnd();
  if (from.line <= 0) return PlaceCaret(TextEditPosition{}, extend);
  const CMVTextLineList& lines = m_text->Lines();
  const double x = lines.GetCaretPoint(from.position, from.line, m_text->Widths()).x;
  PlaceCaret(TextEditPosition{lines.CharAtX(from.line - 1, x, m_text->Widths(), false), from.line - 1}, extend);
}

void TextEditTracker::MoveDown(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const TextEditPosition from = MovingEnd();
  if (from.line >= LastLine()) return PlaceCaret(TextEditPosition{m_text->GetLength(), LastLine()}, extend);
  const CMVTextLineList& lines = m_text->Lines();
  const double x = lines.GetCaretPoint(from.position, from.line, m_text->Widths()).x;
  PlaceCaret(TextEditPosition{lines.CharAtX(from.line + 1, x, m_text->Widths(), false), from.line + 1}, extend);
}

void TextEditTracker::MoveLineStart(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const std::int32_t line = MovingEnd().line;
  PlaceCaret(TextEditPosition{m_text->Lines().GetLineStart(line), line}, extend);
}

void TextEditTracker::MoveLineEnd(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const std::int32_t line = MovingEnd().line;
  if (LineCount() == 0) return;
  PlaceCaret(TextEditPosition{m_text->Lines().GetLineEndCaret(line), line}, extend);
}

void TextEditTracker::MoveTextStart(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  PlaceCaret(TextEditPosition{}, extend);
}

void TextEditTracker::MoveTextEnd(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  PlaceCaret(TextEditPosition{m_text->GetLength(), LastLine()}, extend);
}

void TextEditTracker::MoveWordLeft(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const std::int32_t from = MovingEnd().position;
  if (from <= 0) return;
  const std::u16string& s = m_text->GetString();
  const std::int32_t before = FindPrevWordBoundary(s.data(), m_text->GetLength(), from);
  PlaceCaret(PositionAt(before + 1), extend);
}

void TextEditTracker::MoveWordRight(bool extend) {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  const std::int32_t from = MovingEnd().position;
  if (from >= m_text->GetLength()) return;
  const std::u16string& s = m_text->GetString();
  PlaceCaret(PositionAt(FindNextWordEnd(s.data(), m_text->GetLength(), from)), extend);
}

bool TextEditTracker::HandleKey(const TextEditKey& key) {
  if (m_text == nullptr) return false;
  const bool shift = key.shift != 0;
  if (key.ctrl) {
    switch (key.virtualKey) {
      case VK_BACK:
      case VK_DELETE: return !shift;
      case VK_END: MoveTextEnd(shift); return true;
      case VK_HOME: MoveTextStart(shift); return true;
      case VK_LEFT: MoveWordLeft(shift); return true;
      case VK_RIGHT: MoveWordRight(shift); return true;
      case VK_INSERT:
      case 'C':
        if (shift) return false;
        (void)Copy();
        return true;
      case 'A':
        if (shift) return false;
        SelectAll();
        return true;
      case 'V':
        if (shift) return false;
        (void)Paste();
        return true;
      case 'X':
        if (shift) return false;
        (void)Cut();
        return true;
      default: return false;
    }
  }
  switch (key.virtualKey) {
    case VK_BACK: DeleteBackward(); return true;
    case VK_END: MoveLineEnd(shift); return true;
    case VK_HOME: MoveLineStart(shift); return true;
    case VK_LEFT: MoveLeft(shift); return true;
    case VK_UP: MoveUp(shift); return true;
    case VK_RIGHT: MoveRight(shift); return true;
    case VK_DOWN: MoveDown(shift); return true;
    case VK_INSERT:
      if (!shift) return false;
      (void)Paste();
      return true;
    case VK_DELETE:
      if (shift) {
        (void)Cut();
      } else {
        DeleteForward();
      }
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Mouse

bool TextEditTracker::HitTest(const MVDPoint& point) {
  if (m_text == nullptr) return false;
  m_text->UpdateLayout();
  const MVDPoint local = ToLocal(point);
  const double top = std::min(0.0, m_text->GetTextBounds().top);
  return local.x >= 0 && local.x <= m_text->GetWidth() && local.y >= top && local.y <= m_text->GetHeight();
}

void TextEditTracker::BeginMouseSelection(const MVDPoint& point) {
  if (m_text == nullptr) return;
  m_mouseSelecting = 1;
  const TextEditPosition p = PositionAtLocal(ToLocal(point));
  SetSelection(p, p, true);
}

void TextEditTracker::TrackMouse(const MVDPoint& point) {
  if (m_text == nullptr) return;
  CMVTool& mapper = m_view.GetCoordinateMapper();
  const std::int32_t link = m_text->GetHyperlinkAtPoint(point, &mapper);
  if (link != 0 && m_view.GetEditDocument().GetHyperlinkBook()->FindLink(link) != nullptr) {
    m_view.SetEditCursor(kHandCursor, 0);
  } else {
    m_view.SetEditCursor(kIBeamCursor, m_text->GetWorldAngle(&mapper));
  }
  if (!m_mouseSelecting) return;
  m_view.TrackAutoScroll(mapper.DocToDevice(point, true));
  ExtendTo(PositionAtLocal(ToLocal(point)));
}

void TextEditTracker::EndMouseSelection() {
  m_mouseSelecting = 0;
  if (m_text == nullptr) return;
  ReadFormats();
  if (m_keepVisible) ScrollCaretIntoView();
}

void TextEditTracker::SelectWordAt(const MVDPoint& point) {
  if (m_text == nullptr) return;
  const std::int32_t link = m_text->GetHyperlinkAtPoint(point, &m_view.GetCoordinateMapper());
  if (link != 0) return m_view.FollowHyperlink(link);
  const std::u16string& s = m_text->GetString();
  const std::int32_t length = m_text->GetLength();
  const std::int32_t from = m_start.position;
  const std::int32_t first = from > 0 ? FindPrevWordBoundary(s.data(), length, from) + 1 : 0;
  const std::int32_t last = from < length ? FindNextWordEnd(s.data(), length, from) : length;
  SetSelection(first, last, true);
}

// ---------------------------------------------------------------------------
// Formats

void TextEditTracker::ReadFormats() {
  m_mergeTyping = 0;
  if (m_text == nullptr) return;
  m_charFormatMask = CharFormatSet::kMaskAll;
  const CharFormatSet* run = m_text->GetCommonCharFormat(m_start.position, m_end.position, m_charFormatMask);
  m_currentCharFormat = run ? run : &m_typingAttributes;
  m_paraFormatMask = 0xFFFFFFFF;
  m_currentParaFormat = m_text->GetCommonParaFormat(m_start.position, m_end.position, m_paraFormatMask);
}

const CharFormatSet* TextEditTracker::GetCharFormat(std::uint32_t* mask) {
  if (m_text == nullptr) return nullptr;
  if (m_currentCharFormat == nullptr) ReadFormats();
  if (mask) *mask = m_currentCharFormat == &m_typingAttributes ? CharFormatSet::kMaskAll : m_charFormatMask;
  return m_currentCharFormat;
}

const CMVParaProps* TextEditTracker::GetParaFormat(std::uint32_t* mask) {
  if (m_text == nullptr) return nullptr;
  if (m_currentParaFormat == nullptr) ReadFormats();
  if (mask) *mask = m_paraFormatMask;
  return m_currentParaFormat;
}

const CMVTextBlockProps* TextEditTracker::GetBlockFormat() const { return m_text ? &m_text->TextBlock() : nullptr; }

// ---------------------------------------------------------------------------
// Drawing

POINT TextEditTracker::LocalToDevice(const MVDPoint& local) const {
  const CMVTool& mapper = m_view.GetCoordinateMapper();
  MVDPoint p = m_text->LocalToWorld(local, &mapper);
  mapper.DocToDevicePrecise(p, true);
  return POINT{mv::RoundDevice(p.x), mv::RoundDevice(p.y)};
}

void TextEditTracker::DrawCaretAt(const TextEditPosition& p) {
  const CMVTextLineList& lines = m_text->Lines();
  if (p.line < 0 || p.line >= lines.GetCount()) return;
  const MVDPoint top = lines.GetCaretPoint(p.position, p.line, m_text->Widths());
  const POINT a = LocalToDevice(top);
  const POINT b = LocalToDevice(MVDPoint{top.x, top.y + lines.At(p.line).height});
  const HWND window = m_view.GetEditWindow();
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const int oldRop = ::SetROP2(dc, R2_NOT);
  MoveToEx(dc, a.x, a.y, nullptr);
  ::LineTo(dc, b.x, b.y);
  ::SetROP2(dc, oldRop);
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(window, dc);
}

void TextEditTracker::InvertSpan(const TextEditPosition& from, const TextEditPosition& to) {
  const CMVTextLineList& lines = m_text->Lines();
  if (lines.GetCount() == 0 || from.position >= to.position) return;
  const HWND window = m_view.GetEditWindow();
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  const CMVTextWidthCache& widths = m_text->Widths();
  const std::int32_t lastLine = std::min(to.line, lines.GetCount() - 1);
  for (std::int32_t line = std::max(from.line, 0); line <= lastLine; ++line) {
    const std::int32_t first = line == from.line ? from.position : lines.GetLineStart(line);
    const std::int32_t last = line == to.line ? to.position : lines.At(line).end;
    const MVDPoint left = lines.GetCaretPoint(first, line, widths);
    const MVDPoint right = lines.GetCaretPoint(last, line, widths);
    if (right.x <= left.x) continue;
    const double height = lines.At(line).height;
    const POINT corners[4] = {LocalToDevice(left), LocalToDevice(right),
                              LocalToDevice(MVDPoint{right.x, right.y + height}),
                              LocalToDevice(MVDPoint{left.x, left.y + height})};
    HRGN region = CreatePolygonRgn(corners, 4, ALTERNATE);
    InvertRgn(dc, region);
    DeleteObject(region);
  }
  ReleaseDC(window, dc);
}

void TextEditTracker::DrawHighlight() {
  if (m_text == nullptr) return;
  FindLinesIfStale();
  if (m_start == m_end) {
    DrawCaretAt(m_start);
  } else {
    InvertSpan(m_start, m_end);
  }
}

void TextEditTracker::ShowHighlight() {
  if (m_text == nullptr) return;
  DrawHighlight();
  m_highlightShown = 1;
  m_blinkOff = 0;
}

void TextEditTracker::HideHighlight() {
  if (m_text != nullptr && m_highlightShown && !m_blinkOff) DrawHighlight();
  m_highlightShown = 0;
}

void TextEditTracker::BlinkCaret() {
  if (m_text == nullptr || HasSelection() || m_view.GetEditDocument().GetRecordingUndo() != nullptr) return;
  DrawHighlight();
  m_blinkOff = m_blinkOff ? 0 : 1;
  m_highlightShown = 1;
}

void TextEditTracker::Repaint(CMVTool& mapper) {
  if (m_text == nullptr) return;
  PaintTextInto(mapper, nullptr);
  if (!m_blinkOff) {
    DrawHighlight();
    m_highlightShown = 1;
  }
}

void TextEditTracker::GetCaretLine(POINT& top, POINT& bottom) {
  top = bottom = POINT{0, 0};
  if (m_text == nullptr || LineCount() == 0) return;
  FindLinesIfStale();
  const TextEditPosition& p = MovingEnd();
  const CMVTextLineList& lines = m_text->Lines();
  const MVDPoint point = lines.GetCaretPoint(p.position, p.line, m_text->Widths());
  top = LocalToDevice(point);
  bottom = LocalToDevice(MVDPoint{point.x, point.y + lines.At(p.line).height});
}

void TextEditTracker::ScrollCaretIntoView() {
  if (m_text == nullptr || LineCount() == 0) return;
  POINT a, b;
  GetCaretLine(a, b);
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (r.right == r.left) ++r.right;
  if (r.bottom == r.top) ++r.bottom;
  m_view.ScrollRectIntoView(r, 2);
}

RECT TextEditTracker::DeviceBox(const MVDRect& area) const {
  const CMVTool& mapper = m_view.GetCoordinateMapper();
  MVQuad quad = m_text->RectToWorldQuad(area, &mapper);
  mapper.DocToDeviceQuad(quad, true);
  MVDRect box;
  quad.GetBounds(box, true);
  return RECT{static_cast<LONG>(std::floor(box.left)) - 1, static_cast<LONG>(std::floor(box.top)) - 1,
              static_cast<LONG>(std::ceil(box.right)) + 1, static_cast<LONG>(std::ceil(box.bottom)) + 1};
}

MVDRect TextEditTracker::TextArea() const {
  const MVDRect& bounds = m_text->GetTextBounds();
  return MVDRect{std::min(0.0, bounds.left), std::min(0.0, bounds.top), std::max(m_text->GetWidth(), bounds.right),
                 std::max(m_text->GetHeight(), bounds.bottom)};
}

void TextEditTracker::PaintTextInto(CMVTool& mapper, const MVDRect* clip) {
  if (mapper.GetDC() == nullptr) return;
  (void)m_text->DrawText(mapper, nullptr, clip);
}

void TextEditTracker::EnsureBackground(const MVDRect& area) {
  RECT client{};
  GetClientRect(m_view.GetEditWindow(), &client);
  // The text's own area with room to grow by a few characters, and `area`.
  RECT need = DeviceBox(TextArea());
  InflateRect(&need, kBackgroundMarginPixels, kBackgroundMarginPixels);
  const RECT asked = DeviceBox(area);
  UnionRect(&need, &need, &asked);
  IntersectRect(&need, &need, &client);
  if (IsRectEmpty(&need)) return;
  if (m_backgroundValid) {
    RECT both{};
    UnionRect(&both, &need, &m_backgroundArea);
    if (EqualRect(&both, &m_backgroundArea)) return;
    need = both;
  }
  RefreshBackground(need);
}

void TextEditTracker::RefreshBackground(const RECT& device) {
  CMVTool& viewMapper = m_view.GetCoordinateMapper();
  RECT client{};
  GetClientRect(m_view.GetEditWindow(), &client);
  RECT have{};
  if (m_background == nullptr || !m_background->GetBitmapRect(have) || have.right < client.right ||
      have.bottom < client.bottom) {
    const RECT size{0, 0, std::max(client.right, have.right), std::max(client.bottom, have.bottom)};
    m_background = std::make_unique<CMVBmpDC>(&m_view.GetEditDocument().GetIndexDecoder(), size);
  }
  CMVTool mapper = viewMapper;
  mapper.AttachDC(m_background.get());
  // Only `device`, whatever the view still had to repaint.
  mapper.m_invalid.RemoveAll();
  mapper.m_secondaryInvalid.RemoveAll();
  mapper.m_previousInvalid.RemoveAll();
  mapper.InvalidateDeviceRect(device, true);
  const bool wasEdited = m_text->IsBeingEdited();
  m_text->SetBeingEdited(true);
  m_view.DrawPage(mapper);
  m_text->SetBeingEdited(wasEdited);
  m_backgroundValid = 1;
  m_backgroundArea = device;
  m_text->UpdateLayout();
}

void TextEditTracker::RestoreBackground(CMVTool& mapper, const MVDRect& area) {
  if (area.right <= area.left || area.bottom <= area.top || m_background == nullptr) return;
  CMVPortDC* target = mapper.GetDC();
  if (target == nullptr) return;
  MVQuad quad = m_text->RectToWorldQuad(area, &mapper);
  mapper.DocToDeviceQuad(quad, true);
  POINT corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = POINT{mv::RoundDevice(quad[i].x), mv::RoundDevice(quad[i].y)};
  HRGN region = CreatePolygonRgn(corners, 4, ALTERNATE);
  RECT size{};
  (void)m_background->GetBitmapRect(size);
  {
    CMVDCAccess access(*target);
    if (access) {
      HRGN saved = CreateRectRgn(0, 0, 0, 0);
      const bool hadClip = GetClipRgn(access.get(), saved) == 1;
      SelectClipRgn(access.get(), region);
      CMVDCAccess source(*m_background);
      ::BitBlt(access.get(), 0, 0, size.right, size.bottom, source.get(), 0, 0, SRCCOPY);
      SelectClipRgn(access.get(), hadClip ? saved : nullptr);
      DeleteObject(saved);
    }
  }
  DeleteObject(region);
}

// ---------------------------------------------------------------------------
// Process-wide settings

namespace {
bool g_overwrite = false;
bool g_autoExtend = false;
std::uint8_t g_inputLanguage = 0;
}  // namespace

bool mv::GetTextOverwrite() { return g_overwrite; }
void mv::SetTextOverwrite(bool on) { g_overwrite = on; }
bool mv::GetTextAutoExtendMode() { return g_autoExtend; }
void mv::SetTextAutoExtendMode(bool on) { g_autoExtend = on; }
std::uint8_t mv::GetCurrentInputLanguage() { return g_inputLanguage; }
void mv::SetCurrentInputLanguage(std::uint8_t charset) { g_inputLanguage = charset; }
