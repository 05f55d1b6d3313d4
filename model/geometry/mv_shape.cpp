#include "model/geometry/mv_shape.h"

#include "model/geometry/placement_cells_internal.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "core/dc/arrowhead.h"
#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "model/geometry/layer_line_color.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/section_arrowheads.h"
#include "model/shapes/paint_document.h"

namespace {

constexpr std::uint8_t kEditedFlags = 0xC0;  // rows being edited (0x80) or to redraw (0x40)
constexpr std::uint32_t kTextureFlag = 0x40000000;

bool IsVertexDrag(std::int32_t kind) {
  return kind == 11 || kind == 12 || kind == 19 || kind == 20 || kind == 21 || kind == 26;
}

// Device points of the arrowhead pass, shared by every shape and only grown.
std::vector<MVDPoint>& PointBuffer() {
  static std::vector<MVDPoint> buffer;
  return buffer;
}

}  // namespace

void CMVCreateSplineInfo::SetPoints(const MVDPoint* points, int count) {
  m_points.assign(points, points + std::max(count, 0));
  if (count > 0) m_parameter = count;
}

// ---------------------------------------------------------------------------
// Construction

CMVShape::CMVShape(CMVPaintOwner* owner, std::uint32_t id) : CMVArrowDrawPaint(owner, id) { LendSectionRoom(); }

CMVShape::CMVShape(CMVPaintOwner* owner, std::uint32_t id, double x, double y)
    : CMVArrowDrawPaint(owner, id, MVDPoint{x, y}) {
  LendSectionRoom();
}

CMVShape::CMVShape(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height)
    : CMVArrowDrawPaint(owner, id, pin, width, height) {
  LendSectionRoom();
}

void CMVShape::LendSectionRoom() {
  m_sections.Lend(reinterpret_cast<std::unique_ptr<CMVGeometrySection>*>(m_sectionRoom), 1);
}

CMVShape::~CMVShape() {
  if (m_rare && m_rare->drag) m_rare->drag->vertexSelection.clear();
}

CMVShape::RareRecords& CMVShape::Rare() {
  if (!m_rare) m_rare = std::make_unique<RareRecords>();
  return *m_rare;
}

ShapeDragState& CMVShape::Drag() {
  std::unique_ptr<ShapeDragState>& drag = Rare().drag;
  if (!drag) drag = std::make_unique<ShapeDragState>();
  return *drag;
}

const ShapeDragState& CMVShape::DragView() const {
  static const ShapeDragState kNone;
  return m_rare && m_rare->drag ? *m_rare->drag : kNone;
}

std::unique_ptr<CMVShape> CMVShape::CreateEmpty(CMVPaintOwner* owner, std::uint32_t id) {
  auto shape = std::make_unique<CMVShape>(owner, id);
  shape->AddEmptySection();
  return shape;
}

std::unique_ptr<CMVShape> CMVShape::CreateAtPoint(CMVPaintOwner* owner, std::uint32_t id, double x, double y) {
  auto shape = std::make_unique<CMVShape>(owner, id, x, y);
  shape->AddEmptySection();
  return shape;
}

std::unique_ptr<CMVShape> CMVShape::CreateInRect(CMVPaintOwner* owner, std::uint32_t id, double x, double y,
                                                 double width, double height) {
  auto shape = std::make_unique<CMVShape>(owner, id, MVDPoint{x, y}, width, height);
  shape->AddEmptySection();
  return shape;
}

int CMVShape::CopyFrom(const CMVPaint& other) {
  if (&other == static_cast<const CMVPaint*>(this)) return 1;
  const int result = CMVArrowDrawPaint::CopyFrom(other);
  if (const auto* shape = dynamic_cast<const CMVShape*>(&other)) {
    DeleteAllSections();
    for (const auto& section : shape->m_sections) {
      if (auto copy = section->Clone()) m_sections.push_back(std::move(copy));
    }
    if (shape->HasSplineInfo() || HasSplineInfo()) {
      const CMVCreateSplineInfo& from = shape->ReadSplineInfo();
      SplineInfo().SetPoints(from.GetPoints().data(), static_cast<int>(from.GetPoints().size()));
      SplineInfo().SetParameter(from.GetParameter());
    }
  }
  RebuildGeometryCaches();
  RecalcBounds();
  return result;
}

