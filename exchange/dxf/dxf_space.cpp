#include "exchange/dxf/dxf_space.h"

#include <algorithm>
#include <cmath>

namespace mv::dxf {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec3 Unit(Vec3 a) {
  const double l = Length(a);
  return l > 0 ? a * (1 / l) : a;
}

Vec3 Matrix4::Map(Vec3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Matrix4::MapDirection(Vec3 d) const { return Unit(Map(d) - Map({0, 0, 0})); }

void Matrix4::Multiply(const Matrix4& t) {
  std::array<double, 16> r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += at(i, k) * t.at(k, j);
      r[static_cast<std::size_t>(i * 4 + j)] = s;
    }
  m = r;
}

void Matrix4::Translate(double tx, double ty, double tz) {
  Matrix4 t;
  t.at(0, 3) = tx, t.at(1, 3) = ty, t.at(2, 3) = tz;
  Multiply(t);
}

void Matrix4::Scale(double sx, double sy, double sz) {
  for (int r = 0; r < 4; ++r) at(r, 0) *= sx, at(r, 1) *= sy, at(r, 2) *= sz;
}

void Matrix4::Rotate(double degrees, Vec3 axis) {
  const double len = Length(axis);
  if (len < 0.0001) return;
  const double a = degrees * kPi / 180;
  const double c = std::cos(a), s = std::sin(a);
  Matrix4 r;
  const bool onX = axis.y == 0 && axis.z == 0, onY = axis.x == 0 && axis.z == 0, onZ = axis.x == 0 && axis.y == 0;
  if (onX || onY || onZ) {
    const double sign = (onX ? axis.x : onY ? axis.y : axis.z) < 0 ? -1 : 1;
    const double ss = s * sign;
    const int i = onX ? 1 : onY ? 2 : 0, j = onX ? 2 : onY ? 0 : 1;  // the plane turned
    r.at(i, i) = c, r.at(i, j) = -ss, r.at(j, i) = ss, r.at(j, j) = c;
  } else {
    const Vec3 u = axis * (1 / len);
    const double t = 1 - c;
    r.at(0, 0) = c + u.x * u.x * t, r.at(0, 1) = u.x * u.y * t - u.z * s, r.at(0, 2) = u.x * u.z * t + u.y * s;
    r.at(1, 0) = u.y * u.x * t + u.z * s, r.at(1, 1) = c + u.y * u.y * t, r.at(1, 2) = u.y * u.z * t - u.x * s;
    r.at(2, 0) = u.z * u.x * t - u.y * s, r.at(2, 1) = u.z * u.y * t + u.x * s, r.at(2, 2) = c + u.z * u.z * t;
  }
  Multiply(r);
}

void Matrix4::Frame(Vec3 ax, Vec3 ay, Vec3 az) {
  Matrix4 f;
  const Vec3 cols[3] = {ax, ay, az};
  for (int c = 0; c < 3; ++c) f.at(0, c) = cols[c].x, f.at(1, c) = cols[c].y, f.at(2, c) = cols[c].z;
  Multiply(f);
}

void Matrix4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  const Vec3 f = Unit(eye - target);
  const Vec3 s = Unit(Cross(up, f));
  const Vec3 u = Unit(Cross(f, s));
  Matrix4 r;
  const Vec3 rows[3] = {s, u, f};
  for (int i = 0; i < 3; ++i) r.at(i, 0) = rows[i].x, r.at(i, 1) = rows[i].y, r.at(i, 2) = rows[i].z;
  Multiply(r);
  Translate(-eye.x, -eye.y, -eye.z);
}

Axes ArbitraryAxis(Vec3 normal) {
  Axes a;
  const Vec3 n = Unit(normal);
  if (Length(n) == 0) return a;
  a.x = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? Cross({0, 1, 0}, n) : Cross({0, 0, 1}, n);
  a.x = Unit(a.x);
  a.y = Unit(Cross(n, a.x));
  a.z = n;
  return a;
}

Matrix4 ViewMatrix(Vec3 direction, Vec3 target, double twistDegrees) {
  Matrix4 m;
  m.Scale(1, -1, 1);
  const Vec3 d = Length(direction) > 0 ? direction : Vec3{0, 0, 1};
  const Axes ocs = ArbitraryAxis(Unit(d));
  m.LookAt(target + d, target, ocs.y);
  if (twistDegrees != 0) m.Rotate(twistDegrees, {m.at(2, 0), m.at(2, 1), m.at(2, 2)});
  return m;
}

void CPrimitive3D::Transform(const Matrix4& m) {
  for (Vec3& p : m_points) p = m.Map(p);
}

void Hatch3D::Transform(const Matrix4& m) {
  CPrimitive3D::Transform(m);
  reference = m.MapDirection(reference);
  const double a = patternAngle * kPi / 180;
  const Vec3 turned = m.MapDirection({std::cos(a), std::sin(a), 0});
  patternAngle = std::atan2(turned.y, turned.x) * 180 / kPi;
}

CPrimitive3D& CSpace3D::Add(std::unique_ptr<CPrimitive3D> primitive) {
  primitive->Transform(Top());
  m_cost += primitive->Cost();
  m_primitives.push_back(std::move(primitive));
  return *m_primitives.back();
}

std::size_t CSpace3D::CopyFrom(const CSpace3D& source, std::size_t limit) {
  const std::size_t first = m_primitives.size();
  // A block placed in itself copies what it had.
  const std::size_t count = std::min(limit, source.m_primitives.size());
  m_primitives.reserve(first + count);
  for (std::size_t i = 0; i < count; ++i) Add(source.m_primitives[i]->Clone());
  return first;
}

void Window::Add(double x, double y) {
  minX = std::min(minX, x), maxX = std::max(maxX, x);
  minY = std::min(minY, y), maxY = std::max(maxY, y);
}

void Window::Add(const Window& w) {
  if (w.Empty()) return;
  Add(w.minX, w.minY);
  Add(w.maxX, w.maxY);
}

Window ComputeViewExtents(const CSpace3D& space, const Matrix4& view) {
  Window w;
  for (const auto& p : space.Primitives()) {
    const auto& pts = p->m_points;
    switch (p->Kind()) {
      case PrimitiveKind::kDot:
      case PrimitiveKind::kLine:
      case PrimitiveKind::kHatch:
        for (const Vec3& q : pts) {
          const Vec3 v = view.Map(q);
          w.Add(v.x, v.y);
        }
        break;
      case PrimitiveKind::kText: {
        const std::size_t corners = static_cast<const Text3D&>(*p).rich ? 2 : 4;
        for (std::size_t i = 0; i < corners && i < pts.size(); ++i) {
          const Vec3 v = view.Map(pts[i]);
          w.Add(v.x, v.y);
        }
        break;
      }
      default:
        if (pts.size() < 2) break;
        for (const Vec3& q : pts) {
          const Vec3 v = view.Map(q);
          if (v.x > -1e10 && v.x < 1e10) w.minX = std::min(w.minX, v.x), w.maxX = std::max(w.maxX, v.x);
          if (v.y > -1e10 && v.y < 1e10) w.minY = std::min(w.minY, v.y), w.maxY = std::max(w.maxY, v.y);
        }
    }
  }
  return w;
}

}  // namespace mv::dxf
