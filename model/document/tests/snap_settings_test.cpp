// The document's snap settings: the two menu switches change one bit of
// SnapFlags each and undo puts the whole word back; the sensitivity is the
// DocSnapSens cell.
#include <gtest/gtest.h>

#include "model/document/mv_document.h"

namespace {

TEST(SnapSettings, SwitchesChangeTheirBitAndUndoRestoresTheWord) {
  CMVDocument doc;
  (void)doc.AddPage(u"Page-1");
  const std::uint32_t start = CMVDocument::kSnapGrid | CMVDocument::kSnapObjects;
  doc.SetSnapFlags(start);

  doc.BeginChange(true);
  doc.SetSnapEnabled(true, doc.GetRecordingUndo());
  doc.SetGlueToGuides(true, doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  EXPECT_EQ(doc.GetSnapFlags(), start | CMVDocument::kSnapOn | CMVDocument::kGlueToGuides);
  EXPECT_TRUE(doc.IsModified());

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetSnapFlags(), start);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.GetSnapFlags(), start | CMVDocument::kSnapOn | CMVDocument::kGlueToGuides);

  doc.SetSnapEnabled(false, nullptr);
  EXPECT_EQ(doc.GetSnapFlags(), start | CMVDocument::kGlueToGuides);
}

TEST(SnapSettings, SensitivityIsTheDocumentCellAndTheMoveLimitDefaultsToFive) {
  CMVDocument doc;
  doc.SetSnapSensitivity(7);
  ASSERT_NE(doc.GetCell(119, 0, 0), nullptr);
  EXPECT_EQ(doc.GetCell(119, 0, 0)->GetShort(), 7);
  EXPECT_EQ(doc.GetMovedShapeSnapLimit(), 5);
}

}  // namespace