std::unique_ptr<CMVCommonObj> CMVShape::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  auto copy = std::make_unique<CMVShape>(owner, id);
  copy->CopyFrom(*this);
  return copy;
}

// ---------------------------------------------------------------------------
// Sections

CMVGeometrySection* CMVShape::GetSection(int index) const {
  return index >= 0 && index < GetSectionCount() ? m_sections[static_cast<std::size_t>(index)].get() : nullptr;
}

CMVGeometrySection& CMVShape::AddEmptySection() {
  m_sections.push_back(std::make_unique<CMVGeometrySection>());
  CMVGeometrySection& section = *m_sections.back();
  section.InsertSegment(this, std::make_unique<CMVStartSegment>(mv::IGeometryRow::kStart, nullptr, MVDPoint{0, 0}),
                        CMVGeometrySection::kAppend, true);
  section.RebuildPointCaches();
  return section;
}

void CMVShape::InsertGeometrySection(std::unique_ptr<CMVGeometrySection> section, int index) {
  if (!section) return;
  section->RebuildPointCaches();
  if (index >= 0 && index < GetSectionCount())
    m_sections.insert(m_sections.begin() + index, std::move(section));
  else
    m_sections.push_back(std::move(section));
}

void CMVShape::DeleteAllSections() {
  for (const auto& section : m_sections) section->RemoveFromGraph(*this, nullptr);
  m_sections.clear();
}

bool CMVShape::FindRow(const CMVSegment& row, int& section, int& rowIndex) const {
  for (int s = 0; s < GetSectionCount(); ++s) {
    const CMVGeometrySection& sec = *m_sections[static_cast<std::size_t>(s)];
    for (int r = 0; r < sec.GetSegmentCount(); ++r) {
      if (sec.GetSegment(r) == &row) {
        section = s;
        rowIndex = r;
        return true;
      }
    }
  }
  return false;
}

bool CMVShape::IsHandleSelected(const MVGeometryHandle& handle) const {
  return std::any_of(DragView().vertexSelection.begin(), DragView().vertexSelection.end(), [&](const MVGeometryDrag& entry) {
    const MVGeometryHandle& h = entry.handle;
    return h.key1 == handle.key1 && h.key2 == handle.key2 && h.index == handle.index && (h.kind & handle.kind) != 0;
  });
}

// ---------------------------------------------------------------------------
// Cells

void CMVShape::SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) {
  if (number < mv::prop::kGeometryX || number > mv::prop::kGeometryB) {
    CMVArrowDrawPaint::SetDefaultFormula(cell, number, afterEdit, undo);
    return;
  }
  const bool followsWidth = number == mv::prop::kGeometryX || number == mv::prop::kGeometryA;
  CMVProperty* reference = followsWidth ? static_cast<CMVProperty*>(&WidthCell()) : &HeightCell();
  const int referenceNumber = followsWidth ? kWidthNumber : kHeightNumber;
  if (afterEdit)
    UpdateProportionalFormula(cell, number, reference, referenceNumber, undo);
  else
    SetProportionalFormula(cell, number, reference, referenceNumber, 0.5, undo);
}

CMVProperty* CMVShape::GetGeometryCell(int number, int section, int row) {
  CMVGeometrySection* sec = GetSection(section);
  CMVSegment* segment = sec ? sec->GetSegment(row) : nullptr;
  if (segment == nullptr) return nullptr;
  switch (number) {
    case mv::prop::kGeometryX: return segment->GetXCell();
    case mv::prop::kGeometryY: return segment->GetYCell();
    case mv::prop::kGeometryA: return segment->GetACell();
    case mv::prop::kGeometryB: return segment->GetBCell();
    case mv::prop::kGeometryC: return segment->GetCCell();
    case mv::prop::kGeometryD: return segment->GetDCell();
    default: return nullptr;
  }
}

