// The shape's geometry drags through the placed object's protocol: the
// begin, step and end of each geometry kind, the end steps that finish an
// edit of the row the drag worked on, and the drawing of the geometry
// handles.
#include <climits>

#include "core/dc/mv_tool.h"
#include "model/geometry/placement_cells_internal.h"
#include "core/formula_document.h"
#include "core/undo_manager.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_drag_flags.h"
#include "model/shapes/paint_document.h"

namespace {

constexpr int kLockedHandleState = 6;

bool IsGeometryKind(std::int32_t kind) {
  return (kind >= 11 && kind <= 17) || (kind >= 19 && kind <= 21) || kind == 26;
}

bool IsHandleEditingSet(int set) { return set == 5 || set == 6 || set == 7 || set == 9 || set == 14; }

// The drag runs without recorder right after the object was added: its
// own command undoes the drag with it.
CMVUndoManager* RecorderFor(CMVUndoManager* undo, const CMVObject* object) {
  return undo && undo->LastIsAddOf(object) ? undo : nullptr;
}

}  // namespace

int CMVShape::BeginDragHook(CMVUndoManager* undo, int, std::int32_t kind, const mv::DragStepData& data) {
  if (!IsGeometryKind(kind)) return 0;
  undo = RecorderFor(undo, this);
  ResetDragOffset();
  Drag().dragHits.clear();
  if (data.hits) Drag().dragHits = *data.hits;
  const MVGeometryHandle* hit = Drag().dragHits.empty() ? nullptr : &Drag().dragHits.front();
  int answer = 0;
  switch (kind) {
    case 11:
      answer = BeginArcEnd(undo, data.point);
      break;
    case 12:
      answer = BeginSplineSketch(undo, hit, data.smoothness);
      break;
    case 13:
      answer = BeginEllipticArcEnd(undo, data.point);
      break;
    case 14:
      answer = BeginLineEnd(undo, m_owner ? m_owner->WorldToLocal(data.point) : data.point);
      break;
    case 15:
    case 16:
    case 17:
      Drag().dragStart = data.point;
      answer = BeginFrameDrag();
      break;
    case 19:
      answer = hit ? BeginVertexDrag(*hit) : 0;
      break;
    case 20:
      answer = hit ? BeginArcControlDrag(*hit, data.point) : 0;
      break;
    case 21:
      answer = hit ? BeginEllipticControlDrag(*hit, data.point) : 0;
      break;
    default:
      answer = BeginMoveSelectedVertices(undo, Drag().dragHits);
      break;
  }
  m_dragKind = kind;
  return answer;
}

int CMVShape::DragHook(int, const mv::DragStepData& data) {
  if (!IsGeometryKind(m_dragKind)) return 0;
  const MVGeometryHandle* hit = nullptr;
  if (data.hits && !data.hits->empty()) {
    hit = &data.hits->front();
  } else if (!Drag().dragHits.empty()) {
    hit = &Drag().dragHits.front();
  }
  switch (m_dragKind) {
    case 11:
      return ArcEndStep(data.point, hit, data.handleOffset);
    case 12: {
      CMVUndoManager* undo = nullptr;
      double tolerance = 1.0;
      if (CMVSIOwner* doc = GetDocument()) {
        if (IMVFormulaDocument* formulas = doc->GetFormulaDocument()) undo = RecorderFor(formulas->GetRecordingUndo(), this);
        if (auto* paintDoc = dynamic_cast<mv::IPaintDocument*>(doc)) tolerance = paintDoc->GetLineWidthScale();
      }
      return SplineSketchStep(undo, data.point, Drag().dragHits.empty() ? nullptr : &Drag().dragHits.front(), data.smoothness,
                              tolerance);
    }
    case 13:
      return EllipticArcEndStep(data.offset, data.handleOffset);
    case 14:
      return LineEndStep(data.offset);
    case 15:
    case 16:
    case 17:
      return FrameDragStep(MVDRect(Drag().dragStart.x, Drag().dragStart.y, data.point.x, data.point.y), data.handleOffset);
    case 19:
      return VertexDragStep(data.offset, data.handleOffset);
    case 20:
      return ArcControlDragStep(data.point, data.handleOffset);
    case 21:
      return EllipticEndStep(data.offset, data.handleOffset);
    default:
      return MoveSelectedVertices(data.offset);
  }
}

int CMVShape::EndDragHook(CMVUndoManager* undo, CMVTool* tool) {
  if (!IsGeometryKind(m_dragKind)) return 0;
  undo = RecorderFor(undo, this);
  // Closing ends that meet is judged in device pixels; without a view the
  // drag ends at 100%.
  const CMVTool fallback;
  const CMVTool& view = tool ? *tool : fallback;
  const MVGeometryHandle* hit = Drag().dragHits.empty() ? nullptr : &Drag().dragHits.front();
  int answer = 0;
  switch (m_dragKind) {
    case 11:
      answer = EndArcEnd(view);
      break;
    case 12:
      answer = EndSplineSketch(undo, tool, hit);
      break;
    case 13:
      answer = EndEllipticArcEnd(undo, view);
      break;
    case 14:
      answer = EndLineEnd();
      break;
    case 15:
    case 16:
      GivePinDefaultFormulas();
      answer = 1;
      break;
    case 17:
      NormalizeLastSectionArcs();
      answer = 1;
      break;
    case 19:
      answer = EndVertexDrag(undo, view);
      break;
    case 20:
      answer = EndArcControlDrag(undo, view);
      break;
    case 21:
      answer = EndEllipticControlDrag(undo, view);
      break;
    default:
      answer = EndMoveSelectedVertices(undo, view, Drag().dragHits, true);
      break;
  }
  m_dragKind = -1;
  Drag().dragHits.clear();
  return answer;
}

