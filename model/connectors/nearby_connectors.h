// NearbyConnectorIndex: a grid of the page bounds of a page's smart
// connectors, open for the length of a batch that visits them all (the
// recalculation that ends an import). Finding the connectors whose bounds
// meet one connector's then costs the cells its bounds cover instead of a
// walk over the whole page, which made such batches grow with the square of
// the connector count.
//
// The answers are those of the walk, in the walk's order: a connector that
// changes its cells, route, bounds or owner is filed again before the next
// question, one that appears on the page rebuilds the grid, and connectors
// inside groups (whose bounds follow their groups) are compared directly.
//
// The grid is a dense array over the bounds the connectors had when it was
// built, its cells about as large as a typical connector but no more of them
// than a few per connector; bounds reaching past it are clamped to its edge
// cells (two ranges that meet still share a cell), so a connector that moves
// off the grid stays found. At a drawing of 100,000 connectors hashing each
// cell and connector missed the cache on nearly every look-up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/util/pointer_map.h"

class CMVPaintOwner;
class CMVSmartConnector;

namespace mv {

class NearbyConnectorIndex {
 public:
  // Opens the index on `page` until it is destroyed.
  explicit NearbyConnectorIndex(CMVPaintOwner& page);
  ~NearbyConnectorIndex();
  NearbyConnectorIndex(const NearbyConnectorIndex&) = delete;
  NearbyConnectorIndex& operator=(const NearbyConnectorIndex&) = delete;

  // The index open on `page`, or null.
  static NearbyConnectorIndex* For(const CMVPaintOwner* page);
  // Notices of the connectors: their page bounds may have changed; they are
  // going away.
  static void NoteChanged(CMVSmartConnector& connector);
  static void NoteGone(CMVSmartConnector& connector);

  // Appends the other smart connectors of the page whose page bounds meet
  // those of `connector`, in the order of the page walk, leaving out those
  // already in `list`.
  void Collect(CMVSmartConnector& connector, std::vector<CMVSmartConnector*>& list);

 private:
  struct Entry {
    CMVSmartConnector* connector = nullptr;
    bool grouped = false;        // inside a group: compared on every question
    bool dirty = false;          // to be filed again
    bool wide = false;           // filed in m_wide, not in cells
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells covered when filed
    std::uint32_t listed = 0;    // the question that last took it as a candidate
  };

  void Rebuild();
  // Fits the grid over `rects` (the top-level connectors' bounds).
  void PlaceGrid(const std::vector<MVDRect>& rects);
  void File(std::uint32_t order, const MVDRect& bounds);
  void Unfile(std::uint32_t order);
  void FlushDirty();
  // The grid cells `r` covers, clamped to the grid; false when it is not
  // finite or spans too many.
  bool CellRange(const MVDRect& r, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const;
  // The first filing of cell (x, y), -1 when it holds none.
  std::int32_t& CellHead(std::int32_t x, std::int32_t y) {
    return m_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(x)];
  }

  CMVPaintOwner* m_page;
  bool m_stale = true;           // rebuild before the next question
  std::vector<Entry> m_entries;  // in the order of the page walk
  PointerMap<CMVSmartConnector*, std::uint32_t> m_orderOf;  // connector -> its entry
  // The grid: cell (x, y) spans [left + x * cell, left + (x + 1) * cell)
  // across and likewise down. Each cell chains the filings of the entries
  // in it, in no order, through one pool whose free filings are reused:
  // filing a connector again allocates nothing.
  struct Filing {
    std::uint32_t order;  // the entry
    std::int32_t next;    // the cell's next filing (or the next free one), -1 none
  };
  double m_cell = 254.0;         // cell edge, page units
  double m_left = 0, m_top = 0;
  std::int32_t m_columns = 1, m_rows = 1;
  std::vector<std::int32_t> m_cells;
  std::vector<Filing> m_filings;
  std::int32_t m_freeFiling = -1;
  std::vector<std::uint32_t> m_wide;     // top-level connectors too big or odd for cells
  std::vector<std::uint32_t> m_grouped;
  std::vector<std::uint32_t> m_dirty;
  std::vector<std::uint32_t> m_candidates;  // scratch of Collect
  // Numbers the questions: an entry met in several cells is taken once,
  // where sorting every filing met cost more than the rest of a question.
  std::uint32_t m_question = 0;
};

// An index open on a page for the length of a batch of edits (a step of a
// drag, a key press, a command), unless an outer batch has one open there
// already or there is no page. Opening costs nothing until a connector asks.
class NearbyConnectorScope {
 public:
  explicit NearbyConnectorScope(CMVPaintOwner* page) {
    if (page != nullptr && NearbyConnectorIndex::For(page) == nullptr) m_index.emplace(*page);
  }

 private:
  std::optional<NearbyConnectorIndex> m_index;
};

}  // namespace mv
