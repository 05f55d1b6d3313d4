// Reading Visio 2003 XML drawings: small hand-written drawings are read into
// a new document and the pages, shapes' cells, geometry, styles, glue and
// text are checked; damaged and hostile files give a clear error or are
// read without harm.
#include "exchange/visio/visio_import.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_property.h"
#include "core/util/number_parse.h"
#include "exchange/visio/visio_id_map.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/tests/visio_test_io.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"

namespace {

class VisioImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::test::InstallReaderServices(); }

  // A new document as the program makes one: a single empty page.
  VisioImportTest() { static_cast<void>(doc.AddPage(u"Page-1")); }

  mv::Result<mv::VisioImportReport> ReadText(const std::string& xml) {
    return mv::ImportVisioMemory(xml.data(), xml.size(), doc);
  }
  // Into a document of its own, for tables of cases.
  static mv::Result<mv::VisioImportReport> ReadInto(CMVDocument& fresh, const std::string& xml) {
    static_cast<void>(fresh.AddPage(u"Page-1"));
    return mv::ImportVisioMemory(xml.data(), xml.size(), fresh);
  }
  mv::Result<mv::VisioImportReport> ReadFile(const char* name) {
    return mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/" + name, doc);
  }

  CMVPaint* Shape(int page, int index) { return doc.GetPageAt(page)->GetPaintAt(index); }
  static double Cell(CMVSIOwner* owner, int number, int row = 0) {
    CMVProperty* cell = owner ? owner->GetCell(number, row, 0) : nullptr;
    return cell ? cell->GetDouble() : NAN;
  }

  CMVDocument doc;
};

// One page holding `shapes`, 10 in square.
std::string Drawing(const std::string& shapes, const std::string& extra = "") {
  return "<VisioDocument>" + extra +
         "<Pages><Page ID='0' Name='P'><PageSheet><PageProps><PageWidth>10</PageWidth>"
         "<PageHeight>10</PageHeight></PageProps></PageSheet><Shapes>" +
         shapes + "</Shapes></Page></Pages></VisioDocument>";
}

TEST(VisioParse, TextReadersFollowTheCConversions) {
  struct Case {
    const char16_t* text;
    bool boolean;
    int integer;
  };
  const Case kCases[] = {
      {u"true", true, -7}, {u"TRUE", true, -7}, {u"1", true, 1},   {u"FALSE", false, -7},
      {u"0", false, 0},    {u"yes", false, -7}, {u" 12ab", true, 12}, {u"-3", true, -3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const std::u16string text = c.text;
    EXPECT_EQ(ParseBoolText(&text, false), c.boolean);
    EXPECT_EQ(ParseIntText(&text, -7), c.integer);
  }
  EXPECT_TRUE(ParseBoolText(nullptr, true));
  EXPECT_EQ(ParseIntText(nullptr, 4), 4);
  const std::u16string huge = u"1e999";
  EXPECT_FALSE(mv::visio::ReadDouble(&huge).has_value());
  const std::u16string rgb = u"#FF8000";
  EXPECT_EQ(mv::visio::ReadRgbText(&rgb).value(), 0x0080FFu);
}

// The plain-decimal shortcut must give the C library's double bit for bit,
// and leave every other form to it.
TEST(VisioParse, PlainDecimalsMatchTheCConversion) {
  const auto same = [](const std::u16string& text) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    double expected = 0;
    ASSERT_TRUE(ParseDoubleTextTo(text.c_str(), expected));
    const auto fast = mv::visio::PlainDecimal(text);
    ASSERT_TRUE(fast.has_value());
    EXPECT_EQ(std::signbit(*fast), std::signbit(expected));
    EXPECT_EQ(*fast, expected);
    double read = -1;
    ASSERT_TRUE(mv::visio::ReadNumber(text, read));
    EXPECT_EQ(read, expected);
  };
  for (const char16_t* text : {u"0", u"-0", u"+7", u"0.1", u"0.3", u"1.", u".5", u"-0.0", u"0.1111", u"1.0000000000001",
                               u"999999999999999", u"0.00000000000001", u"123456.789012345", u"-987654321.123",
                               u"-.5", u"+0.", u"007", u"000000000000001"})
    same(text);
  // Random decimals of up to 15 digits, the point anywhere.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  for (int i = 0; i < 20000; ++i) {
    std::u16string text = next() % 4 == 0 ? u"-" : u"";
    const std::size_t digits = 1 + next() % 15;
    const std::size_t point = next() % (digits + 1);
    for (std::size_t d = 0; d < digits; ++d) {
      if (d == point) text += u'.';
      text += static_cast<char16_t>(u'0' + next() % 10);
    }
    same(text);
  }
  // Anything else goes to the C library, which reads what it can.
  for (const char16_t* text : {u"", u".", u"-", u"1e5", u" 1", u"1 ", u"1.2.3", u"0x10", u"inf", u"1,5", u"--1",
                               u"1234567890123456", u"0.0000000000000001", u"+-1", u"-+1", u"1-", u"1.-2", u"1..",
                               u"18446744073709551617", u"0000000000000000"}) {
    SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
    EXPECT_FALSE(mv::visio::PlainDecimal(text).has_value());
  }
  double value = 0;
  EXPECT_TRUE(mv::visio::ReadNumber(u"2.5e1", value));
  EXPECT_EQ(value, 25.0);
  EXPECT_TRUE(mv::visio::ReadNumber(u"1234567890123456.5", value));
  EXPECT_EQ(value, 1234567890123456.5);
  EXPECT_FALSE(mv::visio::ReadNumber(u"x1", value));
  for (const char16_t* text : {u"123456789", u"-123456789", u"+5", u"1234567890123", u"-", u"7 "}) {
    const std::u16string wide = text;
    std::int32_t expected = 0;
    const bool parsed = ParseIntTextTo(wide.c_str(), expected);
    EXPECT_EQ(mv::visio::ReadInt(&wide), parsed ? std::optional<int>(expected) : std::nullopt);
  }
}

TEST(VisioIdMap, KeepsEveryIdThroughGrowthAndClear) {
  mv::visio::IdMap ids;
  EXPECT_EQ(ids.Find(0), nullptr);
  // Consecutive IDs, their negatives, the extremes and IDs 2^32 / 2^k apart
  // (the same low bits), each with a value of its own.
  std::vector<int> keys = {0, INT32_MIN, INT32_MAX, -1};
  for (int k = 1; k <= 30000; ++k) keys.insert(keys.end(), {k, -k - 1});
  for (int shift = 15; shift < 31; ++shift) keys.push_back(7 + (1 << shift));
  for (std::size_t i = 0; i < keys.size(); ++i) ids.Set(keys[i], static_cast<std::int32_t>(i));
  ids.Set(42, -5);  // a second Set replaces
  EXPECT_EQ(ids.Size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::int32_t* value = ids.Find(keys[i]);
    ASSERT_NE(value, nullptr) << keys[i];
    EXPECT_EQ(*value, keys[i] == 42 ? -5 : static_cast<std::int32_t>(i)) << keys[i];
  }
  for (int absent : {30001, -30002, 6 + (1 << 20), INT32_MAX - 1}) EXPECT_FALSE(ids.Contains(absent)) << absent;
  ids.Clear();
  EXPECT_EQ(ids.Size(), 0u);
  EXPECT_FALSE(ids.Contains(1));
  ids.Set(1, 9);
  EXPECT_EQ(*ids.Find(1), 9);
}

TEST_F(VisioImportTest, BasicDrawingGivesPageShapeCellsGeometryAndText) {
  const auto result = ReadFile("basic.vdx");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(doc.GetTitle(), u"Site plan");
  EXPECT_EQ(doc.GetAuthor(), u"Ann");
  EXPECT_EQ(doc.GetIndexDecoder().Palette()[5].GetRed(), 0x10);
  EXPECT_EQ(doc.GetIndexDecoder().Palette()[5].GetBlue(), 0x30);

  // The file's page replaced the document's empty one.
  ASSERT_EQ(doc.GetPageCount(), 1);
  EXPECT_EQ(doc.GetPageAt(0)->GetName(), u"Plan");
  EXPECT_EQ(doc.GetPageAt(0)->GetId(), 1);
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2159);
  EXPECT_DOUBLE_EQ(doc.GetPageHeight(), 2794);

  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 1);
  auto* box = dynamic_cast<CMVShape*>(Shape(0, 0));
  ASSERT_NE(box, nullptr);
  std::int32_t id = 0;
  ASSERT_TRUE(box->GetObjectId(id));
  EXPECT_EQ(id, 2);  // Visio ID + 1
  EXPECT_EQ(box->GetCell(146, 0, 0)->GetText(), u"Box");
  EXPECT_DOUBLE_EQ(box->GetWidth(), 254);
  EXPECT_DOUBLE_EQ(box->GetHeight(), 127);
  EXPECT_DOUBLE_EQ(Cell(box, 4), 508);
  EXPECT_DOUBLE_EQ(Cell(box, 5), 2794 - 762);  // y flipped against the page
  EXPECT_DOUBLE_EQ(Cell(box, 9), 127 - 63.5);
  EXPECT_FALSE(box->GetCell(8, 0, 0)->HasFormula()) << "the file's value, not its formula";

  // Line: weight floored to whole tenths, colour, mapped pattern and head.
  EXPECT_DOUBLE_EQ(Cell(box, 44), 2);
  const MV_COLOR line = box->GetCell(45, 0, 0)->GetColor();
  EXPECT_TRUE(line.IsRGB());
  EXPECT_EQ(line.GetRed(), 255);
  EXPECT_EQ(line.GetGreen(), 128);
  EXPECT_EQ(line.GetBlue(), 0);
  EXPECT_EQ(box->GetCell(43, 0, 0)->GetInt(), 10);
  EXPECT_EQ(box->GetCell(47, 0, 0)->GetInt(), 17);
  EXPECT_EQ(box->GetCell(48, 0, 0)->GetInt(), 4);
  // A solid fill paints with the fill colour here.
  EXPECT_EQ(box->GetCell(51, 0, 0)->GetColor().GetRed(), 255);
  EXPECT_EQ(box->GetCell(51, 0, 0)->GetColor().GetGreen(), 0);
  EXPECT_EQ(box->GetCell(50, 0, 0)->GetColor().GetGreen(), 255);

  // Geometry: one closed section of four lines, y flipped in the shape.
  ASSERT_EQ(box->GetSectionCount(), 1);
  const CMVGeometrySection* section = box->GetSection(0);
  ASSERT_EQ(section->GetSegmentCount(), 5);
  EXPECT_TRUE(section->IsVisible());
  EXPECT_TRUE(section->IsFilled());
  const MVDPoint start = section->GetSegment(0)->GetEndPoint();
  const MVDPoint corner = section->GetSegment(2)->GetEndPoint();
  EXPECT_DOUBLE_EQ(start.x, 0);
  EXPECT_DOUBLE_EQ(start.y, 127);
  EXPECT_DOUBLE_EQ(corner.x, 254);
  EXPECT_DOUBLE_EQ(corner.y, 0);
  EXPECT_FALSE(section->GetSegment(2)->GetXCell()->HasFormula());

  // Text: one trailing line feed goes; formats converted.
  CMVText* text = box->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetString(), u"Hello");
  EXPECT_EQ(text->GetCell(86, 0, 0)->GetInt(), 12);
  EXPECT_EQ(text->GetCell(87, 0, 0)->GetColor().GetBlue(), 255);
  EXPECT_EQ(text->GetCell(97, 0, 0)->GetByte(), 3);
  EXPECT_DOUBLE_EQ(Cell(text, 101), -120);
  EXPECT_NEAR(Cell(text, 36), 25.4, 1e-4);  // a float cell
  const MV_COLOR background = text->GetCell(38, 0, 0)->GetColor();
  EXPECT_TRUE(background.IsIndex());
  EXPECT_EQ(background.GetIndex() & 0xFF, 2);  // Visio entry n is palette entry n - 1
}

