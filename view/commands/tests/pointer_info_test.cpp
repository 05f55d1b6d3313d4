// The status bar's texts for the pointer, the selection and the eyedropper.
#include <gtest/gtest.h>

#include <optional>

#include "view_commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "platform/user/user.h"
#include "view/commands/pointer_info.h"

namespace commandtests {
namespace {

std::optional<mv::StatusTexts> g_shown;
void Show(const mv::StatusTexts& texts) { g_shown = texts; }

class PointerInfo : public CommandsFixture {
 protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    Model().SetMeasurementUnit(8);  // millimetres
    g_shown.reset();
    mv::SetStatusTextSink(Show);
  }
  void TearDown() override {
    mv::SetStatusTextSink(nullptr);
    CommandsFixture::TearDown();
  }
  CPointerInfo& Info() { return *m_view->FindExtension<CPointerInfo>(); }
};

TEST_F(PointerInfo, PointerWithNothingSelected) {
  const MVDPoint p{125, 300};
  Info().FormatPointerInfo(&p);
  ASSERT_TRUE(g_shown);
  EXPECT_EQ(*g_shown->pointer, u"Mouse: [ 12.50, 30 ]");
  EXPECT_EQ(*g_shown->selection, u"");
  EXPECT_EQ(*g_shown->identifier, u"");
  EXPECT_FALSE(g_shown->swatch);

  // Without a point (activation, idle) the pointer pane keeps its text.
  Info().FormatPointerInfo(nullptr);
  EXPECT_FALSE(g_shown->pointer);
}

// Near zero the pointer reads in the pane's two decimals: no exponent, no
// minus sign on a zero.
TEST_F(PointerInfo, PointerNearZeroReadsAsPlainDecimals) {
  struct Case {
    MVDPoint at;  // tenths of a millimetre
    const char16_t* shown;
  };
  const Case cases[] = {
      {{-0.04, 0.049}, u"Mouse: [ 0, 0 ]"},
      {{-0.5, 0.5}, u"Mouse: [ -0.05, 0.05 ]"},
      {{-0.9, 0.99}, u"Mouse: [ -0.09, 0.10 ]"},
      {{-1, 2.5}, u"Mouse: [ -0.10, 0.25 ]"},
  };
  for (const Case& c : cases) {
    Info().FormatPointerInfo(&c.at);
    ASSERT_TRUE(g_shown);
    EXPECT_EQ(*g_shown->pointer, c.shown);
  }
}

TEST_F(PointerInfo, SelectedShapeShowsSizeAngleAndIdentifier) {
  CMVShape& box = Box(100, 100, 500, 300);
  Select({&box});
  Info().FormatPointerInfo(nullptr);
  EXPECT_EQ(*g_shown->selection, u"Width: 40,  Height: 20,  Angle: 0\u00b0");
  const std::string id = "ID: " + std::to_string(box.GetId());
  EXPECT_EQ(*g_shown->identifier, std::u16string(id.begin(), id.end()));

  // Rotating shows only the angle.
  m_view->SetMouseOperation(40);
  Info().FormatPointerInfo(nullptr);
  EXPECT_EQ(*g_shown->selection, u"Angle: 0\u00b0");

  // Resizing (a captured drag other than a move) leaves the angle out; moving keeps it.
  ::SetCapture(m_view->GetSafeHwnd());
  m_view->SetMouseOperation(42);
  Info().FormatPointerInfo(nullptr);
  EXPECT_EQ(*g_shown->selection, u"Width: 40,  Height: 20");
  m_view->SetMouseOperation(46);
  Info().FormatPointerInfo(nullptr);
  EXPECT_EQ(*g_shown->selection, u"Width: 40,  Height: 20,  Angle: 0\u00b0");
  ::ReleaseCapture();
  m_view->SetMouseOperation(0);
}

TEST_F(PointerInfo, SelectedGuideShowsItsPlaceWithoutIdentifier) {
  auto made = CMVGuide::CreateGuide(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), 250, 0, 0);
  CMVServiceObj& guide = Model().AddServiceObject(std::move(made), Page(), -1);
  m_view->DeselectAll();
  m_view->AddEntry(&guide);
  Info().FormatPointerInfo(nullptr);
  EXPECT_EQ(*g_shown->selection, u"X: 25, Y: 0, Angle:0\u00b0");
  EXPECT_EQ(*g_shown->identifier, u"");
}

TEST_F(PointerInfo, EyedropperShowsThePixelAndItsColour) {
  m_view->SetToolMode(kToolEyedropper);
  m_view->RedrawAll();
  const MVDPoint p = m_view->GetTool().DeviceToDocPoint(MVDPoint{5.5, 12.5}, true);
  Info().FormatPointerInfo(&p);
  EXPECT_EQ(*g_shown->pointer, u"Mouse [ 0005, 0012 ] pix");
  ASSERT_TRUE(g_shown->swatch);
  const COLORREF c = *g_shown->swatch;
  const std::string expected =
      "R:" + std::to_string(GetRValue(c)) + " G:" + std::to_string(GetGValue(c)) + " B:" + std::to_string(GetBValue(c));
  EXPECT_EQ(*g_shown->selection, std::u16string(expected.begin(), expected.end()));
  // Without a point the colour pane stays.
  Info().FormatPointerInfo(nullptr);
  EXPECT_FALSE(g_shown->selection);
}

TEST_F(PointerInfo, MouseMovesUpdateThePointerPane) {
  ::SendMessage(m_view->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  ASSERT_TRUE(g_shown);
  const MVDPoint p = m_view->GetTool().DeviceToDoc(POINT{100, 100}, true);
  Info().FormatPointerInfo(&p);
  const std::u16string direct = *g_shown->pointer;
  ::SendMessage(m_view->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  EXPECT_EQ(*g_shown->pointer, direct);
}

}  // namespace
}  // namespace commandtests
