#include "model/connectors/smart_connector.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/dc/arrowhead.h"
#include "core/formula_document.h"
#include "core/mv_command.h"
#include "core/mv_opcodes.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "core/util/cached_cast.h"
#include "model/connectors/formula_code.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/connector_settings.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/line_jump_holders.h"
#include "model/connectors/nearby_connectors.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/kept_shared_codes.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint_document.h"

namespace {

constexpr std::int32_t kRouteAroundVersion = 1001;  // the route-around byte is read above this version
constexpr std::int32_t kAbsOpcode = 54;               // ABS(
// Property numbers of the end cells.
constexpr int kEndCellBeginX = 10, kEndCellBeginY = 11, kEndCellEndX = 12, kEndCellEndY = 13;

// What a segment command saves: the segment's midpoint, the user bit of its
// end point and its index.
struct SegmentRecord : MVCommandRecord {
  SegmentRecord(double px, double py, bool user, int i) : x(px), y(py), userPlaced(user), index(i) {}
  double x;
  double y;
  bool userPlaced;
  int index;
};

struct RouteRecord : MVCommandRecord {
  explicit RouteRecord(std::vector<CMVRoutePoint> r) : route(std::move(r)) {}
  std::vector<CMVRoutePoint> route;
};

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

}  // namespace

CMVSmartConnector::CMVSmartConnector(CMVPaintOwner* owner, std::uint32_t id) : CMVConnector(owner, id) {
  if (mv::IConnectorSettings* settings = Settings(); settings && settings->GetRouteAroundDefault()) {
    m_routeFlags |= kRouteAround;
  }
}

CMVSmartConnector::~CMVSmartConnector() {
  mv::NearbyConnectorIndex::NoteGone(*this);
  mv::LineJumpHolders::Forget(*this);
}

bool CMVSmartConnector::SetOwner(CMVPaintOwner* owner) {
  // Leaving or joining a page changes the walks of its open index.
  mv::NearbyConnectorIndex::NoteGone(*this);
  const bool set = CMVConnector::SetOwner(owner);
  mv::NearbyConnectorIndex::NoteChanged(*this);
  NoteJumpsHeld();
  return set;
}

void CMVSmartConnector::NoteJumpsHeld() {
  if (!HasCrossings()) return;
  std::vector<std::int32_t> against;
  for (const CMVRoutePoint& p : m_route)
    for (const CMVLineJump& j : p.Jumps()) against.push_back(j.id);
  std::sort(against.begin(), against.end());
  against.erase(std::unique(against.begin(), against.end()), against.end());
  mv::LineJumpHolders::Note(*this, m_owner ? m_owner->GetDocument() : nullptr, against);
}

mv::IConnectorSettings* CMVSmartConnector::Settings() {
  // The cast across the document's bases is asked for many times a route;
  // the cast's own cache keeps it for every connector of the document, so
  // no connector keeps a copy.
  return mv::CachedCast<mv::IConnectorSettings>(m_owner ? m_owner->GetDocument() : nullptr);
}

std::unique_ptr<CMVSmartConnector> CMVSmartConnector::Create(CMVPaintOwner* owner, std::uint32_t id) {
  return mv::CreateConnector<CMVSmartConnector>(owner, id);
}

std::unique_ptr<CMVSmartConnector> CMVSmartConnector::CreateBetween(CMVPaintOwner* owner, std::uint32_t id,
                                                                    CMVPlaceObject* begin, CMVPlaceObject* end) {
  return mv::CreateConnectorBetween<CMVSmartConnector>(owner, id, begin, end);
}

std::unique_ptr<CMVSmartConnector> CMVSmartConnector::CreateUnsized(CMVPaintOwner* owner, std::uint32_t id) {
  auto connector = std::make_unique<CMVSmartConnector>(owner, id);
  connector->Attach(false);
  return connector;
}

void CMVSmartConnector::OnAttach() { Attach(true); }

namespace {

// A formula over two end cells, built as its text compiles (readers make
// thousands of connectors): "ABS(first-second)", or for a pin
// "(first+second)*0.5".
struct EndsFormula {
  CMVProperty* cell;
  int number;
  CMVDoubleProp* first;
  int firstNumber;
  CMVDoubleProp* second;
  int secondNumber;
  bool pin;  // the middle of the two, else the distance
};

// The codes the ends formulas shared last, by their form. Every new
// connector takes the same few: a cell without formula takes the code the
// last formula of its form shared, the end cells as its parameters, as
// installing the built code would find it.
KeptSharedCodes& KeptEndsCodes() {
  thread_local KeptSharedCodes kept;
  return kept;
}

void InstallEndsFormulas(CMVSmartConnector& connector, std::initializer_list<EndsFormula> formulas) {
  KeptSharedCodes& kept = KeptEndsCodes();
  for (const EndsFormula& f : formulas) {
    KeptSharedCodes::Form form;
    form.Add(static_cast<std::uint64_t>(f.number));
    form.Add(static_cast<std::uint64_t>(f.firstNumber));
    form.Add(static_cast<std::uint64_t>(f.secondNumber));
    form.Add(static_cast<std::uint64_t>(f.pin));
    const bool fresh = !f.cell->HasFormula();
    std::uint8_t flags = 0;
    if (const CMVSharedCode* shared = fresh ? kept.Find(form, flags) : nullptr) {
      // The constant of a pin's code is in its form.
      mv::FormulaCode noted(0, 2, true);
      noted.Cell(mv::op::kOperand, f.first, f.firstNumber, &connector);
      noted.Cell(mv::op::kOperand, f.second, f.secondNumber, &connector);
      if (noted.InstallShared(connector, f.cell, f.number, *shared)) continue;
    }
    mv::FormulaCode code(f.pin ? 6 : 4, 2);
    code.Cell(mv::op::kOperand, f.first, f.firstNumber, &connector);
    code.Cell(mv::op::kOperand, f.second, f.secondNumber, &connector);
    if (f.pin) {
      code.Op(mv::op::kAdd);
      code.Op(mv::op::kParen);
      code.Double(0.5);
      code.Op(mv::op::kMultiply);
    } else {
      code.Op(mv::op::kSubtract);
      code.Op(kAbsOpcode);
    }
    if (!code.Install(connector, nullptr, f.cell, f.number) || !fresh) continue;
    auto& link = static_cast<CMVLinkProperty&>(*f.cell);
    link.ShareEndsFormula(connector);
    const CMVSharedCode* made = link.GetSharedRecord();
    if (made != nullptr && made->ParameterCount() > 0) kept.Keep(form, *made, link.GetFormulaFlags());
  }
}

}  // namespace