TEST_F(VisioImportTest, ConnectsGlueTheConnectorEnds) {
  const auto result = ReadFile("connect.vdx");
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 3);
  CMVPaint* from = Shape(0, 0);
  CMVPaint* to = Shape(0, 1);
  CMVPaint* connector = Shape(0, 2);
  EXPECT_TRUE(connector->IsKindOf(63)) << "NameU Dynamic connector in any case";
  ASSERT_TRUE(connector->IsOneDimensional());
  EXPECT_EQ(from->GetConnectionPointCount(), 1);
  EXPECT_DOUBLE_EQ(Cell(from, 83), 254);
  EXPECT_DOUBLE_EQ(Cell(from, 84), 127);
  std::int32_t fromId = 0, toId = 0;
  ASSERT_TRUE(from->GetObjectId(fromId));
  ASSERT_TRUE(to->GetObjectId(toId));
  EXPECT_EQ(connector->GetCell(129, 0, 0)->GetInt(), fromId);
  EXPECT_EQ(connector->GetCell(130, 0, 0)->GetInt(), toId);
  // The begin follows the connection point: x 2.5 in, y 5 in from the bottom.
  EXPECT_NEAR(Cell(connector, 10), 635, 1e-6);
  EXPECT_NEAR(Cell(connector, 11), 2540 - 1270, 1e-6);
}

// A connector's pin follows its ends unless the file gives it a value, which
// stays: the placement check after the ends' cells leaves the pin's formula
// alone when the file names no more cells, and still comes to a pin it
// names, also for a connector in a group whose own cells wait for its end.
TEST_F(VisioImportTest, ConnectorPinsFollowTheEndsUnlessTheFileSaysOtherwise) {
  const auto connector = [](const std::string& pin) {
    return "<Shape ID='3' Type='Shape' NameU='Dynamic connector'>" + pin +
           "<XForm1D><BeginX>1</BeginX><BeginY>5</BeginY><EndX>3</EndX><EndY>5</EndY></XForm1D></Shape>";
  };
  const auto group = [](const std::string& inner) {
    return "<Shape ID='12' Type='Group'><XForm><PinX>5</PinX><PinY>5</PinY><Width>4</Width><Height>6</Height>"
           "<LocPinX>2</LocPinX><LocPinY>3</LocPinY></XForm><Shapes>" +
           inner + "</Shapes></Shape>";
  };
  struct Case {
    const char* name;
    std::string shapes;
    bool inGroup;
    bool followsEnds;  // the pin keeps its formula
    double pinX;       // tenths of a millimetre in its container
  };
  const Case kCases[] = {
      {"no pin", connector(""), false, true, 508},
      {"a pin", connector("<XForm><PinX>2.5</PinX></XForm>"), false, false, 635},
      {"no pin in a group", group(connector("")), true, true, 508},
      {"a pin in a group", group(connector("<XForm><PinX>2.5</PinX></XForm>")), true, false, 635},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVDocument fresh;
    const auto result = ReadInto(fresh, Drawing(c.shapes));
    ASSERT_TRUE(result.ok()) << result.error().message;
    ASSERT_EQ(fresh.GetPageAt(0)->GetPaintCount(), 1);
    CMVPaint* line = fresh.GetPageAt(0)->GetPaintAt(0);
    if (c.inGroup) {
      CMVGroup* holder = line->AsGroup();
      ASSERT_TRUE(holder && holder->GetPaintCount() == 1);
      line = holder->GetPaintAt(0);
    }
    ASSERT_TRUE(line->IsOneDimensional());
    CMVProperty* pinX = line->GetCell(CMVPlaceObject::kPropPinX, 0, 0);
    ASSERT_NE(pinX, nullptr);
    EXPECT_EQ(pinX->HasFormula(), c.followsEnds);
    EXPECT_NEAR(pinX->GetDouble(), c.pinX, 1e-6);
    EXPECT_NEAR(Cell(line, 10), 254, 1e-6);
  }
}

// A connector's size follows its ends unless its file sets it: by the
// size's own cells, by its ends (XForm1D drops both formulas) or by ObjType
// 2, which gives formulas of its own; the same whichever order the sections
// come in, and also for a connector a broken file leaves open.
TEST_F(VisioImportTest, ConnectorSizeFollowsTheEndsUnlessTheFileSetsIt) {
  const std::string ends = "<XForm1D><BeginX>1</BeginX><BeginY>5</BeginY><EndX>3</EndX><EndY>6</EndY></XForm1D>";
  const std::string lineType = "<Misc><ObjType>2</ObjType></Misc>";
  const auto connector = [](const std::string& sections) {
    return "<Shape ID='3' Type='Shape' NameU='Dynamic connector'>" + sections + "</Shape>";
  };
  const std::string whole = Drawing(connector("<XForm><Width>1.5</Width></XForm><Text>cut</Text>"));
  const std::string broken = whole.substr(0, whole.find("</Text>"));
  struct Case {
    const char* name;
    std::string xml;
    const char16_t* width;   // its formula; empty for none
    const char16_t* height;
    double fileWidth;        // the width the file gives; 0 for none
  };
  const Case kCases[] = {
      {"nothing", Drawing(connector("")), u"_ABS(EndX-BeginX)", u"_ABS(EndY-BeginY)", 0},
      {"the ends", Drawing(connector(ends)), u"", u"", 0},
      {"a width", Drawing(connector("<XForm><Width>1.5</Width></XForm>")), u"", u"_ABS(EndY-BeginY)", 381},
      {"a height, then the ends", Drawing(connector("<XForm><Height>1.5</Height></XForm>" + ends)), u"", u"", 0},
      {"the ends, then a width", Drawing(connector(ends + "<XForm><Width>1.5</Width></XForm>")), u"", u"", 381},
      {"a line", Drawing(connector(lineType)), u"EndX-BeginX", u"BeginY-EndY", 0},
      {"the ends, then a line", Drawing(connector(ends + lineType)), u"EndX-BeginX", u"BeginY-EndY", 0},
      {"a line, then the ends", Drawing(connector(lineType + ends)), u"", u"", 0},
      {"a width, then the file breaks off", broken, u"", u"_ABS(EndY-BeginY)", 381},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVDocument fresh;
    static_cast<void>(ReadInto(fresh, c.xml));
    ASSERT_EQ(fresh.GetPageCount(), 1);
    ASSERT_EQ(fresh.GetPageAt(0)->GetPaintCount(), 1);
    CMVPaint* line = fresh.GetPageAt(0)->GetPaintAt(0);
    ASSERT_TRUE(line->AsSmartConnector());
    const auto formula = [line](int number) {
      CMVProperty* cell = line->GetCell(number, 0, 0);
      return cell && cell->HasFormula() ? cell->GetFormulaText() : std::u16string();
    };
    EXPECT_EQ(formula(CMVPlaceObject::kPropWidth), c.width);
    EXPECT_EQ(formula(CMVPlaceObject::kPropHeight), c.height);
    if (c.fileWidth > 0) {
      EXPECT_NEAR(Cell(line, CMVPlaceObject::kPropWidth), c.fileWidth, 1e-6);
    }
    // A size that follows the ends has the value its formula gives.
    if (std::u16string(c.width) == u"_ABS(EndX-BeginX)") {
      EXPECT_NEAR(Cell(line, CMVPlaceObject::kPropWidth), std::fabs(Cell(line, 12) - Cell(line, 10)), 1e-6);
    }
    if (std::u16string(c.height) == u"_ABS(EndY-BeginY)") {
      EXPECT_NEAR(Cell(line, CMVPlaceObject::kPropHeight), std::fabs(Cell(line, 13) - Cell(line, 11)), 1e-6);
    }
  }
}

