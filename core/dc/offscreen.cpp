#include "core/dc/offscreen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/dc/dc_internal.h"
#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

int EdgeOf(double v) {
  const int rounded = RoundHalfAway(v);
  if (std::fabs(v - rounded) <= 1e-6) return rounded;
  return static_cast<int>(std::trunc(v));
}

int TruncPixels(double v) { return static_cast<int>(std::trunc(v)); }

mv::BitmapResourceLoader& IconBackgroundLoader() {
  static mv::BitmapResourceLoader loader;
  return loader;
}

// A memory device with a top-down section selected, freed with the scope
// unless the section is handed out.
class OffscreenTarget {
 public:
  OffscreenTarget(int w, int h) {
    m_section = mv::CreateTopDownDib32(w, h, &m_bits);
    m_dc = CreateCompatibleDC(nullptr);
    if (m_section != nullptr && m_dc != nullptr) m_old = SelectObject(m_dc, m_section);
  }
  ~OffscreenTarget() {
    if (m_dc != nullptr) {
      if (m_old != nullptr) SelectObject(m_dc, m_old);
      DeleteDC(m_dc);
    }
    if (m_section != nullptr) DeleteObject(m_section);
  }
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  bool ok() const { return m_section != nullptr && m_dc != nullptr; }
  HDC dc() const { return m_dc; }
  HBITMAP Release(void** bits) {
    if (bits != nullptr) *bits = m_bits;
    SelectObject(m_dc, m_old);
    m_old = nullptr;
    return std::exchange(m_section, nullptr);
  }

 private:
  HBITMAP m_section = nullptr;
  std::uint8_t* m_bits = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

}  // namespace

void mv::SetIconBackgroundLoader(BitmapResourceLoader loader) { IconBackgroundLoader() = std::move(loader); }

HBITMAP RenderObjectsToBitmap(const std::vector<mv::OffscreenObject*>& objects, void** bits, CIndexDecoder* tables,
                              double scale) {
  if (objects.empty()) return nullptr;
  CMVTool tool;
  MVDRect bounds(1e101, 1e101, -1e101, -1e101);
  for (const mv::OffscreenObject* o : objects) {
    if (o == nullptr) continue;
    const MVDRect b = o->GetDocBounds();
    bounds = MVDRect(std::min(bounds.left, b.left), std::min(bounds.top, b.top), std::max(bounds.right, b.right),
                     std::max(bounds.bottom, b.bottom));
  }
  if (!(bounds.right >= bounds.left && bounds.bottom >= bounds.top)) return nullptr;
  const POINT box = tool.DeviceToDocSizeRounded(POINT{26, 26});
  const double bw = std::max(bounds.Width(), 1e-6), bh = std::max(bounds.Height(), 1e-6);
  const double fit = std::min(box.x / bw, box.y / bh);
  tool.m_pixelsPerUnit = {tool.m_pixelsPerUnit.x * fit * scale, tool.m_pixelsPerUnit.y * fit * scale};
  tool.SetScale(scale, 1);
  // Pad the shorter side so the objects sit in the middle of a square.
  if (bw < bh) bounds.Inflate((bh - bw) / 2, 0);
  else bounds.Inflate(0, (bw - bh) / 2);
  MVDPoint corner{bounds.left - tool.DeviceToDocX(2), bounds.top - tool.DeviceToDocY(2)};
  tool.DocToDevicePrecise(corner, true);
  tool.SetDeviceOrigin(tool.m_deviceOrigin.x - RoundHalfAway(corner.x), tool.m_deviceOrigin.y - RoundHalfAway(corner.y));

  OffscreenTarget target(32, 32);
  if (!target.ok()) return nullptr;
  {
    CMVGdiPlusDC dc(tables, target.dc());
    tool.AttachDC(&dc);
    const RECT square{0, 0, 32, 32};
    tool.SetVisibleRect(square, true);
    tool.InvalidateDeviceRect(square, true);
    const bool ownList = objects.size() == 1 && objects[0] != nullptr && objects[0]->HoldsOwnList();
    HBITMAP background = IconBackgroundLoader() ? IconBackgroundLoader()(ownList ? 139 : 130) : nullptr;
    if (background != nullptr) {
      HDC src = CreateCompatibleDC(target.dc());
      HGDIOBJ old = SelectObject(src, background);
      BitBlt(target.dc(), 0, 0, 32, 32, src, 0, 0, SRCCOPY);
      SelectObject(src, old);
      DeleteDC(src);
      DeleteObject(background);
    } else {
      dc.FillSolidRect(square, RGB(0xC0, 0xC0, 0xC0));
    }
    for (mv::OffscreenObject* o : objects)
      if (o != nullptr) o->Draw(tool);
    tool.AttachDC(nullptr);
  }
  return target.Release(bits);
}

