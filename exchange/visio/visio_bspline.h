// BSpline<T, N>: a rational B-spline of N coordinates, its evaluation by de
// Boor's algorithm on homogeneous points, its derivative, and its chain of
// cubic Bezier pieces, as Visio spline and NURBS rows are drawn.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace mv::visio {

template <typename T, int N>
class BSpline {
 public:
  using Coordinates = std::array<T, N>;

  // Coordinates already multiplied by the weight (homogeneous form).
  struct WeightedPoint {
    Coordinates x{};
    T w = 1;

    WeightedPoint operator+(const WeightedPoint& o) const {
      WeightedPoint r;
      for (int i = 0; i < N; ++i) r.x[i] = x[i] + o.x[i];
      r.w = w + o.w;
      return r;
    }
    WeightedPoint operator-(const WeightedPoint& o) const { return *this + o * T(-1); }
    WeightedPoint operator*(T f) const {
      WeightedPoint r;
      for (int i = 0; i < N; ++i) r.x[i] = x[i] * f;
      r.w = w * f;
      return r;
    }
    // The coordinates divided by the weight; unchanged for weight 0.
    Coordinates Cartesian() const {
      if (w == 0) return x;
      Coordinates c;
      for (int i = 0; i < N; ++i) c[i] = x[i] / w;
      return c;
    }
  };

  BSpline() = default;
  // Weights are used when there is one per point, else every weight is 1.
  BSpline(const std::vector<Coordinates>& points, const std::vector<T>& weights, std::vector<T> knots, int degree)
      : m_degree(degree), m_knots(std::move(knots)) {
    const bool weighted = weights.size() == points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
      WeightedPoint p;
      p.w = weighted ? weights[i] : T(1);
      for (int k = 0; k < N; ++k) p.x[k] = points[i][k] * p.w;
      m_points.push_back(p);
    }
    NoteKnotOrder();
  }

  int Degree() const { return m_degree; }
  const std::vector<WeightedPoint>& Points() const { return m_points; }
  const std::vector<T>& Knots() const { return m_knots; }
  bool IsValid() const {
    return m_degree >= 0 && !m_points.empty() && m_knots.size() == static_cast<std::size_t>(m_degree) + m_points.size() + 1;
  }

  // The point at parameter x; (0, 0) with weight 1 outside the knots or for
  // an invalid spline.
  WeightedPoint Evaluate(T x) const {
    if (!IsValid()) return {};
    const auto& t = m_knots;
    const int p = m_degree;
    const int n = static_cast<int>(m_points.size());
    const int m = static_cast<int>(t.size());
    int k = FindSpan(x);
    if (k <= 0) return {};
    int s = 0;
    if (x == t[k]) {
      for (int i = k - 1; i >= 0 && t[i] == x; --i) ++s;
      for (int i = k + 1; i < m && t[i] == x; ++i) ++s;
    }
    if (s > p) s = p;
    // A span below the degree (first knots not repeated p + 1 times) is
    // read as the first full span, so that the points used stay in range.
    if (k < p) k = p;
    if (k - s > n - 1) return {};
    std::vector<WeightedPoint> w(m_points.begin() + (k - p), m_points.begin() + (k - s) + 1);
    for (int r = 1; r <= p - s; ++r) {
      for (int j = 0; j <= p - s - r; ++j) {
        const int i = k - p + r + j;
        const T span = t[i + p - r + 1] - t[i];
        const T a = span == 0 ? T(0) : std::fabs((x - t[i]) / span);
        w[j] = w[j] * (T(1) - a) + w[j + 1] * a;
      }
    }
    return w[0];
  }

  // The derivative of the given order; empty for an invalid spline or
  // degree 0. Points whose knot span is empty (a knot repeated more than
  // the degree) take a zero difference.
  BSpline Derivative(int order) const {
    if (order <= 0) return *this;
    if (!IsValid() || m_degree == 0) return {};
    BSpline d;
    d.m_degree = m_degree - 1;
    const int p = m_degree;
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
      const T span = m_knots[i + p + 1] - m_knots[i + 1];
      const T f = span == 0 ? T(0) : T(p) / span;
      d.m_points.push_back((m_points[i + 1] - m_points[i]) * f);
    }
    d.m_knots.assign(m_knots.begin() + 1, m_knots.end() - 1);
    d.NoteKnotOrder();
    return d.Derivative(order - 1);
  }

  WeightedPoint EvaluateDerivative(T x, int order) const { return Derivative(order).Evaluate(x); }

  // The curve as a chain of cubic pieces: the start point, then for each
  // distinct knot value after the first the two control points around it
  // and the point on the curve there. Exact up to degree 3 without weights;
  // otherwise each piece meets the curve's ends and tangents. False, with `out` empty, for fewer
  // than two points or an invalid spline or derivative.
  bool ToBezier(std::vector<Coordinates>& out) const {
    out.clear();
    if (m_points.size() < 2 || !IsValid()) return false;
    const BSpline d = Derivative(1);
    if (!d.IsValid()) return false;
    const auto& t = m_knots;
    const std::size_t m = t.size();
    std::size_t c = 0;
    while (c + 1 < m && t[c] == t[c + 1]) ++c;
    // A cubic's inner control points lie a third of its end tangents from
    // its ends, the tangents taken over the piece's own parameter span: the
    // derivative is per unit of parameter, and knots come in any unit.
    // Dividing by the spline's own degree instead would be right only for
    // cubics, and leaving out the span only for spans of length 1.
    T from = t[c];
    WeightedPoint point = Evaluate(from);
    WeightedPoint slope = d.Evaluate(from);
    out.push_back(point.Cartesian());
    while (c + 1 < m) {
      ++c;
      while (c + 1 < m && t[c] == t[c + 1]) ++c;
      const T to = t[c];
      const T third = (to - from) / T(3);
      out.push_back((point + slope * third).Cartesian());
      point = Evaluate(to);
      slope = d.Evaluate(to);
      out.push_back((point - slope * third).Cartesian());
      out.push_back(point.Cartesian());
      from = to;
    }
    if (out.size() > 3) return true;
    out.clear();
    return false;
  }

 private:
  // The first i with t[i] <= x < t[i + 1]; at the last knot, the span
  // before the run of equal end knots; else -1. Knots in order (as every
  // drawing has them) are searched by halves: a chain of many pieces
  // evaluates once per knot, and a linear search each time made a long
  // spline take minutes.
  int FindSpan(T x) const {
    const auto& t = m_knots;
    const int m = static_cast<int>(t.size());
    if (m_knotsInOrder) {
      const int above = static_cast<int>(std::upper_bound(t.begin(), t.end(), x) - t.begin());
      if (above >= 1 && above < m) return above - 1;
      if (above != m || x != t[m - 1]) return -1;
      return static_cast<int>(std::lower_bound(t.begin(), t.end(), t[m - 1]) - t.begin()) - 1;
    }
    for (int i = 0; i + 1 < m; ++i)
      if (t[i] <= x && x < t[i + 1]) return i;
    if (m == 0 || x != t[m - 1]) return -1;
    for (int i = m - 1; i >= 0; --i)
      if (t[i] < t[m - 1]) return i;
    return -1;
  }
  void NoteKnotOrder() { m_knotsInOrder = std::is_sorted(m_knots.begin(), m_knots.end()); }

  int m_degree = 0;
  std::vector<WeightedPoint> m_points;
  std::vector<T> m_knots;
  bool m_knotsInOrder = true;
};

}  // namespace mv::visio
