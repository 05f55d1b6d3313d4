// A written chart opens in the program's own native XML reader, its
// instances drawn from the open shape library the file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/property_numbers.h"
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
#include "wizards/chart/chart_layout.h"
#include "wizards/chart/chart_xml_writer.h"
#include "wizards/chart/garbage.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tests/chart_fixtures.h"
#include "wizards/chart/url_type.h"

namespace mv::wizards {
namespace {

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

  CMVXmlArch arch;
  CMVDocument document;
  ASSERT_TRUE(arch.ReadMemory(document, xml.data(), xml.size())) << arch.GetError();
  // The reader routes connectors itself and refuses their written bends;
  // nothing else may be warned about.
  std::string warnings = arch.GetWarnings();
  for (std::size_t at; (at = warnings.find("Can not add segments to non shape object\n")) != std::string::npos;)
    warnings.erase(warnings.rfind("Line ", at), at + 41 - warnings.rfind("Line ", at));
  EXPECT_EQ(warnings, "");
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

}  // namespace
}  // namespace mv::wizards