HBITMAP RenderPageThumbnail(mv::OffscreenPage& page, void** bits, const RECT* rect, const SIZE* size,
                            CIndexDecoder* tables) {
  const double drawingScale = page.GetDrawingScale() > 0 ? page.GetDrawingScale() : 1.0;
  RECT source = rect != nullptr ? *rect : RECT{0, 0, TruncPixels(page.GetWidth()), TruncPixels(page.GetHeight())};
  source = RECT{TruncPixels(source.left * drawingScale), TruncPixels(source.top * drawingScale),
                TruncPixels(source.right * drawingScale), TruncPixels(source.bottom * drawingScale)};
  CMVTool tool;
  tool.SetVisibleRect(source, true);
  tool.InvalidateDeviceRect(source, true);
  SIZE targetSize = size != nullptr ? *size
                    : rect != nullptr ? SIZE{rect->right - rect->left, rect->bottom - rect->top}
                                      : SIZE{TruncPixels(page.GetWidth()), TruncPixels(page.GetHeight())};
  if (targetSize.cx <= 0 || targetSize.cy <= 0) return nullptr;
  const MVDPoint pixels = tool.DocToDeviceSize({double(source.right - source.left), double(source.bottom - source.top)});
  if (!(pixels.x > 0 && pixels.y > 0)) return nullptr;
  const double fit = std::min(targetSize.cx / pixels.x, targetSize.cy / pixels.y);
  tool.SetScale(drawingScale, fit);

  OffscreenTarget target(targetSize.cx, targetSize.cy);
  if (!target.ok()) return nullptr;
  {
    CMVGdiPlusDC dc(tables, target.dc());
    tool.AttachDC(&dc);
    dc.FillSolidRect(RECT{0, 0, targetSize.cx, targetSize.cy}, GetSysColor(COLOR_BTNFACE));
    const int offsetX = TruncPixels((targetSize.cx - pixels.x * fit) / 2), offsetY = TruncPixels((targetSize.cy - pixels.y * fit) / 2);
    dc.FillSolidRect(offsetX, offsetY, TruncPixels(pixels.x * fit), TruncPixels(pixels.y * fit), RGB(255, 255, 255));
    // The mapper's device origin centres the drawing; moving the device's
    // viewport as well would shift device text twice.
    tool.SetDeviceOrigin(TruncPixels((targetSize.cx - drawingScale * tool.DocToDeviceX(page.GetWidth())) / 2),
                         TruncPixels((targetSize.cy - drawingScale * tool.DocToDeviceY(page.GetHeight())) / 2));
    tool.m_preview = true;
    if (mv::OffscreenPage* background = page.GetBackgroundPage()) background->Draw(tool);
    page.Draw(tool);
    tool.AttachDC(nullptr);
  }
  return target.Release(bits);
}

