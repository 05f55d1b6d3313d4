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
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"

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
    std::size_t order = 0;       // position in the page walk
    bool grouped = false;        // inside a group: compared on every question
    bool dirty = true;           // to be filed again
    bool wide = false;           // filed in m_wide, not in cells
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells covered when filed
  };

  void Rebuild();
  void File(CMVSmartConnector* connector, Entry& entry);
  void Unfile(CMVSmartConnector* connector, Entry& entry);
  void FlushDirty();
  // The cell range of `r`; false when it is not finite or spans too many.
  bool CellRange(const MVDRect& r, std::int64_t& x0, std::int64_t& y0, std::int64_t& x1, std::int64_t& y1) const;

  CMVPaintOwner* m_page;
  double m_cell = 254.0;         // cell edge, page units
  bool m_stale = true;           // rebuild before the next question
  std::unordered_map<CMVSmartConnector*, Entry> m_entries;
  std::unordered_map<std::uint64_t, std::vector<CMVSmartConnector*>> m_cells;
  std::vector<CMVSmartConnector*> m_wide;     // top-level connectors too big or odd for cells
  std::vector<CMVSmartConnector*> m_grouped;
  std::vector<CMVSmartConnector*> m_dirty;
};

}  // namespace mv
