// Drawings written by other programs, read and exported to PDF by the
// program's own path. The folder of drawings is given by MV_VDX_SAMPLES
// (the tests skip without it); each PDF goes to vdx_samples/ in the build
// folder for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exchange/export/pdf_save.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/installed_fonts.h"

namespace {

namespace fs = std::filesystem;

TEST(VisioSamples, EachSampleIsReadAndExportedToPdf) {
  const char* folder = std::getenv("MV_VDX_SAMPLES");
  if (!folder || !fs::is_directory(folder)) GTEST_SKIP() << "MV_VDX_SAMPLES names no folder";
  mv::test::InstallReaderServices();
  CIndexDecoder::SetInstalledFonts(MachineFontList());  // as the program does at start
  const fs::path out = fs::path(MV_TEST_BINARY_DIR) / "vdx_samples";
  fs::create_directories(out);
  int read = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".vdx") continue;
    SCOPED_TRACE(entry.path().filename().string());
    CMVDocument doc;
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto result = mv::ImportVisioFile(entry.path().string(), doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_GE(doc.GetPageCount(), 1);
    int shapes = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i) shapes += doc.GetPageAt(i)->GetPaintCount();
    EXPECT_GT(shapes, 0);
    CPDFSave pdf;
    EXPECT_TRUE(pdf.SavePdf(&doc, (out / (entry.path().stem().string() + ".pdf")).string(), false));
    ++read;
  }
  EXPECT_GT(read, 0);
  CIndexDecoder::SetInstalledFonts(nullptr);
}

}  // namespace
