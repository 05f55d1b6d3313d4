// A drawing's masters become a shape library: one library master per
// Master with its drawing, name, prompt and icon; embedded objects stay out
// of the library but reach their instances; an application, when there is
// one, keeps the library open and closes an empty one.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/object_fragment.h"
#include "fileformat/xml/xml_serializer.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/cntr_item.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
#include "model/text/text_object.h"
#include "core/dc/mv_tool.h"
#include "core/mv_property.h"

namespace {

class VisioMastersTest : public VisioDrawingTest {
 protected:
  VisioMastersTest() { static_cast<void>(doc.AddPage(u"Page-1")); }

  mv::VisioImportReport ReadFixture() {
    auto result = mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/masters_library.vdx", doc);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? std::move(result.value()) : mv::VisioImportReport{};
  }

  mv::VisioImportReport ReadText(const std::string& xml) {
    auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? std::move(result.value()) : mv::VisioImportReport{};
  }

  // Blue, green, red and alpha of the icon pixel at (x, y), rows top down.
  static std::vector<int> IconPixel(const CMVMasterObject& master, int x, int y) {
    const auto pixels = master.GetIconBits().subspan(CMVMasterObject::kIconHeaderSize);
    const std::size_t at = static_cast<std::size_t>(y) * master.GetIconBytesPerRow() + static_cast<std::size_t>(x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }

  // The drawing of the library master with that id when it is a group.
  static CMVGroup* MasterGroup(const mv::VisioImportReport& report, std::int32_t id) {
    const CMVMasterObject* master = report.library ? report.library->FindMasterById(id) : nullptr;
    return master && master->GetShape() ? master->GetShape()->AsGroup() : nullptr;
  }

  static std::u16string TextOf(CMVPaint& paint) {
    CMVText* text = paint.GetTextBlockIfAny();
    return text ? text->GetString() : u"";
  }

  CMVDocument doc;
};

TEST_F(VisioMastersTest, MastersBecomeLibraryMastersWithTheirDrawingsNamesAndIcons) {
  const mv::VisioImportReport report = ReadFixture();
  ASSERT_NE(report.library, nullptr);
  const CMVLibrary& library = *report.library;
  // The master holding only an embedded object is no library master.
  ASSERT_EQ(library.GetMasterCount(), 2);
  EXPECT_EQ(library.FindMasterById(3), nullptr);

  const CMVMasterObject* box = library.FindMasterById(2);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetName(), u"Blue box");
  EXPECT_EQ(box->GetPrompt(), u"A blue box");
  ASSERT_NE(box->GetShape(), nullptr);
  EXPECT_EQ(box->GetShape()->AsGroup(), nullptr);
  // The file's icon: its transparent left half shows the background grey.
  ASSERT_TRUE(box->HasIcon());
  ASSERT_EQ(box->GetIconWidth(), 32);
  ASSERT_EQ(box->GetIconRows(), 32);
  EXPECT_EQ(IconPixel(*box, 3, 10), (std::vector<int>{192, 192, 192, 0}));
  const std::vector<int> blue = IconPixel(*box, 24, 10);
  EXPECT_EQ(blue[0], 255);
  EXPECT_EQ(blue[1], 0);
  EXPECT_EQ(blue[2], 0);

