#include "dialogs/preview_painters.h"

#include <string>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "core/geometry.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace mv {
namespace {

constexpr UINT kLeftText = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kCentredText = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr COLORREF kPainterBlack = RGB(0, 0, 0);
constexpr std::uint32_t kBlackCode = kColorRgb;
constexpr std::uint32_t kWhiteCode = kColorRgb | 0xFFFFFF;

// Application texts of the item painters.
constexpr int kNoLineText = 312;
constexpr int kNoneText = 313;
constexpr int kMorePatternsLineText = 314;
constexpr int kNoArrowsText = 315;
constexpr int kMoreArrowsText = 316;
constexpr int kMoreWeightsText = 317;
constexpr int kCustomWeightText = 318;
constexpr int kCustomColorText = 319;
constexpr int kMoreFillPatternsText = 323;
constexpr int kTextureFillText = 508;
constexpr int kFirstArrowSizeText = 307;

std::u16string PainterNumber(int value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

int DigitCount(int value) { return static_cast<int>(std::to_string(value).size()); }

// Width of a number column: 6 pixels per digit beyond the first and a constant.
int NumberColumn(int value, int constant) { return 6 * (DigitCount(value) - 1) + constant; }

// The painters' font: 9 pixels high, the default face of the port's font
// table (Arial without one); selecting it makes the text black.
class PainterFont {
 public:
  explicit PainterFont(CMVPortDC& port) : m_port(port) {
    m_font.m_size = 9;
    m_font.m_fontIndex = -1;
    m_font.m_textColor = kPainterBlack;
    m_previous = port.SelectFont(&m_font);
  }
  ~PainterFont() { m_port.SelectFont(m_previous); }
  PainterFont(const PainterFont&) = delete;
  PainterFont& operator=(const PainterFont&) = delete;

 private:
  CMVPortDC& m_port;
  CMVFont m_font;
  CMVFont* m_previous;
};

// Selects a pen or brush for the lifetime of the guard.
class PainterPen {
 public:
  PainterPen(CMVPortDC& port, int pattern, int width) : m_port(port), m_pen(pattern, width, kPainterBlack, 0) {
    m_previous = port.SelectPen(&m_pen);
  }
  ~PainterPen() { m_port.SelectPen(m_previous); }
  PainterPen(const PainterPen&) = delete;
  PainterPen& operator=(const PainterPen&) = delete;

 private:
  CMVPortDC& m_port;
  CMVPen m_pen;
  CMVBasePen* m_previous;
};

// The rectangle that the text takes when drawn left-aligned from its left edge.
RECT MeasureText(CMVPortDC& port, std::u16string_view text, RECT rect) {
  CMVDCAccess dc(port);
  if (dc) {
    const std::u16string copy(text);
    ::DrawTextW(dc.get(), copy.c_str(), -1, &rect, kLeftText | DT_CALCRECT);
  }
  return rect;
}

std::uint32_t WithoutHighBit(const MV_COLOR* color, std::uint32_t fallback) {
  return color != nullptr ? color->GetCode() & ~kColorNone : fallback;
}

void FillRectWithPattern(CMVPortDC& port, const RECT& r, int pattern, std::uint32_t foreground,
                         std::uint32_t background) {
  CMVBrush brush(pattern, MV_COLOR(foreground), MV_COLOR(background));
  CMVBaseBrush* previous = port.SelectBrush(&brush);
  const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  port.FillPolygon(corners, 4);
  port.SelectBrush(previous);
}

void DrawTextByIndex(const PreviewPaintContext& context, int number, void (*painter)(const PreviewPaintContext&,
                                                                                       std::u16string_view)) {
  painter(context, number != 0 ? LoadAppText(number) : std::u16string());
}

}  // namespace

void PaintOwnerDrawnItem(const DRAWITEMSTRUCT& item, const CIndexDecoder* tables,
                         const std::function<void(PreviewPaintContext&)>& painter) {
  const bool selected = (item.itemState & ODS_SELECTED) != 0 && (item.itemState & ODS_COMBOBOXEDIT) == 0;
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_WINDOW));
  if (item.itemID != static_cast<UINT>(-1)) {
    CMVPortDC port(const_cast<CIndexDecoder*>(tables), item.hDC);
    PreviewPaintContext context;
    context.port = &port;
    context.rect = item.rcItem;
    context.item = static_cast<std::int32_t>(item.itemID);
    context.data = static_cast<std::int32_t>(item.itemData);
    painter(context);
  }
  // The painters draw in black on white: the chosen entry is framed instead of filled.
  RECT frame = item.rcItem;
  for (int i = 0; i < 2; ++i) {
    ::FrameRect(item.hDC, &frame, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::InflateRect(&frame, -1, -1);
  }
}

