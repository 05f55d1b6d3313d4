// A drawing's masters become a shape library: one library master per
// Master with its drawing, name, prompt and icon; embedded objects stay out
// of the library but reach their instances; an application, when there is
// one, keeps the library open and closes an empty one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/xml/xml_serializer.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/cntr_item.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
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
