// Arrowheads at the ends of a geometry section: the section is flattened (its
// start point, then the point caches of its rows) and handed to the head's
// polyline operations. Tips and points are in the shape's local space.
#pragma once

#include <vector>

#include "core/geometry.h"

class CMVArrow;
class CMVGeometrySection;
namespace mv {
class PointTransformer;
}

// Quick, direction-free estimate of the head at the begin (end) of the section.
void ExtendBoundsAtSectionEnd(const CMVArrow& arrow, MVDPoint& min, MVDPoint& max, const CMVGeometrySection& section,
                              bool atBegin, int sizeIndex);
// The angle of the head at that end; 0 for a section of fewer than two rows.
double GetHeadAngleAtSectionEnd(const CMVArrow& arrow, const CMVGeometrySection& section, bool atBegin,
                                int sizeIndex, double defaultAngle);
// Grows the box by every outline point of the head as placed, mapped to the
// page when a transformer is given.
void ExtendBoundsByPlacedHead(const CMVArrow& arrow, MVDPoint& min, MVDPoint& max, const CMVGeometrySection& section,
                              bool atBegin, int sizeIndex, double defaultAngle, const mv::PointTransformer* transformer);
// Crossing of the head's circle around `tip` with the section walked from its
// start: the 1-based number of the row polyline holding it (counted from the
// second row), or -1.
int FindAttachOnSection(const CMVArrow& arrow, const CMVGeometrySection& section, MVDPoint tip, MVDPoint& result,
                        int sizeIndex);
// Whether `point` hits the head at the begin (end) of the section.
bool HitTestAtSectionEnd(const CMVArrow& arrow, double tolerance, MVDPoint point, const CMVGeometrySection& section,
                         bool atBegin, int sizeIndex);

namespace mv {
// The section's start point (begin) or its last row's end point (end).
MVDPoint SectionTip(const CMVGeometrySection& section, bool atBegin);
// The point caches of the rows from the second on.
std::vector<std::vector<MVDPoint>> SectionPolylinesAfterStart(const CMVGeometrySection& section);
}  // namespace mv
