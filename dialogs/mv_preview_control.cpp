#include "dialogs/mv_preview_control.h"

#include <memory>
#include <string>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/pens.h"
#include "core/dependency_graph.h"
#include "core/mv_color.h"
#include "core/mv_property.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"
#include "platform/gdi/dib32.h"

namespace mv {
namespace {
CMVPage* g_previewPage = nullptr;
}  // namespace

CMVPage* GetPreviewPage() { return g_previewPage; }

PreviewPageOwner::PreviewPageOwner()
    : m_document(std::make_unique<CMVDocument>()), m_page(std::make_unique<CMVPage>(0, m_document.get())) {
  SetPreviewPage(m_page.get());
}

PreviewPageOwner::~PreviewPageOwner() {
  if (GetPreviewPage() == m_page.get()) SetPreviewPage(nullptr);
}
void SetPreviewPage(CMVPage* page) { g_previewPage = page; }
}  // namespace mv

namespace {

constexpr int kDocScaleCell = 124;

const MV_COLOR_WA& PreviewColor(const void* value) { return *static_cast<const MV_COLOR_WA*>(value); }
std::int32_t PreviewInt(const void* value) { return *static_cast<const std::int32_t*>(value); }

}  // namespace

void ApplyPreviewAttribute(CMVPaint& shape, int kind, const void* value) {
  if (value == nullptr) return;
  switch (kind) {
    case kPreviewLineColor:
      shape.SetLineColor(nullptr, PreviewColor(value));
      shape.SetLineAlpha(nullptr, PreviewColor(value).GetTransparency());
      break;
    case kPreviewLineWeight: shape.SetLineWeight(nullptr, PreviewInt(value)); break;
    case kPreviewLinePattern: shape.SetLinePattern(nullptr, PreviewInt(value)); break;
    case kPreviewBeginArrow: shape.SetLineBegin(nullptr, PreviewInt(value)); break;
    case kPreviewEndArrow: shape.SetLineEnd(nullptr, PreviewInt(value)); break;
    case kPreviewArrowSize: shape.SetLineEndsSize(nullptr, PreviewInt(value)); break;
    case kPreviewRounding: shape.SetCornersRounding(nullptr, *static_cast<const double*>(value)); break;
    case kPreviewFillPattern: shape.SetFillPattern(nullptr, PreviewInt(value)); break;
    case kPreviewFillPatColor:
      shape.SetFillPatColor(nullptr, PreviewColor(value));
      shape.SetFillPatAlpha(nullptr, PreviewColor(value).GetTransparency());
      break;
    case kPreviewFillColor:
      shape.SetFillColor(nullptr, PreviewColor(value));
      shape.SetFillAlpha(nullptr, PreviewColor(value).GetTransparency());
      break;
    case kPreviewShadowPattern: shape.SetShadowPattern(nullptr, PreviewInt(value)); break;
    case kPreviewShadowPatColor:
      shape.SetShadowPatColor(nullptr, PreviewColor(value));
      shape.SetShadowPatAlpha(nullptr, PreviewColor(value).GetTransparency());
      break;
    case kPreviewShadowColor:
      shape.SetShadowColor(nullptr, PreviewColor(value));
      shape.SetShadowAlpha(nullptr, PreviewColor(value).GetTransparency());
      break;
    case kPreviewText:
      if (CMVPlaceObject* block = shape.EnsureTextBlock())
        if (CMVText* text = block->AsText()) {
          (void)text->SetText(*static_cast<const std::u16string*>(value), nullptr);
          // A new text block has no format rows yet, and without them nothing is drawn.
          text->NormaliseFormatCounts(nullptr);
        }
      break;
    case kPreviewCharFormat: {
      CMVCharCommand command;
      command.type = CMVCharCommand::kFormatSet;
      command.format = static_cast<const CharFormatSet*>(value);
      shape.ApplyCharFormat(command);
      break;
    }
    case kPreviewParaFormat: {
      CMVParaCommand command;
      command.type = CMVParaCommand::kParaProps;
      command.format = static_cast<const CMVParaProps*>(value);
      shape.ApplyParaFormat(command);
      break;
    }
    case kPreviewTextBlockFormat: {
      CMVTextBlockCommand command;
      command.type = CMVTextBlockCommand::kTextBlockProps;
      command.props = static_cast<const CMVTextBlockProps*>(value);
      shape.ApplyTextBlockFormat(command);
      break;
    }
    default: break;
  }
}

int ApplyAttributeToPreviewPage(int kind, const void* value) {
  CMVPage* page = mv::GetPreviewPage();
  if (page == nullptr || page->GetPaintCount() == 0) return 0;
  CMVDependencyGraph* graph = page->GetDependencyGraph();
  if (graph) graph->Begin();
  for (CMVPaint* object : page->GetMembers()) ApplyPreviewAttribute(*object, kind, value);
  if (graph) (void)graph->End();
  return 1;
}

BEGIN_MESSAGE_MAP(CMVPreviewControl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CMVPreviewControl::~CMVPreviewControl() { RemoveAllObjects(); }

void CMVPreviewControl::RemoveAllObjects() {
  CMVPage* page = mv::GetPreviewPage();
  if (page == nullptr) return;
  CMVDocument* document = page->GetOwnerDocument();
  for (CMVPaint* object : m_objects) {
    // Through the document, the shapes' cells leave its dependency graph too.
    if (document != nullptr && document->RemoveObjectFrom(*object, *page, nullptr)) continue;
    std::unique_ptr<CMVPaint> owned = page->Detach(*object);
    if (owned) owned->ReleaseContents(0);
  }
  m_objects.clear();
}

void CMVPreviewControl::OnPaint() {
  Paint();
  ::ValidateRect(m_hWnd, nullptr);
}

void CMVPreviewControl::Paint() {
  if (m_document == nullptr || GetSafeHwnd() == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  HDC window = ::GetDC(m_hWnd);
  if (window == nullptr) return;
  // Drawn off screen and copied: the shapes' GDI+ drawing needs a bitmap.
  HDC memory = ::CreateCompatibleDC(window);
  std::uint8_t* bits = nullptr;
  HBITMAP canvas = mv::CreateTopDownDib32(width, height, &bits);
  HGDIOBJ old = ::SelectObject(memory, canvas);
  ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
  {
    CMVGdiPlusDC dc(&m_document->GetIndexDecoder(), memory);
    CMVPen pen(1, 1, RGB(0, 0, 0), 0);
    if (m_frame) {
      CMVBasePen* previous = dc.SelectPen(&pen);
      dc.FrameRect(POINT{client.left, client.top}, POINT{client.right - 1, client.bottom - 1});
      dc.SelectPen(previous);
    }
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    ::FillSolidRect(memory, &inner, RGB(255, 255, 255));
    dc.ClipToRect(inner);
    m_mapper.SetVisibleRect(inner, false);
    m_mapper.InvalidateVisibleArea();
    m_mapper.AttachDC(&dc);
    DrawObjects();
    m_mapper.AttachDC(nullptr);
  }
  ::BitBlt(window, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(canvas);
  ::DeleteDC(memory);
  ::ReleaseDC(m_hWnd, window);
}

void CMVPreviewControl::DrawObjects() {
  CMVProperty* scale = m_document ? m_document->GetCell(kDocScaleCell, 0, 0) : nullptr;
  const double before = scale ? scale->GetDouble() : 0;
  if (scale) scale->SetDouble(1.0);
  for (CMVPaint* object : m_objects) (void)object->PaintText(m_mapper, 0);
  if (scale) scale->SetDouble(before);
}
