// The text block of a drawn shape stays centred on it and as large as it
// when the shape is enlarged by a handle or given another width.
#include <gtest/gtest.h>

#include "model/text/text_object.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

using TextFollowsShape = MouseFixture;

void ExpectCentredBlock(CMVPaint& shape, const char* when) {
  SCOPED_TRACE(when);
  CMVPlaceObject* text = shape.EnsureTextBlock();
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->GetPinX(), shape.GetWidth() / 2, 1e-6);
  EXPECT_NEAR(text->GetPinY(), shape.GetHeight() / 2, 1e-6);
  EXPECT_NEAR(text->GetWidth(), shape.GetWidth(), 1e-6);
  EXPECT_NEAR(text->GetHeight(), shape.GetHeight(), 1e-6);
}

TEST_F(TextFollowsShape, ByHandleAndByWidth) {
  CMVText::RegisterTextBlockMaker();
  m_view->SetToolMode(kToolRectangle);
  Drag(MVDPoint{1000, 1000}, MVDPoint{2000, 1600}, 4);
  m_view->SetToolMode(kToolSelect);
  CMVPaint* shape = TopShape();
  ASSERT_NE(shape, nullptr);
  ExpectCentredBlock(*shape, "new");

  const MVDPoint corner = HandlePoint(*shape, 4);
  Drag(corner, MVDPoint{corner.x + 600, corner.y + 400}, 4);
  ASSERT_GT(shape->GetWidth(), 1400);
  ExpectCentredBlock(*shape, "enlarged by a handle");

  // As the shape table writes a cell: inside one document change.
  m_view->BeginDocumentChange(true);
  ASSERT_TRUE(shape->SetWidth(Model().GetRecordingUndo(), 3000));
  (void)m_view->EndDocumentChange(true);
  ExpectCentredBlock(*shape, "given a width");
}

}  // namespace
}  // namespace mv::mousetests