CMVProperty* CMVShape::GetSectionCell(int number, int section) {
  CMVGeometrySection* sec = GetSection(section);
  if (sec == nullptr) return nullptr;
  if (number == CMVGeometrySection::kVisibleNumber) return &sec->GetVisibleCell();
  if (number == CMVGeometrySection::kFilledNumber) return &sec->GetFilledCell();
  return nullptr;
}

int CMVShape::GetGeometryRowCount(int section) const {
  const CMVGeometrySection* sec = GetSection(section);
  return sec ? sec->GetSegmentCount() : 0;
}

bool CMVShape::IsGeometryCell(const CMVProperty* cell) const {
  for (const auto& section : m_sections) {
    if (cell == &section->GetVisibleCell() || cell == &section->GetFilledCell()) return true;
    for (int r = 0; r < section->GetSegmentCount(); ++r) {
      CMVSegment* row = section->GetSegment(r);
      for (const CMVProperty* c : {static_cast<const CMVProperty*>(row->GetXCell()), 
                                   static_cast<const CMVProperty*>(row->GetYCell()),
                                   static_cast<const CMVProperty*>(row->GetACell()),
                                   static_cast<const CMVProperty*>(row->GetBCell()),
                                   static_cast<const CMVProperty*>(row->GetCCell()),
                                   static_cast<const CMVProperty*>(row->GetDCell())}) {
        if (c != nullptr && c == cell) return true;
      }
    }
  }
  return false;
}

bool CMVShape::OnCellChanged(CMVProperty* cell) {
  // A moved shape's pins and move event and a moved line's ends and glue
  // cells, most of what comes here, are the placed object's alone: the
  // bases between would only hand them on.
  const CMVPlacement& p = Placement();
  if (cell == &p.pinX || cell == &p.pinY || IsEndGlueOrEventCell(cell)) return CMVPlaceObject::OnCellChanged(cell);
  if (cell != nullptr && cell->IsAuxiliary() && IsGeometryCell(cell)) {
    // The rows must be flattened again and the bounds follow.
    m_changeFlags |= kSizeChanged | kBoundsStale;
    return true;
  }
  const bool width = cell == &WidthCell();
  // Other cells, a row's among them, need nothing more here: searching the
  // rows for the cell would cost every move of every shape.
  if (!width && cell != &HeightCell()) return CMVArrowDrawPaint::OnCellChanged(cell);
  const auto sized = [this, cell, width]() __attribute__((noinline)) {
    (void)CMVArrowDrawPaint::OnCellChanged(cell);
    // Generated geometry formulas follow the frame; user formulas are left to
    // the dependency graph.
    for (const auto& section : m_sections) {
      for (int r = 0; r < section->GetSegmentCount(); ++r) {
        CMVSegment* row = section->GetSegment(r);
        const std::array<CMVDoubleProp*, 3> cells =
            width ? std::array<CMVDoubleProp*, 3>{row->GetXCell(), row->GetACell(), row->GetCCell()}
                  : std::array<CMVDoubleProp*, 3>{row->GetYCell(), row->GetBCell(), row->GetDCell()};
        for (CMVDoubleProp* c : cells) {
          if (c != nullptr && c->HasFormula() && c->IsGuarded()) PropagateCellChange(c);
        }
      }
    }
    return true;
  };
  return sized();
}

void CMVShape::RecompileFormulas(const mv::IPastedIdMap* ids) {
  CMVArrowDrawPaint::RecompileFormulas(ids);
  for (const auto& section : m_sections) section->RecompileFormulas(*this, nullptr);
}

