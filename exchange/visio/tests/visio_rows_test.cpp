// Rows and links of Visio shapes: control points, custom properties, tab
// stops, hyperlinks, connection points addressed by ID and the glue of
// Connect elements, read from a small hand-written drawing, then written
// and read again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "core/hyperlink_book.h"
#include "core/mv_property.h"
#include "exchange/visio/tests/visio_test_io.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint_rows.h"
#include "model/text/text_object.h"

namespace {

class VisioRowsTest : public VisioDrawingTest {
 protected:
  static void ReadFixture(CMVDocument& doc) {
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto result = mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/rows_links.vdx", doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
  }
  static void ReadText(const std::string& xml, CMVDocument& doc) { mv::visio::test::ReadDrawing(xml, doc); }
  static std::string Write(CMVDocument& doc) { return mv::visio::test::WriteDrawing(doc); }
  // The fixture's shapes in page order (the writer keeps the order, not
  // the names).
  enum { kRows, kPointer, kTarget, kConnector, kPlain, kHandle };
  static CMVPaint* At(CMVDocument& doc, int index) {
    CMVPage* page = doc.GetPageAt(0);
    return page && index < page->GetPaintCount() ? page->GetPaintAt(index) : nullptr;
  }
  static double Cell(CMVSIOwner& owner, int number, int row = 0) {
    CMVProperty* cell = owner.GetCell(number, row, 0);
    return cell ? cell->GetDouble() : NAN;
  }
  static std::u16string Text(CMVSIOwner& owner, int number, int row = 0) {
    CMVProperty* cell = owner.GetCell(number, row, 0);
    return cell ? cell->GetText() : u"(none)";
  }
  static const CMVHyperLink* LinkOf(CMVDocument& doc, CMVPaint& shape) {
    return doc.GetHyperlinkBook()->FindLink(shape.GetHyperlink());
  }
  static std::u16string PageNameOf(CMVDocument& doc, std::int32_t id) {
    for (int i = 0; i < doc.GetPageCount(); ++i)
      if (doc.GetPageAt(i)->GetId() == id) return doc.GetPageAt(i)->GetName();
    return u"(none)";
  }

  // Everything the fixture puts into rows and links, checked on `doc`
  // (the fixture as read, or as read again after a write).
  static void ExpectFixtureRows(CMVDocument& doc) {
    CMVPaint* rows = At(doc, kRows);
    ASSERT_NE(rows, nullptr);
    // Control points: a deleted row is left out; y is measured from the top
    // of the 1 in high shape.
    ASSERT_EQ(rows->GetControlPointCount(), 2);
    struct ControlCase {
      int row, number;
      double value;
    };
    const ControlCase kControls[] = {{0, 76, 127},  {0, 77, 190.5}, {0, 78, 254},  {0, 79, 127},
                                     {0, 80, 2},    {0, 81, 5},     {1, 76, 381},  {1, 77, 63.5}};
    for (const ControlCase& c : kControls)
      EXPECT_NEAR(Cell(*rows, c.number, c.row), c.value, 1e-6) << "control " << c.row << " cell " << c.number;
    EXPECT_EQ(Text(*rows, 82, 0), u"Drag me");
    // The second row names no anchor: its anchor is the point and follows it.
    CMVControlPoint& second = *rows->GetControlPointAt(1);
    EXPECT_EQ(rows->GetCellFormulaText(second.xDyn), u"Controls.X2");
    EXPECT_EQ(rows->GetCellFormulaText(second.yDyn), u"Controls.Y2");
    EXPECT_NEAR(second.xDyn.GetDouble(), 381, 1e-6);
    EXPECT_NEAR(second.yDyn.GetDouble(), 63.5, 1e-6);
    EXPECT_FALSE(rows->GetControlPointAt(0)->xDyn.HasFormula()) << "an anchor of its own stays where it is";

    // Custom properties with their types mapped: number, Boolean, fixed
    // list, and an unknown type that becomes a text.
    ASSERT_EQ(rows->GetCustomPropCount(), 4);
    struct PropCase {
      const char16_t* label;
      const char16_t* prompt;
      const char16_t* value;
      const char16_t* format;
      int type;
      bool invisible, verify;
    };
    const PropCase kProps[] = {
        {u"Cost", u"Unit cost", u"12.5", u"0.00", CMVCustomProp::kNumber, false, true},
        {u"Done", u"", u"TRUE", u"", CMVCustomProp::kBoolean, false, false},
        {u"Size", u"", u"B", u"A;B;C", CMVCustomProp::kFixedList, true, false},
        {u"Odd", u"", u"x", u"", CMVCustomProp::kString, false, false},
    };
    for (int i = 0; i < 4; ++i) {
      const PropCase& c = kProps[i];
      CMVCustomProp* prop = rows->GetCustomPropAt(i);
      ASSERT_NE(prop, nullptr);
      EXPECT_EQ(prop->GetLabel(), c.label) << i;
      EXPECT_EQ(prop->GetPrompt(), c.prompt) << i;
      EXPECT_EQ(prop->GetValue(), c.value) << i;
      EXPECT_EQ(prop->GetFormat(), c.format) << i;
      EXPECT_EQ(prop->GetType(), c.type) << i;
      EXPECT_EQ(prop->GetInvisible(), c.invisible) << i;
      EXPECT_EQ(prop->GetVerify(), c.verify) << i;
    }

    // Tab stops: the file's centre (1) and right (2) are the model's 2 and 1.
    CMVText* text = rows->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetString(), u"a\tb\tc");
    ASSERT_EQ(text->GetTabStopCount(), 3);
    const int kAlign[] = {2, 1, 3};
    const double kPos[] = {127, 317.5, 444.5};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(text->GetCell(40, i, 0)->GetInt(), kAlign[i]) << "tab " << i;
      EXPECT_NEAR(Cell(*text, 41, i), kPos[i], 1e-3) << "tab " << i;
    }

