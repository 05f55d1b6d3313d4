// The document of the program's typing test (text_editor_view_shot.sh): one
// box without text on the first page; and the check that the document the
// program saved after the typing holds the typed text. The check runs only
// when the script names the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/document_services.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

TEST(TextEditorViewShot, WritesTheBoxDocument) {
  mv::InstallDocumentServices();
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page-1");
  doc.BeginChange(false);
  // A colour found nowhere else on the screen, so the script finds the box.
  auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 600, 600);
  shape->AddRectangleGeometry(600, 600, 1500, 1100);
  auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  box.SetFillPattern(nullptr, 1);
  box.SetFillRGB(nullptr, RGB(250, 200, 40));
  box.SetLineRGB(nullptr, RGB(20, 40, 120));
  box.SetLineWeight(nullptr, 16);
  (void)doc.EndChange(false);
  ASSERT_TRUE(mv::SaveDocumentFile(doc, MV_TEST_BINARY_DIR "/box.mvd").ok());
}

TEST(TextEditorViewShot, SavedDocumentHoldsTheTypedText) {
  const char* path = std::getenv("MV_TYPED_DOCUMENT");
  const char* expected = std::getenv("MV_TYPED_TEXT");
  if (path == nullptr || expected == nullptr) GTEST_SKIP() << "run by text_editor_view_shot.sh";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  mv::InstallDocumentServices();
  auto opened = mv::OpenDocumentFile(path);
  ASSERT_TRUE(opened.ok());
  CMVDocument& doc = *opened.value();
  CMVPage* page = doc.GetPageAt(0);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetPaintCount(), 1);
  CMVText* text = page->GetMembers()[0]->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  const std::string want(expected);
  EXPECT_EQ(text->GetString(), std::u16string(want.begin(), want.end()));
}
