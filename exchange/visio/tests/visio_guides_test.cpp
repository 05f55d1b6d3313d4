// Guides of a drawing: read at their place, turned to horizontal or
// vertical, left out of masters, kept apart from the shapes around them,
// and written back as Shapes of Type "Guide".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "core/geometry.h"
#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/guide.h"

namespace {

class VisioGuidesTest : public VisioDrawingTest {
 protected:
  static std::vector<CMVGuide*> Guides(CMVServiceObjContainer& container) {
    std::vector<CMVGuide*> guides;
    for (int i = 0; i < container.GetServiceCount(); ++i) {
      CMVServiceObj* service = container.GetServiceAt(i)->AsServiceObj();
      if (CMVGuide* guide = service ? service->AsGuide() : nullptr) guides.push_back(guide);
    }
    return guides;
  }
};

// A page 10 in wide and 8 in high holding `shapes`.
std::string GuidePage(const std::string& shapes, const std::string& before = "") {
  return "<VisioDocument>" + before +
         "<Pages><Page ID='0' Name='P'><PageSheet><PageProps><PageWidth>10</PageWidth>"
         "<PageHeight>8</PageHeight></PageProps></PageSheet><Shapes>" +
         shapes + "</Shapes></Page></Pages></VisioDocument>";
}

std::string Box(int id, double pinX, double pinY) {
  return "<Shape ID='" + std::to_string(id) + "' Type='Shape'><XForm><PinX>" + std::to_string(pinX) +
         "</PinX><PinY>" + std::to_string(pinY) +
         "</PinY><Width>1</Width><Height>1</Height></XForm></Shape>";
}

TEST_F(VisioGuidesTest, GuidesOfTheDrawingAreReadAtTheirPlaceAndNamed) {
  CMVDocument doc;
  static_cast<void>(doc.AddPage(u"Page-1"));
  const auto result = mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/preview.vdx", doc);
  ASSERT_TRUE(result.ok()) << result.error().message;
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 1) << "guides are no shapes";
  EXPECT_DOUBLE_EQ(page->GetPaintAt(0)->GetCell(4, 0, 0)->GetDouble(), 3 * 254);
  const std::vector<CMVGuide*> guides = Guides(*page);
  ASSERT_EQ(guides.size(), 2u);
  EXPECT_DOUBLE_EQ(guides[0]->GetAngle(), 0);
  EXPECT_DOUBLE_EQ(guides[0]->GetPinY(), (8 - 2) * 254.0);
  EXPECT_EQ(guides[0]->NameCell().GetText(), u"Across");
  EXPECT_DOUBLE_EQ(guides[1]->GetAngle(), kMVHalfPi);
  EXPECT_DOUBLE_EQ(guides[1]->GetPinX(), 3 * 254.0);
  EXPECT_EQ(guides[1]->NameCell().GetText(), u"Guide.2") << "NameU without a Name";
  EXPECT_EQ(doc.FindServiceObjectById(2), guides[0]) << "Visio ID + 1, found by glue formulas";
}

// The drawing with a preview and guides written to a file as the export
// command does (for looking at in other programs) and read again.
TEST_F(VisioGuidesTest, TheDrawingWrittenToAFileKeepsItsGuidesAndPreview) {
  CMVDocument doc;
  static_cast<void>(doc.AddPage(u"Page-1"));
  ASSERT_TRUE(mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/preview.vdx", doc).ok());
  const std::filesystem::path out = std::filesystem::path(MV_TEST_BINARY_DIR) / "vdx_round_trip";
  std::filesystem::create_directories(out);
  const std::string written = (out / "preview_guides.vdx").string();
  ASSERT_TRUE(mv::ExportVisioFile(doc, written).ok());
  CMVDocument again;
  static_cast<void>(again.AddPage(u"Page-1"));
  ASSERT_TRUE(mv::ImportVisioFile(written, again).ok());
  const std::vector<CMVGuide*> before = Guides(*doc.GetPageAt(0));
  const std::vector<CMVGuide*> after = Guides(*again.GetPageAt(0));
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i]->GetPinX(), before[i]->GetPinX(), 1e-6) << i;
    EXPECT_NEAR(after[i]->GetPinY(), before[i]->GetPinY(), 1e-6) << i;
    EXPECT_DOUBLE_EQ(after[i]->GetAngle(), before[i]->GetAngle()) << i;
  }
  const MVPreviewBitmap* first = doc.GetDocProps().GetPreviewPicture();
  const MVPreviewBitmap* second = again.GetDocProps().GetPreviewPicture();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pixels, first->pixels) << "a 128 x 128 thumbnail comes back pixel for pixel";
}

TEST_F(VisioGuidesTest, EveryAngleBecomesHorizontalOrVertical) {
  struct Case {
    const char* angle;  // null: no Angle cell
    double want;
  };
  const Case kCases[] = {
      {"1.0", kMVHalfPi}, {"2.5", 0}, {"-0.5", 0}, {"-1.0", kMVHalfPi},
      // The bounds themselves (a quarter of the program's pi) stay horizontal.
      {"0.785398163375", 0}, {"-0.785398163375", 0}, {"0.786", kMVHalfPi},
      // Whole turns are taken off first.
      {"7.2", kMVHalfPi}, {"-4.7", kMVHalfPi}, {"6.3", 0}, {nullptr, 0}, {"junk", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle ? c.angle : "none");
    const std::string angle = c.angle ? std::string("<Angle>") + c.angle + "</Angle>" : "";
    CMVDocument doc;
    Read(GuidePage("<Shape ID='4' Type='Guide'><XForm><PinX>1</PinX><PinY>3</PinY>" + angle + "</XForm></Shape>"), doc);
    const std::vector<CMVGuide*> guides = Guides(*doc.GetPageAt(0));
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_NEAR(guides[0]->GetAngle(), c.want, 1e-12);
    EXPECT_DOUBLE_EQ(guides[0]->GetPinX(), 254);
    EXPECT_DOUBLE_EQ(guides[0]->GetPinY(), 5 * 254.0);
  }
}

