// The painting pipeline of the drawing view: every visible change is first
// an area in the mapper's pending region, then drawn in one pass through the
// scene buffer, clipped to exactly that area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/core/paint_culling.h"
#include "view/core/view_internal.h"
#include "view/core/view_region.h"

namespace {

constexpr int kUpdateMargin = 2;     // an update rectangle is repainted this much wider
constexpr int kPageSlack = 11;       // the page is drawn when the area lies this close to it
constexpr COLORREF kPageBorder = RGB(24, 24, 24);
constexpr int kShadowReach = 16;  // the shadow's soft edge spreads 10 pixels; the rest is rounding
constexpr COLORREF kPageShadow = RGB(99, 99, 99);

RECT Intersected(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Saves nothing: the buffers carry no clip of their own, so removing the
// clip restores them.
void Unclip(CMVPortDC& context) { context.ClipToQuadRegion(nullptr, RGN_COPY); }

}  // namespace

std::vector<CMVPlaceObject*> mv::ShapesOfRunningGesture(CMavelView& view) {
  std::vector<CMVPlaceObject*> shapes;
  CMVDocument* model = view.GetModel();
  if (view.GetMouseOperation() == 0 || model == nullptr) return shapes;
  for (CMVSIOwner* owner : model->GetDependencyGraph()->GetPending())
    if (CMVPlaceObject* shape = owner ? owner->AsPlaceObject() : nullptr) shapes.push_back(shape);
  return shapes;
}

void mv::KeepGestureShapesPending(CMavelView& view) {
  for (CMVPlaceObject* shape : ShapesOfRunningGesture(view)) view.RefreshObject(shape);
}

void CMavelView::EmptyRegions() {
  m_tool.m_invalid.RemoveAll();
  m_tool.m_secondaryInvalid.RemoveAll();
  m_tool.m_previousInvalid.RemoveAll();
}

CMVPage* CMavelView::GetBackgroundPage() const {
  if (m_activePage == nullptr || m_activePage->GetBackgroundPageId() == 0) return nullptr;
  CMVDocument* model = GetModel();
  CMVPage* page = model ? model->FindPageById(m_activePage->GetBackgroundPageId()) : nullptr;
  return page != m_activePage ? page : nullptr;
}

void CMavelView::OnDraw(CDC* dc) {
  CMavelDoc* doc = GetDrawing();
  if (dc == nullptr || doc == nullptr || !doc->IsReadyToDraw()) return;
  if (m_activePage == nullptr) BindPage(mv::ShownPage(*doc, this));
  OnPrepareDC(dc, nullptr);
  if (dc->IsPrinting()) return;  // printing renders each sheet through RenderToDevice
  RECT clip{};
  ::GetClipBox(dc->GetSafeHdc(), &clip);
  if (IsEmptyRect(clip)) {
    clip = GetClientArea();
    ::SelectClipRgn(dc->GetSafeHdc(), nullptr);
  }
  CMVScreenDC screen(&doc->GetModel().GetIndexDecoder(), dc->GetSafeHdc());
  RenderToDevice(screen, clip);
}

void CMavelView::RenderToDevice(CMVPortDC& context, RECT update) {
  RECT target = GetClientArea();
  if (context.IsPrinter()) {
    CMVDCAccess device(context);
    target = RECT{0, 0, ::GetDeviceCaps(device.get(), HORZRES), ::GetDeviceCaps(device.get(), VERTRES)};
  }
  ::InflateRect(&update, kUpdateMargin, kUpdateMargin);
  m_tool.SetVisibleRect(target, true);
  m_tool.InvalidateDeviceRect(update, true);
  RenderThroughScene(context);
  if (!context.IsPrinter()) DrawGlueFeedback(context, false);
  EmptyRegions();
  if (!context.IsPrinter()) mv::KeepGestureShapesPending(*this);
}

void CMavelView::RenderThroughScene(CMVPortDC& target) {
  const RECT client = GetClientArea();
  m_tool.SetVisibleRect(client, true);
  if (target.IsPrinter()) {
    RenderPage(target);
    return;
  }
  if (!HasBuffers()) return;
  MVQuadRegion quads;
  m_tool.MapRegionToDevice(m_tool.m_invalid.Quads(), quads, true);
  const RECT area = Intersected(mv::DeviceBounds(quads), client);
  m_sceneContext->ClipToQuadRegion(&quads, RGN_COPY);
  CMVDocument* model = GetModel();
  if (model != nullptr && model->GetIndexDecoder().PatternList().empty())
    InitStandardPatternList(model->GetIndexDecoder().PatternList());
  // The shapes a running gesture changes stay out of the scene: its next
  // steps copy the scene under them, and a shape painted into it here would
  // stay behind at this step's place. They are drawn over it instead, as
  // the gesture's own repaints draw them.
  std::vector<CMVPlaceObject*> changed = mv::ShapesOfRunningGesture(*this);
  std::vector<const void*> exclusions;
  for (CMVPlaceObject* shape : changed) mv::ExcludeFromPainting(exclusions, shape);
  if (changed.empty()) {
    RenderPage(*m_sceneContext);
  } else {
    m_tool.m_exclusions = &exclusions;
    RenderUnderlay(*m_sceneContext);
    m_tool.m_exclusions = nullptr;
  }
  Unclip(*m_sceneContext);

  target.ClipToQuadRegion(&quads, RGN_COPY);
  target.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, m_sceneContext.get(), area.left,
                area.top, SRCCOPY);
  if (!changed.empty()) {
    CMVPortDC* previous = m_tool.GetDC();
    m_tool.AttachDC(&target);
    DrawDragPicture(target, changed);
    m_tool.AttachDC(previous);
  }
  Unclip(target);
  if (!IsEmptyRect(area)) NotifyPainted(target, area);
}

