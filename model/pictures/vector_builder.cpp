// The building operations of CMVVectorFormat: drawing calls become
// well-formed shapes (opened on the first call, repeating every attribute
// set so far, split when an attribute changes after geometry, dropped when
// empty).
#include <cassert>
#include <type_traits>

#include "model/pictures/vector_build_state.h"
#include "model/pictures/vector_format.h"

using mv::VFBuildState;

MVDPoint CMVVectorFormat::Map(MVDPoint p) const {
  return {p.x * m_scale + m_origin.x, p.y * m_scale + m_origin.y};
}

void CMVVectorFormat::BeginBuild() {
  assert(!m_build && "build states do not nest");
  m_build = std::make_unique<VFBuildState>();
}

void CMVVectorFormat::EndBuild() {
  if (!m_build) return;
  CloseGroupStroked();
  if (m_build->inShape) EndShape();
  m_build.reset();
}

std::int32_t CMVVectorFormat::Append(std::unique_ptr<VF_RECORD> record) {
  m_records.push_back(std::move(record));
  return static_cast<std::int32_t>(m_records.size() - 1);
}

void CMVVectorFormat::EraseFrom(std::size_t position) {
  VFBuildState& b = *m_build;
  for (std::size_t i = position; i < m_records.size(); ++i) {
    const VF_RECORD* r = m_records[i].get();
    if (r == b.penRecord) b.penRecord = nullptr;
    if (r == b.brushRecord) b.brushRecord = nullptr;
    if (r == b.shadowRecord) b.shadowRecord = nullptr;
    if (r == b.textColorsRecord) b.textColorsRecord = nullptr;
  }
  m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(position), m_records.end());
  const auto pos = static_cast<std::int32_t>(position);
  if (b.groupBegin >= pos) {
    b.groupBegin = -1;
    b.inGroup = false;
  }
  if (b.pathBegin >= pos) {
    b.pathBegin = -1;
    b.inPath = false;
  }
  if (b.pathEnd >= pos) b.pathEnd = -1;
}

bool CMVVectorFormat::HasRecordAfterShapeBegin(std::int32_t type) const {
  const std::int32_t begin = m_build->shapeBegin;
  if (begin < 0) return false;
  for (std::size_t i = static_cast<std::size_t>(begin) + 1; i < m_records.size(); ++i)
    if (m_records[i]->GetType() == type) return true;
  return false;
}

void CMVVectorFormat::BeginShape() {
  VFBuildState& b = *m_build;
  b.shapeBegin = Append(std::make_unique<VF_SBEGIN>());
  b.inShape = true;
  b.content = VFBuildState::kNothing;
  auto emit = [this](const auto& value, auto*& record) {
    auto copy = std::make_unique<std::remove_cvref_t<decltype(value)>>();
    copy->CopyFrom(value);
    record = copy.get();
    Append(std::move(copy));
  };
  if (b.penSet) emit(b.pen, b.penRecord);
  if (b.brushSet) emit(b.brush, b.brushRecord);
  if (b.shadowSet) emit(b.shadow, b.shadowRecord);
  if (b.textColorsSet) emit(b.textColors, b.textColorsRecord);
}

void CMVVectorFormat::EndShape() {
  VFBuildState& b = *m_build;
  if (!b.inShape) return;
  const bool empty = b.content == VFBuildState::kNothing ||
                     (b.content == VFBuildState::kGeometry && !HasRecordAfterShapeBegin(kVFGroupBegin));
  if (empty)
    EraseFrom(static_cast<std::size_t>(b.shapeBegin));
  else
    Append(std::make_unique<VF_SEND>());
  b.inShape = false;
  b.geometryBegun = false;
  b.shapeBegin = -1;
}

void CMVVectorFormat::BeginGroup() {
  VFBuildState& b = *m_build;
  b.groupBegin = Append(std::make_unique<VF_GBEGIN>());
  b.inGroup = true;
  b.geometryBegun = true;
  b.content = VFBuildState::kGeometry;
}

void CMVVectorFormat::EndGroup(bool fill, bool stroke, bool endShape) {
  VFBuildState& b = *m_build;
  if (!b.inGroup) {
    Append(std::make_unique<VF_ASSERT>("EndGeometry"));
    return;
  }
  const auto begin = static_cast<std::size_t>(b.groupBegin);
  const std::size_t after = m_records.size() - begin - 1;
  if (after <= 1) {
    // A lone start point or nothing: the group disappears.
    EraseFrom(begin);
    b.inGroup = false;
    b.groupBegin = -1;
    return;
  }
  Append(std::make_unique<VF_GEND>());
  auto& group = static_cast<VF_GBEGIN&>(*m_records[begin]);
  group.m_filled = b.inPath ? 0 : fill;
  group.m_stroked = b.inPath ? 0 : stroke;
  b.inGroup = false;
  b.groupBegin = -1;
  if (endShape) EndShape();
}