void DrawTextInRect(CMVPortDC& port, std::u16string_view text, RECT rect, UINT flags) {
  CMVDCAccess dc(port);
  if (!dc) return;
  const std::u16string copy(text);
  ::DrawTextW(dc.get(), copy.c_str(), -1, &rect, flags);
}

void DrawLinePatternSample(const PreviewPaintContext& context, std::u16string_view text) {
  if (context.item < 0 || context.port == nullptr) return;
  CMVPortDC& port = *context.port;
  const RECT& r = context.rect;
  PainterFont font(port);
  if (!text.empty()) {
    const RECT area{r.left + 1, r.top, r.right, r.bottom};
    if (context.item == 0) {
      DrawTextInRect(port, u"0:", area, kLeftText);
      DrawTextInRect(port, u" " + std::u16string(text), area, kCentredText);
    } else {
      DrawTextInRect(port, text, area, kCentredText);
    }
    return;
  }
  const std::u16string number = PainterNumber(context.item) + u":";
  const RECT label = MeasureText(port, number, RECT{r.left + 8, r.top, r.right, r.bottom});
  DrawTextInRect(port, number, RECT{r.left + 8, r.top, r.right, r.bottom}, kLeftText);
  PainterPen pen(port, context.item, 1);
  const int middle = r.top + (r.bottom - r.top) / 2;
  const POINT line[2] = {{label.right + 4, middle}, {r.right - 7, middle}};
  port.StyledPolyline(line, 2);
}

void DrawLineWeightSample(const PreviewPaintContext& context, std::u16string_view text) {
  if (context.port == nullptr) return;
  CMVPortDC& port = *context.port;
  const RECT& r = context.rect;
  PainterFont font(port);
  const int k = context.item - 1;
  if (k >= 0 && k <= 8) {
    const int thickness = k < 2 ? 1 : 2 * k - 1;
    const int label = k < 2 ? k : 4 * k - 4;
    const int column = NumberColumn(label, 12);
    const double half = (r.bottom - r.top) / 2.0;
    const RECT bar{r.left + column, r.top + RoundHalfAway(half - thickness / 2.0), r.right,
                   r.top + RoundHalfAway(half + thickness / 2.0)};
    DrawTextInRect(port, PainterNumber(label), RECT{r.left + 1, r.top, r.left + column - 1, r.bottom}, kLeftText);
    port.FillSolidRect(bar, kPainterBlack);
    return;
  }
  int textLeft = r.left + 1;
  if (context.item == 10 && context.extra != -1) {
    const int d = 6 * (DigitCount(context.extra) - 1);
    DrawTextInRect(port, PainterNumber(context.extra), RECT{r.left + 1, r.top, r.left + d + 11, r.bottom}, kLeftText);
    textLeft += d + 12;
  }
  DrawTextInRect(port, text, RECT{textLeft, r.top, r.right - 2, r.bottom}, kCentredText);
}

