#include "model/connectors/layout_strategy.h"

#include "core/progress_interface.h"
#include "model/connectors/layout_internal.h"
#include "model/connectors/layout_node.h"
#include "model/shapes/place_object.h"

void CMVLayoutStrategy::Center(CMVLayoutNode& root, double width, double height) {
  double areaWidth = m_params.GetAreaWidth();
  double areaHeight = m_params.GetAreaHeight();
  if (m_document == nullptr) {
    if (areaWidth == 0) return;
  } else {
    const MVDPoint page = m_document->GetCurrentPageSize();
    if (areaWidth == 0) areaWidth = page.x;
    if (areaHeight == 0) areaHeight = page.y;
  }
  const double dx = (areaWidth - width) / 2;
  const double dy = areaHeight == 0 && m_document == nullptr ? 0 : (areaHeight - height) / 2;
  for (const auto& child : root.GetChildren()) {
    ShiftX(*child, dx);
    ShiftY(*child, dy);
  }
}

void CMVLayoutStrategy::ShiftX(CMVLayoutNode& node, double dx) {
  if (dx == 0) return;
  mv::layout::ForEachPreOrder(node, 0, [&](CMVLayoutNode& n, std::int32_t) { Offset(n, {dx, 0}, false); });
}

void CMVLayoutStrategy::ShiftY(CMVLayoutNode& node, double dy) {
  if (dy == 0) return;
  mv::layout::ForEachPreOrder(node, 0, [&](CMVLayoutNode& n, std::int32_t) { Offset(n, {0, dy}, false); });
}

void CMVLayoutStrategy::MovePinTo(const CMVLayoutNode& node, double x, double y) {
  if (CMVPlaceObject* shape = node.GetShape()) shape->MoveTo(x, y, UndoGroup());
}

void CMVLayoutStrategy::Offset(const CMVLayoutNode& node, const MVDPoint& offset, bool record) {
  if (CMVPlaceObject* shape = node.GetShape()) shape->MoveBy(offset, record ? UndoGroup() : nullptr);
}

double CMVLayoutStrategy::TextBlockHeight(const CMVLayoutNode& node) const {
  const CMVPlaceObject* shape = node.GetShape();
  return shape && m_document ? m_document->GetTextBlockHeight(*shape) : 0;
}

CMVUndoManager* CMVLayoutStrategy::UndoGroup() const { return m_document ? m_document->GetOpenUndoGroup() : nullptr; }

void CMVLayoutStrategy::GrowPage(double width, double height) {
  if (m_document) m_document->EnsurePageSize(width, height);
}

void CMVLayoutStrategy::StepProgress() {
  if (m_progress) (void)m_progress->StepRange();
}
