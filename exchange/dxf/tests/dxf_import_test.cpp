#include "exchange/dxf/dxf_import.h"

#include <gtest/gtest.h>

#include "dxf_test_util.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace {

TEST(DxfImport, ReadsALine) {
  CMVDocument doc;
  const mv::Status status = mv::ImportDxfMemory(dxftest::Drawing({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "50"}}), doc);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(doc.GetPageCount(), 1);
}

}  // namespace
