#include "model/connectors/connector.h"

#include <algorithm>
#include <cmath>

#include "core/dc/arrowhead.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/object_factory.h"
#include "model/connectors/smart_connector.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_document.h"

namespace {

constexpr int kAutomaticRoute = 5;

bool InBox(const MVDPoint& p, const MVDPoint& centre, const MVDPoint& tolerance) {
  return std::fabs(p.x - centre.x) <= tolerance.x && std::fabs(p.y - centre.y) <= tolerance.y;
}

bool IsHot(const std::vector<mv::HandleHit>& hot, std::int32_t kind, std::int32_t index, bool matchIndex) {
  return std::any_of(hot.begin(), hot.end(), [&](const mv::HandleHit& h) {
    return h.kind == kind && (!matchIndex || h.index == index);
  });
}

}  // namespace

bool CMVConnector::IsNormalToolMode(int mode) {
  switch (mode) {
    case 0:
    case 8:
    case 10:
    case 12:
    case 18:
    case 19: return true;
    default: return false;
  }
}

CMVConnector::CMVConnector(CMVPaintOwner* owner, std::uint32_t id) : CMVArrowDrawPaint(owner, id) {}

CMVConnector::~CMVConnector() = default;

std::unique_ptr<CMVConnector> CMVConnector::Create(CMVPaintOwner* owner, std::uint32_t id) {
  return mv::CreateConnector<CMVConnector>(owner, id);
}

std::unique_ptr<CMVConnector> CMVConnector::CreateBetween(CMVPaintOwner* owner, std::uint32_t id,
                                                          CMVPlaceObject* begin, CMVPlaceObject* end) {
  return mv::CreateConnectorBetween<CMVConnector>(owner, id, begin, end);
}

void CMVConnector::OnAttach() {
  Init();
  (void)GetConnectCells();
  (void)Placement().EnsureEnds();
  if (!IsOneDimensional()) SetOneDimensionalFlag(nullptr);
  (void)SetCellFormula(nullptr, &WidthCell(), kPropWidth, u"_HYP(EndX-BeginX;EndY-BeginY)", true, false);
  (void)SetCellFormula(nullptr, &AngleCell(), kPropAngle, u"FlipX*_PI()+_ATAN2(EndY-BeginY;EndX-BeginX)", true, false);
  (void)SetCellFormula(nullptr, &PinXCell(), kPropPinX, u"(BeginX+EndX)*0.5", true, false);
  (void)SetCellFormula(nullptr, &PinYCell(), kPropPinY, u"(BeginY+EndY)*0.5", true, false);
  SetDefaultFormula(&LocPinXCell(), kPropLocPinX, false, nullptr);
  SetDefaultFormula(&LocPinYCell(), kPropLocPinY, false, nullptr);
  HeightCell().SetDouble(1.0);
}

std::unique_ptr<CMVConnector> CMVConnector::Duplicate(CMVPaintOwner* owner, std::uint32_t id) {
  auto copy = Create(owner, id);
  copy->CopyConnectorFrom(*this);
  return copy;
}

std::unique_ptr<CMVCommonObj> CMVConnector::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  return Duplicate(owner, id);
}

// ---------------------------------------------------------------------------
// Placing and glue

void CMVConnector::StoreEnds(double beginX, double beginY, double endX, double endY) {
  CMVEndPointCells& ends = Placement().EnsureEnds();
  ends.beginX.SetDouble(beginX);
  ends.beginY.SetDouble(beginY);
  ends.endX.SetDouble(endX);
  ends.endY.SetDouble(endY);
}

void CMVConnector::PlaceAndGlueBegin(double beginX, double beginY, double endX, double endY,
                                     const CMVGlueTarget& target) {
  StoreEnds(beginX, beginY, endX, endY);
  // Values that hold before any recalculation.
  const double width = std::hypot(endX - beginX, endY - beginY);
  WidthCell().SetDouble(width);
  HeightCell().SetDouble(0);
  (void)SetDouble(&AngleCell(), kPropAngle, std::atan2(endY - beginY, endX - beginX), nullptr, 0);
  LocPinXCell().SetDouble(width / 2);
  PinXCell().SetDouble((beginX + endX) / 2);
  PinYCell().SetDouble((beginY + endY) / 2);
  RecalcBounds();
  if (target.target != nullptr) (void)mv::GlueEndTo(*this, true, target, false, nullptr);
}

