// The framework's colour dialog: the colour conversions, the picker
// surfaces, and the dialog driven by scripted input.
#include "uiframework/mvs_color_dialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_color_conversions.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

TEST(ColorConversions, RgbToHlsOfKnownColours) {
  struct Case {
    COLORREF color;
    double hue, saturation, lightness;
  } cases[] = {
      {RGB(255, 0, 0), 0, 1, 0.5},           {RGB(0, 255, 255), 0.5, 1, 0.5}, {RGB(0, 255, 0), 1.0 / 3, 1, 0.5},
      {RGB(0, 0, 0), 0, 0, 0},               {RGB(255, 255, 255), 0, 0, 1},   {RGB(255, 0, 255), 5.0 / 6, 1, 0.5},
  };
  for (const Case& c : cases) {
    double h, s, l;
    RgbToHls(c.color, h, s, l);
    EXPECT_NEAR(h, c.hue, 1e-9) << std::hex << c.color;
    EXPECT_NEAR(s, c.saturation, 1e-9) << std::hex << c.color;
    EXPECT_NEAR(l, c.lightness, 1e-9) << std::hex << c.color;
  }
}

TEST(ColorConversions, HlsBackToRgbTruncates) {
  EXPECT_EQ(HlsToRgbDegrees(200, 0.5, 0), RGB(127, 127, 127));
  EXPECT_EQ(HlsToRgbDegrees(0, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(HlsToRgbDegrees(0, 0.5, 1), RGB(255, 0, 0));
  EXPECT_EQ(HlsToRgbDegrees(240, 0.5, 1), RGB(0, 0, 255));
  EXPECT_EQ(HlsToRgb(0, 0.5, 1), RGB(255, 0, 0));
  // Channels are truncated: cyan's green comes out a hair below 1.
  EXPECT_EQ(HlsToRgb(0.5, 0.5, 1), RGB(0, 254, 255));
  for (COLORREF c : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0), RGB(255, 255, 255)}) {
    double h, s, l;
    RgbToHls(c, h, s, l);
    EXPECT_EQ(HlsToRgb(h, l, s), c) << std::hex << c;
  }
  EXPECT_DOUBLE_EQ(ByteToUnit(255), 1.0);
  EXPECT_EQ(UnitToByte(1.0), 255);
  EXPECT_EQ(UnitToByte(0.5), 128);
}

class ColorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mv::SetScreenSize(480, 360);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return IDOK;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    mvtest::ResetAll();
  }

  // A picker of `mode` on a bare window of the given client size.
  static void MakePicker(CMVSColorPickerCtrl& picker, int mode, int width, int height, CWnd& parent) {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    picker.SetMode(mode);
    ASSERT_TRUE(picker.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                parent.GetSafeHwnd(), reinterpret_cast<HMENU>(100)));
  }

  static void ClickClient(CWnd& wnd, CPoint point) {
    ::ClientToScreen(wnd.GetSafeHwnd(), &point);
    mv::input::Click(point.x, point.y);
    mv::PumpMessages();
  }

  std::vector<std::u16string> boxes;
};

TEST_F(ColorDialog, HexagonPaletteAndGreyStripCells) {
  CWnd parent;
  CMVSColorPickerCtrl small;
  MakePicker(small, CMVSColorPickerCtrl::kHexagonPalette, 13, 13, parent);
  small.BuildCells();
  ASSERT_EQ(small.Cells().size(), 127u);
  EXPECT_EQ(small.Cells()[0]->size, 2) << "a 13-pixel square gives cells of size 2";
  EXPECT_EQ(small.Cells()[0]->color, RGB(255, 255, 255));
  // The innermost ring has lightness 6/7 + 0.1 before the channels snap.
  double h, s, l;
  RgbToHls(small.Cells()[1]->color, h, s, l);
  EXPECT_GT(l, 0.85);

  CWnd parent2;
  CMVSColorPickerCtrl greys;
  MakePicker(greys, CMVSColorPickerCtrl::kGreyStrip, 215, 40, parent2);
  greys.BuildCells();
  ASSERT_EQ(greys.Cells().size(), 17u);
  EXPECT_EQ(greys.Cells()[0]->color, RGB(255, 255, 255));
  EXPECT_EQ(greys.Cells()[16]->color, RGB(0, 0, 0));
  EXPECT_EQ(greys.Cells()[4]->color, RGB(192, 192, 192)) << "195 snaps to 192";
  // Clicking a grey reports its level after the round trip of both conversions.
  struct Case {
    int cell, reported;
  } cases[] = {{5, 179}, {11, 89}, {14, 44}, {1, 240}, {0, 255}, {16, 0}};
  for (const Case& c : cases) {
    const CMVSColorHexagon& cell = *greys.Cells()[c.cell];
    ClickClient(greys, CPoint(cell.x, cell.y));
    EXPECT_EQ(greys.color, cell.color);
    EXPECT_EQ(HlsToRgbDegrees(greys.hue, greys.lightness, greys.saturation), RGB(c.reported, c.reported, c.reported))
        << "cell " << c.cell;
  }
}

