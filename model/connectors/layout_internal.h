// Traversals and level bookkeeping shared by the tree and the flowchart
// layouts. Every walk keeps its own stack on the heap: item trees may be
// thousands of levels deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/connectors/layout_node.h"
#include "model/shapes/place_object.h"

namespace mv::layout {

using LevelMap = std::map<std::int32_t, double>;

inline double Width(const CMVLayoutNode& node) { return node.GetShape() ? node.GetShape()->GetWidth() : 0; }
inline double Height(const CMVLayoutNode& node) { return node.GetShape() ? node.GetShape()->GetHeight() : 0; }

// Visits `top` and its descendants parent first, children in order, with
// the level of each (`top` has `level`).
template <class Visit>
void ForEachPreOrder(CMVLayoutNode& top, std::int32_t level, Visit visit) {
  std::vector<std::pair<CMVLayoutNode*, std::int32_t>> stack{{&top, level}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    visit(*node, depth);
    const auto& children = node->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(it->get(), depth + 1);
  }
}

// Enters a band of `size` at `level`: it starts `spacing` after the end of
// the previous level's band (after 0 for the first level or when there is
// none). The first band of a level sets its start; a band reaching further
// than the level's end so far pushes every deeper level on by the excess.
inline void AddToLevel(LevelMap& starts, LevelMap& ends, std::int32_t level, double spacing, double size) {
  double previousEnd = 0;
  if (level > 0) {
    if (auto it = ends.find(level - 1); it != ends.end()) previousEnd = it->second;
  }
  const double start = previousEnd + spacing;
  const double end = start + size;
  starts.try_emplace(level, start);
  auto [it, inserted] = ends.try_emplace(level, end);
  if (inserted || end <= it->second) return;
  const double excess = end - it->second;
  it->second = end;
  for (auto deeper = ends.upper_bound(level); deeper != ends.end(); ++deeper) deeper->second += excess;
  for (auto deeper = starts.upper_bound(level); deeper != starts.end(); ++deeper) deeper->second += excess;
}

// Places `top`'s subtree along one axis from `cursor`: a leaf takes its own
// span, a parent is centred over the span of its children. Advances the
// cursor past the subtree and returns the subtree's leading edge.
//
// The axis tells how far a leaf advances the cursor (LeafAdvance), how much
// a node's span grows before the node is centred in it (ExtraSpan), reads
// the pin and local pin along the axis (Pin, LocPin), moves the pin
// (MovePin) and counts a placed node (Step).
template <class Axis>
double PlaceSpans(CMVLayoutNode& top, double& cursor, const Axis& axis) {
  struct Frame {
    CMVLayoutNode* node;
    double start;
    std::size_t next = 0;  // index of the next child to place
  };
  std::vector<Frame> stack;
  auto enter = [&](CMVLayoutNode& node) {
    if (cursor < 0) cursor = 0;
    stack.push_back(Frame{&node, cursor});
  };
  enter(top);
  double result = 0;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const auto& children = frame.node->GetChildren();
    if (frame.next < children.size()) {
      enter(*children[frame.next++]);
      continue;
    }
    const CMVLayoutNode& node = *frame.node;
    const double start = frame.start;
    if (children.empty()) cursor += axis.LeafAdvance(node);
    const double span = cursor - start + axis.ExtraSpan(node);
    axis.MovePin(node, start + span / 2);
    const double pin = axis.Pin(node);
    const double locPin = axis.LocPin(node);
    if (pin + locPin > cursor) cursor = pin + locPin;
    axis.Step();
    result = pin - locPin < start ? pin - locPin : start;
    stack.pop_back();
    // Only the first child's leading edge can pull its parent's start back.
    if (!stack.empty() && stack.back().next == 1 && result <= stack.back().start) stack.back().start = result;
  }
  return result;
}

}  // namespace mv::layout