void CMVConnector::GlueBetween(CMVPlaceObject* begin, CMVPlaceObject* end) {
  if (begin) (void)mv::GlueEndToShape(*this, true, *begin, nullptr);
  if (end) (void)mv::GlueEndToShape(*this, false, *end, nullptr);
}

bool CMVConnector::GlueEnd(const CMVGlueTarget& target, CMVUndoManager* undo) {
  return mv::GlueEndTo(*this, false, target, true, undo);
}

bool CMVConnector::Unglue(bool atBegin, CMVUndoManager* undo) { return mv::UnglueLineEnd(*this, atBegin, undo, false); }

// ---------------------------------------------------------------------------
// Geometry

void CMVConnector::GetOutlinePoints(std::vector<MVDPoint>& points) {
  const CMVEndPointCells* e = GetEndPointCells();
  if (e == nullptr) return;
  points.push_back({e->endX.GetDouble(), e->endY.GetDouble()});
  points.push_back({e->beginX.GetDouble(), e->beginY.GetDouble()});
}

void CMVConnector::RecalcBounds() {
  const CMVEndPointCells* e = GetEndPointCells();
  if (e == nullptr) {
    CMVArrowDrawPaint::RecalcBounds();
    return;
  }
  const MVDPoint begin = ParentToLocal({e->beginX.GetDouble(), e->beginY.GetDouble()});
  const MVDPoint end = ParentToLocal({e->endX.GetDouble(), e->endY.GetDouble()});
  const double length = std::max(begin.x, end.x) - std::min(begin.x, end.x);
  MVDPoint min{-2, -2}, max{length, 2};
  const auto grow = [&](const MVDPoint& p, double half) {
    min.x = std::min(min.x, p.x - half);
    min.y = std::min(min.y, p.y - half);
    max.x = std::max(max.x, p.x + half);
    max.y = std::max(max.y, p.y + half);
  };
  if (const std::int32_t size = GetLineEndsSize(); size != 0) {
    const std::pair<std::int32_t, MVDPoint> heads[] = {{GetLineBegin(), begin}, {GetLineEnd(), end}};
    for (const auto& [number, at] : heads) {
      if (number <= 0) continue;
      const MVDRect box = CMVShape::ArrowForNumber(number).GetScaledBounds(size);
      grow(at, std::max(box.Width(), box.Height()));
    }
  }
  const double scale = GetDocumentScale();
  if (IsLineVisible()) {
    const double w = GetLineWeight() * scale;
    min.x = std::min(min.x, -2 - w);
    min.y = std::min(min.y, -2 - w);
    max.x = std::max(max.x, length + w);
    max.y = std::max(max.y, 2 + w);
  }
  if (mv::IPaintDocument* document = GetPaintDocument(); document && IsShadowVisible()) {
    const MVDPoint offset = document->GetShadowOffset();
    MVDPoint origin = LocalToWorld(MVDPoint{0, 0});
    origin.x += offset.x * scale;
    origin.y += offset.y * scale;
    const MVDPoint local = WorldToLocal(origin);
    (local.x > 0 ? max.x : min.x) += local.x;
    (local.y > 0 ? max.y : min.y) += local.y;
  }
  m_frame = MVDRect(0, 0, GetWidth(), GetHeight());
  m_extent = MVDRect(min.x, min.y, max.x, max.y);
}

// ---------------------------------------------------------------------------
// Hit tests

MVDRect CMVConnector::GetHitReach() const {
  MVDRect reach = m_extent;
  reach.left = std::min({reach.left, 0.0, GetWidth()});
  reach.right = std::max({reach.right, 0.0, GetWidth()});
  reach.top = std::min({reach.top, 0.0, GetHeight()});
  reach.bottom = std::max({reach.bottom, 0.0, GetHeight()});
  return reach;
}

CMVPlaceObject* CMVConnector::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (!IsHitTestable()) return nullptr;
  const MVDPoint p = WorldToLocal(point);
  const MVDPoint tol = tool.m_halfHandleExtent;
  const bool inside = p.x >= -tol.x && p.x <= GetWidth() + tol.x && p.y >= -tol.y && p.y <= GetHeight() + tol.y;
  return inside ? this : nullptr;
}