void CMVSmartConnector::FollowEnds(bool width, bool height) {
  CMVEndPointCells& ends = Placement().EnsureEnds();
  if (width) InstallEndsFormulas(*this, {{&WidthCell(), kPropWidth, &ends.endX, kEndCellEndX, &ends.beginX, kEndCellBeginX, false}});
  if (height)
    InstallEndsFormulas(*this, {{&HeightCell(), kPropHeight, &ends.endY, kEndCellEndY, &ends.beginY, kEndCellBeginY, false}});
}

void CMVSmartConnector::Attach(bool sized) {
  m_routeCurrent = false;
  Init();
  (void)GetConnectCells();
  (void)Placement().EnsureEnds();
  if (!IsOneDimensional()) SetOneDimensionalFlag(nullptr);
  m_rerouteNeeded = true;
  // Size and pin follow the ends: "ABS(EndX-BeginX)", "ABS(EndY-BeginY)",
  // "(BeginX+EndX)*0.5" and "(BeginY+EndY)*0.5".
  if (sized) FollowEnds(true, true);
  CMVEndPointCells& ends = Placement().EnsureEnds();
  InstallEndsFormulas(*this, {
                                 {&PinXCell(), kPropPinX, &ends.beginX, kEndCellBeginX, &ends.endX, kEndCellEndX, true},
                                 {&PinYCell(), kPropPinY, &ends.beginY, kEndCellBeginY, &ends.endY, kEndCellEndY, true},
                             });
  // "0", which folds into the value. The local pins keep the defaults Init
  // gave them: the formulas above change no value those are made from.
  mv::FormulaCode zero(1, 0);
  zero.Int(mv::op::kOperand, 0);
  (void)zero.Install(*this, nullptr, &AngleCell(), kPropAngle);
}

std::unique_ptr<CMVCommonObj> CMVSmartConnector::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  return DuplicateSmart(owner, id);
}

std::unique_ptr<CMVSmartConnector> CMVSmartConnector::DuplicateSmart(CMVPaintOwner* owner, std::uint32_t id) {
  auto copy = Create(owner, id);
  copy->CopySmartConnectorFrom(*this);
  return copy;
}

int CMVSmartConnector::CopySmartConnectorFrom(const CMVSmartConnector& other) {
  const int result = CopyConnectorFrom(other);
  ClearLineJumps();
  m_route = other.m_route;
  for (CMVRoutePoint& p : m_route) {
    p.ClearJumps();
    p.flags &= ~CMVRoutePoint::kHasJumps;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Storage

mv::Status CMVSmartConnector::Serialize(mv::ObjectStream& ar) {
  mv::Status status = CMVArrowDrawPaint::Serialize(ar);
  if (!status.ok()) return status;
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    const bool manual = IsNoAutoRoute();
    out.U8(manual ? 1 : 0);
    if (manual) {
      out.I32(m_savedRouteWordB);
      out.I32(m_savedRouteWordA);
    }
    out.I32(static_cast<std::int32_t>(m_route.size()));
    for (const CMVRoutePoint& p : m_route) {
      out.F64(p.x);
      out.F64(p.y);
      out.I32(p.flags);
      out.I32(static_cast<std::int32_t>(p.Jumps().size()));
      for (const CMVLineJump& j : p.Jumps()) {
        out.F64(j.x);
        out.F64(j.y);
        out.I32(j.id);
      }
      out.I32(static_cast<std::int32_t>(p.JumpShapes().size()));
      for (const CMVJumpShape& s : p.JumpShapes()) {
        out.F64(s.x);
        out.F64(s.y);
        out.F64(s.width);
      }
    }
    out.U8(IsRouteAround() ? 1 : 0);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  const std::uint8_t manual = in.U8();
  std::int32_t wordB = 5, wordA = 5;
  if (manual == 1) {
    wordB = in.I32();
    wordA = in.I32();
  }
  const std::int32_t count = in.I32();
  if (!in.Ok()) return ar.Check();
  // A point takes at least 24 bytes: a count beyond the bytes left is
  // corrupt, not an allocation to attempt.
  if (count < 0 || !in.Has(std::uint64_t(count) * 24)) return in.Fail("route point count past end");
  std::vector<CMVRoutePoint> route;
  // Room for the points checked for above: growing point by point cost a
  // connector four allocations.
  route.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    CMVRoutePoint p;
    p.x = in.F64();
    p.y = in.F64();
    p.flags = in.I32();
    const std::int32_t jumps = in.I32();
    if (!in.Ok()) return ar.Check();
    if (jumps < 0 || !in.Has(std::uint64_t(jumps) * 20)) return in.Fail("line jump count past end");
    for (std::int32_t j = 0; j < jumps; ++j) {
      CMVLineJump jump;
      jump.x = in.F64();
      jump.y = in.F64();
      jump.id = in.I32();
      p.EditJumps().push_back(jump);
    }
    const std::int32_t shapes = in.I32();
    if (!in.Ok()) return ar.Check();
    if (shapes < 0 || !in.Has(std::uint64_t(shapes) * 24)) return in.Fail("jump shape count past end");
    for (std::int32_t s = 0; s < shapes; ++s) {
      CMVJumpShape shape;
      shape.x = in.F64();
      shape.y = in.F64();
      shape.width = in.F64();
      p.EditJumpShapes().push_back(std::move(shape));
    }
    route.push_back(std::move(p));
  }
  if (!in.Ok()) return ar.Check();
  SetNoAutoRoute(nullptr, manual == 1);
  m_savedRouteWordA = wordA;
  m_savedRouteWordB = wordB;
  m_route = std::move(route);
  m_routeCurrent = true;
  m_rerouteNeeded = false;
  NoteJumpsHeld();
  if (ar.Version() > kRouteAroundVersion) {
    const std::uint8_t around = in.U8();
    if (!in.Ok()) return ar.Check();
    SetRouteAroundObjects(nullptr, around != 0);
  }
  return mv::Status::Ok();
}

// ---------------------------------------------------------------------------
// Route

void CMVSmartConnector::RecomputeOrientation() {
  if (m_route.empty()) return;
  constexpr std::int32_t kBoth = CMVRoutePoint::kVertical | CMVRoutePoint::kHorizontal;
  if (m_route.size() == 1) {
    m_route[0].flags = (m_route[0].flags & ~kBoth) | CMVRoutePoint::kHorizontal;
    return;
  }
  bool vertical = std::fabs(m_route[0].x - m_route[1].x) <= 1e-6;
  m_route[0].flags = (m_route[0].flags & ~kBoth) | (vertical ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal);
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    m_route[i].flags =
        (m_route[i].flags & ~kBoth) | (vertical ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal);
    vertical = !vertical;
  }
}

