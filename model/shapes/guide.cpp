#include "model/shapes/guide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/progress_interface.h"
#include "core/undo_manager.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/paint_owner.h"

namespace {

// The saved pin or angle of commands 86 and 45.
struct ServiceValuesRecord final : MVCommandRecord {
  double values[2] = {0, 0};
};

std::unique_ptr<CMVCommand> ValuesCommand(int type, CMVServiceObj* target, double a, double b) {
  auto record = std::make_unique<ServiceValuesRecord>();
  record->values[0] = a;
  record->values[1] = b;
  return std::make_unique<CMVCommand>(type, static_cast<CMVCommonObj*>(target), std::move(record));
}

mv::IPaintDocument* PaintDocumentOf(CMVServiceObj& object) {
  return dynamic_cast<mv::IPaintDocument*>(object.GetDocument());
}

}  // namespace

// ---------------------------------------------------------------------------
// CMVServiceObj

CMVServiceObj::CMVServiceObj(CMVPaintOwner* owner, std::uint32_t id) : CMVCommonObj(owner), CMVSubIdObj(id) {
  if (mv::IPaintDocument* document = PaintDocumentOf(*this)) m_layer.SetInt(document->GetActiveLayerId());
  m_subId = m_owner ? m_owner->NextSubId() : 0;
  m_pinX.SetDouble(0);
  m_pinY.SetDouble(0);
  m_angle.SetDouble(0);
}

mv::Status CMVServiceObj::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVSubIdObj::Serialize(ar); !s.ok()) return s;
  for (CMVProperty* cell : {static_cast<CMVProperty*>(&m_layer), static_cast<CMVProperty*>(&m_pinX),
                            static_cast<CMVProperty*>(&m_pinY), static_cast<CMVProperty*>(&m_angle)}) {
    if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  return ar.IsLoading() ? ar.Check() : mv::Status::Ok();
}

void CMVServiceObj::AfterLoad() {
  for (CMVProperty* cell : {&m_angle, &m_pinX, &m_pinY}) {
    if (CMVFormula* formula = cell->GetFormula()) BindReferences(formula);
  }
}

CMVProperty* CMVServiceObj::GetSingleCell(int number) {
  switch (number) {
    case kAngleNumber: return &m_angle;
    case kPinXNumber: return &m_pinX;
    case kPinYNumber: return &m_pinY;
    case kLayerNumber: return &m_layer;
    case kNameNumber: return &m_name;
    case kDescriptionNumber: return &DescriptionCell();
    default: return nullptr;
  }
}

void CMVServiceObj::CopyCellsFrom(const CMVServiceObj& other) {
  m_pinX.CopyFrom(other.m_pinX);
  m_pinY.CopyFrom(other.m_pinY);
  m_angle.CopyFrom(other.m_angle);
}

void CMVServiceObj::PropagateServiceCells(CMVProgressInterface* progress) {
  AfterChange(&m_angle);
  AfterChange(&m_pinX);
  AfterChange(&m_pinY);
  if (progress) progress->StepIt();
}

void CMVServiceObj::RecompileFormulas(CMVUndoManager* undo) {
  RecompileFormula(undo, &m_angle, kAngleNumber);
  RecompileFormula(undo, &m_pinX, kPinXNumber);
  RecompileFormula(undo, &m_pinY, kPinYNumber);
}

std::unique_ptr<CMVCommand> CMVServiceObj::NewPinCommand() { return ValuesCommand(kCmdPin, this, GetPinX(), GetPinY()); }

std::unique_ptr<CMVCommand> CMVServiceObj::NewAngleCommand() { return ValuesCommand(kCmdAngle, this, GetAngle(), 0); }

bool CMVServiceObj::ApplyCommand(CMVCommand& command, CMVUndoManager* inverse) {
  const int type = command.GetType();
  const auto* saved = dynamic_cast<const ServiceValuesRecord*>(command.GetSaved());
  if (saved == nullptr || (type != kCmdPin && type != kCmdAngle)) return false;
  if (inverse) inverse->Add(type == kCmdPin ? NewPinCommand() : NewAngleCommand());
  // Announced first so that glued objects follow the restored values.
  const auto store = [this](CMVDoubleProp& cell, double value) {
    NotifyCellSet(&cell);
    cell.SetDouble(value);
  };
  if (type == kCmdPin) {
    store(m_pinX, saved->values[0]);
    store(m_pinY, saved->values[1]);
  } else {
    store(m_angle, saved->values[0]);
  }
  return true;
}

