// Fonts and text: face matching, metrics, measuring versus drawing, DrawText
// layout, enumeration and the charset tables.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL, bool underline = false) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfUnderline = underline;
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

std::u16string Face(HDC dc) {
  char16_t buf[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, buf);
  return buf;
}

// Leftmost and rightmost columns holding a non-white pixel; -1 when empty.
std::pair<int, int> InkColumns(const Canvas& c) {
  int lo = -1, hi = -1;
  for (int x = 0; x < c.width(); ++x) {
    for (int y = 0; y < c.height(); ++y) {
      if (c.At(x, y) != RGB(255, 255, 255)) {
        if (lo < 0) lo = x;
        hi = x;
        break;
      }
    }
  }
  return {lo, hi};
}

TEST(Text, MetricCompatibleFacesAndUnknownFaces) {
  Canvas c(10, 10);
  struct Case {
    const char16_t* asked;
    const char16_t* got;
  };
  const Case cases[] = {
      {u"Arial", u"Liberation Sans"},
      {u"Times New Roman", u"Liberation Serif"},
      {u"Courier New", u"Liberation Mono"},
  };
  for (const Case& cs : cases) {
    HFONT f = MakeFont(cs.asked, -20);
    HGDIOBJ old = SelectObject(c.dc(), f);
    EXPECT_EQ(Face(c.dc()), std::u16string(cs.got));
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
  HFONT unknown = MakeFont(u"No Such Face 12345", -20);
  HGDIOBJ old = SelectObject(c.dc(), unknown);
  EXPECT_FALSE(Face(c.dc()).empty()) << "an unknown face falls back to an installed one";
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32W(c.dc(), u"abc", 3, &sz));
  EXPECT_GT(sz.cx, 0);
  SelectObject(c.dc(), old);
  DeleteObject(unknown);
}

TEST(Text, MetricsFollowTheHeightConvention) {
  Canvas c(10, 10);
  HFONT em = MakeFont(u"Arial", -100);  // em height 100
  HGDIOBJ old = SelectObject(c.dc(), em);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  // The metric-compatible face has the usual ascent 0.905 and descent 0.212 em.
  EXPECT_EQ(tm.tmAscent, 91);
  EXPECT_EQ(tm.tmDescent, 21);
  EXPECT_EQ(tm.tmHeight, 112);
  EXPECT_EQ(tm.tmInternalLeading, 12);
  EXPECT_EQ(tm.tmExternalLeading, 3);
  OUTLINETEXTMETRICW otm{};
  ASSERT_EQ(GetOutlineTextMetricsW(c.dc(), sizeof(otm), &otm), sizeof(otm));
  EXPECT_LT(otm.otmsUnderscorePosition, 0) << "below the baseline";
  EXPECT_GT(otm.otmsStrikeoutPosition, 0);
  EXPECT_GE(otm.otmsUnderscoreSize, 1);
  SelectObject(c.dc(), old);
  DeleteObject(em);

  HFONT cell = MakeFont(u"Arial", 112);  // positive: cell height
  old = SelectObject(c.dc(), cell);
  TEXTMETRICW tm2{};
  GetTextMetricsW(c.dc(), &tm2);
  EXPECT_EQ(tm2.tmHeight, 112);
  SelectObject(c.dc(), old);
  DeleteObject(cell);
}

