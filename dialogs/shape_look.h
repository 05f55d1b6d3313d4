// The line, fill and shadow values the line and fill pages show: read from
// a shape, or the document's defaults for new shapes when the shape has
// none of its own.
#pragma once

#include <cstdint>

#include "core/mv_color.h"

class CMVDocument;
class CMVPaint;

struct ShapeLook {
  std::int32_t linePattern = 1, lineWeight = 0;
  MV_COLOR_WA lineColor;
  std::int32_t lineBegin = 0, lineEnd = 0, lineEndsSize = 2;
  double rounding = -2.0;  // -2: not applicable
  std::int32_t fillPattern = 1;
  MV_COLOR_WA fillPatColor, fillColor{15};
  std::int32_t shadowPattern = 0;
  MV_COLOR_WA shadowPatColor, shadowColor;
};

namespace mv {
// The shape's values; false when one of them is not applicable (a getter
// answering -2) or a colour is missing, so the caller takes the defaults.
bool ReadShapeLook(CMVPaint& shape, ShapeLook& look);
// The document's defaults (alphas 0); the rounding is left as it was.
void ReadDefaultLook(CMVDocument& document, ShapeLook& look);
// The shape's values when it has them all, else the document's defaults.
ShapeLook LookOf(CMVPaint* shape, CMVDocument* document);
}  // namespace mv
