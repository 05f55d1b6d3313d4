// CMVFlowChartTreeLayout: arranges an item tree left to right, each depth
// level in one column, every parent centred beside its children. Shapes
// are moved into their columns by an offset, so their pins are expected at
// x = 0 when the layout starts.
#pragma once

#include <cstdint>
#include <map>

#include "model/connectors/layout_strategy.h"

class CMVFlowChartTreeLayout : public CMVLayoutStrategy {
 public:
  using CMVLayoutStrategy::CMVLayoutStrategy;

  void Run(CMVLayoutNode& root, CMVProgressInterface* progress) override;

 protected:
  // Places every top-level subtree along y; answers the drawing height.
  virtual double PlaceAcrossLevels(CMVLayoutNode& root);
  // Assigns the columns, then moves every shape into its column; answers
  // the drawing width.
  virtual double PlaceAlongLevels(CMVLayoutNode& root);
  // Places one subtree along y from `cursor`; answers its top edge.
  virtual double PlaceAcross(CMVLayoutNode& node, double& cursor);
  // Enters one subtree into the columns; `level` is the node's.
  virtual void AssignLevel(CMVLayoutNode& node, std::int32_t level);
  // Moves the shapes of one subtree into their columns.
  virtual void PlaceInLevel(CMVLayoutNode& node, std::int32_t level);

  std::map<std::int32_t, double> m_lefts;   // left x of each column
  std::map<std::int32_t, double> m_rights;  // right x of each column
};
