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
// Coordinates beyond this take no part in placing the grid (they would
// stretch it past what doubles can count in cells); such bounds are clamped
// to its edge cells like any other reaching past it.
constexpr double kGridLimit = 1e12;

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
    const auto it = index->m_orderOf.find(&connector);
    if (it != index->m_orderOf.end()) {
      Entry& entry = index->m_entries[it->second];
      if (!entry.dirty && !entry.grouped) {
        entry.dirty = true;
        index->m_dirty.push_back(it->second);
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
    if (index->m_orderOf.contains(&connector)) index->m_stale = true;
  }
}

bool NearbyConnectorIndex::CellRange(const MVDRect& r, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1,
                                     std::int32_t& y1) const {
  const double l = (r.left - m_left) / m_cell, t = (r.top - m_top) / m_cell;
  const double rr = (r.right - m_left) / m_cell, b = (r.bottom - m_top) / m_cell;
  for (double v : {l, t, rr, b})
    if (!std::isfinite(v)) return false;
  if (l > rr || t > b) return false;
  // Clamping keeps the order of the ends, so ranges that meet still share
  // a cell; a clamped value is not negative, so truncation floors it.
  const auto clamp = [](double v, std::int32_t count) {
    return static_cast<std::int32_t>(std::clamp(v, 0.0, static_cast<double>(count - 1)));
  };
  x0 = clamp(l, m_columns);
  y0 = clamp(t, m_rows);
  x1 = clamp(rr, m_columns);
  y1 = clamp(b, m_rows);
  return std::int64_t{x1 - x0 + 1} * std::int64_t{y1 - y0 + 1} <= kMaxCellsPerRect;
}

void NearbyConnectorIndex::PlaceGrid(const std::vector<MVDRect>& rects) {
  std::vector<double> sizes;
  sizes.reserve(rects.size());
  double left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  for (const MVDRect& r : rects) {
    const double size = std::max(r.Width(), r.Height());
    if (std::isfinite(size) && size > 0) sizes.push_back(size);
    const bool placeable = std::isfinite(size) && r.left <= r.right && r.top <= r.bottom &&
                           std::fabs(r.left) <= kGridLimit && std::fabs(r.right) <= kGridLimit &&
                           std::fabs(r.top) <= kGridLimit && std::fabs(r.bottom) <= kGridLimit;
    if (!placeable) continue;
    left = any ? std::min(left, r.left) : r.left;
    top = any ? std::min(top, r.top) : r.top;
    right = any ? std::max(right, r.right) : r.right;
    bottom = any ? std::max(bottom, r.bottom) : r.bottom;
    any = true;
  }
  // Cells about as large as a typical connector keep both the cells a
  // connector covers and the connectors a cell holds few; a page whose
  // connectors lie far apart gets larger cells rather than a grid of
  // mostly empty ones.
  if (!sizes.empty()) {
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    m_cell = std::max(sizes[sizes.size() / 2], 1.0);
  } else if (any) {
    // Connectors that are all points (read, their extents not yet made)
    // have no typical size: a cell a connector keeps the filings few when
    // they grow, where the finest grid allowed filed each in several.
    const double width = right - left, height = bottom - top, count = static_cast<double>(rects.size());
    m_cell = std::max({std::sqrt(width * height / count), std::max(width, height) / count, 1.0});
  }
  m_left = left;
  m_top = top;
  const double most = std::max(1024.0, 4.0 * static_cast<double>(rects.size()));
  double columns = 1, rows = 1;
  for (;;) {
    columns = std::floor((right - left) / m_cell) + 1;
    rows = std::floor((bottom - top) / m_cell) + 1;
    if (columns * rows <= most) break;
    m_cell *= 2;
  }
  m_columns = static_cast<std::int32_t>(columns);
  m_rows = static_cast<std::int32_t>(rows);
  m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), -1);
  m_filings.clear();
  m_freeFiling = -1;
}

void NearbyConnectorIndex::File(std::uint32_t order, const MVDRect& bounds) {
  Entry& entry = m_entries[order];
  entry.dirty = false;
  entry.wide = !CellRange(bounds, entry.x0, entry.y0, entry.x1, entry.y1);
  if (entry.wide) {
    m_wide.push_back(order);
    return;
  }
  for (std::int32_t y = entry.y0; y <= entry.y1; ++y) {
    for (std::int32_t x = entry.x0; x <= entry.x1; ++x) {
      std::int32_t& head = CellHead(x, y);
      std::int32_t filing = m_freeFiling;
      if (filing >= 0) {
        m_freeFiling = m_filings[filing].next;
        m_filings[filing] = {order, head};
      } else {
        filing = static_cast<std::int32_t>(m_filings.size());
        m_filings.push_back({order, head});
      }
      head = filing;
    }
  }
}

