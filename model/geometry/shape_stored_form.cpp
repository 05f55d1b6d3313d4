// The shape's geometry in the native stored form: the section count; per
// section its Visible and Filled cells, its row count and per row the kind
// byte (an int32 in files of the earlier generation) and the row's cells;
// then the spline creation parameter and points.
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/object_stream.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/row_kinds_internal.h"

namespace {

// Each section holds at least its two cells and a row count, each row a
// kind byte and two doubles: larger counts cannot be in the data.
constexpr std::size_t kMinSectionBytes = 2 + 4;
constexpr std::size_t kMinRowBytes = 1 + 2 * 8;

// An empty row of the stored kind, of which only the low byte counts; none
// for a kind without a row class and when memory runs out, as the segment
// factory answers.
std::unique_ptr<CMVSegment> StoredRowOfKind(std::int32_t kind) {
  try {
    return mv::MakeRowOfKind(static_cast<int>(static_cast<std::uint32_t>(kind) & 0xFFu));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

mv::Status ReadStoredSection(mv::ObjectStream& ar, CMVGeometrySection& section) {
  if (mv::Status s = section.GetVisibleCell().Serialize(ar); !s.ok()) return s;
  if (mv::Status s = section.GetFilledCell().Serialize(ar); !s.ok()) return s;
  const std::uint32_t rows = ar.In().U32();
  if (mv::Status s = ar.Check(); !s.ok()) return s;
  if (rows > ar.In().Remaining() / kMinRowBytes) return mv::Error{"geometry row count past the end of the data"};
  // Growing row by row cost a box's section four allocations; the room
  // (a pointer a row) is less than the bytes the rows were checked against.
  section.ReserveSegments(rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::int32_t kind = ar.IsEarlierGeneration() ? ar.In().I32() : ar.In().U8();
    if (mv::Status s = ar.Check(); !s.ok()) return s;
    // Every path begins at a start row: the drawing and editing code rely on it.
    if (r == 0 && kind != mv::IGeometryRow::kStart) return mv::Error{"geometry section not beginning with a start row"};
    std::unique_ptr<CMVSegment> owned = StoredRowOfKind(kind);
    if (owned == nullptr) return mv::Error{"geometry row of unknown kind " + std::to_string(kind)};
    if (mv::Status s = owned->SerializeCells(ar); !s.ok()) return s;
    section.AppendSegment(std::move(owned));
  }
  return mv::Status::Ok();
}

}  // namespace

mv::Status CMVShape::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVArrowDrawPaint::Serialize(ar); !s.ok()) return s;
  if (!ar.IsLoading()) {
    ar.Out().U32(static_cast<std::uint32_t>(m_sections.size()));
    for (const auto& section : m_sections) {
      if (mv::Status s = section->GetVisibleCell().Serialize(ar); !s.ok()) return s;
      if (mv::Status s = section->GetFilledCell().Serialize(ar); !s.ok()) return s;
      ar.Out().U32(static_cast<std::uint32_t>(section->GetSegmentCount()));
      for (int r = 0; r < section->GetSegmentCount(); ++r) {
        CMVSegment& row = *section->GetSegment(r);
        if (ar.IsEarlierGeneration()) {
          ar.Out().I32(row.GetRowKind());
        } else {
          ar.Out().U8(static_cast<std::uint8_t>(row.GetRowKind()));
        }
        if (mv::Status s = row.SerializeCells(ar); !s.ok()) return s;
      }
    }
    const std::vector<MVDPoint>& points = ReadSplineInfo().GetPoints();
    ar.Out().I32(ReadSplineInfo().GetParameter());
    ar.Out().U32(static_cast<std::uint32_t>(points.size()));
    for (const MVDPoint& point : points) {
      ar.Out().F64(point.x);
      ar.Out().F64(point.y);
    }
    return mv::Status::Ok();
  }

  const std::uint32_t sections = ar.In().U32();
  if (mv::Status s = ar.Check(); !s.ok()) return s;
  if (sections > ar.In().Remaining() / kMinSectionBytes) return mv::Error{"section count past the end of the data"};
  DeleteAllSections();
  for (std::uint32_t i = 0; i < sections; ++i) {
    m_sections.push_back(std::make_unique<CMVGeometrySection>());
    if (mv::Status s = ReadStoredSection(ar, *m_sections.back()); !s.ok()) return s;
  }
  const std::int32_t parameter = ar.In().I32();
  const std::uint32_t count = ar.In().U32();
  if (mv::Status s = ar.Check(); !s.ok()) return s;
  if (count > ar.In().Remaining() / 16) return mv::Error{"spline point count past the end of the data"};
  std::vector<MVDPoint> points(count);
  for (MVDPoint& point : points) {
    point.x = ar.In().F64();
    point.y = ar.In().F64();
  }
  if (mv::Status s = ar.Check(); !s.ok()) return s;
  // A shape read without spline points or smoothing makes no record.
  if (HasSplineInfo() || !points.empty() || parameter != CMVCreateSplineInfo::kDefaultParameter) {
    SplineInfo().SetPoints(points.data(), static_cast<int>(points.size()));
    SplineInfo().SetParameter(parameter);
  }
  RebuildGeometryCaches();
  RecalcBounds();
  return mv::Status::Ok();
}
