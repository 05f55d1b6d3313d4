// CMVTreeLayout: arranges an item tree top-down, each depth level in one
// row, every parent centred over its children.
#pragma once

#include <cstdint>
#include <map>

#include "model/connectors/layout_strategy.h"

class CMVTreeLayout : public CMVLayoutStrategy {
 public:
  using CMVLayoutStrategy::CMVLayoutStrategy;

  void Run(CMVLayoutNode& root, CMVProgressInterface* progress) override;

 protected:
  // Places every top-level subtree along x; answers the drawing width.
  virtual double PlaceAcrossLevels(CMVLayoutNode& root);
  // Assigns the rows, then moves every pin to x = 0 in its row.
  virtual void PlaceAlongLevels(CMVLayoutNode& root);
  // Places one subtree along x from `cursor`; answers its left edge.
  virtual double PlaceAcross(CMVLayoutNode& node, double& cursor);
  // Enters one subtree into the rows; `level` is the node's.
  virtual void AssignLevel(CMVLayoutNode& node, std::int32_t level);
  // Moves the pins of one subtree into their rows.
  virtual void PlaceInLevel(CMVLayoutNode& node, std::int32_t level);

  std::map<std::int32_t, double> m_tops;     // top y of each row
  std::map<std::int32_t, double> m_bottoms;  // bottom y of each row
};