bool CMVShape::AfterRecalc() {
  if ((m_changeFlags & kSizeChanged) != 0) RebuildGeometryCaches();
  return CMVArrowDrawPaint::AfterRecalc();
}

mv::IGeometryRow* CMVShape::GetGeometryRow(int section, int row) {
  CMVGeometrySection* sec = GetSection(section);
  return sec ? sec->GetSegment(row) : nullptr;
}

bool CMVShape::GetRowEllipse(int section, int row, double x, double y, double& aspect, double& angle) {
  const auto result = mv::EvaluateEllipseFunction(*this, m_sections, section + 1, row + 1, x, y);
  if (!result) return false;
  aspect = result->first;
  angle = result->second;
  return true;
}

// ---------------------------------------------------------------------------
// Caches and bounds

void CMVShape::RebuildGeometryCaches() {
  const double radius = GetCornersRoundingValue();
  if (IsVertexDrag(GetDragKind())) {
    for (const auto& section : m_sections) {
      if (!section->IsVisible()) continue;
      for (int r = 0; r < section->GetSegmentCount(); ++r) {
        CMVSegment* row = section->GetSegment(r);
        if (radius != 0 || (row->GetKindByte() & kEditedFlags) != 0) row->Flatten();
      }
    }
  } else {
    for (const auto& section : m_sections) section->RebuildPointCaches();
  }
  if (radius != 0) {
    for (const auto& section : m_sections) RoundCorners(*section, radius);
  }
}

void CMVShape::RoundCorners(CMVGeometrySection& section, double radius) {
  CMVSegment* start = section.GetSegment(0);
  if (start == nullptr) return;
  // The rounding edits vectors: it works on copies of the rows' points,
  // which the rows take back after.
  const std::span<const MVDPoint> startPoints = start->GetPoints();
  std::vector<MVDPoint> startPoint(startPoints.begin(), startPoints.end());
  std::vector<std::vector<MVDPoint>> rowPoints;
  std::vector<CMVSegment*> rounded;
  rowPoints.reserve(static_cast<std::size_t>(section.GetSegmentCount()));
  mv::SectionPolylines polylines;
  if (!startPoint.empty()) polylines.push_back(&startPoint);
  const bool closed = section.IsClosed(false);
  // Fillets are rebuilt from scratch: a row that no longer meets a straight
  // row at its end must not keep the old one.
  for (int r = 0; r < section.GetSegmentCount(); ++r) section.GetSegment(r)->ClearCornerRounding();
  CMVSegment* const savedLink = start->GetPrevious();
  if (closed) start->SetPrevious(section.GetLastSegment());
  for (int r = 1; r < section.GetSegmentCount(); ++r) {
    CMVSegment* row = section.GetSegment(r);
    if (row->GetRowKind() == mv::IGeometryRow::kSplineStart) {
      row->MutablePoints().clear();
      continue;
    }
    if (const std::span<const MVDPoint> points = row->GetPoints(); !points.empty()) {
      polylines.push_back(&rowPoints.emplace_back(points.begin(), points.end()));
      rounded.push_back(row);
    }
    (void)row->SetCornerRounding(radius);
  }
  start->SetPrevious(savedLink);
  RoundSectionCorners(polylines, closed);
  for (std::size_t i = 0; i < rounded.size(); ++i)
    rounded[i]->MutablePoints().assign(rowPoints[i].data(), rowPoints[i].data() + rowPoints[i].size());
  if (closed && !polylines.empty() && !polylines.back()->empty()) {
    start->MutablePoints().assign(1, polylines.back()->back());
  }
}

void CMVShape::GetGeometryBounds(MVDPoint& min, MVDPoint& max) const {
  for (const auto& section : m_sections)
    for (int r = 0; r < section->GetSegmentCount(); ++r) section->GetSegment(r)->GetBounds(min, max);
}