    // The shape keeps its Default link (a file); the other shape its last
    // one, a link to the page named Detail that comes later in the file.
    const CMVHyperLink* link = LinkOf(doc, *rows);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetKind(), CMVHyperLink::kFile);
    ASSERT_NE(link->GetTargetString(), nullptr);
    EXPECT_EQ(*link->GetTargetString(), u"C:\\notes\\a.txt");
    EXPECT_EQ(rows->GetDoubleClick(), CMVPaint::kDblClickHyperlink);
    CMVPaint* pointer = At(doc, kPointer);
    ASSERT_NE(pointer, nullptr);
    const CMVHyperLink* pageLink = LinkOf(doc, *pointer);
    ASSERT_NE(pageLink, nullptr);
    EXPECT_EQ(pageLink->GetKind(), CMVHyperLink::kPage);
    EXPECT_EQ(PageNameOf(doc, pageLink->GetTargetPageId()), u"Detail");
  }
};

TEST_F(VisioRowsTest, ControlPointsCustomPropertiesTabsAndLinksArrive) {
  CMVDocument doc;
  ReadFixture(doc);
  ExpectFixtureRows(doc);
  // Every row read is in the book: ftp address, file, the sub-address's
  // page link (its one-character Address is no address), then the other
  // shape's address and page link.
  CMVHyperlinkBook& book = *doc.GetHyperlinkBook();
  ASSERT_EQ(book.GetLinkCount(), 5);
  const int kKinds[] = {CMVHyperLink::kUrl, CMVHyperLink::kFile, CMVHyperLink::kPage, CMVHyperLink::kUrl,
                        CMVHyperLink::kPage};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(book.GetLinkAt(i)->GetKind(), kKinds[i]) << "link " << i;
  EXPECT_EQ(*book.GetLinkAt(0)->GetTargetString(), u"ftp://example.org/file.txt");
  EXPECT_EQ(PageNameOf(doc, book.GetLinkAt(2)->GetTargetPageId()), u"Detail") << "Detail/Sheet.5";
}

// The glue of the fixture's connects, on `doc` as read (and read again).
void ExpectFixtureGlue(CMVDocument& doc, bool controlGlue) {
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 6);
  CMVPaint* target = page->GetPaintAt(2);
  CMVPaint* connector = page->GetPaintAt(3);
  CMVPaint* plain = page->GetPaintAt(4);
  CMVPaint* handle = page->GetPaintAt(5);
  ASSERT_TRUE(connector->IsOneDimensional());
  // Rows by ID: the second row with ID 3 rewrote the first.
  ASSERT_EQ(target->GetConnectionPointCount(), 2);
  EXPECT_NEAR(target->GetCell(84, 0, 0)->GetDouble(), 381, 1e-6);
  EXPECT_NEAR(target->GetCell(83, 1, 0)->GetDouble(), 508, 1e-6);
  // Begin: Connections.X2 is the second row, on the target's right side.
  EXPECT_EQ(connector->GetBeginGlueKind(), CMVPlaceObject::kGluePoint);
  EXPECT_EQ(connector->GetBeginConnectionPoint(), 2);
  EXPECT_NEAR(connector->GetCell(10, 0, 0)->GetDouble(), 1778, 1e-6);
  EXPECT_NEAR(connector->GetCell(11, 0, 0)->GetDouble(), 1778, 1e-6);
  // End: PinX names the shape as a whole; a point is made where the end
  // lies (1 in, 1 in from the page's bottom: the middle of the shape's
  // bottom side), and the end stays there.
  ASSERT_EQ(plain->GetConnectionPointCount(), 1);
  EXPECT_NEAR(plain->GetCell(83, 0, 0)->GetDouble(), 254, 1e-6);
  EXPECT_NEAR(plain->GetCell(84, 0, 0)->GetDouble(), 254, 1e-6);
  EXPECT_EQ(connector->GetEndGlueKind(), CMVPlaceObject::kGluePoint);
  EXPECT_NEAR(connector->GetCell(12, 0, 0)->GetDouble(), 508, 1e-6);
  EXPECT_NEAR(connector->GetCell(13, 0, 0)->GetDouble(), 2286, 1e-6);
  if (!controlGlue) return;
  // Controls.X1 to Connections.X1: the handle's control point follows the
  // target's first point, 1 in left and 0.5 in up of the target's corner.
  MVDPoint at;
  ASSERT_TRUE(handle->GetControlPointPosition(0, at));
  EXPECT_NEAR(at.x, 1270, 1e-6);
  EXPECT_NEAR(at.y, 1905, 1e-6);
  EXPECT_TRUE(handle->GetCell(76, 0, 0)->HasFormula()) << "glued, not just placed";
}