CMVPlaceObject* CMVConnector::HitTestRegion(const MVQuad& quad) {
  if (!IsHitTestable()) return nullptr;
  MVQuad area = quad;
  const MVDPoint begin = GetBeginPoint(), end = GetEndPoint();
  const bool hit = area.ContainsPoint(begin) || area.ContainsPoint(end) || area.IntersectsSegment(begin, end);
  return hit ? this : nullptr;
}

CMVPlaceObject* CMVConnector::CrossesSegment(const MVDPoint& a, const MVDPoint& b) {
  return SegmentsIntersect(GetBeginPoint(), GetEndPoint(), a, b) ? this : nullptr;
}

CMVPlaceObject* CMVConnector::HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                             mv::HandleHit& hit) {
  const CMVEndPointCells* e = GetEndPointCells();
  if (!IsHitTestable() || e == nullptr) return nullptr;
  const MVDPoint local = WorldToLocal(point);
  const MVDPoint begin = ParentToLocal({e->beginX.GetDouble(), e->beginY.GetDouble()});
  const MVDPoint end = ParentToLocal({e->endX.GetDouble(), e->endY.GetDouble()});
  const auto answer = [&](std::int32_t kind, std::int32_t index) {
    hit.kind = kind;
    hit.index = index;
    return this;
  };
  if (IsNormalToolMode(handleSet)) {
    if (InBox(local, begin, tolerance)) {
      const bool refused = IsLocked(kLockBegin) || (e->beginX.IsLocked() && e->beginY.IsLocked());
      return refused ? nullptr : answer(kHandleBegin, 0);
    }
    if (InBox(local, end, tolerance)) {
      const bool refused = IsLocked(kLockEnd) || (e->endX.IsLocked() && e->endY.IsLocked());
      return refused ? nullptr : answer(kHandleEnd, 1);
    }
    if (!ShowsCtrlHandles()) return nullptr;
    for (int i = 0; i < GetControlPointCount(); ++i) {
      MVDPoint at;
      if (!GetControlPointAt(i)->IsShown() || !GetControlPointPosition(i, at)) continue;
      if (InBox(local, WorldToLocal(at), tolerance)) return answer(kHandleControl, i);
    }
    return nullptr;
  }
  switch (handleSet) {
    case 1: {
      if (e->beginX.IsLocked() || e->beginY.IsLocked() || e->endX.IsLocked() || e->endY.IsLocked()) return nullptr;
      const bool refused = IsLocked(kLockRotate);
      if (InBox(local, begin, tolerance)) return refused ? nullptr : answer(kHandleRotate, 0);
      if (InBox(local, end, tolerance)) return refused ? nullptr : answer(kHandleRotate, 1);
      return nullptr;
    }
    case 3:  // the text block's handles would come first; connectors carry no text block yet
    case 13: {
      mv::IPaintDocument* document = GetPaintDocument();
      if (document == nullptr || !document->ShowsConnectionPoints()) return nullptr;
      return HitTestConnectionPoints(tolerance, point, hit);
    }
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Drawing

bool CMVConnector::PaintText(CMVTool& tool, int flags) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || GetEndPointCells() == nullptr || !IsVisibleInTool(tool, 1)) return false;
  DropDeviceCaches(&m_line.lineColor);
  if (!m_line.IsEmpty()) {
    CMVBasePen* previous = dc->SelectPen(&m_line);
    MVDPoint points[2] = {GetBeginPoint(), GetEndPoint()};
    for (MVDPoint& p : points) tool.DocToDevicePrecise(p, true);
    dc->StyledPolylineWithArrows(points, 2, std::max(GetLineBegin(), 0), std::max(GetLineEnd(), 0),
                                 GetLineEndsSize(), AngleToWorld(0));
    dc->SelectPen(previous);
  }
  DropDeviceCaches(&m_line.lineColor);
  CMVArrowDrawPaint::PaintText(tool, flags);
  return true;
}

