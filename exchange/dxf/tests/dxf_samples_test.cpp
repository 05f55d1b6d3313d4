// Every drawing of the shared DXF samples, written by other programs, read
// through the import: each gives a page with something drawn on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/dxf/dxf_import.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "tools/testing/shared_samples.h"

namespace {

TEST(DxfSamples, EverySampleIsRead) {
  const std::filesystem::path folder = mv::test::SharedSamples("dxf");
  MV_REQUIRE_SAMPLE(folder);
  int read = 0;
  for (const std::filesystem::path& path : mv::test::SampleFiles(folder, ".dxf")) {
    SCOPED_TRACE(path.filename().string());
    CMVDocument doc;
    const mv::Status status = mv::ImportDxfFile(path.string(), doc);
    ASSERT_TRUE(status.ok()) << status.error().message;
    ASSERT_GE(doc.GetPageCount(), 1);
    int drawn = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i) drawn += doc.GetPageAt(i)->GetPaintCount();
    EXPECT_GT(drawn, 0);
    ++read;
  }
  EXPECT_GT(read, 0);
}

}  // namespace
