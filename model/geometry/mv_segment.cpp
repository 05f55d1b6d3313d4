#include "model/geometry/mv_segment.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "core/dependency_graph.h"
#include "core/mv_command.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/line_segment.h"
#include "model/shapes/transformer.h"

namespace mv {

void ExtendBox(MVDRect& box, MVDPoint p) {
  box.left = std::min(box.left, p.x);
  box.top = std::min(box.top, p.y);
  box.right = std::max(box.right, p.x);
  box.bottom = std::max(box.bottom, p.y);
}

MVDPoint MapToPage(const CMVTransformer* transformer, MVDPoint p) {
  return transformer ? transformer->LocalToWorld(p, nullptr) : p;
}

}  // namespace mv

namespace {

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

// Link flag B (the auxiliary flag of the cell) marks every geometry cell.
CMVSegment::CMVSegment(int kind, CMVSegment* previous)
    : m_kind(static_cast<std::uint8_t>(kind)), m_previous(previous) {
  m_x.SetAuxiliary();
  m_y.SetAuxiliary();
}

CMVSegment::CMVSegment(int kind, CMVSegment* previous, MVDPoint point) : CMVSegment(kind, previous) {
  SetEndPointValues(point.x, point.y);
}

mv::Status CMVSegment::Serialize(mv::ObjectStream& ar) {
  mv::Status s = m_x.Serialize(ar);
  if (!s.ok()) return s;
  return m_y.Serialize(ar);
}

std::vector<std::pair<CMVDoubleProp*, int>> CMVSegment::Cells() {
  return {{&m_x, mv::prop::kGeometryX}, {&m_y, mv::prop::kGeometryY}};
}

mv::Status CMVSegment::SerializeCells(mv::ObjectStream& ar) {
  for (auto& [cell, number] : Cells()) {
    (void)number;
    mv::Status s = cell->Serialize(ar);
    if (!s.ok()) return s;
  }
  return mv::Status::Ok();
}

void CMVSegment::GetCircularArc(MVDPoint* centre, double* radius, double*, double*) const {
  if (centre) *centre = {0, 0};
  if (radius) *radius = 0;
}

bool CMVSegment::GetEllipticArc(MVDPoint* centre, double* rx, double* ry, double*, double* sweep,
                                double* rotation) const {
  if (centre) *centre = MidPoint(GetBeginPoint(), GetEndPoint());
  if (rx) *rx = 0;
  if (ry) *ry = -1;
  if (sweep) *sweep = 0;
  if (rotation) *rotation = 0;
  return false;
}

void CMVSegment::CopyFrom(const CMVSegment& source) {
  if (&source == this) return;
  m_x.CopyFrom(source.m_x);
  m_y.CopyFrom(source.m_y);
  m_kind = source.m_kind;
  m_previous = source.m_previous;
  m_points = source.m_points;
}

void CMVSegment::RecompileFormulas(mv::IGeometryOwner& owner, CMVUndoManager* undo) {
  for (auto& [cell, number] : Cells()) (void)owner.GetCellOwner().RecompileFromText(cell, number, undo);
}

void CMVSegment::NotifyChanged(mv::IGeometryOwner& owner) {
  for (auto& [cell, number] : Cells()) {
    (void)number;
    owner.PropagateCellChange(cell);
  }
}

void CMVSegment::RemoveCellsFromGraph(mv::IGeometryOwner& owner, CMVUndoManager* undo) {
  for (auto& [cell, number] : Cells()) {
    (void)number;
    owner.GetCellOwner().RemovePropertyFromGraph(cell, undo);
  }
}

void CMVSegment::RemoveCellDependents(mv::IGeometryOwner& owner) {
  CMVDependencyGraph* graph = owner.GetCellOwner().GetDependencyGraph();
  if (!graph) return;
  for (auto& [cell, number] : Cells()) {
    (void)number;
    graph->Unlink(cell, true);
  }
}

MVDPoint CMVSegment::GetPoint(int) const { return GetEndPoint(); }

void CMVSegment::SetEndPointValues(double x, double y) {
  m_x.SetDouble(x);
  m_y.SetDouble(y);
}

void CMVSegment::CollapseToPrevious() {
  if (m_previous) SetEndPointValues(m_previous->m_x.GetDouble(), m_previous->m_y.GetDouble());
}

void CMVSegment::RecordFormula(CMVUndoManager* undo, mv::IGeometryOwner& owner, CMVProperty* cell, int number) {
  if (!undo) return;
  if (auto command = owner.GetCellOwner().NewFormulaCommand(cell, number)) undo->Add(std::move(command));
}

void CMVSegment::DefaultUnlessLocked(mv::IGeometryOwner& owner, CMVProperty* cell, int number,
                                     CMVUndoManager* undo) {
  if (!cell->IsLocked()) owner.SetDefaultFormula(cell, number, true, undo);
}

void CMVSegment::MoveCell(CMVDoubleProp& cell, int number, double offset, mv::IGeometryOwner* owner,
                          CMVUndoManager* undo, bool notify, bool afterEdit, bool zeroIfFormula) {
  if (cell.HasActiveFormula()) return;
  if (owner) RecordFormula(undo, *owner, &cell, number);
  cell.SetDouble(cell.GetDouble() + offset);
  if (owner) {
    owner->SetDefaultFormula(&cell, number, afterEdit, nullptr);
    // The new formula supplies the value from now on.
    if (zeroIfFormula && cell.HasFormula() && !cell.IsGuarded()) cell.SetDouble(0);
    if (notify) owner->NotifyCellSet(&cell);
  }
}

void CMVSegment::MoveBy(MVDPoint offset, mv::IGeometryOwner* owner, CMVUndoManager* undo, bool notify) {
  MoveCell(m_x, mv::prop::kGeometryX, offset.x, owner, undo, notify, true, true);
  MoveCell(m_y, mv::prop::kGeometryY, offset.y, owner, undo, notify, true, true);
  for (MVDPoint& p : m_points) {
    p.x += offset.x;
    p.y += offset.y;
  }
}

std::vector<std::pair<CMVDoubleProp*, int>> CMVSegment::FormulaCells() {
  std::vector<std::pair<CMVDoubleProp*, int>> cells = Cells();
  std::erase_if(cells, [](const auto& c) { return !c.first->HasActiveFormula(); });
  return cells;
}

void CMVSegment::RotateAbout(MVDPoint centre, double angle, mv::IGeometryOwner* owner, CMVUndoManager* undo) {
  if (m_x.HasActiveFormula() || m_y.HasActiveFormula()) return;
  if (owner) {
    RecordFormula(undo, *owner, &m_x, mv::prop::kGeometryX);
    RecordFormula(undo, *owner, &m_y, mv::prop::kGeometryY);
  }
  const MVDPoint p = RotatePointAbout(GetEndPoint(), centre, angle);
  SetEndPointValues(p.x, p.y);
  if (owner) {
    owner->SetDefaultFormula(&m_x, mv::prop::kGeometryX, true, nullptr);
    owner->NotifyCellSet(&m_x);
    owner->SetDefaultFormula(&m_y, mv::prop::kGeometryY, true, nullptr);
    owner->NotifyCellSet(&m_y);
  }
  for (MVDPoint& q : m_points) q = RotatePointAbout(q, centre, angle);
}

void CMVSegment::ChangeCellPairOwner(CMVDoubleProp& x, CMVDoubleProp& y, int xNumber, mv::IGeometryOwner& newOwner,
                                     mv::IGeometryOwner& oldOwner) {
  oldOwner.DropFormula(nullptr, &x, xNumber);
  oldOwner.DropFormula(nullptr, &y, xNumber + 1);
  MVDPoint p = oldOwner.GetTransformer().LocalToWorld({x.GetDouble(), y.GetDouble()}, nullptr);
  p = newOwner.GetTransformer().WorldToLocal(p, nullptr);
  x.SetDouble(p.x);
  y.SetDouble(p.y);
  newOwner.SetDefaultFormula(&x, xNumber, true, nullptr);
  newOwner.SetDefaultFormula(&y, xNumber + 1, true, nullptr);
}

void CMVSegment::ChangeOwner(mv::IGeometryOwner& newOwner, mv::IGeometryOwner& oldOwner) {
  ChangeCellPairOwner(m_x, m_y, mv::prop::kGeometryX, newOwner, oldOwner);
}

void CMVSegment::ApplyDefaultFormulas(mv::IGeometryOwner& owner) {
  owner.SetDefaultFormula(&m_x, mv::prop::kGeometryX, false, nullptr);
  owner.SetDefaultFormula(&m_y, mv::prop::kGeometryY, false, nullptr);
}

int CMVSegment::AppendTransformedPoints(std::vector<MVDPoint>& out, mv::IGeometryOwner& owner) const {
  const CMVTransformer& t = owner.GetTransformer();
  for (const MVDPoint& p : m_points) out.push_back(t.LocalToWorld(p, nullptr));
  return static_cast<int>(m_points.size());
}

void CMVSegment::ScaleBy(double factor) {
  m_x.SetDouble(m_x.GetDouble() * factor);
  m_y.SetDouble(m_y.GetDouble() * factor);
}

bool CMVSegment::BindEndToVertex(mv::IGeometryOwner& owner, int section, int row) {
  CMVSIOwner& cells = owner.GetCellOwner();
  const std::string s = std::to_string(section + 1);
  const std::string r = std::to_string(row + 1);
  const bool x = cells.SetFormula(nullptr, &m_x, mv::prop::kGeometryX, Ascii("Geometry" + s + ".X" + r), true, false);
  const bool y = cells.SetFormula(nullptr, &m_y, mv::prop::kGeometryY, Ascii("Geometry" + s + ".Y" + r), true, false);
  owner.PropagateCellChange(&m_x);
  owner.PropagateCellChange(&m_y);
  return x && y;
}

namespace {

bool ReadsExactly(const CMVLinkProperty& cell, const CMVProperty* target) {
  const CMVFormula* f = cell.GetFormula();
  if (!f || f->HasFlag(CMVFormula::kGuarded) || f->Size() == 0) return false;
  const MVFormulaItem& last = f->Items().back();
  return last.opcode == 1 && last.operand && last.operand->GetCellRef() == target;
}

}  // namespace

bool CMVSegment::IsBoundTo(const CMVProperty* xCell, const CMVProperty* yCell) const {
  return ReadsExactly(m_x, xCell) && ReadsExactly(m_y, yCell);
}

bool CMVSegment::HitVertex(MVDPoint tolerance, MVDPoint point, MVGeometryHandle& hit) const {
  const MVDPoint p = GetEndPoint();
  const MVDRect box(p.x - tolerance.x, p.y - tolerance.y, p.x + tolerance.x, p.y + tolerance.y);
  if (!box.ContainsPoint(point)) return false;
  hit.kind = MVGeometryHandle::kVertex;
  hit.index = 0;
  if (BothLocked(&m_x, &m_y)) hit.state = MVGeometryHandle::kStateLocked;
  return true;
}

void CMVSegment::MoveVertexCells(double dx, double dy, mv::IGeometryOwner& owner) {
  const bool lockX = m_x.IsLocked();
  const bool lockY = m_y.IsLocked();
  if (lockX) owner.PropagateCellChange(&m_x); else owner.NotifyCellSet(&m_x);
  if (lockY) owner.PropagateCellChange(&m_y); else owner.NotifyCellSet(&m_y);
  SetEndPointValues(m_x.GetDouble() + (lockX ? 0 : dx), m_y.GetDouble() + (lockY ? 0 : dy));
  if (!lockX) {
    m_x.SetValid();
    owner.SetDefaultFormula(&m_x, mv::prop::kGeometryX, true, nullptr);
  }
  if (!lockY) {
    m_y.SetValid();
    owner.SetDefaultFormula(&m_y, mv::prop::kGeometryY, true, nullptr);
  }
}

// --- CMVStartSegment -------------------------------------------------------

std::unique_ptr<CMVSegment> CMVStartSegment::Clone() const {
  auto copy = std::make_unique<CMVStartSegment>(GetRowKind(), nullptr);
  copy->CopyFrom(*this);
  return copy;
}

void CMVStartSegment::Flatten() { m_points.assign(1, GetEndPoint()); }

bool CMVStartSegment::HitTestHandle(MVDPoint tolerance, MVDPoint point, int, MVGeometryHandle& hit,
                                    const CMVSegment*) {
  return HitVertex(tolerance, point, hit);
}

void CMVStartSegment::PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag& drag, mv::IGeometryOwner& owner) {
  DefaultUnlessLocked(owner, &m_x, mv::prop::kGeometryX, undo);
  DefaultUnlessLocked(owner, &m_y, mv::prop::kGeometryY, undo);
  for (CMVSegment* row : drag.rows) {
    const int kind = row->GetRowKind();
    if (kind != kCircularArc && kind != kEllipticArc) continue;
    DefaultUnlessLocked(owner, row->GetACell(), mv::prop::kGeometryA, undo);
    DefaultUnlessLocked(owner, row->GetBCell(), mv::prop::kGeometryB, undo);
    if (kind == kEllipticArc && undo) {
      RecordFormula(undo, owner, row->GetCCell(), mv::prop::kGeometryC);
      RecordFormula(undo, owner, row->GetDCell(), mv::prop::kGeometryD);
      if (CMVLineSegment* line = row->AsLineSegment()) undo->Add(line->NewEllipseDataCommand());
    }
  }
}

