// The line and fill sections of a drawn object in the shape property grid,
// and the list of all its sections in the grid's order.
#include <memory>

#include "model/shapes/draw_paint.h"
#include "model/shapes/property_table_builder.h"

using mv::PropertyTableBuilder;

std::unique_ptr<CMVSITable> CMVDrawPaint::GetPropertyTable(std::uint32_t kind) {
  std::unique_ptr<CMVSITable> table;
  if (kind == kTableLine) table = BuildLinePropertiesTable();
  if (kind == kTableFill) table = BuildFillFormatTable();
  return table ? std::move(table) : CMVPaint::GetPropertyTable(kind);
}

std::unique_ptr<CMVSITable> CMVDrawPaint::BuildLinePropertiesTable() {
  constexpr int kPlain = PropertyTableBuilder::kPlain;
  PropertyTableBuilder b(*AsSIOwner(), kTableLine, u"Line Properties");
  b.Row().Pair(u"LinePattern", m_line.linePattern, 43, kPlain).Pair(u"LineWeight", m_line.lineWeight, 44, kPlain);
  b.Row().Pair(u"LineColor", m_line.lineColor, 45, PropertyTableBuilder::kColor);
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVDrawPaint::BuildFillFormatTable() {
  constexpr int kPlain = PropertyTableBuilder::kPlain;
  constexpr int kColor = PropertyTableBuilder::kColor;
  // The shared defaults while the object has made no fill or shadow cells:
  // showing the table makes none.
  auto& f = const_cast<CMVPropBrush&>(FillGroup());
  auto& s = const_cast<CMVPropShadow&>(ShadowGroup());
  PropertyTableBuilder b(*AsSIOwner(), kTableFill, u"Fill Format");
  b.Row().Pair(u"FillPattern", f.pattern, 49, kPlain).Pair(u"ShadowPattern", s.pattern, 52, kPlain);
  b.Row().Pair(u"FillPatColor", f.patColor, 50, kColor).Pair(u"ShadowPatColor", s.patColor, 53, kColor);
  b.Row().Pair(u"FillColor", f.fillColor, 51, kColor).Pair(u"ShadowColor", s.fillColor, 54, kColor);
  b.Row().Pair(u"FillPatAlpha", f.patAlpha, 160, kPlain).Pair(u"ShadowPatAlpha", s.patAlpha, 162, kPlain);
  b.Row().Pair(u"FillAlpha", f.fillAlpha, 161, kPlain).Pair(u"ShadowAlpha", s.fillAlpha, 163, kPlain);
  return b.Take();
}

bool CMVDrawPaint::ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list) {
  static constexpr std::uint32_t kOrder[] = {0x2000, 1,    0x40000, 16,   128,  256,  0x4000,  0x10000, 2,
                                             4,      8,    4096,    512,  1024, 2048, 0x20000, 0x8000,  32};
  for (std::uint32_t kind : kOrder)
    if (std::unique_ptr<CMVSITable> table = GetPropertyTable(kind)) list.push_back(std::move(table));
  return true;
}
