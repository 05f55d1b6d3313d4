// The toolbar colour button: RGB values of the framework become palette
// colours of the active document where they can, the last pick is kept per
// command, and "More colors" reports what changed.
#include "dialogs/color_menu_button.h"

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/mv_color_dlg.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "platform/user/headless.h"

namespace {

constexpr UINT kFillColorCommand = 35421;

class ColorMenuButtonTest : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_services.document = &m_document;
    mv::RememberedColorMap().clear();
    mv::LastPickedColor() = {};
    m_button.colors = CMVSColorMenuButton::DefaultPalette();
  }
  void TearDown() override {
    CMVSColorMenuButton::ClearColorTables();
    mvtest::DialogTest::TearDown();
  }

  // The palette index of an RGB value, or -1.
  int IndexOf(COLORREF rgb) { return FindPaletteIndex(m_document.GetIndexDecoder().Palette(), rgb); }

  CMVDocument m_document;
  CColorMenuButton m_button{kFillColorCommand, u"Fill Color"};
};

TEST_F(ColorMenuButtonTest, FrameworkColoursBecomePaletteOrRgbColoursAndNone) {
  const MVPalette& palette = m_document.GetIndexDecoder().Palette();
  const COLORREF inPalette = palette[4].GetRGB(nullptr);
  ASSERT_EQ(IndexOf(inPalette), 4);
  EXPECT_EQ(mv::ColorFromFramework(inPalette, &palette).GetCode(), 4u);
  const COLORREF odd = RGB(1, 2, 3);
  ASSERT_LT(IndexOf(odd), 0);
  EXPECT_EQ(mv::ColorFromFramework(odd, &palette).GetCode(), kColorRgb | 0x030201u);
  EXPECT_TRUE(mv::ColorFromFramework(CMVSColorMenuButton::kNoColor, &palette).IsNone());
}

TEST_F(ColorMenuButtonTest, PickedColoursAreRememberedPerCommandAndOnlyOfferedOnesChangeTheColour) {
  // An offered colour that the palette holds is remembered as its index.
  COLORREF offeredInPalette = 0;
  int index = -1;
  for (COLORREF offered : m_button.colors)
    if ((index = IndexOf(offered)) >= 0) {
      offeredInPalette = offered;
      break;
    }
  ASSERT_GE(index, 0);
  m_button.SelectColor(offeredInPalette, FALSE);
  EXPECT_EQ(m_button.GetColor(), offeredInPalette);
  MV_COLOR_WA remembered(kColorRgb, 9, 9);
  CColorMenuButton::GetRememberedColor(kFillColorCommand, remembered);
  EXPECT_EQ(remembered.GetCode(), static_cast<std::uint32_t>(index));
  EXPECT_EQ(remembered.GetTransparency(), 0);

  // A colour the bar does not offer keeps the document colour as it was.
  m_button.SelectColor(RGB(1, 2, 3), FALSE);
  EXPECT_EQ(m_button.GetMVColor().GetCode(), static_cast<std::uint32_t>(index));
  // None is remembered and shown: the button does not keep showing a colour
  // that its command would not apply.
  m_button.SelectColor(CMVSColorMenuButton::kNoColor, FALSE);
  EXPECT_TRUE(m_button.GetMVColor().IsNone());
  EXPECT_EQ(m_button.GetColor(), CMVSColorMenuButton::kNoColor);
  CColorMenuButton::GetRememberedColor(kFillColorCommand, remembered);
  EXPECT_TRUE(remembered.IsNone());

  // Another command has nothing remembered: the output stays.
  MV_COLOR_WA untouched(kColorRgb | 0x123456);
  CColorMenuButton::GetRememberedColor(35420, untouched);
  EXPECT_EQ(untouched.GetCode(), kColorRgb | 0x123456u);
}

TEST_F(ColorMenuButtonTest, SetColorShowsTheColourResolvedAndNamesIt) {
  m_button.SetColor(MV_COLOR_WA(kColorRgb | 0x0000FF));
  EXPECT_EQ(m_button.GetColor(), RGB(255, 0, 0));
  const auto& names = CMVSColorMenuButton::ColorNames();
  ASSERT_EQ(names.count(RGB(255, 0, 0)), 1u);
  EXPECT_FALSE(names.at(RGB(255, 0, 0)).IsEmpty());
  m_button.ClearOfferedColorNames();
  EXPECT_TRUE(CMVSColorMenuButton::ColorNames().at(m_button.colors.front()).IsEmpty());
}

std::function<void(HWND)> g_inDialog;

void RunInDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_inDialog) g_inDialog(FindWindowW(WC_DIALOG, nullptr));
}

TEST_F(ColorMenuButtonTest, OtherColourReportsTheChangesAndCancelChangesNothing) {
  m_button.SetColor(MV_COLOR_WA(kColorRgb | 0x0000FF, 20));
  g_inDialog = [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); };
  SetTimer(nullptr, 0, 1, RunInDialog);
  COLORREF result = 7;
  EXPECT_FALSE(m_button.PickOtherColor(result));
  EXPECT_EQ(result, 7u);
  EXPECT_FALSE(mv::LastPickedColor().valid);
  EXPECT_EQ(m_button.GetMVColor().GetCode(), kColorRgb | 0x0000FFu);

  // Red 255 becomes 10; the transparency stays 20.
  g_inDialog = [](HWND dialog) {
    ::SetDlgItemTextW(dialog, 1265, u"10");
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  };
  SetTimer(nullptr, 0, 1, RunInDialog);
  ASSERT_TRUE(m_button.PickOtherColor(result));
  g_inDialog = nullptr;
  EXPECT_EQ(result, RGB(10, 0, 0));
  const mv::PickedColor& last = mv::LastPickedColor();
  ASSERT_TRUE(last.valid);
  EXPECT_EQ(last.color.GetCode(), kColorRgb | 0x00000Au);
  EXPECT_EQ(last.color.GetFlags(), CColorMenuButton::kColorChanged);
  EXPECT_EQ(last.alpha, 20);
}

}  // namespace