void CMVStartSegment::DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner& owner) {
  if ((drag.handle.kind & MVGeometryHandle::kVertex) == 0) return;
  CMVSegment* closing = nullptr;
  for (CMVSegment* row : drag.rows) {
    if (!mv::FollowVertex(*this, *row, dx, dy, owner)) closing = row;
  }
  MoveVertexCells(dx, dy, owner);
  if (closing) {
    // The closing row's end is bound to this point: re-read it now.
    for (CMVDoubleProp* cell : {closing->GetXCell(), closing->GetYCell()}) {
      cell->Invalidate();
      cell->Evaluate();
      cell->Invalidate();
    }
  }
}

void CMVStartSegment::GetBounds(MVDPoint& min, MVDPoint& max) {
  const MVDPoint p = GetEndPoint();
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

void CMVStartSegment::ExtendBounds(MVDRect& box, const CMVTransformer* transformer) {
  mv::ExtendBox(box, mv::MapToPage(transformer, GetEndPoint()));
}

void CMVStartSegment::AppendDevicePoint(std::vector<POINT>& out, MVDPoint origin, MVDPoint scale) const {
  if (m_points.empty()) return;
  const MVDPoint p = m_points.front();
  auto clamp = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -32000.0, 32000.0)); };
  out.push_back(POINT{clamp((p.x - origin.x) * scale.x), clamp((p.y - origin.y) * scale.y)});
}

