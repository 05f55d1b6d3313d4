// Fixed scenes drawn through the drawing layer and compared with reference
// images: exact for aliased drawing, a small tolerance where text is drawn.
#include <cmath>

#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;
using mv::gdi_test::ExpectMatchesReference;

void DrawPenRows(HDC dc) {
  const UINT styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
  for (int i = 0; i < 6; ++i) {
    const int y = 10 + i * 16;
    HPEN thin = CreatePen(int(styles[i]), 1, RGB(0, 0, 160));
    HGDIOBJ old = SelectObject(dc, thin);
    MoveToEx(dc, 10, y, nullptr);
    LineTo(dc, 150, y);
    MoveToEx(dc, 10, y + 4, nullptr);
    LineTo(dc, 150, y + 10);  // a slanted cosmetic line
    SelectObject(dc, old);
    DeleteObject(thin);

    LOGBRUSH lb{BS_SOLID, RGB(160, 0, 0), 0};
    HPEN wide = ExtCreatePen(PS_GEOMETRIC | styles[i] | PS_ENDCAP_FLAT | PS_JOIN_MITER, 10, &lb, 0, nullptr);
    old = SelectObject(dc, wide);
    MoveToEx(dc, 170, y + 4, nullptr);
    LineTo(dc, 310, y + 4);
    SelectObject(dc, old);
    DeleteObject(wide);
  }
  // A wide pen made by CreatePen draws solid with round ends whatever its style.
  HPEN round = CreatePen(PS_DASH, 10, RGB(0, 120, 0));
  HGDIOBJ old = SelectObject(dc, round);
  MoveToEx(dc, 20, 115, nullptr);
  LineTo(dc, 300, 115);
  SelectObject(dc, old);
  DeleteObject(round);
}

TEST(ReferenceScenes, PenStylesAtWidthOneAndTen) {
  Canvas c(320, 130);
  SetBkMode(c.dc(), TRANSPARENT);
  DrawPenRows(c.dc());
  ExpectMatchesReference(c, "pens", 0, 0);
}

TEST(ReferenceScenes, HatchAndPatternBrushesWithShiftedOrigin) {
  Canvas c(280, 120);
  HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
  for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
    HBRUSH b = CreateHatchBrush(h, RGB(0, 0, 200));
    HGDIOBJ old = SelectObject(c.dc(), b);
    SetBkColor(c.dc(), RGB(255, 255, 160));
    SetBkMode(c.dc(), h % 2 ? TRANSPARENT : OPAQUE);
    Rectangle(c.dc(), 5 + h * 45, 5, 46 + h * 45, 46);
    SelectObject(c.dc(), old);
    DeleteObject(b);
  }
  // An 8x8 one-bit pattern: set bits take the background colour, clear bits
  // the text colour; the brush origin shifts it.
  const WORD rows[8] = {0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00, 0xAA};
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pattern = CreatePatternBrush(bits);
  HGDIOBJ old = SelectObject(c.dc(), pattern);
  SetTextColor(c.dc(), RGB(200, 0, 0));
  SetBkColor(c.dc(), RGB(0, 160, 0));
  Rectangle(c.dc(), 5, 60, 126, 116);
  SetBrushOrgEx(c.dc(), 3, 5, nullptr);
  Rectangle(c.dc(), 140, 60, 276, 116);
  SelectObject(c.dc(), old);
  SelectObject(c.dc(), oldPen);
  DeleteObject(pattern);
  DeleteObject(bits);
  ExpectMatchesReference(c, "brushes", 0, 0);
}

TEST(ReferenceScenes, XorPolygonTwiceRestoresPixels) {
  Canvas c(160, 120);
  DrawPenRows(c.dc());  // something under the polygon
  const std::string before = c.Pixels();
  const POINT star[] = {{80, 5}, {100, 110}, {10, 40}, {150, 40}, {60, 110}};
  HBRUSH brush = CreateSolidBrush(RGB(40, 200, 90));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 30, 30));
  HGDIOBJ ob = SelectObject(c.dc(), brush);
  HGDIOBJ op = SelectObject(c.dc(), pen);
  SetROP2(c.dc(), R2_XORPEN);
  SetPolyFillMode(c.dc(), WINDING);
  Polygon(c.dc(), star, 5);
  EXPECT_NE(c.Pixels(), before);
  ExpectMatchesReference(c, "xor_once", 0, 0);
  Polygon(c.dc(), star, 5);
  EXPECT_EQ(c.Pixels(), before);
  SelectObject(c.dc(), ob);
  SelectObject(c.dc(), op);
  DeleteObject(brush);
  DeleteObject(pen);
}

