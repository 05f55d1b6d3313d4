#include "uiframework/mvs_theme_tables.h"

#include <algorithm>
#include <string_view>

#include "platform/base/utf16.h"
#include "platform/user/user.h"
#include "uiframework/mvs_draw_manager.h"

namespace {

// Colours of the one built-in theme.
constexpr COLORREF kHotFill = RGB(224, 236, 252), kHotBorder = RGB(122, 160, 214);
constexpr COLORREF kPressedFill = RGB(190, 212, 242), kPressedBorder = RGB(86, 128, 192);
constexpr COLORREF kCheckedFill = RGB(210, 226, 248);
constexpr COLORREF kFaceTop = RGB(252, 252, 252), kFaceBottom = RGB(226, 228, 232);
constexpr COLORREF kFaceBorder = RGB(142, 148, 158), kDisabledBorder = RGB(190, 192, 196);
constexpr COLORREF kGlyph = RGB(52, 60, 72), kDisabledGlyph = RGB(160, 164, 170);
constexpr COLORREF kSeparatorDark = RGB(188, 192, 198), kSeparatorLight = RGB(255, 255, 255);
constexpr COLORREF kCloseHot = RGB(214, 58, 50), kClosePressed = RGB(170, 38, 32);
constexpr COLORREF kChunk = RGB(64, 170, 92);

bool g_themeVisualStyles = true;

// A state of a framed part: the fill and the border, or nothing (none).
struct ThemeLook {
  bool none;
  COLORREF fill, border;
};

void ThemeFrame(HDC dc, const RECT& r, COLORREF color) { Draw3dRect(dc, &r, color, color); }

// A slightly rounded box: the frame's corner pixels are left out.
void ThemeBox(HDC dc, const RECT& r, COLORREF fill, COLORREF border) {
  FillSolidRect(dc, &r, fill);
  ThemeFrame(dc, r, border);
  if (r.right - r.left < 4 || r.bottom - r.top < 4) return;
  for (POINT corner : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                       POINT{r.right - 1, r.bottom - 1}}) {
    SetPixelV(dc, corner.x, corner.y, fill);
  }
}

void ThemeFaceBox(HDC dc, const RECT& r, COLORREF border) {
  MVSDrawManager(dc).FillBandedGradient(r, kFaceBottom, kFaceTop, TRUE);
  ThemeFrame(dc, r, border);
}

// A push-like part: 1 normal, 2 hot, 3 pressed, 4 disabled.
void ThemePushPart(HDC dc, const RECT& r, int state) {
  if (state == 2) {
    ThemeBox(dc, r, kHotFill, kHotBorder);
  } else if (state == 3) {
    ThemeBox(dc, r, kPressedFill, kPressedBorder);
  } else {
    ThemeFaceBox(dc, r, state == 4 ? kDisabledBorder : kFaceBorder);
  }
}

// A filled arrow triangle pointing in `direction` (0 up, 1 down, 2 left, 3 right).
void ThemeArrow(HDC dc, const RECT& r, int direction, COLORREF color) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int size = std::max(1, std::min({3, (r.right - r.left) / 3, (r.bottom - r.top) / 3}));
  POINT points[3];
  switch (direction) {
    case 0: points[0] = {cx - size, cy + size / 2}; points[1] = {cx + size, cy + size / 2}; points[2] = {cx, cy - size / 2 - 1}; break;
    case 1: points[0] = {cx - size, cy - size / 2}; points[1] = {cx + size, cy - size / 2}; points[2] = {cx, cy + size / 2 + 1}; break;
    case 2: points[0] = {cx + size / 2, cy - size}; points[1] = {cx + size / 2, cy + size}; points[2] = {cx - size / 2 - 1, cy}; break;
    default: points[0] = {cx - size / 2, cy - size}; points[1] = {cx - size / 2, cy + size}; points[2] = {cx + size / 2 + 1, cy}; break;
  }
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void ThemeLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int width = 1) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

