// The marks the drawing view draws over the page: selection frames and
// handles, the frames of groups holding selected shapes, the glue target of
// a connector end, rotation lines, the band rectangle and the alignment
// segments of a drag.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "core/dc/port_dc.h"
#include "core/util/shared_queries.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "platform/gdi/gdi.h"
#include "view/core/mavel_view.h"
#include "view/core/view_internal.h"

namespace {

constexpr std::size_t kMaxHandledSelection = 21;  // larger selections show frames only
constexpr COLORREF kPrimaryFrame = RGB(0, 200, 0);
constexpr COLORREF kOtherFrame = RGB(0, 0, 200);
constexpr COLORREF kGroupFrame = RGB(128, 128, 128);
constexpr COLORREF kDraggedPrimary = RGB(255, 55, 200);
constexpr COLORREF kDraggedOther = RGB(255, 255, 55);
constexpr COLORREF kGlueMarker = RGB(0, 255, 255);
constexpr COLORREF kBand = RGB(0, 128, 0);
constexpr COLORREF kRotationLine = RGB(255, 255, 0);
constexpr COLORREF kSegmentColours[] = {RGB(150, 10, 150), RGB(250, 100, 30), RGB(255, 175, 0)};

bool LiesDirectlyOnPage(CMVCommonObj* shape) {
  CMVPaintOwner* owner = shape->GetOwner();
  return owner == nullptr || owner->AsGroup() == nullptr;
}

bool IsDragged(CMVCommonObj* shape) { return shape->GetDragKind() != -1; }

// The picked connection and control points of an entry, as the shape
// takes them.
std::vector<mv::PartSelection> PickedParts(const SelectionEntry& entry) {
  std::vector<mv::PartSelection> parts;
  for (const SubItemRecord& s : entry.subItems)
    if (s.flags == CMVPaint::kPartConnection || s.flags == CMVPaint::kPartControl) parts.push_back({s.flags, s.a});
  return parts;
}

// The picked vertices and point handles of an entry.
std::vector<MVGeometryHandle> PickedGeometry(const SelectionEntry& entry) {
  constexpr std::int32_t kGeometryKinds = MVGeometryHandle::kVertex | MVGeometryHandle::kControl | MVGeometryHandle::kFurther;
  std::vector<MVGeometryHandle> picked;
  for (const SubItemRecord& s : entry.subItems) {
    if ((s.flags & kGeometryKinds) == 0) continue;
    MVGeometryHandle handle;
    handle.kind = s.flags;
    handle.key1 = s.a;
    handle.key2 = s.b;
    handle.index = s.c;
    picked.push_back(handle);
  }
  return picked;
}

}  // namespace

// A selected guide: its line across the visible area in the frame's pen.
void CMavelView::DrawGuideMark(CMVPortDC& context, CMVGuide& guide, HPEN pen) {
  MVDRect visible(m_tool.m_visible[0].x, m_tool.m_visible[0].y, m_tool.m_visible[0].x, m_tool.m_visible[0].y);
  for (int i = 1; i < 4; ++i) {
    visible.left = std::min(visible.left, m_tool.m_visible[i].x);
    visible.right = std::max(visible.right, m_tool.m_visible[i].x);
    visible.top = std::min(visible.top, m_tool.m_visible[i].y);
    visible.bottom = std::max(visible.bottom, m_tool.m_visible[i].y);
  }
  MVDPoint a, b;
  if (!guide.ClipSegment(visible, a, b)) return;
  CMVDCAccess device(context);
  if (!device) return;
  const POINT from = m_tool.DocToDevice(a, true), to = m_tool.DocToDevice(b, true);
  const HGDIOBJ old = ::SelectObject(device.get(), pen);
  ::MoveToEx(device.get(), from.x, from.y, nullptr);
  ::LineTo(device.get(), to.x, to.y);
  ::SelectObject(device.get(), old);
}

