// Outlines of the SWF export: paths of points, lines, quadratic and cubic
// Bezier curves and elliptic arcs in document units, and their reduction to
// what SWF shape records can draw (points, lines and quadratics).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CFlashMovie;

struct DoublePoint {
  double x = 0, y = 0;

  bool operator==(const DoublePoint&) const = default;
  // About the origin.
  void Rotate(double angle);
  void Offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  double DistanceTo(double px, double py) const;
  double DistanceTo(const DoublePoint& p) const { return DistanceTo(p.x, p.y); }
  // The point in twips of the movie, as doubles.
  void SetTwips(double px, double py, const CFlashMovie& movie);
};

inline bool PointsEqual(const DoublePoint& a, const DoublePoint& b) { return a.x == b.x && a.y == b.y; }
inline bool PointsDiffer(const DoublePoint& a, const DoublePoint& b) { return !PointsEqual(a, b); }

// The point of a Bezier curve of any degree at t (de Casteljau).
DoublePoint BezierPoint(int degree, const DoublePoint* points, double t);

class CFlashCurve {
 public:
  enum Kind : int { kPoint = 0, kLine = 1, kQuadratic = 2, kCubic = 3, kArc = 4 };
  virtual ~CFlashCurve() = default;
  virtual int GetKind() const = 0;
  // Cuts the curve at `distance` from `reference`, at its start or its end;
  // returns the new end point. Curves that cannot be trimmed keep their shape.
  virtual DoublePoint TrimAtDistance(const DoublePoint& reference, double distance, bool atStart);
  virtual DoublePoint* GetStart() = 0;
  virtual DoublePoint* GetEnd() = 0;
};

class CFlashPoint : public CFlashCurve {
 public:
  CFlashPoint(double x, double y) : m_point{x, y} {}
  int GetKind() const override { return kPoint; }
  DoublePoint* GetStart() override { return &m_point; }
  DoublePoint* GetEnd() override { return &m_point; }

 private:
  DoublePoint m_point;
};

class CFlashLine : public CFlashCurve {
 public:
  CFlashLine(const DoublePoint& start, const DoublePoint& end) : m_start(start), m_end(end) {}
  int GetKind() const override { return kLine; }
  DoublePoint TrimAtDistance(const DoublePoint& reference, double distance, bool atStart) override;
  DoublePoint* GetStart() override { return &m_start; }
  DoublePoint* GetEnd() override { return &m_end; }

  DoublePoint PointAtDistance(const DoublePoint& reference, double distance, bool atStart) const;
  // 1, -1 or 0: the side of the line's infinite extension a point lies on.
  int SideOf(const DoublePoint& p) const;
  // The crossing of the line's extension with the line through p and q;
  // false when they are parallel.
  bool IntersectWith(const DoublePoint& p, const DoublePoint& q, DoublePoint& crossing) const;

 private:
  DoublePoint m_start, m_end;
};

class CFlashQuadratic : public CFlashCurve {
 public:
  CFlashQuadratic(const DoublePoint& start, const DoublePoint& control, const DoublePoint& end)
      : m_points{start, control, end} {}
  int GetKind() const override { return kQuadratic; }
  DoublePoint TrimAtDistance(const DoublePoint& reference, double distance, bool atStart) override;
  DoublePoint* GetStart() override { return &m_points[0]; }
  DoublePoint* GetEnd() override { return &m_points[2]; }
  DoublePoint* GetControl() { return &m_points[1]; }

  double ParamAtDistance(const DoublePoint& reference, double distance, bool atStart) const;
  // Keeps t..1 (keepEnd) or 0..t.
  void CutAt(double t, bool keepEnd);

 private:
  DoublePoint m_points[3];
};

class CFlashCubic : public CFlashCurve {
 public:
  CFlashCubic(const DoublePoint& p0, const DoublePoint& p1, const DoublePoint& p2, const DoublePoint& p3)
      : m_points{p0, p1, p2, p3} {}
  int GetKind() const override { return kCubic; }
  DoublePoint* GetStart() override { return &m_points[0]; }
  DoublePoint* GetEnd() override { return &m_points[3]; }
  const DoublePoint* Points() const { return m_points; }
  void Assign(const CFlashCubic& other);
  DoublePoint& At(int i) { return m_points[i]; }

 private:
  DoublePoint m_points[4];
};

class CFlashArc : public CFlashCurve {
 public:
  CFlashArc(double rx, double ry, double startAngle, double sweep, const DoublePoint& start, const DoublePoint& end,
            double rotation)
      : m_rx(rx), m_ry(ry), m_startAngle(startAngle), m_sweep(sweep), m_rotation(rotation), m_start(start), m_end(end) {}
  int GetKind() const override { return kArc; }
  DoublePoint* GetStart() override { return &m_start; }
  DoublePoint* GetEnd() override { return &m_end; }

  double m_rx, m_ry, m_startAngle, m_sweep, m_rotation;
  DoublePoint m_start, m_end;
};

class CFlashPath {
 public:
  virtual ~CFlashPath() = default;
  void Add(std::unique_ptr<CFlashCurve> curve) { m_curves.push_back(std::move(curve)); }
  void Insert(std::size_t index, std::unique_ptr<CFlashCurve> curve);
  void RemoveAt(std::size_t index);
  std::size_t Count() const { return m_curves.size(); }
  CFlashCurve& At(std::size_t index) const { return *m_curves[index]; }
  bool Empty() const { return m_curves.empty(); }

  // Moves each line and quadratic to start where the curve before ended and
  // snaps a last end within 10 units onto its subpath's start.
  void Chain();
  // Arcs become pieces of at most 45 degrees, one quadratic each.
  void ArcsToQuadratics();
  // Cubics become quadratics within 20 units, split where needed.
  void CubicsToQuadratics();
  // One step of that reduction on the element at `position`; true when it
  // split a cubic.
  bool ReduceCubic(std::size_t position);
  void SplitCubic(std::size_t position, double t);

 private:
  std::vector<std::unique_ptr<CFlashCurve>> m_curves;
  bool m_changed = false;
};