void DrawArrowSample(const PreviewPaintContext& context, std::u16string_view text, ArrowEnd end, bool showNumber) {
  if (context.port == nullptr) return;
  CMVPortDC& port = *context.port;
  const RECT& r = context.rect;
  PainterFont font(port);
  if (!text.empty()) {
    DrawTextInRect(port, text, RECT{r.left + 1, r.top, r.right - 2, r.bottom}, kCentredText);
    return;
  }
  int start = r.left + 7;
  if (showNumber) {
    const std::u16string number = PainterNumber(context.item);
    const RECT area{r.left + 1, r.top, r.right, r.bottom};
    DrawTextInRect(port, number, area, kLeftText);
    start = MeasureText(port, number, area).right + 6;
  }
  PainterPen pen(port, 1, 1);
  const double middle = r.top + (r.bottom - r.top) / 2.0;
  MVDPoint line[2] = {{static_cast<double>(start), middle}, {static_cast<double>(r.right - 7), middle}};
  const int style = context.item;
  const int begin = end == ArrowEnd::kBegin || end == ArrowEnd::kBoth ? style : 0;
  const int finish = end == ArrowEnd::kEnd || end == ArrowEnd::kBoth ? style : 0;
  port.StyledPolylineWithArrows(line, 2, begin, finish, 2, 0);
}

