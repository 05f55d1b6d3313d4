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

std::uint64_t CellKey(std::int64_t x, std::int64_t y) {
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

void NearbyConnectorIndex::NoteChanged(CMVSmartConnector& connector) {
  const auto& open = OpenIndexes();
  if (open.empty()) return;
  CMVPaintOwner* page = nullptr;
  for (NearbyConnectorIndex* index : open) {
    if (index->m_stale) continue;
    const auto it = index->m_entries.find(&connector);
    if (it != index->m_entries.end()) {
      if (!it->second.dirty && !it->second.grouped) {
        it->second.dirty = true;
        index->m_dirty.push_back(&connector);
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
    if (index->m_entries.count(&connector) != 0) index->m_stale = true;
  }
}

bool NearbyConnectorIndex::CellRange(const MVDRect& r, std::int64_t& x0, std::int64_t& y0, std::int64_t& x1,
                                     std::int64_t& y1) const {
  const double limit = 1e6;  // cells from the origin; beyond, compared directly
  const double l = r.left / m_cell, t = r.top / m_cell, rr = r.right / m_cell, b = r.bottom / m_cell;
  for (double v : {l, t, rr, b})
    if (!std::isfinite(v) || std::fabs(v) > limit) return false;
  if (l > rr || t > b) return false;
  x0 = static_cast<std::int64_t>(std::floor(l));
  y0 = static_cast<std::int64_t>(std::floor(t));
  x1 = static_cast<std::int64_t>(std::floor(rr));
  y1 = static_cast<std::int64_t>(std::floor(b));
  return (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxCellsPerRect;
}

void NearbyConnectorIndex::File(CMVSmartConnector* connector, Entry& entry) {
  entry.dirty = false;
  entry.wide = !CellRange(connector->GetPageBounds(), entry.x0, entry.y0, entry.x1, entry.y1);
  if (entry.wide) {
    m_wide.push_back(connector);
    return;
  }
  for (std::int64_t x = entry.x0; x <= entry.x1; ++x)
    for (std::int64_t y = entry.y0; y <= entry.y1; ++y) m_cells[CellKey(x, y)].push_back(connector);
}

void NearbyConnectorIndex::Unfile(CMVSmartConnector* connector, Entry& entry) {
  const auto drop = [connector](std::vector<CMVSmartConnector*>& v) {
    v.erase(std::find(v.begin(), v.end(), connector));
  };
  if (entry.wide) {
    drop(m_wide);
    return;
  }
  for (std::int64_t x = entry.x0; x <= entry.x1; ++x)
    for (std::int64_t y = entry.y0; y <= entry.y1; ++y) drop(m_cells[CellKey(x, y)]);
}

void NearbyConnectorIndex::Rebuild() {
  m_entries.clear();
  m_cells.clear();
  m_wide.clear();
  m_grouped.clear();
  m_dirty.clear();
  m_stale = false;
  std::vector<CMVSmartConnector*> top;
  std::vector<double> sizes;
  ForEachSmartConnector(*m_page, [&](CMVSmartConnector& c) {
    Entry& entry = m_entries[&c];
    entry.order = m_entries.size() - 1;
    entry.grouped = PageOf(c) != m_page || c.GetOwner() != m_page;
    if (entry.grouped) {
      m_grouped.push_back(&c);
      return;
    }
    top.push_back(&c);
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
  for (CMVSmartConnector* c : top) File(c, m_entries[c]);
}

void NearbyConnectorIndex::FlushDirty() {
  for (CMVSmartConnector* c : m_dirty) {
    Entry& entry = m_entries[c];
    Unfile(c, entry);
    File(c, entry);
  }
  m_dirty.clear();
}

void NearbyConnectorIndex::Collect(CMVSmartConnector& connector, std::vector<CMVSmartConnector*>& list) {
  if (m_stale) Rebuild();
  FlushDirty();
  const MVDRect mine = connector.GetPageBounds();
  // Candidates with their place in the walk, looked up once each.
  std::vector<std::pair<std::size_t, CMVSmartConnector*>> candidates;
  const auto add = [&](CMVSmartConnector* c) { candidates.emplace_back(m_entries.find(c)->second.order, c); };
  for (CMVSmartConnector* c : m_grouped) add(c);
  for (CMVSmartConnector* c : m_wide) add(c);
  std::int64_t x0, y0, x1, y1;
  if (CellRange(mine, x0, y0, x1, y1)) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t y = y0; y <= y1; ++y) {
        const auto it = m_cells.find(CellKey(x, y));
        if (it != m_cells.end())
          for (CMVSmartConnector* c : it->second) add(c);
      }
    }
  } else {
    for (const auto& [c, entry] : m_entries)
      if (!entry.grouped && !entry.wide) candidates.emplace_back(entry.order, c);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const auto& [order, other] : candidates) {
    if (other == &connector || !Meets(other->GetPageBounds(), mine)) continue;
    if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
  }
}

}  // namespace mv
