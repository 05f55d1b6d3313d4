// Caret placement and hit testing on laid-out lines, and the text block's
// hit tests and mapping inside its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/dc/mv_tool.h"
#include "model/text/tests/text_fixture.h"
#include "model/text/text_line_list.h"

namespace mv::testing {
namespace {

void ExpectPoint(const MVDPoint& got, const MVDPoint& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

// Line 0 holds "abcde" and breaks softly at 5; line 1 holds "fg" and its
// paragraph's line feed (ends at 8). Every advance is 10; lines are 10 high.
class CaretLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lines.SetLine(0, 5, 0, 50, 0, 10, nullptr, CMVTextLine::kFirstOfParagraph);
    lines.SetLine(1, 8, 0, 30, 10, 10, nullptr, CMVTextLine::kEndsParagraph);
    lines.SetLine(2, 8, 0, 0, 20, 10, nullptr, CMVTextLine::kEndsParagraph | CMVTextLine::kFirstOfParagraph);
    lines.SetCount(3);
    widths.EnsureSize(8);
    for (int i = 0; i < 8; ++i) widths.At(i) = 10;
  }
  CMVTextLineList lines;
  CMVTextWidthCache widths;
};

TEST_F(CaretLinesTest, SoftBreakBelongsToTheLineTheCallerNames) {
  EXPECT_EQ(lines.FindLine(5, true, 0), 0);
  EXPECT_EQ(lines.FindLine(5, false, 0), 1);
  EXPECT_EQ(lines.FindLine(3, false, 1), 1) << "the scan starts at the given line";
  EXPECT_EQ(lines.FindLine(99, false, 0), 2) << "past the end: the last line";
  ExpectPoint(lines.GetCaretPoint(5, 0, widths), MVDPoint{50, 0});
  ExpectPoint(lines.GetCaretPoint(5, 1, widths), MVDPoint{0, 10});
  ExpectPoint(lines.GetCaretPoint(7, 1, widths), MVDPoint{20, 10});
  ExpectPoint(lines.GetCaretPoint(8, 1, widths), MVDPoint{46, 10});  // right edge with the line feed's 16
  CMVTextLineList one;
  one.SetLine(0, 3, 0, 30, 0, 10, nullptr, 0);
  one.SetCount(1);
  EXPECT_EQ(one.FindLine(99, false, 0), 0);
}

TEST_F(CaretLinesTest, ClicksGoPastACharacterOnlyRightOfItsMidpoint) {
  struct Case {
    const char* name;
    double x, y;
    bool atLineEnd;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"left of the line", -5, 5, false, 0},
      {"on the first midpoint", 5, 5, false, 0},
      {"just past it", 5.1, 5, false, 1},
      {"second midpoint", 15, 5, false, 1},
      {"soft break, right edge", 60, 5, false, 5},
      {"second line start", 0, 15, false, 5},
      {"second line, last midpoint", 16, 15, false, 7},
      {"paragraph end, far right", 80, 15, false, 7},
      {"paragraph end, far right, at line end", 80, 15, true, 8},
      {"above the text: first line", 22, -30, false, 2},
      {"below the text: last line", 5, 400, false, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines.HitTest(MVDPoint{c.x, c.y}, widths, c.atLineEnd).character, c.want);
  }
}

TEST_F(CaretLinesTest, StrictHitNeedsACharacterCell) {
  struct Case {
    const char* name;
    double x, y;
    std::int32_t character, line;
  };
  const Case kCases[] = {
      {"inside the second character", 12, 5, 1, 0},
      {"on a cell's right edge", 20, 5, 1, 0},
      {"second line, first cell", 3, 12, 5, 1},
      {"line feed's allowance", 40, 12, -1, 1},
      {"empty line", 0, 25, -1, 2},
      {"above everything", 5, -1, -1, -1},
      {"below everything", 5, 31, -1, -1},
      {"right of the soft break", 51, 5, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CMVTextLineList::Hit hit = lines.HitTestStrict(MVDPoint{c.x, c.y}, widths);
    EXPECT_EQ(hit.character, c.character);
    EXPECT_EQ(hit.line, c.line);
  }
}

class TextBlockHitTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    Place(*paint, 500, 300, kW, kH, kW / 2, kH / 2);
    Place(*text, kW / 2, kH / 2, kW, kH, kW / 2, kH / 2);
    text->SetTextString(u"Hello world", 11);
    text->UpdateLayout();
  }
  // The page point in the middle of character `i` of the first line.
  MVDPoint CharacterCentre(std::int32_t i, const CMVTool* t = nullptr) {
    const CMVTextLine& line = text->Lines().At(0);
    const double x = line.x + text->Widths().SumWidths(0, i) + text->Widths().At(i) / 2;
    return text->LocalToWorld(MVDPoint{x, line.y + line.height / 2}, t);
  }
  static constexpr double kW = 400, kH = 200;  // wide enough for one line
  CMVTool tool;
};

