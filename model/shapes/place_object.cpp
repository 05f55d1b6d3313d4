// The placed object: construction, cell lookup, mapping, bounds, the
// placement setters and cell-change handling. The one-dimensional form and
// the cell life cycle are in place_object_lines.cpp, glue in
// place_object_glue.cpp, hit tests and edits in place_object_edit.cpp, undo
// commands in placement_commands.cpp.
#include "model/shapes/place_object.h"

#include <algorithm>
#include <cmath>

#include "core/dependency_graph.h"
#include "core/mv_command.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/shapes/paint_internal.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object_internal.h"

namespace {

constexpr int kEventResize = 127;
constexpr int kEventDblClick = 128;

void GrowTo(MVDRect& r, const MVDPoint& p) {
  r.left = std::min(r.left, p.x);
  r.top = std::min(r.top, p.y);
  r.right = std::max(r.right, p.x);
  r.bottom = std::max(r.bottom, p.y);
}

MVDRect BoundsOf(const MVQuad& quad) {
  MVDRect r;
  quad.GetBounds(r, true);
  return r;
}

}  // namespace

CMVPlaceObject::CMVPlaceObject(CMVPaintOwner* owner) : CMVCommonObj(owner) {}

CMVPlaceObject::CMVPlaceObject(CMVPaintOwner* owner, const MVDPoint& pin) : CMVCommonObj(owner) {
  m_placement.pinX.SetDouble(pin.x);
  m_placement.pinY.SetDouble(pin.y);
}

CMVPlaceObject::CMVPlaceObject(CMVPaintOwner* owner, const MVDPoint& pin, double width, double height)
    : CMVPlaceObject(owner, pin) {
  m_placement.width.SetDouble(width);
  m_placement.height.SetDouble(height);
  m_placement.locPinX.SetDouble(width * 0.5);
  m_placement.locPinY.SetDouble(height * 0.5);
}

// ---------------------------------------------------------------------------
// Cells

CMVProperty* CMVPlaceObject::GetSingleCell(int number) {
  CMVPlacement& p = m_placement;
  switch (number) {
    case 1: return &p.width;
    case 2: return &p.height;
    case 3: return &p.angle;
    case 4: return &p.pinX;
    case 5: return &p.pinY;
    case 6: return &p.flipX;
    case 7: return &p.flipY;
    case 8: return &p.locPinX;
    case 9: return &p.locPinY;
    case 10: return p.ends ? &p.ends->beginX : nullptr;
    case 11: return p.ends ? &p.ends->beginY : nullptr;
    case 12: return p.ends ? &p.ends->endX : nullptr;
    case 13: return p.ends ? &p.ends->endY : nullptr;
    case kEventMove: return &m_events.move;
    case kEventResize: return &EventResizeCell();
    case kEventDblClick: return &EventDblClickCell();
    case 129: return &GetConnectCells().objBegin;
    case 130: return &GetConnectCells().objEnd;
    case 131: return &GetConnectCells().typeBegin;
    case 132: return &GetConnectCells().typeEnd;
    default: return CMVCommonObj::GetSingleCell(number);
  }
}

// This class's answer, called without the virtual dispatch; GetSingleCell
// keeps the numbers in its one switch, as every drawn object's lookup
// passes there.
CMVProperty* CMVPlaceObject::PlacementCell(int number) {
  return number >= 1 && number <= kLastPlacementNumber ? CMVPlaceObject::GetSingleCell(number) : nullptr;
}

const CMVProperty* CMVPlaceObject::UnmadeCell(int number) {
  if (m_events.rare) return nullptr;
  if (number == kEventResize) return &kNoRareEvents.resize;
  return number == kEventDblClick ? &kNoRareEvents.dblClick : nullptr;
}

void CMVPlaceObject::AddUnmadeNumbers(mv::NumberSet& numbers) {
  if (m_events.rare) return;
  numbers.set(kEventResize);
  numbers.set(kEventDblClick);
}

CMVConnectCells& CMVPlaceObject::GetConnectCells() {
  if (!m_connect) m_connect = std::make_unique<CMVConnectCells>();
  return *m_connect;
}

