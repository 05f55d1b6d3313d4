// What a shape draws while it is edited: the drag feedback of its geometry
// and frame drags, the rows flagged for redraw on the view's feedback port,
// and the bounds and margins the view invalidates around it.
#include <optional>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/geometry/layer_line_color.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/shape_drag_flags.h"
#include "model/shapes/view_drawing_options.h"

namespace {

bool IsPathDrag(std::int32_t kind) { return (kind >= 19 && kind <= 21) || kind == 26; }

// Strokes one row as a path of its own, starting at `from` (local).
void StrokeRow(CMVPortDC& dc, CMVTool& tool, const CMVShape& shape, CMVSegment& row, MVDPoint from, double radius) {
  dc.BeginPath();
  dc.DocMoveTo(from.x, from.y, &tool, &shape);
  dc.DrawGeometryRow(row, &tool, &shape, radius);
  dc.EndPath();
  dc.StrokePath();
}

}  // namespace

void CMVShape::DrawEditedSegments(CMVTool& tool) {
  CMVPortDC& dc = *tool.GetDC();
  for (const auto& section : m_sections) {
    if (!section->IsVisible()) continue;
    for (int r = 1; r < section->GetSegmentCount(); ++r) {
      CMVSegment* row = section->GetSegment(r);
      const CMVSegment* previous = section->GetSegment(r - 1);
      if (!IsRowEdited(*row) || row->GetPoints().empty() || previous->GetPoints().empty()) continue;
      StrokeRow(dc, tool, *this, *row, previous->GetPoints().back(), GetCornersRoundingValue());
    }
  }
}

void CMVShape::DrawOutline(CMVTool& tool) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return;
  const bool wysiwyg = mv::WysiwygDrawing();
  const std::int32_t kind = m_dragKind;
  std::optional<mv::LayerLineColor> layerColor;
  layerColor.emplace(*this, dc->Palette(), wysiwyg);
  CMVBasePen* previous = nullptr;
  bool penSelected = false;
  const auto selectLine = [&] {
    previous = dc->SelectPen(&m_line);
    penSelected = true;
  };
  if (kind >= 11 && kind <= 14) {
    if (wysiwyg) selectLine();
    DrawEditedSegments(tool);
  } else if (IsPathDrag(kind) && !wysiwyg) {
    DrawEditedSegments(tool);
  } else if (IsTextDragKind(kind) || wysiwyg) {
    if (wysiwyg) {
      selectLine();
      DrawShadow(tool);
      DrawLines(tool, FillPaths(tool));
    }
  } else if (mv::OutlineFeedback()) {
    dc->BeginPath();
    for (const auto& section : m_sections) {
      if (!section->IsVisible() || section->GetSegmentCount() == 0) continue;
      CMVSegment* start = section->GetSegment(0);
      if (start->GetPoints().empty()) start->Flatten();
      const MVDPoint from = start->GetPoints().front();
      dc->DocMoveTo(from.x, from.y, &tool, this);
      for (int r = 1; r < section->GetSegmentCount(); ++r)
        dc->DrawGeometryRow(*section->GetSegment(r), &tool, this, GetCornersRoundingValue());
    }
    dc->EndPath();
    dc->StrokePath();
  } else {
    CMVArrowDrawPaint::DrawOutline(tool);
  }
  if (penSelected) dc->SelectPen(previous);
  layerColor.reset();

  if (kind == 26) {
    for (const MVGeometryDrag& entry : DragView().vertexSelection) {
      if ((entry.handle.kind & (MVGeometryHandle::kControl | MVGeometryHandle::kFurther)) == 0) continue;
      CMVGeometrySection* section = GetSection(entry.handle.key1);
      CMVSegment* row = section ? section->GetSegment(entry.handle.key2) : nullptr;
      if (row == nullptr || !IsRowEdited(*row)) continue;
      row->DrawHandleGuides(tool, 7, *this, section->GetSegment(entry.handle.key2 + 1));
    }
  }
  if (m_text) m_text->DrawOutline(tool);
}

void CMVShape::DrawFlaggedSegments(CMVTool& tool) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return;
  const bool wysiwyg = mv::WysiwygDrawing();
  const mv::LayerLineColor layerColor(*this, dc->Palette(), wysiwyg);
  CMVBasePen* previous = wysiwyg ? dc->SelectPen(&m_line) : nullptr;
  for (const auto& section : m_sections) {
    if (!section->IsVisible()) continue;
    for (int r = 1; r < section->GetSegmentCount(); ++r) {
      CMVSegment* row = section->GetSegment(r);
      const std::uint8_t flags = row->GetKindByte();
      if ((flags & mv::drag::kRedraw) == 0 || (flags & mv::drag::kEdited) != 0) continue;
      if (!row->GetPoints().empty())
        StrokeRow(*dc, tool, *this, *row, section->GetSegment(r - 1)->GetEndPoint(), GetCornersRoundingValue());
      mv::drag::ClearFlag(row, mv::drag::kRedraw);
    }
  }
  if (wysiwyg) dc->SelectPen(previous);
}

void CMVShape::FlagAllSegments() {
  for (const auto& section : m_sections)
    for (int r = 1; r < section->GetSegmentCount(); ++r) mv::drag::SetFlag(section->GetSegment(r), mv::drag::kRedraw);
}

void CMVShape::UnionGeometryBounds(MVDRect& rect, const CMVTransformer* frame) {
  if (frame) {
    const MVDPoint a = frame->LocalToWorld({rect.left, rect.top}), b = frame->LocalToWorld({rect.right, rect.bottom});
    rect = MVDRect(a.x, a.y, b.x, b.y);
  }
  for (const auto& section : m_sections)
    for (int r = 0; r < section->GetSegmentCount(); ++r) section->GetSegment(r)->ExtendBounds(rect, this);
  if (frame) {
    const MVDPoint a = frame->WorldToLocal({rect.left, rect.top}), b = frame->WorldToLocal({rect.right, rect.bottom});
    rect = MVDRect(a.x, a.y, b.x, b.y);
  }
}

void CMVShape::AddGlueMargins(const CMVTool& tool, int handleSet, MVDRect& rect) {
  CMVArrowDrawPaint::AddGlueMargins(tool, handleSet, rect);
  for (const auto& section : m_sections) {
    const int count = section->GetSegmentCount();
    for (int r = 0; r < count; ++r)
      section->GetSegment(r)->ExtendBoundsByHandles(handleSet, rect, r + 1 < count ? section->GetSegment(r + 1) : nullptr);
  }
}
