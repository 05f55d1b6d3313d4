// Font families, fonts, string formats, measuring and drawing strings.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

// cairo and fontconfig keep process-wide font caches; release them at the
// end so that the leak checker sees only our own allocations.
struct ReleaseFontCaches : ::testing::Environment {
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
[[maybe_unused]] ::testing::Environment* const kReleaseFontCaches =
    ::testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

struct Text : ::testing::Test {
  void SetUp() override {
    bitmap = MakeBitmap(200, 100);
    g = GraphicsOn(bitmap.get());
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    ASSERT_EQ(GdipCreateFont(family, 20, FontStyleRegular, UnitPixel, &font), Ok);
    ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
  }
  void TearDown() override {
    (void)GdipDeleteFont(font);
    (void)GdipDeleteFontFamily(family);
  }
  RectF Measure(const char16_t* s, RectF layout, const GpStringFormat* format, INT* lines = nullptr) {
    RectF box{};
    EXPECT_EQ(GdipMeasureString(g.get(), s, -1, font, &layout, format, &box, nullptr, lines), Ok);
    return box;
  }
  BitmapPtr bitmap;
  GraphicsPtr g;
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GpStringFormat* typographic = nullptr;
};

TEST_F(Text, FamiliesResolveThroughFontconfig) {
  GpFontFamily* f = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Face 12345", nullptr, &f), FontFamilyNotFound);
  EXPECT_EQ(GdipCreateFontFamilyFromName(nullptr, nullptr, &f), InvalidParameter);
  for (const char16_t* name : {u"Times New Roman", u"Courier New", u"DejaVu Sans"}) {
    ASSERT_EQ(GdipCreateFontFamilyFromName(name, nullptr, &f), Ok);
    WCHAR got[32];
    ASSERT_EQ(GdipGetFamilyName(f, got, 0), Ok);
    EXPECT_EQ(std::u16string(got), name);
    (void)GdipDeleteFontFamily(f);
  }
  GpFont* bad = nullptr;
  EXPECT_EQ(GdipCreateFont(family, 0, FontStyleRegular, UnitPixel, &bad), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(family, 10, FontStyleRegular, UnitDisplay, &bad), InvalidParameter);
}

TEST_F(Text, TypographicFormatHasNoPaddingAndSharedFormatsSurviveDelete) {
  const RectF at{10, 10, 0, 0};
  const RectF tight = Measure(u"Hello", at, typographic);
  const RectF padded = Measure(u"Hello", at, nullptr);
  EXPECT_NEAR(padded.Width - tight.Width, 20.0 / 3.0, 0.01) << "a sixth of the em on each side";
  EXPECT_GT(tight.Width, 40);
  EXPECT_LT(tight.Width, 60);
  EXPECT_NEAR(tight.Height, 23, 2);  // one line of a 20-pixel Liberation Sans
  EXPECT_EQ(GdipDeleteStringFormat(typographic), Ok);
  GpStringFormat* again = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericTypographic(&again), Ok);
  EXPECT_EQ(again, typographic);
  EXPECT_EQ(GdipSetStringFormatAlign(again, StringAlignmentCenter), InvalidParameter) << "shared formats are fixed";
}

TEST_F(Text, WrapsAtSpacesWithinTheLayoutWidth) {
  INT lines = 0;
  const RectF narrow{0, 0, 70, 0};
  const RectF box = Measure(u"one two three four", narrow, typographic, &lines);
  EXPECT_GE(lines, 3);
  EXPECT_LE(box.Width, 70);
  const RectF wide{0, 0, 0, 0};
  Measure(u"one two\nthree", wide, typographic, &lines);
  EXPECT_EQ(lines, 2) << "line feeds always break";

  GpStringFormat* centred = nullptr;
  ASSERT_EQ(GdipCloneStringFormat(typographic, &centred), Ok);
  ASSERT_EQ(GdipSetStringFormatAlign(centred, StringAlignmentCenter), Ok);
  const RectF point{100, 50, 0, 0};
  const RectF c = Measure(u"mid", point, centred);
  EXPECT_NEAR(c.X + c.Width / 2, 100, 0.01) << "a zero-size rectangle centres on its point";
  (void)GdipDeleteStringFormat(centred);
}

TEST_F(Text, DrawsWithTheBrushAndChecksArguments) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &brush), Ok);
  const RectF at{10, 10, 0, 0};
  ASSERT_EQ(GdipDrawString(g.get(), u"IIII", -1, font, &at, typographic, reinterpret_cast<GpBrush*>(brush)), Ok);
  int blue = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) blue += Pixel(bitmap.get(), x, y) == 0xFF0000FFu;
  EXPECT_GT(blue, 20);
  EXPECT_EQ(GdipDrawString(g.get(), u"x", -1, font, &at, typographic, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDrawString(g.get(), u"x", -1, nullptr, &at, typographic, reinterpret_cast<GpBrush*>(brush)),
            InvalidParameter);
  EXPECT_EQ(GdipDrawString(g.get(), u"", 0, font, &at, typographic, reinterpret_cast<GpBrush*>(brush)), Ok);
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(GdipDrawString(g.get(), loneSurrogate, -1, font, &at, nullptr, reinterpret_cast<GpBrush*>(brush)), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}

}  // namespace

