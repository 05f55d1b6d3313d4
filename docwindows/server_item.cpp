#include "docwindows/server_item.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/dc/emfplus_dc.h"
#include "docwindows/server_item_internal.h"
#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/offscreen.h"
#include "docwindows/document_host.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/page_render.h"
#include "fileformat/binary/object_fragment.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr double kLargestDouble = 1.7976931348623157e308;
constexpr int kMetafileMargin = 10;  // 0.01 mm on every side

// One shape as the icon renderer draws it.
class IconObject final : public mv::OffscreenObject {
 public:
  explicit IconObject(CMVPaint& paint) : m_paint(paint) {}
  MVDRect GetDocBounds() const override { return m_paint.GetExtentBoundsIn(nullptr); }
  void Draw(CMVTool& tool) override { (void)m_paint.PaintText(tool, 0); }

 private:
  CMVPaint& m_paint;
};

// The fields of the drag protocol, copied one by one; the rest stays zero.
void CopyDragInfo(const mv::DragInfo& from, mv::DragInfo& to) {
  to.fill(0);
  for (std::size_t at : {0u, 4u, 8u, 32u, 36u}) std::memcpy(&to[at], &from[at], 4);
  for (std::size_t at : {16u, 24u}) std::memcpy(&to[at], &from[at], 8);
  // The two texts, each up to and including its terminating zero.
  for (auto [begin, end] : {std::pair<std::size_t, std::size_t>{40, 548}, {548, mv::kDragInfoSize}}) {
    for (std::size_t at = begin; at + 1 < end; at += 2) {
      to[at] = from[at];
      to[at + 1] = from[at + 1];
      if (from[at] == 0 && from[at + 1] == 0) break;
    }
  }
}

}  // namespace

CMVSrvrItem::CMVSrvrItem(CMavelDoc& document, bool selection) : m_document(document), m_selection(false) {
  CollectPageObjects(mv::ShownPage(document, document.GetCurrentPageWindow()));
  (void)ComputeBounds();
  m_selection = selection;
}

CMVSrvrItem::~CMVSrvrItem() = default;

void CMVSrvrItem::CollectPageObjects(CMVPage* page) {
  m_objects.clear();
  if (page == nullptr) return;
  for (int i = 0; i < page->GetPaintCount(); ++i) m_objects.push_back(page->GetPaintAt(i));
  if (m_objects.size() >= 2) page->SortByStackingOrder(m_objects);
}

bool CMVSrvrItem::ComputeBounds() {
  MVDRect bounds{kLargestDouble, kLargestDouble, -kLargestDouble, -kLargestDouble};
  const bool contributed = m_selection && mv::GetObjectListBounds(m_objects, bounds);
  if (!contributed) {
    const CMVDocument& model = m_document.GetModel();
    bounds = MVDRect{0, 0, static_cast<double>(static_cast<long>(model.GetPageWidth())),
                     static_cast<double>(static_cast<long>(model.GetPageHeight()))};
  }
  m_bounds = MVDRect{std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom),
                     std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom)};
  m_extent = SIZE{static_cast<LONG>((m_bounds.right - m_bounds.left) * 10),
                  static_cast<LONG>((m_bounds.bottom - m_bounds.top) * 10)};
  return contributed;
}

void CMVSrvrItem::TakeSelection(std::vector<CMVPaint*> objects, const mv::DragInfo& dragInfo,
                                std::span<const std::uint8_t> iconPixels) {
  CopyDragInfo(dragInfo, m_dragInfo);
  m_objects = std::move(objects);
  m_selection = true;
  (void)ComputeBounds();
  MakeIcon(iconPixels);
}