void CMavelView::DrawShownContent(CMVTool& tool) {
  if (m_activePage == nullptr) return;
  // The shapes in stacking order, leaving out those that cannot reach the
  // area being repainted. On the screen the index finds them near that area;
  // a printer lays text out with tables of its own, and there the shapes are
  // measured as they are drawn.
  CMVPortDC* dc = tool.GetDC();
  if (&tool == &m_tool && dc != nullptr && !dc->IsPrinter() && !tool.m_invalid.IsEmpty()) {
    // A shape or text the index measured well inside what shows is not
    // mapped to the window again to be found in the pending area, nor the
    // text to the page to be found visible.
    const MVDRect shown = tool.ShownBox();
    for (const mv::PageShapeIndex::Entry* entry : m_shapeIndex.FindPending(*m_activePage, tool)) {
      if (!mv::ShapeSurelyPaints(entry->bounds, shown, tool) && !mv::MayPaintIntoPending(entry->bounds, tool))
        continue;
      tool.m_shownText =
          mv::TextSurelyShows(entry->bounds, shown, tool) ? entry->paint->GetTextBlockIfAny() : nullptr;
      (void)entry->paint->PaintText(tool, 0);
    }
    tool.m_shownText = nullptr;
  } else {
    for (CMVPaint* paint : m_activePage->GetMembers())
      if (mv::MayPaintIntoPending(*paint, tool)) (void)paint->PaintText(tool, 0);
  }
  // Guides lie over the shapes, on the screen only.
  if ((m_displayOptions.viewOptionFlags & mv::kViewGuides) == 0 || tool.GetDC() == nullptr || tool.GetDC()->IsPrinter())
    return;
  for (int i = 0; i < m_activePage->GetServiceCount(); ++i) {
    CMVCommonObj* object = m_activePage->GetServiceAt(i);
    CMVServiceObj* service = object ? object->AsServiceObj() : nullptr;
    if (CMVGuide* guide = service ? service->AsGuide() : nullptr) (void)guide->PaintText(tool, 0);
  }
}

void CMavelView::RenderPage(CMVPortDC& context) {
  RenderUnderlay(context);
  if (!context.IsPrinter()) DrawSelectionMarks(context);
}