TEST_F(VisioRowsTest, ConnectsGlueByIdToNewPointsAndControlPoints) {
  CMVDocument doc;
  ReadFixture(doc);
  ExpectFixtureGlue(doc, true);
}

TEST_F(VisioRowsTest, ConnectsThatCannotTakeAPointThereGlueToTheShape) {
  // The end lies far from the shape named by PinX: a point there would pull
  // the connector away, so the end is glued to the shape as a whole. A
  // control point that does not exist, and a begin cell on a 2-D shape,
  // glue nothing.
  CMVDocument doc;
  ReadText("<VisioDocument><Pages><Page ID='0' Name='P'><PageSheet><PageProps><PageWidth>10</PageWidth>"
           "<PageHeight>10</PageHeight></PageProps></PageSheet><Shapes>"
           "<Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>2</PinY><Width>1</Width><Height>1</Height>"
           "</XForm><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>1</Y></LineTo>"
           "</Geom></Shape>"
           "<Shape ID='2' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>5</BeginX><BeginY>5</BeginY>"
           "<EndX>9</EndX><EndY>9</EndY></XForm1D></Shape>"
           "<Shape ID='3' Type='Shape'><XForm><PinX>6</PinX><PinY>2</PinY><Width>1</Width><Height>1</Height>"
           "</XForm></Shape></Shapes><Connects>"
           "<Connect FromSheet='2' FromCell='EndX' ToSheet='1' ToCell='PinX'/>"
           "<Connect FromSheet='3' FromCell='Controls.X4' ToSheet='1' ToCell='Connections.X1'/>"
           "<Connect FromSheet='3' FromCell='BeginX' ToSheet='1' ToCell='PinX'/>"
           "</Connects></Page></Pages></VisioDocument>",
           doc);
  CMVPaint* shape = doc.GetPageAt(0)->GetPaintAt(0);
  CMVPaint* connector = doc.GetPageAt(0)->GetPaintAt(1);
  ASSERT_TRUE(connector->IsOneDimensional());
  EXPECT_EQ(shape->GetConnectionPointCount(), 0);
  EXPECT_EQ(connector->GetEndGlueKind(), CMVPlaceObject::kGlueShape);
  EXPECT_EQ(connector->GetBeginGlueKind(), CMVPlaceObject::kGlueNone);
}

TEST_F(VisioRowsTest, RoundTripKeepsRowsLinksAndGlue) {
  CMVDocument doc;
  ReadFixture(doc);
  const std::string xml = Write(doc);
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<SubAddress>Detail</SubAddress>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Address>C:\\notes\\a.txt</Address>"), std::string::npos);
  CMVDocument again;
  ReadText(xml, again);
  ExpectFixtureRows(again);
  // A control point's glue is not written; its place is.
  ExpectFixtureGlue(again, false);
  MVDPoint at;
  ASSERT_TRUE(again.GetPageAt(0)->GetPaintAt(5)->GetControlPointPosition(0, at));
  EXPECT_NEAR(at.x, 1270, 1e-3);
  EXPECT_NEAR(at.y, 1905, 1e-3);
}

