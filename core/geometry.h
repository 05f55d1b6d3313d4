// The small double-precision geometry the whole program shares: points,
// rectangles, quadrilaterals and free functions on lines, angles, circles and
// Bezier curves. y grows downward. Two tolerances, never merged: 1e-6 for
// equality of values and 1e-8 for point-inside tests, both inclusive.
#pragma once

#include <cstdint>
#include <vector>

#include "core/number_text.h"

inline constexpr double kMVPi = 3.1415926535;        // the program's pi
inline constexpr double kMVTwoPi = 6.283185307;
inline constexpr double kMVHalfPi = 1.57079632675;
inline constexpr double kMVEqualTolerance = 1e-6;
inline constexpr double kMVInsideTolerance = 1e-8;

struct MVDPoint {
  double x = 0;
  double y = 0;
};

// Integer rectangle (the Windows RECT layout).
struct MVIRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct MVDRect {
  double left = 0, top = 0, right = 0, bottom = 0;

  MVDRect() = default;
  MVDRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

  bool IsEmpty() const { return left == right || top == bottom; }
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  void Inflate(double dx, double dy);
  void Normalize();
  MVDPoint GetCenter() const;
  bool ContainsPoint(const MVDPoint& p) const;
  bool IntersectsSegment(const MVDPoint& p, const MVDPoint& q) const;
  bool SetUnion(const MVDRect& a, const MVDRect& b);
  bool SetIntersection(const MVDRect& a, const MVDRect& b);
  MVIRect ToRect(bool round) const;
  double GetLeft() const { return left; }
  double GetTop() const { return top; }
  double GetRight() const { return right; }
  double GetBottom() const { return bottom; }
  void SetTop(double v) { top = v; }
  void SetBottom(double v) { bottom = v; }
  void SetRight(double v) { right = v; }
};

class MVQuad {
 public:
  MVQuad() = default;
  explicit MVQuad(const MVDRect& r) { SetRect(r); }
  MVQuad(const MVDPoint& topLeft, const MVDPoint& bottomRight) { SetCorners(topLeft, bottomRight); }

  MVDPoint& operator[](int i) { return m_p[i]; }
  const MVDPoint& operator[](int i) const { return m_p[i]; }

  void Clear() { *this = MVQuad(); }
  void SetRect(const MVDRect& r);
  void SetCorners(const MVDPoint& a, const MVDPoint& b);
  bool IsAxisAligned() const;
  // Canonical order top-left, top-right, bottom-right, bottom-left for an
  // axis-aligned quad; any other quad is left unchanged.
  void Normalize();
  void MakeClockwise();
  void GetBounds(MVDRect& rect, bool reset) const;
  // Normalises an axis-aligned quad in place before testing.
  bool ContainsPoint(const MVDPoint& p);
  bool ContainsAllCorners(const MVQuad& other);
  bool IntersectsSegment(const MVDPoint& p, const MVDPoint& q);
  bool TouchesSegment(const MVDPoint& p, const MVDPoint& q);
  bool OverlapsOutline(const MVDPoint& c0, const MVDPoint& c1, const MVDPoint& c2, const MVDPoint& c3);
  bool TouchesRect(const MVDRect& rect);
  bool Intersects(MVQuad other, bool coarse);
  bool IntersectsRect(const MVDRect& rect, bool coarse);

 private:
  MVDPoint m_p[4];
};

// Inline: every point drawn to the device is rounded through it.
inline std::int32_t RoundHalfAway(double x) {
  return static_cast<std::int32_t>(mv::TruncToInt64(x >= 0 ? x + 0.5000001 : x - 0.5000001));
}
bool DoublesNearlyEqual(double a, double b);
bool NearlyEqual(double a, double b);
MVDPoint RotatePoint(const MVDPoint& p, double angle);
MVDPoint RotatePointAbout(const MVDPoint& p, const MVDPoint& centre, double angle);
double PointDistance(const MVDPoint& a, const MVDPoint& b);
double PointDistanceSq(const MVDPoint& a, const MVDPoint& b);
MVDPoint MidPoint(const MVDPoint& a, const MVDPoint& b);
bool LineIntersection(MVDPoint& out, const MVDPoint& p1, const MVDPoint& p2, const MVDPoint& q1, const MVDPoint& q2);
// -2 not collinear, -1 before the segment, 1 after it, 0 on it.
int SegmentPointPosition(const MVDPoint& a, const MVDPoint& p, const MVDPoint& b);
bool AreCollinear(const MVDPoint& a, const MVDPoint& b, const MVDPoint& c);
double NormalizeAngle(double a);
void CircleThroughPoints(MVDPoint& out, const MVDPoint& p1, const MVDPoint& p2, const MVDPoint& p3);
void PerpendicularOffsetPoint(MVDPoint& out, double x1, double y1, double x2, double y2, double d);
double AngleBetweenRays(double ox, double oy, double ax, double ay, double bx, double by);
// a and b must differ.
void PerpendicularFoot(MVDPoint& out, const MVDPoint& a, const MVDPoint& b, const MVDPoint& p);
bool SegmentsIntersect(const MVDPoint& p1, const MVDPoint& p2, const MVDPoint& q1, const MVDPoint& q2);
double RayAngleCCW(double ox, double oy, double ax, double ay, double bx, double by);
void ArcSweepThroughPoint(bool& large, bool& forward, double& sweep1, double& sweep2, const MVDPoint& a,
                          const MVDPoint& b, const MVDPoint& c, const MVDPoint& o);
double FitScaleFactor(const MVDRect& r, const MVDRect& box);
void FitDRectCentered(MVDRect& out, const MVDRect& r, const MVDRect& box);
void FitRectCentered(MVIRect& out, const MVIRect& r, const MVIRect& box);
// de Casteljau in place with weights in 32nds: splits at t = w1/32.
void SplitBezier32(MVDPoint* points, int w0, int w1, int degree);
void FlattenBezier(std::vector<MVDPoint>& out, const MVDPoint control[4]);
MVDPoint LineSegmentCrossing(double slope, double intercept, const MVDPoint& p, const MVDPoint& q);
bool LineRectCrossings(const MVDPoint& point, double angle, const MVDRect& rect, MVDPoint& out1, MVDPoint& out2);