void CMavelView::RenderUnderlay(CMVPortDC& context) {
  if (m_tool.m_invalid.IsEmpty()) return;
  MVQuadRegion quads;
  m_tool.MapRegionToDevice(m_tool.m_invalid.Quads(), quads, true);
  const RECT out = mv::DeviceBounds(quads);
  const RECT client = GetClientArea();
  const bool printer = context.IsPrinter();
  // The page's own edges, also where they lie outside the window: its border
  // and shadow belong there, not along the window's edge.
  const RECT fullPage = GetPageClientRect();
  RECT page = Intersected(fullPage, client);
  const mv::ViewColors& colors = mv::GetViewColors();
  m_tool.AttachDC(&context);
  if (m_activePage != nullptr && page.bottom + kPageSlack >= out.top && out.bottom + kPageSlack >= page.top &&
      out.right + kPageSlack >= page.left && page.right + kPageSlack >= out.left) {
    page = Intersected(page, out);
    if (!printer) {
      // The desk around the page: left and right strips beside it, top and
      // bottom strips over the full width.
      const RECT strips[] = {
          {out.left, std::max(out.top, fullPage.top), std::min(fullPage.left, out.right), std::min(out.bottom, fullPage.bottom)},
          {std::max(fullPage.right, out.left), std::max(out.top, fullPage.top), out.right, std::min(out.bottom, fullPage.bottom)},
          {out.left, out.top, out.right, std::min(fullPage.top, out.bottom)},
          {out.left, std::max(fullPage.bottom, out.top), out.right, out.bottom},
      };
      for (const RECT& strip : strips)
        if (!IsEmptyRect(strip)) context.FillSolidRect(strip, colors.pageBack);
      // Cut a little beyond the window: a soft edge far outside reaches nothing.
      RECT near = client;
      ::InflateRect(&near, 2 * kShadowReach, 2 * kShadowReach);
      DrawPageShadow(context, Intersected(fullPage, near), out);
      if (!IsEmptyRect(page)) context.FillSolidRect(page, colors.pageFore);
    }
    BlitBackground(context, page);
    DrawGrid(context, out);
    if (!printer) DrawPageBorder(context, fullPage, out);
  } else if (printer) {
    BlitBackground(context, page);
  } else {
    context.FillSolidRect(out, colors.pageBack);
  }
  if (m_activePage != nullptr) {
    m_tool.AttachDC(&context);
    DrawShownContent(m_tool);
  }
  if (!printer) DrawPageBreaks(context);
}

void CMavelView::DrawPageShadow(CMVPortDC& context, const RECT& page, const RECT& out) {
  auto* gdiplus = dynamic_cast<CMVGdiPlusDC*>(&context);
  if (gdiplus == nullptr || page.right - page.left <= 15 || page.bottom - page.top <= 15) return;
  const bool right = out.right > page.right, bottom = out.bottom > page.bottom;
  if (!right && !bottom) return;
  constexpr int kOffset = 10;
  // The page is drawn over its shadow: a shadow whose soft edge reaches
  // nothing of the area beside the page in the window shows nothing.
  const RECT spread{page.left + kOffset - kShadowReach, (right ? page.top : page.bottom - 20) + kOffset - kShadowReach,
                    page.right + kOffset + kShadowReach, page.bottom + kOffset + kShadowReach};
  const RECT shown = Intersected(Intersected(spread, out), GetClientArea());
  if (IsEmptyRect(shown) || (shown.left >= page.left && shown.top >= page.top && shown.right <= page.right &&
                             shown.bottom <= page.bottom))
    return;
  CMVBrush brush(1, kPageShadow, kPageShadow);
  CMVPen none(0, 0, kPageShadow, 0);
  CMVBaseBrush* oldBrush = gdiplus->SelectBrush(&brush);
  CMVBasePen* oldPen = gdiplus->SelectPen(&none);
  gdiplus->BeginPath();
  auto rectangle = [&](int left, int top, int right, int bottom) {
    gdiplus->PathMoveTo(left + kOffset, top + kOffset);
    gdiplus->PathLineTo(right + kOffset, top + kOffset);
    gdiplus->PathLineTo(right + kOffset, bottom + kOffset);
    gdiplus->PathLineTo(left + kOffset, bottom + kOffset);
    gdiplus->PathLineTo(left + kOffset, top + kOffset);
  };
  if (right) rectangle(page.right - 20, page.top, page.right, page.bottom);
  if (bottom) rectangle(page.left, page.bottom - 20, page.right - 20, page.bottom);
  gdiplus->EndPath();
  const double scale = gdiplus->GetLineWidthScale();
  MVSoftEdge edge{scale > 0 ? std::min(10.0, 5 * 0.3779527559055118 / scale) : 10.0};
  gdiplus->FillPath(&edge);
  gdiplus->SelectPen(oldPen);
  gdiplus->SelectBrush(oldBrush);
}

void CMavelView::DrawPageBorder(CMVPortDC& context, const RECT& page, const RECT& out) {
  context.SetAntialias(false);
  {
    mv::DevicePen pen(context, PS_SOLID, kPageBorder);
    // Each edge only where it lies inside the area; bottom and right reach
    // one pixel further.
    auto horizontal = [&](int y) {
      const int from = std::max(page.left, out.left), to = std::min(page.right + 1, out.right);
      if (y >= out.top && y < out.bottom && from < to) pen.Line(POINT{from, y}, POINT{to, y});
    };
    auto vertical = [&](int x) {
      const int from = std::max(page.top, out.top), to = std::min(page.bottom + 1, out.bottom);
      if (x >= out.left && x < out.right && from < to) pen.Line(POINT{x, from}, POINT{x, to});
    };
    horizontal(page.top);
    horizontal(page.bottom);
    vertical(page.left);
    vertical(page.right);
  }
  context.SetAntialias(true);
}

