// Shapes the program's tests draw their documents with.
#pragma once

#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/document/mv_page.h"

namespace apptest {

// A filled rectangle from (x0, y0) to (x1, y1) on top of the page.
inline CMVShape& Box(CMVDocument& doc, CMVPage& page, double x0, double y0, double x1, double y1, COLORREF fill) {
  auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  box.SetFillPattern(nullptr, 1);
  box.SetFillRGB(nullptr, fill);
  box.SetLineWeight(nullptr, 12);
  return box;
}

}  // namespace apptest