void CMVConnector::InvalidateArea(CMVTool& tool, int toolMode, bool withHandles) {
  CMVArrowDrawPaint::InvalidateArea(tool);
  MVDPoint min{m_extent.left, m_extent.top}, max{m_extent.right, m_extent.bottom};
  const auto grow = [&](const MVDPoint& local) {
    min.x = std::min(min.x, local.x);
    min.y = std::min(min.y, local.y);
    max.x = std::max(max.x, local.x);
    max.y = std::max(max.y, local.y);
  };
  mv::IPaintDocument* document = GetPaintDocument();
  if (document && document->ShowsConnectionPoints()) {
    for (int i = 0; i < GetConnectionPointCount(); ++i) {
      const CMVPointRow& row = *GetConnectionPointAt(i);
      grow({row.x.GetDouble(), row.y.GetDouble()});
    }
  }
  if (withHandles && ShowsCtrlHandles() && (toolMode == 1 || IsNormalToolMode(toolMode))) {
    for (int i = 0; i < GetControlPointCount(); ++i) {
      MVDPoint at;
      if (GetControlPointPosition(i, at)) grow(WorldToLocal(at));
    }
  }
  const MVDPoint margin = tool.DeviceToDocSize(withHandles ? MVDPoint{5.5, 5.5} : MVDPoint{2, 2});
  MVDRect r(min.x, min.y, max.x, max.y);
  r.Inflate(margin.x, margin.y);
  tool.InvalidateQuad(RectToWorldQuad(r, &tool));
}

int CMVConnector::EndHandleKind(bool atBegin, int defaultKind, bool hot) {
  int kind = defaultKind;
  const CMVConnectCells* c = GetConnectCellsIfAny();
  const bool glued = c && (atBegin ? c->objBegin.GetLong() : c->objEnd.GetLong()) != -1;
  if (hot) {
    kind = 5;
  } else if (glued) {
    kind = (atBegin ? c->typeBegin.GetByte() : c->typeEnd.GetByte()) == kAutomaticRoute ? 9 : 4;
  }
  if ((!glued || hot) && IsGluedToGuide(atBegin ? 0 : 1)) kind = 4;
  const CMVEndPointCells* e = GetEndPointCells();
  if (e && (atBegin ? e->beginX.IsLocked() && e->beginY.IsLocked() : e->endX.IsLocked() && e->endY.IsLocked()))
    kind = 3;
  if (IsLocked(atBegin ? kLockBegin : kLockEnd)) kind = 6;
  return kind;
}

int CMVConnector::DrawHandles(CMVTool& tool, int defaultKind, int extra, int toolMode,
                              const std::vector<mv::HandleHit>* hot) {
  if (toolMode == 2 || toolMode == 3) {
    // The label's handles; a connector without label has none there.
    if (GetTextBlockIfAny() == nullptr) return toolMode;
    return CMVArrowDrawPaint::DrawHandles(tool, defaultKind, extra, toolMode, hot);
  }
  const CMVEndPointCells* e = GetEndPointCells();
  if (e == nullptr || !(toolMode == 1 || IsNormalToolMode(toolMode))) return toolMode;
  const std::vector<mv::HandleHit> none;
  const std::vector<mv::HandleHit>& list = hot ? *hot : none;
  const MVDPoint begin = GetBeginPoint(), end = GetEndPoint();
  if (toolMode == 1) {
    const bool anyLocked = e->beginX.IsLocked() || e->beginY.IsLocked() || e->endX.IsLocked() || e->endY.IsLocked();
    const auto kindOf = [&](std::int32_t index) {
      return anyLocked ? 3 : IsHot(list, kHandleRotate, index, true) ? 5 : defaultKind;
    };
    tool.DrawHandle(begin.x, begin.y, kHandleRotate, kindOf(0), true);
    tool.DrawHandle(end.x, end.y, kHandleRotate, kindOf(1), true);
    return 1;
  }
  tool.DrawHandle(begin.x, begin.y, kHandleBegin, EndHandleKind(true, defaultKind, IsHot(list, kHandleBegin, 0, false)),
                  true);
  tool.DrawHandle(end.x, end.y, kHandleEnd, EndHandleKind(false, defaultKind, IsHot(list, kHandleEnd, 0, false)),
                  true);
  return 1;
}

// ---------------------------------------------------------------------------
// Registration

void mv::RegisterConnectorClasses() {
  (void)RegisterObjectCreator(CMVConnector::kTypeCode, mv::MakeConnectorForReader<CMVConnector>);
  RegisterSmartConnectorClass();
}