void CMavelView::DrawEntryMarks(CMVPortDC& context, const SelectionEntry& entry, HPEN pen, int kind, bool handles) {
  CMVPlaceObject* shape = entry.shape->AsPlaceObject();
  if (shape == nullptr) {
    CMVServiceObj* service = entry.shape->AsServiceObj();
    if (CMVGuide* guide = service ? service->AsGuide() : nullptr) DrawGuideMark(context, *guide, pen);
    return;
  }
  {
    CMVDCAccess device(context);
    if (device) ::SelectObject(device.get(), pen);
  }
  shape->DrawFrameFeedback(m_tool, kind, m_toolMode);
  if (!handles) return;
  std::vector<mv::HandleHit> highlights;
  for (const SubItemRecord& s : entry.subItems) highlights.push_back(mv::HandleHit{s.flags, s.a});
  // The tool mode is the handle set: the vertex and drawing tools show the
  // geometry's own handles, the connector tools their route points.
  (void)shape->DrawHandles(m_tool, kind, 0, m_toolMode, highlights.empty() ? nullptr : &highlights);
  CMVPaint* paint = shape->AsPaint();
  if (paint == nullptr || !IsConnectableMode(m_toolMode)) return;
  const std::vector<mv::PartSelection> parts = PickedParts(entry);
  paint->DrawControlPoints(m_tool, parts, kind == 1 || kind == 7);
  {
    // Anchor lines in the entry's frame pen.
    CMVDCAccess device(context);
    if (device) ::SelectObject(device.get(), pen);
  }
  paint->DrawAnchorLines(m_tool, parts);
}

bool CMavelView::FrameMayReach(const SelectionEntry& entry, const RECT& clip) {
  CMVPlaceObject* shape = entry.shape->AsPlaceObject();
  // Guides cross the window; a routed connector's frame follows its route.
  if (shape == nullptr || shape->AsSmartConnector() != nullptr) return true;
  // The text tools may frame the text block, which can lie off the shape.
  MVDRect bounds = shape->GetBoundsIn(&m_tool);
  CMVPaint* paint = shape->AsPaint();
  if (paint != nullptr && paint->GetTextPlacement() != nullptr &&
      (m_toolMode == kToolText || m_toolMode == kToolTextBox)) {
    const MVDRect text = paint->GetTextPlacement()->GetBoundsIn(&m_tool);
    bounds = {std::min(bounds.left, text.left), std::min(bounds.top, text.top), std::max(bounds.right, text.right),
              std::max(bounds.bottom, text.bottom)};
  }
  // The frame's corners as DrawFrameFeedback places them, a pixel of
  // rounding and the pen around them.
  const RECT corners = m_tool.DocToDeviceRect(bounds, true);
  constexpr int kReach = 2;
  return std::min(corners.left, corners.right) - kReach <= clip.right &&
         std::max(corners.left, corners.right) + kReach >= clip.left &&
         std::min(corners.top, corners.bottom) - kReach <= clip.bottom &&
         std::max(corners.top, corners.bottom) + kReach >= clip.top;
}

std::vector<std::size_t> CMavelView::SelectedNear(const RECT& clip) {
  // The page's index finds the selected members whose frames can reach the
  // clip; the entries it does not hold are tested one by one.
  m_selectionLookup.Sync(m_selection, m_activePage);
  std::vector<std::size_t> near;
  const auto consider = [&](std::size_t i) {
    if (i != 0 && FrameMayReach(m_selection[i], clip)) near.push_back(i);
  };
  for (std::uint32_t i : m_selectionLookup.Elsewhere()) consider(i);
  if (m_activePage != nullptr) {
    // The frame's reach and a pixel of rounding past the clip.
    constexpr int kGrowth = 4;
    const auto docArea = [this](const RECT& r) {
      const MVDPoint a = m_tool.DeviceToDoc(POINT{r.left, r.top}, true);
      const MVDPoint b = m_tool.DeviceToDoc(POINT{r.right, r.bottom}, true);
      return MVDRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    };
    const MVDRect area = docArea(RECT{clip.left - kGrowth, clip.top - kGrowth, clip.right + kGrowth, clip.bottom + kGrowth});
    // A shape painted wholly inside the clip has its frame drawn without
    // the test: a frame that then reaches past it is cut by the clip.
    const MVDRect inner = docArea(clip);
    for (const mv::PageShapeIndex::Entry* entry : m_shapeIndex.FindNear(*m_activePage, m_tool, area)) {
      const std::size_t i = m_selectionLookup.Find(entry->paint);
      if (i == mv::SelectionLookup::npos || i == 0) continue;
      const MVDRect painted = entry->bounds.Union();
      if (!entry->bounds.anywhere && painted.left >= inner.left && painted.right <= inner.right &&
          painted.top >= inner.top && painted.bottom <= inner.bottom)
        near.push_back(i);
      else
        consider(i);
    }
  }
  // Drawn as the selection lists them, last first.
  std::sort(near.begin(), near.end(), std::greater<>());
  return near;
}