mv::Status CMVPlaceObject::Serialize(mv::ObjectStream& ar) {
  CMVPlacement& p = m_placement;
  const bool loading = ar.IsLoading();
  // A stored cell without formula has none: the defaults the object took
  // when it was made or joined its group go before the stored ones come in.
  // The earlier generation stores no formula code, so keeps the defaults.
  // Through the cells' final classes: every object stores these.
  const bool replaceFormulas = loading && !ar.IsEarlierGeneration();
  const auto readOne = [&](auto& cell) {
    if (replaceFormulas && cell.HasFormula()) (void)RemoveFormula(nullptr, &cell, 0);
    return cell.Serialize(ar);
  };
  const auto read = [&readOne](auto&... cells) { return mv::cell::EachCell(readOne, cells...); };
  if (loading) {
    m_flags = ar.In().U8();
  } else {
    ar.Out().U8(m_flags);
  }
  if (mv::Status s = read(p.width, p.height, p.angle, p.pinX, p.pinY, p.flipX, p.flipY, p.locPinX, p.locPinY,
                          m_events.move);
      !s.ok()) {
    return s;
  }
  if (!loading) {
    // Writing changes nothing, though the cells' writer takes them as
    // changeable.
    auto& rare = m_events.rare ? *m_events.rare : const_cast<mv::RareEventCells&>(kNoRareEvents);
    if (mv::Status s = rare.resize.Serialize(ar); !s.ok()) return s;
    if (mv::Status s = rare.dblClick.Serialize(ar); !s.ok()) return s;
  } else {
    const auto readRare = [&](mv::RareEventCells& rare) { return read(rare.resize, rare.dblClick); };
    if (mv::Status s = mv::ReadLazyBlock(m_events.rare, readRare,
                                         [](const mv::RareEventCells& rare) { return rare.IsDefault(); });
        !s.ok()) {
      return s;
    }
  }
  // A presence byte before each optional block.
  bool hasEnds = p.ends != nullptr;
  if (loading) {
    hasEnds = ar.In().U8() != 0;
    if (mv::Status s = ar.Check(); !s.ok()) return s;
    if (hasEnds) p.EnsureEnds();
  } else {
    ar.Out().U8(hasEnds ? 1 : 0);
  }
  if (hasEnds) {
    if (mv::Status s = read(p.ends->beginX, p.ends->beginY, p.ends->endX, p.ends->endY); !s.ok()) return s;
  }
  bool hasGlue = m_connect != nullptr;
  if (loading) {
    hasGlue = ar.In().U8() != 0;
    if (mv::Status s = ar.Check(); !s.ok()) return s;
    if (hasGlue) GetConnectCells();
  } else {
    ar.Out().U8(hasGlue ? 1 : 0);
  }
  if (hasGlue) {
    CMVConnectCells& c = *m_connect;
    if (mv::Status s = mv::cell::SerializeEach(ar, c.objBegin, c.objEnd, c.typeBegin, c.typeEnd); !s.ok()) return s;
  }
  return loading ? ar.Check() : mv::Status::Ok();
}

void CMVPlaceObject::PropagateAllCells() {
  if (CMVConnectCells* c = m_connect.get()) {
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&c->objBegin, &c->objEnd, &c->typeBegin, &c->typeEnd}) {
      PropagateCellChange(cell);
    }
  }
  if (CMVEndPointCells* ends = m_placement.ends.get()) {
    for (CMVProperty* cell : {&ends->beginX, &ends->beginY, &ends->endX, &ends->endY}) PropagateCellChange(cell);
  }
  CMVPlacement& p = m_placement;
  for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&p.width, &p.height, &p.angle, &p.pinX, &p.pinY,
                                                               &p.flipX, &p.flipY, &p.locPinX, &p.locPinY}) {
    PropagateCellChange(cell);
  }
}

void CMVPlaceObject::PassOnEvent(CMVEventProp& event) {
  // Any other event cell would only come back to this object, which is
  // pending already, for every cell of every moved shape.
  if (event.HasFormula() || event.IsSource()) PropagateCellChange(&event);
}

bool CMVPlaceObject::IsEndGlueOrEventCell(const CMVProperty* cell) const {
  // The end and glue cells are groups of their own, made apart from the object.
  return cell == &m_events.move || (m_placement.ends && mv::InGroup(cell, *m_placement.ends)) ||
         (m_connect && mv::InGroup(cell, *m_connect));
}

