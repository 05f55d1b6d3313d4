// While alive, a shape on a layer that draws its objects in the layer's
// colour has its line in that colour; the line colour is put back after.
// Only the cell's value changes: nothing is recorded or announced.
#pragma once

#include "core/mv_color.h"

class CMVPropPen;
class CMVShape;

namespace mv {

class LayerLineColor {
 public:
  // `palette` resolves a palette colour of the layer; with `active` clear
  // nothing changes.
  LayerLineColor(CMVShape& shape, const MV_COLOR_STORAGE* palette, bool active = true);
  ~LayerLineColor();
  LayerLineColor(const LayerLineColor&) = delete;
  LayerLineColor& operator=(const LayerLineColor&) = delete;

 private:
  CMVPropPen* m_line = nullptr;  // null: nothing to put back
  MV_COLOR m_saved;
};

}  // namespace mv