void CMVSmartConnector::TouchHeight() {
  BeforeChange(&HeightCell());
  PropagateCellChange(&HeightCell());
}

void CMVSmartConnector::SetRoutePoints(const std::vector<CMVRoutePoint>& route) {
  TouchHeight();
  m_route = route;
  m_routeCurrent = true;
  m_rerouteNeeded = false;
  m_changeFlags |= kBoundsStale;
  NoteJumpsHeld();
}

void CMVSmartConnector::SetRoute(std::vector<CMVRoutePoint> route) {
  m_route = std::move(route);
  m_routeCurrent = true;
  m_rerouteNeeded = false;
  NoteJumpsHeld();
  RecalcBounds();
}

MVDPoint CMVSmartConnector::ParentToPage(const MVDPoint& p) const { return LocalToWorld(ParentToLocal(p)); }

void CMVSmartConnector::RouteOnPage(std::vector<MVDPoint>& points) const {
  points.clear();
  const CMVPlacement& p = Placement();
  if (p.angle.GetDouble() != 0) {
    for (const CMVRoutePoint& rp : m_route) points.push_back(ParentToPage({rp.x, rp.y}));
    return;
  }
  // Unrotated, ParentToPage is two shifts (or mirrors) and the owner's
  // mapping: the same sums, with the placement read once for the route
  // instead of twice a point. A search for crossings asks this of every
  // connector it meets.
  const double pinX = p.pinX.GetDouble(), pinY = p.pinY.GetDouble();
  const double locX = p.locPinX.GetDouble(), locY = p.locPinY.GetDouble();
  const bool flipX = p.flipX.GetBool(), flipY = p.flipY.GetBool();
  for (const CMVRoutePoint& rp : m_route) {
    const double lx = flipX ? locX + pinX - rp.x : rp.x + (locX - pinX);
    const double ly = flipY ? locY + pinY - rp.y : rp.y + (locY - pinY);
    MVDPoint q{flipX ? pinX + locX - lx : lx + (pinX - locX), flipY ? pinY + locY - ly : ly + (pinY - locY)};
    if (m_owner != nullptr) m_owner->LocalToWorldPt(q, nullptr);
    points.push_back(q);
  }
}

MVDPoint CMVSmartConnector::PageToParent(const MVDPoint& p) const { return LocalToParent(WorldToLocal(p)); }

MVDPoint CMVSmartConnector::EndPointOnPage(bool atBegin) const {
  const CMVEndPointCells* e = const_cast<CMVSmartConnector*>(this)->GetEndPointCells();
  if (e == nullptr) return {0, 0};
  return ParentToPage(atBegin ? MVDPoint{e->beginX.GetDouble(), e->beginY.GetDouble()}
                              : MVDPoint{e->endX.GetDouble(), e->endY.GetDouble()});
}

// ---------------------------------------------------------------------------
// Routing flags

void CMVSmartConnector::SetRouteAroundObjects(CMVUndoManager* undo, bool value) {
  if (IsRouteAround() == value) return;
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdRouteAround, this, IsRouteAround() ? 1 : 0));
  m_routeFlags = value ? (m_routeFlags | kRouteAround) : (m_routeFlags & ~kRouteAround);
  if (CMVEndPointCells* e = GetEndPointCells()) {
    for (CMVProperty* cell : {static_cast<CMVProperty*>(&e->beginX), static_cast<CMVProperty*>(&e->beginY),
                              static_cast<CMVProperty*>(&e->endX), static_cast<CMVProperty*>(&e->endY)}) {
      AfterChange(cell);
      PropagateCellChange(cell);
    }
  }
}

void CMVSmartConnector::SetNoAutoRoute(CMVUndoManager* undo, bool value) {
  if (IsNoAutoRoute() == value) return;
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdNoAutoRoute, this, IsNoAutoRoute() ? 1 : 0));
  m_routeFlags = value ? (m_routeFlags | kNoAutoRoute) : (m_routeFlags & ~kNoAutoRoute);
}

// ---------------------------------------------------------------------------
// Glue

void CMVSmartConnector::PlaceAndGlueBegin(double beginX, double beginY, double endX, double endY,
                                          const CMVGlueTarget& target) {
  StoreEnds(beginX, beginY, endX, endY);
  WidthCell().SetDouble(std::fabs(beginX - endX));
  HeightCell().SetDouble(std::fabs(beginY - endY));
  AngleCell().SetDouble(0);
  RecalcBounds();
  if (target.target != nullptr) (void)mv::GlueEndTo(*this, true, target, false, nullptr);
}

bool CMVSmartConnector::UnglueSmart(bool atBegin, CMVUndoManager* undo) {
  SnapshotIfUserSegments(undo);
  return Unglue(atBegin, undo);
}

bool CMVSmartConnector::GlueEndSmart(bool atBegin, const CMVGlueTarget& target, CMVUndoManager* undo) {
  if (IsNoAutoRoute()) RemoveDuplicatePoints(nullptr);
  return mv::GlueEndTo(*this, atBegin, target, !atBegin, undo);
}

// ---------------------------------------------------------------------------
// Model notices

bool CMVSmartConnector::OnCellChanged(CMVProperty* cell) {
  mv::NearbyConnectorIndex::NoteChanged(*this);
  const CMVEndPointCells* e = GetEndPointCells();
  const bool end = e && (cell == &e->beginX || cell == &e->beginY || cell == &e->endX || cell == &e->endY);
  if (end || cell == &EventMoveCell()) {
    m_changeFlags |= kBoundsStale;
    m_rerouteNeeded = true;
    m_jumpsNeeded = true;
    m_routeCurrent = false;
    ClearLineJumps();
  }
  return CMVConnector::OnCellChanged(cell) || end;
}

