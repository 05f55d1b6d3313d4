// A paint object's text block on a document's page: copies and clones take
// it along, styles and scaling reach it, an unfilled object's text casts the
// shadow, and the view's text-or-object choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/dependency_graph.h"
#include "core/number_text.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_obj_container.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"

namespace {

class PaintTextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CMVText::RegisterTextBlockMaker();
    page = &doc.AddPage(u"Page-1");
  }
  void TearDown() override { mv::RegisterTextBlockMaker(nullptr); }

  // A 100 x 50 rectangle centred on (x, y) holding `words`.
  CMVShape& Box(double x, double y, std::u16string_view words) {
    auto made = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), x, y, 100, 50);
    made->AddRectangleGeometry(x - 50, y - 25, x + 50, y + 25);
    CMVShape& shape = static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
    if (!words.empty()) TextOf(shape).SetTextString(words.data(), static_cast<std::int32_t>(words.size()));
    return shape;
  }
  static CMVText& TextOf(CMVPaint& paint) { return *static_cast<CMVText*>(paint.EnsureTextBlock()); }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(PaintTextBlockTest, ClonesAndCopiesTakeTheTextAlong) {
  CMVShape& source = Box(100, 100, u"Keep me");
  TextOf(source).GetCharacter(0)->SetSize(24);
  TextOf(source).GetParagraph(0)->horizontalAlign.SetByte(CMVParaProps::kLeft);

  std::unique_ptr<CMVCommonObj> made = source.Clone(page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_NE(made, nullptr);
  auto* clone = static_cast<CMVShape*>(made->AsPaint());
  CMVText* copied = clone->GetTextBlockIfAny();
  ASSERT_NE(copied, nullptr) << "the clone has a text block";
  EXPECT_NE(copied, source.GetTextBlockIfAny()) << "its own, not the source's";
  EXPECT_EQ(copied->GetOwningPaint(), clone);
  EXPECT_EQ(copied->GetString(), u"Keep me");
  EXPECT_EQ(copied->GetCharacter(0)->GetSize(), 24);
  EXPECT_EQ(copied->GetParagraph(0)->horizontalAlign.GetByte(), CMVParaProps::kLeft);
  // Placed and recompiled as the document places copies, the copy's text
  // follows the copy, not its source.
  CMVPaint& placed = doc.AddObject(std::unique_ptr<CMVPaint>(static_cast<CMVPaint*>(made.release())), *page, -1, nullptr);
  clone = static_cast<CMVShape*>(&placed);
  mv::RecompileCopyFormulas(*clone, &source, nullptr);
  ASSERT_TRUE(copied->WidthCell().HasFormula());
  doc.BeginChange(true);
  clone->SetWidth(doc.GetRecordingUndo(), 300);
  source.SetWidth(doc.GetRecordingUndo(), 400);
  (void)doc.EndChange(false);
  EXPECT_DOUBLE_EQ(copied->GetWidth(), 300);
  EXPECT_DOUBLE_EQ(TextOf(source).GetWidth(), 400);
  copied->SetTextString(u"Changed", -1);
  EXPECT_EQ(TextOf(source).GetString(), u"Keep me") << "editing the copy leaves the source";

  // The settings copy takes the text too; a copy from an object without
  // text leaves none behind.
  CMVShape& plain = Box(300, 100, u"");
  plain.DeleteTextBlock(0);
  CMVShape& target = Box(500, 100, u"");
  target.DeleteTextBlock(0);
  target.CopyPropertiesFrom(source);
  ASSERT_NE(target.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(target.GetTextBlockIfAny()->GetString(), u"Keep me");
  target.CopyFrom(plain);
  EXPECT_EQ(target.GetTextBlockIfAny(), nullptr);
}

// A text block whose formula read the object's width before any formula of
// the object did leaves the graph whole however it goes, inside a change that
// had touched it or after: the change closes without it, and deleting the
// object afterwards lets go of the formulas of other objects that read its
// width, as it does while the block lives.
TEST_F(PaintTextBlockTest, AGoneTextBlockLeavesNoTraceInTheGraph) {
  struct Case {
    const char* name;
    void (*remove)(CMVShape& shape, CMVShape& plain);
  };
  const Case cases[] = {
      {"kept", [](CMVShape&, CMVShape&) {}},
      {"deleted with the settings of an object without text",
       [](CMVShape& shape, CMVShape& plain) { shape.CopyPropertiesFrom(plain); }},
      {"replaced", [](CMVShape& shape, CMVShape&) { shape.SetTextBlock(CMVText::CreateForPaint(shape)); }},
  };
  CMVDependencyGraph& graph = *doc.GetDependencyGraph();
  CMVShape& plain = Box(300, 300, u"");
  for (const Case& c : cases) {
    for (const bool inChange : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (inChange ? ", in the change" : ", after it"));
      // No geometry: its rows read the width too.
      CMVShape& shape = static_cast<CMVShape&>(doc.AddObject(
          CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), 100, 100, 100, 50), *page, -1,
          nullptr));
      (void)shape.DropFormula(nullptr, &shape.LocPinXCell(), 8);
      ASSERT_TRUE(graph.GetDependents(&shape.WidthCell()).empty()) << "nothing of the object reads its width";
      CMVText& text = TextOf(shape);
      ASSERT_TRUE(text.SetFormula(nullptr, &text.WidthCell(), text.FindNumber(&text.WidthCell()), u"Width*0.5",
                                  true, false));
      ASSERT_FALSE(graph.GetDependents(&shape.WidthCell()).empty()) << "the text block's formula reads it first";
      ASSERT_TRUE(shape.SetFormula(nullptr, &shape.LocPinXCell(), 8, u"Width*0.5", true, false));
      CMVShape& reader = Box(500, 100, u"");
      const std::u16string width = u"ObjID" + mv::Widen(std::to_string(shape.GetObjectIdValue())) + u".Width";
      ASSERT_TRUE(reader.SetFormula(nullptr, &reader.HeightCell(), 2, width, true, false));

      doc.BeginChange(false);
      ASSERT_TRUE(text.SetPinX(nullptr, 20));
      if (inChange) c.remove(shape, plain);
      (void)doc.EndChange(false);
      if (!inChange) c.remove(shape, plain);
      doc.BeginChange(false);
      ASSERT_TRUE(shape.SetWidth(nullptr, 160));
      (void)doc.EndChange(false);
      EXPECT_DOUBLE_EQ(shape.GetLocPinX(), 80) << "the object's own formula still follows its width";
      EXPECT_DOUBLE_EQ(reader.GetHeight(), 160);

      ASSERT_TRUE(doc.RemoveObjectFrom(shape, *page, nullptr));
      EXPECT_FALSE(reader.HeightCell().HasFormula()) << "the reader of the deleted object's width keeps its value";
      EXPECT_DOUBLE_EQ(reader.GetHeight(), 160);
    }
  }
}

