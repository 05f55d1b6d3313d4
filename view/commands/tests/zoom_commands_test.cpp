// Zoom steps, limits and fits through the view's commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "view_commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "view/commands/zoom_commands.h"

namespace commandtests {
namespace {

class ZoomCommands : public CommandsFixture {
 protected:
  CZoomCommands& Zoom() { return *m_view->FindExtension<CZoomCommands>(); }
  double Z() const { return m_view->GetZoom(); }
  RECT Client() const { return m_view->GetClientArea(); }
  // The limit for the page plus 20 mm in 32767 pixels.
  double PageLimit() {
    const MVDPoint k = m_view->GetTool().m_pixelsPerUnit;
    const double m = std::min({25.0, 32767 / ((m_view->GetPageWidth() + 200) * k.x),
                               32767 / ((m_view->GetPageHeight() + 200) * k.y)});
    return std::floor(m * 100) * 0.01;
  }
};

TEST_F(ZoomCommands, ZoomInStepsUpToThePageLimit) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  const double expected[] = {1.25, 1.5, 2, 4, 8, 16};
  for (double z : expected) {
    ASSERT_TRUE(Run(mv::kCmdZoomIn));
    EXPECT_DOUBLE_EQ(Z(), z);
  }
  ASSERT_TRUE(Run(mv::kCmdZoomIn));
  EXPECT_DOUBLE_EQ(Z(), 25) << "32 is beyond the limit of an A4 page";
  ASSERT_TRUE(Run(mv::kCmdZoomIn));
  EXPECT_DOUBLE_EQ(Z(), 25);

  // An A0 page allows less.
  Model().GetCell(120, 0, 0)->SetDouble(8410);
  Model().GetCell(121, 0, 0)->SetDouble(11890);
  const double limit = PageLimit();
  ASSERT_LT(limit, 16);
  ASSERT_TRUE(Run(mv::kCmdZoomIn));
  EXPECT_DOUBLE_EQ(Z(), limit);
}

TEST_F(ZoomCommands, ZoomOutStopsAtOnePercent) {
  ASSERT_TRUE(Zoom().SetZoom(0.03));
  EXPECT_EQ(Update(mv::kCmdZoomOut).enabled, 1);
  ASSERT_TRUE(Run(mv::kCmdZoomOut));
  EXPECT_DOUBLE_EQ(Z(), 0.02);
  ASSERT_TRUE(Run(mv::kCmdZoomOut));
  EXPECT_DOUBLE_EQ(Z(), 0.01);
  EXPECT_EQ(Update(mv::kCmdZoomOut).enabled, 0);
  ASSERT_TRUE(Run(mv::kCmdZoomOut));
  EXPECT_DOUBLE_EQ(Z(), 0.01);
}

TEST_F(ZoomCommands, TheSelectedShapeKeepsItsPlaceOnScreen) {
  CMVShape& box = Box(900, 1300, 1300, 1500);
  Select({&box});
  const POINT before = m_view->GetTool().DocToDevice(MVDPoint{1100, 1400}, true);
  ASSERT_TRUE(Run(mv::kCmdZoom75));
  EXPECT_DOUBLE_EQ(Z(), 0.75);
  const POINT after = m_view->GetTool().DocToDevice(MVDPoint{1100, 1400}, true);
  EXPECT_NEAR(after.x, before.x, 1);
  EXPECT_NEAR(after.y, before.y, 1);

  // Without a selection the client centre stays on the same document point.
  m_view->DeselectAll();
  const POINT centre{kClientWidth / 2, kClientHeight / 2};
  const MVDPoint under = m_view->GetTool().DeviceToDoc(centre, true);
  ASSERT_TRUE(Run(mv::kCmdZoom200));
  const POINT now = m_view->GetTool().DocToDevice(under, true);
  EXPECT_NEAR(now.x, centre.x, 1);
  EXPECT_NEAR(now.y, centre.y, 1);
}

TEST_F(ZoomCommands, LastReturnsToThePreviousZoom) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  ASSERT_TRUE(Run(mv::kCmdZoom400));
  Zoom().ApplyZoomText(mv::kZoomTextLast);
  EXPECT_DOUBLE_EQ(Z(), 1.0);
  ASSERT_TRUE(Run(mv::kCmdZoomPrevious));
  EXPECT_DOUBLE_EQ(Z(), 4.0);
}

TEST_F(ZoomCommands, TypedPercentages) {
  Zoom().ApplyZoomText(u"150%");
  EXPECT_DOUBLE_EQ(Z(), 1.5);
  Zoom().ApplyZoomText(u"abc");
  EXPECT_DOUBLE_EQ(Z(), 1.5) << "text that is no number keeps the zoom";
  Zoom().ApplyZoomText(u"");
  EXPECT_DOUBLE_EQ(Z(), 1.0) << "an empty box means 100 %";
  Zoom().ApplyZoomText(u"9000%");
  EXPECT_DOUBLE_EQ(Z(), 25) << "limited";
}