TEST_F(VisioRowsTest, InstancesKeepTheirMastersLinksAndRows) {
  // The master's shapes are read into a document of their own; what an
  // instance takes from them must name this document's links.
  CMVDocument doc;
  ReadText("<VisioDocument><Masters><Master ID='2'><Shapes><Shape ID='1' Type='Shape'><XForm><Width>1</Width>"
           "<Height>1</Height></XForm><Connection ID='4'><X>0</X><Y>0</Y></Connection>"
           "<Hyperlink ID='1'><Address>http://master.example/</Address></Hyperlink>"
           "<Prop ID='0'><Label>Kind</Label><Value>m</Value></Prop></Shape></Shapes></Master></Masters>"
           "<Pages><Page ID='0' Name='P'><Shapes>"
           "<Shape ID='1' Type='Shape' Master='2'><XForm><PinX>2</PinX><PinY>2</PinY></XForm>"
           "<Connection ID='4'><X>1</X></Connection><Connection ID='5'><X>0.5</X><Y>1</Y></Connection>"
           "<Prop ID='0'><Value>i</Value></Prop></Shape>"
           "<Shape ID='2' Type='Shape'><Hyperlink ID='1'><Address>http://page.example/</Address></Hyperlink></Shape>"
           "</Shapes></Page></Pages></VisioDocument>",
           doc);
  CMVPaint* instance = doc.GetPageAt(0)->GetPaintAt(0);
  CMVPaint* plain = doc.GetPageAt(0)->GetPaintAt(1);
  ASSERT_TRUE(instance && plain);
  // The row with ID 4 is the master's, overridden; ID 5 is new.
  ASSERT_EQ(instance->GetConnectionPointCount(), 2);
  EXPECT_NEAR(instance->GetCell(83, 0, 0)->GetDouble(), 254, 1e-6);
  EXPECT_NEAR(instance->GetCell(83, 1, 0)->GetDouble(), 127, 1e-6);
  ASSERT_EQ(instance->GetCustomPropCount(), 1);
  EXPECT_EQ(instance->GetCustomPropAt(0)->GetLabel(), u"Kind");
  EXPECT_EQ(instance->GetCustomPropAt(0)->GetValue(), u"i");
  const CMVHyperLink* inherited = LinkOf(doc, *instance);
  ASSERT_NE(inherited, nullptr);
  ASSERT_NE(inherited->GetTargetString(), nullptr);
  EXPECT_EQ(*inherited->GetTargetString(), u"http://master.example/");
  const CMVHyperLink* own = LinkOf(doc, *plain);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(*own->GetTargetString(), u"http://page.example/");
}


// Prop rows are found by their ID, not by their place: IDs need not start at
// 0 or run without gaps, and an instance's row changes the master's row of
// its ID. A row without an ID is a new one.
TEST_F(VisioRowsTest, CustomPropertiesAreFoundByTheirId) {
  auto props = [](const char* rows) {
    return std::string("<Prop ID='0'><Label>a</Label><Value>1</Value></Prop>") + rows;
  };
  struct Case {
    const char* name;
    std::string master;    // the master shape's Prop rows; empty: no master
    std::string instance;  // the page shape's
    std::vector<std::u16string> labels, values;
  };
  const Case kCases[] = {
      {"a gap in the IDs", "",
       props("<Prop ID='1'><Label>b</Label><Value>2</Value></Prop><Prop ID='3'><Label>d</Label><Value>4</Value></Prop>"),
       {u"a", u"b", u"d"}, {u"1", u"2", u"4"}},
      {"IDs out of order", "",
       "<Prop ID='3'><Label>c</Label></Prop><Prop ID='1'><Label>b</Label></Prop><Prop ID='0'><Label>a</Label></Prop>",
       {u"c", u"b", u"a"}, {u"", u"", u""}},
      {"rows without an ID", "",
       "<Prop IX='0'><Label>a</Label></Prop><Prop IX='1'><Label>b</Label></Prop><Prop IX='3'><Label>d</Label></Prop>",
       {u"a", u"b", u"d"}, {u"", u"", u""}},
      {"an instance changes the row after the gap",
       props("<Prop ID='1'><Label>b</Label><Value>2</Value></Prop><Prop ID='3'><Label>d</Label><Value>4</Value></Prop>"),
       "<Prop ID='3'><Value>40</Value></Prop><Prop ID='1'><Value>20</Value></Prop><Prop ID='7'><Label>e</Label></Prop>",
       {u"a", u"b", u"d", u"e"}, {u"1", u"20", u"40", u""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string masters =
        c.master.empty() ? std::string()
                         : "<Masters><Master ID='2'><Shapes><Shape ID='1' Type='Shape'>" + c.master +
                               "</Shape></Shapes></Master></Masters>";
    CMVDocument doc;
    ReadText("<VisioDocument>" + masters + "<Pages><Page ID='0' Name='P'><Shapes><Shape ID='1' Type='Shape'" +
                 (c.master.empty() ? "" : " Master='2'") + ">" + c.instance +
                 "</Shape></Shapes></Page></Pages></VisioDocument>",
             doc);
    CMVPaint* shape = doc.GetPageAt(0)->GetPaintAt(0);
    ASSERT_NE(shape, nullptr);
    std::vector<std::u16string> labels, values;
    for (int i = 0; i < shape->GetCustomPropCount(); ++i) {
      labels.push_back(shape->GetCustomPropAt(i)->GetLabel());
      values.push_back(shape->GetCustomPropAt(i)->GetValue());
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(values, c.values);
  }
}

}  // namespace