  const CMVMasterObject* pair = library.FindMasterById(1);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetName(), u"Pair");
  EXPECT_EQ(pair->GetPrompt(), u"Two boxes");
  CMVGroup* group = pair->GetShape() ? pair->GetShape()->AsGroup() : nullptr;
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetPaintCount(), 2);
  // The drawing keeps the master's size (2 x 1 in).
  EXPECT_NEAR(group->GetCell(1, 0, 0)->GetDouble(), 508, 1e-6);
  EXPECT_NEAR(group->GetCell(2, 0, 0)->GetDouble(), 254, 1e-6);
  const MVDRect bounds = group->GetExtentBoundsIn(nullptr);
  EXPECT_NEAR(bounds.right - bounds.left, 508, 20) << bounds.left << " " << bounds.right;
  // No Icon element: the icon is drawn from the shapes, not taken over
  // from the master read before.
  ASSERT_TRUE(pair->HasIcon());
  EXPECT_NE(std::vector<std::uint8_t>(pair->GetIconBits().begin(), pair->GetIconBits().end()),
            std::vector<std::uint8_t>(box->GetIconBits().begin(), box->GetIconBits().end()));
  // Drawn to fit the icon: the two green boxes cover a good part of it.
  int green = 0;
  for (int y = 0; y < pair->GetIconRows(); ++y)
    for (int x = 0; x < pair->GetIconWidth(); ++x) {
      const std::vector<int> pixel = IconPixel(*pair, x, y);
      if (pixel[1] > 120 && pixel[0] < 60 && pixel[2] < 60) ++green;
    }
  EXPECT_GT(green, 32 * 32 / 4);
}

TEST_F(VisioMastersTest, InstancesOfEveryMasterArePlacedOnThePage) {
  const mv::VisioImportReport report = ReadFixture();
  EXPECT_EQ(report.messages, "");
  ASSERT_EQ(doc.GetPageCount(), 1);
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 3);
  CMVGroup* pair = page->GetPaintAt(0)->AsGroup();
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetPaintCount(), 2);
  EXPECT_EQ(page->GetPaintAt(1)->AsGroup(), nullptr);
  // The parked object's copy: the item with its class and data.
  auto* object = dynamic_cast<CMVOlePaint*>(page->GetPaintAt(2));
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetItem(), nullptr);
  EXPECT_EQ(object->GetItem()->GetClassName(), u"Sheet.8");
  EXPECT_EQ(object->GetItem()->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(VisioMastersTest, ASubShapeOutsideItsMastersNestingIsLeftOut) {
  // Master shape 7 sits in group 6 inside group 5; the page names it
  // directly inside the instance.
  const std::string box =
      "<XForm><PinX>0.5</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height></XForm>";
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><Masters><Master ID='0' NameU='Nest'><Shapes><Shape ID='5' Type='Group'>" + box +
      "<Shapes><Shape ID='6' Type='Group'>" + box + "<Shapes><Shape ID='7' Type='Shape'>" + box +
      "<Text>in</Text></Shape></Shapes></Shape></Shapes></Shape></Shapes></Master></Masters>"
      "<Pages><Page ID='0'><Shapes><Shape ID='1' Type='Group' Master='0'><Shapes>"
      "<Shape ID='2' MasterShape='7'><Text>moved</Text></Shape>"
      "<Shape ID='3' MasterShape='6'/></Shapes></Shape></Shapes></Page></Pages></VisioDocument>");
  EXPECT_NE(report.messages.find("master shape 7 is not in the instance"), std::string::npos) << report.messages;
  EXPECT_EQ(report.messages.find("master shape 6"), std::string::npos) << report.messages;
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 1);
}

