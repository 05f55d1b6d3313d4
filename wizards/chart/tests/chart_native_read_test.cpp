// A written chart opens in the program's own native XML reader, its
// instances drawn from the open shape library the file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/property_numbers.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "wizards/chart/chart_layout.h"
#include "wizards/chart/chart_xml_writer.h"
#include "wizards/chart/garbage.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tests/chart_fixtures.h"
#include "wizards/chart/url_type.h"

namespace mv::wizards {
namespace {

// The native XML text of a small site's chart: a home page, a page, a
// folder and a picture in it.
std::string SiteChartText() {
  ItemStore store;
  test::AddTagItems(store, {{-1, u"http://site/", u"Home", 1},
                            {0, u"http://site/a.html", u"A & co", 2},
                            {0, u"http://site/b/", u"B", 26},
                            {2, u"http://site/b/c.png", u"C\u00e9", 7}});
  TagNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  TagChart chart(store, nodes, nullptr);
  MemoryPaper paper;
  MemoryShapeFactory shapes;
  ApplyWebLayout(chart, kTreeLayout, kAddToPage, paper, shapes);
  std::string xml;
  {
    std::FILE* file = std::tmpfile();
    WriteChartDocument(file, paper, kTreeConnector, 250, nullptr, true);
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) xml += static_cast<char>(c);
    std::fclose(file);
  }
  return xml;
}

class ChartNativeReadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
  }

  void SetUp() override {
    // The library the relative name points at, open in the program.
    library.SetPathName(u"/usr/share/shapes/Site Structure\\Web Site Map Shapes.mvl");
    for (const char16_t* name : {u"Home page", u"Web page", u"Folder", u"Graphic"}) {
      CMVMasterObject& master = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
      master.SetName(name);
      const auto id = static_cast<std::uint32_t>(library.NewObjectId());
      master.SetShape(CMVShape::CreateInRect(&master, id, 0, 0, 100, 100));
    }
    CMVLibList::GetOpenLibraries().Add(&library);
    CreateUrlTypeTable(nullptr);
  }
  void TearDown() override {
    CMVLibList::GetOpenLibraries().Remove(&library);
    GarbageKiller::DestroyInstance();
  }

  CMVLibrary library;
};

TEST_F(ChartNativeReadTest, SiteChartOpensWithItsShapesAndGluedConnectors) {
  const std::string xml = SiteChartText();

  CMVXmlArch arch;
  CMVDocument document;
  ASSERT_TRUE(arch.ReadMemory(document, xml.data(), xml.size())) << arch.GetError();
  // The reader routes connectors itself and passes their written bends
  // over: nothing is warned about.
  EXPECT_EQ(arch.GetWarnings(), "");
  ASSERT_EQ(document.GetPageCount(), 1);
  CMVPage& page = *document.GetPageAt(0);
  EXPECT_EQ(page.GetPaintCount(), 7) << "four instances and three connectors";

  const struct {
    long id;
    const char16_t* text;
  } expected[] = {{1001, u"Home"}, {1002, u"A & co"}, {1003, u"B"}, {1004, u"C\u00e9"}};
  for (const auto& e : expected) {
    auto* shape = dynamic_cast<CMVPaint*>(document.FindShapeById(e.id));
    ASSERT_NE(shape, nullptr) << e.id;
    ASSERT_NE(shape->GetTextBlockIfAny(), nullptr) << e.id;
    EXPECT_EQ(shape->GetTextBlockIfAny()->GetString(), e.text);
  }
  auto* home = dynamic_cast<CMVPaint*>(document.FindShapeById(1001));
  EXPECT_DOUBLE_EQ(home->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 127);
  EXPECT_DOUBLE_EQ(home->GetCell(MVPT_GPINX, 0, 0)->GetDouble(), 184 + 368);

  int connectors = 0;
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    CMVPaint& paint = *page.GetPaintAt(i);
    auto* begin = paint.GetCell(MVPT_CONNECTOBJBEGIN, 0, 0);
    if (!begin || begin->GetInt() <= 0) continue;
    ++connectors;
    EXPECT_NE(document.FindShapeById(begin->GetInt()), nullptr);
    EXPECT_NE(document.FindShapeById(paint.GetCell(MVPT_CONNECTOBJEND, 0, 0)->GetInt()), nullptr);
    EXPECT_TRUE(paint.GetCell(MVPT_BEGINX, 0, 0)->HasFormula());
  }
  EXPECT_EQ(connectors, 3);
}

// The libraries the program ships hold a master for every item type, at its
// nominal size; web pages also as the cross-link copy.
std::string ShippedLibrary(std::u16string name) {
  std::replace(name.begin(), name.end(), u'\\', u'/');
  return std::string(MV_SCAN_LIBRARIES_DIR) + "/" + Utf16ToUtf8(name);
}

TEST(ShippedScanLibraries, HoldAMasterForEveryItemType) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  auto web = OpenLibraryFile(ShippedLibrary(kWebLibraryName));
  ASSERT_TRUE(web.ok()) << web.error().message;
  auto network = OpenLibraryFile(ShippedLibrary(kNetworkLibraryName));
  ASSERT_TRUE(network.ok()) << network.error().message;
  for (const UrlTypeRow& row : UrlTypeRows()) {
    const CMVLibrary& library = row.network ? *network.value() : *web.value();
    std::vector<std::u16string> names = {row.master};
    if (!row.network) names.push_back(u"Met " + std::u16string(row.master));
    for (const std::u16string& name : names) {
      const CMVMasterObject* master = library.FindMasterByName(name);
      ASSERT_NE(master, nullptr) << Utf16ToUtf8(name);
      ASSERT_NE(master->GetShape(), nullptr) << Utf16ToUtf8(name);
      EXPECT_DOUBLE_EQ(master->GetShape()->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), row.width) << Utf16ToUtf8(name);
      EXPECT_DOUBLE_EQ(master->GetShape()->GetCell(MVPT_HEIGHT, 0, 0)->GetDouble(), row.height) << Utf16ToUtf8(name);
    }
  }
}

// A chart names its library by the relative name; the reader's library
// finder leads it to the shipped file, and every item gets its shape.
TEST(ShippedScanLibraries, ChartFindsItsShapesThroughTheFinder) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  CreateUrlTypeTable(nullptr);
  const std::string xml = SiteChartText();
  GarbageKiller::DestroyInstance();
  CMVXmlArch arch;
  std::vector<std::string> asked;
  arch.SetLibraryFinder([&asked](const std::string& name) {
    asked.push_back(name);
    return ShippedLibrary(Utf8ToUtf16(name));
  });
  CMVDocument document;
  ASSERT_TRUE(arch.ReadMemory(document, xml.data(), xml.size())) << arch.GetError();
  EXPECT_EQ(arch.GetWarnings(), "");
  EXPECT_EQ(asked, std::vector<std::string>{"Site Structure\\Web Site Map Shapes.mvl"});
  const struct {
    long id;
    const char16_t* master;
  } expected[] = {{1001, u"Home page"}, {1002, u"Web page"}, {1003, u"Folder"}, {1004, u"Graphic"}};
  for (const auto& e : expected) {
    auto* shape = dynamic_cast<CMVPaint*>(document.FindShapeById(e.id));
    ASSERT_NE(shape, nullptr) << e.id;
    EXPECT_EQ(Utf16ToUtf8(shape->NameCell().GetText()), Utf16ToUtf8(e.master));
  }
}

}  // namespace
}  // namespace mv::wizards