bool mv::ApplyServiceCommand(CMVCommand& command, CMVUndoManager* inverse) {
  CMVObject* target = command.GetTarget();
  CMVServiceObj* service = target ? target->AsServiceObj() : nullptr;
  return service && service->ApplyCommand(command, inverse);
}

bool CMVServiceObj::GetObjectId(std::int32_t& id) const {
  id = static_cast<std::int32_t>(m_id);
  return m_id != 0;
}

bool CMVServiceObj::SetName(CMVUndoManager* undo, std::u16string_view text) {
  return SetString(&m_name, kNameNumber, text, undo, kNameCommand);
}

bool CMVServiceObj::SetDescription(CMVUndoManager* undo, std::u16string_view text) {
  return SetString(&DescriptionCell(), kDescriptionNumber, text, undo, kDescriptionCommand);
}

bool CMVServiceObj::MoveToLayer(std::int32_t layerId) {
  if (m_layer.GetInt() == layerId) return false;
  m_layer.SetInt(layerId);
  NotifyCellSet(&m_layer);
  return true;
}

bool CMVServiceObj::SetLayer(CMVUndoManager* undo, std::int32_t layerId) {
  return SetInt(&m_layer, kLayerNumber, layerId, undo, kLayerCommand);
}

bool CMVServiceObj::IsOnVisibleLayer() {
  mv::IPaintDocument* document = PaintDocumentOf(*this);
  return document == nullptr || GetLayer() == 0 || document->IsLayerVisible(GetLayer());
}

bool CMVServiceObj::IsActive() {
  mv::IPaintDocument* document = PaintDocumentOf(*this);
  if (document == nullptr || GetLayer() == 0) return true;
  return document->IsLayerVisible(GetLayer()) && !document->IsLayerLocked(GetLayer());
}

// ---------------------------------------------------------------------------
// Moving and rotating

void CMVServiceObj::RestorePinFormulas(CMVUndoManager* undo) {
  if (m_owner == nullptr) return;
  if (!m_pinX.IsLocked()) m_owner->SetChildDefaultFormula(this, &m_pinX, kPinXNumber, true, undo);
  if (!m_pinY.IsLocked()) m_owner->SetChildDefaultFormula(this, &m_pinY, kPinYNumber, true, undo);
}

bool CMVServiceObj::BeginMove(CMVUndoManager* undo) {
  if (m_pinX.IsLocked() && m_pinY.IsLocked()) return false;
  if (!m_pinX.IsLocked()) {
    if (m_owner) m_owner->SetChildDefaultFormula(this, &m_pinX, kPinXNumber, true, undo);
    BeforeChange(&m_pinX);
  }
  if (!m_pinY.IsLocked()) {
    if (m_owner) m_owner->SetChildDefaultFormula(this, &m_pinY, kPinYNumber, true, undo);
    BeforeChange(&m_pinY);
  }
  if (undo) undo->Add(NewPinCommand());
  return true;
}

bool CMVServiceObj::BeginRotate(CMVUndoManager* undo) {
  if (m_angle.IsLocked()) return false;
  (void)DropFormula(undo, &m_angle, kAngleNumber);
  BeforeChange(&m_angle);
  if (undo) undo->Add(NewAngleCommand());
  return true;
}

bool CMVServiceObj::MoveByOffset(const MVDPoint& offset) {
  MVDPoint pin{GetPinX(), GetPinY()};
  if (m_owner) pin = m_owner->LocalToWorld(pin);
  pin.x += offset.x;
  pin.y += offset.y;
  if (m_owner) pin = m_owner->WorldToLocal(pin);
  if (!m_pinX.IsLocked()) {
    m_pinX.SetDouble(pin.x);
    m_pinX.SetValid();
  }
  if (!m_pinY.IsLocked()) {
    m_pinY.SetDouble(pin.y);
    m_pinY.SetValid();
  }
  return true;
}

int CMVServiceObj::RotateBy(double delta) {
  m_angle.SetDouble(NormalizeAngle(GetAngle() + delta));
  m_angle.SetValid();
  BeforeChange(&m_angle);
  return 0;
}