TEST_F(VisioMastersTest, ADeletedSubShapeNamedOutsideItsNestingDeletesNothing) {
  // Master shape 7 sits in group 6; the page names it twice: inside the
  // copy of group 6 with its own text, and deleted at the instance's top
  // level, where no copy of it sits. Only a member at the named place goes.
  const std::string box =
      "<XForm><PinX>0.5</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height></XForm>";
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><Masters><Master ID='0' NameU='Nest'><Shapes><Shape ID='5' Type='Group'>" + box +
      "<Shapes><Shape ID='6' Type='Group'>" + box + "<Shapes><Shape ID='7' Type='Shape'>" + box +
      "<Text>in</Text></Shape><Shape ID='8' Type='Shape'>" + box +
      "<Text>gone</Text></Shape></Shapes></Shape></Shapes></Shape></Shapes></Master></Masters>"
      "<Pages><Page ID='0'><Shapes><Shape ID='1' Type='Group' Master='0'><Shapes>"
      "<Shape ID='2' MasterShape='6'><Shapes><Shape ID='3' MasterShape='7'><Text>kept</Text></Shape>"
      "<Shape ID='4' MasterShape='8' Del='1'/></Shapes></Shape>"
      "<Shape ID='9223372036854775807' MasterShape='7' Del='1'/></Shapes></Shape></Shapes></Page></Pages>"
      "</VisioDocument>");
  EXPECT_EQ(report.messages, "");
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 1);
  CMVGroup* instance = doc.GetPageAt(0)->GetPaintAt(0)->AsGroup();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->GetPaintCount(), 1);
  CMVGroup* inner = instance->GetPaintAt(0)->AsGroup();
  ASSERT_NE(inner, nullptr);
  // Shape 8, deleted where it sits, went; shape 7 stayed with its text.
  ASSERT_EQ(inner->GetPaintCount(), 1);
  EXPECT_EQ(TextOf(*inner->GetPaintAt(0)), u"kept");
}

TEST_F(VisioMastersTest, InstancesTakeTheirMastersSplineGeometryOrTheirOwn) {
  // The copy of the master's shape is given the geometry the file names:
  // the master's for the instance without rows of its own, its own
  // spline for the other. The copy's rows are replaced, and the final
  // recalculation must not meet them.
  const std::string box = "<XForm><PinX>1</PinX><PinY>1</PinY><Width>4</Width><Height>4</Height></XForm>";
  const auto spline = [](const std::string& y) {
    return "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>"
           "<SplineStart IX='2'><X>1</X><Y>" + y + "</Y><A>0</A><B>0</B><C>1</C><D>3</D></SplineStart>"
           "<SplineKnot IX='3'><X>3</X><Y>3</Y><A>0</A></SplineKnot>"
           "<SplineKnot IX='4'><X>4</X><Y>0</Y><A>0</A></SplineKnot></Geom>";
  };
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><Masters><Master ID='0' NameU='Curve'><Shapes><Shape ID='5' Type='Shape'>" + box + spline("2") +
      "</Shape></Shapes></Master></Masters><Pages><Page ID='0'><Shapes>"
      "<Shape ID='1' Master='0'/><Shape ID='2' Master='0'>" + spline("1") +
      "</Shape></Shapes></Page></Pages></VisioDocument>");
  EXPECT_EQ(report.messages, "");
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 2);
  const double kSecondPointY[] = {2, 1};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* shape = dynamic_cast<CMVShape*>(page->GetPaintAt(i));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSectionCount(), 1);
    const CMVGeometrySection* section = shape->GetSection(0);
    ASSERT_EQ(section->GetSegmentCount(), 3);
    EXPECT_EQ(section->GetSegment(1)->GetRowKind(), mv::IGeometryRow::kSplineStart);
    // The spline start's handle is the second control point, y up from the
    // bottom of the 4 in shape.
    EXPECT_NEAR(4 - section->GetSegment(1)->GetBCell()->GetDouble() / 254, kSecondPointY[i], 1e-9);
  }
}

