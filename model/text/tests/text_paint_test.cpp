// Painting a text into a bitmap: a scene compared with our reference image,
// and the rules on what is never drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/tests/dc_test_util.h"
#include "model/text/tests/text_fixture.h"
#include "model/text/text_font_cache.h"

namespace mv::testing {
namespace {

MV_COLOR Rgb(int r, int g, int b) { return MV_COLOR(mv::RgbColorCode(RGB(r, g, b))); }

class TextPaintTest : public TextTest {
 protected:
  static constexpr int kW = 280;
  static constexpr int kH = 150;

  // The text of `paint` framed like its shape, with the given string.
  void Frame(double pinX, double pinY, double w, double h, double angle, std::u16string_view s) {
    Place(*paint, pinX, pinY, w, h, w / 2, h / 2, angle);
    Place(*text, w / 2, h / 2, w, h, w / 2, h / 2);
    text->SetTextString(s.data(), static_cast<std::int32_t>(s.size()));
  }

  // Count of pixels of the device that are not white.
  static int Inked(const dctest::BitmapDevice& device) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += device.Pixel(x, y) != RGB(255, 255, 255);
    return n;
  }

  CIndexDecoder tables;
};

TEST_F(TextPaintTest, SceneMatchesReference) {
  dctest::BitmapDevice device(kW, kH);
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(127, 127, &dc);  // half a pixel per unit
  tool.SetVisibleRect(RECT{0, 0, kW, kH}, false);
  tool.InvalidateVisibleArea();

  // A centred heading, an underlined red run in two sizes, a tab, a
  // struck-through blue run and a light background behind the lines.
  Frame(200, 130, 380, 220, 0, u"Heading\nred Under\tstrike");
  SplitRuns({8, 4, 6, 6});
  text->GetCharacter(0)->SetSize(16);
  text->GetCharacter(0)->SetStyle(CharFormatSet::kBold);
  text->GetCharacter(1)->SetColor(Rgb(200, 0, 0));
  text->GetCharacter(1)->SetSize(10);
  text->GetCharacter(1)->SetStyle(CharFormatSet::kUnderline);
  text->GetCharacter(2)->SetColor(Rgb(200, 0, 0));
  text->GetCharacter(2)->SetSize(14);
  text->GetCharacter(2)->SetStyle(CharFormatSet::kUnderline);
  text->GetCharacter(3)->SetColor(Rgb(0, 0, 200));
  text->GetCharacter(3)->SetSize(10);
  text->GetCharacter(3)->SetStyle(CharFormatSet::kStrikeOut);
  SplitParagraphs({8, 16});
  text->GetParagraph(0)->horizontalAlign.SetByte(1);
  text->GetParagraph(1)->horizontalAlign.SetByte(0);
  text->EditTextBlock().leftMargin.SetDouble(12);
  text->EditTextBlock().topMargin.SetDouble(12);
  text->EditTextBlock().background.SetColor(Rgb(255, 240, 160));
  EXPECT_TRUE(text->Draw(tool, 0));
  ASSERT_EQ(text->Lines().GetCount(), 2);
  // The line of both underlined sizes takes the larger one's metrics, so
  // that its underlines stand at one height.
  EXPECT_EQ(text->Lines().At(1).metrics->size, 14);

  // A second shape turned by 30 degrees, its text turned with it.
  auto turned = std::make_unique<CMVPaint>(&page, 2);
  Place(*turned, 470, 150, 160, 80, 80, 40, std::numbers::pi / 6);
  auto turnedText = CMVText::CreateForPaint(*turned);
  Place(*turnedText, 80, 40, 160, 80, 80, 40);
  turnedText->SetTextString(u"Turned", 6);
  turnedText->GetCharacter(0)->SetColor(Rgb(0, 120, 0));
  turnedText->GetCharacter(0)->SetSize(12);
  EXPECT_TRUE(turnedText->Draw(tool, 0));
  // Out of the visible area: not drawn.
  Place(*turned, 2000, 150, 160, 80, 80, 40);
  EXPECT_FALSE(turnedText->Draw(tool, 0));

  dctest::CompareWithReference(device.bitmap(), kW, kH, "text_scene");
}

// A mirrored shape keeps its text readable: with the block centred in the
// shape, the text is drawn on the very pixels of the unmirrored shape's.
TEST_F(TextPaintTest, MirroredShapeDrawsItsTextUnmirrored) {
  const auto draw = [&](bool flipX, bool flipY) {
    dctest::BitmapDevice device(kW, kH);
    CMVPortDC dc(&tables, device.dc());
    CMVTool tool(254, 254, &dc);  // one pixel per unit
    tool.SetVisibleRect(RECT{0, 0, kW, kH}, false);
    tool.InvalidateVisibleArea();
    Frame(140, 75, 240, 120, 0, u"Left first\nthen the second line");
    text->GetParagraph(0)->horizontalAlign.SetByte(0);
    text->EditTextBlock().verticalAlign.SetByte(0);
    text->GetCharacter(0)->SetStyle(CharFormatSet::kUnderline);
    text->EditTextBlock().background.SetColor(Rgb(255, 240, 160));
    Place(*paint, 140, 75, 240, 120, 120, 60, 0, flipX, flipY);
    EXPECT_TRUE(text->Draw(tool, 0));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(device.Pixel(x, y));
    return pixels;
  };
  const std::vector<COLORREF> plain = draw(false, false);
  // Left-aligned: the ink starts near the block's left side (device x 20).
  int leftmost = kW;
  for (std::size_t i = 0; i < plain.size(); ++i)
    if (plain[i] == RGB(0, 0, 0)) leftmost = std::min(leftmost, static_cast<int>(i % kW));
  EXPECT_LT(leftmost, 40);
  const struct {
    bool flipX, flipY;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) EXPECT_EQ(draw(c.flipX, c.flipY), plain) << c.flipX << c.flipY;
}

TEST_F(TextPaintTest, BulletedListMatchesReference) {
  dctest::BitmapDevice device(kW, kH);
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(127, 127, &dc);  // half a pixel per unit
  tool.SetVisibleRect(RECT{0, 0, kW, kH}, false);
  tool.InvalidateVisibleArea();

  // Three items with a hanging indent: a plain bullet, a large red one, a
  // chevron; the middle item wraps under its own text, not its bullet.
  Frame(280, 150, 520, 260, 0, u"First item\nSecond item wraps onto a next line\nThird");
  SplitParagraphs({11, 35, 5});
  for (std::int32_t i = 0; i < 3; ++i) {
    CMVParaProps& p = *text->GetParagraph(i);
    p.horizontalAlign.SetByte(CMVParaProps::kLeft);
    p.bullet.SetByte(CMVParaProps::kCharBullet);
    p.leftIndent.SetDouble(60);
    p.firstIndent.SetDouble(-40);
  }
  text->GetCharacter(0)->SetSize(14);
  text->GetParagraph(1)->bulletSize.SetShort(150);
  text->GetParagraph(1)->bulletColor.SetColor(Rgb(220, 0, 0));
  text->GetParagraph(2)->bulletChar.SetInt(0x00BB);
  text->EditTextBlock().leftMargin.SetDouble(10);
  text->EditTextBlock().topMargin.SetDouble(10);
  EXPECT_TRUE(text->Draw(tool, 0));
  ASSERT_EQ(text->Lines().GetCount(), 4);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(text->Lines().At(i).x, 10 + 60) << "line " << i;

  // The red bullet stands in front of the second item, left of its text.
  const int textLeft = static_cast<int>((20 + 10 + 60) / 2.0);
  int red = 0, redRight = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (device.Pixel(x, y) == RGB(220, 0, 0)) ++red, redRight = std::max(redRight, x);
  EXPECT_GT(red, 4);
  EXPECT_LT(redRight, textLeft);
  dctest::CompareWithReference(device.bitmap(), kW, kH, "text_bullets");
}

TEST_F(TextPaintTest, WhatIsNeverDrawn) {
  dctest::BitmapDevice device(kW, kH);
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);

