// Drawings written by other programs, every one of the shared samples, read
// and exported to PDF by the program's own path; each PDF goes to
// vdx_samples/ in the build folder for looking at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/export/pdf_save.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/installed_fonts.h"
#include "tools/testing/shared_samples.h"

namespace {

namespace fs = std::filesystem;

TEST(VisioSamples, EachSampleIsReadAndExportedToPdf) {
  const fs::path folder = mv::test::SharedSamples("vdx");
  MV_REQUIRE_SAMPLE(folder);
  mv::test::InstallReaderServices();
  CIndexDecoder::SetInstalledFonts(MachineFontList());  // as the program does at start
  const fs::path out = fs::path(MV_TEST_BINARY_DIR) / "vdx_samples";
  fs::create_directories(out);
  int read = 0;
  for (const fs::path& path : mv::test::SampleFiles(folder, ".vdx")) {
    SCOPED_TRACE(path.filename().string());
    CMVDocument doc;
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto result = mv::ImportVisioFile(path.string(), doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_GE(doc.GetPageCount(), 1);
    // A drawing whose pages hold shapes gives shapes (one sample has none).
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool pageShapes = text.find("<Shape ", text.find("<Pages")) != std::string::npos;
    int shapes = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i) shapes += doc.GetPageAt(i)->GetPaintCount();
    EXPECT_EQ(shapes > 0, pageShapes) << shapes << " shapes";
    CPDFSave pdf;
    EXPECT_TRUE(pdf.SavePdf(&doc, (out / (path.stem().string() + ".pdf")).string(), false));
    ++read;
  }
  EXPECT_GT(read, 0);
  CIndexDecoder::SetInstalledFonts(nullptr);
}

}  // namespace