TEST_F(VisioMastersTest, AMasterOfSeveralShapesBecomesAGroupOfThemAll) {
  auto box = [](const std::string& id, double pin, const std::string& inner) {
    return "<Shape ID='" + id + "' Type='Shape'><XForm><PinX>" + std::to_string(pin) +
           "</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height><LocPinX>0.5</LocPinX><LocPinY>0.5</LocPinY>"
           "</XForm><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo>"
           "<LineTo IX='3'><X>1</X><Y>1</Y></LineTo></Geom>" + inner + "</Shape>";
  };
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><Masters><Master ID='0' NameU='Three'><Shapes>" + box("1", 0.5, "<Text>a</Text>") +
      box("2", 2.5, "<Text>b</Text>") + "<Shape ID='3' Type='Guide'/>" + box("4", 4.5, "<Text>c</Text>") +
      "</Shapes></Master></Masters>"
      "<Pages><Page ID='0'><Shapes><Shape ID='1' Type='Group' Master='0'><XForm><PinX>4</PinX><PinY>4</PinY>"
      "</XForm><Shapes><Shape ID='2' MasterShape='2'><Text>changed</Text></Shape>"
      "<Shape ID='3' MasterShape='4' Del='1'/></Shapes></Shape></Shapes></Page></Pages></VisioDocument>");
  EXPECT_EQ(report.messages, "");
  CMVGroup* drawing = MasterGroup(report, 1);
  ASSERT_NE(drawing, nullptr);
  ASSERT_EQ(drawing->GetPaintCount(), 3);
  // The group frames the three, 5 in wide, and the members keep their order.
  EXPECT_NEAR(drawing->GetCell(1, 0, 0)->GetDouble(), 5 * 254, 1e-6);
  EXPECT_EQ(TextOf(*drawing->GetPaintAt(0)), u"a");
  EXPECT_EQ(TextOf(*drawing->GetPaintAt(2)), u"c");

  // The instance: a copy of the group, one member's text replaced and the
  // deleted one gone; the page holds nothing else.
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 1);
  CMVGroup* instance = page->GetPaintAt(0)->AsGroup();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->GetPaintCount(), 2);
  EXPECT_EQ(TextOf(*instance->GetPaintAt(0)), u"a");
  EXPECT_EQ(TextOf(*instance->GetPaintAt(1)), u"changed");
  EXPECT_NEAR(instance->GetCell(4, 0, 0)->GetDouble(), 4 * 254, 1e-6);
  EXPECT_NEAR(instance->GetCell(1, 0, 0)->GetDouble(), 5 * 254, 1e-6);
}

TEST_F(VisioMastersTest, MastersTextTakesItsStyleAndInstancesFrameTheirOwnSize) {
  // The master's text block is made by its Text, before any section: it
  // still takes the style's centring. The instance, three times as wide,
  // has the frame of its own size, not of the master's.
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><StyleSheets><StyleSheet ID='0' NameU='Base'><TextBlock><VerticalAlign>1</VerticalAlign>"
      "</TextBlock><Para IX='0'><HorzAlign>1</HorzAlign></Para></StyleSheet>"
      "<StyleSheet ID='1' NameU='Flow' LineStyle='0' FillStyle='0' TextStyle='0'><Para IX='0'>"
      "<HorzAlign F='Inh'>1</HorzAlign></Para></StyleSheet></StyleSheets>"
      "<Masters><Master ID='0' NameU='Box'><Shapes><Shape ID='5' Type='Shape' LineStyle='1' FillStyle='1' "
      "TextStyle='1'><Text>in</Text><XForm><PinX>0.5</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height>"
      "<LocPinX F='Width*0.5'>0.5</LocPinX><LocPinY F='Height*0.5'>0.5</LocPinY></XForm></Shape></Shapes>"
      "</Master></Masters><Pages><Page ID='0'><Shapes><Shape ID='1' Master='0'><XForm><PinX>4</PinX>"
      "<PinY>4</PinY><Width>3</Width><Height>2</Height><LocPinX F='Width*0.5'>1.5</LocPinX>"
      "<LocPinY F='Height*0.5'>1</LocPinY></XForm><Text>out</Text></Shape></Shapes></Page></Pages>"
      "</VisioDocument>");
  EXPECT_EQ(report.messages, "");
  ASSERT_NE(report.library, nullptr);
  const CMVMasterObject* master = report.library->FindMasterById(1);
  ASSERT_TRUE(master && master->GetShape());
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 1);
  CMVPaint* instance = doc.GetPageAt(0)->GetPaintAt(0);
  for (CMVPaint* paint : {master->GetShape(), instance}) {
    CMVText* text = paint->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCell(33, 0, 0)->GetByte(), 1);
    EXPECT_EQ(text->GetCell(97, 0, 0)->GetByte(), 1);
  }
  CMVText* text = instance->GetTextBlockIfAny();
  // The frame's size first: its local pins read it.
  for (int number : {26, 27, 31, 32, 29, 30}) text->GetCell(number, 0, 0)->Evaluate();
  const std::pair<int, double> kFrame[] = {{26, 3 * 254}, {27, 2 * 254}, {31, 3 * 127},
                                           {32, 2 * 127}, {29, 3 * 127}, {30, 2 * 127}};
  for (const auto& [number, expected] : kFrame)
    EXPECT_NEAR(text->GetCell(number, 0, 0)->GetDouble(), expected, 1e-6) << number;
}

