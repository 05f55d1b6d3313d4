#include "model/geometry/layer_line_color.h"

#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_document.h"

mv::LayerLineColor::LayerLineColor(CMVShape& shape, const MV_COLOR_STORAGE* palette, bool active) {
  mv::IPaintDocument* document = active ? shape.GetPaintDocument() : nullptr;
  MV_COLOR layerColor;
  if (document == nullptr || shape.GetLayer() == 0 || !document->GetLayerDrawColor(shape.GetLayer(), layerColor))
    return;
  m_line = &shape.LineGroup();
  m_saved = m_line->lineColor.GetValue();
  m_line->SetRGB(layerColor.GetRGB(palette));
}

mv::LayerLineColor::~LayerLineColor() {
  if (m_line) m_line->SetColor(m_saved);
}