namespace {

TEST_F(Text, TrimmingCutsWhatDoesNotFit) {
  GpStringFormat* f = nullptr;
  ASSERT_EQ(GdipCloneStringFormat(typographic, &f), Ok);
  const char16_t* text = u"a long line of text that does not fit";
  const RectF narrow{0, 0, 80, 0};
  ASSERT_EQ(GdipSetStringFormatFlags(f, StringFormatFlagsNoWrap), Ok);
  EXPECT_GT(Measure(text, narrow, f).Width, 150) << "no trimming: the whole line";
  for (StringTrimming t : {StringTrimmingCharacter, StringTrimmingWord, StringTrimmingEllipsisCharacter,
                           StringTrimmingEllipsisWord}) {
    ASSERT_EQ(GdipSetStringFormatTrimming(f, t), Ok);
    const RectF box = Measure(text, narrow, f);
    EXPECT_LE(box.Width, 80) << t;
    EXPECT_GT(box.Width, 20) << t;
  }

  // Wrapped into a box one and a half lines high: the partly visible line
  // stays unless whole lines are asked for.
  const REAL lineH = Measure(u"x", RectF{0, 0, 0, 0}, f).Height;
  const RectF box{0, 0, 80, lineH * 1.5f};
  ASSERT_EQ(GdipSetStringFormatTrimming(f, StringTrimmingEllipsisWord), Ok);
  INT lines = 0;
  ASSERT_EQ(GdipSetStringFormatFlags(f, 0), Ok);
  Measure(text, box, f, &lines);
  EXPECT_EQ(lines, 2);
  ASSERT_EQ(GdipSetStringFormatFlags(f, StringFormatFlagsLineLimit), Ok);
  Measure(text, box, f, &lines);
  EXPECT_EQ(lines, 1);
  ASSERT_EQ(GdipSetStringFormatTrimming(f, StringTrimmingNone), Ok);
  Measure(text, box, f, &lines);
  EXPECT_GT(lines, 2) << "no trimming: every line is laid out";

  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
  ASSERT_EQ(GdipSetStringFormatTrimming(f, StringTrimmingEllipsisCharacter), Ok);
  // Unclipped, so only the trimming keeps the ink inside the rectangle.
  ASSERT_EQ(GdipSetStringFormatFlags(f, StringFormatFlagsNoClip | StringFormatFlagsNoWrap), Ok);
  const RectF draw{0, 0, 60, lineH};
  EXPECT_EQ(GdipDrawString(g.get(), text, -1, font, &draw, f, reinterpret_cast<GpBrush*>(brush)), Ok);
  int inked = 0, outside = 0;
  for (int y = 0; y < int(lineH); ++y) {
    for (int x = 0; x < 200; ++x) {
      if (Pixel(bitmap.get(), x, y) == 0) continue;
      ++(x < 60 ? inked : outside);
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_EQ(outside, 0);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  (void)GdipDeleteStringFormat(f);
}

}  // namespace

namespace {

TEST_F(Text, TabsMoveToTheTabStops) {
  GpStringFormat* f = nullptr;
  ASSERT_EQ(GdipCloneStringFormat(typographic, &f), Ok);
  const REAL stops[] = {100, 50};
  ASSERT_EQ(GdipSetStringFormatTabStops(f, 10, 2, stops), Ok);
  INT count = 0;
  ASSERT_EQ(GdipGetStringFormatTabStopCount(f, &count), Ok);
  EXPECT_EQ(count, 2);
  REAL first = 0, got[2] = {};
  ASSERT_EQ(GdipGetStringFormatTabStops(f, 2, &first, got), Ok);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(got[1], 50);

  const RectF at{0, 0, 0, 0};
  const REAL b = Measure(u"b", at, f).Width;
  // Stops at 110, 160, then every 50.
  EXPECT_NEAR(Measure(u"a\tb", at, f).Width, 110 + b, 0.5);
  EXPECT_NEAR(Measure(u"\t\tb", at, f).Width, 160 + b, 0.5);
  EXPECT_NEAR(Measure(u"\t\t\t\tb", at, f).Width, 260 + b, 0.5) << "the last distance repeats";

  const REAL negative[] = {-1};
  EXPECT_EQ(GdipSetStringFormatTabStops(f, 0, 1, negative), InvalidParameter);
  EXPECT_EQ(GdipSetStringFormatTabStops(f, 0, 1, nullptr), InvalidParameter);
  EXPECT_EQ(GdipSetStringFormatTabStops(typographic, 0, 2, stops), InvalidParameter) << "shared formats are fixed";
  const REAL zero[] = {0};
  ASSERT_EQ(GdipSetStringFormatTabStops(f, 0, 1, zero), Ok);
  EXPECT_NEAR(Measure(u"\t\tb", at, f).Width, b, 0.5) << "stops that cannot advance leave the text in place";
  (void)GdipDeleteStringFormat(f);
}

}  // namespace