bool CMVPlaceObject::OnCellChanged(CMVProperty* cell) {
  m_changeFlags |= kChanged;
  CMVPlacement& p = m_placement;
  const auto event = [this](CMVEventProp& e) { PassOnEvent(e); };
  if (cell == &p.width || cell == &p.height) {
    CMVDoubleProp& locPin = cell == &p.width ? p.locPinX : p.locPinY;
    if (locPin.IsGuarded()) PropagateCellChange(&locPin);
    if (m_events.rare) event(m_events.rare->resize);
    event(m_events.move);
    m_changeFlags |= kSizeChanged | kBoundsStale;
    return true;
  }
  if (cell == &p.pinX || cell == &p.pinY || cell == &p.locPinX || cell == &p.locPinY) {
    if ((m_flags & kMoveEventHeld) == 0) event(m_events.move);
    return true;
  }
  if (cell == &p.angle) {
    m_changeFlags |= kChanged | kBoundsStale;
    event(m_events.move);
    return true;
  }
  if (cell == &p.flipX || cell == &p.flipY) {
    m_changeFlags |= kChanged | kBoundsStale;
    return true;
  }
  return false;
}

bool CMVPlaceObject::AfterRecalc() {
  if (m_changeFlags & kBoundsStale) RecalcBounds();
  return true;
}

void CMVPlaceObject::RecompileEventFormulas() {
  RecompileFormula(nullptr, &m_events.move, kEventMove);
  // Cells not made yet have no formula.
  if (!m_events.rare) return;
  RecompileFormula(nullptr, &m_events.rare->resize, kEventResize);
  RecompileFormula(nullptr, &m_events.rare->dblClick, kEventDblClick);
}

// ---------------------------------------------------------------------------
// Placement setters

bool CMVPlaceObject::CanChangeWidth() const {
  const CMVDoubleProp& w = m_placement.width;
  return !w.HasActiveFormula() && !w.IsLocked() && !IsLocked(kLockWidth);
}

bool CMVPlaceObject::CanChangeHeight() const {
  const CMVDoubleProp& h = m_placement.height;
  return !h.HasActiveFormula() && !h.IsLocked() && !IsLocked(kLockHeight);
}

bool CMVPlaceObject::CanRotate() const { return !m_placement.angle.IsLocked() && !IsLocked(kLockRotate); }

bool CMVPlaceObject::SetWidth(CMVUndoManager* undo, double value) {
  if (!CanChangeWidth()) return false;
  (void)SetDouble(&m_placement.width, 1, value, undo, CMVCommand::kSetDouble);
  SetDefaultFormula(&m_placement.width, 1, true, nullptr);
  return true;
}

bool CMVPlaceObject::SetHeight(CMVUndoManager* undo, double value) {
  if (!CanChangeHeight()) return false;
  (void)SetDouble(&m_placement.height, 2, value, undo, CMVCommand::kSetDouble);
  SetDefaultFormula(&m_placement.height, 2, true, nullptr);
  return true;
}

bool CMVPlaceObject::SetPinX(CMVUndoManager* undo, double value) {
  if (m_placement.pinX.IsLocked() || IsLocked(kLockMoveX)) return false;
  (void)SetDouble(&m_placement.pinX, 4, value, undo, CMVCommand::kSetDouble);
  SetDefaultFormula(&m_placement.pinX, 4, true, nullptr);
  return true;
}

bool CMVPlaceObject::SetPinY(CMVUndoManager* undo, double value) {
  if (m_placement.pinY.IsLocked() || IsLocked(kLockMoveY)) return false;
  (void)SetDouble(&m_placement.pinY, 5, value, undo, CMVCommand::kSetDouble);
  SetDefaultFormula(&m_placement.pinY, 5, true, nullptr);
  return true;
}

void CMVPlaceObject::SetSize(CMVUndoManager* undo, const MVDPoint& size) {
  (void)SetWidth(undo, size.x);
  (void)SetHeight(undo, size.y);
}