TEST(Text, MeasuringAndDrawingAgree) {
  Canvas c(400, 40);
  HFONT f = MakeFont(u"Arial", -16);
  SelectObject(c.dc(), f);
  SetBkMode(c.dc(), TRANSPARENT);
  const char16_t* text = u"Measure me, then draw me";
  const int n = 24;
  SIZE sz{};
  GetTextExtentPoint32W(c.dc(), text, n, &sz);
  std::vector<INT> widths(128);
  GetCharWidth32W(c.dc(), 0, 127, widths.data());
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += widths[size_t(text[i])];
  EXPECT_EQ(sum, sz.cx);
  SetTextAlign(c.dc(), TA_RIGHT | TA_TOP);
  TextOutW(c.dc(), 10 + sz.cx, 5, text, n);  // right-aligned must start at 10
  auto [lo, hi] = InkColumns(c);
  EXPECT_GE(lo, 10);
  EXPECT_LE(lo, 12);
  EXPECT_LE(hi, 10 + sz.cx);
  int fit = 0;
  GetTextExtentExPointW(c.dc(), text, n, sz.cx / 2, &fit, nullptr, nullptr);
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, n);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, ExtTextOutAdvancesAndOpaqueRect) {
  Canvas c(200, 30);
  HFONT f = MakeFont(u"Arial", -14);
  SelectObject(c.dc(), f);
  const INT dx[3] = {40, 40, 40};
  RECT r{0, 0, 200, 30};
  SetBkColor(c.dc(), RGB(0, 255, 0));
  ExtTextOutW(c.dc(), 10, 5, ETO_OPAQUE, &r, u"iii", 3, dx);
  EXPECT_EQ(c.At(199, 29), RGB(0, 255, 0));
  auto [lo, hi] = InkColumns(c);
  (void)lo;
  // Three narrow glyphs spread 40 pixels apart: the last starts near 90.
  int inkAt90 = 0;
  for (int x = 88; x < 96; ++x)
    for (int y = 0; y < 30; ++y) inkAt90 += c.At(x, y) != RGB(0, 255, 0);
  EXPECT_GT(inkAt90, 0);
  EXPECT_EQ(hi, 199);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Antialiased glyphs blended over a coloured ground: a clip whose edge
// crosses the glyphs keeps exactly the unclipped drawing's pixels inside it
// and the ground outside, whether a glyph lies inside it, outside or across.
TEST(Text, ClippedGlyphsMatchTheUnclippedDrawingInsideTheClip) {
  const COLORREF ground = RGB(200, 120, 40);
  auto draw = [&](Canvas& c, HRGN clip) {
    HBRUSH b = CreateSolidBrush(ground);
    RECT all{0, 0, c.width(), c.height()};
    FillRect(c.dc(), &all, b);
    DeleteObject(b);
    SelectClipRgn(c.dc(), clip);
    HFONT f = MakeFont(u"DejaVu Sans", -15);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), RGB(10, 60, 230));
    TextOutW(c.dc(), 3, 4, u"Wage 0123 gyp", 13);
    SelectObject(c.dc(), old);
    DeleteObject(f);
    SelectClipRgn(c.dc(), nullptr);
  };
  Canvas whole(140, 26), clipped(140, 26);
  draw(whole, nullptr);
  HRGN clip = CreateRectRgn(27, 0, 83, 13);  // cuts glyphs across both edges and the middle
  draw(clipped, clip);
  int blended = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 140; ++x) {
      const COLORREF w = whole.At(x, y);
      if (w != ground && w != RGB(10, 60, 230)) ++blended;
      const bool inside = PtInRegion(clip, x, y) != FALSE;
      ASSERT_EQ(clipped.At(x, y), inside ? w : ground) << x << "," << y;
    }
  EXPECT_GT(blended, 20) << "partly covered pixels are blended with the ground";
  DeleteObject(clip);
}