void NearbyConnectorIndex::Unfile(std::uint32_t order) {
  const Entry& entry = m_entries[order];
  if (entry.wide) {
    // In no order, like the cells.
    *std::find(m_wide.begin(), m_wide.end(), order) = m_wide.back();
    m_wide.pop_back();
    return;
  }
  for (std::int32_t y = entry.y0; y <= entry.y1; ++y) {
    for (std::int32_t x = entry.x0; x <= entry.x1; ++x) {
      std::int32_t* link = &CellHead(x, y);
      while (m_filings[*link].order != order) link = &m_filings[*link].next;
      const std::int32_t gone = *link;
      *link = m_filings[gone].next;
      m_filings[gone].next = m_freeFiling;
      m_freeFiling = gone;
    }
  }
}

void NearbyConnectorIndex::Rebuild() {
  m_entries.clear();
  m_orderOf.clear();
  m_wide.clear();
  m_grouped.clear();
  m_dirty.clear();
  m_stale = false;
  std::vector<std::uint32_t> top;
  std::vector<MVDRect> bounds;
  ForEachSmartConnector(*m_page, [&](CMVSmartConnector& c) {
    const auto order = static_cast<std::uint32_t>(m_entries.size());
    const auto [at, made] = m_orderOf.try_emplace(&c);
    if (!made) return;
    at->second = order;
    Entry& entry = m_entries.emplace_back();
    entry.connector = &c;
    entry.grouped = PageOf(c) != m_page || c.GetOwner() != m_page;
    if (entry.grouped) {
      m_grouped.push_back(order);
      return;
    }
    top.push_back(order);
    bounds.push_back(c.GetPageBounds());
  });
  PlaceGrid(bounds);
  for (std::size_t i = 0; i < top.size(); ++i) File(top[i], bounds[i]);
}

void NearbyConnectorIndex::FlushDirty() {
  for (const std::uint32_t order : m_dirty) {
    Entry& entry = m_entries[order];
    // Most notices leave a connector in its cells (a route settling in
    // place, bounds made again): its filings stand as they are.
    std::int32_t x0, y0, x1, y1;
    const MVDRect bounds = entry.connector->GetPageBounds();
    if (!entry.wide && CellRange(bounds, x0, y0, x1, y1) && x0 == entry.x0 && y0 == entry.y0 && x1 == entry.x1 &&
        y1 == entry.y1) {
      entry.dirty = false;
      continue;
    }
    Unfile(order);
    File(order, bounds);
  }
  m_dirty.clear();
}

void NearbyConnectorIndex::Collect(CMVSmartConnector& connector, std::vector<CMVSmartConnector*>& list) {
  if (m_stale) Rebuild();
  FlushDirty();
  const MVDRect mine = connector.GetPageBounds();
  // Candidates by their place in the walk.
  std::vector<std::uint32_t>& candidates = m_candidates;
  candidates.assign(m_grouped.begin(), m_grouped.end());
  candidates.insert(candidates.end(), m_wide.begin(), m_wide.end());
  std::int32_t x0, y0, x1, y1;
  if (CellRange(mine, x0, y0, x1, y1)) {
    if (++m_question == 0) {
      // Numbers wrapped: no entry may look listed by this question.
      for (Entry& entry : m_entries) entry.listed = 0;
      m_question = 1;
    }
    for (std::int32_t y = y0; y <= y1; ++y) {
      for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t at = CellHead(x, y); at >= 0; at = m_filings[at].next) {
          const std::uint32_t order = m_filings[at].order;
          Entry& entry = m_entries[order];
          if (entry.listed == m_question) continue;
          entry.listed = m_question;
          candidates.push_back(order);
        }
      }
    }
  } else {
    for (std::uint32_t order = 0; order < m_entries.size(); ++order)
      if (!m_entries[order].grouped && !m_entries[order].wide) candidates.push_back(order);
  }
  // Grouped, wide and filed entries are apart: each is listed once, so only
  // the connectors the list held before can be met again (a connector that
  // meets many compared each with all it had added).
  std::sort(candidates.begin(), candidates.end());
  const auto held = static_cast<std::ptrdiff_t>(list.size());
  for (const std::uint32_t order : candidates) {
    CMVSmartConnector* other = m_entries[order].connector;
    if (other == &connector || !Meets(other->GetPageBounds(), mine)) continue;
    if (std::find(list.begin(), list.begin() + held, other) == list.begin() + held) list.push_back(other);
  }
}

}  // namespace mv
