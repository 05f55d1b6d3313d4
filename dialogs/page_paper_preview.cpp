#include "dialogs/page_paper_preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/mv_color.h"
#include "dialogs/app_message_box.h"
#include "dialogs/mv_preview_control.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_format_commands.h"
#include "platform/user/user.h"

namespace {

constexpr std::uint32_t kWhiteColor = kColorRgb | 0xFFFFFF;
constexpr std::uint32_t kBlackColor = kColorRgb;
constexpr std::uint32_t kRedColor = kColorRgb | 0x0000FF;
constexpr std::uint32_t kYellowColor = kColorRgb | 0x00FFFF;
constexpr double kMinimumSheet = 8;    // preview units: narrower sheets are drawn this wide
constexpr double kCornerSign = 60;     // preview units
constexpr double kLegendTextGap = 60;  // preview units from a legend box to its text
constexpr std::int16_t kPreviewTextPoints = 7;

struct PreviewBox {
  double left, top, right, bottom;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

class PreviewBuilder {
 public:
  PreviewBuilder(CMVPreviewControl& preview, CMVPage& page, CMVDocument& document)
      : m_preview(preview), m_drawing(page, document) {}

  CMVPaint* Rect(const PreviewBox& box, std::uint32_t fill, std::uint32_t line) {
    return Style(m_drawing.DrawRect({box.left, box.top}, {box.right, box.bottom}), fill, line);
  }
  CMVPaint* Oval(const PreviewBox& box, std::uint32_t fill, std::uint32_t line) {
    return Style(m_drawing.DrawOval({box.left, box.top}, {box.right, box.bottom}), fill, line);
  }
  void Line(MVDPoint from, MVDPoint to, std::uint32_t color) { Style(m_drawing.DrawLine(from, to), 0, color); }
  // A closed triangle filled in one colour.
  void Triangle(MVDPoint a, MVDPoint b, MVDPoint c, std::uint32_t fill) {
    if (m_drawing.BeginShape(false) == nullptr) return;
    m_drawing.MoveTo(a);
    m_drawing.LineTo(b);
    m_drawing.LineTo(c);
    m_drawing.LineTo(a);
    Style(m_drawing.EndShape(), fill, fill);
  }
  // A text without frame or fill, centred on the point.
  void Text(MVDPoint centre, double width, double height, const std::u16string& text) {
    Label(Rect({centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2}, 0, 0),
          text);
  }
  // The shape's text, small enough for the preview.
  static void Label(CMVPaint* shape, const std::u16string& text) {
    if (shape == nullptr) return;
    ApplyPreviewAttribute(*shape, kPreviewText, &text);
    CharFormatSet format;
    format.SetSize(kPreviewTextPoints);
    ApplyPreviewAttribute(*shape, kPreviewCharFormat, &format);
    CMVParaCommand centred;
    centred.type = CMVParaCommand::kAlign;
    centred.value = 1;
    shape->ApplyParaFormat(centred);
  }

 private:
  // Fill 0 and line 0 mean none.
  CMVPaint* Style(CMVPaint* shape, std::uint32_t fill, std::uint32_t line) {
    if (shape == nullptr) return nullptr;
    const std::int32_t fillPattern = fill != 0 ? 1 : 0, linePattern = line != 0 ? 1 : 0, noShadow = 0;
    ApplyPreviewAttribute(*shape, kPreviewFillPattern, &fillPattern);
    ApplyPreviewAttribute(*shape, kPreviewShadowPattern, &noShadow);
    ApplyPreviewAttribute(*shape, kPreviewLinePattern, &linePattern);
    const MV_COLOR_WA fillColor(fill), lineColor(line);
    if (fill != 0) ApplyPreviewAttribute(*shape, kPreviewFillColor, &fillColor);
    if (line != 0) ApplyPreviewAttribute(*shape, kPreviewLineColor, &lineColor);
    m_preview.AddObject(shape);
    return shape;
  }

