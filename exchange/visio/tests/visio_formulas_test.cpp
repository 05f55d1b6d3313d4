// The Visio writer's cell formulas and geometry rows: the formulas the
// model's own default forms become, and how rows, flattened splines and
// connector routes are numbered and placed.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
#include "exchange/visio/visio_writer.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

namespace {

class VisioFormulaTest : public VisioDrawingTest {
 protected:
  static void Read(const std::string& shapes, CMVDocument& doc) {
    static_cast<void>(doc.AddPage(u"Page-1"));
    const std::string xml = "<VisioDocument><Pages><Page ID='0'><PageSheet><PageProps><PageWidth>8</PageWidth>"
                            "<PageHeight>6</PageHeight></PageProps></PageSheet><Shapes>" +
                            shapes + "</Shapes></Page></Pages></VisioDocument>";
    const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
  }

  // The written drawing without the layout's tabs and line ends.
  static std::string Write(CMVDocument& doc) {
    const auto written = mv::ExportVisioMemory(doc);
    EXPECT_TRUE(written.ok());
    std::string xml;
    if (written.ok())
      for (const char c : written.value())
        if (c != '\t' && c != '\n' && c != '\r') xml.push_back(c);
    return xml;
  }
};

// A shape's XForm: 400 x 400 tenths of a millimetre.
const std::string kSquare =
    "<Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>2</PinY><Width>1.5748031496062993</Width>"
    "<Height>1.5748031496062993</Height></XForm><Text>label</Text></Shape>";
// Group 12 holding shape 13.
const std::string kGroup =
    "<Shape ID='12' Type='Group'><XForm><PinX>5</PinX><PinY>2</PinY><Width>2</Width><Height>1</Height></XForm>"
    "<Shapes><Shape ID='13' Type='Shape'><XForm><PinX>0.5</PinX><PinY>0.75</PinY><Width>1</Width>"
    "<Height>0.5</Height></XForm></Shape></Shapes></Shape>";
// A line-like shape: one-dimensional.
const std::string kLine =
    "<Shape ID='20' Type='Shape'><XForm1D><BeginX>1</BeginX><BeginY>5</BeginY><EndX>3</EndX><EndY>5</EndY>"
    "</XForm1D><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0</Y></LineTo>"
    "</Geom></Shape>";

CMVPaint* FindById(CMVDocument& doc, std::uint32_t fileId) {
  // The reader keeps the file's ids apart from the document's: find by order.
  CMVPage& page = *doc.GetPageAt(0);
  std::vector<CMVPaint*> all;
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    CMVPaint* paint = page.GetPaintAt(i);
    all.push_back(paint);
    if (CMVGroup* group = paint->AsGroup())
      for (int j = 0; j < group->GetPaintCount(); ++j) all.push_back(group->GetPaintAt(j));
  }
  // Objects in file order: square 1, group 12, member 13, line 20.
  const std::uint32_t order[] = {1, 12, 13, 20};
  for (std::size_t i = 0; i < std::size(order) && i < all.size(); ++i)
    if (order[i] == fileId) return all[i];
  return nullptr;
}

