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
#include "core/util/keyed_id_index.h"
#include "core/util/small_vector.h"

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
  // A connector of the walk; its number is its place in the walk.
  struct Entry {
    CMVSmartConnector* connector = nullptr;
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells covered when filed
    bool grouped = false;        // inside a group: compared on every question
    bool dirty = true;           // to be filed again
    bool wide = false;           // filed in m_wide, not in cells
  };
  using Id = KeyedIdIndex<CMVSmartConnector*>::Id;

  // The number of `connector`, KeyedIdIndex's kNone when the walk did not meet it.
  Id Find(CMVSmartConnector* connector) const;
  void Rebuild();
  void File(Id id);
  void Unfile(Id id);
  void FlushDirty();
  // The cell range of `r`; false when it is not finite or spans too many.
  bool CellRange(const MVDRect& r, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const;

  CMVPaintOwner* m_page;
  double m_cell = 254.0;         // cell edge, page units
  bool m_stale = true;           // rebuild before the next question
  // The connectors by number and their numbers by address: a large page's
  // hundred thousand connectors took a map node each.
  std::vector<Entry> m_entries;
  KeyedIdIndex<CMVSmartConnector*> m_ids;
  // The numbers filed in each cell, nearly always a few: held in place, where
  // a vector each took a heap block per cell (a large page fills hundreds of
  // thousands of cells, and the batch that ends an import holds them at its
  // peak).
  std::unordered_map<std::uint64_t, SmallVector<Id, 3>> m_cells;
  std::vector<Id> m_wide;        // top-level connectors too big or odd for cells
  std::vector<Id> m_grouped;
  std::vector<Id> m_dirty;
};

}  // namespace mv
