// What slides take from their master: the background, the placeholders'
// alignment, colours and borders, and the bullets of symbol fonts.
#include <gtest/gtest.h>

#include "import_support.h"
#include "model/shapes/draw_paint.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

constexpr std::uint32_t kAnchor = 0x200, kHaveSpt = 0x800, kBackgroundShape = 0x400;

TEST(MasterInheritance, BackgroundShapeOfTheMasterIsFilledWithItsSchemeColour) {
  Master master;
  master.scheme[0] = 0x332211;
  // As written by the presentation program: no anchor, filled with scheme
  // colour 0 (the background), the fill booleans 0x120012.
  master.background = Shape(1, 1025, kBackgroundShape | kHaveSpt, {},
                            {{0x0181, 0x08000000}, {0x0183, 0x08000005}, {0x01BF, 0x120012}, {0x01FF, 0x80000}});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {Slide{}}, {}, master), doc), "");
  CMVPage* masterPage = doc.GetPageAt(1);
  ASSERT_NE(masterPage, nullptr);
  CMVPaint* background = nullptr;
  for (int i = 0; i < masterPage->GetPaintCount(); ++i)
    if (masterPage->GetPaintAt(i)->GetLayer() == doc.GetLayerCount() - 1) background = masterPage->GetPaintAt(i);
  ASSERT_NE(background, nullptr);
  auto* paint = dynamic_cast<CMVDrawPaint*>(background);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->GetFillPattern(), 1);
  EXPECT_EQ(paint->GetFillRGB(nullptr), 0x332211u);
  EXPECT_NEAR(background->GetWidth(), doc.GetPageWidth(), 1e-6);
  // Its outline, not only its frame, covers the page: a shape without an
  // anchor must not keep a point-sized outline.
  MVDPoint minimum, maximum;
  background->GetExtentCornersIn(nullptr, minimum, maximum);
  EXPECT_NEAR(maximum.x - minimum.x, doc.GetPageWidth(), 1.0);
  EXPECT_NEAR(maximum.y - minimum.y, doc.GetPageHeight(), 1.0);
}

}  // namespace