TEST_F(VisioFormulaTest, CellFormulasFollowTheModelsDefaultForms) {
  CMVDocument doc;
  Read(kSquare + kGroup + kLine, doc);
  CMVPaint* square = FindById(doc, 1);
  CMVPaint* member = FindById(doc, 13);
  CMVPaint* line = FindById(doc, 20);
  ASSERT_TRUE(square && member && line);
  ASSERT_TRUE(line->IsOneDimensional());
  ASSERT_NEAR(square->GetCell(1, 0, 0)->GetDouble(), 400, 1e-6);
  CMVText* text = square->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  const std::string group = "Sheet." + std::to_string(member->GetOwner()->AsGroup()->GetObjectIdValue()) + "!";

  struct Case {
    CMVPaint* shape;
    bool inText;  // the cell is the text block's
    int number;
    const char16_t* formula;  // compiled into the cell first; null keeps the cell as read
    bool guarded;
    std::string expected;  // empty: no formula
  };
  const Case kCases[] = {
      // Pins inside the shape, 400 wide and high.
      {square, false, 8, u"Width*0.5", false, "Width*0.50000"},
      {square, false, 8, u"Width/4", false, "Width/4.00000"},
      {square, false, 8, u"Width+100", false, "Width*1.25000"},
      {square, false, 8, u"Width-100", false, "Width*0.75000"},
      // Width plus nothing is the whole width.
      {square, false, 8, u"Width+0", false, "Width*1.00000"},
      {square, false, 9, u"Height-100", false, "Height*0.25000"},
      {square, false, 9, u"Height*0.25", false, "Height*0.75000"},
      // A quarter of the height from the top is three quarters from the bottom.
      {square, false, 9, u"Height/4", false, "Height*0.75000"},
      {square, false, 8, u"MAX(Width;1)", false, ""},
      {square, false, 8, u"Width/0", false, ""},
      // A 2-D shape outside a group has no group share.
      {square, false, 4, u"Width*0.25", true, ""},
      // A member's share of its group, as the group writes it.
      {member, false, 4, u"Parent.Width*0.25", true, group + "Width*0.25000"},
      {member, false, 5, u"Parent.Height*0.25", true, group + "Height*0.75000"},
      {member, false, 1, u"_HYP(Parent.Width*0.5;Parent.Height*0)", true, group + "Width*0.50000"},
      {member, false, 2, u"_HYP(Parent.Width*0;Parent.Height*0.3)", true, group + "Height*0.30000"},
      // Only the group's own (guarded) formula is its share.
      {member, false, 4, u"Parent.Width*0.25", false, ""},
      // Lines: the length, the middle of the ends or their own arithmetic.
      {line, false, 1, nullptr, false, "SQRT((EndX-BeginX)^2+(ENDY-BeginY)^2)"},
      {line, false, 4, u"Width*0.5", false, "(BeginX+EndX)/2"},
      {line, false, 4, u"MAX(BeginX;EndX)", false, "(BeginX+EndX)/2"},
      {line, false, 5, u"BeginY+Height", false, "(BeginY+EndY)/2"},
      {line, false, 10, nullptr, false, ""},
      {line, false, 13, nullptr, false, ""},
      // The text block in its shape.
      {square, true, 31, u"Width*0.3", false, "Width*0.30000"},
      {square, true, 32, u"Height*0.25", false, "Height*0.75000"},
      {square, true, 29, u"Width*0.5", false, "TxtWidth*0.50000"},
      {square, true, 30, u"Height*0.2", false, "TxtHeight*0.80000"},
      {square, true, 26, u"_HYP(Width*0.8;Height*0)", false, "Width*0.80000"},
      {square, true, 27, u"_HYP(Width*0;Height*0.6)", false, "Height*0.60000"},
      {square, true, 26, u"Width*0.8", false, ""},
      // Cells the writer gives no formula.
      {square, false, 3, u"Width*0.5", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("cell " + std::to_string(c.number) + " expecting '" + c.expected + "'");
    CMVSIOwner& owner = c.inText ? static_cast<CMVSIOwner&>(*text) : static_cast<CMVSIOwner&>(*c.shape);
    CMVProperty* cell = owner.GetCell(c.number, 0, 0);
    ASSERT_NE(cell, nullptr);
    if (c.formula) {
      ASSERT_TRUE(owner.SetFormula(nullptr, cell, c.number, c.formula, false, false));
      if (c.guarded) cell->GetFormula()->SetFlag(CMVFormula::kGuarded);
      else cell->GetFormula()->ClearFlag(CMVFormula::kGuarded);
    }
    std::string formula = "untouched";
    EXPECT_EQ(CVisioXmlWriter::BuildCellFormula(formula, *c.shape, cell, c.number), !c.expected.empty());
    EXPECT_EQ(formula, c.expected);
  }

  // A line's pin formula of its ends alone goes out as it stands.
  CMVProperty* pinX = line->GetCell(4, 0, 0);
  ASSERT_TRUE(line->SetFormula(nullptr, pinX, 4, u"(BeginX+EndX)*0.5", true, false));
  std::string formula;
  EXPECT_TRUE(CVisioXmlWriter::BuildCellFormula(formula, *line, pinX, 4));
  EXPECT_EQ(formula.rfind("(BeginX+EndX)*0.5", 0), 0u) << formula;
  // The cell's formula is still bound and evaluates as before.
  EXPECT_FALSE(pinX->GetFormula()->HasFlag(CMVFormula::kUnbound));
}

TEST_F(VisioFormulaTest, PlacementFormulasAreWrittenIntoTheXForms) {
  CMVDocument doc;
  Read(kSquare + kGroup + kLine, doc);
  CMVPaint* member = FindById(doc, 13);
  CMVPaint* square = FindById(doc, 1);
  ASSERT_TRUE(member && square);
  CMVProperty* gpinx = member->GetCell(4, 0, 0);
  ASSERT_TRUE(member->SetFormula(nullptr, gpinx, 4, u"Parent.Width*0.25", true, false));
  gpinx->GetFormula()->SetFlag(CMVFormula::kGuarded);
  CMVText* text = square->GetTextBlockIfAny();
  CMVProperty* textPin = text->GetCell(31, 0, 0);
  ASSERT_TRUE(text->SetFormula(nullptr, textPin, 31, u"Width*0.5", true, false));
  const std::string group = std::to_string(member->GetOwner()->AsGroup()->GetObjectIdValue());
  const std::string xml = Write(doc);
  EXPECT_NE(xml.find("<PinX F='Sheet." + group + "!Width*0.25000'>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TxtPinX F='Width*0.50000'>"), std::string::npos);
  // The line's own pin formula, "BeginX" from its pin at the begin.
  EXPECT_NE(xml.find("<PinX F='BeginX'>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Width F='SQRT((EndX-BeginX)^2+(ENDY-BeginY)^2)'>"), std::string::npos);
  // The end points never carry a formula.
  EXPECT_NE(xml.find("<BeginX>"), std::string::npos);
  EXPECT_EQ(xml.find("<BeginX F="), std::string::npos);
}

// The rows of each Geom section, as (element, IX) pairs.
std::vector<std::vector<std::pair<std::string, int>>> GeomRows(const std::string& xml) {
  std::vector<std::vector<std::pair<std::string, int>>> sections;
  // The pages' sections, not those of the connector master.
  std::size_t at = xml.find("<Pages>");
  while ((at = xml.find("<Geom", at)) != std::string::npos) {
    const std::size_t end = xml.find("</Geom>", at);
    const std::string body = xml.substr(at, end - at);
    std::vector<std::pair<std::string, int>> rows;
    static const std::regex kRow("<(MoveTo|LineTo|ArcTo|EllipticalArcTo)(?: IX='(\\d+)')?>");
    for (std::sregex_iterator it(body.begin(), body.end(), kRow), last; it != last; ++it)
      rows.emplace_back((*it)[1].str(), (*it)[2].matched ? std::stoi((*it)[2].str()) : -1);
    sections.push_back(rows);
    at = end;
  }
  return sections;
}

TEST_F(VisioFormulaTest, RectangleRowsCarryTheirShareOfTheSize) {
  CMVDocument doc;
  Read("<Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>2</PinY><Width>1</Width><Height>2</Height></XForm>"
       "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>2</Y></MoveTo><LineTo IX='2'><X>1</X><Y>2</Y></LineTo>"
       "<LineTo IX='3'><X>1</X><Y>0</Y></LineTo><LineTo IX='4'><X>0</X><Y>0</Y></LineTo>"
       "<LineTo IX='5'><X>0</X><Y>2</Y></LineTo></Geom></Shape>",
       doc);
  const std::string xml = Write(doc);
  const auto sections = GeomRows(xml);
  ASSERT_EQ(sections.size(), 1u);
  const std::vector<std::pair<std::string, int>> expected = {
      {"MoveTo", 1}, {"LineTo", 2}, {"LineTo", 3}, {"LineTo", 4}, {"LineTo", 5}};
  EXPECT_EQ(sections[0], expected);
  EXPECT_NE(xml.find("<MoveTo IX='1'><X F='Width*0.000000'>0.0000000000000000</X><Y F='Height*1.000000'>2.0000000000000000</Y>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<LineTo IX='2'><X F='Width*1.000000'>1.0000000000000000</X><Y F='Height*1.000000'>2.0000000000000000</Y>"),
            std::string::npos);
}

// Spline segments go out as the polyline the model draws: one run of LineTo
// rows, and the next row numbered on past it.
TEST_F(VisioFormulaTest, FlattenedSplinesRunOnTheRowNumbers) {
  // Start, line, spline start and one spline segment (a cubic from four
  // control points), then a line; a second section ends in the spline.
  const std::string spline =
      "<SplineStart IX='3'><X>1</X><Y>1</Y><A>0</A><B>0</B><C>1</C><D>3</D></SplineStart>"
      "<SplineKnot IX='4'><X>2</X><Y>1</Y><A>0</A></SplineKnot><SplineKnot IX='5'><X>2</X><Y>0</Y><A>0</A>"
      "</SplineKnot>";
  CMVDocument doc;
  Read("<Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>2</PinY><Width>2</Width><Height>1</Height></XForm>"
       "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>0.5</X><Y>0</Y></LineTo>" +
           spline + "<LineTo IX='6'><X>0</X><Y>0</Y></LineTo></Geom>"
                    "<Geom IX='1'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>0.5</X><Y>0</Y></LineTo>" +
           spline + "</Geom></Shape>",
       doc);
  auto* shape = dynamic_cast<CMVShape*>(doc.GetPageAt(0)->GetPaintAt(0));
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSectionCount(), 2);
  // The flattened points of the spline rows, as the writer takes them.
  const auto flattened = [](CMVGeometrySection& section) {
    int points = 0, splines = 0;
    for (int i = 0; i < section.GetSegmentCount(); ++i) {
      CMVSegment* segment = section.GetSegment(i);
      if (segment->GetRowKind() != mv::IGeometryRow::kSpline && segment->GetRowKind() != mv::IGeometryRow::kSplineStart)
        continue;
      ++splines;
      points += std::max<int>(1, static_cast<int>(segment->GetPoints().size()));
    }
    EXPECT_EQ(splines, 2) << "a spline start and one spline segment";
    return points;
  };
  const int p0 = flattened(*shape->GetSection(0)), p1 = flattened(*shape->GetSection(1));
  ASSERT_GT(p0, 2);
  const auto sections = GeomRows(Write(doc));
  ASSERT_EQ(sections.size(), 2u);
  std::vector<std::pair<std::string, int>> first = {{"MoveTo", 1}, {"LineTo", 2}};
  for (int i = 0; i < p0; ++i) first.emplace_back("LineTo", 3 + i);
  // Row 4 of the section plus the rows the points took, less the two spline
  // rows they stand for, starting past the point rows: 4 + 1 + p0.
  first.emplace_back("LineTo", 5 + p0);
  EXPECT_EQ(sections[0], first);
  std::vector<std::pair<std::string, int>> second = {{"MoveTo", 1}, {"LineTo", 2}};
  for (int i = 0; i < p1; ++i) second.emplace_back("LineTo", 3 + i);
  EXPECT_EQ(sections[1], second);
}