int DrawToolbar(HDC dc, int part, int state, const RECT& r) {
  if (part == 5 || part == 6) {  // separator across a horizontal bar, or along a vertical one
    if (part == 5) {
      const int x = (r.left + r.right) / 2 - 1;
      FillSolidRect(dc, x, r.top + 2, 1, r.bottom - r.top - 4, kSeparatorDark);
      FillSolidRect(dc, x + 1, r.top + 2, 1, r.bottom - r.top - 4, kSeparatorLight);
    } else {
      const int y = (r.top + r.bottom) / 2 - 1;
      FillSolidRect(dc, r.left + 2, y, r.right - r.left - 4, 1, kSeparatorDark);
      FillSolidRect(dc, r.left + 2, y + 1, r.right - r.left - 4, 1, kSeparatorLight);
    }
    return 0;
  }
  if (part != 1 || state < 1 || state > 6) return 1;
  static constexpr ThemeLook kStates[7] = {{true, 0, 0},
                                      {true, 0, 0},
                                      {false, kHotFill, kHotBorder},
                                      {false, kPressedFill, kPressedBorder},
                                      {true, 0, 0},
                                      {false, kCheckedFill, kHotBorder},
                                      {false, kPressedFill, kPressedBorder}};
  const ThemeLook& look = kStates[state];
  if (!look.none) ThemeBox(dc, r, look.fill, look.border);
  return 0;
}

// The document-window caption buttons: minimise 16, close 20, restore 22.
int DrawWindow(HDC dc, int part, int state, const RECT& r) {
  if (part != 16 && part != 20 && part != 22) return 1;
  RECT box = r;
  InflateRect(&box, -1, -1);
  const bool close = part == 20;
  COLORREF glyph = state == 4 ? kDisabledGlyph : kGlyph;
  if (state == 2 || state == 3) {
    if (close) {
      ThemeBox(dc, box, state == 3 ? kClosePressed : kCloseHot, state == 3 ? kClosePressed : kCloseHot);
      glyph = RGB(255, 255, 255);
    } else {
      ThemeBox(dc, box, state == 3 ? kPressedFill : kHotFill, state == 3 ? kPressedBorder : kHotBorder);
    }
  }
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const int half = std::max(2, std::min(box.right - box.left, box.bottom - box.top) / 4);
  if (part == 16) {
    FillSolidRect(dc, cx - half, cy + half - 1, 2 * half + 1, 2, glyph);
  } else if (part == 20) {
    ThemeLine(dc, cx - half, cy - half, cx + half + 1, cy + half + 1, glyph);
    ThemeLine(dc, cx - half + 1, cy - half, cx + half + 1, cy + half, glyph);
    ThemeLine(dc, cx + half, cy - half, cx - half - 1, cy + half + 1, glyph);
    ThemeLine(dc, cx + half - 1, cy - half, cx - half - 1, cy + half, glyph);
  } else {
    const RECT back{cx - half + 2, cy - half, cx + half + 2, cy + half - 2};
    const RECT front{cx - half, cy - half + 2, cx + half, cy + half + 2};
    ThemeFrame(dc, back, glyph);
    FillSolidRect(dc, back.left, back.top + 1, back.right - back.left, 1, glyph);
    FillSolidRect(dc, &front, state == 2 ? kHotFill : state == 3 ? kPressedFill : GetSysColor(COLOR_BTNFACE));
    ThemeFrame(dc, front, glyph);
    FillSolidRect(dc, front.left, front.top + 1, front.right - front.left, 1, glyph);
  }
  return 0;
}

// Spin halves: up 1, down 2, right (up, horizontal) 3, left (down, horizontal) 4.
int DrawSpin(HDC dc, int part, int state, const RECT& r) {
  if (part < 1 || part > 4 || state < 1 || state > 4) return 1;
  ThemePushPart(dc, r, state);
  static constexpr int kDirection[5] = {0, 0, 1, 3, 2};
  ThemeArrow(dc, r, kDirection[part], state == 4 ? kDisabledGlyph : kGlyph);
  return 0;
}