void CMVPlaceObject::SetPlacement(double pinX, double pinY, double width, double height) {
  CMVPlacement& p = m_placement;
  struct Item {
    CMVDoubleProp* cell;
    int number;
    double value;
  };
  const Item items[] = {{&p.pinX, 4, pinX}, {&p.pinY, 5, pinY}, {&p.width, 1, width}, {&p.height, 2, height}};
  for (const Item& item : items) NotifyCellSet(item.cell);
  for (const Item& item : items) (void)SetDouble(item.cell, item.number, item.value, nullptr, CMVCommand::kSetDouble);
  for (const Item& item : items) {
    if (!item.cell->IsLocked()) SetDefaultFormula(item.cell, item.number, true, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Mapping

void CMVPlaceObject::LocalToParentPt(MVDPoint& pt, const CMVTool*) const {
  const CMVPlacement& p = m_placement;
  const double angle = p.angle.GetDouble();
  const double pinX = p.pinX.GetDouble(), pinY = p.pinY.GetDouble();
  const double locX = p.locPinX.GetDouble(), locY = p.locPinY.GetDouble();
  const bool flipX = p.flipX.GetBool(), flipY = p.flipY.GetBool();
  if (angle == 0) {
    pt.x = flipX ? pinX + locX - pt.x : pt.x + (pinX - locX);
    pt.y = flipY ? pinY + locY - pt.y : pt.y + (pinY - locY);
    return;
  }
  const double dx = flipX ? locX - pt.x : pt.x - locX;
  const double dy = flipY ? locY - pt.y : pt.y - locY;
  const double c = Cos(angle), s = Sin(angle);
  pt.x = c * dx - s * dy + pinX;
  pt.y = s * dx + c * dy + pinY;
}

MVDPoint CMVPlaceObject::LocalToParent(const MVDPoint& p, const CMVTool* tool) const {
  MVDPoint q = p;
  LocalToParentPt(q, tool);
  return q;
}

void CMVPlaceObject::ParentToLocalPt(MVDPoint& pt, const CMVTool*) const {
  const CMVPlacement& p = m_placement;
  const double angle = p.angle.GetDouble();
  const double pinX = p.pinX.GetDouble(), pinY = p.pinY.GetDouble();
  const double locX = p.locPinX.GetDouble(), locY = p.locPinY.GetDouble();
  const bool flipX = p.flipX.GetBool(), flipY = p.flipY.GetBool();
  if (angle == 0) {
    pt.x = flipX ? locX + pinX - pt.x : pt.x + (locX - pinX);
    pt.y = flipY ? locY + pinY - pt.y : pt.y + (locY - pinY);
    return;
  }
  const double dx = pt.x - pinX, dy = pt.y - pinY;
  const double c = Cos(angle), s = Sin(angle);
  const double u = c * dx + s * dy, v = c * dy - s * dx;
  pt.x = flipX ? locX - u : locX + u;
  pt.y = flipY ? locY - v : locY + v;
}

MVDPoint CMVPlaceObject::ParentToLocal(const MVDPoint& p, const CMVTool* tool) const {
  MVDPoint q = p;
  ParentToLocalPt(q, tool);
  return q;
}

void CMVPlaceObject::OwnerToWorld(MVDPoint& p, const CMVTool* tool) const {
  if (m_owner) m_owner->LocalToWorldPt(p, tool);
}

void CMVPlaceObject::WorldToOwner(MVDPoint& p, const CMVTool* tool) const {
  if (m_owner) m_owner->WorldToLocalPt(p, tool);
}

void CMVPlaceObject::LocalToWorldPt(MVDPoint& p, const CMVTool* tool) const {
  LocalToParentPt(p, tool);
  OwnerToWorld(p, tool);
}

MVDPoint CMVPlaceObject::LocalToWorld(const MVDPoint& p, const CMVTool* tool) const {
  MVDPoint q = p;
  LocalToWorldPt(q, tool);
  return q;
}

void CMVPlaceObject::WorldToLocalPt(MVDPoint& p, const CMVTool* tool) const {
  WorldToOwner(p, tool);
  ParentToLocalPt(p, tool);
}

MVDPoint CMVPlaceObject::WorldToLocal(const MVDPoint& p, const CMVTool* tool) const {
  MVDPoint q = p;
  WorldToLocalPt(q, tool);
  return q;
}

double CMVPlaceObject::AngleToWorld(double angle) const {
  if (GetFlipY()) angle = -angle;
  if (GetFlipX()) angle = -angle;
  angle += GetAngle();
  return m_owner ? m_owner->AngleToWorld(angle) : angle;
}

double CMVPlaceObject::AngleToLocal(double angle) const {
  if (m_owner) angle = m_owner->AngleToLocal(angle);
  angle -= GetAngle();
  if (GetFlipY()) angle = -angle;
  if (GetFlipX()) angle = -angle;
  return angle;
}

void CMVPlaceObject::FlipsToWorld(bool& flipX, bool& flipY) const {
  if (GetFlipX()) flipX = !flipX;
  if (GetFlipY()) flipY = !flipY;
  if (m_owner) m_owner->FlipsToWorld(flipX, flipY);
}

MVQuad CMVPlaceObject::RectToWorldQuad(const MVDRect& rect, const CMVTool* tool) const {
  MVQuad quad(rect);
  for (int i = 0; i < 4; ++i) LocalToWorldPt(quad[i], tool);
  return quad;
}

MVDPoint CMVPlaceObject::GetPinWorld() const {
  MVDPoint p{GetPinX(), GetPinY()};
  OwnerToWorld(p, nullptr);
  return p;
}

void CMVPlaceObject::StorePinWorld(const MVDPoint& world) {
  MVDPoint p = world;
  WorldToOwner(p, nullptr);
  SetPlacement(p.x, p.y, GetWidth(), GetHeight());
}

MVDPoint CMVPlaceObject::GetBeginPoint() const {
  const CMVEndPointCells* ends = m_placement.ends.get();
  if (!IsOneDimensional() || ends == nullptr) return {0, 0};
  MVDPoint p{ends->beginX.GetDouble(), ends->beginY.GetDouble()};
  OwnerToWorld(p, nullptr);
  return p;
}

MVDPoint CMVPlaceObject::GetEndPoint() const {
  const CMVEndPointCells* ends = m_placement.ends.get();
  if (!IsOneDimensional() || ends == nullptr) return {0, 0};
  MVDPoint p{ends->endX.GetDouble(), ends->endY.GetDouble()};
  OwnerToWorld(p, nullptr);
  return p;
}

// ---------------------------------------------------------------------------
// Bounds

void CMVPlaceObject::RecalcBounds() {
  m_frame = MVDRect(0, 0, GetWidth(), GetHeight());
  m_extent = m_frame;
}

MVDRect CMVPlaceObject::GetBoundsIn(const CMVTool* tool) const {
  return BoundsOf(RectToWorldQuad(MVDRect(0, 0, GetWidth(), GetHeight()), tool));
}

MVDRect CMVPlaceObject::GetExtentBoundsIn(const CMVTool* tool) const {
  return BoundsOf(RectToWorldQuad(m_extent, tool));
}

void CMVPlaceObject::GetExtentCornersIn(const CMVTool* tool, MVDPoint& minimum, MVDPoint& maximum) const {
  const MVDRect r = GetExtentBoundsIn(tool);
  minimum = {r.left, r.top};
  maximum = {r.right, r.bottom};
}

MVDRect CMVPlaceObject::GetFrameBoundsIn(const CMVTool* tool) const {
  return BoundsOf(RectToWorldQuad(m_frame, tool));
}

MVDRect CMVPlaceObject::GetFrameBoundsInParent(const CMVTool* tool) const {
  MVQuad quad(m_frame);
  for (int i = 0; i < 4; ++i) LocalToParentPt(quad[i], tool);
  return BoundsOf(quad);
}

void CMVPlaceObject::AddFrameToRect(const CMVTool*, MVDRect& rect) const {
  const double w = GetWidth() < 1 ? GetWidth() + 1 : GetWidth();
  const double h = GetHeight() < 1 ? GetHeight() + 1 : GetHeight();
  const MVDRect current = rect;
  (void)rect.SetUnion(current, MVDRect(0, 0, w, h));
}

void CMVPlaceObject::AddExtentToRect(MVDRect& rect, const CMVTransformer* target, const CMVTool* tool) const {
  MVQuad quad(m_extent);
  for (int i = 0; i < 4; ++i) {
    LocalToWorldPt(quad[i], tool);
    if (target) target->WorldToLocalPt(quad[i], tool);
    GrowTo(rect, quad[i]);
  }
}

void CMVPlaceObject::AddExtentToRectQuick(MVDRect& rect, const CMVTransformer* target, const CMVTool* tool) const {
  MVDRect united;
  (void)united.SetUnion(rect, m_extent);
  MVDPoint a{united.left, united.top}, b{united.right, united.bottom};
  for (MVDPoint* p : {&a, &b}) {
    LocalToWorldPt(*p, tool);
    if (target) target->WorldToLocalPt(*p, tool);
  }
  rect = MVDRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool CMVPlaceObject::FillsOwnerFrame() {
  CMVPlaceObject* owner = m_owner ? m_owner->AsPlaceObject() : nullptr;
  if (owner == nullptr) return false;
  constexpr double kTolerance = 1e-6;
  return std::fabs(GetWidth() - owner->GetWidth()) <= kTolerance &&
         std::fabs(GetHeight() - owner->GetHeight()) <= kTolerance && std::fabs(GetAngle()) <= kTolerance &&
         std::fabs(GetPinX() - GetLocPinX()) <= kTolerance && std::fabs(GetPinY() - GetLocPinY()) <= kTolerance;
}
