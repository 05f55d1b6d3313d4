// The document of the program's drawing test (draw_rectangle_shot.sh): an
// empty drawing; and the check that the document the program saved after
// the drag holds one rectangle of the dragged proportions. The check runs
// only when the script names the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/document_services.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"

TEST(DrawRectangleShot, WritesTheEmptyDocument) {
  mv::InstallDocumentServices();
  CMVDocument doc;
  (void)doc.AddPage(u"Page-1");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, MV_TEST_BINARY_DIR "/empty.mvd").ok());
}

TEST(DrawRectangleShot, SavedDocumentHoldsTheRectangle) {
  const char* path = std::getenv("MV_DRAWN_DOCUMENT");
  const char* size = std::getenv("MV_DRAWN_SIZE");
  if (path == nullptr || size == nullptr) GTEST_SKIP() << "run by draw_rectangle_shot.sh";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  double dragX = 0, dragY = 0;
  std::istringstream(size) >> dragX >> dragY;
  ASSERT_GT(dragY, 0);
  mv::InstallDocumentServices();
  auto opened = mv::OpenDocumentFile(path);
  ASSERT_TRUE(opened.ok());
  CMVDocument& doc = *opened.value();
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetPaintCount(), 1);
  auto* shape = dynamic_cast<CMVShape*>(page->GetMembers()[0]);
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(shape->IsOneDimensional());
  ASSERT_GT(shape->GetHeight(), 0);
  // The zoom is unknown here; the proportions are the drag's.
  EXPECT_NEAR(shape->GetWidth() / shape->GetHeight(), dragX / dragY, 0.05 * dragX / dragY);
  // Four sides of a closed outline.
  ASSERT_GE(shape->GetSectionCount(), 1);
  EXPECT_EQ(shape->GetSection(0)->GetSegmentCount(), 5);
}
