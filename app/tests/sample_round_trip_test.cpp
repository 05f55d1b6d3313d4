// Every shared sample drawing the program imports, saved in both native
// formats and opened again, is the document that was imported: the same
// objects, cells, texts and tables, the same pixels on every page, and no
// reader message on the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/tests/page_pictures.h"
#include "app/tests/shared_samples.h"
#include "core/dependency_graph.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/tests/model_compare.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

using mv::apptest::ImportSample;

// Every page of the document drawn 480 pixels a side.
std::vector<mv::apptest::PagePixels> RenderPages(CMVDocument& doc) {
  std::vector<mv::apptest::PagePixels> pages;
  for (int p = 0; p < doc.GetPageCount(); ++p) pages.push_back(mv::apptest::RenderPage(doc, *doc.GetPageAt(p), 480));
  return pages;
}

// Where two renderings of the pages differ: the page and the first pixel.
void ExpectSamePixels(const std::vector<mv::apptest::PagePixels>& expected,
                      const std::vector<mv::apptest::PagePixels>& actual, const char* form) {
  ASSERT_EQ(expected.size(), actual.size()) << form << ": pages";
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const std::vector<std::uint8_t>& a = expected[p].bgra;
    const std::vector<std::uint8_t>& b = actual[p].bgra;
    ASSERT_FALSE(a.empty()) << "page " << p << " was not drawn";
    if (a == b) continue;
    std::size_t first = 0, count = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); i += 4)
      if (std::memcmp(&a[i], &b[i], 3) != 0 && count++ == 0) first = i / 4;
    ADD_FAILURE() << form << ": page " << p << " draws " << count << " pixels otherwise, the first at ("
                  << first % expected[p].width << ", " << first / expected[p].width << ")";
  }
}

using SampleRoundTrip = mv::apptest::SampleDocumentsTest;

TEST_F(SampleRoundTrip, NativeBinaryAndXmlGiveBackTheImportedDocument) {
  const std::vector<fs::path> samples = mv::apptest::SharedSamples();
  if (samples.empty()) {
    if (std::getenv("CI")) FAIL() << "no shared samples beside the checkout: " << MV_SHARED_SAMPLES_DIR;
    GTEST_SKIP() << "no shared samples beside the checkout";
  }
  const fs::path out = fs::path(MV_TEST_BINARY_DIR) / "sample_round_trip";
  fs::create_directories(out);
  for (const fs::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    CMVDocument imported;
    const mv::Status read = ImportSample(sample, imported);
    ASSERT_TRUE(read.ok()) << read.error().message;
    const std::string binary = (out / (sample.stem().string() + ".mvd")).string();
    ASSERT_TRUE(mv::SaveDocumentFile(imported, binary).ok());
    CMVDocument fromBinary;
    ASSERT_TRUE(mv::LoadDocumentFile(fromBinary, binary).ok());
    for (const std::string& d : mv::test::CompareDocuments(imported, fromBinary)) ADD_FAILURE() << "binary: " << d;
    const auto pictures = RenderPages(imported);
    ExpectSamePixels(pictures, RenderPages(fromBinary), "binary");

    const std::string xml = (out / (sample.stem().string() + ".mvx")).string();
    CMVXmlArch writer;
    ASSERT_TRUE(writer.Write(imported, xml)) << writer.GetError();
    CMVDocument fromXml;
    CMVXmlArch reader;
    ASSERT_TRUE(reader.Read(fromXml, xml)) << reader.GetError();
    EXPECT_EQ(reader.GetWarnings(), "");
    for (const std::string& d : mv::test::CompareDocuments(imported, fromXml)) ADD_FAILURE() << "XML: " << d;
    ExpectSamePixels(pictures, RenderPages(fromXml), "XML");
  }
}

// Every connector end of the page glued to a connection point, with the
// shape and the point's row (0-based).
struct PointGlue {
  CMVPlaceObject* line;
  bool atBegin;
  CMVPaint* target;
  int index;
};