// PolyTextOutW draws each string as ExtTextOutW draws it alone, pixel for
// pixel: overlapping strings on several baselines, with advances, centred,
// right-aligned, turned, across a clip, and in the states that take the
// strings one by one.
TEST(Text, PolyTextOutDrawsEachStringAsExtTextOut) {
  const INT dx[3] = {9, 7, 11};
  const POLYTEXTW texts[] = {
      {4, 3, 3, u"Wa7", 0, {}, nullptr},   {9, 8, 3, u"gy0", 0, {}, dx},  // overlaps the first
      {60, 20, 1, u"8", 0, {}, nullptr},   {61, 27, 2, u"Qj", 0, {}, nullptr},
      {30, 30, 0, nullptr, 0, {}, nullptr},  // empty
      {90, 5, 4, u"a b\t", ETO_OPAQUE, {88, 4, 120, 16}, nullptr},
  };
  struct Case {
    const char* name;
    int escapement;  // tenths of a degree
    int bkMode;
    UINT align;
    bool underline;
    bool clipped;
    int count;  // of the texts; the last has an opaque rectangle
  };
  const int plain = int(std::size(texts)) - 1, all = int(std::size(texts));
  const Case kCases[] = {
      {"plain", 0, TRANSPARENT, TA_LEFT | TA_TOP, false, false, plain},
      {"centred on the baseline", 0, TRANSPARENT, TA_CENTER | TA_BASELINE, false, false, plain},
      {"right-aligned", 0, TRANSPARENT, TA_RIGHT | TA_BOTTOM, false, false, plain},
      {"turned", 300, TRANSPARENT, TA_LEFT | TA_TOP, false, false, plain},
      {"across a clip", 0, TRANSPARENT, TA_LEFT | TA_TOP, false, true, plain},
      {"opaque background", 0, OPAQUE, TA_LEFT | TA_TOP, false, false, plain},
      {"underlined", 0, TRANSPARENT, TA_LEFT | TA_TOP, true, false, plain},
      {"a string with a rectangle", 0, TRANSPARENT, TA_LEFT | TA_TOP, false, true, all},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](Canvas& canvas, bool together) {
      HRGN clip = c.clipped ? CreateRectRgn(7, 5, 70, 24) : nullptr;
      SelectClipRgn(canvas.dc(), clip);
      LOGFONTW lf{};
      lf.lfHeight = -13;
      lf.lfEscapement = lf.lfOrientation = c.escapement;
      lf.lfUnderline = c.underline;
      for (int i = 0; u"DejaVu Sans"[i]; ++i) lf.lfFaceName[i] = u"DejaVu Sans"[i];
      HFONT f = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(canvas.dc(), f);
      SetBkMode(canvas.dc(), c.bkMode);
      SetBkColor(canvas.dc(), RGB(250, 230, 10));
      SetTextColor(canvas.dc(), RGB(10, 60, 230));
      SetTextAlign(canvas.dc(), c.align);
      if (together) {
        EXPECT_TRUE(PolyTextOutW(canvas.dc(), texts, c.count));
      } else {
        for (const POLYTEXTW& t : std::span(texts, size_t(c.count)))
          ExtTextOutW(canvas.dc(), t.x, t.y, t.uiFlags, &t.rcl, t.lpstr, t.n, t.pdx);
      }
      SelectObject(canvas.dc(), old);
      DeleteObject(f);
      SelectClipRgn(canvas.dc(), nullptr);
      if (clip) DeleteObject(clip);
    };
    Canvas alone(130, 40), together(130, 40);
    draw(alone, false);
    draw(together, true);
    EXPECT_EQ(together.Pixels(), alone.Pixels());
    EXPECT_NE(InkColumns(together).first, -1);
  }
}

// The glyphs of one character drawn last are kept for the next string of it
// only in the same font: a string of the character in another face, size,
// turn or without antialiasing right after draws that font's glyph, as it
// does after a character that displaces the kept one ('\u0138' takes the
// slot of '8').
TEST(Text, KeptGlyphsServeOnlyTheirOwnFont) {
  struct Font {
    const char16_t* face;
    int height;
    int escapement;  // tenths of a degree
    BYTE quality;
  };
  const Font kFirst{u"DejaVu Sans", -13, 0, DEFAULT_QUALITY};
  const struct Case {
    const char* name;
    Font next;
  } kCases[] = {
      {"another face", {u"DejaVu Serif", -13, 0, DEFAULT_QUALITY}},
      {"another size", {u"DejaVu Sans", -17, 0, DEFAULT_QUALITY}},
      {"turned", {u"DejaVu Sans", -13, 450, DEFAULT_QUALITY}},
      {"without antialiasing", {u"DejaVu Sans", -13, 0, NONANTIALIASED_QUALITY}},
  };
  auto draw = [](const Font& font, const char16_t* text) {
    Canvas canvas(40, 40);
    LOGFONTW lf{};
    lf.lfHeight = font.height;
    lf.lfEscapement = lf.lfOrientation = font.escapement;
    lf.lfQuality = font.quality;
    for (int i = 0; font.face[i]; ++i) lf.lfFaceName[i] = font.face[i];
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(canvas.dc(), f);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(10, 60, 230));
    const POLYTEXTW one{12, 12, 1, text, 0, {}, nullptr};
    EXPECT_TRUE(PolyTextOutW(canvas.dc(), &one, 1));
    SelectObject(canvas.dc(), old);
    DeleteObject(f);
    return canvas.Pixels();
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    (void)draw(c.next, u"\u0138");
    const auto fresh = draw(c.next, u"8");
    const auto first = draw(kFirst, u"8");
    const auto after = draw(c.next, u"8");
    // Compared whole, not printed: the canvases are 1,600 pixels each.
    EXPECT_TRUE(first != fresh) << "the first font drew the other's glyph, or the two look alike";
    EXPECT_TRUE(after == fresh) << "the other font drew the first's glyph";
  }
}