void CMVStartSegment::CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection,
                                     int key1, int key2, const CMVSegment*, MVHandleDrawing& out) const {
  if (IsHandleSet(handleType)) out.marks.push_back(VertexMark(state, selection, key1, key2));
}

// --- Handle drawing (all rows) ----------------------------------------------------

bool CMVSegment::IsSelected(const std::vector<MVGeometryHandle>& selection, int key1, int key2, int index) {
  return std::any_of(selection.begin(), selection.end(), [&](const MVGeometryHandle& h) {
    return h.key1 == key1 && h.key2 == key2 && h.index == index;
  });
}

MVHandleMark CMVSegment::VertexMark(int state, const std::vector<MVGeometryHandle>& selection, int key1,
                                    int key2) const {
  MVHandleMark mark{GetEndPoint(), MVGeometryHandle::kVertex, state};
  if (BothLocked(&m_x, &m_y)) mark.state = MVGeometryHandle::kStateLocked;
  for (const MVGeometryHandle& h : selection) {
    if (h.key1 != key1 || h.key2 != key2 || h.index != 0) continue;
    if (h.kind & 2) {
      mark.glyph = 2;
      break;
    }
    if (h.kind & 4) {
      mark.glyph = 4;
      break;
    }
    mark.state = MVGeometryHandle::kStateSelected;
  }
  return mark;
}