TEST(ReferenceScenes, RasterOperationsOnAMask) {
  Canvas c(300, 70);
  // The mask: a monochrome bitmap, black disc on white.
  HDC maskDC = CreateCompatibleDC(c.dc());
  HBITMAP mask = CreateBitmap(50, 50, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  PatBlt(maskDC, 0, 0, 50, 50, WHITENESS);
  SelectObject(maskDC, GetStockObject(BLACK_BRUSH));
  Ellipse(maskDC, 8, 8, 42, 42);
  // Coloured background stripes so every operation shows its effect.
  for (int i = 0; i < 300; i += 10) {
    RECT r{i, 0, i + 10, 70};
    HBRUSH b = CreateSolidBrush(RGB(i % 255, 120, 255 - i % 255));
    FillRect(c.dc(), &r, b);
    DeleteObject(b);
  }
  SetTextColor(c.dc(), RGB(0, 0, 0));
  SetBkColor(c.dc(), RGB(255, 255, 255));
  HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 255, 0));
  HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
  const DWORD rops[] = {SRCAND, SRCPAINT, PATINVERT, 0x00B8074A, 0x00E20746};
  for (int i = 0; i < 5; ++i) BitBlt(c.dc(), 5 + i * 58, 10, 50, 50, maskDC, 0, 0, rops[i]);
  SelectObject(c.dc(), oldBrush);
  DeleteObject(brush);
  SelectObject(maskDC, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDC);
  ExpectMatchesReference(c, "rops", 0, 0);
}

TEST(ReferenceScenes, ClipRegionFromPolygonXorRectangle) {
  Canvas c(200, 150);
  const POINT tri[] = {{100, 5}, {195, 145}, {5, 145}};
  HRGN poly = CreatePolygonRgn(tri, 3, ALTERNATE);
  HRGN rect = CreateRectRgn(40, 40, 160, 110);
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(CombineRgn(clip, poly, rect, RGN_XOR), COMPLEXREGION);
  SelectClipRgn(c.dc(), clip);
  for (int i = 0; i < 200; i += 4) {
    HPEN p = CreatePen(PS_SOLID, 2, RGB(i, 0, 200 - i));
    HGDIOBJ old = SelectObject(c.dc(), p);
    MoveToEx(c.dc(), i, 0, nullptr);
    LineTo(c.dc(), 200 - i, 150);
    SelectObject(c.dc(), old);
    DeleteObject(p);
  }
  SelectClipRgn(c.dc(), nullptr);
  DeleteObject(poly);
  DeleteObject(rect);
  DeleteObject(clip);
  ExpectMatchesReference(c, "clip_xor", 0, 0);
}

TEST(ReferenceScenes, FiguresUnderMappingModes) {
  Canvas c(240, 160);
  HBRUSH b = CreateSolidBrush(RGB(250, 200, 80));
  HGDIOBJ ob = SelectObject(c.dc(), b);
  Ellipse(c.dc(), 5, 5, 75, 55);
  RoundRect(c.dc(), 85, 5, 155, 55, 20, 20);
  Pie(c.dc(), 165, 5, 235, 75, 235, 40, 200, 5);
  Chord(c.dc(), 5, 65, 75, 135, 5, 100, 75, 100);
  Arc(c.dc(), 85, 65, 155, 135, 155, 100, 85, 100);
  const POINT bez[] = {{165, 150}, {170, 80}, {230, 150}, {235, 90}};
  PolyBezier(c.dc(), bez, 4);
  // Anisotropic mapping: a 100x100 logical square stretched to 60x30.
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(c.dc(), 100, 100, nullptr);
  SetViewportExtEx(c.dc(), 60, 30, nullptr);
  SetViewportOrgEx(c.dc(), 90, 120, nullptr);
  Rectangle(c.dc(), 0, 0, 100, 100);
  SetMapMode(c.dc(), MM_TEXT);
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  SelectObject(c.dc(), ob);
  DeleteObject(b);
  ExpectMatchesReference(c, "figures", 0, 0);
}