void CMavelView::DrawConnectionPoints() {
  // The document's switch: View > Connection Points and the connection-point
  // tool set it on the document, which every view of it follows.
  CMavelDoc* doc = GetDrawing();
  const std::uint32_t flags = doc ? doc->GetDisplayFlags() : m_displayOptions.viewOptionFlags;
  if ((flags & mv::kViewConnectionPoints) == 0 || m_activePage == nullptr) return;
  std::vector<const CMVPaint*> selected;
  for (const SelectionEntry& entry : m_selection)
    if (const CMVPaint* paint = entry.shape->AsPaint()) selected.push_back(paint);
  m_activePage->DrawConnectionPoints(m_tool, selected, (flags & mv::kViewGroupConnectionPoints) != 0);
  for (std::size_t i = m_selection.size(); i-- > 0;)
    if (CMVPaint* paint = m_selection[i].shape->AsPaint()) paint->DrawConnectionPoints(m_tool, PickedParts(m_selection[i]), i == 0);
}

void CMavelView::DrawSelectedConnectionPoints() {
  if (m_selection.empty() || !IsConnectableMode(m_toolMode)) return;
  // Only shapes with connection points draw any: the others are left out,
  // but for the first entry, whose place marks the primary one.
  std::vector<CMVPaint*> selected;
  for (const SelectionEntry& entry : m_selection) {
    CMVPaint* paint = entry.shape->AsPaint();
    if (selected.empty() || (paint != nullptr && paint->GetConnectionPointCount() > 0)) selected.push_back(paint);
  }
  CMVMasterGroup::DrawSelectedConnectionPoints(m_tool, selected, PickedParts(m_selection.front()));
}

void CMavelView::DrawSubItemHandles() {
  for (const SelectionEntry& entry : m_selection) {
    if (entry.subItems.empty() || IsDragged(entry.shape)) continue;
    CMVShape* shape = entry.shape->AsShape();
    std::vector<MVGeometryHandle> picked = PickedGeometry(entry);
    if (shape == nullptr || picked.empty()) continue;
    const bool primary = &entry == &m_selection.front();
    const bool onPage = LiesDirectlyOnPage(entry.shape);
    (void)shape->DrawGeometryHandles(m_tool, primary ? (onPage ? 1 : 7) : (onPage ? 2 : 8), m_toolMode, picked);
  }
}

void CMavelView::DrawSelectionMarks(CMVPortDC& context) {
  CMVPortDC* previous = m_tool.GetDC();
  m_tool.AttachDC(&context);
  CMVDocument* model = GetModel();
  CMVScreenDC glyphs(model ? &model->GetIndexDecoder() : nullptr, m_handleGlyphDC);
  m_tool.AttachHandleDC(m_handleGlyphDC ? &glyphs : nullptr);
  DrawConnectionPoints();
  if (!m_selection.empty()) {
    const bool handles = m_selection.size() < kMaxHandledSelection;
    // A large selection shows frames only; those that cannot reach the
    // area being drawn are left out before any of their lines is made.
    RECT clip{};
    const bool culled = !handles && context.GetClipBox(clip) != ERROR;
    const int oldMode = context.SetBkMode(TRANSPARENT);
    {
      mv::DevicePen other(context, PS_DOT, kOtherFrame);
      mv::DevicePen primary(context, PS_DOT, kPrimaryFrame);
      const auto drawOther = [&](std::size_t i) {
        const SelectionEntry& entry = m_selection[i];
        if (IsDragged(entry.shape)) return;
        DrawEntryMarks(context, entry, other.pen(), LiesDirectlyOnPage(entry.shape) ? 2 : 8, handles);
      };
      if (culled) {
        for (std::size_t i : SelectedNear(clip)) drawOther(i);
      } else {
        for (std::size_t i = m_selection.size(); i-- > 1;) drawOther(i);
      }
      const SelectionEntry& first = m_selection.front();
      if (!IsDragged(first.shape))
        DrawEntryMarks(context, first, primary.pen(), LiesDirectlyOnPage(first.shape) ? 1 : 7, handles);
    }
    context.SetBkMode(oldMode);
    DrawContainerFrames(context, false);
    if (handles) DrawSubItemHandles();
  }
  DrawSelectedConnectionPoints();
  m_tool.AttachHandleDC(nullptr);
  m_tool.AttachDC(previous);
}

