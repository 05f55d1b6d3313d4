#include "model/connectors/tree_layout.h"

#include "model/connectors/layout_internal.h"

void CMVTreeLayout::Run(CMVLayoutNode& root, CMVProgressInterface* progress) {
  m_tops.clear();
  m_bottoms.clear();
  // An empty tree has no drawing: the page and everything on it stay as
  // they are.
  if (root.GetChildren().empty()) return;
  m_progress = progress;
  PlaceAlongLevels(root);
  const double width = PlaceAcrossLevels(root);
  const double height = m_bottoms.rbegin()->second + m_params.GetVerticalSpacing();
  GrowPage(width + 2 * m_params.GetHorizontalMargin(), height + m_params.GetVerticalMargin());
  Center(root, width, height);
  m_progress = nullptr;
  m_tops.clear();
  m_bottoms.clear();
}

double CMVTreeLayout::PlaceAcrossLevels(CMVLayoutNode& root) {
  double cursor = 0;
  for (const auto& child : root.GetChildren()) (void)PlaceAcross(*child, cursor);
  return cursor;
}

void CMVTreeLayout::PlaceAlongLevels(CMVLayoutNode& root) {
  for (const auto& child : root.GetChildren()) AssignLevel(*child, 0);
  for (const auto& child : root.GetChildren()) PlaceInLevel(*child, 0);
}

double CMVTreeLayout::PlaceAcross(CMVLayoutNode& node, double& cursor) {
  // x: a leaf takes the spacing beside its width.
  struct Axis {
    CMVTreeLayout& self;
    double LeafAdvance(const CMVLayoutNode& n) const {
      return self.m_params.GetHorizontalSpacing() + mv::layout::Width(n);
    }
    double ExtraSpan(const CMVLayoutNode&) const { return 0; }
    double Pin(const CMVLayoutNode& n) const { return n.GetShape() ? n.GetShape()->GetPinX() : 0; }
    double LocPin(const CMVLayoutNode& n) const { return n.GetShape() ? n.GetShape()->GetLocPinX() : 0; }
    void MovePin(const CMVLayoutNode& n, double x) const {
      if (n.GetShape()) self.MovePinTo(n, x, n.GetShape()->GetPinWorld().y);
    }
    void Step() const { self.StepProgress(); }
  };
  return mv::layout::PlaceSpans(node, cursor, Axis{*this});
}

void CMVTreeLayout::AssignLevel(CMVLayoutNode& node, std::int32_t level) {
  const double spacing = m_params.GetVerticalSpacing();
  mv::layout::ForEachPreOrder(node, level, [&](CMVLayoutNode& n, std::int32_t depth) {
    mv::layout::AddToLevel(m_tops, m_bottoms, depth, spacing, mv::layout::Height(n));
    StepProgress();
  });
}

void CMVTreeLayout::PlaceInLevel(CMVLayoutNode& node, std::int32_t level) {
  mv::layout::ForEachPreOrder(node, level, [&](CMVLayoutNode& n, std::int32_t depth) {
    MovePinTo(n, 0, m_tops[depth] + mv::layout::Height(n) / 2);
  });
}