TEST(Text, DrawTextLayout) {
  Canvas c(300, 200);
  HFONT f = MakeFont(u"Arial", -16);
  SelectObject(c.dc(), f);
  TEXTMETRICW tm{};
  GetTextMetricsW(c.dc(), &tm);
  SIZE word{};
  GetTextExtentPoint32W(c.dc(), u"alpha", 5, &word);

  RECT calc{0, 0, 1000, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"alpha", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(calc.right, word.cx);
  EXPECT_EQ(c.At(2, 5), RGB(255, 255, 255)) << "CALCRECT draws nothing";

  RECT wrap{0, 0, word.cx + 5, 0};
  DrawTextW(c.dc(), u"alpha alpha alpha", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(wrap.bottom, 3 * tm.tmHeight) << "one word per line";

  RECT lines{0, 0, 1000, 0};
  DrawTextW(c.dc(), u"one\r\ntwo\nthree", -1, &lines, DT_CALCRECT);
  EXPECT_EQ(lines.bottom, 3 * tm.tmHeight);

  // "&&" is one literal ampersand; "&x" is x alone for measuring.
  RECT amp{0, 0, 1000, 0}, plain{0, 0, 1000, 0};
  DrawTextW(c.dc(), u"a&&b&c", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
  DrawTextW(c.dc(), u"a&bc", -1, &plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(amp.right, plain.right);

  // An ellipsis keeps the text inside the rectangle.
  RECT box{10, 100, 80, 130};
  DrawTextW(c.dc(), u"A long line that cannot fit", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  for (int y = 100; y < 130; ++y) EXPECT_EQ(c.At(81, y), RGB(255, 255, 255));

  // Clipped by default: nothing outside the rectangle.
  RECT clipped{150, 10, 170, 40};
  DrawTextW(c.dc(), u"WWWWWWWW", -1, &clipped, DT_SINGLELINE);
  for (int y = 0; y < 50; ++y) EXPECT_EQ(c.At(171, y), RGB(255, 255, 255));
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, UnderlineDrawsBelowTheBaseline) {
  Canvas c(100, 40);
  HFONT f = MakeFont(u"Arial", -20, FW_NORMAL, true);
  SelectObject(c.dc(), f);
  SetTextAlign(c.dc(), TA_BASELINE);
  TextOutW(c.dc(), 5, 20, u"   ", 3);  // spaces: only the underline shows
  bool below = false;
  for (int y = 21; y < 26; ++y) below |= c.At(10, y) == RGB(0, 0, 0);
  EXPECT_TRUE(below);
  EXPECT_EQ(c.At(10, 15), RGB(255, 255, 255));
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

int CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* out = reinterpret_cast<std::set<std::pair<std::u16string, int>>*>(data);
  EXPECT_EQ(type, TRUETYPE_FONTTYPE);
  out->insert({lf->lfFaceName, lf->lfCharSet});
  return 1;
}

TEST(Text, EnumerationReportsCharsetsFromCodePageBits) {
  std::set<std::pair<std::u16string, int>> seen;
  LOGFONTW q{};
  q.lfCharSet = DEFAULT_CHARSET;
  EXPECT_EQ(EnumFontFamiliesExW(nullptr, &q, CollectFace, reinterpret_cast<LPARAM>(&seen), 0), 1);
  EXPECT_TRUE(seen.count({u"Liberation Sans", ANSI_CHARSET}));
  EXPECT_TRUE(seen.count({u"Liberation Sans", RUSSIAN_CHARSET}));
  EXPECT_TRUE(seen.count({u"Liberation Sans", GREEK_CHARSET}));
  EXPECT_TRUE(seen.count({u"Arial", ANSI_CHARSET})) << "metric alias listed under its document name";
  EXPECT_FALSE(seen.count({u"Liberation Sans", SHIFTJIS_CHARSET}));

  std::set<std::pair<std::u16string, int>> greek;
  q.lfCharSet = GREEK_CHARSET;
  const char16_t name[] = u"DejaVu Sans";
  for (int i = 0; name[i]; ++i) q.lfFaceName[i] = name[i];
  EnumFontFamiliesExW(nullptr, &q, CollectFace, reinterpret_cast<LPARAM>(&greek), 0);
  ASSERT_FALSE(greek.empty());
  for (const auto& [face, cs] : greek) {
    EXPECT_EQ(face, u"DejaVu Sans");
    EXPECT_EQ(cs, GREEK_CHARSET);
  }
}

int CollectPitch(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM data) {
  auto* out = reinterpret_cast<std::set<std::pair<int, int>>*>(data);
  out->insert({lf->lfPitchAndFamily & 0x3, tm->tmPitchAndFamily & TMPF_FIXED_PITCH});
  return 1;
}

// Enumeration describes Type 1 faces from fontconfig without opening them:
// FreeType must see each listed one the same way (no code page bits, the
// same fixed pitch, 1000 units to the em).
TEST(Text, EnumerationDescribesType1FacesAsFreeTypeOpensThem) {
  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("Type 1"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  ASSERT_NE(set, nullptr);
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0, spacing = FC_PROPORTIONAL;
    ASSERT_EQ(FcPatternGetString(set->fonts[i], FC_FILE, 0, &file), FcResultMatch);
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(ft, reinterpret_cast<const char*>(file), index, &face), 0) << file;
    EXPECT_FALSE(FT_IS_SFNT(face)) << file;
    EXPECT_TRUE(FT_IS_SCALABLE(face)) << file;
    EXPECT_EQ(FT_IS_FIXED_WIDTH(face) != 0, spacing == FC_MONO) << file;
    EXPECT_EQ(face->units_per_EM, 1000) << file;
    FT_Done_Face(face);
  }
  FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FT_Done_FreeType(ft);

  // A named family reports every face of it, Type 1 ones included.
  const struct {
    const char16_t* family;
    int pitch;
  } kFamilies[] = {{u"Nimbus Mono PS", FIXED_PITCH}, {u"Nimbus Sans", VARIABLE_PITCH}};
  for (const auto& row : kFamilies) {
    LOGFONTW q{};
    q.lfCharSet = DEFAULT_CHARSET;
    for (int i = 0; row.family[i]; ++i) q.lfFaceName[i] = row.family[i];
    std::set<std::pair<int, int>> pitches;
    EnumFontFamiliesExW(nullptr, &q, CollectPitch, reinterpret_cast<LPARAM>(&pitches), 0);
    const std::set<std::pair<int, int>> expected{{row.pitch, row.pitch == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH}};
    EXPECT_EQ(pitches, expected) << std::string(row.family, row.family + std::char_traits<char16_t>::length(row.family));
  }
}

TEST(Text, CharsetTablesAndMulDiv) {
  CHARSETINFO ci{};
  ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(std::uintptr_t(RUSSIAN_CHARSET)), &ci, TCI_SRCCHARSET));
  EXPECT_EQ(ci.ciACP, 1251u);
  EXPECT_EQ(ci.fs.fsCsb[0], 1u << 2);
  ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(std::uintptr_t(932)), &ci, TCI_SRCCODEPAGE));
  EXPECT_EQ(ci.ciCharset, UINT(SHIFTJIS_CHARSET));
  DWORD sig[2] = {1u << 3, 0};
  ASSERT_TRUE(TranslateCharsetInfo(sig, &ci, TCI_SRCFONTSIG));
  EXPECT_EQ(ci.ciCharset, UINT(GREEK_CHARSET));
  EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(std::uintptr_t(99)), &ci, TCI_SRCCHARSET));

  EXPECT_EQ(MulDiv(10, 96, 72), 13);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 2), -1) << "overflow";
}

}  // namespace