void CMavelView::DrawContainerFrames(CMVPortDC& context, bool includeDragged) {
  std::vector<CMVGroup*> groups;
  std::set<CMVGroup*> seen;
  // Members of the page lie in no group: only the other entries can have
  // group frames to draw.
  m_selectionLookup.Sync(m_selection, m_activePage);
  for (const std::uint32_t i : m_selectionLookup.Elsewhere()) {
    const SelectionEntry& entry = m_selection[i];
    if (!includeDragged && IsDragged(entry.shape)) continue;
    for (CMVPaintOwner* owner = entry.shape->GetOwner(); owner != nullptr;) {
      CMVGroup* group = owner->AsGroup();
      if (group == nullptr) break;
      if (seen.insert(group).second) groups.push_back(group);
      owner = group->GetOwner();
    }
  }
  if (groups.empty()) return;
  mv::DevicePen grey(context, PS_DOT, kGroupFrame);
  for (CMVGroup* group : groups) group->DrawFrameFeedback(m_tool);
}

void CMavelView::DrawLiveSelectionMarks(CMVPortDC& context) {
  const bool handles = (m_mouseOperation >= 40 && m_mouseOperation <= 45) ||
                       (m_mouseOperation >= 54 && m_mouseOperation <= 57);
  CMVPortDC* previous = m_tool.GetDC();
  m_tool.AttachDC(&context);
  CMVDocument* model = GetModel();
  CMVScreenDC glyphs(model ? &model->GetIndexDecoder() : nullptr, m_handleGlyphDC);
  m_tool.AttachHandleDC(m_handleGlyphDC ? &glyphs : nullptr);
  DrawConnectionPoints();
  {
    mv::DevicePen other(context, PS_DOT, kOtherFrame);
    mv::DevicePen primary(context, PS_DOT, kPrimaryFrame);
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
      const SelectionEntry& entry = m_selection[i];
      const bool onPage = LiesDirectlyOnPage(entry.shape);
      const int kind = i == 0 ? (onPage ? 1 : 7) : (onPage ? 2 : 8);
      DrawEntryMarks(context, entry, i == 0 ? primary.pen() : other.pen(), kind, handles);
    }
  }
  DrawSelectedConnectionPoints();
  m_tool.AttachHandleDC(nullptr);
  m_tool.AttachDC(previous);
}

void CMavelView::DrawXorFrames(CMVPortDC& context) {
  if (m_selection.empty()) return;
  mv::DevicePen others(context, PS_DOT, kDraggedOther, 1, R2_XORPEN);
  mv::DevicePen first(context, PS_DOT, kDraggedPrimary, 1, R2_XORPEN);
  bool firstDone = false;
  for (const SelectionEntry& entry : m_selection) {
    CMVPlaceObject* shape = entry.shape->AsPlaceObject();
    if (shape == nullptr || !IsDragged(entry.shape)) continue;
    ::SelectObject(first.dc(), firstDone ? others.pen() : first.pen());
    firstDone = true;
    shape->DrawFrameFeedback(m_tool, 0, m_toolMode);
  }
}