// ---------------------------------------------------------------------------
// End steps

namespace {

// The row a path-continuing drag finished: row 1 for a drag at the path's
// begin, else the last row.
CMVLineSegment* EditedRow(CMVGeometrySection* section, const MVGeometryHandle& hit) {
  if (section == nullptr) return nullptr;
  CMVSegment* row = (hit.kind & CMVGeometrySection::kOpenBegin) ? section->GetSegment(1) : section->GetLastSegment();
  return row ? row->AsLineSegment() : nullptr;
}

// A new arc's edit names its last section.
MVGeometryHandle NewFigureHit(int section) {
  MVGeometryHandle hit;
  hit.key1 = section;
  return hit;
}

}  // namespace

int CMVShape::EndArcEnd(const CMVTool& tool) {
  const int last = GetSectionCount() - 1;
  (void)FinishGeometryEdit(nullptr, tool, NewFigureHit(last));
  CMVGeometrySection* section = GetSection(last);
  CMVLineSegment* arc = section ? section->GetSegment(1) ? section->GetSegment(1)->AsLineSegment() : nullptr : nullptr;
  if (arc == nullptr) return 0;
  (void)arc->NormalizeArcKind(*this, nullptr, false);
  if (arc->GetRowKind() == mv::IGeometryRow::kCircularArc) {
    arc->CentreControlPointOnArc(this);
  } else {
    // A straight "arc" keeps its line in the middle of the frame.
    (void)SetCellFormula(nullptr, &LocPinYCell(), kLocPinYNumber, u"Height*0.5", true, false);
  }
  mv::drag::ClearFlag(arc, mv::drag::kEdited);
  return 1;
}

int CMVShape::EndEllipticArcEnd(CMVUndoManager* undo, const CMVTool& tool) {
  const int last = GetSectionCount() - 1;
  CMVGeometrySection* section = GetSection(last);
  CMVLineSegment* arc = section ? section->GetSegment(1) ? section->GetSegment(1)->AsLineSegment() : nullptr : nullptr;
  if (arc == nullptr) return 0;
  (void)arc->NormalizeArcKind(*this, nullptr, false);
  if (arc->GetRowKind() == mv::IGeometryRow::kEllipticArc) {
    arc->BindEllipseFormulas(*this);
  } else if (arc->GetRowKind() == mv::IGeometryRow::kLine) {
    (void)SetCellFormula(nullptr, &LocPinYCell(), kLocPinYNumber, u"Height*0.5", true, false);
  }
  mv::drag::ClearFlag(arc, mv::drag::kEdited);
  (void)FinishGeometryEdit(undo, tool, NewFigureHit(last));
  return 1;
}

int CMVShape::EndVertexDrag(CMVUndoManager* undo, const CMVTool& tool) {
  (void)FinishGeometryEdit(undo, tool, Drag().dragHit);
  CMVGeometrySection* section = GetSection(Drag().dragHit.key1);
  if (section == nullptr) return 0;
  mv::drag::ClearFlag((Drag().dragHit.kind & CMVGeometrySection::kOpenBegin) ? section->GetSegment(1)
                                                                          : section->GetLastSegment(),
                      mv::drag::kEdited);
  return 1;
}

int CMVShape::EndArcControlDrag(CMVUndoManager* undo, const CMVTool& tool) {
  (void)FinishGeometryEdit(undo, tool, Drag().dragHit);
  CMVLineSegment* row = EditedRow(GetSection(Drag().dragHit.key1), Drag().dragHit);
  if (row == nullptr) return 0;
  (void)row->NormalizeArcKind(*this, undo, false);
  if (row->GetRowKind() == mv::IGeometryRow::kCircularArc) row->CentreControlPointOnArc(this);
  mv::drag::ClearFlag(row, mv::drag::kEdited);
  return 1;
}

int CMVShape::EndEllipticControlDrag(CMVUndoManager* undo, const CMVTool& tool) {
  CMVLineSegment* row = EditedRow(GetSection(Drag().dragHit.key1), Drag().dragHit);
  if (row == nullptr) return 0;
  (void)row->NormalizeArcKind(*this, nullptr, false);
  if (row->GetRowKind() == mv::IGeometryRow::kEllipticArc) row->BindEllipseFormulas(*this);
  (void)FinishGeometryEdit(undo, tool, Drag().dragHit);
  mv::drag::ClearFlag(row, mv::drag::kEdited);
  return 1;
}

// ---------------------------------------------------------------------------
// Geometry handles

int CMVShape::DrawHandles(CMVTool& tool, int style, int extra, int handleSet,
                          const std::vector<mv::HandleHit>* highlights) {
  const int answer = CMVArrowDrawPaint::DrawHandles(tool, style, extra, handleSet, highlights);
  if (IsHandleEditingSet(handleSet)) {
    std::vector<MVGeometryHandle> none;
    (void)DrawGeometryHandles(tool, style, handleSet, none);
  }
  return answer;
}

int CMVShape::DrawGeometryHandles(CMVTool& tool, int style, int handleSet, std::vector<MVGeometryHandle>& selection) {
  if (!IsHandleEditingSet(handleSet)) return 0;
  if (IsLocked(kLockVertex)) {
    // Locked vertices show as such and nothing is selected.
    selection.clear();
    style = kLockedHandleState;
  }
  int drawn = 0;
  for (int s = GetSectionCount() - 1; s >= 0; --s) {
    const CMVGeometrySection& section = *m_sections[static_cast<std::size_t>(s)];
    for (int r = section.GetSegmentCount() - 1; r >= 0; --r) {
      section.GetSegment(r)->DrawHandles(tool, *this, style, handleSet, selection, s, r, section.GetSegment(r + 1));
      ++drawn;
    }
  }
  return drawn;
}
