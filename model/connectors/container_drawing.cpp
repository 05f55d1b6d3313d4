#include "model/connectors/container_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "model/connectors/connector.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "model/shapes/master_group.h"

namespace mv {

namespace {

bool Same(MVDPoint a, MVDPoint b) { return a.x == b.x && a.y == b.y; }

std::int32_t IdOf(const CMVCommonObj& object) {
  std::int32_t id = -1;
  return object.GetObjectId(id) ? id : -1;
}

}  // namespace

int ContainerDrawing::ShapesNum() const { return m_container.GetPaintCount(); }

int ContainerDrawing::ServiceObjectsNum() const { return m_container.GetServiceCount(); }

std::uint32_t ContainerDrawing::NewId() { return m_container.NewObjectId(); }

MVDPoint ContainerDrawing::ToLocal(MVDPoint p) const {
  // Container coordinates are the shape's parent coordinates.
  return m_shape->ParentToLocal(p);
}

CMVPaint& ContainerDrawing::Add(std::unique_ptr<CMVPaint> object, CMVUndoManager* undo) {
  CMVPaint& added = m_container.AddPaint(std::move(object), undo);
  m_host.ObjectAdded(added);
  return added;
}

// ---------------------------------------------------------------------------
// Drawing

CMVServiceObj& IDrawingHost::AddServiceTo(std::unique_ptr<CMVServiceObj> object, CMVMasterGroup& container) {
  CMVServiceObj& added = *object;
  (void)container.InsertServiceAt(-1, std::move(object));
  return added;
}

bool IDrawingHost::RemoveServiceFrom(CMVServiceObj& object, CMVMasterGroup& container) {
  std::unique_ptr<CMVCommonObj> taken = container.DetachService(object);
  if (taken == nullptr) return false;
  taken->RemoveFromGraph(nullptr);
  taken->Release(0);
  return true;
}

CMVGuide* ContainerDrawing::DrawGuide(double x, double y, double angle) {
  std::unique_ptr<CMVGuide> guide = CMVGuide::CreateGuide(&m_container, NewId(), x, y, angle);
  if (guide == nullptr) return nullptr;
  CMVGuide* raw = guide.get();
  (void)m_host.AddServiceTo(std::move(guide), m_container);
  return raw;
}

CMVPaint* ContainerDrawing::DrawLine(MVDPoint p1, MVDPoint p2) {
  if (Same(p1, p2)) return nullptr;
  if (m_shape) {
    m_shape->DrawLine(ToLocal(p1), ToLocal(p2));
    m_shape->FitToGeometryNoUndo();
    return m_shape;
  }
  std::unique_ptr<CMVShape> shape = CMVShape::CreateAtPoint(&m_container, NewId(), p1.x, p1.y);
  shape->MakeLine(p1, p2);
  CMVShape& added = static_cast<CMVShape&>(Add(std::move(shape), nullptr));
  added.FitToGeometryNoUndo();
  m_host.InvalidateObject(added);
  return &added;
}

CMVPaint* ContainerDrawing::DrawRect(MVDPoint p1, MVDPoint p2) {
  if (Same(p1, p2)) return nullptr;
  const double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
  const double right = std::max(p1.x, p2.x), bottom = std::max(p1.y, p2.y);
  if (m_shape) {
    m_shape->DrawRect(ToLocal({left, top}), ToLocal({right, bottom}));
    m_shape->FitToGeometryNoUndo();
    return m_shape;
  }
  // The frame starts one unit larger so that a zero-width or zero-height
  // rectangle still gets one while its geometry is built.
  const double w = right - left, h = bottom - top;
  std::unique_ptr<CMVShape> shape =
      CMVShape::CreateInRect(&m_container, NewId(), left + (w + 1) / 2, top + (h + 1) / 2, w + 1, h + 1);
  shape->AddRectangleGeometry(left, top, right, bottom);
  CMVShape& added = static_cast<CMVShape&>(Add(std::move(shape), nullptr));
  // The frame shrinks to the geometry: the extent asked for.
  added.FitToGeometryNoUndo();
  m_host.InvalidateObject(added);
  return &added;
}

CMVPaint* ContainerDrawing::DrawOval(MVDPoint p1, MVDPoint p2) {
  if (p1.x == p2.x) return nullptr;
  const double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
  const double right = std::max(p1.x, p2.x), bottom = std::max(p1.y, p2.y);
  if (m_shape) {
    m_shape->DrawOval(ToLocal({left, top}), ToLocal({right, bottom}));
    m_shape->FitToGeometryNoUndo();
    return m_shape;
  }
  std::unique_ptr<CMVShape> shape = CMVShape::CreateInRect(&m_container, NewId(), (left + right) / 2,
                                                           (top + bottom) / 2, right - left, bottom - top);
  shape->AddEllipseGeometry(left, top, right, bottom);
  CMVShape& added = static_cast<CMVShape&>(Add(std::move(shape), nullptr));
  added.FitToGeometryNoUndo();
  m_host.InvalidateObject(added);
  return &added;
}

CMVPaint* ContainerDrawing::DrawSector(MVDPoint p1, MVDPoint p2, MVDPoint p3) {
  if (Same(p1, p2)) return nullptr;
  if (m_shape) {
    m_shape->DrawSector(ToLocal(p1), ToLocal(p3), ToLocal(p2));
    m_shape->FitToGeometryNoUndo();
    return m_shape;
  }
  std::unique_ptr<CMVShape> shape = CMVShape::CreateAtPoint(&m_container, NewId(), p1.x, p1.y);
  shape->MakeArcThrough(p1, p3, p2);
  CMVShape& added = static_cast<CMVShape&>(Add(std::move(shape), nullptr));
  added.FitToGeometryNoUndo();
  m_host.InvalidateObject(added);
  return &added;
}

CMVPaint* ContainerDrawing::DrawConnectorOf(std::unique_ptr<CMVPaint> connector, MVDPoint begin, MVDPoint end) {
  CMVPaint& added = Add(std::move(connector), nullptr);
  m_host.InvalidateObject(added);
  added.SetBeginPoint(begin.x, begin.y, nullptr);
  added.SetEndPoint(end.x, end.y, nullptr);
  GlueEndsToShapesUnder(added);
  m_host.Recalculate();
  return &added;
}

void ContainerDrawing::GlueEndsToShapesUnder(CMVPaint& line) {
  const auto shapeUnder = [&](MVDPoint p) -> CMVPaint* {
    const std::vector<CMVPaint*> members = m_container.GetMembers();
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
      CMVPaint* m = *it;
      if (m == &line || m->IsOneDimensional()) continue;
      const MVDRect r = m->GetBoundsIn(nullptr);
      if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return m;
    }
    return nullptr;
  };
  if (CMVPaint* target = shapeUnder(line.GetBeginPoint())) (void)GlueEndToShape(line, true, *target, nullptr);
  if (CMVPaint* target = shapeUnder(line.GetEndPoint())) (void)GlueEndToShape(line, false, *target, nullptr);
}

