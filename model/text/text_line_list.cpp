// Line records and the advance cache of a text.
#include "model/text/text_line_list.h"

#include <algorithm>
#include <cassert>

void CMVTextLineList::GrowTo(std::size_t size) {
  if (m_lines.size() < size) m_lines.resize(size);
}

void CMVTextLineList::SetLine(std::int32_t index, std::int32_t end, double x, double width, double y, double height,
                              const CMVTextFontMetrics* metrics, std::int32_t flags) {
  assert(index >= 0 && "line index must not be negative");
  GrowTo(static_cast<std::size_t>(index) + 1);
  m_lines[static_cast<std::size_t>(index)] = CMVTextLine{width, height, x, y, end, metrics, flags};
}

void CMVTextLineList::ReplaceLines(std::int32_t oldLast, std::int32_t newLast) {
  const std::int32_t tail = m_count - oldLast - 1;
  const std::int32_t newCount = tail + newLast + 1;
  GrowTo(static_cast<std::size_t>(std::max(newCount, m_count)));
  if (tail > 0 && oldLast != newLast) {
    const auto from = m_lines.begin() + (oldLast + 1);
    const std::vector<CMVTextLine> moved(from, from + tail);
    std::copy(moved.begin(), moved.end(), m_lines.begin() + (newLast + 1));
  }
  m_count = newCount;
}

void CMVTextLineList::ShiftY(std::int32_t first, std::int32_t last, double dy) {
  last = std::min(last, m_count - 1);
  for (std::int32_t i = std::max(first, 0); i <= last; ++i) m_lines[static_cast<std::size_t>(i)].y += dy;
}

void CMVTextLineList::ShiftEnds(std::int32_t first, std::int32_t last, std::int32_t delta) {
  if (last < 0 || last >= m_count) last = m_count - 1;
  for (std::int32_t i = std::max(first, 0); i <= last; ++i) m_lines[static_cast<std::size_t>(i)].end += delta;
}

MVDRect CMVTextLineList::GetExtents() const {
  assert(m_count > 0 && "extents need a line");
  MVDRect r(At(0).x, At(0).y, At(0).x + At(0).width, At(m_count - 1).y + At(m_count - 1).height);
  for (std::int32_t i = 1; i < m_count; ++i) {
    r.left = std::min(r.left, At(i).x);
    r.right = std::max(r.right, At(i).x + At(i).width);
  }
  return r;
}

void CMVTextLineList::ExtendByLines(std::int32_t first, std::int32_t last, MVDRect& rect, bool includeEnds) const {
  last = std::min(last, m_count - 1);
  if (first > last || first < 0) return;
  rect.top = std::min(rect.top, At(first).y);
  for (std::int32_t i = first; i <= last; ++i) {
    if (includeEnds || i != first) rect.left = std::min(rect.left, At(i).x);
    if (includeEnds || i != last) rect.right = std::max(rect.right, GetRightEdge(i));
  }
  rect.bottom = std::max(rect.bottom, At(last).y + At(last).height);
}

double CMVTextLineList::GetTotalHeight() const {
  assert(m_count > 0 && "height needs a line");
  return At(m_count - 1).y + At(m_count - 1).height - At(0).y;
}

std::int32_t CMVTextLineList::GetLineEndCaret(std::int32_t line) const {
  const CMVTextLine& l = At(line);
  return (l.flags & CMVTextLine::kEndsParagraph) != 0 && l.end > 0 ? l.end - 1 : l.end;
}

double CMVTextLineList::GetRightEdge(std::int32_t line) const {
  const CMVTextLine& l = At(line);
  return l.x + l.width + ((l.flags & CMVTextLine::kEndsParagraph) != 0 ? kParagraphEndAllowance : 0.0);
}

std::int32_t CMVTextLineList::NextLineWithFlags(std::int32_t from, std::int32_t mask) const {
  for (std::int32_t i = std::max(from, 0); i < m_count; ++i)
    if ((At(i).flags & mask) != 0) return i;
  return std::max(from, m_count);
}

void CMVTextWidthCache::CheckString(std::u16string_view text) {
  if (m_measured != text) m_valid = false;
}

double CMVTextWidthCache::SumWidths(std::int32_t first, std::int32_t end) const {
  double sum = 0;
  end = std::min(end, GetSize());
  for (std::int32_t i = std::max(first, 0); i < end; ++i) sum += At(i);
  return sum;
}

void CMVTextWidthCache::OpenGap(std::int32_t index, std::int32_t n, std::int32_t total) {
  if (n == 0) return;
  EnsureSize(total);
  const std::int32_t moving = total - index - n;
  if (moving <= 0) return;
  std::copy_backward(m_widths.begin() + index, m_widths.begin() + index + moving, m_widths.begin() + total);
}

void CMVTextWidthCache::EnsureSize(std::int32_t size) {
  if (GetSize() < size) m_widths.resize(static_cast<std::size_t>(size), 0.0);
}

void CMVTextWidthCache::SetMeasured(const void* owner, std::u16string_view text) {
  m_owner = owner;
  m_measured.assign(text);
  m_valid = true;
}
