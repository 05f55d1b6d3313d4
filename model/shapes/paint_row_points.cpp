// The row points of a paint object as the view meets them: the glue tests
// that the container's target search asks, the glyphs of connection and
// control points, the anchor lines of dragged control points, and gluing
// dropped control points to a connection point or a guide.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/number_text.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_internal.h"

// ---------------------------------------------------------------------------
// Glue tests

CMVPlaceObject* CMVPaint::HitConnectionPoint(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit) {
  mv::HandleHit found;
  CMVPlaceObject* target = HitTestConnectionPoints(tolerance, point, found);
  if (target == nullptr) return nullptr;
  hit = {found.kind, found.index, target};
  return target;
}

CMVPlaceObject* CMVPaint::HitGlueFrame(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit) {
  if (m_dragKind != -1) return nullptr;
  // One mapping serves the side points and the frame; the layer test waits
  // until one of them lies under the point.
  const MVDPoint p = WorldToLocal(point);
  const double w = GetWidth(), h = GetHeight();
  mv::HandleHit found;
  if (mv::FindSidePoint(p, w, h, tolerance, found)) {
    if (!IsHitTestable()) return nullptr;
    hit = {found.kind, found.index, this};
    return this;
  }
  // Anywhere else on the frame the object is offered whole, its side
  // chosen automatically.
  if (p.x < -tolerance.x || p.x > w + tolerance.x || p.y < -tolerance.y || p.y > h + tolerance.y) return nullptr;
  if (!IsHitTestable()) return nullptr;
  hit = {kPartCentre, 5, this};
  return this;
}

// ---------------------------------------------------------------------------
// Glyphs

namespace {

bool IsSelected(const std::vector<mv::PartSelection>& selection, std::int32_t kind, int index) {
  for (const mv::PartSelection& entry : selection)
    if (entry.kind == kind && entry.index == index) return true;
  return false;
}

// Whether the glyph at a local point can show: the object's layer is
// visible, a square of 8.5 device units about the point (whole local units)
// meets the tool's visible area, and the tool paints the object.
bool GlyphCanShow(CMVPaint& object, CMVTool& tool, const MVDPoint& local) {
  if (!object.IsOnVisibleLayer() || !tool.ShouldPaintObject(&object)) return false;
  const MVDPoint half = tool.DeviceToDocSize({8.5, 8.5});
  const double x = std::trunc(local.x), y = std::trunc(local.y);
  return tool.IsQuadVisible(object.RectToWorldQuad(MVDRect(x - half.x, y - half.y, x + half.x, y + half.y)));
}

void DrawGlyph(CMVPaint& object, CMVTool& tool, const MVDPoint& local, int kind, int style) {
  if (!GlyphCanShow(object, tool, local)) return;
  const MVDPoint at = object.LocalToWorld(local);
  tool.DrawHandle(at.x, at.y, kind, style, true);
}

}  // namespace

void CMVPaint::DrawConnectionPoints(CMVTool& tool, const std::vector<mv::PartSelection>& selection, bool highlight) {
  const auto at = [this](int i) { return MVDPoint{m_connections[i]->x.GetDouble(), m_connections[i]->y.GetDouble()}; };
  const int count = GetConnectionPointCount();
  for (int i = 0; i < count; ++i) DrawGlyph(*this, tool, at(i), kPartConnection, highlight ? 4 : 1);
  for (const mv::PartSelection& entry : selection) {
    if (entry.kind == kPartConnection && entry.index >= 0 && entry.index < count)
      DrawGlyph(*this, tool, at(entry.index), kPartConnection, 5);
  }
}

void CMVPaint::DrawControlPoints(CMVTool& tool, const std::vector<mv::PartSelection>& selection, bool highlight) {
  if (!ShowsCtrlHandles()) return;
  const int count = GetControlPointCount();
  for (int i = 0; i < count; ++i) {
    const CMVControlPoint& row = *RareRows().controls[i];
    if (!row.IsShown()) continue;
    const int style = IsControlBound(i) ? 4 : highlight ? 1 : 2;
    DrawGlyph(*this, tool, {row.x.GetDouble(), row.y.GetDouble()}, kPartControl, style);
  }
  for (const mv::PartSelection& entry : selection) {
    if (entry.kind != kPartControl || entry.index < 0 || entry.index >= count) continue;
    const CMVControlPoint& row = *RareRows().controls[entry.index];
    if (!row.IsShown()) continue;
    DrawGlyph(*this, tool, {row.x.GetDouble(), row.y.GetDouble()}, kPartControl, IsControlBound(entry.index) ? 4 : 5);
  }
}