CMVPaint* ContainerDrawing::DrawConnector(MVDPoint begin, MVDPoint end) {
  return DrawConnectorOf(CMVConnector::Create(&m_container, NewId()), begin, end);
}

CMVPaint* ContainerDrawing::DrawSmartConnector(MVDPoint begin, MVDPoint end) {
  return DrawConnectorOf(CMVSmartConnector::Create(&m_container, NewId()), begin, end);
}

CMVPaint* ContainerDrawing::DrawGroup(MVDPoint p1, MVDPoint p2) {
  const MVDPoint centre{p1.x + (p2.x - p1.x) / 2, p1.y + (p2.y - p1.y) / 2};
  std::unique_ptr<CMVGroup> group =
      CMVGroup::CreateNew(&m_container, NewId(), centre, std::abs(p2.x - p1.x), std::abs(p2.y - p1.y));
  if (group == nullptr) return nullptr;
  CMVPaint& added = Add(std::move(group), nullptr);
  m_host.InvalidateObject(added);
  return &added;
}

// ---------------------------------------------------------------------------
// Free-form shapes

CMVShape* ContainerDrawing::BeginShape(bool record) {
  std::unique_ptr<CMVShape> shape = CMVShape::CreateAtPoint(&m_container, NewId(), 0, 0);
  if (shape == nullptr) return nullptr;
  m_shape = static_cast<CMVShape*>(&Add(std::move(shape), record ? m_host.GetRecordingUndo() : nullptr));
  return m_shape;
}

CMVShape* ContainerDrawing::EndShape() {
  if (m_shape == nullptr) return nullptr;
  CMVShape* shape = m_shape;
  shape->FitToGeometryNoUndo();
  m_host.InvalidateObject(*shape);
  m_shape = nullptr;
  return shape;
}

CMVShape* ContainerDrawing::MoveTo(MVDPoint p) {
  if (m_shape == nullptr) return nullptr;
  const MVDPoint l = ToLocal(p);
  m_shape->ScriptMoveTo(l.x, l.y);
  return m_shape;
}

CMVShape* ContainerDrawing::LineTo(MVDPoint p) {
  if (m_shape == nullptr) return nullptr;
  const MVDPoint l = ToLocal(p);
  m_shape->ScriptLineTo(l.x, l.y);
  return m_shape;
}

CMVShape* ContainerDrawing::ArcTo(MVDPoint a, MVDPoint b) {
  if (m_shape == nullptr) return nullptr;
  const MVDPoint la = ToLocal(a), lb = ToLocal(b);
  m_shape->ScriptArcTo(la.x, la.y, lb.x, lb.y);
  return m_shape;
}

CMVShape* ContainerDrawing::SplineStart(MVDPoint a, MVDPoint b) {
  if (m_shape == nullptr) return nullptr;
  const MVDPoint la = ToLocal(a), lb = ToLocal(b);
  m_shape->ScriptSplineStart(la.x, la.y, lb.x, lb.y);
  return m_shape;
}

CMVShape* ContainerDrawing::SplineTo(MVDPoint a, MVDPoint b) {
  if (m_shape == nullptr) return nullptr;
  const MVDPoint la = ToLocal(a), lb = ToLocal(b);
  m_shape->ScriptSplineTo(la.x, la.y, lb.x, lb.y);
  return m_shape;
}