const CMVArrow& CMVShape::ArrowForNumber(std::int32_t number) {
  const std::int32_t index = number - 1;
  const auto& catalogue = ArrowCatalogue();
  return index >= 0 && index < kArrowCatalogueSize ? catalogue[static_cast<std::size_t>(index)] : catalogue[0];
}

void CMVShape::ExtendShapeDrawingBounds(MVDPoint& min, MVDPoint& max) {
  const std::int32_t begin = GetLineBegin(), end = GetLineEnd(), size = GetLineEndsSize();
  for (const auto& section : m_sections) {
    if (begin > 0) ExtendBoundsAtSectionEnd(ArrowForNumber(begin), min, max, *section, true, size);
    if (end > 0) ExtendBoundsAtSectionEnd(ArrowForNumber(end), min, max, *section, false, size);
  }
  ExtendDrawingBounds(min, max);
}

void CMVShape::RecalcBounds() {
  if (m_sections.empty()) {
    CMVArrowDrawPaint::RecalcBounds();
    return;
  }
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  GetGeometryBounds(min, max);
  m_frame = MVDRect(min.x, min.y, max.x, max.y);
  ExtendShapeDrawingBounds(min, max);
  m_extent = MVDRect(min.x, min.y, max.x, max.y);
}

// ---------------------------------------------------------------------------
// Drawing

void CMVShape::ReleaseDeviceCaches() {
  m_line.SetAttachment(nullptr);
  if (m_fill) m_fill->SetAttachment(nullptr);
  if (m_shadow) m_shadow->SetAttachment(nullptr);
}

bool CMVShape::AnySectionFilled() const {
  return std::any_of(m_sections.begin(), m_sections.end(), [](const auto& s) { return s->IsFilled(); });
}

bool CMVShape::PaintText(CMVTool& tool, int flags) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || !IsVisibleInTool(tool, 1)) return false;
  ReleaseDeviceCaches();
  {
    const mv::LayerLineColor layerColor(*this, dc->Palette());
    CMVBasePen* previous = dc->SelectPen(&m_line);
    DrawShadowInMode(tool, flags);
    DrawLines(tool, FillPaths(tool, flags), flags);
    dc->SelectPen(previous);
  }
  CMVArrowDrawPaint::PaintText(tool, flags);
  ReleaseDeviceCaches();
  return true;
}

void CMVShape::TraceOutline(CMVTool& tool, const CMVGeometrySection& section) {
  CMVPortDC& dc = *tool.GetDC();
  const double radius = GetCornersRoundingValue();
  const bool rounded = radius > 0;
  MVDPoint start = section.GetSegment(0)->GetPoints().front();
  const CMVSegment* last = section.GetLastSegment();
  if (rounded && section.IsClosed(false) && last->GetCornerRounding() && last->GetCornerRounding()->HasArc())
    start = last->GetCornerRounding()->GetArcEnd();
  dc.DocMoveTo(start.x, start.y, &tool, this);
  for (int r = 1; r < section.GetSegmentCount(); ++r) {
    CMVSegment* row = section.GetSegment(r);
    if (rounded && row->GetRowKind() == mv::IGeometryRow::kLine) {
      const CMVCornerRounding* fillet = row->GetCornerRounding();
      if (fillet != nullptr && fillet->HasArc()) {
        const MVDPoint arcBegin = fillet->GetArcBegin();
        dc.DocLineTo(arcBegin.x, arcBegin.y, &tool, this);
        dc.DocCircleArc(fillet->GetCentre().x, fillet->GetCentre().y, fillet->GetRadius(), fillet->GetStartAngle(),
                        fillet->GetSweep(), &tool, this);
      } else {
        const MVDPoint end = row->GetEndPoint();
        dc.DocLineTo(end.x, end.y, &tool, this);
      }
      continue;
    }
    dc.DrawGeometryRow(*row, &tool, this, radius);
  }
}