TEST_F(VisioFormulaTest, ConnectorRoutesAreWrittenFromTheBegin) {
  CMVDocument doc;
  Read("<Shape ID='3' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>1</BeginX><BeginY>5</BeginY>"
       "<EndX>4</EndX><EndY>3</EndY></XForm1D></Shape>",
       doc);
  const std::string xml = Write(doc);
  const auto sections = GeomRows(xml);
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_GE(sections[0].size(), 2u);
  EXPECT_EQ(sections[0][0], (std::pair<std::string, int>{"MoveTo", 1}));
  for (std::size_t i = 1; i < sections[0].size(); ++i)
    EXPECT_EQ(sections[0][i], (std::pair<std::string, int>{"LineTo", static_cast<int>(i) + 1}));
  EXPECT_NE(xml.find("<Geom IX='0'>"), std::string::npos);
  // The first row is the begin itself; the last the end, relative to the begin.
  EXPECT_NE(xml.find("<MoveTo IX='1'><X>0.0000000000000000</X><Y>-0.0000000000000000</Y>"), std::string::npos) << xml;
  const std::string last = "<LineTo IX='" + std::to_string(sections[0].size()) + "'><X>3.0000000000000000</X><Y>-2.0000000000000000</Y>";
  EXPECT_NE(xml.find(last), std::string::npos) << xml;
}