// ---------------------------------------------------------------------------
// Removing

bool ContainerDrawing::RemovePaint(CMVPaint& shape, bool undoable) {
  if (&shape == m_host.GetRunningScriptShape()) return false;
  if (shape.IsLocked(CMVPlaceObject::kLockDelete)) return false;
  if (!undoable) {
    if (CMVGroup* group = shape.AsGroup()) ContainerDrawing(*group, m_host).RemoveAllShapes(false);
  }
  if (&shape == m_shape) m_shape = nullptr;
  return m_host.RemoveObjectFrom(shape, m_container, undoable ? m_host.GetRecordingUndo() : nullptr);
}

int ContainerDrawing::RemoveShape(int index, bool undoable) {
  CMVPaint* shape = index >= 1 ? m_container.GetPaintAt(index - 1) : nullptr;
  if (shape) (void)RemovePaint(*shape, undoable);
  return m_container.GetPaintCount();
}

int ContainerDrawing::IndexOfId(std::int32_t id) const {
  for (int i = 0; i < m_container.GetPaintCount(); ++i) {
    if (IdOf(*m_container.GetPaintAt(i)) == id) return i;
  }
  return -1;
}

int ContainerDrawing::ServiceIndexOfId(std::int32_t id) const {
  for (int i = 0; i < m_container.GetServiceCount(); ++i) {
    if (IdOf(*m_container.GetServiceAt(i)) == id) return i;
  }
  return -1;
}

int ContainerDrawing::RemoveShapeById(std::int32_t id, bool undoable) {
  // Only direct children: an id inside a member group names nothing here.
  const int index = IndexOfId(id);
  if (index >= 0) (void)RemovePaint(*m_container.GetPaintAt(index), undoable);
  return m_container.GetPaintCount();
}

void ContainerDrawing::RemoveAllShapes(bool undoable) {
  for (int i = m_container.GetPaintCount() - 1; i >= 0; --i) {
    if (CMVPaint* shape = m_container.GetPaintAt(i)) (void)RemovePaint(*shape, undoable);
  }
}

int ContainerDrawing::RemoveServiceObject(int index) {
  CMVCommonObj* object = index >= 1 ? m_container.GetServiceAt(index - 1) : nullptr;
  if (CMVServiceObj* service = object ? object->AsServiceObj() : nullptr)
    (void)m_host.RemoveServiceFrom(*service, m_container);
  return m_container.GetServiceCount();
}

int ContainerDrawing::RemoveServiceObjectById(std::int32_t id) {
  const int index = ServiceIndexOfId(id);
  if (index >= 0) (void)RemoveServiceObject(index + 1);
  return m_container.GetServiceCount();
}

void ContainerDrawing::RemoveAllServiceObjects() {
  for (int i = m_container.GetServiceCount(); i >= 1; --i) (void)RemoveServiceObject(i);
}

// ---------------------------------------------------------------------------
// Finding and reordering

CMVPaint* ContainerDrawing::GetShapeBySubId(std::uint32_t subId) const {
  CMVCommonObj* found = m_container.FindBySubId(subId);
  return found ? found->AsPaint() : nullptr;
}

bool ContainerDrawing::ReorderShape(int from, int to) {
  const int count = m_container.GetPaintCount();
  if (from == to || from < 0 || from >= count) return false;
  CMVPaint* shape = m_container.GetPaintAt(from);
  if (shape == nullptr) return false;
  to = std::clamp(to, 0, count - 1);
  std::unique_ptr<CMVPaint> taken = m_container.Detach(*shape);
  (void)m_container.InsertAt(to, std::move(taken), nullptr);
  return true;
}

bool ContainerDrawing::ReorderServiceObject(int from, int to) {
  const int count = m_container.GetServiceCount();
  if (from == to || from < 0 || from >= count) return false;
  CMVCommonObj* object = m_container.GetServiceAt(from);
  if (object == nullptr) return false;
  to = std::clamp(to, 0, count - 1);
  std::unique_ptr<CMVCommonObj> taken = m_container.DetachService(*object);
  (void)m_container.InsertServiceAt(to, std::move(taken));
  return true;
}

bool ContainerDrawing::ReorderShapeById(std::int32_t id, std::int32_t targetId) {
  if (id == targetId) return false;
  const int from = IndexOfId(id), to = IndexOfId(targetId);
  if (from < 0 || to < 0) return false;
  std::unique_ptr<CMVPaint> taken = m_container.Detach(*m_container.GetPaintAt(from));
  (void)m_container.InsertAt(to, std::move(taken), nullptr);
  return true;
}

bool ContainerDrawing::ReorderServiceObjectById(std::int32_t id, std::int32_t targetId) {
  if (id == targetId) return false;
  const int from = ServiceIndexOfId(id), to = ServiceIndexOfId(targetId);
  if (from < 0 || to < 0) return false;
  std::unique_ptr<CMVCommonObj> taken = m_container.DetachService(*m_container.GetServiceAt(from));
  (void)m_container.InsertServiceAt(to, std::move(taken));
  return true;
}

}  // namespace mv
