#include "model/connectors/nearby_connectors.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/util/cached_cast.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"

namespace mv {
namespace {

// The indexes open now, innermost last (a batch seldom opens more than one
// per page).
std::vector<NearbyConnectorIndex*>& OpenIndexes() {
  static std::vector<NearbyConnectorIndex*> open;
  return open;
}

// A rectangle covering more cells than this is compared directly.
constexpr std::int64_t kMaxCellsPerRect = 1024;

std::uint64_t CellKey(std::int32_t x, std::int32_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool Meets(const MVDRect& r, const MVDRect& mine) {
  return !(r.left > mine.right || r.right < mine.left || r.top > mine.bottom || r.bottom < mine.top);
}

CMVPaintOwner* PageOf(CMVSmartConnector& connector) {
  return mv::CachedCast<CMVPaintOwner>(connector.GetPage());
}

}  // namespace

NearbyConnectorIndex::NearbyConnectorIndex(CMVPaintOwner& page) : m_page(&page) { OpenIndexes().push_back(this); }

NearbyConnectorIndex::~NearbyConnectorIndex() {
  auto& open = OpenIndexes();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

NearbyConnectorIndex* NearbyConnectorIndex::For(const CMVPaintOwner* page) {
  const auto& open = OpenIndexes();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->m_page == page) return *it;
  return nullptr;
}

NearbyConnectorIndex::Id NearbyConnectorIndex::Find(CMVSmartConnector* connector) const {
  return m_ids.Find(connector, [this](Id id) { return m_entries[id].connector; });
}

void NearbyConnectorIndex::NoteChanged(CMVSmartConnector& connector) {
  const auto& open = OpenIndexes();
  if (open.empty()) return;
  CMVPaintOwner* page = nullptr;
  for (NearbyConnectorIndex* index : open) {
    if (index->m_stale) continue;
    if (const Id id = index->Find(&connector); id != KeyedIdIndex<CMVSmartConnector*>::kNone) {
      Entry& entry = index->m_entries[id];
      if (!entry.dirty && !entry.grouped) {
        entry.dirty = true;
        index->m_dirty.push_back(id);
      }
      continue;
    }
    // A connector the walk did not meet: its place in the walk is unknown.
    if (page == nullptr) page = PageOf(connector);
    if (page == index->m_page) index->m_stale = true;
  }
}

void NearbyConnectorIndex::NoteGone(CMVSmartConnector& connector) {
  for (NearbyConnectorIndex* index : OpenIndexes()) {
    if (index->Find(&connector) != KeyedIdIndex<CMVSmartConnector*>::kNone) index->m_stale = true;
  }
}

bool NearbyConnectorIndex::CellRange(const MVDRect& r, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1,
                                     std::int32_t& y1) const {
  const double limit = 1e6;  // cells from the origin; beyond, compared directly
  const double l = r.left / m_cell, t = r.top / m_cell, rr = r.right / m_cell, b = r.bottom / m_cell;
  for (double v : {l, t, rr, b})
    if (!std::isfinite(v) || std::fabs(v) > limit) return false;
  if (l > rr || t > b) return false;
  x0 = static_cast<std::int32_t>(std::floor(l));
  y0 = static_cast<std::int32_t>(std::floor(t));
  x1 = static_cast<std::int32_t>(std::floor(rr));
  y1 = static_cast<std::int32_t>(std::floor(b));
  return (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1) <= kMaxCellsPerRect;
}

void NearbyConnectorIndex::File(Id id) {
  Entry& entry = m_entries[id];
  entry.dirty = false;
  entry.wide = !CellRange(entry.connector->GetPageBounds(), entry.x0, entry.y0, entry.x1, entry.y1);
  if (entry.wide) {
    m_wide.push_back(id);
    return;
  }
  for (std::int32_t x = entry.x0; x <= entry.x1; ++x)
    for (std::int32_t y = entry.y0; y <= entry.y1; ++y) m_cells[CellKey(x, y)].push_back(id);
}

void NearbyConnectorIndex::Unfile(Id id) {
  const Entry& entry = m_entries[id];
  if (entry.wide) {
    m_wide.erase(std::find(m_wide.begin(), m_wide.end(), id));
    return;
  }
  // A cell's order does not matter: Collect sorts by the walk.
  for (std::int32_t x = entry.x0; x <= entry.x1; ++x) {
    for (std::int32_t y = entry.y0; y <= entry.y1; ++y) {
      SmallVector<Id, 3>& cell = m_cells[CellKey(x, y)];
      *std::find(cell.begin(), cell.end(), id) = cell.back();
      cell.pop_back();
    }
  }
}

void NearbyConnectorIndex::Rebuild() {
  const std::size_t before = m_entries.size();
  m_entries.clear();
  m_ids = {};
  m_cells.clear();
  m_wide.clear();
  m_grouped.clear();
  m_dirty.clear();
  m_stale = false;
  m_entries.reserve(before);
  m_ids.reserve(before);
  std::vector<double> sizes;
  ForEachSmartConnector(*m_page, [&](CMVSmartConnector& c) {
    const auto id = static_cast<Id>(m_entries.size());
    m_entries.push_back({&c});
    m_ids.Insert(&c, id);
    Entry& entry = m_entries.back();
    entry.grouped = PageOf(c) != m_page || c.GetOwner() != m_page;
    if (entry.grouped) {
      m_grouped.push_back(id);
      return;
    }
    const MVDRect r = c.GetPageBounds();
    const double size = std::max(r.Width(), r.Height());
    if (std::isfinite(size) && size > 0) sizes.push_back(size);
  });
  // Cells about as large as a typical connector keep both the cells a
  // connector covers and the connectors a cell holds few.
  if (!sizes.empty()) {
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    m_cell = std::max(sizes[sizes.size() / 2], 1.0);
  }
  for (Id id = 0; id < m_entries.size(); ++id)
    if (!m_entries[id].grouped) File(id);
}

void NearbyConnectorIndex::FlushDirty() {
  for (const Id id : m_dirty) {
    Unfile(id);
    File(id);
  }
  m_dirty.clear();
}

void NearbyConnectorIndex::Collect(CMVSmartConnector& connector, std::vector<CMVSmartConnector*>& list) {
  if (m_stale) Rebuild();
  FlushDirty();
  const MVDRect mine = connector.GetPageBounds();
  // The numbers of the candidates are their places in the walk.
  std::vector<Id> candidates(m_grouped);
  candidates.insert(candidates.end(), m_wide.begin(), m_wide.end());
  std::int32_t x0, y0, x1, y1;
  if (CellRange(mine, x0, y0, x1, y1)) {
    for (std::int32_t x = x0; x <= x1; ++x) {
      for (std::int32_t y = y0; y <= y1; ++y) {
        const auto it = m_cells.find(CellKey(x, y));
        if (it != m_cells.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
      }
    }
  } else {
    for (Id id = 0; id < m_entries.size(); ++id)
      if (!m_entries[id].grouped && !m_entries[id].wide) candidates.push_back(id);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const Id id : candidates) {
    CMVSmartConnector* other = m_entries[id].connector;
    if (other == &connector || !Meets(other->GetPageBounds(), mine)) continue;
    if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
  }
}

}  // namespace mv
