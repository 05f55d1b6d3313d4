// Empty geometry segments by stored kind code, for the document readers.
// The segment classes live in the geometry model above the core and register
// their creators here at start-up; a kind without a creator answers none.
#pragma once

#include <cstdint>
#include <memory>

class CMVObject;

namespace mv {

// Makes an empty segment answering `kind`, with no owner and no previous
// segment; the arc kinds 4 and 8 come with their arc part, control point
// (0, 0).
using SegmentCreator = std::unique_ptr<CMVObject> (*)(int kind);

// Installs the creator of one kind: 1 start, 2 line, 4 circular arc, 8
// elliptic arc, 16 spline segment, 32 spline start. Other kinds are refused
// (false). A null creator removes the registration.
bool RegisterSegmentCreator(int kind, SegmentCreator creator);

}  // namespace mv

// A new segment of `kind` (only its low 8 bits count), owned by the caller;
// none for kinds outside the table, kinds without a creator, and when memory
// runs out. Other errors of a segment's construction reach the caller.
std::unique_ptr<CMVObject> CreateSegmentOfKind(std::int32_t kind);
