// An area held as a short list of quadrilaterals plus their bounding box: the
// invalid areas of the coordinate mapper. It drops quads that another covers
// and, past eight quads, collapses for good into one bounding box.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry.h"

class MVQuadRegion {
 public:
  static constexpr int kMaxQuads = 8;           // collapse threshold
  static constexpr int kMaxArray = 67108863;    // hard limit of the quad array

  MVQuadRegion() { m_quads.reserve(kMaxQuads); }
  MVQuadRegion(const MVQuadRegion& other) = default;
  // Copies the quad array only; callers copy the flag and bounds they need.
  MVQuadRegion& operator=(const MVQuadRegion& other);

  // Copies quads, bounds and the collapsed flag.
  void CopyAll(const MVQuadRegion& other) {
    m_quads = other.m_quads;
    m_collapsed = other.m_collapsed;
    m_bounds = other.m_bounds;
  }
  void RemoveAll();
  void SetRect(double left, double top, double right, double bottom);
  void AddQuad(const MVQuad& quad);
  void Collapse();
  void Combine(const MVQuadRegion& first, const MVQuadRegion& second, bool merge);
  void RecomputeBounds();
  void GetBounds(MVDRect& out, bool recompute);
  bool Intersects(const MVQuad& quad, bool coarse);

  int GetCount() const { return static_cast<int>(m_quads.size()); }
  bool IsEmpty() const { return m_quads.empty(); }
  const MVQuad& GetQuad(int i) const { return m_quads[static_cast<std::size_t>(i)]; }
  const std::vector<MVQuad>& Quads() const { return m_quads; }
  bool IsCollapsed() const { return m_collapsed; }
  void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }
  const MVDRect& Bounds() const { return m_bounds; }
  void SetBounds(const MVDRect& bounds) { m_bounds = bounds; }

 private:
  void Append(const MVQuad& quad);

  std::vector<MVQuad> m_quads;  // at most 8 while not collapsed, one box after
  bool m_collapsed = false;
  MVDRect m_bounds;             // all zero when empty
};