TEST_F(PaintTextBlockTest, StylesReachTheTextGroupsTheyCarry) {
  CMVShape& box = Box(100, 100, u"Styled");
  const CMVStyle* style = &doc.AddStyle(std::make_unique<CMVStyle>(u"Accent", nullptr), nullptr);
  struct Case {
    const char* name;
    std::uint8_t includes;
    bool runBound, paragraphBound, blockBound;
  };
  const Case cases[] = {
      {"line only", 0x01, false, false, false},
      {"characters", 0x10, true, false, false},
      {"paragraphs and block", 0x60, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mv::AppliedStyle applied{style->GetName(), c.includes};
    (void)box.ApplyStyle(&applied, nullptr);
    CMVText& text = TextOf(box);
    EXPECT_EQ(text.GetCharacter(0)->font.HasFormula(), c.runBound);
    EXPECT_EQ(text.GetParagraph(0)->horizontalAlign.HasFormula(), c.paragraphBound);
    EXPECT_EQ(text.TextBlock().verticalAlign.HasFormula(), c.blockBound);
    EXPECT_EQ(box.LineGroup().lineColor.HasFormula(), (c.includes & 1) != 0);
    // No style: everything styled is let go again.
    (void)box.ApplyStyle(nullptr, nullptr);
    EXPECT_FALSE(text.GetCharacter(0)->font.HasFormula());
    EXPECT_FALSE(text.GetParagraph(0)->horizontalAlign.HasFormula());
    EXPECT_FALSE(text.TextBlock().verticalAlign.HasFormula());
  }
}

TEST_F(PaintTextBlockTest, ScalingScalesTheTextBlock) {
  CMVShape& box = Box(100, 100, u"Scaled");
  CMVText& text = TextOf(box);
  text.WidthCell().SetDouble(60);
  text.HeightCell().SetDouble(20);
  text.PinXCell().SetDouble(40);
  ASSERT_TRUE(box.ScaleBy(2.0, false));
  EXPECT_DOUBLE_EQ(box.GetWidth(), 200);
  EXPECT_DOUBLE_EQ(text.GetWidth(), 120);
  EXPECT_DOUBLE_EQ(text.GetHeight(), 40);
  EXPECT_DOUBLE_EQ(text.GetPinX(), 80);
}

TEST_F(PaintTextBlockTest, TextFillsFrameOnlyForAnUnpaintedCoveredObject) {
  CMVShape& box = Box(100, 100, u"Covered");
  CMVText& text = TextOf(box);
  const auto cover = [&] {
    text.WidthCell().SetDouble(box.GetWidth());
    text.HeightCell().SetDouble(box.GetHeight());
    text.PinXCell().SetDouble(text.GetLocPinX());
    text.PinYCell().SetDouble(text.GetLocPinY());
    text.AngleCell().SetDouble(0);
  };
  cover();
  box.LineGroup().linePattern.SetLong(0);
  box.EditFill().pattern.SetLong(0);
  EXPECT_TRUE(box.TextFillsFrame());
  box.LineGroup().linePattern.SetLong(1);
  EXPECT_FALSE(box.TextFillsFrame()) << "a visible line";
  box.LineGroup().linePattern.SetLong(0);
  box.EditFill().pattern.SetLong(1);
  EXPECT_FALSE(box.TextFillsFrame()) << "a visible fill";
  box.EditFill().pattern.SetLong(0);
  text.WidthCell().SetDouble(40);
  EXPECT_FALSE(box.TextFillsFrame()) << "a smaller text block";
  cover();
  box.DeleteTextBlock(0);
  EXPECT_FALSE(box.TextFillsFrame()) << "no text block";
}

// A shape draws what the drawing mode asks for: everything, all but the
// shadow, the shadow alone, the fill alone.
TEST_F(PaintTextBlockTest, ShapeDrawsWhatTheDrawingModeAsksFor) {
  constexpr int kW = 240, kH = 140;
  CMVShape& box = Box(100, 60, u"");
  const auto rgb = [](int r, int g, int b) { return MV_COLOR(mv::RgbColorCode(RGB(r, g, b))); };
  box.LineGroup().linePattern.SetLong(1);
  box.LineGroup().lineColor.SetColor(rgb(0, 0, 0));
  box.EditFill().pattern.SetLong(1);
  box.EditFill().fillColor.SetColor(rgb(0, 0, 220));
  box.EditFill().patColor.SetColor(rgb(0, 0, 220));
  box.EditShadow().pattern.SetLong(1);
  box.EditShadow().fillColor.SetColor(rgb(220, 0, 0));
  box.EditShadow().patColor.SetColor(rgb(220, 0, 0));
  ASSERT_TRUE(doc.SetShadowOffset(MVDPoint{20, 30}, nullptr));

  CIndexDecoder tables;
  struct Inks {
    bool fill, shadow, line;
  };
  const auto draw = [&](int mode) {
    dctest::BitmapDevice device(kW, kH);
    CMVPortDC dc(&tables, device.dc());
    CMVTool tool(254, 254, &dc);
    tool.SetVisibleRect(RECT{0, 0, kW, kH}, false);
    tool.InvalidateVisibleArea();
    EXPECT_TRUE(box.PaintText(tool, mode));
    Inks inks{false, false, false};
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const COLORREF p = device.Pixel(x, y);
        const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
        inks.fill = inks.fill || (b > 150 && r < 100 && g < 100);
        inks.shadow = inks.shadow || (r > 150 && g < 100 && b < 100);
        inks.line = inks.line || (r < 100 && g < 100 && b < 100);
      }
    }
    return inks;
  };
  struct Case {
    const char* name;
    int mode;
    Inks want;
  };
  const Case kCases[] = {
      {"everything", CMVShape::kDrawAll, {true, true, true}},
      {"no shadow", CMVShape::kDrawNoShadow, {true, false, true}},
      {"shadow only", CMVShape::kDrawShadowOnly, {false, true, false}},
      {"fill only", CMVShape::kDrawFillOnly, {true, false, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Inks got = draw(c.mode);
    EXPECT_EQ(got.fill, c.want.fill);
    EXPECT_EQ(got.shadow, c.want.shadow);
    EXPECT_EQ(got.line, c.want.line);
  }
}

// The shadow of an unfilled object is its text in the shadow colour, moved
// by the document's shadow offset; filled objects and objects without text
// cast none here.
TEST_F(PaintTextBlockTest, UnfilledObjectCastsItsTextAsShadow) {
  constexpr int kW = 240, kH = 140;
  auto made = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                             MVDPoint{100, 60}, 160, 80);
  made->Init();
  auto& label = static_cast<CMVDrawPaint&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  CMVText& text = TextOf(label);
  text.SetTextString(u"WWW", -1);
  text.GetCharacter(0)->SetSize(28);
  text.GetCharacter(0)->SetColor(MV_COLOR(mv::RgbColorCode(RGB(0, 0, 0))));
  label.EditFill().pattern.SetLong(0);
  label.EditShadow().pattern.SetLong(2);
  label.EditShadow().fillColor.SetColor(MV_COLOR(mv::RgbColorCode(RGB(220, 0, 0))));
  ASSERT_TRUE(doc.SetShadowOffset(MVDPoint{20, 30}, nullptr));

  CIndexDecoder tables;
  // Draws through a tool of one pixel per unit; answers the box of the
  // pixels `ink` accepts (left > right when there is none).
  const auto draw = [&](auto paint, auto ink) {
    dctest::BitmapDevice device(kW, kH);
    CMVPortDC dc(&tables, device.dc());
    CMVTool tool(254, 254, &dc);
    tool.SetVisibleRect(RECT{0, 0, kW, kH}, false);
    tool.InvalidateVisibleArea();
    paint(tool);
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (ink(device.Pixel(x, y))) {
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                 std::max<LONG>(box.bottom, y)};
        }
    return box;
  };
  const auto white = [](COLORREF p) { return p == RGB(255, 255, 255); };
  const auto red = [](COLORREF p) { return GetRValue(p) > 150 && GetGValue(p) < 100 && GetBValue(p) < 100; };
  const auto dark = [](COLORREF p) { return GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100; };

  const RECT glyphs = draw([&](CMVTool& tool) { (void)text.PaintText(tool, 0); }, dark);
  ASSERT_LT(glyphs.left, glyphs.right) << "the text draws";
  const RECT shadow = draw([&](CMVTool& tool) { label.DrawShadow(tool); }, red);
  ASSERT_LT(shadow.left, shadow.right) << "the shadow draws in the shadow colour";
  EXPECT_NEAR(shadow.left, glyphs.left + 20, 1);
  EXPECT_NEAR(shadow.top, glyphs.top + 30, 1);
  EXPECT_NEAR(shadow.right, glyphs.right + 20, 1);
  EXPECT_NEAR(shadow.bottom, glyphs.bottom + 30, 1);
  EXPECT_GT(draw([&](CMVTool& tool) { label.DrawShadow(tool); }, dark).left, kW) << "no glyph keeps its colour";

  label.EditFill().pattern.SetLong(1);
  EXPECT_GT(draw([&](CMVTool& tool) { label.DrawShadow(tool); }, [&](COLORREF p) { return !white(p); }).left, kW)
      << "a filled object's geometry casts its shadow";
  label.EditFill().pattern.SetLong(0);
  label.EditShadow().pattern.SetLong(0);
  EXPECT_GT(draw([&](CMVTool& tool) { label.DrawShadow(tool); }, [&](COLORREF p) { return !white(p); }).left, kW)
      << "no shadow";
}

}  // namespace