// The sections of each kind of shape, in the order the format's readers
// expect them.
TEST_F(VisioFormulaTest, ShapesWriteTheirSectionsInOrder) {
  CMVDocument doc;
  Read("<Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>2</PinY><Width>1</Width><Height>1</Height></XForm>"
       "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>1</Y></LineTo></Geom>"
       "<Char IX='0'><Size>0.2</Size></Char><Para IX='0'><HorzAlign>0</HorzAlign></Para>"
       "<Text><cp IX='0'/><pp IX='0'/>label</Text></Shape>" +
           kGroup +
           "<Shape ID='3' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>1</BeginX><BeginY>5</BeginY>"
           "<EndX>4</EndX><EndY>3</EndY></XForm1D></Shape>",
       doc);
  const std::string xml = Write(doc);
  // The names of the child elements of the first page shape whose start tag
  // ends in `head`, repeated rows counted once.
  const auto sectionsOf = [&xml](const std::string& head) {
    std::vector<std::string> names;
    std::size_t at = xml.find(head, xml.find("<Pages>"));
    if (at == std::string::npos) return names;
    at += head.size();
    int depth = 0;
    static const std::regex kTag("<(/?)([A-Za-z0-9]+)[^>]*?(/?)>");
    for (std::sregex_iterator it(xml.begin() + static_cast<long>(at), xml.end(), kTag), last; it != last; ++it) {
      if ((*it)[1].length() > 0) {
        if (depth-- == 0) break;
        continue;
      }
      if (depth == 0 && (names.empty() || names.back() != (*it)[2].str())) names.push_back((*it)[2].str());
      if ((*it)[3].length() == 0) ++depth;
    }
    return names;
  };
  const std::vector<std::string> drawn = {"XForm", "LayerMem", "Misc", "Protection", "TextBlock", "TextXForm",
                                          "Char",  "Para",     "Tabs", "Text",       "Geom",      "Line",
                                          "Fill"};
  EXPECT_EQ(sectionsOf("Type='Shape'>"), drawn);
  // Members follow the group's own sections; no geometry, line or fill.
  const std::vector<std::string> group = {"XForm", "LayerMem", "Misc", "Protection", "Shapes"};
  EXPECT_EQ(sectionsOf("Type='Group'>"), group);
  const std::vector<std::string> connector = {"XForm", "XForm1D", "LayerMem", "Misc", "Protection",
                                              "Layout", "Geom", "Line", "Fill"};
  EXPECT_EQ(sectionsOf("Master='0'>"), connector);
}

}  // namespace