// A connector keeps the route its file draws while its ends stay where the
// file puts them, also when its rows come from its master and the instance
// deletes one; an end the glue moves elsewhere routes anew.
TEST_F(VisioImportTest, ConnectorsKeepTheRouteTheFileStoresWhileTheirEndsStay) {
  // Boxes of 1 in around (1.5, 5) and (6.5, y); each has a connection point
  // in the middle of the side facing the other.
  const auto box = [](int id, double y, const char* pointX) {
    return "<Shape ID='" + std::to_string(id) + "'><XForm><PinX>" + (id == 1 ? "1.5" : "6.5") + "</PinX><PinY>" +
           std::to_string(y) + "</PinY><Width>1</Width><Height>1</Height><LocPinX>0.5</LocPinX><LocPinY>0.5</LocPinY>"
           "</XForm><Connection IX='0'><X>" + pointX +
           "</X><Y>0.5</Y></Connection></Shape>";
  };
  // From (2, 5) right to x 3, down to y 3, right to (6, 3): the file's
  // pin is stale, as other programs leave it after moving the ends.
  const auto ends = [](int endY) {
    return "<XForm><PinX>9</PinX><PinY>9</PinY><Width>4</Width><Height>-2</Height><LocPinX>2</LocPinX>"
           "<LocPinY>-1</LocPinY></XForm><XForm1D><BeginX>2</BeginX><BeginY>5</BeginY><EndX>6</EndX><EndY>" +
           std::to_string(endY) + "</EndY></XForm1D>";
  };
  const std::string route =
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo>"
      "<LineTo IX='3'><X>1</X><Y>-2</Y></LineTo><LineTo IX='4'><X>4</X><Y>-2</Y></LineTo></Geom>";
  const std::string glue =
      "<Connects><Connect FromSheet='2' FromCell='BeginX' ToSheet='1' ToCell='Connections.X1'/>"
      "<Connect FromSheet='2' FromCell='EndX' ToSheet='3' ToCell='Connections.X1'/></Connects>";
  const auto drawing = [&](double endBoxY, const std::string& connector, const std::string& masters) {
    std::string xml = Drawing(box(1, 5, "1") + connector + box(3, endBoxY, "0"), masters);
    xml.insert(xml.find("</Page>"), glue);
    return xml;
  };
  // The master's connector runs right, down, right; the instance moves the
  // second vertex along (its Y stays the master's), deletes the third row
  // and ends level with the begin.
  const std::string master =
      "<Masters><Master ID='3' NameU='Dynamic connector'><Shapes><Shape ID='5' Type='Shape' "
      "NameU='Dynamic connector'><XForm1D><BeginX>1</BeginX><BeginY>2</BeginY><EndX>2</EndX><EndY>1</EndY>"
      "</XForm1D><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0</Y></LineTo>"
      "<LineTo IX='3'><X>2</X><Y>-1</Y></LineTo><LineTo IX='4'><X>3</X><Y>-1</Y></LineTo></Geom></Shape>"
      "</Shapes></Master></Masters>";
  const std::string instanceRows =
      "<Geom IX='0'><LineTo IX='2'><X>1</X></LineTo><LineTo IX='3' Del='1'/><LineTo IX='4'><X>4</X><Y>0</Y>"
      "</LineTo></Geom>";
  // Page y is 10 in less the file's y; a route runs from the end back to the
  // begin, as the router lays it and the writer turns it round.
  const std::vector<MVDPoint> stored{{1524, 1778}, {762, 1778}, {762, 1270}, {508, 1270}};
  const std::vector<MVDPoint> straightAcross{{1524, 1270}, {762, 1270}, {508, 1270}};
  struct Case {
    const char* label;
    std::string xml;
    std::optional<std::vector<MVDPoint>> route;  // empty: routed anew
  };
  const Case kCases[] = {
      {"own rows", drawing(3, "<Shape ID='2' NameU='Dynamic connector' Type='Shape'>" + ends(3) + route + "</Shape>", ""),
       stored},
      {"rows of the master, changed and deleted by the instance",
       drawing(5, "<Shape ID='2' Master='3' Type='Shape'>" + ends(5) + instanceRows + "</Shape>", master),
       straightAcross},
      {"end box elsewhere than the stored end",
       drawing(7, "<Shape ID='2' NameU='Dynamic connector' Type='Shape'>" + ends(3) + route + "</Shape>", ""),
       std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    CMVDocument fresh;
    const auto result = ReadInto(fresh, c.xml);
    ASSERT_TRUE(result.ok()) << result.error().message;
    ASSERT_EQ(fresh.GetPageAt(0)->GetPaintCount(), 3);
    auto* connector = dynamic_cast<CMVSmartConnector*>(fresh.GetPageAt(0)->GetPaintAt(1));
    ASSERT_NE(connector, nullptr);
    const std::vector<CMVRoutePoint>& got = connector->GetRoute();
    ASSERT_GE(got.size(), 2u);
    if (!c.route) {
      // The end follows the glue to the box at y 7 in, and the route (in
      // whichever direction the router lays it) reaches it.
      EXPECT_NEAR(Cell(connector, 13), 2540 - 7 * 254, 1e-6);
      const auto reaches = [](const CMVRoutePoint& p) { return std::hypot(p.x - 1524, p.y - 762) < 1e-6; };
      EXPECT_TRUE(reaches(got.front()) || reaches(got.back()));
      continue;
    }
    ASSERT_EQ(got.size(), c.route->size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, (*c.route)[i].x, 1e-6);
      EXPECT_NEAR(got[i].y, (*c.route)[i].y, 1e-6);
    }
    // Written again, the route starts at the begin and its last row is the
    // end, 4 in to the right of the begin, as the file has it.
    const std::string xml = mv::visio::test::WriteDrawing(fresh);
    const std::size_t row = xml.find("<LineTo IX='" + std::to_string(got.size()) + "'>");
    ASSERT_NE(row, std::string::npos) << xml;
    const std::size_t x = xml.find("<X>", row);
    ASSERT_NE(x, std::string::npos);
    EXPECT_EQ(xml.substr(x + 3, 18), "4.0000000000000000");
  }
}

// Crossings are recorded between every pair of connectors, whether each
// keeps the route its file stores or is routed anew: the recalculation
// leaves kept routes alone until the glue has settled, and their jumps
// are found once they are shown.
TEST_F(VisioImportTest, KeptAndNewRoutesRecordTheirCrossings) {
  const auto box = [](int id, double x, double y, const char* pointX, const char* pointY) {
    return "<Shape ID='" + std::to_string(id) + "'><XForm><PinX>" + std::to_string(x) + "</PinX><PinY>" +
           std::to_string(y) + "</PinY><Width>1</Width><Height>1</Height><LocPinX>0.5</LocPinX><LocPinY>0.5</LocPinY>"
           "</XForm><Connection IX='0'><X>" + pointX + "</X><Y>" + pointY + "</Y></Connection></Shape>";
  };
  const auto connector = [](int id, const char* ends, const std::string& rows) {
    return "<Shape ID='" + std::to_string(id) + "' NameU='Dynamic connector' Type='Shape'><XForm1D>" + ends +
           "</XForm1D>" + rows + "</Shape>";
  };
  // Across from (1.5, 5) to (5.5, 5), straight; down from (3.5, 8) to
  // (3.5, 2) by a detour half an inch to the left, which no router lays.
  const char* acrossEnds = "<BeginX>1.5</BeginX><BeginY>5</BeginY><EndX>5.5</EndX><EndY>5</EndY>";
  const std::string acrossRoute =
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>4</X><Y>0</Y></LineTo></Geom>";
  const char* downEnds = "<BeginX>3.5</BeginX><BeginY>8</BeginY><EndX>3.5</EndX><EndY>2</EndY>";
  const std::string downRoute =
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>0</X><Y>-1</Y></LineTo>"
      "<LineTo IX='3'><X>-0.5</X><Y>-1</Y></LineTo><LineTo IX='4'><X>-0.5</X><Y>-5</Y></LineTo>"
      "<LineTo IX='5'><X>0</X><Y>-5</Y></LineTo><LineTo IX='6'><X>0</X><Y>-6</Y></LineTo></Geom>";
  const std::string glue =
      "<Connects><Connect FromSheet='5' FromCell='BeginX' ToSheet='1' ToCell='Connections.X1'/>"
      "<Connect FromSheet='5' FromCell='EndX' ToSheet='2' ToCell='Connections.X1'/>"
      "<Connect FromSheet='6' FromCell='BeginX' ToSheet='3' ToCell='Connections.X1'/>"
      "<Connect FromSheet='6' FromCell='EndX' ToSheet='4' ToCell='Connections.X1'/></Connects>";
  const auto drawing = [&](const std::string& acrossRows, double lowBoxY) {
    std::string xml = Drawing(box(1, 1, 5, "1", "0.5") + box(2, 6, 5, "0", "0.5") + box(3, 3.5, 8.5, "0.5", "0") +
                              box(4, 3.5, lowBoxY, "0.5", "1") + connector(5, acrossEnds, acrossRows) +
                              connector(6, downEnds, downRoute));
    xml.insert(xml.find("</Page>"), glue);
    return xml;
  };
  struct Case {
    const char* label;
    std::string xml;
    bool downKept;  // the detour stays; else the glue moved its end and it is routed anew
  };
  const Case kCases[] = {
      {"both kept", drawing(acrossRoute, 1.5), true},
      {"the crossed one routed, having no route in the file", drawing("", 1.5), true},
      {"the crossing one routed, its end moved by the glue", drawing(acrossRoute, 1), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    CMVDocument fresh;
    const auto result = ReadInto(fresh, c.xml);
    ASSERT_TRUE(result.ok()) << result.error().message;
    ASSERT_EQ(fresh.GetPageAt(0)->GetPaintCount(), 6);
    auto* across = dynamic_cast<CMVSmartConnector*>(fresh.GetPageAt(0)->GetPaintAt(4));
    auto* down = dynamic_cast<CMVSmartConnector*>(fresh.GetPageAt(0)->GetPaintAt(5));
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->GetRoute().size() == 6, c.downKept);
    EXPECT_FALSE(across->IsRouteHeld() || down->IsRouteHeld());
    EXPECT_TRUE(across->HasCrossings() || down->HasCrossings());
  }
}