bool CMVSmartConnector::AfterRecalc() {
  // A held route is routed or kept, with its jumps, when the hold ends.
  if (m_routeHeld) {
    m_rerouteNeeded = false;
    m_jumpsNeeded = false;
    return CMVConnector::AfterRecalc();
  }
  // Refresh: route once.
  if (m_rerouteNeeded) {
    Reroute();
    m_routeCurrent = false;
    m_rerouteNeeded = false;
  }
  // End of update: no more routing; the jumps and bounds follow the route.
  m_routeCurrent = true;
  if (m_jumpsNeeded) {
    UpdateLineJumps();
    m_changeFlags |= kBoundsStale;
  }
  const bool result = CMVConnector::AfterRecalc();
  m_jumpsNeeded = false;
  return result;
}

void CMVSmartConnector::RemoveFromGraph(CMVUndoManager* undo) {
  CMVConnector::RemoveFromGraph(undo);
  ClearLineJumps();
  m_jumpsNeeded = false;
}

void CMVSmartConnector::AttachIds(std::uint32_t flags, CMVProgressInterface* progress) {
  CMVConnector::AttachIds(flags, progress);
  if (flags & 0x04) {
    if (m_rerouteNeeded) {
      Reroute();
      m_routeCurrent = false;
      m_rerouteNeeded = false;
    }
  }
  ClearLineJumps();
  UpdateLineJumps();
  RecalcBounds();
}

// ---------------------------------------------------------------------------
// Geometry

void CMVSmartConnector::GetRoutePolyline(std::vector<MVDPoint>& points) {
  if (m_rerouteNeeded) {
    Reroute();
    m_rerouteNeeded = false;
    m_routeCurrent = false;
  }
  points.clear();
  if (m_route.empty()) return;
  points.push_back({m_route[0].x, m_route[0].y});
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    const CMVRoutePoint& p = m_route[i];
    if (p.flags & CMVRoutePoint::kHasJumps) {
      for (const CMVJumpShape& s : p.JumpShapes()) points.insert(points.end(), s.points.begin(), s.points.end());
    }
    points.push_back({p.x, p.y});
  }
  RoundPolylineCorners(points);
}

MVDRect CMVSmartConnector::GetEndPointBounds() const {
  const MVDPoint b = EndPointOnPage(true), e = EndPointOnPage(false);
  return MVDRect(std::min(b.x, e.x), std::min(b.y, e.y), std::max(b.x, e.x), std::max(b.y, e.y));
}

MVDRect CMVSmartConnector::GetRouteBounds() const {
  MVDRect r = GetEndPointBounds();
  for (const CMVRoutePoint& rp : m_route) {
    const MVDPoint p = ParentToPage({rp.x, rp.y});
    if (p.x > r.right + 1e-8) {
      r.right = p.x;
    } else if (p.x < r.left - 1e-8) {
      r.left = p.x;
    }
    if (p.y > r.bottom + 1e-8) {
      r.bottom = p.y;
    } else if (p.y < r.top - 1e-8) {
      r.top = p.y;
    }
  }
  return r;
}

MVDPoint CMVSmartConnector::GetRouteCentre() const {
  const std::size_t n = m_route.size();
  if (n < 2) return GetLocalCentre();
  MVDPoint p;
  if (n % 2 == 1) {
    p = {m_route[n / 2].x, m_route[n / 2].y};
  } else {
    p = {(m_route[n / 2 - 1].x + m_route[n / 2].x) / 2, (m_route[n / 2 - 1].y + m_route[n / 2].y) / 2};
  }
  return ParentToLocal(p);
}

void CMVSmartConnector::RecalcBounds() {
  if (m_route.empty()) {
    CMVConnector::RecalcBounds();
    mv::NearbyConnectorIndex::NoteChanged(*this);
    return;
  }
  (void)RefreshJumps();
  mv::IConnectorSettings* settings = Settings();
  const std::int32_t direction = settings ? settings->GetLineJumpDirection() : 0;
  const double jump = (direction == 1 || direction == 2) && settings ? settings->GetLineJumpSize() : 0;
  double left = 1e101, top = 1e101, right = -1e101, bottom = -1e101;
  const auto grow = [&](const MVDPoint& p, double half) {
    left = std::min(left, p.x - half);
    top = std::min(top, p.y - half);
    right = std::max(right, p.x + half);
    bottom = std::max(bottom, p.y + half);
  };
  // The local frame of a smart connector is never rotated: local points are
  // parent points shifted.
  for (const CMVRoutePoint& rp : m_route) grow(ParentToLocal({rp.x, rp.y}), jump);
  // A connector read without its ends has no place for heads.
  const CMVEndPointCells* e = GetEndPointCells();
  if (const std::int32_t size = GetLineEndsSize(); size != 0 && e != nullptr) {
    const std::pair<std::int32_t, MVDPoint> heads[] = {
        {GetLineBegin(), ParentToLocal({e->beginX.GetDouble(), e->beginY.GetDouble()})},
        {GetLineEnd(), ParentToLocal({e->endX.GetDouble(), e->endY.GetDouble()})}};
    for (const auto& [number, at] : heads) {
      if (number <= 0) continue;
      const MVDRect box = CMVShape::ArrowForNumber(number).GetScaledBounds(size);
      grow(at, std::max(box.Width(), box.Height()));
    }
  }
  const double scale = GetDocumentScale();
  if (IsLineVisible()) {
    const double w = GetLineWeight() * scale;
    left -= w;
    top -= w;
    right += w;
    bottom += w;
  }
  if (mv::IPaintDocument* document = GetPaintDocument(); document && IsShadowVisible()) {
    const MVDPoint offset = document->GetShadowOffset();
    right += offset.x * scale;
    bottom += offset.y * scale;
  }
  m_frame = MVDRect(0, 0, GetWidth(), GetHeight());
  m_extent = MVDRect(left, top, right, bottom);
  mv::NearbyConnectorIndex::NoteChanged(*this);
}

