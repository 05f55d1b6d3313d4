// Every show of the shared samples, written by other programs, read through
// the import: each gives at least one page. The tests beside this one check
// what the import makes of particular shows.
#include <gtest/gtest.h>

#include "import_support.h"

namespace {

using namespace ppttest;

TEST(SampleImport, EverySampleShowIsRead) {
  const std::filesystem::path folder = mv::test::SharedSamples("ppt");
  MV_REQUIRE_SAMPLE(folder);
  int read = 0;
  for (const std::filesystem::path& path : mv::test::SampleFiles(folder, ".ppt")) {
    SCOPED_TRACE(path.filename().string());
    CMVDocument doc;
    ASSERT_EQ(ImportFile(path.string(), doc), "");
    EXPECT_GE(doc.GetPageCount(), 1);
    ++read;
  }
  EXPECT_GT(read, 0);
}

}  // namespace