TEST_F(VisioImportTest, GeometryRowsConvertArcsEllipsesAndPolylines) {
  const auto result = ReadText(Drawing(
      "<Shape ID='1'><XForm><PinX>5</PinX><PinY>5</PinY><Width>2</Width><Height>1</Height></XForm>"
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>"
      "<ArcTo IX='2'><X>2</X><Y>0</Y><A>0.5</A></ArcTo>"
      "<ArcTo IX='3'><X>2</X><Y>1</Y></ArcTo>"
      "<EllipticalArcTo IX='4'><X>0</X><Y>1</Y><A>1</A><B>1</B><C>0.5</C><D>2</D></EllipticalArcTo>"
      "<PolylineTo IX='5'><X>0</X><Y>0</Y><A>POLYLINE(0, 0, 0.5, 1, 1, 0)</A></PolylineTo></Geom>"
      "<Geom IX='1'><NoShow>1</NoShow><Ellipse IX='1'><X>1</X><Y>1</Y><A>2</A><B>1</B><C>1</C><D>1.5</D></Ellipse>"
      "</Geom></Shape>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  auto* shape = dynamic_cast<CMVShape*>(Shape(0, 0));
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSectionCount(), 2);
  const CMVGeometrySection& path = *shape->GetSection(0);
  ASSERT_EQ(path.GetSegmentCount(), 7);
  // Bow 0.5 in over the chord (0,0)-(2,0): control point (1, -0.5) in Visio.
  CMVSegment* arc = path.GetSegment(1);
  EXPECT_EQ(arc->GetRowKind(), mv::IGeometryRow::kCircularArc);
  EXPECT_DOUBLE_EQ(arc->GetACell()->GetDouble(), 254);
  EXPECT_DOUBLE_EQ(arc->GetBCell()->GetDouble(), 254 + 127);
  EXPECT_EQ(path.GetSegment(2)->GetRowKind(), mv::IGeometryRow::kLine) << "no bow: a line";
  CMVSegment* elliptic = path.GetSegment(3);
  EXPECT_EQ(elliptic->GetRowKind(), mv::IGeometryRow::kEllipticArc);
  EXPECT_DOUBLE_EQ(elliptic->GetCCell()->GetDouble(), 2);
  EXPECT_DOUBLE_EQ(elliptic->GetDCell()->GetDouble(), -0.5);
  // POLYLINE x and y are fractions of the 2 x 1 in frame.
  EXPECT_DOUBLE_EQ(path.GetSegment(4)->GetEndPoint().x, 254);
  EXPECT_DOUBLE_EQ(path.GetSegment(4)->GetEndPoint().y, 0);
  EXPECT_DOUBLE_EQ(path.GetSegment(5)->GetEndPoint().x, 508);
  EXPECT_DOUBLE_EQ(path.GetSegment(5)->GetEndPoint().y, 254);

  const CMVGeometrySection& ellipse = *shape->GetSection(1);
  EXPECT_FALSE(ellipse.IsVisible());
  ASSERT_EQ(ellipse.GetSegmentCount(), 3);
  EXPECT_DOUBLE_EQ(ellipse.GetSegment(0)->GetEndPoint().x, 508);
  EXPECT_DOUBLE_EQ(ellipse.GetSegment(1)->GetEndPoint().x, 0);
  EXPECT_DOUBLE_EQ(ellipse.GetSegment(1)->GetCCell()->GetDouble(), 2);
  EXPECT_DOUBLE_EQ(ellipse.GetSegment(2)->GetEndPoint().x, 508);
}

TEST_F(VisioImportTest, RowCellsDoNotLeakIntoTheNextRow) {
  // The second LineTo names only Y: its X is its own default, not the X of
  // the row before.
  const auto result = ReadText(Drawing(
      "<Shape ID='1'><XForm><Width>2</Width><Height>2</Height></XForm><Geom IX='0'>"
      "<MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0</Y></LineTo>"
      "<LineTo IX='3'><Y>2</Y></LineTo></Geom></Shape>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  auto* shape = dynamic_cast<CMVShape*>(Shape(0, 0));
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSection(0)->GetSegmentCount(), 3);
  EXPECT_DOUBLE_EQ(shape->GetSection(0)->GetSegment(2)->GetEndPoint().x, 0);
}

// A Shape tag's attributes are taken whatever order the file writes them in:
// the name (Name before NameU), the kind, the deletion mark and the three
// style sheets, each to its own group.
TEST_F(VisioImportTest, ShapeAttributesReadInAnyOrder) {
  enum Kind { kNone, kPlain, kGroup, kConnector };
  // The tag's attributes, what the reader makes of them, its name and
  // whether it names both style sheets.
  const struct { const char* attributes; Kind kind; const char16_t* name; bool styled = false; } cases[] = {
      {"ID='1' Type='Shape' Name='Plain' NameU='Universal'", kPlain, u"Plain"},
      {"NameU='Universal' Name='Plain' Type='Shape' ID='1'", kPlain, u"Plain"},
      {"Type='Shape' NameU='Universal' ID='1'", kPlain, u"Universal"},
      {"Type='Group' ID='1'", kGroup, u""},
      {"NameU='Dynamic connector' ID='1' Type='Shape'", kConnector, u"Dynamic connector"},
      {"ID='1' Type='Shape' Del='1'", kNone, u""},
      {"Del='0' Name='Kept' Type='Shape' ID='1'", kPlain, u"Kept"},
      {"FillStyle='2' LineStyle='1' Type='Shape' ID='1'", kPlain, u"", true},
      {"ID='1' LineStyle='1' Type='Shape' FillStyle='2'", kPlain, u"", true},
  };
  const std::string sheets =
      "<StyleSheets><StyleSheet ID='1' NameU='Heavy'><Line><LineWeight>0.05</LineWeight></Line></StyleSheet>"
      "<StyleSheet ID='2' NameU='Red'><Fill><FillPattern>1</FillPattern><FillForegnd>#FF0000</FillForegnd>"
      "</Fill></StyleSheet></StyleSheets>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    CMVDocument fresh;
    const auto result = ReadInto(fresh, Drawing(std::string("<Shape ") + c.attributes +
                                                    "><XForm><PinX>2</PinX><PinY>2</PinY><Width>1</Width>"
                                                    "<Height>1</Height></XForm></Shape>",
                                                sheets));
    ASSERT_TRUE(result.ok()) << result.error().message;
    if (c.kind == kNone) {
      EXPECT_EQ(fresh.GetPageAt(0)->GetPaintCount(), 0);
      continue;
    }
    ASSERT_EQ(fresh.GetPageAt(0)->GetPaintCount(), 1);
    CMVPaint* shape = fresh.GetPageAt(0)->GetPaintAt(0);
    EXPECT_EQ(shape->FindByName(c.name), shape) << "named as expected";
    EXPECT_EQ(shape->AsGroup() != nullptr, c.kind == kGroup);
    EXPECT_EQ(shape->IsKindOf(63), c.kind == kConnector);
    // A connector has no fill, a group's line and fill wait for its inner shape.
    if (c.kind != kPlain) continue;
    EXPECT_EQ(Cell(shape, 44) == 12, c.styled) << "the line style's weight";
    ASSERT_NE(shape->GetCell(50, 0, 0), nullptr);
    const MV_COLOR fill = shape->GetCell(50, 0, 0)->GetColor();
    EXPECT_EQ(!fill.IsIndex() && fill.GetRed() == 255 && fill.GetGreen() == 0, c.styled) << "the fill style's colour";
  }
}

TEST_F(VisioImportTest, StyleSheetsInheritAndBecomeDocumentStyles) {
  const std::string sheets =
      "<StyleSheets>"
      "<StyleSheet ID='0' NameU='No Style'><Line><LineWeight>0.01</LineWeight><LineColor>#00FF00</LineColor>"
      "<LinePattern>1</LinePattern></Line><Fill><FillPattern>1</FillPattern><FillForegnd>#FF0000</FillForegnd>"
      "<FillBkgnd>#FFFFFF</FillBkgnd></Fill></StyleSheet>"
      "<StyleSheet ID='1' NameU='Middle' LineStyle='0' FillStyle='0'/>"
      "<StyleSheet ID='2' NameU='Thick' LineStyle='1' FillStyle='1'><Line><LineWeight>0.05</LineWeight></Line>"
      "<StyleProp><EnableFillProps>0</EnableFillProps></StyleProp></StyleSheet>"
      "<StyleSheet ID='3'/>"
      "<StyleSheet NameU='No id'/>"
      "</StyleSheets>";
  const auto result = ReadText(Drawing("", sheets));
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVStyle* base = doc.FindStyle(u"No Style (Visio)");
  CMVStyle* thick = doc.FindStyle(u"Thick");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(thick, nullptr);
  EXPECT_NE(doc.FindStyle(u"Visio style 3"), nullptr);
  EXPECT_EQ(doc.FindStyle(u"No id"), nullptr) << "a style sheet without ID is skipped";
  EXPECT_EQ(doc.GetCurrentStyleIndex(), doc.GetStyleIndex(u"No Style (Visio)"));
  // Thick keeps its own weight and takes the colour through Middle from
  // No Style, which set it.
  ASSERT_NE(thick->GetCell(211), nullptr);
  EXPECT_DOUBLE_EQ(thick->GetCell(211)->GetDouble(), 12);
  EXPECT_EQ(thick->GetCell(212)->GetColor().GetGreen(), 255);
  EXPECT_EQ(thick->GetCell(212)->GetColor().GetRed(), 0);
  // EnableFillProps 0 clears the fill and shadow groups.
  EXPECT_EQ(thick->GetIncludes() & (CMVStyle::kFill | CMVStyle::kShadow), 0);
  EXPECT_NE(thick->GetIncludes() & CMVStyle::kLine, 0);
  // Solid fill: the fill colour takes the pattern colour.
  EXPECT_EQ(base->GetCell(218)->GetColor().GetRed(), 255);
  EXPECT_EQ(base->GetCell(218)->GetColor().GetGreen(), 0);
}

// A solid fill or shadow shows its foreground with the foreground's
// transparency: the transparency moves with the colour into the cells the
// solid fill is painted from, for a shape's own cells and a style's.
TEST_F(VisioImportTest, ASolidFillKeepsItsForegroundsTransparency) {
  const std::string fill =
      "<Fill><FillForegnd>#FF0000</FillForegnd><FillBkgnd>#0000FF</FillBkgnd><FillPattern>1</FillPattern>"
      "<FillForegndTrans>1</FillForegndTrans><FillBkgndTrans>0</FillBkgndTrans>"
      "<ShdwForegnd>#00FF00</ShdwForegnd><ShdwBkgnd>#FFFFFF</ShdwBkgnd><ShdwPattern>1</ShdwPattern>"
      "<ShdwForegndTrans>0.78</ShdwForegndTrans><ShdwBkgndTrans>0</ShdwBkgndTrans></Fill>";
  const std::string box = "<XForm><Width>1</Width><Height>1</Height></XForm>";
  const auto result = ReadText(Drawing("<Shape ID='1'>" + box + fill + "</Shape>",
                                       "<StyleSheets><StyleSheet ID='5' NameU='Glass'>" + fill +
                                           "</StyleSheet></StyleSheets>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVPaint* shape = Shape(0, 0);
  EXPECT_EQ(shape->GetCell(51, 0, 0)->GetColor().GetRed(), 255);
  EXPECT_DOUBLE_EQ(Cell(shape, 161), 100) << "the fill, painted red, is the red's: invisible";
  EXPECT_EQ(shape->GetCell(54, 0, 0)->GetColor().GetGreen(), 255);
  EXPECT_DOUBLE_EQ(Cell(shape, 163), 78) << "the shadow, painted green, is the green's";
  const CMVStyle* glass = doc.FindStyle(u"Glass");
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->GetCell(218)->GetColor().GetRed(), 255);
  // A style holds the fill's transparencies (not the shadow's).
  ASSERT_NE(glass->GetCell(245), nullptr);
  EXPECT_DOUBLE_EQ(glass->GetCell(245)->GetDouble(), 100);
}

TEST_F(VisioImportTest, GroupMembersArePlacedInTheGroupAndGroupGeometryGoesToAnInnerShape) {
  const auto result = ReadText(Drawing(
      "<Shape ID='1' Type='Group'><XForm><PinX>5</PinX><PinY>5</PinY><Width>2</Width><Height>1</Height>"
      "<LocPinX>1</LocPinX><LocPinY>0.5</LocPinY></XForm>"
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>1</Y></LineTo></Geom>"
      "<Shapes><Shape ID='2'><XForm><PinX>0.5</PinX><PinY>0.25</PinY><Width>1</Width><Height>0.5</Height></XForm>"
      "</Shape></Shapes></Shape>"
      "<Shape ID='4' Type='Group'><XForm><Width>1</Width><Height>1</Height></XForm>"
      "<Shapes><Shape ID='5'/></Shapes></Shape>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  auto* group = dynamic_cast<CMVGroup*>(Shape(0, 0));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetPaintCount(), 2);
  // The inner shape is made when the group's geometry is applied, after
  // its members.
  CMVPaint* member = group->GetPaintAt(0);
  CMVPaint* inner = group->GetPaintAt(1);
  EXPECT_DOUBLE_EQ(Cell(inner, 1), 508);
  EXPECT_DOUBLE_EQ(Cell(inner, 2), 254);
  ASSERT_NE(dynamic_cast<CMVShape*>(inner), nullptr);
  EXPECT_EQ(dynamic_cast<CMVShape*>(inner)->GetSectionCount(), 1);
  // The member's y is flipped against the group's height, not the page's.
  EXPECT_DOUBLE_EQ(Cell(member, 5), 254 - 63.5);
  auto* plain = dynamic_cast<CMVGroup*>(Shape(0, 1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetPaintCount(), 1) << "a group without geometry gets no inner shape";
}

TEST_F(VisioImportTest, PagesOfDifferentHeightsKeepTheirShapesFromTheTop) {
  const auto result = ReadText(
      "<VisioDocument><Pages>"
      "<Page ID='0' Name='Tall'><PageSheet><PageProps><PageWidth>8.5</PageWidth><PageHeight>11</PageHeight>"
      "</PageProps></PageSheet><Shapes><Shape ID='1'><XForm><PinY>10</PinY></XForm></Shape></Shapes></Page>"
      "<Page ID='1' Name='Wide'><PageSheet><PageProps><PageWidth>11</PageWidth><PageHeight>8.5</PageHeight>"
      "</PageProps></PageSheet><Shapes><Shape ID='1'><XForm><PinY>7.5</PinY></XForm></Shape></Shapes></Page>"
      "</Pages></VisioDocument>");
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(doc.GetPageCount(), 2);
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2794);
  EXPECT_DOUBLE_EQ(doc.GetPageHeight(), 2794);
  // Both shapes are 1 in below their page's top edge.
  EXPECT_DOUBLE_EQ(Cell(Shape(0, 0), 5), 254);
  EXPECT_DOUBLE_EQ(Cell(Shape(1, 0), 5), 254);
}

TEST_F(VisioImportTest, SectionCellsTakeTheirConversions) {
  const auto result = ReadText(Drawing(
      "<Shape ID='1'><XForm><Width>1</Width><Height>1</Height><ResizeMode>0</ResizeMode><Angle>0.5</Angle></XForm>"
      "<Fill><FillBkgndTrans>0.3</FillBkgndTrans><FillPattern>40</FillPattern><ShdwPattern>41</ShdwPattern></Fill>"
      "<Misc><NoObjHandles>1</NoObjHandles><NonPrinting>TRUE</NonPrinting></Misc>"
      "<Protection><LockWidth>1</LockWidth><LockDelete>0</LockDelete></Protection></Shape>"
      "<Shape ID='2'><XForm><Width>1</Width><Height>1</Height></XForm><Misc><ObjType>2</ObjType></Misc></Shape>"
      "<Shape ID='3'><XForm><Width>1</Width><Height>1</Height></XForm><Misc/></Shape>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVPaint* shape = Shape(0, 0);
  EXPECT_EQ(shape->GetCell(72, 0, 0)->GetByte(), 2);
  EXPECT_DOUBLE_EQ(Cell(shape, 3), -0.5) << "angles turn the other way";
  EXPECT_NEAR(Cell(shape, 161), 30, 1e-9);
  EXPECT_EQ(shape->GetCell(49, 0, 0)->GetInt(), 65);
  EXPECT_EQ(shape->GetCell(52, 0, 0)->GetInt(), 1);
  EXPECT_FALSE(shape->GetCell(68, 0, 0)->GetBool());
  EXPECT_TRUE(shape->GetCell(71, 0, 0)->GetBool());
  EXPECT_TRUE(shape->GetCell(55, 0, 0)->GetBool());
  EXPECT_FALSE(shape->GetCell(62, 0, 0)->GetBool());
  // ObjType 2 makes a line whose size follows its ends; the ObjType of one
  // Misc does not reach the next shape's Misc.
  CMVPaint* line = Shape(0, 1);
  EXPECT_TRUE(line->IsOneDimensional());
  EXPECT_EQ(line->GetCell(1, 0, 0)->GetFormulaText(), u"EndX-BeginX");
  EXPECT_FALSE(Shape(0, 2)->IsOneDimensional());
}

TEST_F(VisioImportTest, LayersAndTextFieldsAreRead) {
  const std::string xml =
      "<VisioDocument><Pages><Page ID='0'><PageSheet>"
      "<Layer IX='0'><Name>Walls</Name><Color>#FF0000</Color><Lock>1</Lock><Visible>0</Visible>"
      "<ColorTrans>0</ColorTrans><Active>0</Active><Glue>1</Glue><Snap>1</Snap><Status>0</Status></Layer>"
      "</PageSheet><Shapes><Shape ID='1'><XForm><Width>1</Width><Height>1</Height></XForm>"
      "<LayerMem><LayerMember>0</LayerMember></LayerMem>"
      "<Field IX='0'><Value>42</Value></Field>"
      "<Text>Door <fld IX='0'>old</fld> and <fld IX='5'>own</fld></Text></Shape></Shapes></Page></Pages>"
      "</VisioDocument>";
  const auto result = ReadText(xml);
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Every cell a layer may carry is in its place: no warning.
  EXPECT_EQ(result.value().messages, "");
  ASSERT_GE(doc.GetLayerCount(), 2);
  CMVLayer* walls = doc.GetLayerAt(1);
  EXPECT_EQ(walls->GetName(), u"Walls");
  EXPECT_TRUE(walls->IsLocked());
  EXPECT_FALSE(walls->IsVisible());
  EXPECT_EQ(walls->GetColor().GetRed(), 255);
  EXPECT_EQ(Shape(0, 0)->GetCell(142, 0, 0)->GetInt(), walls->GetId());
  // A known field puts its value in the text; an unknown one keeps its own.
  ASSERT_NE(Shape(0, 0)->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(Shape(0, 0)->GetTextBlockIfAny()->GetString(), u"Door 42 and own");
}

// A text that opens with a field keeps the field when the Text element's
// own characters follow it (a date label's text is often just a field and a
// line feed).
TEST_F(VisioImportTest, TextAfterALeadingFieldFollowsTheField) {
  struct Case {
    const char* text;
    const char16_t* expected;
  };
  const Case kCases[] = {
      {"<fld IX='0'>5/1/2015</fld>\n", u"5/1/2015"},
      {"<cp IX='0'/><fld IX='0'>5/1/2015</fld>\n", u"5/1/2015"},
      {"<fld IX='0'>x</fld> b<fld IX='1'>own</fld>c", u"5/1/2015 bownc"},
      {"a<fld IX='0'>x</fld>b", u"a5/1/2015b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    CMVDocument fresh;
    const std::string xml = Drawing(
        "<Shape ID='1'><XForm><Width>1</Width><Height>1</Height></XForm><Field IX='0'><Value>42125</Value>"
        "<Format>{{M/d/yyyy}}</Format><Type>5</Type></Field><Text>" + std::string(c.text) + "</Text></Shape>");
    const auto result = ReadInto(fresh, xml);
    ASSERT_TRUE(result.ok()) << result.error().message;
    CMVText* text = fresh.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetString(), c.expected);
  }
}

TEST_F(VisioImportTest, DamagedAndHostileFilesAreRefusedOrReadSafely) {
  // Truncated: the parser's error fails the opening with its message, and
  // the document holds a page whatever was open when the file ended.
  const std::string kCuts[] = {
      "<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1'><XForm><PinX>1",
      "<VisioDocument><Masters><Master ID='2'>",
      "<VisioDocument><Masters><Master ID='2'><Shapes><Shape ID='5'><Geom IX='0'><MoveTo IX='1'><X>0",
      "<VisioDocument><Masters><Master ID='2'><Shapes><Shape ID='5' Type='Group'><Shapes><Shape ID='6'>",
      "<VisioDocument><Masters><Master ID='2' NameU='M'><Shapes><Shape ID='5' Type='Group'>"
      "<XForm><Width>1</Width><Height>1</Height></XForm><Hyperlink ID='0'><SubAddress>P</SubAddress></Hyperlink>",
  };
  for (const std::string& cut : kCuts) {
    SCOPED_TRACE(cut);
    CMVDocument fresh;
    const auto truncated = ReadInto(fresh, cut);
    ASSERT_FALSE(truncated.ok());
    EXPECT_FALSE(truncated.error().message.empty());
    ASSERT_EQ(fresh.GetPageCount(), 1);
  }

  CMVDocument other;
  static_cast<void>(other.AddPage(u"Page-1"));
  const std::string missing = std::string(MV_TEST_BINARY_DIR) + "/no-such-drawing.vdx";
  const auto absent = mv::ImportVisioFile(missing, other);
  ASSERT_FALSE(absent.ok());
  EXPECT_NE(absent.error().message.find("Can't open file."), std::string::npos);
}

TEST_F(VisioImportTest, HostileStructuresAreRefusedWithAMessage) {
  std::string groups = "<VisioDocument><Pages><Page ID='0'><Shapes>";
  for (int i = 0; i < 100000; ++i) groups += "<Shape ID='" + std::to_string(i + 1) + "' Type='Group'><Shapes>";
  std::string unknown = "<VisioDocument>";
  for (int i = 0; i < 300000; ++i) unknown += "<a>";
  std::string bytes(4096, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
  const std::string laughs =
      "<?xml version='1.0'?><!DOCTYPE VisioDocument [<!ENTITY a 'aaaaaaaaaa'>"
      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
      "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'><!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
      "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'><!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'>"
      "<!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'><!ENTITY i '&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;'>]>"
      "<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1'><Text>&i;&i;&i;&i;&i;&i;&i;&i;</Text>"
      "</Shape></Shapes></Page></Pages></VisioDocument>";
  struct Case {
    const char* label;
    const std::string* xml;
    const char* message;  // part of the error; null: any error
  };
  const Case kCases[] = {
      {"100,000 nested groups", &groups, "nested deeper"},
      {"300,000 nested unknown elements", &unknown, "nested deeper"},
      {"random bytes", &bytes, nullptr},
      {"entities expanding without end", &laughs, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    CMVDocument fresh;
    const auto result = ReadInto(fresh, *c.xml);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().message.empty());
    if (c.message) {
      EXPECT_NE(result.error().message.find(c.message), std::string::npos) << result.error().message;
    }
  }
}

TEST_F(VisioImportTest, WrongRootReadsNothing) {
  const auto result = ReadText("<Drawing><Pages><Page ID='0'><Shapes><Shape ID='1'/></Shapes></Page></Pages></Drawing>");
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(doc.GetPageCount(), 1);
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintCount(), 0);
  EXPECT_NE(result->messages.find("Misplaced tag"), std::string::npos);
}

TEST_F(VisioImportTest, HugeNumbersAndDuplicatesDoNotReachTheModel) {
  const auto result = ReadText(Drawing(
      "<Shape ID='1'><XForm><PinX>1e999</PinX><PinY>-1e999</PinY><Width>1e308</Width><Height>nan</Height>"
      "<Angle>inf</Angle></XForm><Char IX='99999999'><Size>1e300</Size></Char>"
      "<Geom IX='2147483647'><LineTo IX='-2147483648'><X>1e999</X></LineTo></Geom></Shape>"
      "<Shape ID='1'/>"
      "<Shape ID='2147483647' Type='Bogus'/>",
      "<Colors><ColorEntry IX='-5' RGB='#FFFFFF'/><ColorEntry IX='2147483647' RGB='#FFFFFF'/></Colors>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_NE(result->messages.find("duplicate"), std::string::npos);
  EXPECT_NE(result->messages.find("Type mismatch."), std::string::npos);
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 1);
  CMVPaint* shape = Shape(0, 0);
  for (int number : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(std::isfinite(Cell(shape, number)));
  }
}

// Numbers that would make the reader allocate without end, compute for
// minutes, make the page infinite or overflow are left out with a message
// naming them; the rest of the drawing is read.
TEST_F(VisioImportTest, HostileNumbersAreBoundedWithAMessage) {
  const std::string box = "<XForm><PinX>2</PinX><PinY>2</PinY><Width>1</Width><Height>1</Height></XForm>";
  const std::string connector =
      "<Shape ID='2' NameU='Dynamic connector'><XForm1D><BeginX>5</BeginX><BeginY>5</BeginY>"
      "<EndX>2.5</EndX><EndY>2</EndY></XForm1D></Shape>";
  const auto geometry = [&box](const std::string& rows) {
    return Drawing("<Shape ID='1'>" + box + "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>" + rows +
                   "<LineTo IX='9'><X>1</X><Y>1</Y></LineTo></Geom></Shape>");
  };
  const auto connect = [&box, &connector](const std::string& attributes) {
    std::string xml = Drawing("<Shape ID='1'>" + box + "</Shape>" + connector);
    xml.insert(xml.find("</Page>"), "<Connects><Connect " + attributes + "/></Connects>");
    return xml;
  };
  // The shape's rows: the start and the closing line, no spline rows.
  const auto noSpline = [](CMVDocument& doc) {
    auto* shape = dynamic_cast<CMVShape*>(doc.GetPageAt(0)->GetPaintAt(0));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSectionCount(), 1);
    const CMVGeometrySection* section = shape->GetSection(0);
    ASSERT_EQ(section->GetSegmentCount(), 2);
    EXPECT_EQ(section->GetSegment(1)->GetRowKind(), mv::IGeometryRow::kLine);
  };
  // The connector's end stays where the file put it, glued to nothing.
  const auto notGlued = [](CMVDocument& doc) {
    ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 2);
    CMVPaint* line = doc.GetPageAt(0)->GetPaintAt(1);
    auto* placed = dynamic_cast<CMVPlaceObject*>(line);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetEndGlueKind(), CMVPlaceObject::kGlueNone);
    EXPECT_NEAR(Cell(line, 12), 2.5 * 254, 1e-6);
    EXPECT_EQ(doc.GetPageAt(0)->GetPaintAt(0)->GetConnectionPointCount(), 0);
  };
  struct Case {
    const char* label;
    std::string xml;
    const char* message;
    std::function<void(CMVDocument&)> check;
  };
  const Case kCases[] = {
      {"spline start of degree 2^31 - 1 (a 16 GB knot vector)",
       geometry("<SplineStart IX='2'><X>1</X><Y>2</Y><A>0</A><B>0</B><C>1</C><D>2147483647</D></SplineStart>"
                "<SplineKnot IX='3'><X>3</X><Y>3</Y><A>0.5</A></SplineKnot>"),
       "spline of degree 2147483647 left out: the degree is above 32", noSpline},
      {"NURBS of degree 3000 over 400 knots (minutes of evaluation)",
       [&geometry] {
         std::string nurbs = "NURBS(401, 3000, 1, 1";
         for (int i = 1; i <= 400; ++i) nurbs += ", 0.5, 0.5, " + std::to_string(i) + ", 1";
         return geometry("<NURBSTo IX='2'><X>1</X><Y>0</Y><A>401</A><B>1</B><C>0</C><D>1</D><E>" + nurbs +
                         ")</E></NURBSTo>");
       }(),
       "spline of degree 3000 left out", noSpline},
      {"page scale 1e300 (and shadow offsets that are no lengths)",
       "<VisioDocument><Pages><Page ID='0'><PageSheet><PageProps><PageWidth>10</PageWidth><PageHeight>8</PageHeight>"
       "<ShdwOffsetX>1e307</ShdwOffsetX><ShdwOffsetY>-1e307</ShdwOffsetY>"
       "<PageScale>1e300</PageScale><DrawingScale>1</DrawingScale></PageProps></PageSheet><Shapes><Shape ID='1'>" +
           box + "</Shape></Shapes></Page></Pages></VisioDocument>",
       "page scale 1e+300:1 is outside 1:1e+06 to 1e+06:1; the page is read at 1:1",
       [](CMVDocument& doc) {
         EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2540);
         EXPECT_DOUBLE_EQ(doc.GetPageHeight(), 2032);
         EXPECT_DOUBLE_EQ(doc.GetScaleFactor(), 1);
         EXPECT_TRUE(std::isfinite(doc.GetShadowOffset().x));
         EXPECT_TRUE(std::isfinite(doc.GetShadowOffset().y));
         EXPECT_NEAR(Cell(doc.GetPageAt(0)->GetPaintAt(0), 5), 2032 - 2 * 254, 1e-6);
       }},
      {"connection row 2^31 - 1", connect("FromSheet='2' FromCell='EndX' ToSheet='1' ToCell='Connections.X2147483647'"),
       "Connect of shape 2 to shape 1 left out: its cell names a row number beyond 2147483548", notGlued},
      {"control row 2^31 - 1", connect("FromSheet='2' FromCell='Controls.X2147483647' ToSheet='1' ToCell='PinX'"),
       "Connect of shape 2 to shape 1 left out", notGlued},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    CMVDocument fresh;
    const auto result = ReadInto(fresh, c.xml);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_NE(result->messages.find(c.message), std::string::npos) << result->messages;
    c.check(fresh);
  }
}

// What a file makes must stay within a small multiple of its own size:
// an index does not make the rows or layers before it, and a field's text
// is not copied without end.
TEST_F(VisioImportTest, IndicesAndFieldCopiesStayWithinTheFileSize) {
  std::string flds;
  for (int i = 0; i < 1000; ++i) flds += "<fld IX='0'>x</fld>";
  const std::string xml =
      "<VisioDocument><Pages><Page ID='0'><PageSheet><Layer IX='1024'><Name>Far</Name></Layer></PageSheet>"
      "<Shapes><Shape ID='1'><XForm><Width>1</Width><Height>1</Height></XForm>"
      "<Char IX='4096'><Size>0.2</Size></Char><Para IX='4096'><IndFirst>0</IndFirst></Para>"
      "<Field IX='0'><Value>" + std::string(10000, 'v') + "</Value></Field>"
      "<Text>" + flds + "</Text></Shape></Shapes></Page></Pages></VisioDocument>";
  const int layersBefore = doc.GetLayerCount();
  const auto result = ReadText(xml);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_LE(doc.GetLayerCount(), layersBefore + 1);
  CMVPaint* shape = Shape(0, 0);
  ASSERT_NE(shape, nullptr);
  CMVText* text = shape->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_LE(text->GetCharacterCount(), 2);
  EXPECT_LE(text->GetParagraphCount(), 2);
  EXPECT_LE(text->GetString().size(), 8 * xml.size());
  for (const char* what : {"character row", "paragraph row", "layer", "field text"}) {
    SCOPED_TRACE(what);
    EXPECT_NE(result->messages.find(what), std::string::npos) << result->messages;
  }
}

}  // namespace

namespace {

// Master 3: a red 1 x 1 box with the text "M" and two geometry rows; master
// 4: a group of two members.
const char kMasters[] =
    "<Masters><Master ID='3' NameU='Box'><Shapes><Shape ID='5' Type='Shape'>"
    "<XForm><PinX>0.5</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height></XForm>"
    "<Line><LineColor>#FF0000</LineColor><LineWeight>0.02</LineWeight></Line>"
    "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo>"
    "<LineTo IX='3'><X>1</X><Y>1</Y></LineTo></Geom><Text>M</Text></Shape></Shapes></Master>"
    "<Master ID='4'><Shapes><Shape ID='1' Type='Group'><XForm><PinX>1</PinX><PinY>1</PinY><Width>2</Width>"
    "<Height>2</Height></XForm><Shapes>"
    "<Shape ID='2'><XForm><PinX>0.5</PinX><PinY>1</PinY><Width>1</Width><Height>2</Height></XForm><Text>left</Text></Shape>"
    "<Shape ID='3'><XForm><PinX>1.5</PinX><PinY>1</PinY><Width>1</Width><Height>2</Height></XForm><Text>right</Text></Shape>"
    "</Shapes></Shape></Shapes></Master></Masters>";

}  // namespace

TEST_F(VisioImportTest, InstancesInheritTheirMastersCellsGeometryAndText) {
  const auto result = ReadText(Drawing(
      // Only placed: everything else comes from the master.
      "<Shape ID='1' Master='3'><XForm><PinX>2</PinX><PinY>3</PinY></XForm></Shape>"
      // Own size, own text, the last row moved, the line colour changed.
      "<Shape ID='2' Master='3'><XForm><PinX>6</PinX><PinY>3</PinY><Width>2</Width></XForm>"
      "<Line><LineColor>#0000FF</LineColor></Line>"
      "<Geom IX='0'><LineTo IX='3'><Y>0.5</Y></LineTo></Geom><Text>own</Text></Shape>"
      // A group instance: one member given new text.
      "<Shape ID='7' Type='Group' Master='4'><XForm><PinX>5</PinX><PinY>7</PinY></XForm><Shapes>"
      "<Shape ID='9' MasterShape='3'><Text>R</Text></Shape></Shapes></Shape>",
      kMasters));
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(doc.GetPageCount(), 1) << "the masters leave no page behind";
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 3);

  auto* plain = dynamic_cast<CMVShape*>(Shape(0, 0));
  ASSERT_NE(plain, nullptr);
  EXPECT_DOUBLE_EQ(plain->GetWidth(), 254);
  EXPECT_DOUBLE_EQ(Cell(plain, 4), 508);
  EXPECT_DOUBLE_EQ(Cell(plain, 5), 2540 - 762);
  EXPECT_EQ(plain->GetCell(45, 0, 0)->GetColor().GetRed(), 255);
  ASSERT_EQ(plain->GetSectionCount(), 1);
  EXPECT_EQ(plain->GetSection(0)->GetSegmentCount(), 3);
  ASSERT_NE(plain->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(plain->GetTextBlockIfAny()->GetString(), u"M");

  auto* own = dynamic_cast<CMVShape*>(Shape(0, 1));
  ASSERT_NE(own, nullptr);
  EXPECT_DOUBLE_EQ(own->GetWidth(), 508);
  EXPECT_DOUBLE_EQ(own->GetHeight(), 254) << "the master's height";
  const MV_COLOR line = own->GetCell(45, 0, 0)->GetColor();
  EXPECT_EQ(line.GetRed(), 0);
  EXPECT_EQ(line.GetBlue(), 255);
  EXPECT_DOUBLE_EQ(Cell(own, 44), 5) << "the master's weight";
  ASSERT_EQ(own->GetSectionCount(), 1);
  ASSERT_EQ(own->GetSection(0)->GetSegmentCount(), 3);
  // Row 3 keeps the master's X (1 in, against the instance's width) and
  // takes its own Y.
  const MVDPoint last = own->GetSection(0)->GetSegment(2)->GetEndPoint();
  EXPECT_DOUBLE_EQ(last.x, 254);
  EXPECT_DOUBLE_EQ(last.y, 254 - 127);
  EXPECT_EQ(own->GetTextBlockIfAny()->GetString(), u"own");

  auto* group = dynamic_cast<CMVGroup*>(Shape(0, 2));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetPaintCount(), 2);
  EXPECT_EQ(group->GetPaintAt(0)->GetTextBlockIfAny()->GetString(), u"left");
  CMVText* right = group->GetPaintAt(1)->GetTextBlockIfAny();
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->GetString(), u"R");
}

TEST_F(VisioImportTest, DeletedSubShapesOfInstancesGoAndLeaveNoLinksBehind) {
  const auto result = ReadText(Drawing(
      "<Shape ID='7' Type='Group' Master='4'><XForm><PinX>5</PinX><PinY>7</PinY></XForm><Shapes>"
      "<Shape ID='9' MasterShape='3' Del='1'/></Shapes></Shape>",
      kMasters));
  ASSERT_TRUE(result.ok()) << result.error().message;
  auto* group = dynamic_cast<CMVGroup*>(Shape(0, 0));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetPaintCount(), 1);
  EXPECT_EQ(group->GetPaintAt(0)->GetTextBlockIfAny()->GetString(), u"left");
  // The members follow the group's size through formulas: resizing the
  // group must reach the member that stays and nothing of the one that went.
  const auto resize = [&](double width) {
    CMVDependencyGraph* graph = doc.GetDependencyGraph();
    graph->Begin();
    CMVProperty* cell = group->GetCell(1, 0, 0);
    cell->SetDouble(width);
    group->NotifyCellSet(cell);
    static_cast<void>(graph->End());
  };
  resize(1016);
  EXPECT_DOUBLE_EQ(group->GetWidth(), 1016);
  // Taking the last member out by hand leaves the graph as sound.
  ASSERT_TRUE(doc.RemoveObjectFrom(*group->GetPaintAt(0), *group, nullptr));
  resize(254);
  doc.RecalculateAll();
  EXPECT_EQ(group->GetPaintCount(), 0);
}