void DrawFillPatternSample(const PreviewPaintContext& context, std::u16string_view text,
                           const MV_COLOR* foreground, const MV_COLOR* background) {
  if (context.port == nullptr) return;
  CMVPortDC& port = *context.port;
  const RECT& r = context.rect;
  const int a = context.item;
  PainterFont font(port);
  if (a == 0 || a == 63 || a == 64) {
    DrawTextInRect(port, text, RECT{r.left + 1, r.top, r.right - 2, r.bottom}, kCentredText);
    return;
  }
  if (a < 0 || a > 63) return;
  const std::uint32_t front = WithoutHighBit(foreground, kBlackCode);
  const std::uint32_t back = WithoutHighBit(background, kWhiteCode);
  const int label = a <= 38 ? a : a + 11;
  const int column = NumberColumn(a, 11);
  DrawTextInRect(port, PainterNumber(label), RECT{r.left + 1, r.top, r.left + column, r.bottom}, kLeftText);
  const RECT sample{r.left + column, r.top + 2, r.right, r.bottom - 2};
  if (a <= 38) {
    FillRectWithPattern(port, sample, a, front, back);
    return;
  }
  // Patterns 50 to 73 are filled by the anti-aliased layer, which draws
  // into a bitmap: the sample is filled off screen and copied.
  const int width = sample.right - sample.left, height = sample.bottom - sample.top;
  if (width <= 0 || height <= 0) return;
  CMVDCAccess dc(port);
  if (!dc) return;
  HDC memory = ::CreateCompatibleDC(dc.get());
  HBITMAP canvas = CreateTopDownDib32(width, height);
  HGDIOBJ old = ::SelectObject(memory, canvas);
  {
    CMVGdiPlusDC smooth(port.GetTables(), memory);
    CMVBrush brush(label, MV_COLOR(front), MV_COLOR(back));
    CMVBaseBrush* previous = smooth.SelectBrush(&brush);
    smooth.BeginPath();
    smooth.PathMoveTo(0, 0);
    smooth.PathLineTo(width, 0);
    smooth.PathLineTo(width, height);
    smooth.PathLineTo(0, height);
    smooth.PathLineTo(0, 0);
    smooth.EndPath();
    smooth.FillPath();
    smooth.SelectBrush(previous);
  }
  ::BitBlt(dc.get(), sample.left, sample.top, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(canvas);
  ::DeleteDC(memory);
}

void DrawColorItem(const PreviewPaintContext& context, std::u16string_view text, const MV_COLOR* foreground,
                   const MV_COLOR* background) {
  if (context.port == nullptr) return;
  CMVPortDC& port = *context.port;
  const MV_COLOR_STORAGE* palette = port.Palette();
  if (palette == nullptr) return;
  const RECT& r = context.rect;
  PainterFont font(port);
  const std::uint32_t front = foreground != nullptr ? foreground->GetCode() : kBlackCode;
  const std::uint32_t back = background != nullptr ? background->GetCode() : kWhiteCode;
  if (!text.empty()) {
    std::u16string label;
    if ((back & kColorKindMask) == 0)
      label = PainterNumber(PaletteSlot(back));
    else if ((back & kColorRgb) != 0)
      label = u"RGB:";
    else if ((back & kColorCmyk) != 0)
      label = u"CMYK:";
    const int n = static_cast<int>(label.size());
    DrawTextInRect(port, label, RECT{r.left + 1, r.top, r.left + 6 * n + 1, r.bottom}, kLeftText);
    const RECT swatch{r.left + 6 * n, r.top + 2, r.right - 1, r.bottom - 2};
    if ((back & kColorTexture) == 0) FillRectWithPattern(port, swatch, 1, front, back);
    const bool onBlack = MV_COLOR(back).GetRGB(palette) == kPainterBlack;
    {
      CMVDCAccess dc(port);
      if (dc) ::SetTextColor(dc.get(), onBlack ? RGB(255, 255, 255) : kPainterBlack);
    }
    DrawTextInRect(port, text, RECT{r.left + 6 * n, r.top, r.right - 1, r.bottom}, kLeftText);
    return;
  }
  if (context.item < 0 || context.item > 255) return;
  const int column = NumberColumn(context.item, 12);
  const int x = r.left + column;
  port.FillSolidRect(x, r.top + 2, r.right - r.left - column - 2, r.bottom - r.top - 4,
                     MV_COLOR(static_cast<std::uint32_t>(context.item)).GetRGB(palette));
  DrawTextInRect(port, PainterNumber(context.item), RECT{r.left + 1, r.top, x - 1, r.bottom}, kLeftText);
}

void DrawLayerListItem(const PreviewPaintContext& context) {
  if (context.port == nullptr) return;
  CMVPortDC& port = *context.port;
  const MV_COLOR_STORAGE* palette = port.Palette();
  DialogServices* services = GetDialogServices();
  CMVDocument* document = services != nullptr ? services->ActiveDocument() : nullptr;
  if (palette == nullptr || document == nullptr) return;
  const CMVLayer* layer = document->FindLayer(context.data);
  if (layer == nullptr) return;
  const RECT& r = context.rect;
  CMVFont font;
  font.SetFaceName(u"MS Shell Dlg");
  font.m_size = 9;
  font.m_textColor = kPainterBlack;
  CMVFont* previousFont = port.SelectFont(&font);
  const int previousMode = port.SetBkMode(1);
  {
    PainterPen pen(port, 1, 1);
    const RECT box{r.left + 2, r.top + 3, r.left + 11, r.bottom - 3};
    port.FillSolidRect(box, layer->GetColor().GetRGB(palette));
    port.FrameRect(box);
  }
  DrawTextInRect(port, layer->GetName(), RECT{r.left + 15, r.top, r.right, r.bottom}, kLeftText);
  port.SetBkMode(previousMode);
  port.SelectFont(previousFont);
}

void DrawArrowSizeComboItem(const PreviewPaintContext& context) {
  if (context.port == nullptr || context.item < 0 || context.item > 4) return;
  PainterFont font(*context.port);
  const RECT& r = context.rect;
  DrawTextInRect(*context.port, LoadAppText(kFirstArrowSizeText + context.item),
                 RECT{r.left + 1, r.top, r.right - 2, r.bottom}, kCentredText);
}

void DrawLinePatternComboItem(const PreviewPaintContext& context) {
  DrawTextByIndex(context, context.item == 0 ? kNoLineText : 0, DrawLinePatternSample);
}

void DrawLineWeightComboItem(const PreviewPaintContext& context) {
  const int text = context.item == 0 ? kNoLineText : context.item == 10 ? kCustomWeightText : 0;
  DrawTextByIndex(context, text, DrawLineWeightSample);
}

void DrawBeginArrowComboItem(const PreviewPaintContext& context) {
  if (context.item < 0) return;
  DrawArrowSample(context, context.item == 0 ? LoadAppText(kNoArrowsText) : std::u16string(), ArrowEnd::kBegin, true);
}

void DrawEndArrowComboItem(const PreviewPaintContext& context) {
  if (context.item < 0) return;
  DrawArrowSample(context, context.item == 0 ? LoadAppText(kNoArrowsText) : std::u16string(), ArrowEnd::kEnd, true);
}

void DrawFillPatternComboItem(const PreviewPaintContext& context) {
  const int text = context.item == 0 ? kNoneText : context.item == 63 ? kTextureFillText : 0;
  DrawFillPatternSample(context, text != 0 ? LoadAppText(text) : std::u16string(), &context.colors[0],
                        &context.colors[1]);
}

void DrawShadowPatternComboItem(const PreviewPaintContext& context) {
  DrawFillPatternSample(context, context.item == 0 ? LoadAppText(kNoneText) : std::u16string(), &context.colors[2],
                        &context.colors[3]);
}

void DrawColorComboItem(const PreviewPaintContext& context) {
  PreviewPaintContext entry = context;
  // The second sixteen entries are the palette's last sixteen colours.
  if (entry.item >= 16 && entry.item <= 33) entry.item += 240 - 16;
  const int text = entry.item == 256 ? kCustomColorText : entry.item == 257 ? kTextureFillText : 0;
  DrawColorItem(entry, text != 0 ? LoadAppText(text) : std::u16string(), &context.colors[0], &context.colors[1]);
}

void DrawLineWeightMenuItem(const PreviewPaintContext& context) {
  PreviewPaintContext entry = context;
  int text = 0;
  if (entry.item == 0) {
    text = kNoLineText;
  } else if (entry.item == 10) {
    text = kMoreWeightsText;
    entry.extra = -1;
  }
  DrawTextByIndex(entry, text, DrawLineWeightSample);
}

void DrawLinePatternMenuItem(const PreviewPaintContext& context) {
  const int text = context.item == 0 ? kNoLineText : context.item == 6 ? kMorePatternsLineText : 0;
  DrawTextByIndex(context, text, DrawLinePatternSample);
}

void DrawArrowMenuItem(const PreviewPaintContext& context) {
  const int text = context.item == 0 ? kNoArrowsText : context.item == 13 ? kMoreArrowsText : 0;
  if (text != 0) {
    DrawArrowSample(context, LoadAppText(text), ArrowEnd::kBegin, false);
    return;
  }
  // Each style is offered at the begin, at the end and at both ends.
  const int k = context.item - 1;
  PreviewPaintContext entry = context;
  entry.item = (k / 3) * 2 + 1;
  const ArrowEnd end = k < 0 ? ArrowEnd::kBegin : static_cast<ArrowEnd>(k % 3);
  DrawArrowSample(entry, std::u16string(), end, false);
}

void DrawFillPatternMenuItem(const PreviewPaintContext& context) {
  PreviewPaintContext entry = context;
  int text = 0;
  if (entry.item == 0) {
    text = kNoneText;
  } else if (entry.item == 8) {
    text = kMoreFillPatternsText;
    entry.item = 64;
  }
  entry.rect = RECT{context.rect.left + 2, context.rect.top + 2, context.rect.right - 2, context.rect.bottom - 2};
  const MV_COLOR black(kBlackCode);
  const MV_COLOR background(context.item == 1 ? kWhiteCode : kColorRgb | (::GetSysColor(COLOR_MENU) & 0xFFFFFF));
  DrawFillPatternSample(entry, text != 0 ? LoadAppText(text) : std::u16string(), &black, &background);
}

}  // namespace mv