std::vector<PointGlue> PointGlues(CMVPage& page) {
  std::vector<PointGlue> glues;
  std::function<void(CMVMasterGroup&)> walk = [&](CMVMasterGroup& container) {
    for (int i = 0; i < container.GetPaintCount(); ++i) {
      CMVPaint& paint = *container.GetPaintAt(i);
      if (CMVMasterGroup* group = paint.AsMasterGroup()) walk(*group);
      CMVEndPointCells* ends = paint.GetEndPointCells();
      if (ends == nullptr) continue;
      for (const bool atBegin : {true, false}) {
        const int row = atBegin ? paint.GetBeginConnectionPoint() : paint.GetEndConnectionPoint();
        if (row < 1) continue;
        CMVProperty& x = atBegin ? static_cast<CMVProperty&>(ends->beginX) : ends->endX;
        const std::string formula = mv::Utf16ToUtf8(paint.GetCellFormulaText(x));
        std::smatch id;
        if (!std::regex_search(formula, id, std::regex("ShapeID([0-9]+)"))) continue;
        CMVSIOwner* found = paint.FindShapeById(std::stoi(id[1]));
        CMVPaint* target = found != nullptr ? found->AsPaint() : nullptr;
        if (target == nullptr || row > target->GetConnectionPointCount()) continue;
        glues.push_back({&paint, atBegin, target, row - 1});
      }
    }
  };
  walk(page);
  return glues;
}

// Moves the shape by (dx, dy) through its pin cells, in one recalculation.
void MoveBy(CMVDocument& doc, CMVPlaceObject& shape, double dx, double dy) {
  CMVDependencyGraph* graph = doc.GetDependencyGraph();
  graph->Begin();
  shape.PinXCell().SetDouble(shape.PinXCell().GetDouble() + dx);
  shape.NotifyCellSet(&shape.PinXCell());
  shape.PinYCell().SetDouble(shape.PinYCell().GetDouble() + dy);
  shape.NotifyCellSet(&shape.PinYCell());
  (void)graph->End();
}

// A connector end glued to a connection point stays on it when its shape
// moves: in the imported drawing and once that is saved and read back.
TEST_F(SampleRoundTrip, GluedConnectorEndsFollowTheirShapes) {
  const fs::path sample = fs::path(MV_SHARED_SAMPLES_DIR) / "vdx" / "basic_tests.vdx";
  if (!fs::exists(sample)) GTEST_SKIP() << "no shared samples beside the checkout";
  const fs::path out = fs::path(MV_TEST_BINARY_DIR) / "sample_round_trip";
  fs::create_directories(out);
  const std::string binary = (out / "glued_basic_tests.mvd").string();
  const std::string xml = (out / "glued_basic_tests.mvx").string();
  for (const char* form : {"imported", "native binary", "native XML"}) {
    SCOPED_TRACE(form);
    CMVDocument imported;
    ASSERT_TRUE(ImportSample(sample, imported).ok());
    CMVDocument reread;
    CMVDocument* doc = &imported;
    if (std::string(form) == "native binary") {
      ASSERT_TRUE(mv::SaveDocumentFile(imported, binary).ok());
      ASSERT_TRUE(mv::LoadDocumentFile(reread, binary).ok());
      doc = &reread;
    } else if (std::string(form) == "native XML") {
      CMVXmlArch writer;
      ASSERT_TRUE(writer.Write(imported, xml)) << writer.GetError();
      CMVXmlArch reader;
      ASSERT_TRUE(reader.Read(reread, xml)) << reader.GetError();
      doc = &reread;
    }
    int checked = 0;
    for (int p = 0; p < doc->GetPageCount(); ++p) {
      for (const PointGlue& glue : PointGlues(*doc->GetPageAt(p))) {
        SCOPED_TRACE("connector " + std::to_string(glue.line->GetObjectIdValue()) + (glue.atBegin ? " begin" : " end"));
        MVDPoint point;
        ASSERT_TRUE(glue.target->GetConnectionPoint(glue.index, point));
        const MVDPoint before = glue.atBegin ? glue.line->GetBeginPoint() : glue.line->GetEndPoint();
        EXPECT_NEAR(before.x, point.x, 1e-6);
        EXPECT_NEAR(before.y, point.y, 1e-6);
        MoveBy(*doc, *glue.target, 0.75, -0.5);
        ASSERT_TRUE(glue.target->GetConnectionPoint(glue.index, point));
        const MVDPoint after = glue.atBegin ? glue.line->GetBeginPoint() : glue.line->GetEndPoint();
        EXPECT_NEAR(after.x, point.x, 1e-6);
        EXPECT_NEAR(after.y, point.y, 1e-6);
        ++checked;
      }
    }
    EXPECT_GT(checked, 0) << "the sample glues connectors to connection points";
  }
}

}  // namespace
