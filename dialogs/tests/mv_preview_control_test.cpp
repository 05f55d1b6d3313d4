// The shape preview: attributes reach every shape of the scratch page, the
// control draws them on white and gives them back to the page when cleared.
#include "dialogs/mv_preview_control.h"

#include <gtest/gtest.h>

#include "core/mv_color.h"
#include "core/mv_property.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/user/headless.h"

namespace {

class ShapePreview : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::SetPreviewPage(&m_page);
    ASSERT_TRUE(m_host.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr));
  }
  void TearDown() override {
    m_host.DestroyWindow();
    mv::SetPreviewPage(nullptr);
    mvtest::DialogTest::TearDown();
  }

  CMVShape& AddShape(MVDPoint pin) {
    auto made = std::make_unique<CMVShape>(&m_page, static_cast<std::uint32_t>(m_page.NewObjectId()), pin, 80, 40);
    made->Init();
    made->DrawRect({0, 0}, {80, 40});
    return static_cast<CMVShape&>(m_page.AddPaint(std::move(made), nullptr));
  }

  CMVDocument m_document;
  CMVPage m_page{0, &m_document};
  CWnd m_host;
};

TEST_F(ShapePreview, AttributesReachEveryShapeAndAnEmptyPageReportsNothing) {
  const MV_COLOR_WA red(kColorRgb | 0x0000FF, 40);
  EXPECT_EQ(ApplyAttributeToPreviewPage(kPreviewFillColor, &red), 0);
  CMVShape& first = AddShape({100, 100});
  CMVShape& second = AddShape({300, 100});
  EXPECT_EQ(ApplyAttributeToPreviewPage(kPreviewFillColor, &red), 1);
  const std::int32_t weight = 12;
  EXPECT_EQ(ApplyAttributeToPreviewPage(kPreviewLineWeight, &weight), 1);
  for (CMVShape* shape : {&first, &second}) {
    EXPECT_EQ(shape->GetFillColor()->GetCode(), red.GetCode());
    EXPECT_EQ(shape->GetFillAlpha(), 40);
    EXPECT_EQ(shape->GetLineWeight(), 12);
  }
  // A kind outside the table changes nothing.
  ApplyPreviewAttribute(first, 17, &weight);
  EXPECT_EQ(first.GetLineWeight(), 12);
}

TEST_F(ShapePreview, PaintsTheShapesOnWhiteKeepsTheScaleAndClearsThePage) {
  CMVPreviewControl preview;
  ASSERT_TRUE(preview.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 80, m_host.GetSafeHwnd(), nullptr));
  preview.SetDocument(&m_document);
  preview.SetFrame(true);
  preview.GetMapper().SetScale(1, 1);
  CMVShape& shape = AddShape({150, 100});
  const MV_COLOR_WA green(kColorRgb | 0x00C000);
  ApplyPreviewAttribute(shape, kPreviewFillColor, &green);
  const std::int32_t solid = 1;
  ApplyPreviewAttribute(shape, kPreviewFillPattern, &solid);
  m_document.RecalculateAll();  // the rectangle's rows are formulas of its size
  preview.AddObject(&shape);

  CMVProperty* scale = m_document.GetCell(124, 0, 0);
  ASSERT_NE(scale, nullptr);
  scale->SetDouble(2.5);
  preview.Invalidate(TRUE);
  mv::PumpMessages();
  EXPECT_DOUBLE_EQ(scale->GetDouble(), 2.5);

  const POINT centre = preview.GetMapper().DocToDevice({150, 100}, false);
  EXPECT_EQ(mv::ScreenPixel(10 + centre.x, 10 + centre.y), RGB(0, 0xC0, 0));
  EXPECT_EQ(mv::ScreenPixel(10 + 115, 10 + 75), RGB(255, 255, 255));  // background
  EXPECT_EQ(mv::ScreenPixel(10, 10), RGB(0, 0, 0));                    // frame

  preview.RemoveAllObjects();
  EXPECT_EQ(m_page.GetPaintCount(), 0);
  EXPECT_TRUE(preview.GetObjects().empty());
  preview.DestroyWindow();
}

}  // namespace