int CMVServiceObj::BeginDrag(CMVUndoManager* undo, const MVDPoint&, int kind, int) {
  int result = 0;
  if (kind == kDragMove) {
    result = BeginMove(undo) ? 1 : 0;
  } else if (kind == kDragRotate) {
    result = BeginRotate(undo) ? 1 : 0;
  }
  m_dragKind = kind;
  return result;
}

void CMVServiceObj::Drag(int, const MVDPoint& offset, double angleDelta) {
  if (m_dragKind == kDragMove) {
    (void)MoveByOffset(offset);
  } else if (m_dragKind == kDragRotate) {
    (void)RotateBy(angleDelta);
  }
}

int CMVServiceObj::EndDrag() {
  if (m_dragKind == -1) return 1;
  if (m_dragKind == kDragMove) RestorePinFormulas(nullptr);
  m_dragKind = -1;
  return 1;
}

void CMVServiceObj::MoveBy(const MVDPoint& offset, CMVUndoManager* undo) {
  if (BeginMove(undo)) (void)MoveByOffset(offset);
  RestorePinFormulas(nullptr);
}

void CMVServiceObj::MoveTo(double x, double y, CMVUndoManager* undo) {
  MoveBy(MVDPoint{x - GetPinX(), y - GetPinY()}, undo);
}

MVDPoint CMVServiceObj::LocalToWorld(const MVDPoint& point, const CMVTool* tool) {
  MVDPoint p = GetAngle() == 0 ? point : RotatePoint(point, GetAngle());
  p.x += GetPinX();
  p.y += GetPinY();
  return m_owner ? m_owner->LocalToWorld(p, tool) : p;
}

// ---------------------------------------------------------------------------
// CMVGuide

CMVGuide::CMVGuide(CMVPaintOwner* owner, std::uint32_t id) : CMVServiceObj(owner, id) {}

CMVGuide::CMVGuide(CMVPaintOwner* owner, std::uint32_t id, double x, double y, double angle)
    : CMVServiceObj(owner, id) {
  m_pinX.SetDouble(x);
  m_pinY.SetDouble(y);
  m_angle.SetDouble(angle);
}

std::unique_ptr<CMVGuide> CMVGuide::CreateGuide(CMVPaintOwner* owner, std::uint32_t id) {
  std::unique_ptr<CMVGuide> guide(new (std::nothrow) CMVGuide(owner, id));
  if (guide) guide->Init();
  return guide;
}

std::unique_ptr<CMVGuide> CMVGuide::CreateGuide(CMVPaintOwner* owner, std::uint32_t id, double x, double y,
                                                double angle) {
  std::unique_ptr<CMVGuide> guide(new (std::nothrow) CMVGuide(owner, id, x, y, angle));
  if (guide) guide->Init();
  return guide;
}

void CMVGuide::Init() { OnInit(); }

void CMVGuide::WidenByPickSize(const CMVTool& tool, int, MVDRect& rect) const {
  const double dx = tool.DeviceToDocX(11) / 2;
  const double dy = tool.DeviceToDocY(11) / 2;
  rect.left -= dx;
  rect.right += dx;
  rect.top -= dy;
  rect.bottom += dy;
}

