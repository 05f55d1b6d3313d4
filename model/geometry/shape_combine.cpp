// The geometry work of Combine, Join and Separate: copying the sections of
// other shapes into this one (as they are, or chained onto open paths whose
// ends meet) and making one shape of a single section.
#include <cfloat>

#include "core/dc/mv_tool.h"
#include "model/geometry/mv_shape.h"

namespace {
constexpr double kCoincide = 0.0001;
}  // namespace

void CMVShape::TakeStyleFrom(CMVShape& source, bool placement) {
  if (placement)
    (void)CMVArrowDrawPaint::CopyFrom(source);
  else
    CMVArrowDrawPaint::CopyPropertiesFrom(source);
  CMVArrowDrawPaint::RecompileFormulas(nullptr);
}

void CMVShape::CombineFrom(CMVShape& source) {
  if (m_sections.empty()) TakeStyleFrom(source, true);
  for (const auto& section : source.m_sections) {
    std::unique_ptr<CMVGeometrySection> copy = section->Clone();
    if (copy == nullptr) continue;
    CMVGeometrySection& added = *copy;
    m_sections.push_back(std::move(copy));
    added.TransferToOwner(*this, source);
    if (added.GetSegmentCount() >= 2 && section->IsClosed(false))
      (void)added.GetLastSegment()->BindEndToVertex(*this, GetSectionCount() - 1, 0);
  }
  RebuildGeometryCaches();
  RecalcBounds();
}

void CMVShape::JoinFrom(CMVShape& source, const CMVTool& tool) {
  if (m_sections.empty()) TakeStyleFrom(source, true);
  for (const auto& section : source.m_sections) {
    std::unique_ptr<CMVGeometrySection> copy = section->Clone();
    if (copy == nullptr) continue;
    const auto addAsNew = [&] {
      m_sections.push_back(std::move(copy));
      m_sections.back()->TransferToOwner(*this, source);
      CloseIfEndsCoincide(GetSectionCount() - 1);
    };
    if (m_sections.empty() || copy->EndsCoincide(kCoincide) || copy->GetSegmentCount() == 0) {
      addAsNew();
      continue;
    }
    const MVDPoint s = WorldToLocal(source.LocalToWorld(copy->GetSegment(0)->GetEndPoint()));
    const MVDPoint e = WorldToLocal(source.LocalToWorld(copy->GetLastSegment()->GetEndPoint()));
    bool joined = false;
    for (int m = 0; m < GetSectionCount() && !joined; ++m) {
      CMVGeometrySection& path = *m_sections[static_cast<std::size_t>(m)];
      if (path.EndsCoincide(kCoincide)) continue;
      // Which end of the copy meets which end of the path, and whether the
      // copy must run the other way first.
      bool reverse = false, append = false;
      if (path.IsEndNear(tool, s.x, s.y)) {
        append = true;
      } else if (path.IsStartNear(tool, e.x, e.y)) {
      } else if (path.IsEndNear(tool, e.x, e.y)) {
        reverse = append = true;
      } else if (path.IsStartNear(tool, s.x, s.y)) {
        reverse = true;
      } else {
        continue;
      }
      if (reverse) copy->Reverse();
      copy->TransferToOwner(*this, source);
      if (append)
        copy->AppendTo(path);
      else
        copy->PrependTo(path);
      copy.reset();
      CloseIfEndsCoincide(m);
      joined = true;
    }
    if (!joined) addAsNew();
  }
  RebuildGeometryCaches();
  RecalcBounds();
}

std::unique_ptr<CMVShape> CMVShape::SeparateSection(CMVPaintOwner& container, int index) {
  CMVGeometrySection* section = GetSection(index);
  if (section == nullptr || container.GetDocument() == nullptr) return nullptr;
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  for (int r = 0; r < section->GetSegmentCount(); ++r) section->GetSegment(r)->GetBounds(min, max);
  if (min.x > max.x) return nullptr;
  const double w = max.x - min.x, h = max.y - min.y;
  const MVDPoint centre = LocalToParent(MVDPoint{(min.x + max.x) / 2, (min.y + max.y) / 2});
  std::unique_ptr<CMVShape> shape =
      CreateInRect(&container, container.NewObjectId(), centre.x, centre.y, w, h);
  (void)shape->RotateToNoUndo(GetAngle());
  shape->TakeStyleFrom(*this, false);
  shape->DeleteAllSections();
  std::unique_ptr<CMVGeometrySection> copy = section->Clone();
  CMVGeometrySection& added = *copy;
  shape->m_sections.push_back(std::move(copy));
  added.TransferToOwner(*shape, *this);
  if (added.GetSegmentCount() >= 2 && section->IsClosed(false))
    (void)added.GetLastSegment()->BindEndToVertex(*shape, 0, 0);
  shape->RebuildGeometryCaches();
  shape->RecalcBounds();
  return shape;
}