void CMVSrvrItem::MakeIcon(std::span<const std::uint8_t> pixels) {
  m_icon.clear();
  if (pixels.size() >= mv::kIconBytes) {
    m_icon.assign(pixels.begin(), pixels.begin() + mv::kIconBytes);
    return;
  }
  std::vector<IconObject> adapters;
  adapters.reserve(m_objects.size());
  std::vector<mv::OffscreenObject*> drawn;
  for (CMVPaint* object : m_objects) drawn.push_back(&adapters.emplace_back(*object));
  void* bits = nullptr;
  HBITMAP icon = RenderObjectsToBitmap(drawn, &bits, &m_document.GetModel().GetIndexDecoder(), 1.0);
  if (icon == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(bits);
  m_icon.assign(bytes, bytes + mv::kIconBytes);
  ::DeleteObject(icon);
}

std::vector<std::uint8_t> CMVSrvrItem::ObjectFragmentBytes() const {
  return mv::WriteObjectFragment(m_document.GetModel(), m_objects);
}

std::vector<std::uint8_t> CMVSrvrItem::EnhMetafileBytes() const {
  HENHMETAFILE emf = RenderEnhMetafile(m_bounds);
  if (emf == nullptr) return {};
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

std::vector<std::uint8_t> CMVSrvrItem::RenderDib() const {
  CMVDocument& model = m_document.GetModel();
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  CMVTool mapper(dpi, dpi, nullptr);
  const double drawingScale = model.GetDrawingScale() > 0 ? model.GetDrawingScale() : 1.0;
  mapper.SetScale(drawingScale, 1.0);
  const MVDPoint size = mapper.DocToDeviceSize(MVDPoint{m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top});
  double width = std::max(size.x, 1.0) + (size.x <= 1 ? 1 : 0), height = std::max(size.y, 1.0) + (size.y <= 1 ? 1 : 0);
  const double larger = std::max(width, height);
  if (larger > mv::kClipboardBitmapSide) {
    const double factor = larger * (1.0 / mv::kClipboardBitmapSide);
    mapper.SetScale(drawingScale, 1.0 / factor);
    width /= factor;
    height /= factor;
  }
  // Shrunk sides are rounded: the larger one is 2000 exactly.
  const int w = std::max(1, static_cast<int>(std::lround(width))), h = std::max(1, static_cast<int>(std::lround(height)));
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(w, h, &bits);
  if (bitmap == nullptr) return {};
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    const RECT all{0, 0, w, h};
    ::FillSolidRect(memory, &all, RGB(255, 255, 255));
    CMVGdiPlusDC port(&model.GetIndexDecoder(), memory);
    mapper.AttachDC(&port);
    mapper.SetVisibleRect(all, false);
    mapper.m_export = true;
    mv::MVExportOptions options;
    options.contentKind = m_selection ? 2 : 0;
    options.page = mv::ShownPage(m_document, m_document.GetCurrentPageWindow());
    mv::DrawExportContent(mapper, m_bounds, options, &m_objects);
    mapper.AttachDC(nullptr);
  }
  ::GdiFlush();
  std::vector<std::uint8_t> dib;
  dib.reserve(40 + std::size_t(w) * std::size_t(h) * 4);
  mv::AppendLittleEndian<std::uint32_t>(dib, 40);
  mv::AppendLittleEndian<std::int32_t>(dib, w);
  mv::AppendLittleEndian<std::int32_t>(dib, h);  // positive: rows bottom up
  mv::AppendLittleEndian<std::uint16_t>(dib, 1);
  mv::AppendLittleEndian<std::uint16_t>(dib, 32);
  dib.resize(40, 0);
  for (int row = h - 1; row >= 0; --row) {
    const std::uint8_t* line = bits + std::size_t(row) * std::size_t(w) * 4;
    dib.insert(dib.end(), line, line + std::size_t(w) * 4);
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(bitmap);
  return dib;
}

HENHMETAFILE CMVSrvrItem::RenderEnhMetafile(const MVDRect& rect) const {
  CMVDocument& model = m_document.GetModel();
  HDC screen = ::GetDC(nullptr);
  const int dpiX = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dpiY = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  CMVTool mapper(dpiX, dpiY, nullptr);
  mapper.SetScale(model.GetDrawingScale() > 0 ? model.GetDrawingScale() : 1.0, 1.0);
  const MVDRect frame{0, 0, (rect.right - rect.left) * 10 + 2 * kMetafileMargin,
                      (rect.bottom - rect.top) * 10 + 2 * kMetafileMargin};
  CMVEmfPlusDC dc(&model.GetIndexDecoder());
  if (!dc.CreateMetafile(std::min(dpiX, dpiY), frame, nullptr)) return nullptr;
  mapper.AttachDC(&dc);
  mapper.m_export = true;
  mv::MVExportOptions options;
  options.contentKind = m_selection ? 2 : 0;
  options.page = mv::ShownPage(m_document, m_document.GetCurrentPageWindow());
  mv::DrawExportContent(mapper, rect, options, &m_objects);
  mapper.AttachDC(nullptr);
  return dc.CloseMetafile();
}
