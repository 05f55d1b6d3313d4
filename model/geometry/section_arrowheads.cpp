// Section-level arrowhead operations over the head operations of core/dc.
#include "model/geometry/section_arrowheads.h"

#include "core/dc/arrowhead.h"
#include "model/geometry/geometry_section.h"

MVDPoint mv::SectionTip(const CMVGeometrySection& section, bool atBegin) {
  const CMVSegment* row = atBegin ? section.GetSegment(0) : section.GetLastSegment();
  return row ? row->GetEndPoint() : MVDPoint{};
}

std::vector<std::vector<MVDPoint>> mv::SectionPolylinesAfterStart(const CMVGeometrySection& section) {
  std::vector<std::vector<MVDPoint>> polylines;
  for (int i = 1; i < section.GetSegmentCount(); ++i) {
    const std::span<const MVDPoint> points = section.GetSegment(i)->GetPoints();
    polylines.emplace_back(points.begin(), points.end());
  }
  return polylines;
}

void ExtendBoundsAtSectionEnd(const CMVArrow& arrow, MVDPoint& min, MVDPoint& max, const CMVGeometrySection& section,
                              bool atBegin, int sizeIndex) {
  arrow.ExtendBoundsAtTip(min, max, mv::SectionTip(section, atBegin), sizeIndex);
}

double GetHeadAngleAtSectionEnd(const CMVArrow& arrow, const CMVGeometrySection& section, bool atBegin,
                                int sizeIndex, double defaultAngle) {
  if (section.GetSegmentCount() < 2) return 0;
  std::vector<MVDPoint> points{section.GetSegment(0)->GetEndPoint()};
  for (int i = 1; i < section.GetSegmentCount(); ++i) {
    const std::span<const MVDPoint> rowPoints = section.GetSegment(i)->GetPoints();
    points.insert(points.end(), rowPoints.begin(), rowPoints.end());
  }
  return arrow.HeadAngleOnPoints(points.data(), static_cast<int>(points.size()), atBegin, sizeIndex, defaultAngle);
}

void ExtendBoundsByPlacedHead(const CMVArrow& arrow, MVDPoint& min, MVDPoint& max, const CMVGeometrySection& section,
                              bool atBegin, int sizeIndex, double defaultAngle,
                              const mv::PointTransformer* transformer) {
  const double angle = GetHeadAngleAtSectionEnd(arrow, section, atBegin, sizeIndex, defaultAngle);
  arrow.ExtendBoundsByPlacedHead(min, max, mv::SectionTip(section, atBegin), angle, sizeIndex, transformer);
}

int FindAttachOnSection(const CMVArrow& arrow, const CMVGeometrySection& section, MVDPoint tip, MVDPoint& result,
                        int sizeIndex) {
  if (section.GetSegmentCount() < 1) return -1;
  return arrow.FindCrossingForward(mv::SectionPolylinesAfterStart(section), mv::SectionTip(section, true), tip,
                                   result, sizeIndex);
}

bool HitTestAtSectionEnd(const CMVArrow& arrow, double tolerance, MVDPoint point, const CMVGeometrySection& section,
                         bool atBegin, int sizeIndex) {
  if (section.GetSegmentCount() < 1) return false;
  return arrow.HitTestOnPolylines(tolerance, point, mv::SectionTip(section, atBegin),
                                  mv::SectionPolylinesAfterStart(section), mv::SectionTip(section, true), sizeIndex);
}