namespace {

// The device corners of a glue target's marker: a point's square or the
// shape's frame.
bool GlueMarker(const ViewHitRecord& target, const CMVTool& tool, std::vector<POINT>& outline, POINT& centre,
                bool& cross) {
  CMVPlaceObject* shape = target.object;
  if (shape == nullptr) return false;
  cross = false;
  outline.clear();
  const int kind = target.handle.flags;
  if ((kind & 16) != 0) {
    CMVPaint* paint = shape->AsPaint();
    MVDPoint p;
    if (paint == nullptr || !paint->GetConnectionPoint(target.handle.a, p)) return false;
    centre = tool.DocToDevice(p, true);
    cross = true;
    return true;
  }
  const double w = shape->GetWidth(), h = shape->GetHeight();
  if ((kind & 4096) != 0) {
    static const MVDPoint kEdges[] = {{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}};
    if (target.handle.a < 1 || target.handle.a > 4) return false;
    const MVDPoint& e = kEdges[target.handle.a - 1];
    centre = tool.DocToDevice(shape->LocalToWorld(MVDPoint{e.x * w, e.y * h}, &tool), true);
    outline = {{centre.x - 5, centre.y - 5}, {centre.x + 5, centre.y - 5}, {centre.x + 5, centre.y + 5},
               {centre.x - 5, centre.y + 5}};
    return true;
  }
  if ((kind & 8192) != 0) {
    for (const MVDPoint& corner : {MVDPoint{0, 0}, MVDPoint{w, 0}, MVDPoint{w, h}, MVDPoint{0, h}})
      outline.push_back(tool.DocToDevice(shape->LocalToWorld(corner, &tool), true));
    return true;
  }
  return false;
}

}  // namespace

void CMavelView::DrawGlueFeedback(CMVPortDC& context, bool redrawOnly) {
  if (!redrawOnly && m_hitCurrent.SameTarget(m_hitPrevious)) return;
  const bool hoverPlaced = m_hoveredShape != nullptr;
  const bool exists = (m_mouseOperation == 0 && (m_toolMode == kToolSmartConnector || m_toolMode == kToolDirectConnector)) ||
                      (m_mouseOperation == 0 && m_toolMode == kToolStamp && hoverPlaced) || m_mouseOperation == 44 ||
                      m_mouseOperation == 45 || (m_mouseOperation == 54 && hoverPlaced);
  if (!exists || m_toolMode == kToolConnectionPoint) return;
  if (m_hitCurrent.object == nullptr && m_hitPrevious.object == nullptr) return;
  mv::DevicePen pen(context, PS_SOLID, kGlueMarker, 3, R2_XORPEN);
  if (!pen.dc()) return;
  auto draw = [&](const ViewHitRecord& target) {
    std::vector<POINT> outline;
    POINT centre{};
    bool cross = false;
    if (!GlueMarker(target, m_tool, outline, centre, cross)) return;
    if (cross) {
      pen.Line({centre.x - 5, centre.y - 5}, {centre.x + 5, centre.y + 5});
      pen.Line({centre.x + 5, centre.y - 5}, {centre.x - 5, centre.y + 5});
      return;
    }
    ::MoveToEx(pen.dc(), outline.back().x, outline.back().y, nullptr);
    for (const POINT& p : outline) ::LineTo(pen.dc(), p.x, p.y);
  };
  if (!redrawOnly) draw(m_hitPrevious);
  draw(m_hitCurrent);
}

void CMavelView::ShowGlueFeedback(bool redrawOnly) {
  CMVDocument* model = GetModel();
  if (!GetSafeHwnd() || model == nullptr) return;
  HDC window = ::GetDC(GetSafeHwnd());
  {
    CMVScreenDC screen(&model->GetIndexDecoder(), window);
    DrawGlueFeedback(screen, redrawOnly);
  }
  ::ReleaseDC(GetSafeHwnd(), window);
}

void CMavelView::UpdateHoverGlueFeedback() {
  const bool hovering = m_mouseOperation == 0 && (m_toolMode == kToolSmartConnector ||
                                                  m_toolMode == kToolDirectConnector || m_toolMode == kToolStamp);
  if (hovering && !m_hitCurrent.SameTarget(m_hitPrevious)) ShowGlueFeedback(false);
}

