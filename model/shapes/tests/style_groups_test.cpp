#include "model/shapes/style_groups.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "core/object_stream.h"
#include "core/si_owner.h"
#include "formula/formula_evaluator.h"
#include "model/shapes/tests/formula_engine_scope.h"

namespace {

using mv::testing::RealFormulaEngine;
using mv::testing::Recalc;

// A drawn object as far as its look cells go, outside any document.
class LookOwner : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVPropPen line;
  CMVPropBrush fill;

 protected:
  CMVProperty* GetSingleCell(int number) override {
    switch (number) {
      case 43: return &line.linePattern;
      case 44: return &line.lineWeight;
      case 45: return &line.lineColor;
      case 159: return &line.lineAlpha;
      case 49: return &fill.pattern;
      case 50: return &fill.patColor;
      case 51: return &fill.fillColor;
      case 160: return &fill.patAlpha;
      case 161: return &fill.fillAlpha;
      default: return nullptr;
    }
  }
};

struct CountingAttachment : CMVBasePenAttachment, CMVBaseBrushAttachment {
  explicit CountingAttachment(int& deleted) : m_deleted(deleted) {}
  ~CountingAttachment() override { ++m_deleted; }
  int& m_deleted;
};

TEST(StyleGroupsTest, NewGroupsHoldTheirDefaults) {
  CMVPropPen pen;
  EXPECT_EQ(pen.GetPattern(), 1);
  EXPECT_EQ(pen.GetWidth(), 1);
  EXPECT_EQ(pen.GetColor()->GetCode(), 0u);
  EXPECT_EQ(pen.GetTransparency(), 0);
  EXPECT_FALSE(pen.IsEmpty());
  pen.SetPattern(0);
  EXPECT_TRUE(pen.IsEmpty());
  pen.SetPattern(3);
  pen.SetIndex(-4);  // a negative palette index switches the colour off
  EXPECT_TRUE(pen.IsEmpty());

  CMVPropBrush brush;
  EXPECT_EQ(brush.GetFirstColor()->GetCode(), 0u);
  EXPECT_EQ(brush.GetSecondColor()->GetCode(), 15u);
  EXPECT_EQ(brush.GetPatternNumber(), 1);
  EXPECT_TRUE(brush.IsFirstIndex());
  EXPECT_TRUE(brush.IsSecondIndex());
  EXPECT_FALSE(brush.IsEmpty());
  brush.SetPattern(0);
  EXPECT_TRUE(brush.IsEmpty());
}

TEST(StyleGroupsTest, ColourWordsResolve) {
  MVPalette palette;
  LoadDefaultPalette(palette);
  CMVPropPen pen;
  pen.SetRGB(0x00FF0000);
  EXPECT_EQ(pen.lineColor.GetColor().GetCode(), 0x10FF0000u);
  EXPECT_EQ(pen.GetRGB(palette.data()), 0x00FF0000u);
  pen.SetIndex(5);
  EXPECT_EQ(pen.GetRGB(palette.data()), palette[5].GetRGB());

  CMVPropBrush brush;
  brush.SetSecondRGB(0xF0123456);  // the kind bits of the argument do not survive
  EXPECT_EQ(brush.GetSecondColor()->GetCode(), 0x10123456u);
  brush.SetTexture(7);
  EXPECT_EQ(brush.GetSecondRGB(palette.data()), kNoDeviceColor);
  EXPECT_EQ(brush.GetTextureId(), 7);
  EXPECT_FALSE(brush.IsSecondIndex());
  EXPECT_FALSE(brush.IsEmpty());  // a texture is a fill
  brush.SetSecondColor(MV_COLOR(kColorNone | 3));
  EXPECT_TRUE(brush.IsEmpty());

  MVPatternList patterns;
  InitStandardPatternList(patterns);
  brush.SetPattern(1);
  EXPECT_EQ(brush.GetPattern(&patterns), LookupPattern(&patterns, 0));
  EXPECT_EQ(brush.GetPattern(nullptr), nullptr);
}

