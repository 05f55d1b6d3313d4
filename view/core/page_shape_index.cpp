#include "view/core/page_shape_index.h"

#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"

namespace {

// A shape spanning more cells than this is looked at by every look-up:
// listing it in each would cost more than the test it saves.
constexpr int kMaxCellsPerShape = 64;
// About this many shapes share a cell on a page that they cover evenly.
constexpr double kShapesPerCell = 2;
constexpr int kMaxGridSide = 2048;

bool IsFinite(const MVDRect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

bool SamePoint(const MVDPoint& a, const MVDPoint& b) { return a.x == b.x && a.y == b.y; }

// The index of the cell holding `value`, clamped into the grid: a shape
// beyond the edge lies in the edge cells, and so does a look-up there.
int CellIndex(double value, double origin, double size, int count) {
  // The floor of the quotient without calling floor: past the guards the
  // quotient lies between 1 and the count, where truncating is flooring.
  const double at = (value - origin) / size;
  if (!(at >= 1)) return 0;
  return at >= count - 1 ? count - 1 : static_cast<int>(at);
}

void EraseValue(std::vector<std::uint32_t>& list, std::uint32_t value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

void mv::PageShapeIndex::Reset() {
  ++m_notices;
  ++m_measures;
  m_page = nullptr;
  m_slots.clear();
  m_slotOf.clear();
  m_dirty.clear();
  m_buckets.clear();
  m_wide.clear();
  m_columns = m_rows = 0;
}

void mv::PageShapeIndex::NoteChanged(CMVObject& object) {
  ++m_notices;
  CMVPaint* paint = object.AsPaint();
  if (paint == nullptr)
    if (CMVText* text = object.AsText()) paint = text->GetOwningPaint();
  if (paint == nullptr) return;
  const auto it = m_slotOf.find(paint);
  if (it == m_slotOf.end()) return;
  Slot& slot = m_slots[it->second];
  if (slot.dirty) return;
  slot.dirty = true;
  m_dirty.push_back(it->second);
}

void mv::PageShapeIndex::LineUp(CMVPage& page, CMVTool& tool) {
  if (&page != m_page || page.GetListVersion() != m_listVersion)
    Rebuild(page, tool);
  else
    Remeasure(tool);
}

const std::vector<const mv::PageShapeIndex::Entry*>& mv::PageShapeIndex::FindPending(CMVPage& page, CMVTool& tool) {
  LineUp(page, tool);
  MVDRect area = tool.m_invalid.Bounds();
  bool any = !tool.m_invalid.IsEmpty();
  // As CMVTool::MayShow: a tool without a visible area shows everything.
  const MVQuad& visible = tool.m_visible;
  if (any && !tool.m_export && !SamePoint(visible[0], visible[1]) && !SamePoint(visible[0], visible[3])) {
    MVDRect shown;
    visible.GetBounds(shown, true);
    area = MVDRect(std::max(area.left, shown.left), std::max(area.top, shown.top), std::min(area.right, shown.right),
                   std::min(area.bottom, shown.bottom));
    // Touching counts: the tests this stands in for take an edge as a meeting.
    any = area.left <= area.right && area.top <= area.bottom;
  }
  if (any) {
    const MVDPoint margin = EdgeMargin(tool);
    area.Inflate(std::abs(margin.x), std::abs(margin.y));
  }
  return Collect(area, any);
}

const std::vector<const mv::PageShapeIndex::Entry*>& mv::PageShapeIndex::FindNear(CMVPage& page, CMVTool& tool,
                                                                                    const MVDRect& area) {
  LineUp(page, tool);
  return Collect(area, area.left <= area.right && area.top <= area.bottom);
}

std::optional<std::uint64_t> mv::PageShapeIndex::MeasuredMark(const CMVPage& page) const {
  if (&page != m_page || page.GetListVersion() != m_listVersion) return std::nullopt;
  for (std::uint32_t index : m_dirty)
    if (m_slots[index].dirty) return std::nullopt;
  return m_measures;
}

bool mv::PageShapeIndex::ShiftMeasured(const CMVPaint& paint, const MVDPoint& offset, std::uint64_t mark) {
  if (mark != m_measures || m_page == nullptr || m_page->GetListVersion() != m_listVersion) return false;
  const auto it = m_slotOf.find(&paint);
  if (it == m_slotOf.end()) return false;
  Slot& slot = m_slots[it->second];
  // Only a slot its move made stale, once: a clean one was measured after it.
  if (!slot.dirty || slot.entry.bounds.anywhere) return false;
  const auto shift = [&offset](MVDRect& r) {
    r.left += offset.x;
    r.right += offset.x;
    r.top += offset.y;
    r.bottom += offset.y;
  };
  shift(slot.entry.bounds.shape);
  if (slot.entry.bounds.hasText) shift(slot.entry.bounds.text);
  slot.dirty = false;  // its entry among the dirty ones is passed by
  Replace(it->second);
  return true;
}

const std::vector<const mv::PageShapeIndex::Entry*>& mv::PageShapeIndex::Collect(const MVDRect& area, bool any) {
  m_result.clear();
  m_found.clear();
  if (++m_stamp == 0) {
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_stamp = 1;
  }
  const auto take = [this](std::uint32_t slot) {
    if (m_seen[slot] == m_stamp) return;
    m_seen[slot] = m_stamp;
    m_found.push_back(slot);
  };
  for (std::uint32_t slot : m_wide) take(slot);
  if (any && m_columns > 0) {
    const int left = CellIndex(area.left, m_origin.x, m_cellSize, m_columns);
    const int right = CellIndex(area.right, m_origin.x, m_cellSize, m_columns);
    const int top = CellIndex(area.top, m_origin.y, m_cellSize, m_rows);
    const int bottom = CellIndex(area.bottom, m_origin.y, m_cellSize, m_rows);
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column)
        for (std::uint32_t slot : Bucket(column, row)) take(slot);
  }
  std::sort(m_found.begin(), m_found.end());
  m_result.reserve(m_found.size());
  for (std::uint32_t slot : m_found) m_result.push_back(&m_slots[slot].entry);
  return m_result;
}

void mv::PageShapeIndex::Rebuild(CMVPage& page, CMVTool& tool) {
  ++m_measures;
  const std::vector<CMVPaint*> members = page.GetMembers();
  std::vector<Slot> slots(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    Slot& slot = slots[i];
    slot.entry.paint = members[i];
    // A member that stayed keeps its bounds unless it changed since.
    if (&page == m_page)
      if (const auto it = m_slotOf.find(members[i]); it != m_slotOf.end() && !m_slots[it->second].dirty) {
        slot.entry.bounds = m_slots[it->second].entry.bounds;
        slot.dirty = false;
      }
    if (slot.dirty) {
      slot.entry.bounds = MeasurePaintedBounds(*members[i], tool);
      slot.dirty = false;
    }
  }
  m_slots = std::move(slots);
  m_slotOf.clear();
  m_slotOf.reserve(m_slots.size());
  for (std::size_t i = 0; i < m_slots.size(); ++i) m_slotOf[m_slots[i].entry.paint] = static_cast<std::uint32_t>(i);
  m_dirty.clear();
  m_page = &page;
  m_listVersion = page.GetListVersion();
  m_seen.assign(m_slots.size(), 0);
  m_stamp = 0;
  ChooseGrid();
  PlaceAll();
}

void mv::PageShapeIndex::PlaceAll() {
  // Each cell's list is sized once before it is filled: grown an entry at a
  // time, the lists of a large page cost a reallocation every few entries.
  std::vector<std::uint32_t> counts(m_buckets.size(), 0);
  for (Slot& slot : m_slots) {
    slot.cells = CellsOf(slot.entry.bounds);
    if (slot.cells.wide) continue;
    for (int row = slot.cells.top; row <= slot.cells.bottom; ++row)
      for (int column = slot.cells.left; column <= slot.cells.right; ++column)
        ++counts[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)];
  }
  for (std::size_t i = 0; i < m_buckets.size(); ++i) m_buckets[i].reserve(counts[i]);
  m_wide.clear();
  for (std::size_t i = 0; i < m_slots.size(); ++i) Enter(static_cast<std::uint32_t>(i));
}

void mv::PageShapeIndex::Remeasure(CMVTool& tool) {
  for (std::uint32_t index : m_dirty) {
    Slot& slot = m_slots[index];
    if (!slot.dirty) continue;
    slot.entry.bounds = MeasurePaintedBounds(*slot.entry.paint, tool);
    slot.dirty = false;
    ++m_measures;
    Replace(index);
  }
  m_dirty.clear();
}

void mv::PageShapeIndex::Replace(std::uint32_t index) {
  const Cells cells = CellsOf(m_slots[index].entry.bounds);
  const Cells& was = m_slots[index].cells;
  if (cells.wide == was.wide && (cells.wide || (cells.left == was.left && cells.top == was.top &&
                                                cells.right == was.right && cells.bottom == was.bottom)))
    return;
  Unplace(index);
  Place(index);
}

void mv::PageShapeIndex::ChooseGrid() {
  MVDRect all;
  int bounded = 0;
  for (const Slot& slot : m_slots) {
    if (slot.entry.bounds.anywhere) continue;
    const MVDRect box = slot.entry.bounds.Union();
    if (!IsFinite(box)) continue;
    if (bounded++ == 0)
      all = box;
    else
      (void)all.SetUnion(MVDRect(all), box);
  }
  m_buckets.clear();
  m_columns = m_rows = 0;
  if (bounded == 0) return;
  const double width = all.right - all.left, height = all.bottom - all.top;
  double cell = std::sqrt(width * height / std::max(1.0, bounded / kShapesPerCell));
  if (!(cell > 0)) cell = std::max(width, height) / std::max(1.0, bounded / kShapesPerCell);
  if (!(cell > 0)) cell = 1;
  m_columns = std::clamp(static_cast<int>(std::ceil(width / cell)), 1, kMaxGridSide);
  m_rows = std::clamp(static_cast<int>(std::ceil(height / cell)), 1, kMaxGridSide);
  m_cellSize = std::max({cell, width / m_columns, height / m_rows});
  m_origin = MVDPoint{all.left, all.top};
  m_buckets.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), {});
}

