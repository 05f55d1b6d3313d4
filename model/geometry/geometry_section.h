// CMVGeometrySection: one path of a shape's geometry. It owns its rows (a
// start row, then line, arc, elliptic-arc and spline rows), keeps their
// previous-row links and row numbers consistent through every edit, answers
// whether the path is closed, and offers the path-level edits that drawing
// tools, script path commands and vertex editing are built from.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/property_cells.h"
#include "model/geometry/mv_segment.h"

class CMVTool;
class CMVUndoManager;

namespace mv {
class IGeometryOwner;
}

class CMVGeometrySection {
 public:
  static constexpr int kAppend = INT_MAX;  // index of InsertSegment and RemoveSegment: the last position
  static constexpr int kVisibleNumber = 20;
  static constexpr int kFilledNumber = 21;
  static constexpr std::int32_t kOpenBegin = 0x200;  // hit kind bit: the open path's first vertex
  static constexpr std::int32_t kOpenEnd = 0x400;    // hit kind bit: its last vertex

  CMVGeometrySection();
  CMVGeometrySection(const CMVGeometrySection&) = delete;
  CMVGeometrySection& operator=(const CMVGeometrySection&) = delete;
  ~CMVGeometrySection();

  [[nodiscard]] std::unique_ptr<CMVGeometrySection> Clone() const;
  // Copies of the source's rows (relinked among themselves) and both cells.
  void CopyFrom(const CMVGeometrySection& source);
  void DeleteAllSegments();

  bool IsVisible() const { return m_visible.GetByte() != 0; }
  bool IsFilled() const { return m_filled.GetByte() != 0; }
  // Direct stores: no undo, no notices.
  void SetFilledValue(std::uint8_t value) { m_filled.SetByte(value); }
  void SetVisibleValue(std::uint8_t value) { m_visible.SetByte(value); }
  CMVByteProp& GetVisibleCell() { return m_visible; }
  CMVByteProp& GetFilledCell() { return m_filled; }

  int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
  CMVSegment* GetSegment(int index) const {
    return index >= 0 && index < GetSegmentCount() ? m_segments[static_cast<std::size_t>(index)].get() : nullptr;
  }
  CMVSegment* GetLastSegment() const { return m_segments.empty() ? nullptr : m_segments.back().get(); }

  // Links the row to the current last one and appends it; nothing else.
  void AppendSegment(std::unique_ptr<CMVSegment> segment);
  // Room for `count` rows in all, for a reader that knows how many come.
  void ReserveSegments(std::size_t count) { m_segments.reserve(count); }
  // Inserts after position `index` (appends for kAppend or the last
  // position). With `adjustStart` a row inserted right after the start
  // becomes the path's new first drawn vertex.
  void InsertSegment(mv::IGeometryOwner* owner, std::unique_ptr<CMVSegment> segment, int index, bool adjustStart);
  // Removes the row at `index` (a start row: the one after it); null when
  // nothing is removed. With `adjustStart` removing the first drawn row
  // makes its end point the new start.
  [[nodiscard]] std::unique_ptr<CMVSegment> RemoveSegment(mv::IGeometryOwner* owner, int index, CMVUndoManager* undo,
                                                          bool adjustStart);

  // Undo replay only: puts a row back at `index` (at most the row count)
  // with no moves and no notices; links and row numbers follow.
  void PutSegmentBack(int index, std::unique_ptr<CMVSegment> segment);

  bool IsClosed(bool useFormulas) const;
  bool EndsCoincide(double tolerance) const;
  int NextIndex(int i) const;
  int PrevIndex(int i) const;
  // Whether the first (last) row's end point lies within 10 device pixels.
  bool IsStartNear(const CMVTool& tool, double x, double y) const;
  bool IsEndNear(const CMVTool& tool, double x, double y) const;
  bool HitTestHandles(MVDPoint tolerance, MVDPoint point, int mode, MVGeometryHandle& hit) const;
  // When the last vertex lies within half a handle of the start, moves one
  // onto the other and binds the last row's end to the start point.
  bool CloseIfEndsMeet(const CMVTool& tool, mv::IGeometryOwner& shape, bool moveLast);
  void Reverse();
  void Scale(double factor);

  void TransferToOwner(mv::IGeometryOwner& target, mv::IGeometryOwner& source);
  // Moves this section's rows after its start to the end of `target`.
  void AppendTo(CMVGeometrySection& target);
  // Makes `target` this path followed by target's old path.
  void PrependTo(CMVGeometrySection& target);

  void RecompileFormulas(mv::IGeometryOwner& owner, CMVUndoManager* undo);
  void NotifyCellsChanged(mv::IGeometryOwner& owner);
  void RemoveFromGraph(mv::IGeometryOwner& owner, CMVUndoManager* undo);
  void RebuildPointCaches();
  // The cached points of every row on the page; 0 for an invisible section.
  int AppendPagePoints(std::vector<MVDPoint>& points, mv::IGeometryOwner& shape) const;

 private:
  void Relink(int from);
  void RenumberFrom(int from);
  bool IsNear(const CMVTool& tool, const CMVSegment* row, double x, double y) const;

  std::vector<std::unique_ptr<CMVSegment>> m_segments;
  CMVByteProp m_visible;  // 20: drawn, hit and exported when not 0
  CMVByteProp m_filled;   // 21
};

namespace mv {
// The value of _ELLIPSE_ASPECT (aspect) or _ELLIPSE_ANGLE (angle) on `shape`:
// section number s names section s - 1 (the first when s <= 0), row number
// r row r - 1 (the second when r < 2). Empty when there is no such row or
// it is no elliptic arc: the evaluation then fails.
std::optional<std::pair<double, double>> EvaluateEllipseFunction(
    IGeometryOwner& shape, std::span<const std::unique_ptr<CMVGeometrySection>> sections, int sectionNumber,
    int rowNumber, double fx, double fy);
}  // namespace mv