MVDRect CMVSmartConnector::GetPageBounds() const {
  // Unrotated and straight on the page (an owner that is no placed object
  // maps nothing), a page x follows the local x alone and a page y the
  // local y: two opposite corners give the bounds the four corners do,
  // value for value. The searches for crossings ask this of every
  // connector they meet.
  if (GetAngle() == 0 && (m_owner == nullptr || m_owner->AsPlaceObject() == nullptr)) {
    MVDPoint a{m_extent.left, m_extent.top}, b{m_extent.right, m_extent.bottom};
    LocalToParentPt(a, nullptr);
    LocalToParentPt(b, nullptr);
    MVDRect r(a.x, a.y, a.x, a.y);
    r.left = std::min(r.left, b.x);
    r.right = std::max(r.right, b.x);
    r.top = std::min(r.top, b.y);
    r.bottom = std::max(r.bottom, b.y);
    return r;
  }
  MVDPoint minimum, maximum;
  GetExtentCornersIn(nullptr, minimum, maximum);
  return MVDRect(minimum.x, minimum.y, maximum.x, maximum.y);
}

bool CMVSmartConnector::ScaleBy(double factor, bool honourLocks) {
  const bool scaled = CMVConnector::ScaleBy(factor, honourLocks);
  if (!scaled) return false;
  mv::NearbyConnectorIndex::NoteChanged(*this);
  for (CMVRoutePoint& p : m_route) {
    p.x *= factor;
    p.y *= factor;
    // The crossings scale with the route: a later merge builds the jumps'
    // shapes from them.
    if (p.Jumps().empty() && p.JumpShapes().empty()) continue;
    for (CMVLineJump& j : p.EditJumps()) {
      j.x *= factor;
      j.y *= factor;
    }
    if (!(p.flags & CMVRoutePoint::kHasJumps)) continue;
    for (CMVJumpShape& s : p.EditJumpShapes()) {
      for (MVDPoint& q : s.points) {
        q.x *= factor;
        q.y *= factor;
      }
    }
  }
  // The nearby connectors' index files this one by its extent: a crossing
  // looked for before the next recalculation must find it where it is now.
  RecalcBounds();
  return true;
}

void CMVSmartConnector::MoveBy(const MVDPoint& offset, CMVUndoManager* undo) {
  const MVDPoint from = PageToParent({0, 0}), to = PageToParent(offset);
  CMVConnector::MoveBy(offset, undo);
  mv::NearbyConnectorIndex::NoteChanged(*this);
  if (IsRouteAround()) return;
  const double dx = to.x - from.x, dy = to.y - from.y;
  for (CMVRoutePoint& p : m_route) {
    p.x += dx;
    p.y += dy;
  }
  m_rerouteNeeded = false;
  m_routeCurrent = true;
}

void CMVSmartConnector::SetSegmentCoordinate(double x, double y, int segment) {
  if (segment < 0 || segment + 1 >= static_cast<int>(m_route.size())) return;
  CMVRoutePoint& a = m_route[segment];
  CMVRoutePoint& b = m_route[segment + 1];
  if (a.x != b.x) {
    a.y = b.y = y;
  } else {
    a.x = b.x = x;
  }
}

// ---------------------------------------------------------------------------
// Commands

std::unique_ptr<CMVCommand> CMVSmartConnector::CreateSegmentCommand(int segment) const {
  assert(segment >= 0 && segment + 1 < static_cast<int>(m_route.size()) && "segment must be on the route");
  const CMVRoutePoint& a = m_route[segment];
  const CMVRoutePoint& b = m_route[segment + 1];
  auto record = std::make_unique<SegmentRecord>((a.x + b.x) / 2, (a.y + b.y) / 2,
                                                (b.flags & CMVRoutePoint::kUserPlaced) != 0, segment);
  return std::make_unique<CMVCommand>(kCmdSegment, const_cast<CMVSmartConnector*>(this), std::move(record));
}

std::unique_ptr<CMVCommand> CMVSmartConnector::CreateRouteSnapshotCommand() const {
  return std::make_unique<CMVCommand>(kCmdRouteSnapshot, const_cast<CMVSmartConnector*>(this),
                                      std::make_unique<RouteRecord>(m_route));
}

void CMVSmartConnector::SnapshotIfUserSegments(CMVUndoManager* undo) const {
  if (undo == nullptr) return;
  const bool user = std::any_of(m_route.begin(), m_route.end(),
                                [](const CMVRoutePoint& p) { return p.flags & CMVRoutePoint::kUserPlaced; });
  if (user) undo->Add(CreateRouteSnapshotCommand());
}

void CMVSmartConnector::PlaceSegment(double x, double y, int segment, bool userPlaced, CMVUndoManager* undo) {
  if (segment < 0 || segment + 1 >= static_cast<int>(m_route.size())) return;
  if (mv::IPaintDocument* document = GetPaintDocument()) document->ObjectChanged(*this);
  TouchHeight();
  if (undo) undo->Add(CreateSegmentCommand(segment));
  SetSegmentCoordinate(x, y, segment);
  std::int32_t& flags = m_route[segment + 1].flags;
  flags = userPlaced ? (flags | CMVRoutePoint::kUserPlaced) : (flags & ~CMVRoutePoint::kUserPlaced);
  m_routeCurrent = true;
  m_rerouteNeeded = false;
  m_changeFlags |= kBoundsStale;
}

void CMVSmartConnector::MoveSegmentTo(double x, double y, const mv::HandleHit& handle, bool userPlaced,
                                      CMVUndoManager* undo) {
  const int i = handle.index;
  const int n = static_cast<int>(m_route.size());
  if (i < 0 || i >= n) return;
  const auto sameLine = [&](int a, int b) {
    return (m_route[a].y == y && m_route[b].y == y) || (m_route[a].x == x && m_route[b].x == x);
  };
  int partner;
  if (handle.kind & kHandleLastInner) {
    partner = i - 1;
  } else if (handle.kind & kHandleFirstInner) {
    partner = i + 1;
  } else {
    partner = (i + 1 < n && sameLine(i, i + 1)) ? i - 1 : i + 1;
  }
  if (partner < 0 || partner >= n) return;
  if ((handle.kind & (kHandleLastInner | kHandleFirstInner)) && sameLine(i, partner)) return;
  if (mv::IPaintDocument* document = GetPaintDocument()) document->ObjectChanged(*this);
  m_changeFlags |= kBoundsStale;
  if (undo) {
    if (partner + 1 < n) undo->Add(CreateSegmentCommand(partner));
    if (i + 1 < n) undo->Add(CreateSegmentCommand(i));
  }
  if (m_route[i].x != m_route[partner].x) {
    m_route[i].y = m_route[partner].y = y;
  } else {
    m_route[i].x = m_route[partner].x = x;
  }
  std::int32_t& flags = m_route[partner].flags;
  flags = userPlaced ? (flags | CMVRoutePoint::kUserPlaced) : (flags & ~CMVRoutePoint::kUserPlaced);
}