TEST_F(ColorDialog, SpectrumDragWithCtrlOrShiftKeepsOneAxis) {
  CWnd parent;
  CMVSColorPickerCtrl spectrum;
  MakePicker(spectrum, CMVSColorPickerCtrl::kSpectrum, 200, 100, parent);
  ClickClient(spectrum, CPoint(50, 50));
  EXPECT_DOUBLE_EQ(spectrum.hue, 0.25);
  EXPECT_DOUBLE_EQ(spectrum.saturation, 0.5);
  EXPECT_EQ(spectrum.color, HlsToRgb(0.25, 0.5, 0.5));

  mv::input::KeyDown(VK_CONTROL);
  ClickClient(spectrum, CPoint(150, 20));
  mv::input::KeyUp(VK_CONTROL);
  EXPECT_DOUBLE_EQ(spectrum.hue, 0.25) << "Ctrl keeps the hue";
  EXPECT_DOUBLE_EQ(spectrum.saturation, 0.8);

  mv::input::KeyDown(VK_SHIFT);
  ClickClient(spectrum, CPoint(150, 90));
  mv::input::KeyUp(VK_SHIFT);
  EXPECT_DOUBLE_EQ(spectrum.hue, 0.75);
  // Shift keeps the marker's row, which is truncated to whole pixels.
  EXPECT_NEAR(spectrum.saturation, 0.8, 0.0101) << "Shift keeps the saturation";
  const double kept = spectrum.saturation;

  // Arrow keys step by 0.05 and stop at the ends.
  ::SetFocus(spectrum.GetSafeHwnd());
  mv::input::Key(VK_RIGHT);
  mv::input::Key(VK_UP);
  mv::PumpMessages();
  EXPECT_NEAR(spectrum.hue, 0.8, 1e-9);
  EXPECT_NEAR(spectrum.saturation, kept + 0.05, 1e-9);
}

// The standard page, the custom page and the sample agree on a colour
// picked anywhere; OK hands it back.
TEST_F(ColorDialog, PickedColourReachesEveryPageAndTheResult) {
  CMVSColorDialog dialog(RGB(255, 0, 0));
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  mv::PumpMessages();
  CColorPage1& standard = *dialog.standardPage;
  ASSERT_TRUE(standard.hexagons.GetSafeHwnd());
  EXPECT_EQ(standard.hexagons.color, RGB(255, 0, 0));
  EXPECT_EQ(dialog.sample.secondColor, RGB(255, 0, 0));

  standard.hexagons.BuildCells();
  const CMVSColorHexagon& cell = *standard.hexagons.Cells()[40];
  ClickClient(standard.hexagons, CPoint(cell.x, cell.y));
  EXPECT_EQ(dialog.newColor, cell.color);
  EXPECT_EQ(dialog.sample.color, cell.color);
  CColorPage2& custom = *dialog.customPage;
  EXPECT_EQ(custom.red, GetRValue(cell.color));
  EXPECT_EQ(custom.green, GetGValue(cell.color));
  EXPECT_EQ(custom.blue, GetBValue(cell.color));

  // The custom page: typing into the blue field changes the colour.
  ASSERT_TRUE(dialog.sheet->SetActivePage(1));
  mv::PumpMessages();
  ASSERT_TRUE(custom.GetSafeHwnd());
  EXPECT_EQ(custom.GetDlgItemInt(16964), GetRValue(cell.color));
  custom.SetDlgItemText(16966, u"17");
  mv::PumpMessages();
  const COLORREF typed = RGB(GetRValue(cell.color), GetGValue(cell.color), 17);
  EXPECT_EQ(dialog.newColor, typed);
  EXPECT_EQ(standard.hexagons.color, typed);

  // A value over 255 is refused with the validation message; nothing changes.
  custom.SetDlgItemText(16964, u"300");
  mv::PumpMessages();
  EXPECT_FALSE(boxes.empty());
  EXPECT_EQ(dialog.newColor, typed);

  // The spectrum sets hue and saturation; the fields follow.
  custom.SetDlgItemText(16964, u"0");
  mv::PumpMessages();
  ClickClient(custom.spectrum, CPoint(0, 0));
  EXPECT_EQ(custom.hue, 0);
  EXPECT_EQ(custom.saturation, 255);
  EXPECT_EQ(dialog.newColor, HlsToRgb(custom.spectrum.hue, custom.spectrum.lightness, custom.spectrum.saturation));
  const COLORREF chosen = dialog.newColor;
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  mv::PumpMessages();
  EXPECT_EQ(dialog.GetColor(), chosen);
  dialog.DestroyWindow();
}

TEST_F(ColorDialog, LooksAsBefore) {
  CMVSColorDialog dialog(RGB(27, 90, 221));
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  mvtest::ExpectScreenAsBefore("color_dialog_standard.png");
  ASSERT_TRUE(dialog.sheet->SetActivePage(1));
  mvtest::ExpectScreenAsBefore("color_dialog_custom.png");
  dialog.DestroyWindow();
}

}  // namespace