namespace {

void TakeIn(MVDRect& box, const MVDRect& r) {
  box = MVDRect(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                std::max(box.bottom, r.bottom));
}

void TakeIn(MVDRect& box, const MVDPoint& p) { TakeIn(box, MVDRect(p.x, p.y, p.x, p.y)); }

MVDRect Moved(const MVDRect& r, const MVDPoint& by) {
  return MVDRect(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

}  // namespace

void AccumulateDeviceBounds(mv::BoundsSource* object, CMVTool* tool, MVDRect* bounds, bool exact) {
  if (object == nullptr || tool == nullptr || bounds == nullptr) return;
  constexpr double kMax = std::numeric_limits<double>::max();
  MVDRect box(kMax, kMax, -kMax, -kMax);
  MVDRect text;
  if (object->GetTextBlockBox(text)) TakeIn(box, text);
  switch (object->GetKind()) {
    case mv::BoundsSource::Kind::kGroup:
      for (mv::BoundsSource* member : object->GetMembers()) AccumulateDeviceBounds(member, tool, bounds, exact);
      break;
    case mv::BoundsSource::Kind::kShape: {
      for (const mv::BoundsSource::Section& section : object->GetSections()) {
        for (MVDPoint p : section.points) {
          if (!exact) {
            // Where the screen puts the point: whole device pixels.
            tool->DocToDevicePrecise(p, true);
            p = {double(RoundHalfAway(p.x)), double(RoundHalfAway(p.y))};
            tool->DeviceToDocPrecise(p, true);
          }
          TakeIn(box, p);
        }
        if (section.open)
          for (const MVDRect& arrow : section.arrowBoxes) TakeIn(box, arrow);
      }
      if (box.left > box.right) break;  // nothing visible
      double penWidth = 0;
      const bool hasPen = object->GetPenWidth(penWidth);
      if (exact) {
        const double half = hasPen ? penWidth / 2 : 0;
        box.Inflate(half, half);
      } else {
        int w = hasPen ? RoundHalfAway(penWidth * tool->m_lineFactor.x) : 1;
        w = std::max(w, 1);
        if (w % 2 == 0) ++w;
        const int before = w / 2, after = w - before;
        const double fx = tool->m_lineFactor.x != 0 ? tool->m_lineFactor.x : 1;
        const double fy = tool->m_lineFactor.y != 0 ? tool->m_lineFactor.y : 1;
        box = MVDRect(box.left - before / fx, box.top - before / fy, box.right + after / fx, box.bottom + after / fy);
      }
      mv::BoundsSource::Shadow shadow;
      if (object->GetShadow(shadow)) {
        const MVDPoint offset{shadow.offset.x * shadow.scale, shadow.offset.y * shadow.scale};
        MVDRect cast = Moved(box, offset);
        if (shadow.type == 1) {
          const double blur = 1.5 * tool->DeviceToDocX(shadow.blurWidth) * tool->m_zoom;
          cast.Inflate(blur, blur);
        }
        TakeIn(box, cast);
      }
      break;
    }
    case mv::BoundsSource::Kind::kOther: {
      MVDRect own = object->GetOwnBox();
      if (exact && object->ShrinksByOnePixel()) {
        own.right -= tool->DeviceToDocX(1);
        own.bottom -= tool->DeviceToDocY(1);
      }
      TakeIn(box, own);
      break;
    }
  }
  if (box.left > box.right || box.top > box.bottom) return;  // took in nothing
  bounds->SetUnion(*bounds, box);
}

bool MapRectSizeAtOrigin(const MVDRect& rect, RECT& out, CMVTool* tool) {
  if (tool == nullptr) return false;
  const MVDPoint savedOrigin = tool->m_docOrigin;
  tool->m_docOrigin = {savedOrigin.x + rect.left, savedOrigin.y + rect.top};
  MVDPoint a{rect.left, rect.top}, b{rect.right, rect.bottom};
  tool->DocToDevicePrecise(a, true);
  tool->DocToDevicePrecise(b, true);
  tool->m_docOrigin = savedOrigin;
  out = RECT{static_cast<int>(std::trunc(a.x)), static_cast<int>(std::trunc(a.y)), EdgeOf(b.x), EdgeOf(b.y)};
  return true;
}

namespace mv {

SIZE CappedRenderSize(SIZE size, std::int64_t cap) {
  const std::int64_t w = size.cx, h = size.cy;
  if (w <= 0 || h <= 0 || w * h <= cap) return size;
  const double factor = std::sqrt(static_cast<double>(cap) / (static_cast<double>(w) * static_cast<double>(h)));
  // Truncating keeps the product within the cap; a sliver keeps one pixel
  // across and gives up length instead.
  std::int64_t width = std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(w) * factor), 1, cap);
  const std::int64_t height = std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(h) * factor), 1,
                                                       cap / width);
  width = std::min(width, cap / height);
  return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

}  // namespace mv
