#include "model/connectors/flowchart_layout.h"

#include <algorithm>

#include "model/connectors/layout_internal.h"

void CMVFlowChartTreeLayout::Run(CMVLayoutNode& root, CMVProgressInterface* progress) {
  m_lefts.clear();
  m_rights.clear();
  // An empty tree has no drawing: the page and everything on it stay as
  // they are.
  if (root.GetChildren().empty()) return;
  m_progress = progress;
  const double height = PlaceAcrossLevels(root);
  const double width = PlaceAlongLevels(root);
  GrowPage(width + 2 * m_params.GetHorizontalMargin(), height + 2 * m_params.GetVerticalMargin());
  Center(root, width, height);
  m_progress = nullptr;
  m_lefts.clear();
  m_rights.clear();
}

double CMVFlowChartTreeLayout::PlaceAcrossLevels(CMVLayoutNode& root) {
  double cursor = 0;
  for (const auto& child : root.GetChildren()) (void)PlaceAcross(*child, cursor);
  return cursor;
}

double CMVFlowChartTreeLayout::PlaceAlongLevels(CMVLayoutNode& root) {
  // Top-level items form column 1: column 0 is the (unplaced) root's.
  for (const auto& child : root.GetChildren()) AssignLevel(*child, 1);
  for (const auto& child : root.GetChildren()) PlaceInLevel(*child, 1);
  return m_rights.rbegin()->second;
}

double CMVFlowChartTreeLayout::PlaceAcross(CMVLayoutNode& node, double& cursor) {
  // y: a leaf takes the spacing and its height or its text block's, if
  // higher; a node whose text block is higher than the shape is centred
  // in a span grown by the text block's height.
  struct Axis {
    CMVFlowChartTreeLayout& self;
    double LeafAdvance(const CMVLayoutNode& n) const {
      return self.m_params.GetVerticalSpacing() + std::max(mv::layout::Height(n), self.TextBlockHeight(n));
    }
    double ExtraSpan(const CMVLayoutNode& n) const {
      const double text = self.TextBlockHeight(n);
      return text > mv::layout::Height(n) ? text : 0;
    }
    double Pin(const CMVLayoutNode& n) const { return n.GetShape() ? n.GetShape()->GetPinY() : 0; }
    double LocPin(const CMVLayoutNode& n) const { return n.GetShape() ? n.GetShape()->GetLocPinY() : 0; }
    void MovePin(const CMVLayoutNode& n, double y) const {
      if (n.GetShape()) self.MovePinTo(n, n.GetShape()->GetPinWorld().x, y);
    }
    void Step() const { self.StepProgress(); }
  };
  return mv::layout::PlaceSpans(node, cursor, Axis{*this});
}

void CMVFlowChartTreeLayout::AssignLevel(CMVLayoutNode& node, std::int32_t level) {
  const double spacing = m_params.GetHorizontalSpacing();
  mv::layout::ForEachPreOrder(node, level, [&](CMVLayoutNode& n, std::int32_t depth) {
    mv::layout::AddToLevel(m_lefts, m_rights, depth, spacing, mv::layout::Width(n));
  });
}

void CMVFlowChartTreeLayout::PlaceInLevel(CMVLayoutNode& node, std::int32_t level) {
  mv::layout::ForEachPreOrder(node, level, [&](CMVLayoutNode& n, std::int32_t depth) {
    Offset(n, MVDPoint{m_lefts[depth] + mv::layout::Width(n) / 2, 0}, true);
  });
}
