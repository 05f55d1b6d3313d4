// Caret placement and hit testing: positions to points and back on the
// laid-out lines, the text block's hit tests as a drawing object, and its
// coordinate mapping, which keeps the text readable in mirrored shapes.
#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/geometry.h"
#include "model/shapes/paint.h"
#include "model/text/text_document.h"
#include "model/text/text_line_list.h"
#include "model/text/text_object.h"

namespace {

// Two coordinates this close count as equal in the hit tests.
constexpr double kTolerance = 1e-6;

bool EndsParagraph(const CMVTextLine& line) { return (line.flags & CMVTextLine::kEndsParagraph) != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Positions and lines

std::int32_t CMVTextLineList::FindLine(std::int32_t position, bool atLineEnd, std::int32_t startLine) const {
  if (m_count <= 1) return 0;
  std::int32_t i = std::max(startLine, 0);
  for (; i < m_count; ++i) {
    const std::int32_t end = At(i).end;
    if (atLineEnd ? end >= position : end > position) return i;
  }
  return i - 1;
}

double CMVTextLineList::GetCharX(std::int32_t position, std::int32_t line, const CMVTextWidthCache& widths) const {
  const CMVTextLine& l = At(line);
  if (position >= l.end) return GetRightEdge(line);
  const std::int32_t start = GetLineStart(line);
  if (position <= start) return l.x;
  return l.x + widths.SumWidths(start, position);
}

MVDPoint CMVTextLineList::GetCaretPoint(std::int32_t position, std::int32_t line,
                                        const CMVTextWidthCache& widths) const {
  return MVDPoint{GetCharX(position, line, widths), At(line).y};
}

std::int32_t CMVTextLineList::LineAtY(double y) const {
  if (m_count <= 1) return 0;
  for (std::int32_t i = 0; i < m_count; ++i) {
    if (At(i).y + At(i).height > y) return i;
  }
  return m_count - 1;
}

std::int32_t CMVTextLineList::CharAtX(std::int32_t line, double x, const CMVTextWidthCache& widths,
                                      bool atLineEnd) const {
  const CMVTextLine& l = At(line);
  const std::int32_t start = GetLineStart(line);
  if (x <= l.x + kTolerance) return start;
  if (x >= GetRightEdge(line) - kTolerance) {
    if (atLineEnd || !EndsParagraph(l)) return l.end;
    return l.end > 0 ? l.end - 1 : 0;
  }
  double running = l.x;
  for (std::int32_t i = start; i < l.end && i < widths.GetSize(); ++i) {
    const double advance = widths.At(i);
    running += advance;
    if (running - advance * 0.5 >= x) return i;
  }
  return l.end;
}

CMVTextLineList::Hit CMVTextLineList::HitTest(const MVDPoint& point, const CMVTextWidthCache& widths,
                                              bool atLineEnd) const {
  Hit hit;
  hit.line = LineAtY(point.y);
  hit.character = CharAtX(hit.line, point.x, widths, atLineEnd);
  return hit;
}

CMVTextLineList::Hit CMVTextLineList::HitTestStrict(const MVDPoint& point, const CMVTextWidthCache& widths) const {
  Hit hit;
  if (m_count <= 0) return hit;
  const CMVTextLine& last = At(m_count - 1);
  if (point.y < At(0).y || point.y > last.y + last.height) return hit;
  std::int32_t line = m_count - 1;
  for (std::int32_t i = 0; i < m_count; ++i) {
    if (At(i).y + At(i).height > point.y) {
      line = i;
      break;
    }
  }
  hit.line = line;
  const CMVTextLine& l = At(line);
  if (l.x > point.x || GetRightEdge(line) < point.x || l.width == 0) return hit;
  double running = l.x;
  for (std::int32_t i = GetLineStart(line); i < l.end && i < widths.GetSize(); ++i) {
    running += widths.At(i);
    if (running >= point.x) {
      hit.character = i;
      return hit;
    }
  }
  return hit;
}

// ---------------------------------------------------------------------------
// The text block as a drawing object

bool CMVText::CanBeHit() {
  CMVPaint* paint = GetOwningPaint();
  if (paint == nullptr) return true;
  return paint->IsOnVisibleLayer() && !paint->IsOnLockedLayer();
}

bool CMVText::ShowsCharacters() const { return HasFormats() && !GetString().empty() && OwnerShowsText(); }

CMVText* CMVText::HitTestText(const CMVTool& tool, const MVDPoint& point) {
  if (!ShowsCharacters()) return nullptr;
  // The bounds come from the layout: bring it up to date before testing them.
  UpdateLayout();
  MVDPoint local = point;
  WorldToLocalPt(local, &tool);
  constexpr double kBoundsTolerance = 1e-8;
  const MVDRect& b = GetTextBounds();
  if (local.x < b.left - kBoundsTolerance || local.x > b.right + kBoundsTolerance ||
      local.y < b.top - kBoundsTolerance || local.y > b.bottom + kBoundsTolerance) {
    return nullptr;
  }
  if (Lines().GetCount() == 0) return nullptr;
  return Lines().HitTestStrict(local, Widths()).character >= 0 ? this : nullptr;
}

CMVText* CMVText::HitTest(const CMVTool& tool, const MVDPoint& point) {
  return CanBeHit() ? HitTestText(tool, point) : nullptr;
}

CMVText* CMVText::IntersectsRect(const CMVTool& tool, const MVDRect& rect) {
  if (!CanBeHit()) return nullptr;
  if (ShowsCharacters()) {
    UpdateLayout();
    MVQuad bounds = RectToWorldQuad(GetTextBounds(), &tool);
    MVQuad area(rect);
    for (int i = 0; i < 4; ++i) {
      const MVDPoint& a = bounds[i];
      const MVDPoint& b = bounds[(i + 1) % 4];
      if (area.ContainsPoint(a) || bounds.ContainsPoint(area[i]) || area.IntersectsSegment(a, b)) return this;
    }
    return nullptr;
  }
  return HitTestRegion(MVQuad(rect)) != nullptr ? this : nullptr;
}

std::int32_t CMVText::GetHyperlinkAtPoint(const MVDPoint& point, const CMVTool* tool) {
  if (!ShowsCharacters() || !HasHyperlinks()) return 0;
  MVDPoint local = point;
  WorldToLocalPt(local, tool);
  UpdateLayout();
  if (Lines().GetCount() == 0) return 0;
  const std::int32_t character = Lines().HitTestStrict(local, Widths()).character;
  if (character < 0) return 0;
  const CharFormatSet* run = ReadCharacter(GetCharacterIndex(character));
  return run ? run->hyperlink.GetLong() : 0;
}

CMVText* CMVText::IsPointInTextArea(const MVDPoint& point, const CMVTool* tool) {
  UpdateLayout();
  MVDPoint local = point;
  WorldToLocalPt(local, tool);
  const double top = std::min(0.0, GetTextBounds().top);
  const double bottom = std::max(GetHeight(), GetTextBounds().bottom);
  const bool inside = local.x >= 0 && local.x <= GetWidth() && local.y >= top && local.y <= bottom;
  return inside ? this : nullptr;
}

// ---------------------------------------------------------------------------
// Coordinate mapping

void CMVText::MirrorInBlock(MVDPoint& p, const CMVTool* tool) const {
  bool flipX = false, flipY = false;
  if (m_owner) m_owner->FlipsToWorld(flipX, flipY);
  if (tool) {
    flipX = flipX != tool->m_flipX;
    flipY = flipY != tool->m_flipY;
  }
  if (flipX) p.x = GetWidth() - p.x;
  if (flipY) p.y = GetHeight() - p.y;
}

void CMVText::LocalToParentPt(MVDPoint& p, const CMVTool* tool) const {
  MirrorInBlock(p, tool);
  CMVPlaceObject::LocalToParentPt(p, tool);
}

MVDPoint CMVText::LocalToParent(const MVDPoint& p, const CMVTool* tool) const {
  MVDPoint q = p;
  LocalToParentPt(q, tool);
  return q;
}

void CMVText::ParentToLocalPt(MVDPoint& p, const CMVTool* tool) const {
  CMVPlaceObject::ParentToLocalPt(p, tool);
  MirrorInBlock(p, tool);
}

MVDPoint CMVText::ParentToLocal(const MVDPoint& p, const CMVTool* tool) const {
  MVDPoint q = p;
  ParentToLocalPt(q, tool);
  return q;
}

double CMVText::AngleToWorld(double angle) const { return m_owner ? m_owner->AngleToWorld(angle) : angle; }

double CMVText::AngleToLocal(double angle) const { return m_owner ? m_owner->AngleToLocal(angle) : angle; }

void CMVText::FlipsToWorld(bool& flipX, bool& flipY) const {
  if (m_owner) m_owner->FlipsToWorld(flipX, flipY);
}

double CMVText::GetWorldAngle(const CMVTool* tool) const {
  double angle = AngleToWorld(GetAngle());
  if (tool) {
    angle -= tool->m_rotation;
    if (tool->m_flipX != tool->m_flipY) angle = -angle;
  }
  return NormalizeAngle(angle);
}