void CMVPaint::DrawAnchorLines(CMVTool& tool, const std::vector<mv::PartSelection>& selection) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || !ShowsCtrlHandles()) return;
  const int count = GetControlPointCount();
  for (int i = 0; i < count; ++i) {
    if (!IsSelected(selection, kPartControl, i)) continue;
    const CMVControlPoint& row = *RareRows().controls[i];
    const MVDPoint point{row.x.GetDouble(), row.y.GetDouble()};
    const MVDPoint anchor{row.xDyn.GetDouble(), row.yDyn.GetDouble()};
    if (std::fabs(point.x - anchor.x) <= 1e-6 && std::fabs(point.y - anchor.y) <= 1e-6) continue;
    dc->MoveTo(tool.DocToDevice(LocalToWorld(anchor), true));
    dc->LineTo(tool.DocToDevice(LocalToWorld(point), true));
  }
}

// ---------------------------------------------------------------------------
// Gluing dropped control points

int CMVPaint::GlueControlPoints(const std::vector<mv::PartSelection>& selection, CMVCommonObj* target,
                                const mv::HandleHit& hit, CMVUndoManager* undo) {
  if (target == nullptr || selection.empty()) return 1;
  CMVPaint* paint = target->AsPaint();
  const bool toPoint = paint != nullptr && hit.kind == kPartConnection;
  CMVServiceObj* service = target->AsServiceObj();
  CMVGuide* guide = service ? service->AsGuide() : nullptr;
  if (!toPoint && guide == nullptr) return 1;
  const auto write = [&](CMVDoubleProp& cell, int number, const std::u16string& text) {
    if (cell.IsLocked()) return;
    (void)SetCellFormula(undo, &cell, number, text, true, false);
    PropagateCellChange(&cell);
  };
  for (const mv::PartSelection& entry : selection) {
    if (entry.kind != kPartControl || entry.index < 0 || entry.index >= GetControlPointCount()) continue;
    CMVControlPoint& row = *RareRows().controls[entry.index];
    if (toPoint) {
      const auto t = static_cast<int>(paint->GetObjectIdValue());
      const int k = hit.index + 1;
      write(row.x, 76,
            mv::PrintfText("_LOCALX(ShapeID%d._WORLDX(ShapeID%d.Connect.X%d;ShapeID%d.Connect.Y%d);"
                   "ShapeID%d._WORLDY(ShapeID%d.Connect.X%d;ShapeID%d.Connect.Y%d))",
                   t, t, k, t, k, t, t, k, t, k));
      write(row.y, 77,
            mv::PrintfText("_LOCALY(ShapeID%d._WORLDX(ShapeID%d.Connect.X%d;ObjID%d.Connect.Y%d);"
                   "ShapeID%d._WORLDY(ShapeID%d.Connect.X%d;ShapeID%d.Connect.Y%d))",
                   t, t, k, t, k, t, t, k, t, k));
      continue;
    }
    MVDPoint page;
    (void)GetControlPointPosition(entry.index, page);
    const auto g = static_cast<int>(guide->GetObjectIdValue());
    if (guide->GetAngle() != 0) {
      write(row.x, 76, mv::PrintfText("_LOCALX(ServiceID%d.GPinX;%g)", g, page.y));
      write(row.y, 77, mv::PrintfText("_LOCALY(ServiceID%d.GPinX;%g)", g, page.y));
    } else {
      write(row.x, 76, mv::PrintfText("_LOCALX(%g;ServiceID%d.GPinY)", page.x, g));
      write(row.y, 77, mv::PrintfText("_LOCALY(%g;ServiceID%d.GPinY)", page.x, g));
    }
  }
  return 1;
}