  // An empty string draws nothing, whatever its background.
  Frame(100, 60, 150, 80, 0, u"");
  text->EditTextBlock().background.SetColor(Rgb(0, 0, 0));
  EXPECT_FALSE(text->Draw(tool, 1));
  text->DrawOutline(tool);
  EXPECT_EQ(Inked(device), 0);

  // A run without colour is not drawn, not even in an override colour;
  // tabs and line feeds never are.
  Frame(100, 60, 150, 80, 0, u"ab\t\ncd");
  text->EditTextBlock().background.SetColor(MV_COLOR(kColorNone));
  text->GetCharacter(0)->SetColor(MV_COLOR(kColorNone));
  const MV_COLOR red = Rgb(255, 0, 0);
  EXPECT_TRUE(text->DrawText(tool, &red, nullptr));
  EXPECT_EQ(Inked(device), 0);

  // The background covers the lines' box, not the whole frame.
  text->EditTextBlock().background.SetColor(Rgb(0, 200, 0));
  EXPECT_TRUE(text->DrawText(tool, nullptr, nullptr));
  const MVDRect& b = text->GetTextBounds();
  EXPECT_LT(b.right, 140);
  EXPECT_EQ(device.Pixel(30, 25), RGB(0, 200, 0));
  EXPECT_EQ(device.Pixel(170, 30), RGB(255, 255, 255));  // inside the frame, right of the lines
  int other = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) other += device.Pixel(x, y) != RGB(255, 255, 255) && device.Pixel(x, y) != RGB(0, 200, 0);
  EXPECT_EQ(other, 0);
}

