#include "dialogs/shape_look.h"

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"

namespace mv {

bool ReadShapeLook(CMVPaint& shape, ShapeLook& look) {
  look.linePattern = shape.GetLinePattern();
  look.lineWeight = shape.GetLineWeight();
  look.rounding = shape.GetCornersRounding();
  look.fillPattern = shape.GetFillPattern();
  look.shadowPattern = shape.GetShadowPattern();
  look.lineBegin = shape.GetLineBegin();
  look.lineEnd = shape.GetLineEnd();
  look.lineEndsSize = shape.GetLineEndsSize();
  const MV_COLOR* line = shape.GetLineColor();
  const MV_COLOR* fillPat = shape.GetFillPatColor();
  const MV_COLOR* fill = shape.GetFillColor();
  const MV_COLOR* shadowPat = shape.GetShadowPatColor();
  const MV_COLOR* shadow = shape.GetShadowColor();
  if (line == nullptr || fillPat == nullptr || fill == nullptr || shadowPat == nullptr || shadow == nullptr)
    return false;
  look.lineColor = MV_COLOR_WA(line->GetCode(), shape.GetLineAlpha());
  look.fillPatColor = MV_COLOR_WA(fillPat->GetCode(), shape.GetFillPatAlpha());
  look.fillColor = MV_COLOR_WA(fill->GetCode(), shape.GetFillAlpha());
  look.shadowPatColor = MV_COLOR_WA(shadowPat->GetCode(), shape.GetShadowPatAlpha());
  look.shadowColor = MV_COLOR_WA(shadow->GetCode(), shape.GetShadowAlpha());
  for (std::int32_t value : {look.linePattern, look.lineWeight, look.fillPattern, look.shadowPattern})
    if (value == -2) return false;
  return look.rounding != -2.0;
}

void ReadDefaultLook(CMVDocument& document, ShapeLook& look) {
  const LookDefaults& defaults = document.LookDefaults();
  look.linePattern = defaults.line.GetPattern();
  look.lineWeight = defaults.line.GetWidth();
  look.lineColor = MV_COLOR_WA(defaults.line.GetColor()->GetCode());
  look.fillPattern = defaults.fill.GetPatternNumber();
  look.fillPatColor = MV_COLOR_WA(defaults.fill.GetFirstColor()->GetCode());
  look.fillColor = MV_COLOR_WA(defaults.fill.GetSecondColor()->GetCode());
  look.shadowPattern = defaults.shadow.GetPatternNumber();
  look.shadowPatColor = MV_COLOR_WA(defaults.shadow.GetFirstColor()->GetCode());
  look.shadowColor = MV_COLOR_WA(defaults.shadow.GetSecondColor()->GetCode());
  look.lineBegin = defaults.lineBegin;
  look.lineEnd = defaults.lineEnd;
}

ShapeLook LookOf(CMVPaint* shape, CMVDocument* document) {
  ShapeLook look;
  if (shape != nullptr && ReadShapeLook(*shape, look)) return look;
  const double rounding = look.rounding;
  look = ShapeLook{};
  look.rounding = rounding;
  if (document != nullptr) ReadDefaultLook(*document, look);
  return look;
}

}  // namespace mv
