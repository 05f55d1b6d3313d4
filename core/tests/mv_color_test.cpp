#include "core/mv_color.h"

#include <gtest/gtest.h>

namespace {

TEST(MVColorTest, TextFormsBothWays) {
  struct Case {
    const char* name;
    std::u16string text;
    std::uint32_t start;
    std::uint32_t want;
    std::u16string printed;
  };
  const Case kCases[] = {
      {"switched-off index", u"-5", 0, 0x80000005, u"-5"},
      {"minus zero is index 0 off", u"-0", 0, 0x80000000, u"-0"},
      {"large number is a COLORREF", u"300", 0, 0x1000012C, u"_RGB(44;1;0)"},
      {"index", u" 17", 0, 17, u"17"},
      {"lower-case rgb with blanks", u"  rgb(10;20;30)  ", 0, 0x101E140A, u"_RGB(10;20;30)"},
      {"rgb low bytes, no clamp", u"_RGB(256;1;2)", 0, 0x10020100, u"_RGB(0;1;2)"},
      {"cmyk modulo 101", u"_CMYK(0;0;0;150)", 0, 0x20000000 | 49u << 21, u"_CMYK(0;0;0;49)"},
      {"cmyk without underscore", u"cmyk(1;2;3;4)", 0, 0x20000000 | 1 | 2 << 7 | 3 << 14 | 4 << 21, u"_CMYK(1;2;3;4)"},
      {"word keeps code, switches off", u"blue", 0x10000005, 0x90000005, u"_RGB(5;0;0)"},
      {"rgb missing a number", u"RGB(1;2)", 3, 0x80000003, u"-3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MV_COLOR col(c.start);
    col.ParseText(c.text);
    EXPECT_EQ(col.GetCode(), c.want);
    EXPECT_EQ(col.FormatText(), c.printed);
  }
  EXPECT_EQ(MV_COLOR(0x40000007).FormatText(), u"Texture");
}

TEST(MVColorTest, SettersClampAndReduce) {
  MV_COLOR c;
  c.SetFromIndex(-5);
  EXPECT_EQ(c.GetCode(), 0x80000005u);
  c.SetFromIndex(300);
  EXPECT_EQ(c.GetCode(), 44u);
  c.SetRGB(-3, 300, 7);
  EXPECT_EQ(c.GetCode(), 0x1007FF00u);
  c.SetCMYKClamped(-1, 150, 50, 100);
  EXPECT_EQ(c.GetCyan(), 0);
  EXPECT_EQ(c.GetMagenta(), 100);
  EXPECT_EQ(c.GetYellow(), 50);
  c.SetNone(true);
  c.SetRed(9);
  EXPECT_TRUE(c.IsRGB());
  EXPECT_FALSE(c.IsNone());
  EXPECT_EQ(c.GetRed(), 9);
  MV_COLOR idx(12);
  idx.SetBlue(4);
  EXPECT_EQ(idx.GetCode(), 0x10040000u) << "index becomes RGB black first";
  MV_COLOR rgb(0x10000000);  // black
  rgb.SetCyan(10);
  EXPECT_TRUE(rgb.IsCMYK());
  EXPECT_EQ(rgb.GetBlack(), 100);
  EXPECT_EQ(rgb.GetCyan(), 10);
}

TEST(MVColorTest, CmykRgbConversions) {
  EXPECT_EQ(CmykToRgb(100), 0xFFFF01u) << "C=100 gives R=1";
  EXPECT_EQ(CmykToRgb(100u << 21), 0x010101u) << "pure black is 1;1;1";
  const std::uint32_t blue = RgbToCmyk(0x00FF0000);
  EXPECT_EQ(blue & 0x7F, 100u);
  EXPECT_EQ((blue >> 7) & 0x7F, 100u);
  EXPECT_EQ((blue >> 14) & 0x7F, 0u);
  EXPECT_EQ((blue >> 21) & 0x7F, 0u);
  EXPECT_EQ(RgbToCmyk(0), 100u << 21);
  EXPECT_EQ(RgbToCmyk(0xFFFFFF), 0u);
}

TEST(MVColorTest, CmykColoursResolveToRgb) {
  struct Case {
    int c, m, y, k;
    int r, g, b;
  };
  // Each component and black scale by 2.55 and truncate: 100 % is 254.
  const Case kCases[] = {{0, 0, 0, 0, 255, 255, 255},       {100, 0, 0, 0, 1, 255, 255},
                         {0, 100, 100, 0, 255, 1, 1},       {0, 0, 0, 100, 1, 1, 1},
                         {100, 100, 100, 100, 0, 0, 0},     {50, 0, 0, 0, 128, 255, 255},
                         {0, 0, 0, 50, 128, 128, 128},      {20, 40, 60, 10, 179, 128, 77}};
  for (const Case& c : kCases) {
    MV_COLOR colour;
    colour.SetCMYK(c.c, c.m, c.y, c.k);
    SCOPED_TRACE(::testing::Message() << c.c << " " << c.m << " " << c.y << " " << c.k);
    const COLORREF expected = static_cast<COLORREF>(c.r | c.g << 8 | c.b << 16);
    EXPECT_EQ(colour.GetRgbOfCmyk(), expected);
    EXPECT_EQ(colour.GetRGB(), expected);
  }
}

TEST(MVColorTest, Arithmetic) {
  struct Case {
    const char* name;
    std::uint32_t a, b;
    bool add;
    std::uint32_t want;
  };
  const Case kCases[] = {
      {"rgb add saturates", 0x100000C8, 0x10000A64, true, 0x10000AFF},
      {"rgb subtract floors at zero", 0x100A0A0A, 0x10000014, false, 0x100A0A00},
      {"index add wraps", 250, 10, true, 4},
      {"index subtract wraps", 3, 5, false, 254},
      {"other switched off changes nothing", 0x10000001, 0x90000002, true, 0x10000001},
      {"mixed kinds change nothing", 5, 0x10000001, true, 5},
      {"switched-off left takes the other", 0x90000001, 0x10000002, true, 0x10000002},
      {"cmyk result stays cmyk", 0x20000000 | 100u << 21, 0x10000001, true, 0x20000000 | RgbToCmyk(0x010102)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MV_COLOR a(c.a);
    if (c.add) a.Add(MV_COLOR(c.b)); else a.Subtract(MV_COLOR(c.b));
    EXPECT_EQ(a.GetCode(), c.want);
  }
}

TEST(MVColorTest, ResolutionAndPalette) {
  MVPalette palette;
  LoadDefaultPalette(palette);
  EXPECT_EQ(palette[1].GetCode(), 0x100000FFu);
  EXPECT_EQ(palette[16].GetRGB(), 0xA0FFFFu) << "red FF, green FF, blue A0";
  EXPECT_EQ(palette[24].GetRGB(), 0xFF00FFu) << "second half of the block: green reversed, blue FF";
  EXPECT_EQ(palette[128].GetRGB(), 0x00FF00u) << "red 00 first, green FF, blue 00";
  EXPECT_EQ(palette[135].GetRGB(), 0u);
  EXPECT_EQ(palette[255].GetRGB(), 0xEFEFEFu);

  EXPECT_EQ(MV_COLOR(7).GetRGB(), 0x070707u) << "grey without a palette";
  EXPECT_EQ(MV_COLOR(1).GetRGB(palette.data()), 0x0000FFu);
  EXPECT_EQ(MV_COLOR(0x80000001).GetRGB(palette.data()), kNoDeviceColor);
  EXPECT_EQ(MV_COLOR(0x40000001).GetNumber(), -1);
  EXPECT_EQ(MV_COLOR(0x80000009).GetNumber(), 9);

  // An index above 255 from a file never reads past the palette.
  const MV_COLOR outside(0x0FFFFF01);
  EXPECT_EQ(outside.GetRGB(palette.data()), 0x0000FFu);
  EXPECT_EQ(outside.GetRed(palette.data()), 0xFF);
  EXPECT_EQ(PaletteIndexOf(palette, outside), 1);

  EXPECT_EQ(NearestPaletteIndex(palette, 0), 0) << "black's first occurrence";
  EXPECT_EQ(FindPaletteIndex(palette, 0xEFEFEF), 255);
  EXPECT_EQ(FindPaletteIndex(palette, 0x123456), -1);
  EXPECT_EQ(NearestPaletteIndex(palette, 0x0000FE), 1);
  EXPECT_EQ(PaletteIndexOf(palette, MV_COLOR(0x100000FE)), 1);

  EXPECT_EQ(MV_COLOR(1).GetCyan(palette.data()), 0);
  EXPECT_EQ(MV_COLOR(1).GetMagenta(palette.data()), 100);
  EXPECT_EQ(MV_COLOR(0x20000064).GetRed(palette.data()), 1);
  EXPECT_EQ(MV_COLOR(0x40000064).GetRed(palette.data()), 0) << "texture has no channels";

  palette[3].SetUsage(1);
  MVPalette other;
  CopyPalette(other, &palette);
  CopyPalette(other, nullptr);
  EXPECT_EQ(other[3].GetCode(), palette[3].GetCode());
  EXPECT_EQ(other[3].GetUsage(), 0);
  ResetPaletteUsage(palette);
  EXPECT_EQ(palette[3].GetUsage(), 0);
}

TEST(MVColorTest, TransparencyVariant) {
  MV_COLOR_WA wa(0x10000001, 40, 3);
  const MV_COLOR& base = wa;
  EXPECT_EQ(base.GetTransparency(), 40);
  MV_COLOR_WA copy = wa;
  EXPECT_EQ(copy.GetFlags(), 3);
  MV_COLOR plain(5);
  plain.SetTransparency(50);
  EXPECT_EQ(plain.GetTransparency(), 0);
}

}  // namespace