void CMavelView::BlitBackground(CMVPortDC& context, const RECT& rect) {
  CMVPage* background = GetBackgroundPage();
  if (background == nullptr || IsEmptyRect(rect)) return;
  if (context.IsPrinter()) {
    CMVPortDC* previous = m_tool.GetDC();
    m_tool.AttachDC(&context);
    background->Draw(m_tool, false);
    m_tool.AttachDC(previous);
    return;
  }
  RenderBackground(&rect);
  if (m_backgroundContext)
    context.BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_backgroundContext.get(),
                   rect.left, rect.top, SRCCOPY);
}

void CMavelView::CopyBackgroundRect(HDC target, const RECT& rect) {
  const RECT r = Intersected(rect, GetClientArea());
  if (IsEmptyRect(r) || m_background.dc == nullptr) return;
  ::BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, m_background.dc, r.left, r.top, SRCCOPY);
}

void CMavelView::RenderBackground(const RECT* rect) {
  CMVPage* background = GetBackgroundPage();
  if (background == nullptr || !m_backgroundContext) return;
  const RECT area = rect ? *rect : GetClientArea();
  const MVQuad savedVisible = m_tool.m_visible;
  m_tool.SetVisibleRect(area, true);
  m_tool.InvalidateVisibleArea();
  CMVPage* const shown = m_activePage;
  m_activePage = background;
  MVQuadRegion quads;
  m_tool.MapRegionToDevice(m_tool.m_invalid.Quads(), quads, true);
  m_backgroundContext->ClipToQuadRegion(&quads, RGN_COPY);
  const RECT face = Intersected(GetPageClientRect(), area);
  if (!IsEmptyRect(face)) m_backgroundContext->FillSolidRect(face, mv::GetViewColors().pageFore);
  CMVPortDC* previous = m_tool.GetDC();
  m_tool.AttachDC(m_backgroundContext.get());
  background->Draw(m_tool, false);
  m_tool.AttachDC(previous);
  Unclip(*m_backgroundContext);
  m_tool.m_visible = savedVisible;
  m_activePage = shown;
  m_backgroundStale = false;
}

void CMavelView::RenderPageInto(CMVPortDC& context, const RECT& area) {
  m_tool.SetVisibleRect(GetClientArea(), true);
  m_tool.m_previousInvalid.CopyAll(m_tool.m_invalid);
  m_tool.m_invalid.RemoveAll();
  m_tool.InvalidateDeviceRect(Intersected(area, GetClientArea()), true);
  CMVPortDC* previous = m_tool.GetDC();
  m_tool.AttachDC(&context);
  RenderUnderlay(context);
  DrawSelectionMarks(context);
  m_tool.AttachDC(previous);
}

void CMavelView::FlushInvalidRegions() {
  if (m_tool.m_invalid.IsEmpty()) return;
  CMVDocument* model = GetModel();
  if (!GetSafeHwnd() || model == nullptr || !HasBuffers()) {
    EmptyRegions();
    return;
  }
  m_tool.SetVisibleRect(GetClientArea(), true);
  HDC window = ::GetDC(GetSafeHwnd());
  {
    CMVScreenDC screen(&model->GetIndexDecoder(), window);
    DrawGlueFeedback(screen, true);
    RenderThroughScene(screen);
    DrawGlueFeedback(screen, true);
    Unclip(screen);
  }
  ::ReleaseDC(GetSafeHwnd(), window);
  m_tool.AttachDC(nullptr);
  EmptyRegions();
  mv::KeepGestureShapesPending(*this);
}

void CMavelView::RedrawAll() {
  if (m_activePage == nullptr) return;
  if (s_heldRendering > 0 && GetSafeHwnd() != nullptr) {
    ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
    return;
  }
  m_tool.InvalidateDeviceRect(GetClientArea(), true);
  FlushInvalidRegions();
}

bool CMavelView::LiesOnActivePage(CMVSIOwner* object) const {
  return object != nullptr && m_activePage != nullptr && object->GetPage() == m_activePage;
}