void CMavelView::InvalidateGlueFeedback() {
  const bool connecting = m_mouseOperation == 0 && (m_toolMode == kToolSmartConnector || m_toolMode == kToolDirectConnector);
  if (!connecting && m_mouseOperation != 40 && m_mouseOperation != 44 && m_mouseOperation != 45) return;
  auto addMarker = [&](const ViewHitRecord& target) {
    std::vector<POINT> outline;
    POINT centre{};
    bool cross = false;
    if (!GlueMarker(target, m_tool, outline, centre, cross)) return;
    if (outline.empty()) outline.push_back(centre);
    RECT box{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const POINT& p : outline) {
      box.left = std::min(box.left, p.x);
      box.top = std::min(box.top, p.y);
      box.right = std::max(box.right, p.x);
      box.bottom = std::max(box.bottom, p.y);
    }
    ::InflateRect(&box, 10, 10);
    m_tool.InvalidateDeviceRect(box, true);
  };
  if (m_hitCurrent.object != nullptr) addMarker(m_hitCurrent);
  if (m_mouseOperation == 40 && (m_currentPoint[1].x != m_hitPrevious.point.x || m_currentPoint[1].y != m_hitPrevious.point.y)) {
    auto span = [&](const MVDPoint& a, const MVDPoint& b, double widen) {
      MVDRect r{std::min(a.x, b.x) - widen, std::min(a.y, b.y) - widen, std::max(a.x, b.x) + widen, std::max(a.y, b.y) + widen};
      m_tool.InvalidateQuad(MVQuad(r));
    };
    if (m_wholeObjectRotation) {
      span(m_rotationCentre, m_hitPrevious.point, 0);
      span(m_rotationCentre, m_hitCurrent.point, 2);
    } else {
      for (const SelectionEntry& e : m_selection) {
        if (std::none_of(e.subItems.begin(), e.subItems.end(), [](const SubItemRecord& s) { return (s.flags & 256) != 0; }))
          continue;
        if (CMVPlaceObject* shape = e.shape->AsPlaceObject()) {
          span(shape->GetPinWorld(), m_hitPrevious.point, 0);
          span(shape->GetPinWorld(), m_hitCurrent.point, 0);
        }
      }
    }
  }
  if (!(m_hitCurrent.object == nullptr && m_hitPrevious.object == nullptr) && !m_hitPrevious.SameTarget(m_hitCurrent))
    addMarker(m_hitPrevious);
}

void CMavelView::DrawRotationLines(CMVPortDC& context) {
  if (m_mouseOperation != 40) return;
  mv::DevicePen pen(context, PS_SOLID, kRotationLine, 1, R2_XORPEN);
  const POINT end = m_tool.DocToDevice(m_hitCurrent.point, true);
  if (m_wholeObjectRotation) {
    pen.Line(m_tool.DocToDevice(m_rotationCentre, true), end);
    return;
  }
  for (const SelectionEntry& e : m_selection) {
    if (std::none_of(e.subItems.begin(), e.subItems.end(), [](const SubItemRecord& s) { return (s.flags & 256) != 0; }))
      continue;
    if (CMVPlaceObject* shape = e.shape->AsPlaceObject()) pen.Line(m_tool.DocToDevice(shape->GetPinWorld(), true), end);
  }
}

void CMavelView::DrawBandRectangle(CMVPortDC& context) {
  if (m_mouseOperation != 50 && m_mouseOperation != 51) return;
  mv::DevicePen pen(context, PS_SOLID, kBand, 1, R2_XORPEN);
  auto outline = [&](const MVDPoint& other) {
    const POINT a = m_tool.DocToDevice(m_pressPoint[1], true);
    const POINT b = m_tool.DocToDevice(other, true);
    pen.Line(a, POINT{b.x, a.y});
    pen.Line(POINT{b.x, a.y}, b);
    pen.Line(b, POINT{a.x, b.y});
    pen.Line(POINT{a.x, b.y}, a);
  };
  const MVDPoint& previous = m_hitPrevious.point;
  if (previous.x != m_pressPoint[1].x || previous.y != m_pressPoint[1].y) outline(previous);
  outline(m_hitCurrent.point);
}

void CMavelView::DrawAlignmentSegments(CMVPortDC& context) {
  m_alignmentDrawn = false;
  if (m_alignmentSegments.empty()) return;
  m_alignmentDrawn = true;
  for (const AlignmentSegment& segment : m_alignmentSegments) {
    const COLORREF colour = kSegmentColours[std::clamp(segment.kind, 0, 2)];
    mv::DevicePen pen(context, PS_SOLID, colour);
    const POINT a = m_tool.DocToDevice(MVDPoint{segment.x1, segment.y1}, true);
    const POINT b = m_tool.DocToDevice(MVDPoint{segment.x2, segment.y2}, true);
    RECT box{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    if (box.right - box.left < 2) box.right = box.left + 2;
    if (box.bottom - box.top < 2) box.bottom = box.top + 2;
    m_tool.InvalidateDeviceRect(box, true);
    m_segmentAreas.push_back(box);
    pen.Line(a, b);
  }
  m_alignmentSegments.clear();
}