void CMVShape::TraceFilledSections(CMVTool& tool, bool plain) {
  CMVPortDC& dc = *tool.GetDC();
  for (const auto& section : m_sections) {
    if (!section->IsVisible() || !section->IsFilled() || section->GetSegment(0) == nullptr ||
        section->GetSegment(0)->GetPoints().empty())
      continue;
    if (!plain) {
      TraceOutline(tool, *section);
      continue;
    }
    const MVDPoint start = section->GetSegment(0)->GetPoints().front();
    dc.DocMoveTo(start.x, start.y, &tool, this);
    for (int r = 1; r < section->GetSegmentCount(); ++r)
      dc.DrawGeometryRow(*section->GetSegment(r), &tool, this, GetCornersRoundingValue());
  }
}

void CMVShape::DrawShadowInMode(CMVTool& tool, int mode) {
  if (mode != kDrawAll && mode != kDrawShadowOnly) return;
  FillShadow(tool);
  DrawLineShadow(tool);
}

void CMVShape::FillShadow(CMVTool& tool) {
  // A shadow to draw is not the defaults': the object made its own.
  if (!IsShadowVisible() || !IsFillVisible() || !AnySectionFilled()) return;
  CMVPropShadow& shadow = *m_shadow;
  CMVPortDC& dc = *tool.GetDC();
  const POINT saved = ShiftOriginByShadow(tool);
  if (shadow.pattern.GetLong() > 1) {
    const POINT origin = tool.DocToDevice(LocalToWorld(MVDPoint{0, 0}), true);
    if (origin.x % 8 != 0 || origin.y % 8 != 0)
      dc.SelectBrushAt(&shadow, origin.x % 8, origin.y % 8);
    else
      dc.SelectBrush(&shadow);
  } else {
    dc.SelectBrush(&shadow);
  }
  dc.BeginPath();
  TraceFilledSections(tool, true);
  dc.EndPath();
  dc.FillPath();
  dc.SelectBrush(nullptr);
  tool.SetDeviceOrigin(saved.x, saved.y);
}

void CMVShape::DrawLineShadow(CMVTool& tool) {
  const CMVPropShadow& shadow = ShadowGroup();
  if (shadow.IsEmpty() || m_line.IsEmpty() || FillGroup().pattern.GetLong() == 0) return;
  CMVPortDC& dc = *tool.GetDC();
  const MV_COLOR_STORAGE* palette = dc.Palette();
  CMVPen pen(m_line.linePattern.GetLong(), m_line.lineWeight.GetLong(), shadow.GetSecondRGB(palette), 0);
  CMVBasePen* previous = dc.SelectPen(&pen);
  const POINT saved = ShiftOriginByShadow(tool);
  const bool withArrows = GetLineBegin() != 0 || GetLineEnd() != 0;
  for (const auto& section : m_sections) {
    if (shadow.pattern.GetLong() == 1 && section->IsClosed(false)) continue;
    if (section->IsVisible() && section->IsFilled()) DrawSectionLine(tool, *section, withArrows);
  }
  tool.SetDeviceOrigin(saved.x, saved.y);
  dc.SelectPen(previous);
}

bool CMVShape::FillPaths(CMVTool& tool, int mode) {
  if (mode == kDrawShadowOnly || !IsFillVisible() || !AnySectionFilled()) return false;
  CMVPortDC& dc = *tool.GetDC();
  CMVPen pen(0, 1, m_line.GetRGB(dc.Palette()), 0);
  CMVBasePen* previous = dc.SelectPen(&pen);
  // The device brush is cached in the group drawn: a shape filled with the
  // defaults makes its own group here.
  CMVPropFill& fill = EditFill();
  const bool texture = (fill.fillColor.GetValue().GetCode() & kTextureFlag) != 0;
  if (fill.pattern.GetLong() > 1 || texture) {
    POINT origin = tool.DocToDevice(LocalToWorld(MVDPoint{0, 0}), true);
    if (!texture) {
      origin.x &= 7;
      origin.y &= 7;
    }
    dc.SetTextureAngle(AngleToWorld(0) - tool.m_rotation);
    if (origin.x != 0 || origin.y != 0)
      dc.SelectBrushAt(&fill, origin.x, origin.y);
    else
      dc.SelectBrush(&fill);
  } else {
    dc.SelectBrush(&fill);
  }
  dc.BeginPath();
  TraceFilledSections(tool, false);
  dc.EndPath();
  dc.FillPath();
  dc.SelectBrush(nullptr);
  dc.SelectPen(previous);
  // Filled sections take no arrowheads: a lone one's line is this outline.
  const CMVGeometrySection* only = m_sections.size() == 1 ? m_sections.front().get() : nullptr;
  return only != nullptr && only->IsVisible() && only->GetSegment(0) != nullptr &&
         !only->GetSegment(0)->GetPoints().empty();
}

