// Visio geometry rows as the reader holds them: the class of each row kind
// and the views it answers, rows made and found by index and by element
// name, copies of rows, and sections started by MoveTo rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_geometry.h"
#include "exchange/visio/visio_import.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"

namespace {

// The views a row answers, in the order of the kinds (1 to 10).
std::string Views(CVisioSegment& row) {
  std::string out;
  out += row.AsMoveTo() ? 'M' : '-';
  out += row.AsLineTo() ? 'L' : '-';
  out += row.AsArcTo() ? 'A' : '-';
  out += row.AsEllipticalArcTo() ? 'E' : '-';
  out += row.AsEllipse() ? 'O' : '-';
  out += row.AsInfiniteLine() ? 'I' : '-';
  out += row.AsPolylineTo() ? 'P' : '-';
  out += row.AsNURBSTo() ? 'N' : '-';
  out += row.AsSplineStart() ? 'S' : '-';
  out += row.AsSplineKnot() ? 'K' : '-';
  return out;
}

TEST(VisioRows, EachKindIsItsClassAndAnswersTheViewsOfItsBases) {
  const std::pair<const char*, const char*> kRows[] = {
      {"MoveTo", "M---------"},       {"LineTo", "ML--------"},  {"ArcTo", "MLA-------"},
      {"EllipticalArcTo", "MLAE------"}, {"Ellipse", "MLAEO-----"}, {"InfiniteLine", "M----I----"},
      {"PolylineTo", "ML----P---"},   {"NURBSTo", "M------NS-"}, {"SplineStart", "M-------S-"},
      {"SplineKnot", "ML-------K"}};
  for (int kind = 1; kind <= 10; ++kind) {
    const auto& [element, views] = kRows[kind - 1];
    SCOPED_TRACE(element);
    std::unique_ptr<CVisioSegment> row = CreateVisioRow(kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<int>(row->Kind()), kind);
    EXPECT_STREQ(CVisioSegment::ElementOf(row->Kind()), element);
    EXPECT_EQ(Views(*row), views);
  }
  EXPECT_EQ(CreateVisioRow(0), nullptr);
  EXPECT_EQ(CreateVisioRow(11), nullptr);
  EXPECT_EQ(CreateVisioRow(-1), nullptr);
}

TEST(VisioRows, RowsAreFoundByIndexWhateverTheElementName) {
  CVisioGeometry section;
  CVisioSegment* line = section.GetOrCreateRowByName(-1, "LineTo");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Kind(), VisioRowKind::kLineTo);
  // An index past the end appends, whatever its value.
  CVisioSegment* arc = section.GetOrCreateRowByName(7, "ArcTo");
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->Kind(), VisioRowKind::kArcTo);
  EXPECT_EQ(section.GetCurrentRow(), arc);
  // An existing row keeps its class under another element name.
  EXPECT_EQ(section.GetOrCreateRowByName(0, "Ellipse"), line);
  EXPECT_EQ(line->Kind(), VisioRowKind::kLineTo);
  // Names are matched exactly; nothing changes for a name that is no row's.
  EXPECT_EQ(section.GetOrCreateRowByName(-1, "lineto"), nullptr);
  EXPECT_EQ(section.GetOrCreateRowByName(-1, "Geom"), nullptr);
  EXPECT_EQ(section.GetCurrentRow(), line);
  EXPECT_EQ(section.GetOrCreateRowByName(-1, "MoveTo")->Kind(), VisioRowKind::kMoveTo);
}

class VisioRowsImport : public VisioDrawingTest {
 protected:
  CMVShape* ReadShape(const std::string& body) {
    static_cast<void>(doc.AddPage(u"Page-1"));
    const std::string xml = "<VisioDocument>" + masters + "<Pages><Page ID='0'><Shapes>" + body +
                            "</Shapes></Page></Pages></VisioDocument>";
    const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? dynamic_cast<CMVShape*>(doc.GetPageAt(0)->GetPaintAt(0)) : nullptr;
  }

  CMVDocument doc;
  std::string masters;
};

// A MoveTo after drawn rows starts a section with the one before's Visible
// and Filled; a cell it leaves out is the new start's own, not the previous
// section's end.
TEST_F(VisioRowsImport, MoveToStartsASectionWithTheFlagsOfTheOneBefore) {
  CMVShape* shape = ReadShape(
      "<Shape ID='1'><XForm><Width>2</Width><Height>1</Height></XForm><Geom IX='0'><NoFill>1</NoFill>"
      "<NoShow>1</NoShow><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0.5</Y></LineTo>"
      "<MoveTo IX='3'><X>1</X></MoveTo><LineTo IX='4'><X>2</X><Y>1</Y></LineTo></Geom></Shape>");
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSectionCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(shape->GetSection(i)->IsVisible()) << i;
    EXPECT_FALSE(shape->GetSection(i)->IsFilled()) << i;
  }
  const MVDPoint start = shape->GetSection(1)->GetSegment(0)->GetEndPoint();
  EXPECT_DOUBLE_EQ(start.x, 254);
  EXPECT_DOUBLE_EQ(start.y, 0) << "the start's own y, not the end of the section before";
}

