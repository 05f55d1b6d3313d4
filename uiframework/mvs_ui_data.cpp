#include "uiframework/mvs_ui_data.h"

#include "platform/gdi/dib32.h"
#include "platform/user/user.h"

MVSUiData& MVSUiData::Instance() {
  static MVSUiData data;
  return data;
}

MVSUiData::MVSUiData() {
  RefreshSystemColors();
  RefreshFonts();
}

MVSUiData::~MVSUiData() {
  DeleteOwnedColours();
  DeleteFonts();
}

void MVSUiData::DeleteOwnedColours() {
  if (checkedBrush) DeleteObject(checkedBrush);
  if (barShadowPen) DeleteObject(barShadowPen);
  checkedBrush = nullptr;
  barShadowPen = nullptr;
}

void MVSUiData::DeleteFonts() {
  for (HFONT* font : {&menuFont, &menuBoldFont, &verticalDownFont, &verticalUpFont}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void MVSUiData::RefreshSystemColors() {
  buttonFaceColor = GetSysColor(COLOR_BTNFACE);
  buttonShadowColor = GetSysColor(COLOR_BTNSHADOW);
  buttonHighlightColor = GetSysColor(COLOR_BTNHIGHLIGHT);
  buttonTextColor = GetSysColor(COLOR_BTNTEXT);
  darkShadowColor = GetSysColor(COLOR_3DDKSHADOW);
  lightColor = GetSysColor(COLOR_3DLIGHT);
  grayTextColor = GetSysColor(COLOR_GRAYTEXT);
  selectionColor = GetSysColor(COLOR_HIGHLIGHT);
  selectionTextColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  windowColor = GetSysColor(COLOR_WINDOW);
  highlightSysBrush = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  shadowSysBrush = GetSysColorBrush(COLOR_BTNSHADOW);
  buttonFaceBrush = GetSysColorBrush(COLOR_BTNFACE);
  selectionBrush = GetSysColorBrush(COLOR_HIGHLIGHT);

  DeleteOwnedColours();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP checker = CreateCheckerBitmap(dc);
  checkedBrush = CreatePatternBrush(checker);
  DeleteObject(checker);
  DeleteDC(dc);
  barShadowPen = CreatePen(PS_SOLID, 1, buttonShadowColor);
}

HBITMAP MVSUiData::CreateCheckerBitmap(HDC dc) const {
  HBITMAP bitmap = mv::CreateTopDownDib32(8, 8);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      SetPixelV(memory, x, y, ((x + y) & 1) ? buttonHighlightColor : buttonFaceColor);
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}

void MVSUiData::FillCheckedRect(HDC dc, const RECT& rect) const {
  FillRect(dc, &rect, checkedBrush);
}

void MVSUiData::RefreshFonts() {
  DeleteFonts();
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  menuFont = CreateFontIndirectW(&font);
  LOGFONTW bold = font;
  bold.lfWeight = FW_BOLD;
  menuBoldFont = CreateFontIndirectW(&bold);
  LOGFONTW down = font;
  down.lfEscapement = down.lfOrientation = 2700;
  verticalDownFont = CreateFontIndirectW(&down);
  LOGFONTW up = font;
  up.lfEscapement = up.lfOrientation = 900;
  verticalUpFont = CreateFontIndirectW(&up);
  MeasureTextHeights();
}

void MVSUiData::MeasureTextHeights() {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW metrics{};
  HGDIOBJ old = SelectObject(dc, menuFont);
  GetTextMetricsW(dc, &metrics);
  textHeight = metrics.tmHeight + 2;
  SelectObject(dc, verticalDownFont);
  GetTextMetricsW(dc, &metrics);
  verticalTextHeight = metrics.tmHeight + 2;
  SelectObject(dc, old);
  DeleteDC(dc);
}