TEST_F(VisioImportTest, UnknownAndRepeatedMastersAreReportedNotFatal) {
  const auto result = ReadText(Drawing("<Shape ID='1' Master='99'><XForm><Width>1</Width><Height>1</Height></XForm></Shape>",
                                       "<Masters><Master ID='1'/><Master ID='1'/></Masters>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_NE(result->messages.find("master 99"), std::string::npos) << result->messages;
  ASSERT_EQ(doc.GetPageCount(), 1);
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintCount(), 1);
}

TEST_F(VisioImportTest, CellsLeftOutTakeNothingFromThePreviousShape) {
  const std::string box = "<XForm><Width>1</Width><Height>1</Height></XForm>";
  const auto result = ReadText(Drawing(
      "<Shape ID='1'>" + box + "<Line><LineColor>#FF0000</LineColor><LinePattern>2</LinePattern></Line>"
      "<Fill><FillForegnd>#00FF00</FillForegnd></Fill><Char IX='0'><Size>0.5</Size></Char><Text>a</Text></Shape>"
      "<Shape ID='2'>" + box + "<Line><LineWeight>0.01</LineWeight></Line><Fill><FillPattern>1</FillPattern></Fill>"
      "<Char IX='0'><Style>1</Style></Char><Text>b</Text></Shape>"));
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVPaint* first = Shape(0, 0);
  CMVPaint* second = Shape(0, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetCell(45, 0, 0)->GetColor().GetRed(), 255);
  EXPECT_NE(second->GetCell(45, 0, 0)->GetColor().GetRed(), 255);
  EXPECT_NE(second->GetCell(43, 0, 0)->GetInt(), first->GetCell(43, 0, 0)->GetInt());
  EXPECT_NE(second->GetCell(50, 0, 0)->GetColor().GetGreen(), 255);
  EXPECT_NE(second->GetCell(51, 0, 0)->GetColor().GetGreen(), 255);
  ASSERT_NE(second->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(first->GetTextBlockIfAny()->GetCell(86, 0, 0)->GetInt(), 36);
  EXPECT_NE(second->GetTextBlockIfAny()->GetCell(86, 0, 0)->GetInt(), 36);
}

TEST_F(VisioImportTest, ThePrintedPageIsTheDrawingsPageOrElseItsPaper) {
  struct Case {
    const char* label;
    std::string pageProps;
    std::string printSetup;
    double width, height;  // 0.1 mm
  };
  const Case kCases[] = {
      {"page size, landscape", "<PageWidth>17</PageWidth><PageHeight>11</PageHeight>", "", 4318, 2794},
      {"page size, portrait", "<PageWidth>8</PageWidth><PageHeight>10</PageHeight>", "", 2032, 2540},
      {"no page size: letter paper across", "<PageWidth>0</PageWidth><PageHeight>0</PageHeight>",
       "<PrintSetup><PaperSize>1</PaperSize><PrintLandscape>1</PrintLandscape></PrintSetup>", 2794, 2159},
      {"no page size: paper given in inches", "",
       "<PrintSetup><PaperSize>9</PaperSize><PaperWidth>8.5</PaperWidth><PrintLandscape>0</PrintLandscape></PrintSetup>",
       2159, 2970},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    CMVDocument fresh;
    const std::string xml = "<VisioDocument>" + c.printSetup + "<Pages><Page ID='0'><PageSheet><PageProps>" +
                            c.pageProps + "</PageProps></PageSheet><Shapes><Shape ID='1'><XForm><PinY>1</PinY>"
                            "</XForm></Shape></Shapes></Page></Pages></VisioDocument>";
    const auto result = ReadInto(fresh, xml);
    ASSERT_TRUE(result.ok()) << result.error().message;
    double width = 0, height = 0;
    fresh.GetDocProps().GetPageSize(width, height, true, nullptr);
    EXPECT_NEAR(width, c.width, 0.5);
    EXPECT_NEAR(height, c.height, 0.5);
    EXPECT_NEAR(fresh.GetPageHeight(), c.height, 0.5);
    // The shape keeps its distance from the page's bottom edge.
    EXPECT_NEAR(Cell(fresh.GetPageAt(0)->GetPaintAt(0), 5), c.height - 254, 0.5);
  }
}

TEST_F(VisioImportTest, ShapesFollowTheStyleSheetsTheyNameUnlessTheySetTheCell) {
  const std::string sheets =
      "<StyleSheets><StyleSheet ID='0' NameU='No Style'><Line><LineWeight>0.01</LineWeight>"
      "<LineColor>#00FF00</LineColor><EndArrow>4</EndArrow></Line><Fill><FillPattern>1</FillPattern>"
      "<FillForegnd>#0000FF</FillForegnd></Fill><Para IX='0'><HorzAlign>1</HorzAlign></Para>"
      "<Char IX='0'><Size>0.25</Size></Char><TextBlock><VerticalAlign>1</VerticalAlign><TextBkgnd>0</TextBkgnd>"
      "</TextBlock></StyleSheet>"
      "</StyleSheets>";
  const std::string box = "<XForm><Width>1</Width><Height>1</Height></XForm>";
  const auto result = ReadText(Drawing(
      "<Shape ID='1' LineStyle='0' FillStyle='0' TextStyle='0'>" + box + "<Text>styled</Text></Shape>"
      "<Shape ID='2' LineStyle='0' FillStyle='0' TextStyle='0'>" + box +
          "<Line><LineColor>#FF0000</LineColor></Line><Para IX='0'><HorzAlign>2</HorzAlign></Para><Text>own</Text></Shape>"
      "<Shape ID='3'>" + box + "<Text>plain</Text></Shape>",
      sheets));
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVPaint* styled = Shape(0, 0);
  CMVPaint* own = Shape(0, 1);
  CMVPaint* plain = Shape(0, 2);
  const MV_COLOR line = styled->GetCell(45, 0, 0)->GetColor();
  EXPECT_EQ(line.GetGreen(), 255);
  EXPECT_EQ(line.GetRed(), 0);
  EXPECT_DOUBLE_EQ(Cell(styled, 44), 2);
  EXPECT_EQ(styled->GetCell(47, 0, 0)->GetInt(), doc.FindStyle(u"No Style (Visio)")->GetCell(214)->GetInt());
  EXPECT_EQ(styled->GetCell(51, 0, 0)->GetColor().GetBlue(), 255) << "solid fill colour from the style";
  CMVText* text = styled->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetCell(97, 0, 0)->GetByte(), 1);
  EXPECT_EQ(text->GetCell(86, 0, 0)->GetInt(), 18);
  EXPECT_EQ(text->GetCell(33, 0, 0)->GetByte(), 1);
  EXPECT_TRUE(text->GetCell(38, 0, 0)->GetColor().IsNone()) << "background 0 of a style sheet is none too";

  // Its own line colour and alignment win; the rest still follows.
  EXPECT_EQ(own->GetCell(45, 0, 0)->GetColor().GetRed(), 255);
  EXPECT_FALSE(own->GetCell(45, 0, 0)->HasFormula());
  EXPECT_DOUBLE_EQ(Cell(own, 44), 2);
  EXPECT_EQ(own->GetTextBlockIfAny()->GetCell(97, 0, 0)->GetByte(), 2);
  EXPECT_EQ(own->GetTextBlockIfAny()->GetCell(86, 0, 0)->GetInt(), 18);

  // A shape naming no style takes, as every new object does, the document's
  // current style, which the style sheets left at No Style (Visio): its
  // text is centred in the middle like that of the styled shape.
  EXPECT_EQ(plain->GetCell(45, 0, 0)->GetColor().GetGreen(), 255);
  EXPECT_EQ(plain->GetTextBlockIfAny()->GetCell(86, 0, 0)->GetInt(), 18);
  EXPECT_EQ(plain->GetTextBlockIfAny()->GetCell(97, 0, 0)->GetByte(), 1);
  EXPECT_EQ(plain->GetTextBlockIfAny()->GetCell(33, 0, 0)->GetByte(), 1);
}

// Only a new object takes the current style: a copy of a master keeps the
// cells its master gave it where it names no style of its own.
TEST_F(VisioImportTest, InstancesNamingNoStyleKeepTheirMastersCells) {
  const std::string xml = Drawing(
      "<Shape ID='1' Master='2'><XForm><PinX>2</PinX><PinY>2</PinY></XForm></Shape>",
      "<StyleSheets><StyleSheet ID='0' NameU='No Style'><Line><LineColor>#00FF00</LineColor></Line>"
      "<Para IX='0'><HorzAlign>1</HorzAlign></Para></StyleSheet></StyleSheets>"
      "<Masters><Master ID='2'><Shapes><Shape ID='5' Type='Shape'><XForm><Width>1</Width><Height>1</Height>"
      "</XForm><Line><LineColor>#FF0000</LineColor></Line><Para IX='0'><HorzAlign>2</HorzAlign></Para>"
      "<Text>M</Text></Shape></Shapes></Master></Masters>");
  const auto result = ReadText(xml);
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVPaint* instance = Shape(0, 0);
  EXPECT_EQ(instance->GetCell(45, 0, 0)->GetColor().GetRed(), 255);
  EXPECT_EQ(instance->GetCell(45, 0, 0)->GetColor().GetGreen(), 0);
  ASSERT_NE(instance->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(instance->GetTextBlockIfAny()->GetCell(97, 0, 0)->GetByte(), 2);
}

TEST_F(VisioImportTest, FontNumbersOfTheFileBecomeTheDocumentsFaces) {
  const std::string extra =
      "<FaceNames><FaceName ID='23' Name='Times New Roman'/><FaceName ID='50' Name='Courier New'/>"
      "<FaceName ID='4' Name='Arial'/></FaceNames>"
      "<StyleSheets><StyleSheet ID='0' NameU='Mono'><Char IX='0'><Font>50</Font></Char></StyleSheet></StyleSheets>"
      "<Masters><Master ID='3'><Shapes><Shape ID='5' Type='Shape'><XForm><Width>1</Width><Height>1</Height></XForm>"
      "<Char IX='0'><Font>23</Font></Char><Text>M</Text></Shape></Shapes></Master></Masters>";
  const auto result = ReadText(Drawing(
      "<Shape ID='1'><XForm><Width>1</Width><Height>1</Height></XForm>"
      "<Char IX='0'><Font>50</Font></Char><Char IX='1'><Font>4</Font></Char>"
      "<Para IX='0'><BulletFont>23</BulletFont></Para><Text><cp IX='0'/>a<cp IX='1'/>b</Text></Shape>"
      "<Shape ID='2' Master='3'><XForm><PinX>3</PinX></XForm></Shape>"
      // A number the file names no face for stays as it is.
      "<Shape ID='3'><XForm><Width>1</Width><Height>1</Height></XForm><Char IX='0'><Font>99</Font></Char>"
      "<Text>c</Text></Shape>",
      extra));
  ASSERT_TRUE(result.ok()) << result.error().message;
  const CIndexDecoder& fonts = doc.GetIndexDecoder();
  const auto face = [&](CMVSIOwner* owner, int number, int row) {
    CMVProperty* cell = owner ? owner->GetCell(number, row, 0) : nullptr;
    return cell ? fonts.GetFontFaceName(static_cast<int>(cell->GetInt())) : u"(none)";
  };
  CMVText* text = Shape(0, 0)->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(face(text, 85, 0) == u"Courier New");
  EXPECT_TRUE(face(text, 85, 1) == u"Arial");
  EXPECT_TRUE(fonts.GetFontFaceName(text->GetParagraph(0)->bulletFont.GetInt()) == u"Times New Roman");
  EXPECT_TRUE(face(Shape(0, 1)->GetTextBlockIfAny(), 85, 0) == u"Times New Roman") << "an instance's master text";
  EXPECT_EQ(Shape(0, 2)->GetTextBlockIfAny()->GetCell(85, 0, 0)->GetInt(), 99);
  CMVStyle* mono = doc.FindStyle(u"Mono");
  ASSERT_NE(mono, nullptr);
  EXPECT_TRUE(fonts.GetFontFaceName(static_cast<int>(mono->GetCell(222)->GetInt())) == u"Courier New");
}