TEST_F(ZoomCommands, ZoomComboChoosesAndShowsTheZoom) {
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&m_host));
  bar.InsertButton(std::make_unique<CMVSToolbarComboBoxButton>(mv::kCmdZoomCombo, -1));
  auto* combo = dynamic_cast<CMVSToolbarComboBoxButton*>(bar.GetButton(0));
  ASSERT_NE(combo, nullptr);
  combo->AddItem(u"150%");
  combo->AddItem(u"Page");
  combo->selection = 0;
  ASSERT_TRUE(m_view->OnCmdMsg(mv::kCmdZoomCombo, CBN_SELENDOK, nullptr, nullptr));
  EXPECT_DOUBLE_EQ(Z(), 1.5);
  ASSERT_TRUE(Run(mv::kCmdZoom75));
  EXPECT_EQ(Update(mv::kCmdZoomCombo).enabled, 1);
  EXPECT_EQ(std::u16string(combo->currentText.GetString()), u"75%") << "the box shows the zoom";
  combo->selection = 1;
  ASSERT_TRUE(m_view->OnCmdMsg(mv::kCmdZoomCombo, CBN_SELENDOK, nullptr, nullptr));
  const RECT page = m_view->GetPageClientRect();
  EXPECT_GE(page.top, 0);
  EXPECT_LE(page.bottom, kClientHeight) << "the whole page";
}

TEST_F(ZoomCommands, WholePageAndPageWidthFitThePage) {
  ASSERT_TRUE(Run(mv::kCmdZoom200));
  const MVDPoint k = m_view->GetTool().m_pixelsPerUnit;
  const double pw = m_view->GetPageWidth() + 4, ph = m_view->GetPageHeight() + 4;
  ASSERT_TRUE(Run(mv::kCmdZoomWholePage));
  // The page fits with some desk round it: its border and shadow show.
  constexpr int kMargin = 8;
  EXPECT_DOUBLE_EQ(Z(), std::min((kClientWidth - 2 * kMargin) / k.x / pw, (kClientHeight - 2 * kMargin) / k.y / ph));
  RECT page = m_view->GetPageClientRect();
  EXPECT_GE(page.left, 2);
  EXPECT_GE(page.top, 2);
  EXPECT_LE(page.right, kClientWidth - 2);
  EXPECT_LE(page.bottom, kClientHeight - 2);

  ASSERT_TRUE(Run(mv::kCmdZoomPageWidth));
  EXPECT_DOUBLE_EQ(Z(), kClientWidth / k.x / pw);
  page = m_view->GetPageClientRect();
  EXPECT_GE(page.left, 0);
  EXPECT_LE(page.right, kClientWidth);
  EXPECT_NEAR(page.left + page.right, kClientWidth, 2) << "centred across";
}

TEST_F(ZoomCommands, AllObjectsFitsTheShapes) {
  Box(300, 400, 500, 500);
  Box(1500, 2500, 1700, 2600);
  ASSERT_TRUE(Run(mv::kCmdZoomAllObjects));
  RECT shapes;
  ASSERT_TRUE(m_view->GetContentsDeviceBounds(shapes));
  EXPECT_GE(shapes.left, 0);
  EXPECT_GE(shapes.top, 0);
  EXPECT_LE(shapes.right, kClientWidth);
  EXPECT_LE(shapes.bottom, kClientHeight);
  // The shapes are taller than wide: their height fills the client's.
  EXPECT_GT(shapes.bottom - shapes.top, kClientHeight * 0.95);

  // A page without shapes keeps the zoom.
  CommandsFixture::TearDown();
  CommandsFixture::SetUp();
  const double before = Z();
  ASSERT_TRUE(Run(mv::kCmdZoomAllObjects));
  EXPECT_DOUBLE_EQ(Z(), before);
}

TEST_F(ZoomCommands, ZoomBoxAndClicks) {
  ASSERT_TRUE(Run(mv::kCmdZoomBox));
  EXPECT_EQ(m_view->GetToolMode(), kToolZoomBox);
  EXPECT_EQ(Update(mv::kCmdZoomBox).checked, 1);

  ASSERT_TRUE(Run(mv::kCmdZoom100));
  // A box half the client's size doubles the zoom and centres its centre.
  const MVDPoint under = m_view->GetTool().DeviceToDoc(POINT{200, 150}, true);
  Zoom().ZoomToRect(40, 30, 360, 270);
  EXPECT_DOUBLE_EQ(Z(), 2.0);
  const POINT now = m_view->GetTool().DocToDevice(under, true);
  EXPECT_NEAR(now.x, kClientWidth / 2, 1);
  EXPECT_NEAR(now.y, kClientHeight / 2, 1);
  // A click zooms one step in around the point.
  Zoom().ZoomToRect(100, 100, 100, 100);
  EXPECT_DOUBLE_EQ(Z(), 4.0);
}

TEST_F(ZoomCommands, RememberedZoomComesBackWithItsPosition) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  const POINT origin = m_view->GetTool().m_deviceOrigin;
  Zoom().RememberZoom();
  EXPECT_FALSE(Zoom().IsRememberedZoomActive());
  ASSERT_TRUE(Run(mv::kCmdZoom200));
  EXPECT_TRUE(Zoom().IsRememberedZoomActive());
  Zoom().RestoreRememberedZoom(true);
  EXPECT_DOUBLE_EQ(Z(), 1.0);
  EXPECT_EQ(m_view->GetTool().m_deviceOrigin.x, origin.x);
  EXPECT_EQ(m_view->GetTool().m_deviceOrigin.y, origin.y);
  EXPECT_FALSE(Zoom().IsRememberedZoomActive());
}

}  // namespace
}  // namespace commandtests
