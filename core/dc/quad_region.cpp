#include "core/dc/quad_region.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool SameCorner(const MVDPoint& a, const MVDPoint& b) { return a.x == b.x && a.y == b.y; }

MVDRect QuadBox(const MVQuad& q) {
  MVDRect r;
  q.GetBounds(r, true);
  return r;
}

void Widen(MVDRect& bounds, const MVDRect& box) {
  if (bounds.IsEmpty()) {
    bounds = box;
    return;
  }
  bounds.left = std::min(bounds.left, box.left);
  bounds.top = std::min(bounds.top, box.top);
  bounds.right = std::max(bounds.right, box.right);
  bounds.bottom = std::max(bounds.bottom, box.bottom);
}

bool ContainsAll(MVQuad& outer, const MVQuad& inner) {
  for (int i = 0; i < 4; ++i)
    if (!outer.ContainsPoint(inner[i])) return false;
  return true;
}

MVQuad BoxQuad(double l, double t, double r, double b) {
  MVQuad q;
  q[0] = {l, t};
  q[1] = {r, t};
  q[2] = {r, b};
  q[3] = {l, b};
  return q;
}

}  // namespace

MVQuadRegion& MVQuadRegion::operator=(const MVQuadRegion& other) {
  if (this != &other) m_quads = other.m_quads;
  return *this;
}

void MVQuadRegion::RemoveAll() {
  m_bounds = MVDRect();
  m_quads.clear();
  m_collapsed = false;
}

void MVQuadRegion::SetRect(double left, double top, double right, double bottom) {
  m_quads.clear();
  m_bounds = MVDRect(left, top, right, bottom);
  m_quads.push_back(BoxQuad(left, top, right, bottom));
}

void MVQuadRegion::Append(const MVQuad& quad) {
  if (m_quads.size() >= static_cast<std::size_t>(kMaxArray)) throw std::length_error("MVQuadRegion: too many quads");
  m_quads.push_back(quad);
}

void MVQuadRegion::AddQuad(const MVQuad& in) {
  if (SameCorner(in[0], in[1]) || SameCorner(in[0], in[3])) return;
  // A collapsed region is one box, which only the quad's bounds can widen:
  // a change to thousands of shapes adds each of them here.
  if (m_collapsed && !m_quads.empty()) {
    const MVDRect box = QuadBox(m_quads[0]);
    const MVDRect add = QuadBox(in);
    const bool boundsKept = m_bounds.left == box.left && m_bounds.top == box.top && m_bounds.right == box.right &&
                            m_bounds.bottom == box.bottom;
    if (boundsKept && add.left >= box.left && add.top >= box.top && add.right <= box.right && add.bottom <= box.bottom)
      return;
  }
  MVQuad q = in;
  q.Normalize();
  q.MakeClockwise();
  if (!m_collapsed) {
    Widen(m_bounds, QuadBox(q));
    for (MVQuad& existing : m_quads)
      if (ContainsAll(existing, q)) return;
    for (MVQuad& existing : m_quads) {
      if (ContainsAll(q, existing)) {
        existing = q;
        return;
      }
    }
    Append(q);
    if (m_quads.size() > static_cast<std::size_t>(kMaxQuads)) Collapse();
    return;
  }
  if (m_quads.empty()) m_quads.push_back(q);  // keeps the invariant if a caller emptied it
  MVDRect box = QuadBox(m_quads[0]);
  const MVDRect add = QuadBox(q);
  box.left = std::min(box.left, add.left);
  box.top = std::min(box.top, add.top);
  box.right = std::max(box.right, add.right);
  box.bottom = std::max(box.bottom, add.bottom);
  m_quads[0] = BoxQuad(box.left, box.top, box.right, box.bottom);
  m_bounds = box;
}

void MVQuadRegion::Collapse() {
  if (m_quads.empty()) return;
  MVDRect box = QuadBox(m_quads[0]);
  for (const MVQuad& q : m_quads) q.GetBounds(box, false);
  m_quads.clear();
  m_bounds = box;
  m_quads.push_back(BoxQuad(box.left, box.top, box.right, box.bottom));
  m_collapsed = true;
}

void MVQuadRegion::Combine(const MVQuadRegion& first, const MVQuadRegion& second, bool merge) {
  // Either argument may be this region: work from copies.
  const std::vector<MVQuad> a = first.m_quads;
  const std::vector<MVQuad> b = second.m_quads;
  m_quads.clear();
  m_bounds = MVDRect();
  bool haveBounds = false;
  auto appendWithBounds = [&](const MVQuad& q) {
    Append(q);
    if (!haveBounds) {
      m_bounds = QuadBox(q);
      haveBounds = true;
    } else {
      q.GetBounds(m_bounds, false);
    }
  };
  for (const MVQuad& q : a) appendWithBounds(q);
  for (const MVQuad& q : b) {
    if (merge)
      AddQuad(q);
    else
      appendWithBounds(q);
  }
}

void MVQuadRegion::RecomputeBounds() {
  if (m_quads.empty()) {
    m_bounds = MVDRect();
    return;
  }
  m_bounds = QuadBox(m_quads[0]);
  for (const MVQuad& q : m_quads) q.GetBounds(m_bounds, false);
}

void MVQuadRegion::GetBounds(MVDRect& out, bool recompute) {
  if (recompute) RecomputeBounds();
  out = m_bounds;
}

bool MVQuadRegion::Intersects(const MVQuad& quad, bool coarse) {
  if (m_bounds.IsEmpty()) return false;
  MVQuad q = quad;
  if (!q.IntersectsRect(m_bounds, true)) return false;
  for (const MVQuad& existing : m_quads) {
    MVQuad e = existing;
    if (e.Intersects(quad, coarse)) return true;
  }
  return false;
}