bool CMavelView::WindowCovered() {
  // Asked seldom: the test maps the pending area to the window.
  constexpr std::uint32_t kRefreshesPerTest = 256;
  if (!m_coverTest || m_windowCovered) return m_windowCovered;
  if (++m_coverRefreshes % kRefreshesPerTest == 0) m_windowCovered = m_coverTest();
  return m_windowCovered;
}

void CMavelView::RefreshObject(CMVSIOwner* object) {
  if (object == nullptr) return;
  m_shapeIndex.NoteChanged(*object);
  if (m_activePage == nullptr) return;
  if (LiesOnActivePage(object)) {
    if (CMVPlaceObject* placed = object->AsPlaceObject()) {
      if (!WindowCovered()) placed->InvalidateArea(m_tool);
    }
    // A guide crosses the whole window.
    else if (object->AsServiceObj() != nullptr) m_tool.InvalidateDeviceRect(GetClientArea(), true);
    return;
  }
  CMVPage* background = GetBackgroundPage();
  if (object == background || (background != nullptr && object->GetPage() == background)) {
    m_tool.InvalidateDeviceRect(GetClientArea(), true);
    m_backgroundStale = true;
  }
}

void CMavelView::RefreshObjects(const std::vector<CMVSIOwner*>& owners) {
  if (GetSafeHwnd() && !IsWindowVisible()) {
    // Nothing to repaint, but the places must be right when the window shows.
    for (CMVSIOwner* owner : owners)
      if (owner != nullptr) m_shapeIndex.NoteChanged(*owner);
    return;
  }
  ++m_tool.m_freeze;
  for (CMVSIOwner* owner : owners) RefreshObject(owner);
  --m_tool.m_freeze;
}

void CMavelView::ScrollContents(int dx, int dy) {
  if ((dx == 0 && dy == 0) || !GetSafeHwnd()) return;
  CMVDocument* model = GetModel();
  if (model == nullptr) return;
  HDC window = ::GetDC(GetSafeHwnd());
  HRGN uncovered = ::CreateRectRgn(0, 0, 0, 0);
  {
    CMVScreenDC screen(&model->GetIndexDecoder(), window);
    ScrollAndRepaint(screen, dx, dy, uncovered, true);
  }
  ::DeleteObject(uncovered);
  ::ReleaseDC(GetSafeHwnd(), window);
  m_tool.AttachDC(nullptr);
  EmptyRegions();
}

void CMavelView::ScrollAndRepaint(CMVPortDC& target, int dx, int dy, HRGN uncovered, bool copyToTarget) {
  const RECT client = GetClientArea();
  const int width = client.right - client.left, height = client.bottom - client.top;
  {
    CMVDCAccess device(target);
    if (device) mv::ScrollDeviceContext(device.get(), width, height, dx, dy);
  }
  if (m_scene.dc) mv::ScrollDeviceContext(m_scene.dc, m_scene.size.cx, m_scene.size.cy, dx, dy);
  if (m_background.dc) mv::ScrollDeviceContext(m_background.dc, m_background.size.cx, m_background.size.cy, dx, dy);
  mv::UncoveredRegion(client, dx, dy, uncovered);
  RECT exposed{};
  ::GetRgnBox(uncovered, &exposed);
  ::InflateRect(&exposed, 1, 1);

  // Shapes a running gesture changes are drawn by its own repaint. Only a
  // gesture's: the graph keeps the last edit's owners pending after it has
  // ended, and those must be drawn here like any other.
  std::vector<const void*> exclusions;
  for (CMVPlaceObject* shape : mv::ShapesOfRunningGesture(*this)) mv::ExcludeFromPainting(exclusions, shape);

  m_tool.InvalidateDeviceRect(exposed, true);
  m_tool.SetVisibleRect(client, true);
  RenderBackground(&exposed);
  if (m_sceneContext) {
    m_sceneContext->SelectClipRgn(uncovered);
    m_tool.m_exclusions = exclusions.empty() ? nullptr : &exclusions;
    RenderPage(*m_sceneContext);
    m_tool.m_exclusions = nullptr;
    m_sceneContext->SelectClipRgn(nullptr);
  }
  m_backgroundStale = true;
  if (!copyToTarget || !m_sceneContext) return;
  std::vector<RECT> rects;
  mv::GetRegionRects(uncovered, &rects);
  for (const RECT& r : rects)
    target.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, m_sceneContext.get(), r.left, r.top, SRCCOPY);
  if (!IsEmptyRect(exposed)) NotifyPainted(target, exposed);
}