// A cached device pen or brush shows the group as it was; every change made
// through the group drops it so that the next drawing makes a fresh one.
TEST(StyleGroupsTest, ChangesDropTheCachedDeviceObject) {
  int deleted = 0;
  CMVPropPen pen, otherPen;
  CMVPropBrush brush, otherBrush;
  const struct {
    const char* name;
    std::function<void()> change;
    bool pen;
  } kCases[] = {
      {"pen colour", [&] { pen.SetColor(MV_COLOR(2)); }, true},
      {"pen rgb", [&] { pen.SetRGB(0x00FF0000); }, true},
      {"pen width", [&] { pen.SetWidth(4); }, true},
      {"pen alpha", [&] { pen.SetTransparency(50); }, true},
      {"pen copy", [&] { pen.CopyFrom(otherPen); }, true},
      {"brush fill colour", [&] { brush.SetSecondIndex(3); }, false},
      {"brush pattern colour", [&] { brush.SetFirstRGB(0x123456); }, false},
      {"brush texture", [&] { brush.SetTexture(9); }, false},
      {"brush alpha", [&] { brush.SetSecondTransparency(20); }, false},
      {"brush copy", [&] { brush.CopyFrom(otherBrush); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    deleted = 0;
    if (c.pen) {
      pen.SetAttachment(std::make_unique<CountingAttachment>(deleted));
    } else {
      brush.SetAttachment(std::make_unique<CountingAttachment>(deleted));
    }
    c.change();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(c.pen ? static_cast<const void*>(pen.GetAttachment()) : brush.GetAttachment(), nullptr);
  }
}

TEST(StyleGroupsTest, CopyTakesValuesAndFormulas) {
  RealFormulaEngine engine;
  LookOwner source;
  source.fill.SetPattern(4);
  ASSERT_TRUE(source.SetFormula(nullptr, &source.line.lineWeight, 44, u"FillPattern*3", false, false));
  source.line.lineWeight.Evaluate();
  EXPECT_EQ(source.line.GetWidth(), 12);
  source.line.SetRGB(0x0000FF);
  source.line.SetTransparency(30);
  source.fill.SetFirstTransparency(10);
  source.fill.SetTexture(5);

  LookOwner copy;
  copy.line.CopyFrom(source.line);
  copy.fill.CopyFrom(source.fill);
  EXPECT_EQ(copy.line.GetWidth(), 12);
  EXPECT_EQ(copy.line.GetColor()->GetCode(), 0x100000FFu);
  EXPECT_EQ(copy.line.GetTransparency(), 30);
  EXPECT_EQ(copy.fill.GetFirstTransparency(), 10);
  EXPECT_EQ(copy.fill.GetTextureId(), 5);
  EXPECT_EQ(copy.fill.GetPatternNumber(), 4);
  // The formula comes over as it stands: still bound to the cells it read.
  ASSERT_TRUE(copy.line.lineWeight.HasFormula());
  EXPECT_EQ(source.GetCellFormulaText(copy.line.lineWeight), u"FillPattern*3");
  source.fill.SetPattern(2);
  Recalc(copy.line.lineWeight);
  EXPECT_EQ(copy.line.GetWidth(), 6);

  const CMVPropPen constructed(source.line);
  EXPECT_EQ(constructed.GetWidth(), 12);
  EXPECT_TRUE(constructed.lineWeight.HasFormula());
}

TEST(StyleGroupsTest, StoredFormRoundTripsAndOldFilesLackAlpha) {
  RealFormulaEngine engine;
  LookOwner source;
  source.line.SetPattern(7);
  source.line.SetWidth(3);
  source.line.SetRGB(0x00ABCDEF);
  source.line.SetTransparency(40);
  ASSERT_TRUE(source.SetFormula(nullptr, &source.fill.pattern, 49, u"LineWeight+1", false, false));
  source.fill.pattern.Evaluate();
  source.fill.SetFirstIndex(9);
  source.fill.SetSecondTransparency(60);

  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(source.line.Serialize(source, writer).ok());
  ASSERT_TRUE(source.fill.Serialize(source, writer).ok());
  const std::vector<std::uint8_t> bytes = out.Take();

  LookOwner read;
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(read.line.Serialize(read, reader).ok());
  ASSERT_TRUE(read.fill.Serialize(read, reader).ok());
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(read.line.GetPattern(), 7);
  EXPECT_EQ(read.line.GetWidth(), 3);
  EXPECT_EQ(read.line.GetColor()->GetCode(), 0x10ABCDEFu);
  EXPECT_EQ(read.line.GetTransparency(), 40);
  EXPECT_EQ(read.fill.GetFirstColor()->GetCode(), 9u);
  EXPECT_EQ(read.fill.GetSecondTransparency(), 60);
  EXPECT_EQ(read.fill.GetPatternNumber(), 4);
  ASSERT_TRUE(read.fill.pattern.HasFormula());
  read.BindReferences(read.fill.pattern.GetFormula());
  EXPECT_EQ(read.GetCellFormulaText(read.fill.pattern), u"LineWeight+1");

  // Version 1004: pattern, weight and colour only; the alpha keeps its value.
  mv::LeWriter old;
  mv::ObjectStream oldWriter(old, 1004);
  for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&source.line.linePattern, &source.line.lineWeight,
                                                               &source.line.lineColor}) {
    ASSERT_TRUE(cell->Serialize(oldWriter).ok());
  }
  old.U8(0xEE);  // what follows the group
  const std::vector<std::uint8_t> oldBytes = old.Take();
  CMVPropPen pen;
  pen.SetTransparency(5);
  mv::LeReader oldIn(oldBytes);
  mv::ObjectStream oldReader(oldIn, 1004);
  ASSERT_TRUE(pen.Serialize(read, oldReader).ok());
  EXPECT_EQ(pen.GetWidth(), 3);
  EXPECT_EQ(pen.GetTransparency(), 5);
  EXPECT_EQ(oldIn.U8(), 0xEE);
}

TEST(StyleGroupsTest, TruncatedStoredFormFails) {
  CMVPropBrush brush;
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  LookOwner owner;
  ASSERT_TRUE(brush.Serialize(owner, writer).ok());
  const std::vector<std::uint8_t> bytes = out.Take();
  ASSERT_FALSE(bytes.empty());
  mv::LeReader in(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 1));
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  CMVPropBrush read;
  EXPECT_FALSE(read.Serialize(owner, reader).ok());
}

}  // namespace