TEST_F(TextBlockHitTest, MirroredShapeKeepsTheTextReadable) {
  paint->FlipXCell().SetBool(true);
  // x = 10 in the 400-wide block is placed where x = 390 would be unmirrored.
  MVDPoint mirrored{kW - 10, 5};
  text->CMVPlaceObject::LocalToParentPt(mirrored);
  ExpectPoint(text->LocalToParent(MVDPoint{10, 5}), mirrored);
  ExpectPoint(text->ParentToLocal(mirrored), MVDPoint{10, 5});
  // A tool that mirrors too cancels the shape's flip.
  CMVTool mirroring;
  mirroring.m_flipX = true;
  MVDPoint plain{10, 5};
  text->CMVPlaceObject::LocalToParentPt(plain);
  ExpectPoint(text->LocalToParent(MVDPoint{10, 5}, &mirroring), plain);
  // Angles and flips are the shape's; the text's own flip takes no part.
  text->FlipYCell().SetBool(true);
  bool fx = false, fy = false;
  text->FlipsToWorld(fx, fy);
  EXPECT_TRUE(fx);
  EXPECT_FALSE(fy);
  // A character of the mirrored text is still hit where it is placed.
  text->FlipYCell().SetBool(false);
  EXPECT_EQ(text->HitTest(tool, CharacterCentre(1)), text.get());
}

TEST_F(TextBlockHitTest, WhatHitsAndWhatDoesNot) {
  const MVDPoint onE = CharacterCentre(1);
  EXPECT_EQ(text->HitTest(tool, onE), text.get());
  EXPECT_EQ(text->HitTest(tool, MVDPoint{onE.x, onE.y - 500}), nullptr) << "outside the text bounds";

  paint->SetLayer(nullptr, 2);
  document.layers[2].locked = true;
  EXPECT_EQ(text->HitTest(tool, onE), nullptr) << "locked layer";
  EXPECT_EQ(text->HitTestText(tool, onE), text.get()) << "the character test itself still hits";
  EXPECT_EQ(text->IntersectsRect(tool, MVDRect(0, 0, 1000, 1000)), nullptr);
  document.layers[2] = TestLayer{};
  document.layers[2].visible = false;
  EXPECT_FALSE(text->CanBeHit()) << "hidden layer";
  document.layers[2] = TestLayer{};

  paint->EditMisc().showText.SetBool(false);
  EXPECT_EQ(text->HitTest(tool, onE), nullptr) << "hidden text";
  paint->EditMisc().showText.SetBool(true);
  text->SetTextString(u"", 0);
  EXPECT_EQ(text->HitTest(tool, onE), nullptr) << "empty text";
}

TEST_F(TextBlockHitTest, RubberBandMeetsTheLinesOrTheFrame) {
  const MVDRect b = text->GetTextBounds();
  const MVDPoint lineCorner = text->LocalToWorld(MVDPoint{b.left, b.top});
  EXPECT_EQ(text->IntersectsRect(tool, MVDRect(lineCorner.x - 5, lineCorner.y - 5, lineCorner.x + 1, lineCorner.y + 1)),
            text.get());
  EXPECT_EQ(text->IntersectsRect(tool, MVDRect(0, 0, 10, 10)), nullptr);
  // Inside the frame but off the lines: the laid-out text decides.
  const MVDPoint frameCorner = text->LocalToWorld(MVDPoint{kW - 1, kH - 1});
  const MVDRect nearCorner(frameCorner.x - 0.5, frameCorner.y - 0.5, frameCorner.x + 0.5, frameCorner.y + 0.5);
  EXPECT_EQ(text->IntersectsRect(tool, nearCorner), nullptr);
  // An empty text is selected by its frame.
  text->SetTextString(u"", 0);
  const MVDRect overFrameEdge(frameCorner.x - 0.5, frameCorner.y - 0.5, frameCorner.x + 5, frameCorner.y + 5);
  EXPECT_EQ(text->IntersectsRect(tool, overFrameEdge), text.get());
}

TEST_F(TextBlockHitTest, HyperlinkUnderThePoint) {
  SplitRuns({6, 5});
  EXPECT_EQ(text->GetHyperlinkAtPoint(CharacterCentre(7), &tool), 0) << "no run carries a link";
  text->GetCharacter(1)->hyperlink.SetInt(4);
  text->UpdateLayout();
  EXPECT_EQ(text->GetHyperlinkAtPoint(CharacterCentre(7), &tool), 4);
  EXPECT_EQ(text->GetHyperlinkAtPoint(CharacterCentre(1), &tool), 0);
  const MVDPoint below = text->LocalToWorld(MVDPoint{10, text->GetTextBounds().bottom + 30});
  EXPECT_EQ(text->GetHyperlinkAtPoint(below, &tool), 0);
}

TEST_F(TextBlockHitTest, ClickInsideTheBlockUnderEdit) {
  struct Case {
    const char* name;
    MVDPoint local;
    bool inside;
  };
  const Case kCases[] = {
      {"middle", {kW / 2, kH / 2}, true},   {"right edge", {kW, kH - 1}, true},
      {"right of it", {kW + 0.5, 20}, false}, {"left of it", {-0.5, 20}, false},
      {"below", {50, kH + 1}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text->IsPointInTextArea(text->LocalToWorld(c.local), nullptr) != nullptr, c.inside);
  }
}

TEST_F(TextBlockHitTest, WorldAngleFollowsTheShape) {
  Place(*paint, 500, 300, kW, kH, kW / 2, kH / 2, std::numbers::pi / 6);
  text->AngleCell().SetDouble(std::numbers::pi / 6);
  EXPECT_NEAR(text->GetWorldAngle(nullptr), std::numbers::pi / 3, 1e-12);
  CMVTool mirroring;
  mirroring.m_flipX = true;
  EXPECT_NEAR(text->GetWorldAngle(&mirroring), -std::numbers::pi / 3, 1e-12);
  text->AngleCell().SetDouble(std::numbers::pi);
  EXPECT_NEAR(text->GetWorldAngle(nullptr), -5 * std::numbers::pi / 6, 1e-9) << "reduced to -pi..pi";
}

}  // namespace
}  // namespace mv::testing