void CMVShape::DrawLines(CMVTool& tool, bool outlineFilled, int mode) {
  if ((mode != kDrawAll && mode != kDrawNoShadow) || m_line.IsEmpty()) return;
  // The outline just filled strokes as it is, without being traced again.
  if (outlineFilled && tool.GetDC()->StrokeFilledPath()) return;
  const bool withArrows = GetLineBegin() != 0 || GetLineEnd() != 0;
  for (const auto& section : m_sections)
    if (section->IsVisible()) DrawSectionLine(tool, *section, withArrows);
}

void CMVShape::DrawSectionLine(CMVTool& tool, const CMVGeometrySection& section, bool withArrowheads) {
  CMVPortDC& dc = *tool.GetDC();
  if (section.GetSegmentCount() == 0) return;
  if (withArrowheads && !section.IsClosed(false) && !section.IsFilled()) {
    const double pageAngle = AngleToWorld(0);
    std::vector<MVDPoint>& buffer = PointBuffer();
    buffer.clear();
    bool splineStartSeen = false;
    for (int r = 0; r < section.GetSegmentCount(); ++r) {
      const CMVSegment* row = section.GetSegment(r);
      if (row->GetRowKind() == mv::IGeometryRow::kSplineStart) {
        if (splineStartSeen) continue;
        splineStartSeen = true;
      }
      for (const MVDPoint& p : row->GetPoints()) {
        MVDPoint q = LocalToWorld(p);
        tool.DocToDevicePrecise(q, true);
        if (!buffer.empty() && buffer.back().x == q.x && buffer.back().y == q.y) continue;
        buffer.push_back(q);
      }
    }
    if (buffer.empty()) return;
    const int whole = static_cast<int>(buffer.size());
    const MVDPoint first = buffer.front(), last = buffer.back();
    int count = whole;
    dc.DrawArrowheads(buffer.data(), count, std::max(GetLineBegin(), 0), std::max(GetLineEnd(), 0),
                      GetLineEndsSize(), pageAngle);
    const bool cut = count != whole || buffer.front().x != first.x || buffer.front().y != first.y ||
                     buffer[static_cast<std::size_t>(count) - 1].x != last.x ||
                     buffer[static_cast<std::size_t>(count) - 1].y != last.y;
    if (cut) {
      // The heads cut the line back: it ends under them, not at their tips.
      if (count < 2) return;
      dc.BeginPath();
      for (int i = 0; i < count; ++i) {
        const MVDPoint local = WorldToLocal(tool.DeviceToDocPoint(buffer[static_cast<std::size_t>(i)], true));
        if (i == 0) dc.DocMoveTo(local.x, local.y, &tool, this); else dc.DocLineTo(local.x, local.y, &tool, this);
      }
      dc.EndPath();
      dc.StrokePath();
      return;
    }
  }
  dc.BeginPath();
  if (section.GetSegment(0)->GetPoints().empty()) {
    dc.EndPath();
    dc.StrokePath();
    return;
  }
  TraceOutline(tool, section);
  dc.EndPath();
  dc.StrokePath();
}
