// Device-context state: selection, stock objects, modes, SaveDC/RestoreDC,
// mapping modes and world transforms.
#include <cmath>

#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

TEST(DCState, SelectObjectReturnsThePreviousObjectAndStockDeletesAreHarmless) {
  Canvas c(10, 10);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ first = SelectObject(c.dc(), red);
  EXPECT_EQ(first, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(c.dc(), first), red);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), first);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(red)) << "a deleted handle is unknown";
  EXPECT_EQ(GetObjectType(red), 0u);

  EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), DWORD(OBJ_BRUSH)) << "stock objects survive deletion";
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), DWORD(OBJ_BRUSH));

  // Handles are never reused, so a stale handle stays unknown.
  HBRUSH a = CreateSolidBrush(0);
  DeleteObject(a);
  HBRUSH b = CreateSolidBrush(0);
  EXPECT_NE(a, b);
  DeleteObject(b);
}

TEST(DCState, BitmapSelectedIntoOneContextOnly) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 8, 8);
  HGDIOBJ oldA = SelectObject(a, bmp);
  EXPECT_NE(oldA, nullptr);
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  EXPECT_FALSE(DeleteObject(bmp)) << "still selected";
  SelectObject(a, oldA);
  EXPECT_TRUE(DeleteObject(bmp));
  DeleteDC(a);
  DeleteDC(b);
}

TEST(DCState, ModesReturnPreviousValuesAndRejectNonsense) {
  Canvas c(4, 4);
  HDC dc = c.dc();
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(SetROP2(dc, 99), 0);
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  EXPECT_EQ(SetArcDirection(dc, AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), UINT(TA_LEFT | TA_TOP));
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
  POINT prev{};
  EXPECT_TRUE(SetBrushOrgEx(dc, 3, 4, &prev));
  POINT now{};
  GetBrushOrgEx(dc, &now);
  EXPECT_EQ(now.x, 3);
  EXPECT_EQ(now.y, 4);
}

TEST(DCState, SaveAndRestoreNestedLevels) {
  Canvas c(4, 4);
  HDC dc = c.dc();
  const int l1 = SaveDC(dc);
  SetTextColor(dc, RGB(10, 0, 0));
  HBRUSH br = CreateSolidBrush(RGB(1, 1, 1));
  SelectObject(dc, br);
  const int l2 = SaveDC(dc);
  SetTextColor(dc, RGB(20, 0, 0));
  SetMapMode(dc, MM_LOMETRIC);
  EXPECT_EQ(l2, l1 + 1);
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(10, 0, 0));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_TRUE(RestoreDC(dc, l1));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(RestoreDC(dc, l1)) << "that level is gone";
  EXPECT_FALSE(RestoreDC(dc, -5));
  DeleteObject(br);
}

TEST(DCState, MappingModesAndWorldTransform) {
  Canvas c(100, 100);
  HDC dc = c.dc();
  struct Case {
    const char* name;
    int mode;
    POINT in;
    POINT want;
  };
  // MM_LOMETRIC at 96 dpi: 0.1 mm per unit, y up; 254 units = one inch.
  const Case cases[] = {
      {"text", MM_TEXT, {10, 20}, {10, 20}},
      {"lometric", MM_LOMETRIC, {254, -254}, {96, 96}},
      {"himetric", MM_HIMETRIC, {2540, 0}, {96, 0}},
      {"twips", MM_TWIPS, {1440, -720}, {96, 48}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    SetMapMode(dc, cs.mode);
    POINT p = cs.in;
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, cs.want.x);
    EXPECT_EQ(p.y, cs.want.y);
  }
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 100, 100, nullptr);
  SetWindowExtEx(dc, 1000, 500, nullptr);
  SetViewportExtEx(dc, 100, -100, nullptr);
  SetViewportOrgEx(dc, 10, 90, nullptr);
  POINT p{600, 350};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, 40);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 350);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);

  XFORM rot{0, 1, -1, 0, 50, 0};  // 90 degrees, then shifted right
  EXPECT_FALSE(SetWorldTransform(dc, &rot)) << "needs GM_ADVANCED";
  SetGraphicsMode(dc, GM_ADVANCED);
  EXPECT_TRUE(SetWorldTransform(dc, &rot));
  XFORM scale{2, 0, 0, 2, 0, 0};
  EXPECT_TRUE(ModifyWorldTransform(dc, &scale, MWT_LEFTMULTIPLY));  // scale first
  POINT q{10, 0};
  LPtoDP(dc, &q, 1);
  EXPECT_EQ(q.x, 50);
  EXPECT_EQ(q.y, 20);
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0) << "a transform is still set";
  XFORM singular{0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(SetWorldTransform(dc, &singular));
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST(DCState, DeviceCapsOfScreenAndMemoryContexts) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(dc);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
}

TEST(DCState, CurrentPositionMovesWithLineTo) {
  Canvas c(20, 20);
  POINT prev{};
  MoveToEx(c.dc(), 3, 4, nullptr);
  LineTo(c.dc(), 10, 4);
  MoveToEx(c.dc(), 0, 0, &prev);
  EXPECT_EQ(prev.x, 10);
  EXPECT_EQ(prev.y, 4);
}

}  // namespace
