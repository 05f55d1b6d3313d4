// The DXF import's 3D model: matrices, the object coordinate system of
// extrusions, primitives and the spaces (model space, one per block) that
// hold them until they are drawn through each view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::dxf {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
};
Vec3 Cross(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Unit(Vec3 a);  // unchanged when zero

// Row-major 4x4 matrix; every composing operation post-multiplies.
class Matrix4 {
 public:
  Matrix4() { m.fill(0), m[0] = m[5] = m[10] = m[15] = 1; }
  double& at(int r, int c) { return m[static_cast<std::size_t>(r * 4 + c)]; }
  double at(int r, int c) const { return m[static_cast<std::size_t>(r * 4 + c)]; }
  Vec3 Map(Vec3 p) const;
  Vec3 MapDirection(Vec3 d) const;  // unit length
  void Multiply(const Matrix4& t);
  void Translate(double tx, double ty, double tz);
  void Scale(double sx, double sy, double sz);
  void Rotate(double degrees, Vec3 axis);
  void Frame(Vec3 ax, Vec3 ay, Vec3 az);
  void LookAt(Vec3 eye, Vec3 target, Vec3 up);
  friend bool operator==(const Matrix4&, const Matrix4&) = default;

 private:
  std::array<double, 16> m;
};

struct Axes {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};
Axes ArbitraryAxis(Vec3 normal);
// Identity, y flipped, looking along -direction at target, turned by twist.
Matrix4 ViewMatrix(Vec3 direction, Vec3 target, double twistDegrees);

struct PenSpec {
  std::uint32_t colour = 0;
  std::int32_t width = 1, style = 1;
};
// colour1 draws a pattern's lines, colour2 its ground and solid fills.
struct BrushSpec {
  std::uint32_t colour1 = 1, colour2 = 0;
  std::int32_t style = 1;
};
// The colour of an entity drawn "by block": no COLORREF (those keep the top
// byte clear), so that it stays apart from black until an INSERT gives it
// its colour; drawn black when nothing does.
inline constexpr std::uint32_t kByBlockColour = 0xFF000000;
// The ground of a hatch pattern: the page's white (COLORREF).
inline constexpr std::uint32_t kHatchBackground = 0xFFFFFF;

enum class PrimitiveKind : std::int32_t { kDot = 0, kLine = 1, kPolyline = 2, kHatch = 3, kText = 4, kGrid = 5, kPolyface = 6 };

class CPrimitive3D {
 public:
  explicit CPrimitive3D(PrimitiveKind kind) : m_kind(kind) {}
  virtual ~CPrimitive3D() = default;
  virtual void Transform(const Matrix4& m);
  virtual std::unique_ptr<CPrimitive3D> Clone() const = 0;
  PrimitiveKind Kind() const { return m_kind; }
  std::size_t PointCount() const { return m_points.size(); }
  // What holding and copying it costs, against the import's limits.
  virtual std::size_t Cost() const { return m_points.size(); }

  std::optional<PenSpec> pen;
  std::optional<BrushSpec> brush;
  std::vector<Vec3> m_points;

 private:
  PrimitiveKind m_kind;
};

template <typename Derived>
class CPrimitiveOf : public CPrimitive3D {
 public:
  using CPrimitive3D::CPrimitive3D;
  std::unique_ptr<CPrimitive3D> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

class Dot3D : public CPrimitiveOf<Dot3D> {
 public:
  Dot3D() : CPrimitiveOf(PrimitiveKind::kDot) {}
};
class Line3D : public CPrimitiveOf<Line3D> {
 public:
  Line3D() : CPrimitiveOf(PrimitiveKind::kLine) {}
};
class Polyline3D : public CPrimitiveOf<Polyline3D> {
 public:
  Polyline3D() : CPrimitiveOf(PrimitiveKind::kPolyline) {}
  bool closed = false, filled = false;

 protected:
  explicit Polyline3D(PrimitiveKind kind) : CPrimitiveOf(kind) {}
};
class Hatch3D : public Polyline3D {
 public:
  Hatch3D() : Polyline3D(PrimitiveKind::kHatch) {}
  void Transform(const Matrix4& m) override;
  std::unique_ptr<CPrimitive3D> Clone() const override { return std::make_unique<Hatch3D>(*this); }
  Vec3 reference{1, 0, 0};
  double patternAngle = 0;  // degrees
};
class Text3D : public CPrimitiveOf<Text3D> {
 public:
  Text3D() : CPrimitiveOf(PrimitiveKind::kText) {}
  // The four corners are the points; transforms map only them.
  std::string text;
  Vec3 normal{0, 0, 1};
  double height = 0;
  std::int32_t attachment = 0;
  bool rich = false, upsideDown = false, backward = false;
  // Plain text: with `natural` the characters keep their own advances
  // (times `widthFactor`) and `slackBefore` (0 left, 0.5 centred, 1 right)
  // of the baseline's spare length comes before them; otherwise they are
  // spread over the whole baseline.
  bool natural = false;
  double widthFactor = 1, slackBefore = 0;
  // MTEXT: the line spacing factor (1 is the format's standard spacing).
  double lineSpacing = 1;
};
class Mesh3D : public CPrimitiveOf<Mesh3D> {
 public:
  explicit Mesh3D(bool polyface) : CPrimitiveOf(polyface ? PrimitiveKind::kPolyface : PrimitiveKind::kGrid) {}
  std::int32_t m = 0, n = 0;                       // grid
  std::vector<std::array<std::int32_t, 4>> faces;  // polyface, 1-based, negative hides the edge
  // A few points can carry any number of faces.
  std::size_t Cost() const override { return m_points.size() + faces.size(); }
};

class CSpace3D {
 public:
  CSpace3D() : m_stack(1) {}
  void Push() { m_stack.push_back(m_stack.back()); }
  // The base identity stays.
  void Pop() {
    if (m_stack.size() > 1) m_stack.pop_back();
  }
  Matrix4& Top() { return m_stack.back(); }
  std::size_t Depth() const { return m_stack.size(); }

  // Maps the primitive by the top matrix and appends it; answers it.
  CPrimitive3D& Add(std::unique_ptr<CPrimitive3D> primitive);
  // Clones of every primitive of `source` (as it was before the call),
  // mapped by the top matrix; answers the index of the first one added.
  std::size_t CopyFrom(const CSpace3D& source, std::size_t limit = SIZE_MAX);

  const std::vector<std::unique_ptr<CPrimitive3D>>& Primitives() const { return m_primitives; }
  std::vector<std::unique_ptr<CPrimitive3D>>& Primitives() { return m_primitives; }
  // The primitives' costs added up.
  std::size_t Cost() const { return m_cost; }
  // A point or face added to a primitive already held.
  void NoteCost(std::size_t added) { m_cost += added; }

 private:
  std::vector<Matrix4> m_stack;
  std::vector<std::unique_ptr<CPrimitive3D>> m_primitives;
  std::size_t m_cost = 0;
};

struct Window {
  double minX = 1e10, minY = 1e10, maxX = -1e10, maxY = -1e10;
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
  bool Empty() const { return maxX < minX || maxY < minY; }
  void Add(double x, double y);
  void Add(const Window& w);
};
Window ComputeViewExtents(const CSpace3D& space, const Matrix4& view);

}  // namespace mv::dxf