namespace {

// The infinite line through `pin` along `dir` clipped to `rect`.
bool ClipLine(const MVDPoint& pin, const MVDPoint& dir, const MVDRect& rect, MVDPoint& a, MVDPoint& b) {
  const double d[2] = {dir.x, dir.y};
  const double p[2] = {pin.x, pin.y};
  const double low[2] = {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)};
  const double high[2] = {std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  double t0 = -std::numeric_limits<double>::infinity();
  double t1 = std::numeric_limits<double>::infinity();
  for (int axis = 0; axis < 2; ++axis) {
    // Parallel to the sides of this axis: inside the band or no crossing.
    if (std::fabs(d[axis]) < 1e-12) {
      if (p[axis] < low[axis] || p[axis] > high[axis]) return false;
      continue;
    }
    double ta = (low[axis] - p[axis]) / d[axis];
    double tb = (high[axis] - p[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (!(t0 <= t1) || std::isinf(t0) || std::isinf(t1)) return false;
  a = {pin.x + t0 * d[0], pin.y + t0 * d[1]};
  b = {pin.x + t1 * d[0], pin.y + t1 * d[1]};
  return true;
}

}  // namespace

bool CMVGuide::ClipSegment(const MVDRect& rect, MVDPoint& a, MVDPoint& b) const {
  return ClipLine({GetPinX(), GetPinY()}, {std::cos(GetAngle()), std::sin(GetAngle())}, rect, a, b);
}

bool CMVGuide::PaintText(CMVTool& tool, std::uint32_t flags) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || !IsShown(tool, flags)) return false;
  CMVPen pen(1, 1, RGB(0, 200, 255), 0);
  CMVBasePen* oldPen = dc->SelectPen(&pen);
  const double oldScale = dc->GetLineWidthScale();
  dc->SetLineWidthScale(1.0);
  // Pin and direction on the page, through the owner's mapping.
  const MVDPoint pin = LocalToWorld({0, 0}, &tool);
  const MVDPoint ahead = LocalToWorld({1, 0}, &tool);
  MVDRect visible(tool.m_visible[0].x, tool.m_visible[0].y, tool.m_visible[0].x, tool.m_visible[0].y);
  for (int i = 1; i < 4; ++i) {
    visible.left = std::min(visible.left, tool.m_visible[i].x);
    visible.right = std::max(visible.right, tool.m_visible[i].x);
    visible.top = std::min(visible.top, tool.m_visible[i].y);
    visible.bottom = std::max(visible.bottom, tool.m_visible[i].y);
  }
  MVDPoint a, b;
  if (ClipLine(pin, {ahead.x - pin.x, ahead.y - pin.y}, visible, a, b)) {
    dc->BeginPath();
    dc->DocMoveTo(a.x, a.y, &tool, nullptr);
    dc->DocLineTo(b.x, b.y, &tool, nullptr);
    dc->EndPath();
    dc->StrokePath();
  }
  dc->SetLineWidthScale(oldScale);
  dc->SelectPen(oldPen);
  return true;
}

bool CMVGuide::ClipToRect(const CMVTool&, MVDRect& rect) const {
  MVDPoint a, b;
  if (!ClipSegment(rect, a, b)) return false;
  rect = MVDRect(a.x - 2, a.y - 5, b.x + 2, b.y + 5);
  return true;
}

bool CMVGuide::IsShown(const CMVTool& tool, std::uint32_t flags) {
  if (flags & 1) return true;
  if (!IsOnVisibleLayer()) return false;
  if (auto* document = dynamic_cast<mv::IGuideDocument*>(GetDocument()); document && !document->ShowsGuides())
    return false;
  return tool.ShouldPaintObject(static_cast<CMVCommonObj*>(this));
}

CMVCommonObj* CMVGuide::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (!IsActive()) return nullptr;
  if (auto* document = dynamic_cast<mv::IGuideDocument*>(GetDocument()); document && !document->ShowsGuides())
    return nullptr;
  const MVDPoint p = m_owner ? m_owner->WorldToLocal(point, &tool) : point;
  const double angle = GetAngle();
  if (std::fabs(std::cos(angle)) < 1e-6) {
    return std::fabs(GetPinX() - p.x) < tool.m_halfHandleExtent.x ? this : nullptr;
  }
  const double t = std::tan(angle);
  return std::fabs(GetPinY() - t * GetPinX() + t * p.x - p.y) < tool.m_halfHandleExtent.y ? this : nullptr;
}

std::unique_ptr<CMVCommonObj> CMVGuide::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  std::unique_ptr<CMVGuide> copy = CreateGuide(owner, id);
  if (!copy) return nullptr;
  copy->CopyCellsFrom(*this);
  return copy;
}

// ---------------------------------------------------------------------------
// Factory

namespace {

std::unique_ptr<CMVObject> MakeGuide(CMVSIOwner* container) {
  auto* owner = dynamic_cast<CMVPaintOwner*>(container);
  const std::uint32_t id = owner ? owner->NewObjectId() : 0;
  std::unique_ptr<CMVGuide> guide = CMVGuide::CreateGuide(owner, id);
  return std::unique_ptr<CMVObject>(static_cast<CMVCommonObj*>(guide.release()));
}

}  // namespace

void mv::RegisterGuideClasses() { (void)RegisterObjectCreator(CMVGuide::kTypeCode, MakeGuide); }
