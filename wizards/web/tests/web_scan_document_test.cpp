// A whole web scan of the fixture site: the written document opens in the
// program's native XML reader, and the link list holds the whole crawl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/property_numbers.h"
#include "core/util/shell_open.h"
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
#include "wizards/chart/garbage.h"
#include "wizards/web/tests/web_fixture_server.h"
#include "wizards/web/web_pipeline.h"

namespace mv::wizards::web {
namespace {

class SilentProgress : public Progress {
 public:
  void Start() override {}
  void SetCancelListener(CancelListener* listener) override { m_listener = listener; }
  void Found() override {}
  void Done() override {
    if (cancelOnFirstDone && m_listener) m_listener->Cancel();
  }
  void End() override {}
  bool cancelOnFirstDone = false;

 private:
  CancelListener* m_listener = nullptr;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WebScanDocumentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
  }

  void SetUp() override {
    if (server.Port() == 0) GTEST_SKIP() << "no local HTTP server";
    folder = std::filesystem::temp_directory_path() / ("mv_wizweb_out_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The web shapes library, open in the program as the document names it.
    library.SetPathName(u"/usr/share/shapes/Site Structure\\Web Site Map Shapes.mvl");
    for (const char16_t* name : {u"Home page", u"Web page", u"Graphic", u"Document", u"Mail", u"ErrorHTTP", u"File",
                                  // Cross-links are drawn with masters of their own.
                                  u"Met Home page", u"Met Web page"}) {
      CMVMasterObject& master = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
      master.SetName(name);
      const auto id = static_cast<std::uint32_t>(library.NewObjectId());
      master.SetShape(CMVShape::CreateInRect(&master, id, 0, 0, 100, 100));
    }
    CMVLibList::GetOpenLibraries().Add(&library);
  }
  void TearDown() override {
    CMVLibList::GetOpenLibraries().Remove(&library);
    GarbageKiller::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  bool Scan(CWebScannerSettings& record, bool cancel = false) {
    WebScanRequest request;
    request.startAddress = server.Url("index.html");
    request.settings = &record;
    DialogSettingsFactory factory;
    return RunConfirmedWebScan(request, factory, kHomePageType, folder / "out.mvx", folder / "out.html", [cancel] {
      auto progress = std::make_unique<SilentProgress>();
      progress->cancelOnFirstDone = cancel;
      return progress;
    });
  }

  test::FixtureServer server;
  std::filesystem::path folder;
  CMVLibrary library;
  std::vector<std::string> opened;
  ScopedShellLauncher launcher{[this](const std::string& target) {
    opened.push_back(target);
    return true;
  }};
};

TEST_F(WebScanDocumentTest, DocumentOpensInTheNativeReaderAndTheLinkListIsOpened) {
  CWebScannerSettings record;
  record.shapeText = 0;
  ASSERT_TRUE(Scan(record));

  const std::string xml = ReadText(folder / "out.mvx");
  CMVXmlArch arch;
  CMVDocument document;
  ASSERT_TRUE(arch.ReadMemory(document, xml.data(), xml.size())) << arch.GetError();
  ASSERT_EQ(document.GetPageCount(), 1);
  CMVPage& page = *document.GetPageAt(0);
  std::vector<std::u16string> texts;
  int connectors = 0;
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    CMVPaint& paint = *page.GetPaintAt(i);
    if (auto* begin = paint.GetCell(MVPT_CONNECTOBJBEGIN, 0, 0); begin && begin->GetInt() > 0) ++connectors;
    if (auto* text = paint.GetTextBlockIfAny()) texts.push_back(text->GetString());
  }
  // The site's items and the cross-links drawn as extra items, each joined
  // to its parent.
  EXPECT_GE(texts.size(), 15u);
  EXPECT_EQ(connectors + 1, static_cast<int>(texts.size()));
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Fixture Home"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Page B"), texts.end());

  // The link list names every page and is opened as the settings ask.
  const std::string list = ReadText(folder / "out.html");
  for (const char* page : {"index.html", "sub/deeper.html", "refreshed.html", "target.html", "missing.html"})
    EXPECT_NE(list.find(page), std::string::npos) << page;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (folder / "out.html").string());
}

TEST_F(WebScanDocumentTest, WithoutOpenHtmlResultNoLinkListIsWritten) {
  CWebScannerSettings record;
  record.openHtmlResult = false;
  ASSERT_TRUE(Scan(record));
  EXPECT_TRUE(std::filesystem::exists(folder / "out.mvx"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out.html"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(WebScanDocumentTest, CancelledScanLeavesTheEarlierDocument) {
  std::ofstream(folder / "out.mvx") << "earlier";
  CWebScannerSettings record;
  EXPECT_FALSE(Scan(record, true));
  EXPECT_EQ(ReadText(folder / "out.mvx"), "earlier");
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace mv::wizards::web
