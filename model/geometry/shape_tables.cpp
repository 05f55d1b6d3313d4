// The geometry sections of a shape in the shape property grid, and the list
// of all its sections in the grid's order.
#include <memory>

#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/property_table_builder.h"

using mv::PropertyTableBuilder;

void CMVShape::AppendGeometryTables(std::vector<std::unique_ptr<CMVSITable>>& list) {
  for (int n = 0; n < GetSectionCount(); ++n) {
    CMVGeometrySection& section = *GetSection(n);
    PropertyTableBuilder b(*AsSIOwner(), kTableGeometry, u"Geometry" + mv::DecimalText(n + 1));
    b.Row().Pair(u"Visible", section.GetVisibleCell(), CMVGeometrySection::kVisibleNumber, PropertyTableBuilder::kYesNo);
    b.Pair(u"Filled", section.GetFilledCell(), CMVGeometrySection::kFilledNumber, PropertyTableBuilder::kYesNo);
    b.Row();
    for (const char16_t* caption : {u"Name", u"X", u"Y", u"A", u"B", u"C", u"D"}) b.Caption(caption);
    for (int r = 0; r < section.GetSegmentCount(); ++r) {
      b.Row();
      section.GetSegment(r)->FillTableRow(b, r + 1);
    }
    list.push_back(b.Take());
  }
}

bool CMVShape::ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list) {
  const auto append = [&](std::initializer_list<std::uint32_t> kinds) {
    for (std::uint32_t kind : kinds)
      if (std::unique_ptr<CMVSITable> table = GetPropertyTable(kind)) list.push_back(std::move(table));
  };
  append({0x2000, 1, 0x40000});
  AppendGeometryTables(list);
  append({16, 128, 256, 0x4000, 0x10000, 2, 4, 8, 4096, 512, 1024, 2048, 0x20000, 0x8000, 32});
  return true;
}
