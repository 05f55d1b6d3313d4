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
