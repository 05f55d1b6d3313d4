// The attributes guard: a new document's look while it lives, the user's
// look back after End, and nothing restored without End.
#include <gtest/gtest.h>

#include "dialogs/mv_property_sheet.h"
#include "model/document/look_defaults.h"
#include "model/document/mv_document.h"

namespace {

void StyleTheDocument(CMVDocument& document) {
  mv::LookDefaults& look = document.LookDefaults();
  look.line.SetPattern(3);
  look.line.lineWeight.SetLong(17);
  look.lineSet = true;
  look.fill.SetPattern(5);
  look.fillSet = true;
  look.character.SetSize(24);
  look.characterSet = true;
  look.lineEnd = 4;
}

TEST(DocumentAttributesGuard, NewDocumentLookWhileItLivesAndTheUserLookAfterEnd) {
  CMVDocument document;
  StyleTheDocument(document);
  auto guard = std::make_unique<DocumentAttributesGuard>(document);
  EXPECT_EQ(document.GetCurrentLine(), nullptr);
  EXPECT_EQ(document.GetCurrentFill(), nullptr);
  EXPECT_EQ(document.GetDefaultCharFormat(), nullptr);
  EXPECT_EQ(document.LookDefaults().lineEnd, 0);
  // Something drawn meanwhile changes the reset look; End forgets that.
  document.LookDefaults().shadowSet = true;
  guard->End();
  guard->End();  // a second end changes nothing
  guard.reset();
  ASSERT_NE(document.GetCurrentLine(), nullptr);
  EXPECT_EQ(document.GetCurrentLine()->GetWidth(), 17);
  EXPECT_EQ(document.LookDefaults().line.linePattern.GetLong(), 3);
  ASSERT_NE(document.GetCurrentFill(), nullptr);
  EXPECT_EQ(document.LookDefaults().fill.pattern.GetLong(), 5);
  ASSERT_NE(document.GetDefaultCharFormat(), nullptr);
  EXPECT_EQ(document.GetDefaultCharFormat()->GetSize(), 24);
  EXPECT_EQ(document.GetCurrentShadow(), nullptr);
  EXPECT_EQ(document.LookDefaults().lineEnd, 4);
}

TEST(DocumentAttributesGuard, WithoutEndTheNewDocumentLookStays) {
  CMVDocument document;
  StyleTheDocument(document);
  { DocumentAttributesGuard guard(document); }
  EXPECT_EQ(document.GetCurrentLine(), nullptr);
}

}  // namespace