TEST_F(TextPaintTest, ShapeDrawsItsTextBlock) {
  dctest::BitmapDevice device(kW, kH);
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);  // one pixel per unit
  tool.SetVisibleRect(RECT{0, 0, kW, kH}, false);
  tool.InvalidateVisibleArea();
  CMVText* block = text.get();
  paint->SetTextBlock(std::move(text));
  // The frame covers device x 25 to 175 and y 20 to 100.
  const auto inked = [&](bool inside) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool in = x >= 25 && x < 175 && y >= 20 && y < 100;
        n += in == inside && device.Pixel(x, y) != RGB(255, 255, 255);
      }
    return n;
  };
  const auto frame = [&](std::u16string_view s) {
    Place(*paint, 100, 60, 150, 80, 75, 40);
    Place(*block, 75, 40, 150, 80, 75, 40);
    block->SetTextString(s.data(), static_cast<std::int32_t>(s.size()));
  };

  frame(u"");
  EXPECT_TRUE(paint->PaintText(tool, 0));
  EXPECT_EQ(inked(true) + inked(false), 0) << "an empty text draws nothing";

  frame(u"Text");
  EXPECT_TRUE(paint->PaintText(tool, 2));
  EXPECT_EQ(inked(true) + inked(false), 0) << "the shadow pass leaves the text to the object's own pass";
  CMVPlaceObject& placed = *paint;
  EXPECT_TRUE(placed.PaintText(tool, 1));
  EXPECT_GT(inked(true), 0);
  EXPECT_EQ(inked(false), 0);
}

TEST_F(TextPaintTest, BeingEditedTextIsLeftToTheEditor) {
  dctest::BitmapDevice device(kW, kH);
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);
  Frame(100, 60, 150, 80, 0, u"edit me");
  text->SetBeingEdited(true);
  EXPECT_FALSE(text->IsVisibleIn(&tool, 1));
  EXPECT_FALSE(text->Draw(tool, 1));
  text->DrawOutline(tool);
  EXPECT_EQ(Inked(device), 0);
  EXPECT_TRUE(text->DrawText(tool, nullptr, nullptr));
  EXPECT_GT(Inked(device), 0);
  text->SetBeingEdited(false);
  EXPECT_TRUE(text->IsVisibleIn(&tool, 1));
  paint->EditMisc().showText.SetBool(false);
  EXPECT_FALSE(text->IsVisibleIn(&tool, 1));
}

TEST_F(TextPaintTest, ClipDrawsOnlyTheLinesItMeets) {
  dctest::BitmapDevice device(kW, kH);
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);
  Frame(100, 60, 150, 100, 0, u"top\nlow");
  text->UpdateLayout();
  const CMVTextLine& first = text->Lines().At(0);
  const CMVTextLine& second = text->Lines().At(1);
  const MVDRect clip(0, second.y + 1, 150, second.y + 2);
  EXPECT_TRUE(text->DrawText(tool, nullptr, &clip));
  // The frame's top-left lies at (25, 10) on the device.
  auto inkedRows = [&](double top, double bottom) {
    int n = 0;
    for (int y = 10 + static_cast<int>(top); y < 10 + static_cast<int>(bottom); ++y)
      for (int x = 0; x < kW; ++x) n += device.Pixel(x, y) != RGB(255, 255, 255);
    return n;
  };
  EXPECT_EQ(inkedRows(first.y, first.y + first.height), 0);
  EXPECT_GT(inkedRows(second.y, second.y + second.height), 0);
}

TEST_F(TextPaintTest, InvalidAreaWidensTheFrame) {
  CMVTool tool(254, 254, nullptr);
  Frame(100, 60, 150, 80, 0, u"x");
  MVDRect r(10, 10, 20, 20);
  text->GetInvalidArea(tool, 1, r);
  EXPECT_EQ(r.left, 10);
  text->GetInvalidArea(tool, 2, r);
  EXPECT_NEAR(r.left, -5.5, 1e-9);
  EXPECT_NEAR(r.bottom, 85.5, 1e-9);
}

}  // namespace
}  // namespace mv::testing
