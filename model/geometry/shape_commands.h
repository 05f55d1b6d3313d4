// The undo commands of a shape's geometry structure: frames (52), rows
// inserted and removed (53-55, 57) and sections removed and inserted (58,
// 60, 61), with the document's replay of them. Every cell a structural edit
// changes is saved by a cell command of its own, so replaying one of these
// only moves rows and sections back; the inverse goes to the given recorder.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mv_command.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"

class CMVUndoManager;

namespace mv::shape_cmd {
inline constexpr int kFrame = 52;
inline constexpr int kRowInserted = 53;
inline constexpr int kRowRemoved = 54;
inline constexpr int kLastRowRemoved = 55;
inline constexpr int kTableRowInserted = 57;
inline constexpr int kSectionRemoved = 58;
inline constexpr int kLastSectionRemoved = 60;
inline constexpr int kSectionInserted = 61;
inline constexpr int kSplineInfo = 297;
}  // namespace mv::shape_cmd

// 53 and 57: a row went into a section. `position` is the value the caller
// asked for; `row` the index the row took.
struct MVRowInsertRecord final : MVCommandRecord {
  MVRowInsertRecord(std::int32_t s, std::int32_t p, bool a, std::int32_t r)
      : section(s), position(p), adjust(a ? 1 : 0), row(r) {}
  std::int32_t section;
  std::int32_t position;
  std::uint8_t adjust;
  std::int32_t row;
};

// 54 and 55: a row taken out of a section, kept alive here. The replay
// moves the row out of the record, so a detached record frees only a row
// that was never put back.
struct MVRowRemoveRecord final : MVCommandRecord {
  MVRowRemoveRecord(std::int32_t s, std::unique_ptr<CMVSegment> r, std::int32_t p, bool a, std::int32_t i)
      : section(s), segment(std::move(r)), position(p), adjust(a ? 1 : 0), row(i) {}
  std::int32_t section;
  std::unique_ptr<CMVSegment> segment;
  std::int32_t position;  // the row before (0 for row 0), or INT_MAX for the last row
  std::uint8_t adjust;
  std::int32_t row;       // the index the row had
};

// 58 and 60: a section taken out of the shape, kept alive here; 61: a section
// inserted (the index asked for in the command's value, `at` where it went).
struct MVSectionRecord final : MVCommandRecord {
  MVSectionRecord(std::int32_t i, std::unique_ptr<CMVGeometrySection> s, std::int32_t a)
      : index(i), section(std::move(s)), at(a) {}
  std::int32_t index;
  std::unique_ptr<CMVGeometrySection> section;  // null for 61
  std::int32_t at;
};

namespace mv {
// Command types ApplyShapeGeometryCommand handles.
bool IsShapeGeometryCommand(int type);
// Puts back what the command saved on its shape; the inverse goes to
// `inverse` when given. False for other types, a target that is no shape, or
// a record whose row or section is gone or no longer fits.
bool ApplyShapeGeometryCommand(CMVCommand& command, CMVUndoManager* inverse);
}  // namespace mv