// An instance's rows change the master's rows by IX: a row named under
// another element keeps the master's class, a deleted row goes, and the
// master's section is copied row by row.
TEST_F(VisioRowsImport, InstanceRowsKeepTheMastersClassesAndCells) {
  masters =
      "<Masters><Master ID='3' NameU='Arc'><Shapes><Shape ID='5' Type='Shape'><XForm><Width>2</Width>"
      "<Height>1</Height></XForm><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>"
      "<ArcTo IX='2'><X>2</X><Y>0</Y><A>0.5</A></ArcTo><LineTo IX='3'><X>2</X><Y>1</Y></LineTo>"
      "<LineTo IX='4'><X>0</X><Y>1</Y></LineTo></Geom></Shape></Shapes></Master></Masters>";
  CMVShape* shape = ReadShape(
      "<Shape ID='1' Master='3'><XForm><PinX>2</PinX><PinY>2</PinY></XForm><Geom IX='0'>"
      "<LineTo IX='2'><Y>0.5</Y></LineTo><LineTo IX='3' Del='1'/></Geom></Shape>");
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSectionCount(), 1);
  const CMVGeometrySection& path = *shape->GetSection(0);
  ASSERT_EQ(path.GetSegmentCount(), 3);
  // Still an arc: the master's X and bow, the instance's Y. Its control
  // point lies the bow away from the chord (0,0)-(2,0.5), to its right.
  CMVSegment* arc = path.GetSegment(1);
  EXPECT_EQ(arc->GetRowKind(), mv::IGeometryRow::kCircularArc);
  EXPECT_DOUBLE_EQ(arc->GetEndPoint().x, 508);
  EXPECT_DOUBLE_EQ(arc->GetEndPoint().y, 127);
  const double length = std::hypot(1.0, 0.25);
  EXPECT_NEAR(arc->GetACell()->GetDouble(), (1 + 0.5 * 0.25 / length) * 254, 1e-6);
  EXPECT_NEAR(arc->GetBCell()->GetDouble(), 254 - (0.25 - 0.5 / length) * 254, 1e-6);
  EXPECT_DOUBLE_EQ(path.GetSegment(2)->GetEndPoint().x, 0) << "row 3 deleted, row 4 follows";
}

}  // namespace

namespace {

class VisioGeometryFollowsSizeTest : public VisioDrawingTest {};

TEST_F(VisioGeometryFollowsSizeTest, RowsGivenAsSharesOfTheSizeFollowAResize) {
  // A 2 x 1 in shape: the first corner is fixed, the others are shares of
  // the size, inherited from the master or the shape's own; one is a
  // constant with no formula to follow.
  const std::string xml =
      "<VisioDocument><Masters><Master ID='0' NameU='Box'><Shapes><Shape ID='1' Type='Shape'><XForm><PinX>1</PinX>"
      "<PinY>0.5</PinY><Width>2</Width><Height>1</Height></XForm><Geom IX='0'><MoveTo IX='1'><X F='Width*0'>0</X>"
      "<Y F='Height*0'>0</Y></MoveTo><LineTo IX='2'><X F='Width*1'>2</X><Y F='Height*0'>0</Y></LineTo>"
      "<LineTo IX='3'><X F='GUARD(Width)'>2</X><Y F='height * 0.5'>0.5</Y></LineTo><LineTo IX='4'><X F='0.25*Width'>"
      "0.5</X><Y>1</Y></LineTo><LineTo IX='5'><X F='Geometry1.X1'>0</X><Y F='Geometry1.Y1'>0</Y></LineTo>"
      "</Geom></Shape></Shapes></Master></Masters><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape' Master='0'>"
      "<XForm><PinX>3</PinX><PinY>3</PinY><Width>2</Width><Height>1</Height></XForm><Geom IX='0'>"
      "<LineTo IX='2'><X F='Inh'>2</X></LineTo><LineTo IX='4'><X F='Width*0.25'>0.5</X></LineTo></Geom></Shape>"
      "</Shapes></Page></Pages></VisioDocument>";
  CMVDocument doc;
  Read(xml, doc);
  ASSERT_GT(doc.GetPageAt(0)->GetPaintCount(), 0);
  auto* shape = dynamic_cast<CMVShape*>(doc.GetPageAt(0)->GetPaintAt(0));
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSectionCount(), 1);
  ASSERT_TRUE(shape->SetWidth(nullptr, 1016));  // 4 in
  ASSERT_TRUE(shape->SetHeight(nullptr, 508));  // 2 in
  doc.RecalculateAll();
  const CMVGeometrySection* section = shape->GetSection(0);
  ASSERT_EQ(section->GetSegmentCount(), 5);
  // In tenths of a millimetre, y down from the top of the now 4 x 2 in
  // shape. The constants stay where they were read: the fourth row's Y at
  // the old top (0), the last row at the old bottom (254).
  const double want[5][2] = {{0, 508}, {1016, 508}, {1016, 254}, {254, 0}, {0, 254}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    CMVSegment* row = section->GetSegment(i);
    EXPECT_NEAR(row->GetXCell()->GetDouble(), want[i][0], 1e-6);
    EXPECT_NEAR(row->GetYCell()->GetDouble(), want[i][1], 1e-6);
  }
}

}  // namespace