mv::PageShapeIndex::Cells mv::PageShapeIndex::CellsOf(const PaintedBounds& bounds) const {
  Cells cells;
  const MVDRect box = bounds.Union();
  if (bounds.anywhere || m_columns == 0 || !IsFinite(box)) {
    cells.wide = true;
    return cells;
  }
  cells.left = CellIndex(box.left, m_origin.x, m_cellSize, m_columns);
  cells.right = CellIndex(box.right, m_origin.x, m_cellSize, m_columns);
  cells.top = CellIndex(box.top, m_origin.y, m_cellSize, m_rows);
  cells.bottom = CellIndex(box.bottom, m_origin.y, m_cellSize, m_rows);
  cells.wide = (cells.right - cells.left + 1) * (cells.bottom - cells.top + 1) > kMaxCellsPerShape;
  return cells;
}

void mv::PageShapeIndex::Place(std::uint32_t index) {
  m_slots[index].cells = CellsOf(m_slots[index].entry.bounds);
  Enter(index);
}

void mv::PageShapeIndex::Enter(std::uint32_t index) {
  const Cells& cells = m_slots[index].cells;
  if (cells.wide) {
    m_wide.push_back(index);
    return;
  }
  for (int row = cells.top; row <= cells.bottom; ++row)
    for (int column = cells.left; column <= cells.right; ++column) Bucket(column, row).push_back(index);
}

void mv::PageShapeIndex::Unplace(std::uint32_t index) {
  const Cells& cells = m_slots[index].cells;
  if (cells.wide) {
    EraseValue(m_wide, index);
    return;
  }
  for (int row = cells.top; row <= cells.bottom; ++row)
    for (int column = cells.left; column <= cells.right; ++column) EraseValue(Bucket(column, row), index);
}
