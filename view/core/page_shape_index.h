// The shapes of the page a view shows, found by where they paint: a uniform
// grid over their painted bounds in page coordinates, so that a repaint of a
// part of the page visits the shapes near it instead of every member.
//
// Bounds are measured lazily. A member the view hears has changed (or is
// about to) is measured again at the next look-up; a change of the member
// list (insertion, removal, reorder) lines the slots up with it again,
// keeping what was measured of the members that stayed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/util/pointer_map.h"
#include "view/core/paint_culling.h"

class CMVObject;
class CMVPage;
class CMVPaint;
class CMVTool;

namespace mv {

class PageShapeIndex {
 public:
  // A member with its bounds as last measured.
  struct Entry {
    CMVPaint* paint = nullptr;  // not owned
    PaintedBounds bounds;
  };

  // Forgets every measurement; the next look-up measures every member.
  void Reset();
  // Grows at every notice of change and every reset: what a caller worked
  // out from the members holds while it stays the same.
  std::uint64_t GetNoticeCount() const { return m_notices; }
  // `object` (a member of the indexed page, or a member's text block)
  // changed or is about to: it is measured again before the next look-up.
  // Objects inside groups need no notice, groups being always looked at.
  void NoteChanged(CMVObject& object);
  // The members of `page` in stacking order, bottom first, that may paint
  // into the area pending in `tool`, limited to the visible area when the
  // tool has one: a superset of those MayPaintIntoPending accepts, each with
  // bounds current for that test. Valid until the next call.
  const std::vector<const Entry*>& FindPending(CMVPage& page, CMVTool& tool);
  // The members of `page` in stacking order whose bounds may meet `area`
  // (page coordinates, not grown): groups and wide shapes, and those in the
  // grid cells under it. Valid until the next call.
  const std::vector<const Entry*>& FindNear(CMVPage& page, CMVTool& tool, const MVDRect& area);

  // For a step that moves shapes whole: a mark for ShiftMeasured when every
  // member of `page` is measured as it stands, none when any waits.
  std::optional<std::uint64_t> MeasuredMark(const CMVPage& page) const;
  // `paint`, a member measured when `mark` was answered, has since moved by
  // `offset` in page coordinates and changed nothing else (the caller has
  // proved it): its measured place moves by the offset instead of being
  // measured again. False, leaving it to be measured, when anything was
  // measured or the member list changed since the mark.
  bool ShiftMeasured(const CMVPaint& paint, const MVDPoint& offset, std::uint64_t mark);

 private:
  // Cells a slot lies in, inclusive; `wide` slots lie in no cell and are
  // looked at by every look-up (groups, and shapes spanning many cells).
  struct Cells {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool wide = false;
  };
  struct Slot {
    Entry entry;
    Cells cells;
    bool dirty = true;
  };

  void LineUp(CMVPage& page, CMVTool& tool);
  const std::vector<const Entry*>& Collect(const MVDRect& area, bool any);
  void Rebuild(CMVPage& page, CMVTool& tool);
  void Remeasure(CMVTool& tool);
  void ChooseGrid();
  Cells CellsOf(const PaintedBounds& bounds) const;
  // Places every slot, in slot order, in a grid just chosen.
  void PlaceAll();
  void Place(std::uint32_t slot);
  // Lists the slot in the cells it was last given.
  void Enter(std::uint32_t slot);
  void Unplace(std::uint32_t slot);
  // Moves the slot between cells after its bounds changed.
  void Replace(std::uint32_t slot);
  std::vector<std::uint32_t>& Bucket(int column, int row) {
    return m_buckets[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)];
  }

  const CMVPage* m_page = nullptr;  // the page indexed, not owned
  std::uint64_t m_listVersion = 0;  // its member list's version when lined up
  std::uint64_t m_notices = 0;
  std::uint64_t m_measures = 0;     // grows at every measuring of a slot and every reset
  std::vector<Slot> m_slots;        // one per member, in stacking order
  mv::PointerMap<const CMVPaint*, std::uint32_t> m_slotOf;  // looked up for every change of every member
  std::vector<std::uint32_t> m_dirty;  // slots to measure before the next look-up

  MVDPoint m_origin;       // page coordinates of the grid's first cell corner
  double m_cellSize = 1;   // page units, square cells
  int m_columns = 0;
  int m_rows = 0;
  std::vector<std::vector<std::uint32_t>> m_buckets;  // slot numbers per cell, row by row
  std::vector<std::uint32_t> m_wide;

  std::vector<std::uint32_t> m_seen;  // look-up stamp per slot, against doubles
  std::uint32_t m_stamp = 0;
  std::vector<std::uint32_t> m_found;
  std::vector<const Entry*> m_result;
};

}  // namespace mv