// Push button 1; check box 3 (states 1-4 unchecked, 5-8 checked).
int DrawButton(HDC dc, int part, int state, const RECT& r) {
  if (part == 1) {
    ThemePushPart(dc, r, state == 5 ? 3 : state);
    return 0;
  }
  if (part != 3 || state < 1 || state > 8) return 1;
  const int size = std::min({13, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
  const RECT box{r.left, (r.top + r.bottom - size) / 2, r.left + size, (r.top + r.bottom - size) / 2 + size};
  const int plain = (state - 1) % 4 + 1;
  const bool checked = state > 4;
  FillSolidRect(dc, &box, plain == 2 ? kHotFill : plain == 3 ? kPressedFill : RGB(255, 255, 255));
  ThemeFrame(dc, box, plain == 4 ? kDisabledBorder : plain == 1 ? kFaceBorder : kHotBorder);
  if (checked) {
    const COLORREF tick = plain == 4 ? kDisabledGlyph : kGlyph;
    const int x = box.left + 3, y = box.top + size / 2;
    ThemeLine(dc, x, y - 1, x + 2, y + 1, tick, 2);
    ThemeLine(dc, x + 2, y + 1, box.right - 3, box.top + 3, tick, 2);
  }
  return 0;
}

int DrawComboBox(HDC dc, int part, int state, const RECT& r) {
  if (part != 1 || state < 1 || state > 4) return 1;
  ThemePushPart(dc, r, state);
  ThemeArrow(dc, r, 1, state == 4 ? kDisabledGlyph : kGlyph);
  return 0;
}

int DrawStatus(HDC dc, int part, int, const RECT& r) {
  if (part != 1) return 1;
  ThemeFrame(dc, r, kSeparatorDark);
  return 0;
}

int DrawProgress(HDC dc, int part, int, const RECT& r) {
  if (part == 1) {
    FillSolidRect(dc, &r, RGB(255, 255, 255));
    ThemeFrame(dc, r, kFaceBorder);
    return 0;
  }
  if (part != 3) return 1;
  FillSolidRect(dc, &r, kChunk);
  return 0;
}

int DrawHeader(HDC dc, int part, int state, const RECT& r) {
  if (part != 1 || state < 1 || state > 3) return 1;
  if (state == 1) {
    MVSDrawManager(dc).FillBandedGradient(r, kFaceBottom, kFaceTop, TRUE);
  } else {
    FillSolidRect(dc, &r, state == 2 ? kHotFill : kPressedFill);
  }
  FillSolidRect(dc, r.left, r.bottom - 1, r.right - r.left, 1, kSeparatorDark);
  FillSolidRect(dc, r.right - 1, r.top + 3, 1, r.bottom - r.top - 6, kSeparatorDark);
  return 0;
}

int DrawScrollBar(HDC dc, int part, int, const RECT& r) {
  if (part != 10) return 1;
  // The size grip: six dots in a triangle at the bottom-right corner.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column <= row; ++column) {
      const int x = r.right - 4 - 4 * column, y = r.bottom - 4 - 4 * (2 - row);
      FillSolidRect(dc, x, y, 2, 2, kFaceBorder);
    }
  }
  return 0;
}

using PartPainter = int (*)(HDC, int, int, const RECT&);

}  // namespace

struct MVSThemeClass {
  std::u16string_view name;
  PartPainter paint;
};

namespace {

constexpr MVSThemeClass kThemeClasses[] = {
    {u"TOOLBAR", DrawToolbar}, {u"WINDOW", DrawWindow},     {u"SPIN", DrawSpin},
    {u"BUTTON", DrawButton},   {u"COMBOBOX", DrawComboBox}, {u"STATUS", DrawStatus},
    {u"PROGRESS", DrawProgress}, {u"HEADER", DrawHeader},   {u"SCROLLBAR", DrawScrollBar},
};

MVSThemeHandle OpenThemeTable(HWND, const char16_t* className) {
  if (!g_themeVisualStyles || !className) return nullptr;
  for (const MVSThemeClass& themeClass : kThemeClasses) {
    if (mv::CompareNoCase(themeClass.name, className) == 0) return &themeClass;
  }
  return nullptr;
}

int CloseThemeTable(MVSThemeHandle) { return 0; }

int DrawThemeTableBackground(MVSThemeHandle theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  if (!theme || !dc || !rect) return 1;
  const int saved = SaveDC(dc);
  if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  const int result = theme->paint(dc, part, state, *rect);
  RestoreDC(dc, saved);
  return result;
}

constexpr MVSThemeApi kThemeApi{OpenThemeTable, CloseThemeTable, DrawThemeTableBackground};

}  // namespace

const MVSThemeApi* MVSThemeTablesApi() { return &kThemeApi; }

void MVSSetVisualStyles(bool on) { g_themeVisualStyles = on; }

bool MVSVisualStylesOn() { return g_themeVisualStyles; }