TEST_F(VisioMastersTest, LibraryMastersCarryTheLineAndFillTheirStylesGive) {
  // Line and fill cells the master's shape takes from its style sheets
  // ("Inh") have their values in the library master, and a copy dropped
  // from the library is drawn with them: a line with its arrowhead, a fill.
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><StyleSheets><StyleSheet ID='0' NameU='No Style'><Line><LineWeight>0.01</LineWeight>"
      "<LinePattern>1</LinePattern><EndArrow>0</EndArrow></Line><Fill><FillPattern>1</FillPattern></Fill>"
      "</StyleSheet><StyleSheet ID='3' NameU='Connector' LineStyle='0' FillStyle='0' TextStyle='0'><Line>"
      "<LinePattern F='Inh'>1</LinePattern><EndArrow F='4'>4</EndArrow></Line></StyleSheet></StyleSheets>"
      "<Masters><Master ID='0' NameU='Arrow'><Shapes><Shape ID='5' Type='Shape' LineStyle='3' FillStyle='3' "
      "TextStyle='3'><XForm><PinX>1</PinX><PinY>1</PinY><Width>2</Width><Height>1</Height></XForm>"
      "<Line><LinePattern F='Inh'>1</LinePattern><EndArrow F='Inh'>4</EndArrow></Line>"
      "<Fill><FillPattern F='Inh'>1</FillPattern></Fill><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>"
      "<LineTo IX='2'><X>2</X><Y>1</Y></LineTo></Geom></Shape></Shapes></Master></Masters></VisioDocument>");
  EXPECT_EQ(report.messages, "");
  ASSERT_NE(report.library, nullptr);
  CMVMasterObject* master = report.library->FindMasterById(1);
  ASSERT_TRUE(master && master->GetShape());
  auto dropped = mv::DropMaster(*master, doc, *doc.GetPageAt(0), MVDPoint{500, 500});
  ASSERT_TRUE(dropped.ok()) << dropped.error().message;
  for (CMVPaint* paint : {master->GetShape(), dropped.value()}) {
    EXPECT_EQ(paint->GetCell(43, 0, 0)->GetDouble(), 1);  // LinePattern
    EXPECT_EQ(paint->GetCell(47, 0, 0)->GetDouble(), 4);  // LineEnd
    EXPECT_EQ(paint->GetCell(49, 0, 0)->GetDouble(), 1);  // FillPattern
  }
  // The dropped line is hit halfway along (1 in, 0.5 in of its 2 x 1 in frame).
  CMVTool tool(254, 254, nullptr);
  tool.SetScale(1, 1);
  const MVDPoint middle = dropped.value()->LocalToWorld(MVDPoint{254, 127});
  EXPECT_NE(dropped.value()->HitTestPoint(tool, middle), nullptr);
}

