#include "uiframework/mvs_ui_data.h"

#include "platform/gdi/dib32.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_services.h"

MVSUiData& MVSUiData::Instance() {
  static MVSUiData data;
  return data;
}

MVSUiData::MVSUiData() {
  RefreshSystemColors();
  RefreshFonts();
}

MVSUiData::~MVSUiData() {
  // The menu-sound worker is stopped by the exit clean-up, not here: at
  // static destruction its own state may already be gone.
  DeleteOwnedColours();
  DeleteFonts();
}

void MVSUiData::ReleaseResources() {
  if (MVSMenuSound::HasWorker()) MVSMenuSound::Request(MVSMenuSound::kStop);
  if (checkedBrush) DeleteObject(checkedBrush);
  checkedBrush = nullptr;
  DeleteFonts();
}

void MVSUiData::DeleteOwnedColours() {
  // The wrapped system brushes are shared by the system: never deleted.
  for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&checkedBrush), reinterpret_cast<HGDIOBJ*>(&activeCaptionBrush),
                          reinterpret_cast<HGDIOBJ*>(&barFaceBrush), reinterpret_cast<HGDIOBJ*>(&windowBrush),
                          reinterpret_cast<HGDIOBJ*>(&barShadowPen), reinterpret_cast<HGDIOBJ*>(&selectionPen),
                          reinterpret_cast<HGDIOBJ*>(&barFacePen)}) {
    if (*object) DeleteObject(*object);
    *object = nullptr;
  }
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
  barFaceColor = GetSysColor(COLOR_BTNFACE);
  barShadowColor = GetSysColor(COLOR_BTNSHADOW);
  barHighlightColor = GetSysColor(COLOR_BTNHIGHLIGHT);
  barDarkShadowColor = GetSysColor(COLOR_3DDKSHADOW);
  barLightColor = GetSysColor(COLOR_3DLIGHT);
  barTextColor = GetSysColor(COLOR_BTNTEXT);
  barWindowColor = GetSysColor(COLOR_WINDOW);
  captionTextColor = GetSysColor(COLOR_CAPTIONTEXT);
  menuTextColor = GetSysColor(COLOR_MENUTEXT);
  activeCaptionColor = GetSysColor(COLOR_ACTIVECAPTION);
  inactiveCaptionColor = GetSysColor(COLOR_INACTIVECAPTION);
  inactiveCaptionTextColor = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  inactiveBorderColor = GetSysColor(COLOR_INACTIVEBORDER);
  highlightSysBrush = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  shadowSysBrush = GetSysColorBrush(COLOR_BTNSHADOW);
  buttonFaceBrush = GetSysColorBrush(COLOR_BTNFACE);
  selectionBrush = GetSysColorBrush(COLOR_HIGHLIGHT);
  darkShadowBrush = GetSysColorBrush(COLOR_3DDKSHADOW);

  DeleteOwnedColours();
  windowBrush = CreateSolidBrush(barWindowColor);
  activeCaptionBrush = CreateSolidBrush(activeCaptionColor);
  barFaceBrush = CreateSolidBrush(barFaceColor);
  barShadowPen = CreatePen(PS_SOLID, 1, barShadowColor);
  selectionPen = CreatePen(PS_SOLID, 1, selectionColor);
  barFacePen = CreatePen(PS_SOLID, 1, barFaceColor);

  HDC screen = CreateCompatibleDC(nullptr);  // the screen's format, without a screen snapshot
  bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
  if (bitsPerPixel <= 8) {
    // A dithered midpoint: the palette has no colour between face and highlight.
    HBITMAP checker = CreateCheckerBitmap(screen);
    checkedBrush = CreatePatternBrush(checker);
    DeleteObject(checker);
  } else {
    const auto mid = [](int face, int highlight) { return face + (highlight - face) / 2; };
    checkedBrush = CreateSolidBrush(
        RGB(mid(GetRValue(buttonFaceColor), GetRValue(buttonHighlightColor)),
            mid(GetGValue(buttonFaceColor), GetGValue(buttonHighlightColor)),
            mid(GetBValue(buttonFaceColor), GetBValue(buttonHighlightColor))));
  }
  DeleteDC(screen);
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

BOOL MVSUiData::DrawParentBackground(HWND child, HDC dc, const RECT* rect) const {
  // No visual-styles engine paints parents here: the parent erases its own
  // background through an origin shifted to the child's place.
  HWND parent = GetParent(child);
  if (!parent) return FALSE;
  const int saved = SaveDC(dc);
  if (rect) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  POINT origin{0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT previous{};
  OffsetWindowOrgEx(dc, origin.x, origin.y, &previous);
  const LRESULT erased = SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
  RestoreDC(dc, saved);
  return erased ? TRUE : FALSE;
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