  CMVPreviewControl& m_preview;
  mv::DocumentDrawing m_drawing;
};

void DrawSheets(PreviewBuilder& build, const PreviewBox& area, const PaperPreviewLayout& layout) {
  // The largest scale at which the page and the sheets it takes fit the area.
  const double spanWidth = std::max(layout.pageWidth, std::max(1, layout.across) * layout.paperWidth);
  const double spanHeight = std::max(layout.pageHeight, std::max(1, layout.down) * layout.paperHeight);
  const double scale = std::min(area.Width() / spanWidth, area.Height() / spanHeight);
  double sheetWidth = layout.paperWidth * scale, sheetHeight = layout.paperHeight * scale;
  const double pageWidth = layout.pageWidth * scale, pageHeight = layout.pageHeight * scale;
  std::int32_t across = std::max(1, layout.across), down = std::max(1, layout.down);
  // Sheets too small to see are drawn at the smallest size, as many as the page spans.
  if (sheetWidth < kMinimumSheet) {
    sheetWidth = kMinimumSheet;
    across = std::max<std::int32_t>(1, static_cast<std::int32_t>(pageWidth / kMinimumSheet));
  }
  if (sheetHeight < kMinimumSheet) {
    sheetHeight = kMinimumSheet;
    down = std::max<std::int32_t>(1, static_cast<std::int32_t>(pageHeight / kMinimumSheet));
  }
  const double width = across * sheetWidth, height = down * sheetHeight;
  const double left = area.left + (area.Width() - width) / 2, top = area.top + (area.Height() - height) / 2;
  const PreviewBox sheets{left, top, left + width, top + height};
  build.Rect(sheets, kPreviewSheetColor, kPreviewSheetColor);
  const double pageLeft = left + layout.pageLeft * scale, pageTop = top + layout.pageTop * scale;
  const PreviewBox page{std::max(pageLeft, sheets.left), std::max(pageTop, sheets.top),
                        std::min(pageLeft + pageWidth, sheets.right), std::min(pageTop + pageHeight, sheets.bottom)};
  if (page.right > page.left && page.bottom > page.top) build.Rect(page, kWhiteColor, kBlackColor);
  // Sheet boundaries; one within the smallest sheet of the next is left out.
  for (std::int32_t i = 1; i < across; ++i) {
    const double x = left + i * sheetWidth;
    if (sheets.right - x >= kMinimumSheet) build.Line({x, sheets.top}, {x, sheets.bottom}, kPreviewSheetColor);
  }
  for (std::int32_t i = 1; i < down; ++i) {
    const double y = top + i * sheetHeight;
    if (sheets.bottom - y >= kMinimumSheet) build.Line({sheets.left, y}, {sheets.right, y}, kPreviewSheetColor);
  }
  // A page as high as its sheets gets a folded corner, so that it is told from the paper.
  if (std::fabs(pageHeight - height) < 2) {
    const MVDPoint corner{sheets.left, sheets.top};
    build.Triangle(corner, {corner.x + kCornerSign, corner.y}, {corner.x, corner.y + kCornerSign},
                   kPreviewSheetColor);
    build.Triangle({corner.x + kCornerSign, corner.y}, {corner.x, corner.y + kCornerSign},
                   {corner.x + kCornerSign, corner.y + kCornerSign}, kWhiteColor);
  }
}

void DrawLegend(PreviewBuilder& build, const PreviewBox& strip) {
  const double boxWidth = strip.Width() * 0.5, boxHeight = strip.Height() * 0.2;
  const double x = strip.left + (strip.Width() - boxWidth) / 2;
  const struct {
    double top;
    std::uint32_t fill, line;
    int text;
  } entries[] = {{strip.top, kPreviewSheetColor, kPreviewSheetColor, kPrinterPaperLegendText},
                 {strip.top + strip.Height() / 2, kWhiteColor, kBlackColor, kDocumentPageLegendText}};
  for (const auto& entry : entries) {
    build.Rect({x, entry.top, x + boxWidth, entry.top + boxHeight}, entry.fill, entry.line);
    // The text may reach beyond the narrow strip on both sides.
    build.Text({x + boxWidth / 2, entry.top + boxHeight + kLegendTextGap}, strip.Width() * 1.6, kLegendTextGap,
               mv::LoadAppText(entry.text));
  }
}

void DrawMissingPrinter(PreviewBuilder& build, const PreviewBox& area) {
  const double side = std::min(area.Width(), area.Height()) * 0.6;
  const MVDPoint centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  build.Oval({centre.x - side / 2, centre.y - side / 2, centre.x + side / 2, centre.y + side / 2}, kWhiteColor,
             kRedColor);
  const PreviewBox box{area.left, centre.y - side / 4, area.right, centre.y + side / 4};
  PreviewBuilder::Label(build.Rect(box, kYellowColor, kWhiteColor), mv::LoadAppText(kPrinterMissingText));
}

}  // namespace

namespace mv {

void DrawPagePaperPreview(CMVPreviewControl& preview, const PaperPreviewLayout& layout) {
  CMVPage* page = GetPreviewPage();
  CMVDocument* document = page != nullptr ? page->GetOwnerDocument() : nullptr;
  if (document == nullptr || preview.GetSafeHwnd() == nullptr) return;
  preview.RemoveAllObjects();
  RECT client{};
  preview.GetClientRect(&client);
  const CMVTool& mapper = preview.GetMapper();
  const double width = mapper.DeviceToDocX(client.right - client.left);
  const double height = mapper.DeviceToDocY(client.bottom - client.top);
  const double margin = 0.07 * std::min(width, height);
  const double legend = 0.31 * width;
  const PreviewBox area{margin, margin, width - legend - margin, height - margin};
  const PreviewBox strip{width - legend, margin, width - margin, height - margin};
  PreviewBuilder build(preview, *page, *document);
  if (layout.hasPaper && layout.pageWidth > 0 && layout.pageHeight > 0 && layout.paperWidth > 0 &&
      layout.paperHeight > 0) {
    DrawSheets(build, area, layout);
    DrawLegend(build, strip);
  } else {
    DrawMissingPrinter(build, area);
  }
  document->RecalculateAll();
  ::InvalidateRect(preview.GetSafeHwnd(), nullptr, FALSE);
}

}  // namespace mv