TEST_F(VisioMastersTest, AnEmbeddedObjectInAMastersGroupReachesItsInstances) {
  // The embedded object of the fixture's third master, put in a group.
  std::string fixture;
  {
    std::ifstream in(std::string(MV_TEST_DATA_DIR) + "/masters_library.vdx");
    fixture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t from = fixture.find("<ForeignData");
  const std::size_t to = fixture.find("</ForeignData>");
  ASSERT_NE(to, std::string::npos);
  const std::string object = "<Shape ID='3' Type='Foreign'><XForm><PinX>2</PinX><PinY>0.5</PinY><Width>2</Width>"
                             "<Height>1</Height></XForm><Foreign><ImgWidth>2</ImgWidth><ImgHeight>1</ImgHeight>"
                             "</Foreign>" + fixture.substr(from, to + 14 - from) + "</Shape>";
  const std::string box =
      "<XForm><PinX>0.5</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height></XForm>"
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>1</Y></LineTo></Geom>";
  const mv::VisioImportReport report = ReadText(
      "<VisioDocument><Masters><Master ID='0' NameU='Boxed sheet'><Shapes><Shape ID='1' Type='Group'>"
      "<XForm><PinX>1.5</PinX><PinY>0.5</PinY><Width>3</Width><Height>1</Height></XForm><Shapes>"
      "<Shape ID='2' Type='Shape'>" + box + "</Shape>" + object + "</Shapes></Shape></Shapes></Master></Masters>"
      "<Pages><Page ID='0'><Shapes><Shape ID='1' Type='Group' Master='0'><XForm><PinX>4</PinX><PinY>4</PinY>"
      "</XForm></Shape></Shapes></Page></Pages></VisioDocument>");
  EXPECT_EQ(report.messages, "");
  CMVGroup* drawing = MasterGroup(report, 1);
  ASSERT_NE(drawing, nullptr);
  // The library master has no document to keep the object's data in.
  ASSERT_EQ(drawing->GetPaintCount(), 1);
  EXPECT_EQ(dynamic_cast<CMVOlePaint*>(drawing->GetPaintAt(0)), nullptr);
  // The instance is copied from the shapes as read, object included.
  CMVGroup* instance = doc.GetPageAt(0)->GetPaintAt(0)->AsGroup();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->GetPaintCount(), 2);
  auto* copy = dynamic_cast<CMVOlePaint*>(instance->GetPaintAt(1));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetItem(), nullptr);
  EXPECT_EQ(copy->GetItem()->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// An application in miniature: keeps the libraries it made, shows those
// with masters and closes empty ones.
class KeepingHost final : public IXmlLibraryHost {
 public:
  CMVLibrary* CreateLibrary() override { return made.emplace_back(std::make_unique<CMVLibrary>(true)).get(); }
  bool EndLibrary(CMVLibrary& library) override {
    if (library.GetMasterCount() > 0) {
      shown.push_back(&library);
      return true;
    }
    ++closed;
    return false;
  }
  std::vector<std::unique_ptr<CMVLibrary>> made;
  std::vector<CMVLibrary*> shown;
  int closed = 0;
};

TEST_F(VisioMastersTest, AnApplicationKeepsTheLibraryAndClosesAnEmptyOne) {
  KeepingHost host;
  SetXmlLibraryHost(&host);
  const mv::VisioImportReport report = ReadFixture();
  CMVDocument other;
  static_cast<void>(other.AddPage(u"Page-1"));
  const std::string onlyObjects =
      "<VisioDocument><Masters><Master ID='0'><Shapes><Shape ID='1' Del='1'/></Shapes></Master></Masters>"
      "</VisioDocument>";
  const auto second = mv::ImportVisioMemory(onlyObjects.data(), onlyObjects.size(), other);
  SetXmlLibraryHost(nullptr);
  EXPECT_EQ(report.library, nullptr) << "the application holds it";
  ASSERT_EQ(host.made.size(), 2U);
  ASSERT_EQ(host.shown.size(), 1U);
  EXPECT_EQ(host.shown[0], host.made[0].get());
  EXPECT_EQ(host.shown[0]->GetMasterCount(), 2);
  EXPECT_EQ(host.closed, 1);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value().library, nullptr);
}

}  // namespace