bool CMVSmartConnector::ApplySmartCommand(CMVCommand& command, CMVUndoManager* inverse) {
  switch (command.GetType()) {
    case kCmdSegment: {
      const auto* saved = dynamic_cast<const SegmentRecord*>(command.GetSaved());
      if (saved == nullptr) return false;
      PlaceSegment(saved->x, saved->y, saved->index, saved->userPlaced, inverse);
      return true;
    }
    case kCmdRouteSnapshot: {
      const auto* saved = dynamic_cast<const RouteRecord*>(command.GetSaved());
      if (saved == nullptr) return false;
      if (inverse) inverse->Add(CreateRouteSnapshotCommand());
      SetRoutePoints(saved->route);
      return true;
    }
    case kCmdRouteAround: SetRouteAroundObjects(inverse, command.GetValue() != 0); return true;
    case kCmdNoAutoRoute: SetNoAutoRoute(inverse, command.GetValue() != 0); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Route editing

void CMVSmartConnector::RemoveDuplicatePoints(CMVUndoManager* undo) {
  if (m_route.size() == 2) return;
  bool snapshotTaken = false;
  std::size_t i = 0;
  while (i + 1 < m_route.size()) {
    const CMVRoutePoint& p = m_route[i];
    const CMVRoutePoint& q = m_route[i + 1];
    if (!(Near(p.x, q.x) && Near(p.y, q.y))) {
      ++i;
      continue;
    }
    if (undo && !snapshotTaken) {
      undo->Add(CreateRouteSnapshotCommand());
      snapshotTaken = true;
    }
    const bool atEnds = i == 0 || i + 2 == m_route.size();
    m_route.erase(m_route.begin() + static_cast<std::ptrdiff_t>(i + 1));
    if (atEnds) {
      i = 0;
    } else {
      // A zero-length segment between two turns goes with both its points,
      // which joins the collinear segments around it.
      m_route.erase(m_route.begin() + static_cast<std::ptrdiff_t>(i));
      i = i > 0 ? i - 1 : 0;
    }
  }
  RecomputeOrientation();
}

void CMVSmartConnector::RemoveEndJogs(CMVUndoManager* undo) {
  const std::size_t n = m_route.size();
  if (n < 4) return;
  const auto jog = [&](std::size_t orientationOf, std::size_t a, std::size_t b) {
    const bool vertical = m_route[orientationOf].IsVertical();
    return vertical ? Near(m_route[a].x, m_route[b].x) : Near(m_route[a].y, m_route[b].y);
  };
  const auto remove = [&](std::size_t first) {
    if (undo) undo->Add(CreateRouteSnapshotCommand());
    m_route.erase(m_route.begin() + static_cast<std::ptrdiff_t>(first),
                  m_route.begin() + static_cast<std::ptrdiff_t>(first + 2));
  };
  if (jog(n - 1, n - 3, n - 2)) {
    remove(n - 3);
  } else if (jog(0, 1, 2)) {
    remove(1);
  }
}

void CMVSmartConnector::AdaptManualRoute() {
  const MVDPoint begin = PageToParent(EndPointOnPage(true));
  const MVDPoint end = PageToParent(EndPointOnPage(false));
  if (m_route.size() < 2) {
    m_route.clear();
    m_route.push_back(CMVRoutePoint{end.x, end.y, 0});
    m_route.push_back(CMVRoutePoint{begin.x, begin.y, 0});
    RecomputeOrientation();
  }
  if (m_route.size() == 2) {
    if (Near(begin.x, end.x) || Near(begin.y, end.y)) {
      const std::int32_t orientation = Near(begin.x, end.x) ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal;
      m_route[0] = CMVRoutePoint{end.x, end.y, orientation};
      m_route[1] = CMVRoutePoint{begin.x, begin.y, orientation};
      return;
    }
    CMVRoutePoint a, b;
    if (m_route[0].y == m_route[1].y) {
      a = CMVRoutePoint{(end.x + begin.x) / 2, begin.y, CMVRoutePoint::kHorizontal};
      b = CMVRoutePoint{a.x, a.y, CMVRoutePoint::kVertical};
    } else {
      a = CMVRoutePoint{begin.x, (end.y + begin.y) / 2, CMVRoutePoint::kVertical};
      b = CMVRoutePoint{a.x, a.y, CMVRoutePoint::kHorizontal};
    }
    m_route.insert(m_route.begin() + 1, {a, b});
  }
  AdjustRouteEnds();
  CMVUndoManager* undo = nullptr;
  if (IMVFormulaDocument* document = GetFormulaDocument()) undo = document->GetRecordingUndo();
  RemoveEndJogs(undo);
}

void CMVSmartConnector::AdjustRouteEnds() {
  const std::size_t n = m_route.size();
  if (n < 2) return;
  const MVDPoint begin = PageToParent(EndPointOnPage(true));
  const MVDPoint end = PageToParent(EndPointOnPage(false));
  CMVRoutePoint& last = m_route[n - 1];
  if (n > 2) {
    if (last.flags & CMVRoutePoint::kHorizontal) {
      m_route[n - 2].y = begin.y;
    } else {
      m_route[n - 2].x = begin.x;
    }
    if (m_route[0].flags & CMVRoutePoint::kHorizontal) {
      m_route[1].y = end.y;
    } else {
      m_route[1].x = end.x;
    }
  }
  m_route[n - 1].x = begin.x;
  m_route[n - 1].y = begin.y;
  m_route[0].x = end.x;
  m_route[0].y = end.y;
  AdjustEdge(true);
  AdjustEdge(false);
  // A corner left inside a fixed-side shape's clearance moves out to its edge.
  CMVConnectCells* c = GetConnectCellsIfAny();
  mv::IConnectorSettings* settings = Settings();
  const double clearance = settings ? settings->GetMinDistToShapes() : 40.0;
  for (bool atBegin : {true, false}) {
    const std::size_t count = m_route.size();
    if (c == nullptr || count < 4) continue;
    const int type = atBegin ? c->typeBegin.GetByte() : c->typeEnd.GetByte();
    CMVPlaceObject* object = LoadEndObject(atBegin);
    if (object == nullptr || type < 1 || type > 4) continue;
    MVDRect bounds = object->GetBoundsIn(nullptr);
    bounds.Inflate(clearance, clearance);
    const std::size_t next = atBegin ? count - 2 : 1;
    const MVDPoint p = ParentToPage({m_route[next].x, m_route[next].y});
    if (!bounds.ContainsPoint(p)) continue;
    const int segment = atBegin ? static_cast<int>(count) - 3 : 1;
    MVDPoint edge = ParentToPage({m_route[segment].x, m_route[segment].y});
    switch (AutoDirection(atBegin, object, type)) {
      case 1: edge.x = bounds.left; break;
      case 2: edge.y = bounds.top; break;
      case 3: edge.x = bounds.right; break;
      default: edge.y = bounds.bottom; break;
    }
    const MVDPoint local = PageToParent(edge);
    SetSegmentCoordinate(local.x, local.y, segment);
  }
}

void CMVSmartConnector::AdjustEdge(bool atBegin) {
  CMVConnectCells* c = GetConnectCellsIfAny();
  CMVPlaceObject* object = LoadEndObject(atBegin);
  mv::IConnectorSettings* settings = Settings();
  if (c == nullptr || object == nullptr || m_owner == nullptr || m_owner->GetDocument() == nullptr) return;
  const int type = atBegin ? c->typeBegin.GetByte() : c->typeEnd.GetByte();
  if (type >= 1 && type <= 4) return;
  const std::size_t n = m_route.size();
  if (n < 2) return;
  const MVDRect rp = object->GetBoundsIn(nullptr);
  const double clearance = settings ? settings->GetMinDistToShapes() : 40.0;
  // Work on the route's begin side; the end side mirrors the indexes.
  const auto at = [&](std::size_t k) -> CMVRoutePoint& { return atBegin ? m_route[n - 1 - k] : m_route[k]; };
  const MVDPoint last = ParentToPage({at(0).x, at(0).y});
  const MVDPoint before = ParentToPage({at(1).x, at(1).y});
  const MVDPoint p = n >= 4 ? ParentToPage({at(2).x, at(2).y}) : before;
  const double c4 = n < 4 ? clearance : 0;
  bool found = false;
  MVDPoint inserted;
  bool vertical = false;
  if (last.y == rp.top && before.y == rp.top) found = true, inserted = {last.x, p.y - c4}, vertical = true;
  if (last.y == rp.bottom && before.y == rp.bottom) found = true, inserted = {last.x, p.y + c4}, vertical = true;
  if (last.x == rp.left && before.x == rp.left) found = true, inserted = {p.x - c4, last.y}, vertical = false;
  if (last.x == rp.right && before.x == rp.right) found = true, inserted = {p.x + c4, last.y}, vertical = false;
  if (!found) return;
  const MVDPoint local = PageToParent(inserted);
  const CMVRoutePoint point{local.x, local.y, vertical ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal};
  const std::size_t position = atBegin ? n - 1 : 1;
  m_route.insert(m_route.begin() + static_cast<std::ptrdiff_t>(position), point);
  RecomputeOrientation();
  const std::size_t newIndex = position;
  const std::size_t prior = atBegin ? newIndex - 1 : newIndex + 1;
  if (prior < m_route.size()) {
    const bool arrivingVertical = m_route[atBegin ? newIndex : prior].IsVertical();
    if (arrivingVertical) {
      m_route[prior].x = m_route[newIndex].x;
    } else {
      m_route[prior].y = m_route[newIndex].y;
    }
  }
  RemoveDuplicatePoints(nullptr);
}

void CMVSmartConnector::BeginSegmentDrag(CMVUndoManager* undo) {
  TouchHeight();
  m_changeFlags |= kBoundsStale;
  m_jumpsNeeded = true;
  ClearLineJumps();
  const int n = static_cast<int>(m_route.size());
  for (const mv::HandleHit& h : DraggedHandles()) {
    const int i = h.index;
    if (h.kind == 0 || i < 0 || i + 1 >= n) continue;
    if (undo) undo->Add(CreateSegmentCommand(i));
    m_route[i].flags |= CMVRoutePoint::kNextToDrag;
    m_route[i + 1].flags |= CMVRoutePoint::kUserPlaced | CMVRoutePoint::kNextToDrag;
    if (i + 2 < n) m_route[i + 2].flags |= CMVRoutePoint::kNextToDrag;
  }
}

void CMVSmartConnector::BeginRoutePointDrag(CMVUndoManager* undo, mv::HandleHit& handle) {
  TouchHeight();
  m_changeFlags |= kBoundsStale;
  m_jumpsNeeded = true;
  ClearLineJumps();
  int i = handle.index;
  if (i < 1 || i + 1 >= static_cast<int>(m_route.size())) return;
  if (static_cast<int>(m_route.size()) == i + 2 && !(handle.kind & (kHandleFirstInner | kHandleLastInner))) {
    handle.kind |= kHandleLastInner;
  }
  const auto mid = [&](std::size_t a, std::size_t b) {
    return CMVRoutePoint{(m_route[a].x + m_route[b].x) / 2, (m_route[a].y + m_route[b].y) / 2, 0};
  };
  const auto orient = [&](std::size_t k, bool vertical) {
    constexpr std::int32_t kBoth = CMVRoutePoint::kVertical | CMVRoutePoint::kHorizontal;
    m_route[k].flags = (m_route[k].flags & ~kBoth) | (vertical ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal);
  };
  if (handle.kind & kHandleFirstInner) {
    if (undo) undo->Add(CreateRouteSnapshotCommand());
    if (m_route.size() > 3) {
      const CMVRoutePoint m = mid(0, 1);
      m_route.insert(m_route.begin() + 1, {m, m});
      const bool vertical = m_route[3].IsVertical();
      orient(1, vertical);
      orient(2, !vertical);
    } else {
      const CMVRoutePoint m1 = mid(0, 1), m2 = mid(1, 2);
      m_route.insert(m_route.begin() + 1, {m1, m1});
      m_route.insert(m_route.begin() + 4, {m2, m2});
      const bool vertical = m_route[3].IsVertical();
      orient(1, vertical);
      orient(5, vertical);
      orient(2, !vertical);
      orient(4, !vertical);
    }
    i += 2;
    handle.kind &= ~kHandleFirstInner;
  } else if (handle.kind & kHandleLastInner) {
    if (undo) undo->Add(CreateRouteSnapshotCommand());
    const std::size_t n = m_route.size();
    const CMVRoutePoint m1 = mid(n - 2, n - 1), m2 = mid(n - 3, n - 2);
    m_route.insert(m_route.begin() + i + 1, {m1, m1});
    m_route.insert(m_route.begin() + i, {m2, m2});
    // Counting back from the last point as position 1.
    const std::size_t last = m_route.size() - 1;
    const auto pos = [&](std::size_t k) { return last - (k - 1); };
    const bool vertical = m_route[pos(4)].IsVertical();
    orient(pos(2), vertical);
    orient(pos(6), vertical);
    orient(pos(3), !vertical);
    orient(pos(5), !vertical);
    handle.kind &= ~kHandleLastInner;
  }
  handle.index = i;
  const int n = static_cast<int>(m_route.size());
  if (undo) {
    undo->Add(CreateSegmentCommand(i - 1));
    undo->Add(CreateSegmentCommand(i));
  }
  m_route[i - 1].flags |= CMVRoutePoint::kNextToDrag;
  m_route[i].flags |= CMVRoutePoint::kUserPlaced | CMVRoutePoint::kNextToDrag;
  m_route[i + 1].flags |= CMVRoutePoint::kUserPlaced | CMVRoutePoint::kNextToDrag;
  if (i + 2 < n) m_route[i + 2].flags |= CMVRoutePoint::kNextToDrag;
}

void CMVSmartConnector::SetDraggedHandles(std::vector<mv::HandleHit> handles) {
  if (handles.empty()) {
    m_dragHandles.reset();
  } else {
    m_dragHandles = std::make_unique<std::vector<mv::HandleHit>>(std::move(handles));
  }
}

std::span<const mv::HandleHit> CMVSmartConnector::DraggedHandles() const {
  if (!m_dragHandles) return {};
  return *m_dragHandles;
}

int CMVSmartConnector::BeginDragHook(CMVUndoManager* undo, int, std::int32_t kind, const mv::DragStepData&) {
  if (kind != kDragSegments && kind != kDragRoutePoint) return 0;
  ResetDragOffset();
  m_dragKind = kind;
  if (kind == kDragSegments) {
    BeginSegmentDrag(undo);
  } else if (m_dragHandles) {
    BeginRoutePointDrag(undo, m_dragHandles->front());
  }
  return 1;
}

int CMVSmartConnector::DragHook(int, const mv::DragStepData& data) {
  if (m_dragKind != kDragSegments && m_dragKind != kDragRoutePoint) return 0;
  TouchHeight();
  const int n = static_cast<int>(m_route.size());
  if (m_dragKind == kDragSegments) {
    for (const mv::HandleHit& h : DraggedHandles()) {
      const int i = h.index;
      if (h.kind == 0 || i < 0 || i + 1 >= n) continue;
      if (h.kind == kHandleVerticalSegment) {
        m_route[i].x += data.offset.x;
        m_route[i + 1].x += data.offset.x;
      } else {
        m_route[i].y += data.offset.y;
        m_route[i + 1].y += data.offset.y;
      }
    }
    return 1;
  }
  if (DraggedHandles().empty()) return 1;
  const int i = DraggedHandles().front().index;
  if (i < 1 || i + 1 >= n) return 1;
  const MVDPoint at = data.offset;
  if (m_route[i].IsVertical()) {
    m_route[i].x = m_route[i - 1].x = at.x;
    m_route[i].y = m_route[i + 1].y = at.y;
  } else {
    m_route[i].y = m_route[i - 1].y = at.y;
    m_route[i].x = m_route[i + 1].x = at.x;
  }
  return 1;
}

int CMVSmartConnector::EndDragHook(CMVUndoManager* undo, CMVTool*) {
  if (m_dragKind != kDragSegments && m_dragKind != kDragRoutePoint) return 0;
  RemoveDuplicatePoints(undo);
  for (CMVRoutePoint& p : m_route) p.flags &= ~CMVRoutePoint::kNextToDrag;
  m_dragKind = -1;
  m_dragHandles.reset();
  SetNoAutoRoute(undo, true);
  m_routeCurrent = true;
  m_rerouteNeeded = false;
  m_changeFlags |= kBoundsStale;
  return 1;
}

// ---------------------------------------------------------------------------
// Registration

namespace mv {
std::vector<CMVPaint*> MembersOf(CMVPaintOwner& owner) {
  // A page or group lists its members; any other owner is walked, and a
  // walk that comes round again ends.
  if (CMVMasterGroup* group = owner.AsMasterGroup()) return group->GetMembers();
  std::vector<CMVPaint*> members;
  for (CMVPaint* m = owner.GetNextAfter(nullptr); m != nullptr; m = owner.GetNextAfter(m)) {
    if (std::find(members.begin(), members.end(), m) != members.end()) break;
    members.push_back(m);
  }
  return members;
}

void ForEachSmartConnector(CMVPaintOwner& owner, const std::function<void(CMVSmartConnector&)>& visit) {
  for (CMVPaint* m : MembersOf(owner)) {
    if (CMVSmartConnector* smart = m->AsSmartConnector()) visit(*smart);
    if (CMVGroup* group = m->AsGroup()) ForEachSmartConnector(static_cast<CMVMasterGroup&>(*group), visit);
  }
}

void RegisterSmartConnectorClass() { (void)RegisterObjectCreator(CMVSmartConnector::kTypeCode, mv::MakeConnectorForReader<CMVSmartConnector>); }
}  // namespace mv