TEST_F(VisioGuidesTest, GuidesLeaveTheShapesAroundThemAlone) {
  // A guide in a master is ignored and the master's shape still read; a
  // guide among a group's members (its last) is the group's, nothing under
  // it is read, and the group and the shapes after it end where they
  // belong.
  const std::string masters =
      "<Masters><Master ID='2'><Shapes><Shape ID='1' Type='Guide'><XForm><PinY>1</PinY></XForm></Shape>" +
      Box(2, 0.5, 0.5) + "</Shapes></Master></Masters>";
  const std::string group =
      "<Shape ID='10' Type='Group' Name='Pair'><XForm><PinX>5</PinX><PinY>4</PinY><Width>4</Width>"
      "<Height>2</Height></XForm><Shapes>" + Box(11, 1, 1) + Box(14, 3, 1) +
      "<Shape ID='12' Type='Guide'><XForm><PinX>0</PinX><PinY>0.5</PinY><Angle>0</Angle></XForm>"
      "<Line><LineColor>#FF0000</LineColor></Line><Text>not read</Text><Shapes>" + Box(13, 0, 0) +
      "</Shapes></Shape></Shapes></Shape>" + Box(20, 8, 7) +
      "<Shape ID='21' Master='2'><XForm><PinX>1</PinX><PinY>1</PinY></XForm></Shape>";
  CMVDocument doc;
  Read(GuidePage(group, masters), doc);
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 3);
  EXPECT_TRUE(Guides(*page).empty()) << "the master's guide stays out of the page";
  CMVGroup* read = page->GetPaintAt(0)->AsGroup();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->NameCell().GetText(), u"Pair") << "the group's own end ran after its guide's";
  ASSERT_EQ(read->GetPaintCount(), 2) << "the two boxes, nothing under the guide";
  EXPECT_DOUBLE_EQ(read->GetPaintAt(1)->GetCell(4, 0, 0)->GetDouble(), 3 * 254.0);
  const std::vector<CMVGuide*> inGroup = Guides(*read);
  ASSERT_EQ(inGroup.size(), 1u);
  EXPECT_DOUBLE_EQ(inGroup[0]->GetPinY(), (2 - 0.5) * 254) << "against the group's height";
  EXPECT_DOUBLE_EQ(page->GetPaintAt(1)->GetCell(4, 0, 0)->GetDouble(), 8 * 254.0);
  EXPECT_EQ(doc.GetPageCount(), 1);
}

TEST_F(VisioGuidesTest, GuidesAreWrittenAfterTheShapesAndReadBack) {
  CMVDocument doc;
  Read(GuidePage(Box(1, 2, 2) + "<Shape ID='5' Type='Guide'><XForm><PinX>0</PinX><PinY>6</PinY></XForm></Shape>"
                 "<Shape ID='6' Type='Guide'><XForm><PinX>7.5</PinX><PinY>0</PinY><Angle>1.57</Angle></XForm>"
                 "</Shape>"),
       doc);
  const auto written = mv::ExportVisioMemory(doc);
  ASSERT_TRUE(written.ok());
  const std::string& xml = written.value();
  const std::size_t guide = xml.find("Type='Guide'");
  ASSERT_NE(guide, std::string::npos);
  EXPECT_LT(xml.find("Type='Shape'"), guide) << "guides follow the shapes";
  EXPECT_NE(xml.find("<Angle Unit='RAD'>", guide), std::string::npos);

  CMVDocument again;
  Read(xml, again);
  ASSERT_EQ(again.GetPageAt(0)->GetPaintCount(), 1);
  const std::vector<CMVGuide*> before = Guides(*doc.GetPageAt(0));
  const std::vector<CMVGuide*> after = Guides(*again.GetPageAt(0));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i]->GetPinX(), before[i]->GetPinX(), 1e-6) << i;
    EXPECT_NEAR(after[i]->GetPinY(), before[i]->GetPinY(), 1e-6) << i;
    EXPECT_DOUBLE_EQ(after[i]->GetAngle(), before[i]->GetAngle()) << i;
  }
  EXPECT_DOUBLE_EQ(after[1]->GetAngle(), kMVHalfPi);

  // A page with only a guide has a Shapes element for it; an empty page none.
  CMVDocument lone;
  Read(GuidePage("<Shape ID='1' Type='Guide'><XForm><PinX>1</PinX><PinY>1</PinY></XForm></Shape>"), lone);
  const auto loneXml = mv::ExportVisioMemory(lone);
  ASSERT_TRUE(loneXml.ok());
  // The connector master has a Shapes element of its own: look in the pages.
  EXPECT_NE(loneXml.value().find("<Shapes>", loneXml.value().find("<Pages>")), std::string::npos);
  EXPECT_NE(loneXml.value().find("Type='Guide'"), std::string::npos);
  CMVDocument empty;
  static_cast<void>(empty.AddPage(u"Page-1"));
  const auto emptyXml = mv::ExportVisioMemory(empty);
  ASSERT_TRUE(emptyXml.ok());
  ASSERT_NE(emptyXml.value().find("<Pages>"), std::string::npos);
  EXPECT_EQ(emptyXml.value().find("<Shapes>", emptyXml.value().find("<Pages>")), std::string::npos);
}

}  // namespace
