#include "platform/controls/common_dialogs.h"
#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

class ColorFontDialogTest : public ControlTest {
 protected:
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    ControlTest::TearDown();
  }
  static HWND Dialog() { return FindWindowW(WC_DIALOG, nullptr); }
  void WhenShown(std::function<void(HWND)> probe) {
    OnParent() = [probe](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_APP) return std::nullopt;
      if (HWND d = Dialog()) probe(d);
      return 0;
    };
    PostMessageW(m_parent, WM_APP, 0, 0);
  }
  static void Alt(UINT vk) {
    input::KeyDown(VK_MENU);
    input::Key(vk);
    input::KeyUp(VK_MENU);
  }
};

TEST_F(ColorFontDialogTest, ColorBySwatchClickOrTypedValues) {
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = m_parent;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  cc.rgbResult = RGB(0, 0, 255);
  WhenShown([](HWND dialog) {
    // The initial colour's swatch has the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kColorBasic + 28));
    const POINT p = Centre(GetDlgItem(dialog, kColorBasic + 8));  // red
    input::Click(p.x, p.y);
    input::Key(VK_RETURN);
  });
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));

  // Typed values, added to the custom colours; Cancel keeps the custom ones.
  Alt('G');
  input::Text(u"200");
  Alt('A');
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(custom[0], RGB(255, 200, 0));
  EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));

  Alt('R');
  input::Text(u"12");
  Alt('U');
  input::Text(u"34");
  input::Key(VK_RETURN);
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(12, 0, 34));
}

TEST_F(ColorFontDialogTest, FontFromTheListsAndTypedSize) {
  LOGFONTW lf{};
  lf.lfHeight = -16;  // 12 points at 96 dpi
  lf.lfWeight = FW_NORMAL;
  std::u16string face;
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = m_parent;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  WhenShown([&](HWND dialog) {
    char16_t text[LF_FACESIZE] = {};
    GetDlgItemTextW(dialog, kFontFace, text, LF_FACESIZE);
    face = text;
    EXPECT_EQ(GetDlgItemInt(dialog, kFontSize, nullptr, FALSE), 12u);
    Alt('Y');
    input::Key(VK_DOWN);
    input::Key(VK_DOWN);  // Bold
    Alt('U');
    Alt('S');
    input::Text(u"14");
    input::Key(VK_RETURN);
  });
  ASSERT_TRUE(ChooseFontW(&cf));
  EXPECT_FALSE(face.empty());
  EXPECT_EQ(std::u16string(lf.lfFaceName), face);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_FALSE(lf.lfItalic);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(cf.iPointSize, 140);
  EXPECT_EQ(cf.nFontType & (BOLD_FONTTYPE | ITALIC_FONTTYPE), BOLD_FONTTYPE);

  // A size outside the limits is refused.
  cf.Flags |= CF_LIMITSIZE;
  cf.nSizeMin = 8;
  cf.nSizeMax = 20;
  std::vector<std::u16string> messages;
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    messages.push_back(r.text);
    return IDOK;
  });
  Alt('S');
  input::Text(u"40");
  input::Key(VK_RETURN);
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(ChooseFontW(&cf));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"Size must be between 8 and 20 points.");
  cf.nSizeMax = 4;
  EXPECT_FALSE(ChooseFontW(&cf));
  EXPECT_EQ(CommDlgExtendedError(), CFERR_MAXLESSTHANMIN);
}

}  // namespace
}  // namespace mv::testing