void CMVSegment::DrawHandles(CMVTool& view, const CMVTransformer& transformer, int state, int handleType,
                             const std::vector<MVGeometryHandle>& selection, int key1, int key2,
                             const CMVSegment* next) const {
  MVHandleDrawing drawing;
  CollectHandles(state, handleType, selection, key1, key2, next, drawing);
  for (const auto& [p1, p2] : drawing.guides) DrawGuideLine(view, transformer, p1, p2);
  for (const MVHandleMark& mark : drawing.marks) {
    const MVDPoint p = transformer.LocalToWorld(mark.point, nullptr);
    view.DrawHandle(p.x, p.y, mark.glyph, mark.state, true);
  }
}

void CMVSegment::DrawHandleGuides(CMVTool& view, int handleType, const CMVTransformer& transformer,
                                  const CMVSegment* next) const {
  MVHandleDrawing drawing;
  CollectHandles(0, handleType, {}, 0, 0, next, drawing);
  for (const auto& [p1, p2] : drawing.guides) DrawGuideLine(view, transformer, p1, p2);
}

void CMVSegment::DrawGuideLine(CMVTool& view, const CMVTransformer& transformer, MVDPoint p1, MVDPoint p2) {
  CMVPortDC* dc = view.GetDC();
  if (!dc) return;
  const POINT a = view.DocToDevice(transformer.LocalToWorld(p1, nullptr), true);
  const POINT b = view.DocToDevice(transformer.LocalToWorld(p2, nullptr), true);
  CMVPen pen(1, 1, RGB(150, 150, 150), 0);
  CMVBasePen* previous = dc->SelectPen(&pen);
  dc->StyledMoveTo(a);
  dc->StyledLineTo(b);
  dc->SelectPen(previous);
}