void CMVVectorFormat::CloseGroupStroked() {
  if (m_build->inGroup) EndGroup(false, true, false);
}

void CMVVectorFormat::EnsureGroupAtCurrentPoint() {
  VFBuildState& b = *m_build;
  if (!b.inShape) BeginShape();
  if (!b.inGroup) {
    BeginGroup();
    // Already in output coordinates: not mapped again.
    Append(std::make_unique<VF_GSTART>(b.current));
  }
}

void CMVVectorFormat::MoveTo(MVDPoint p) {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  CloseGroupStroked();
  if (!b.inShape) BeginShape();
  BeginGroup();
  b.current = Map(p);
  Append(std::make_unique<VF_GSTART>(b.current));
}

void CMVVectorFormat::LineTo(MVDPoint p) {
  assert(m_build && "building operations need BeginBuild");
  EnsureGroupAtCurrentPoint();
  m_build->current = Map(p);
  Append(std::make_unique<VF_LINE>(m_build->current));
}

void CMVVectorFormat::ArcTo(const VF_ARC& arc) {
  assert(m_build && "building operations need BeginBuild");
  EnsureGroupAtCurrentPoint();
  auto copy = std::make_unique<VF_ARC>(arc);
  copy->m_p1 = Map(arc.m_p1);
  copy->m_p2 = Map(arc.m_p2);
  Append(std::move(copy));
}

void CMVVectorFormat::SplineTo(const VF_SPLINE& spline) {
  assert(m_build && "building operations need BeginBuild");
  EnsureGroupAtCurrentPoint();
  auto copy = std::make_unique<VF_SPLINE>(spline);
  for (MVDPoint& p : copy->m_p) p = Map(p);
  Append(std::move(copy));
}

void CMVVectorFormat::BeginGeometry() {
  assert(m_build && "building operations need BeginBuild");
  if (!m_build->inShape) BeginShape();
  BeginGroup();
}

void CMVVectorFormat::EndGeometry(bool fill, bool stroke, bool endShape) {
  assert(m_build && "building operations need BeginBuild");
  EndGroup(fill, stroke, endShape);
}

void CMVVectorFormat::RestartShape() {
  assert(m_build && "building operations need BeginBuild");
  CloseGroupStroked();
  EndShape();
  BeginShape();
}

void CMVVectorFormat::CloseShape() {
  assert(m_build && "building operations need BeginBuild");
  CloseGroupStroked();
  EndShape();
}

void CMVVectorFormat::DrawText(const VF_FONT& font, std::unique_ptr<VF_TEXT> text) {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  CloseGroupStroked();
  EndShape();
  BeginShape();
  b.content = VFBuildState::kText;
  if (!(font == b.font)) {
    b.font.CopyFrom(font);
    auto copy = std::make_unique<VF_FONT>();
    copy->CopyFrom(font);
    Append(std::move(copy));
  }
  Append(std::move(text));
  EndShape();
}

void CMVVectorFormat::DrawRaster(std::unique_ptr<VF_RASTER> raster) {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  if (b.geometryBegun) CloseGroupStroked();
  EndShape();
  BeginShape();
  raster->m_p1 = Map(raster->m_p1);
  raster->m_p2 = Map(raster->m_p2);
  Append(std::move(raster));
  b.content = VFBuildState::kRaster;
  EndShape();
}

void CMVVectorFormat::BeginPath() {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  if (b.inGroup) EndGroup(false, false, false);
  EndShape();
  BeginShape();
  b.pathBegin = Append(std::make_unique<VF_PATH_BEGIN>());
  b.pathEnd = -1;
  b.inPath = true;
}

void CMVVectorFormat::EndPath() {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  if (!b.inPath) return;
  b.inPath = false;
  if (!m_records.empty() && m_records.back()->GetType() == kVFPathBegin) {
    m_records.pop_back();
    b.pathBegin = -1;
    b.pathEnd = -1;
    return;
  }
  if (b.inGroup) EndGroup(false, false, false);
  b.pathEnd = Append(std::make_unique<VF_PATH_END>());
}

