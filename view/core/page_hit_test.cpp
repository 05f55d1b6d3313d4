// The hit tests of the shown page through the view's shape index: a pointer
// move over a large page tests the shapes near the point, not every member.
#include <cmath>

#include "core/dc/mv_tool.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "view/core/mavel_view.h"
#include "view/core/paint_culling.h"

bool CMavelView::IndexAnswersHitTests() {
  // Mid-gesture a shape may have moved without telling the index, and the
  // index measures in the view's own tool.
  return m_activePage != nullptr && ShapesSettled() && &GetTool() == &m_tool;
}

const std::vector<const mv::PageShapeIndex::Entry*>& CMavelView::MembersNear(const MVDPoint& point) {
  // A shape answers within its hit reach grown by the tolerance in its own
  // turned frame, or on its text's lines. A turn spreads a local tolerance
  // over both page axes, hence the sum; the edge margin covers the rounding
  // of the measured bounds many times over.
  const MVDPoint tolerance = m_tool.m_halfHandleExtent;
  const MVDPoint margin = mv::EdgeMargin(m_tool);
  const double spread = std::fabs(tolerance.x) + std::fabs(tolerance.y);
  const double reachX = spread + std::fabs(margin.x), reachY = spread + std::fabs(margin.y);
  const MVDRect area(point.x - reachX, point.y - reachY, point.x + reachX, point.y + reachY);
  return m_shapeIndex.FindNear(*m_activePage, m_tool, area);
}

CMVPlaceObject* CMavelView::HitTestShownPage(const MVDPoint& point) {
  if (m_activePage == nullptr) return nullptr;
  if (!IndexAnswersHitTests()) return m_activePage->HitTest(GetTool(), point);
  const auto& near = MembersNear(point);
  // Topmost first, as the page's own test goes.
  for (auto it = near.rbegin(); it != near.rend(); ++it)
    if (CMVPlaceObject* hit = (*it)->paint->HitTestPoint(m_tool, point)) return hit;
  return nullptr;
}

CMVPaint* CMavelView::HitTestShownTexts(const MVDPoint& point) {
  if (m_activePage == nullptr) return nullptr;
  const auto hits = [this, &point](CMVPaint& paint) {
    CMVText* text = paint.GetTextBlockIfAny();
    return text != nullptr && text->HitTest(GetTool(), point) != nullptr;
  };
  // Bottom first, as the text tool has always looked.
  if (!IndexAnswersHitTests()) {
    for (CMVPaint* paint : m_activePage->GetMembers())
      if (hits(*paint)) return paint;
    return nullptr;
  }
  for (const mv::PageShapeIndex::Entry* entry : MembersNear(point))
    if (hits(*entry->paint)) return entry->paint;
  return nullptr;
}