HFONT Font(int height, int escapement = 0, const char16_t* face = u"Arial") {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

TEST(ReferenceScenes, DrawTextWrappingEllipsisAndMnemonic) {
  Canvas c(260, 150);
  HFONT f = Font(-14);
  HGDIOBJ old = SelectObject(c.dc(), f);
  SetBkMode(c.dc(), TRANSPARENT);
  RECT r1{5, 5, 125, 100};
  FrameRect(c.dc(), &r1, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  DrawTextW(c.dc(), u"The quick brown fox jumps over the lazy dog", -1, &r1, DT_WORDBREAK | DT_CENTER);
  RECT r2{135, 5, 255, 25};
  FrameRect(c.dc(), &r2, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  DrawTextW(c.dc(), u"A rather long single line of text", -1, &r2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
  RECT r3{135, 35, 255, 60};
  DrawTextW(c.dc(), u"&File && &Save", -1, &r3, DT_SINGLELINE | DT_RIGHT);
  RECT r4{135, 70, 255, 100};
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), RGB(255, 230, 180));
  SetTextColor(c.dc(), RGB(0, 0, 160));
  DrawTextW(c.dc(), u"Opaque", -1, &r4, DT_SINGLELINE);
  SelectObject(c.dc(), old);
  DeleteObject(f);
  ExpectMatchesReference(c, "drawtext", 60, 0.004);
}

TEST(ReferenceScenes, RotatedText) {
  Canvas c(200, 200);
  SetBkMode(c.dc(), TRANSPARENT);
  for (int a = 0; a < 3600; a += 900) {
    HFONT f = Font(-16, a);
    HGDIOBJ old = SelectObject(c.dc(), f);
    TextOutW(c.dc(), 100, 100, u"Rotated", 7);
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
  HFONT f = Font(-18, 450);
  HGDIOBJ old = SelectObject(c.dc(), f);
  SetTextColor(c.dc(), RGB(180, 0, 0));
  TextOutW(c.dc(), 20, 190, u"45 degrees", 10);
  SelectObject(c.dc(), old);
  DeleteObject(f);
  ExpectMatchesReference(c, "rotated_text", 60, 0.004);
}

}  // namespace

namespace {

TEST(ReferenceScenes, EdgesAndFrameControls) {
  mv::gdi_test::Canvas c(240, 60);
  RECT all{0, 0, 240, 60};
  FillRect(c.dc(), &all, GetSysColorBrush(COLOR_3DFACE));
  const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};
  for (int i = 0; i < 4; ++i) {
    RECT r{5 + i * 30, 5, 30 + i * 30, 28};
    DrawEdge(c.dc(), &r, edges[i], BF_RECT | BF_ADJUST);
    EXPECT_EQ(r.left, 7 + i * 30) << "adjusted to the inside of two rings";
  }
  struct {
    UINT type, state;
  } controls[] = {
      {DFC_BUTTON, DFCS_BUTTONPUSH},       {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE},    {DFC_CAPTION, DFCS_CAPTIONMIN},
      {DFC_CAPTION, DFCS_CAPTIONMAX},      {DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {DFC_SCROLL, 1},                     {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
  };
  for (int i = 0; i < 8; ++i) {
    const int x = 125 + (i % 6) * 18, y = i < 6 ? 5 : 32;
    RECT r{x, y, x + 16, y + 14};
    EXPECT_TRUE(DrawFrameControl(c.dc(), &r, controls[i].type, controls[i].state));
  }
  RECT bad{0, 0, 10, 10};
  EXPECT_FALSE(DrawFrameControl(c.dc(), &bad, 99, 0));
  EXPECT_FALSE(DrawEdge(nullptr, &bad, EDGE_RAISED, BF_RECT));
  mv::gdi_test::ExpectMatchesReference(c, "edges", 0, 0);
}

}  // namespace