void CMVVectorFormat::PaintPath(bool stroke, bool fill) {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  if (b.pathBegin < 0) return;
  // A path split over several shapes takes the current pen and brush into
  // the shape where it began.
  auto insertBeforePath = [&](const VF_RECORD& value) {
    m_records.insert(m_records.begin() + b.pathBegin, value.Clone());
    for (std::int32_t* pos : {&b.shapeBegin, &b.groupBegin, &b.pathEnd})
      if (*pos > b.pathBegin) ++*pos;
    ++b.pathBegin;
  };
  const bool split = b.shapeBegin >= 0 && b.pathBegin < b.shapeBegin;
  if (stroke && split) insertBeforePath(b.pen);
  if (fill && split) insertBeforePath(b.brush);
  for (std::size_t i = static_cast<std::size_t>(b.pathBegin); i < m_records.size(); ++i) {
    VF_RECORD& r = *m_records[i];
    if (r.GetType() == kVFPathEnd) break;
    if (r.GetType() == kVFGroupBegin) {
      auto& g = static_cast<VF_GBEGIN&>(r);
      g.m_filled = fill;
      g.m_stroked = stroke;
    }
  }
  b.pathBegin = -1;
}

template <typename R, typename Apply>
void CMVVectorFormat::SetAttribute(R& value, R*& record, bool& isSet, Apply apply, bool unchanged) {
  assert(m_build && "building operations need BeginBuild");
  VFBuildState& b = *m_build;
  if (isSet && unchanged) return;
  if (b.geometryBegun) {
    CloseGroupStroked();
    EndShape();
  }
  if (!b.inShape) BeginShape();
  if (record == nullptr || !HasRecordAfterShapeBegin(value.GetType())) {
    auto copy = std::make_unique<R>();
    copy->CopyFrom(value);
    record = copy.get();
    Append(std::move(copy));
  }
  isSet = true;
  apply(*record);
  apply(value);
}

void CMVVectorFormat::SetPenColor(const MV_COLOR& color) {
  VFBuildState& b = *m_build;
  SetAttribute(b.pen, b.penRecord, b.penSet, [&](VF_PEN& p) { p.m_color = color; },
               b.pen.m_color.GetCode() == color.GetCode());
}

void CMVVectorFormat::SetPenStyle(std::int32_t style) {
  VFBuildState& b = *m_build;
  SetAttribute(b.pen, b.penRecord, b.penSet, [&](VF_PEN& p) { p.m_style = style; }, b.pen.m_style == style);
}

void CMVVectorFormat::SetPenWidth(std::int32_t width) {
  VFBuildState& b = *m_build;
  SetAttribute(b.pen, b.penRecord, b.penSet, [&](VF_PEN& p) { p.m_width = width; }, b.pen.m_width == width);
}

void CMVVectorFormat::SetBrushForeColor(const MV_COLOR& color) {
  VFBuildState& b = *m_build;
  SetAttribute(b.brush, b.brushRecord, b.brushSet, [&](VF_BRUSH& r) { r.m_foreColor = color; },
               b.brush.m_foreColor.GetCode() == color.GetCode());
}

void CMVVectorFormat::SetBrushBackColor(const MV_COLOR& color) {
  VFBuildState& b = *m_build;
  SetAttribute(b.brush, b.brushRecord, b.brushSet, [&](VF_BRUSH& r) { r.m_backColor = color; },
               b.brush.m_backColor.GetCode() == color.GetCode());
}

void CMVVectorFormat::SetBrushPattern(std::int32_t pattern) {
  VFBuildState& b = *m_build;
  SetAttribute(b.brush, b.brushRecord, b.brushSet, [&](VF_BRUSH& r) { r.m_pattern = pattern; },
               b.brush.m_pattern == pattern);
}

void CMVVectorFormat::SetTextColor(const MV_COLOR& color) {
  VFBuildState& b = *m_build;
  SetAttribute(b.textColors, b.textColorsRecord, b.textColorsSet,
               [&](VF_TEXTCOLORS& r) { r.m_textColor = color; }, b.textColors.m_textColor.GetCode() == color.GetCode());
}

void CMVVectorFormat::SetTextBackColor(const MV_COLOR& color) {
  VFBuildState& b = *m_build;
  SetAttribute(b.textColors, b.textColorsRecord, b.textColorsSet,
               [&](VF_TEXTCOLORS& r) { r.m_backColor = color; }, b.textColors.m_backColor.GetCode() == color.GetCode());
}
