#include "exchange/swf/flash_path_item.h"

#include <algorithm>
#include <cmath>

#include "exchange/swf/flash_movie.h"
#include "exchange/swf/flash_object.h"

namespace {

constexpr double kPi = 3.1415926535;

// Index 1 to 60; lengths and points in document units, x along the
// arrowhead's direction from the line end.
const ArrowCatalogueEntry kArrowCatalogue[] = {
    {3, 20, {{0, 0}, {20, 20}, {20, -20}}},  // 1
    {1, 20, {{0, 0}, {20, 20}, {20, -20}}},  // 2
    {3, 40, {{0, 0}, {40, 20}, {40, -20}}},  // 3
    {1, 40, {{0, 0}, {40, 20}, {40, -20}}},  // 4
    {1, 35, {{0, 0}, {40, 20}, {35, 0}, {40, -20}}},  // 5
    {1, 45, {{0, 0}, {40, 20}, {45, 0}, {40, -20}}},  // 6
    {2, 40, {{0, 0}, {20, 7}, {40, 20}, {20, 7}, {0, 0}, {20, -7}, {40, -20}, {20, -7}}},  // 7
    {1, 35, {{0, 0}, {26, 10}, {40, 20}, {35, 10}, {35, -10}, {40, -20}, {26, -10}}},  // 8
    {3, 15, {{0, 0}, {-15, 15}, {15, -15}, {15, 0}}},  // 9
    {3, 3, {{3, 0}, {3, 16}, {3, -16}}},  // 10
    {3, 15, {{0, 0}, {-15, -15}, {15, 15}, {15, 0}}},  // 11
    {4, 15, {{15, 0}}},  // 12
    {5, 15, {{15, 0}}},  // 13
    {1, 15, {{-15, 0}, {-15, -15}, {15, -15}, {15, 0}, {15, 15}, {-15, 15}}},  // 14
    {2, 15, {{-15, 0}, {-15, -15}, {15, -15}, {15, 0}, {15, 15}, {-15, 15}}},  // 15
    {3, 50, {{0, 0}, {50, -20}, {50, 20}}},  // 16
    {1, 50, {{0, 0}, {50, -20}, {50, 20}}},  // 17
    {2, 50, {{0, 0}, {50, -20}, {50, 20}}},  // 18
    {2, 20, {{0, 0}, {20, 20}, {20, -20}}},  // 19
    {2, 40, {{0, 0}, {40, 20}, {40, -20}}},  // 20
    {2, 35, {{0, 0}, {40, 20}, {35, 0}, {40, -20}}},  // 21
    {2, 45, {{0, 0}, {40, 20}, {45, 0}, {40, -20}}},  // 22
    {2, 35, {{0, 0}, {13, 5}, {26, 10}, {40, 20}, {35, 10}, {35, 0}, {35, -10}, {40, -20}, {26, -10}, {13, -5}}},  // 23
    {1, 22, {{0, 0}, {12, 12}, {24, 0}, {12, -12}}},  // 24
    {2, 24, {{0, 0}, {12, 12}, {24, 0}, {12, -12}}},  // 25
    {1, 60, {{0, 0}, {30, 15}, {60, 0}, {30, -15}}},  // 26
    {2, 60, {{0, 0}, {30, 15}, {60, 0}, {30, -15}}},  // 27
    {3, 40, {{0, 0}, {0, 18}, {0, -18}, {40, 18}, {40, -18}}},  // 28
    {2, 40, {{3, 0}, {3, 18}, {3, 0}, {3, -18}, {3, 0}, {40, 18}, {40, 0}, {40, -18}}},  // 29
    {2, 20, {{0, 0}, {15, 0}, {15, 10}, {0, 10}, {15, 10}, {15, 0}, {15, -10}, {0, -10}, {15, -10}, {15, 0}}},  // 30
    {3, 20, {{20, 0}, {40, 15}, {0, -15}, {0, 0}}},  // 31
    {3, 20, {{20, 0}, {40, -15}, {0, 15}, {0, 0}}},  // 32
    {3, 20, {{20, 0}, {20, 15}, {20, -15}, {0, 0}}},  // 33
    {2, 30, {{0, 0}, {20, 0}, {20, 15}, {20, 0}, {30, 0}, {30, 15}, {30, 0}, {30, -15}, {30, 0}, {20, 0}, {20, -15}, {20, 0}}},  // 34
    {2, 40, {{0, 0}, {20, 0}, {20, 15}, {20, 0}, {30, 0}, {30, 15}, {30, 0}, {40, 0}, {40, 15}, {40, 0}, {40, -15}, {40, 0}, {30, 0}, {30, -15}, {30, 0}, {20, 0}, {20, -15}, {20, 0}}},  // 35
    {3, 30, {{30, 0}, {0, 15}, {0, -15}, {0, 0}}},  // 36
    {3, 30, {{30, 0}, {0, 15}, {0, -15}, {0, 0}, {30, 15}, {30, -15}}},  // 37
    {1, 60, {{0, 0}, {30, 15}, {30, 0}, {60, 15}, {60, 0}, {60, -15}, {30, 0}, {30, -15}}},  // 38
    {2, 60, {{0, 0}, {30, 15}, {30, 0}, {60, 15}, {60, 0}, {60, -15}, {30, 0}, {30, -15}}},  // 39
    {2, 30, {{0, 0}, {30, 15}, {0, 0}, {30, -15}, {0, 0}, {30, 0}, {60, 15}, {30, 0}, {60, -15}, {30, 0}}},  // 40
    {2, 40, {{0, 0}, {30, 15}, {0, 0}, {30, -15}, {0, 0}, {40, 0}, {40, 15}, {40, 0}, {40, -15}, {40, 0}, {30, 0}}},  // 41
    {2, 70, {{0, 0}, {30, 15}, {0, 0}, {30, -15}, {0, 0}, {30, 0}, {60, 15}, {30, 0}, {60, -15}, {30, 0}, {70, 0}, {70, 15}, {70, 0}, {70, -15}, {70, 0}, {30, 0}}},  // 42
    {1, 30, {{0, 0}, {15, -15}, {30, 0}}},  // 43
    {1, 30, {{0, 0}, {15, 15}, {30, 0}}},  // 44
    {2, 30, {{0, 0}, {15, -15}, {30, 0}}},  // 45
    {2, 30, {{0, 0}, {15, 15}, {30, 0}}},  // 46
    {5, 60, {{15, 45}, {0, 0}, {30, 0}, {0, -15}, {30, 0}, {0, 15}, {30, 0}}},  // 47
    {4, 60, {{15, 45}, {0, 0}, {30, 0}, {0, -15}, {30, 0}, {0, 15}, {30, 0}}},  // 48
    {5, 65, {{15, 50}, {0, 0}, {15, 0}, {15, -10}, {15, 0}, {15, 10}, {15, 0}, {35, 0}}},  // 49
    {4, 65, {{15, 50}, {0, 0}, {15, 0}, {15, -10}, {15, 0}, {15, 10}, {15, 0}, {35, 0}}},  // 50
    {5, 45, {{15, 0}, {15, 0}, {45, 15}, {45, -15}}},  // 51
    {4, 45, {{15, 0}, {45, 15}, {15, 0}, {45, -15}, {45, 0}}},  // 52
    {5, 30, {{15, 0}, {15, 0}, {30, 0}, {30, -10}, {30, 0}, {30, 10}, {30, 0}}},  // 53
    {4, 30, {{15, 0}, {15, 0}, {30, 0}, {30, -10}, {30, 0}, {30, 10}, {30, 0}}},  // 54
    {5, 45, {{15, 0}, {15, 0}, {30, 0}, {30, -10}, {30, 0}, {30, 10}, {30, 0}, {45, 0}, {45, -10}, {45, 0}, {45, 10}, {45, 0}}},  // 55
    {4, 45, {{15, 0}, {15, 0}, {30, 0}, {30, -10}, {30, 0}, {30, 10}, {30, 0}, {45, 0}, {45, -10}, {45, 0}, {45, 10}, {45, 0}}},  // 56
    {5, 60, {{15, 0}, {15, 0}, {30, 0}, {30, -10}, {30, 0}, {30, 10}, {30, 0}, {45, 0}, {45, -10}, {45, 0}, {45, 10}, {45, 0}, {60, 0}, {60, -10}, {60, 0}, {60, 10}, {60, 0}}},  // 57
    {4, 60, {{15, 0}, {15, 0}, {30, 0}, {30, -10}, {30, 0}, {30, 10}, {30, 0}, {45, 0}, {45, -10}, {45, 0}, {45, 10}, {45, 0}, {60, 0}, {60, -10}, {60, 0}, {60, 10}, {60, 0}}},  // 58
    {5, 45, {{15, 0}, {15, 0}, {15, 15}, {45, 0}, {15, -15}}},  // 59
    {4, 45, {{15, 0}, {15, 0}, {15, 15}, {45, 0}, {15, -15}}},  // 60
};

const ArrowCatalogueEntry kNoArrow{0, 0, {}};

}  // namespace

const ArrowCatalogueEntry& ArrowCatalogue(std::int32_t index) {
  if (index < 1 || index > 60) return kNoArrow;
  return kArrowCatalogue[index - 1];
}

// --- Arrowheads ------------------------------------------------------------------------

void CFlashArrowHead::SetPosition(double x, double y, double angle) {
  const CFlashMovie& movie = m_owner->m_owner->Movie();
  m_x = movie.ToTwipsX(x);
  m_y = movie.ToTwipsY(y);
  m_angle = angle;
}

void CFlashArrowHead::SetBounds(double left, double top, double right, double bottom) {
  const CFlashMovie& movie = m_owner->m_owner->Movie();
  m_bounds = {movie.ToTwipsX(left), movie.ToTwipsX(right), movie.ToTwipsY(top), movie.ToTwipsY(bottom)};
}

double CFlashArrowHead::SizeFactor() const {
  static constexpr double kFactors[] = {0.5, 0.75, 1, 1.5, 2};
  return m_sizeClass >= 0 && m_sizeClass <= 4 ? kFactors[m_sizeClass] : 1.0;
}

double CFlashArrowHead::Length() const { return SizeFactor() * ArrowCatalogue(m_index).length; }

bool CFlashArrowHead::IsOpen() const { return ArrowCatalogue(m_index).kind == 3 || m_index == 7; }

void CFlashArrowHead::Define(swf::Stream& stream) {
  if (m_index == 0) return;
  const ArrowCatalogueEntry& entry = ArrowCatalogue(m_index);
  CFlashObject& object = *m_owner->m_owner;
  const CFlashMovie& movie = object.Movie();
  const double v = movie.ToTwips(1.0) * SizeFactor();
  const double c = std::cos(m_angle), s = std::sin(m_angle);
  const auto T = [&](const DoublePoint& p) {
    return DoublePoint{v * (c * p.x - s * p.y) + m_x, v * (s * p.x + c * p.y) + m_y};
  };
  auto shape = std::make_unique<swf::DefineShape3>(stream.NewId(), m_bounds);
  const swf::Rgba color{m_red, m_green, m_blue, 255};
  const std::uint32_t line = shape->AddLineStyle(
      {static_cast<std::uint16_t>(std::clamp(movie.ToTwips(object.m_line.width), 0, 65535)), color});
  const std::uint32_t fill = shape->AddFillStyle(swf::FillStyle::Solid(color));
  swf::ShapeRecords& records = shape->Records();
  DoublePoint previous;
  const auto moveTo = [&](const DoublePoint& p, bool selectFill) {
    swf::ShapeRecord r;
    r.moveTo = true;
    r.moveX = static_cast<std::int32_t>(p.x);
    r.moveY = static_cast<std::int32_t>(p.y);
    if (selectFill) {
      r.hasFill1 = true;
      r.fill1 = fill;
    } else {
      r.hasLine = true;
      r.line = line;
    }
    records.StyleChange(r);
    previous = p;
  };
  const auto edgeTo = [&](const DoublePoint& p) {
    records.Line(static_cast<std::int32_t>(p.x - previous.x), static_cast<std::int32_t>(p.y - previous.y));
    previous = p;
  };
  const std::vector<DoublePoint>& points = entry.points;
  switch (entry.kind) {
    case 1:
    case 2:
      if (points.empty()) break;
      moveTo(T(points[0]), entry.kind == 1);
      for (std::size_t i = 1; i < points.size(); ++i) edgeTo(T(points[i]));
      edgeTo(T(points[0]));
      break;
    case 3:
      for (std::size_t i = 1; i < points.size(); ++i) {
        moveTo(T(points[0]), false);
        edgeTo(T(points[i]));
      }
      break;
    case 4:
    case 5: {
      if (points.empty()) break;
      const double r = v * points[0].x;
      const DoublePoint centre{m_x + v * points[0].y * c, m_y + v * points[0].y * s};
      for (int j = 0; j <= 16; ++j) {
        const DoublePoint p{centre.x + r * std::cos(j * kPi / 8), centre.y + r * std::sin(j * kPi / 8)};
        if (j == 0)
          moveTo(p, entry.kind == 4);
        else
          edgeTo(p);
      }
      if (points.size() >= 2) {
        moveTo(T(points[1]), false);
        for (std::size_t i = 2; i < points.size(); ++i) edgeTo(T(points[i]));
        edgeTo(T(points[1]));
      }
      break;
    }
    default:
      break;
  }
  m_id = stream.Append(std::move(shape)).Id();
}

void CFlashArrowHead::Place(std::int32_t x, std::int32_t y, std::uint32_t color, std::uint16_t depth) {
  if (m_index == 0 || m_id == 0) return;
  CFlashObject& object = *m_owner->m_owner;
  auto place = std::make_unique<swf::PlaceObject2>();
  place->depth = depth;
  place->characterId = m_id;
  place->matrix = swf::Matrix::Translation(x, y);
  swf::CxFormWithAlpha cx;
  cx.hasMult = cx.hasAdd = true;
  cx.mult[0] = cx.mult[1] = cx.mult[2] = 0;
  cx.mult[3] = static_cast<std::int32_t>(color >> 24);
  cx.add[0] = static_cast<std::int32_t>(color & 0xFF);
  cx.add[1] = static_cast<std::int32_t>((color >> 8) & 0xFF);
  cx.add[2] = static_cast<std::int32_t>((color >> 16) & 0xFF);
  place->colorTransform = cx;
  object.AppendTag(std::move(place));
}

void CFlashArrowHead::Remove(std::uint16_t depth) {
  if (m_index == 0 || m_id == 0) return;
  CFlashObject& object = *m_owner->m_owner;
  object.AppendTag(std::make_unique<swf::RemoveObject>(m_id, depth));
}

// --- Path items ----------------------------------------------------------------------

CFlashPathItem::CFlashPathItem() {
  m_begin.m_owner = this;
  m_end.m_owner = this;
}

namespace {
bool Trims(const CFlashCurve& curve) {
  return curve.GetKind() == CFlashCurve::kLine || curve.GetKind() == CFlashCurve::kQuadratic;
}
}  // namespace

void CFlashPathItem::TrimForArrowHeads() {
  if (m_path.Count() < 2) return;
  if (m_begin.m_index != 0 && !m_begin.IsOpen()) {
    const double length = m_begin.Length();
    const DoublePoint start = *m_path.At(0).GetStart();
    for (std::size_t i = 1; i < m_path.Count();) {
      CFlashCurve& curve = m_path.At(i);
      const double d = start.DistanceTo(*curve.GetEnd());
      if (d < length) {
        m_path.RemoveAt(i);
      } else if (d > length) {
        if (Trims(curve)) *m_path.At(0).GetStart() = curve.TrimAtDistance(start, length, true);
        break;
      } else {
        ++i;
      }
    }
  }
  if (m_end.m_index != 0 && !m_end.IsOpen() && m_path.Count() >= 2) {
    const double length = m_end.Length();
    const DoublePoint end = *m_path.At(m_path.Count() - 1).GetEnd();
    for (std::size_t i = m_path.Count() - 1; i >= 1; --i) {
      CFlashCurve& curve = m_path.At(i);
      const double d = end.DistanceTo(*curve.GetStart());
      if (d < length) {
        m_path.RemoveAt(i);
      } else if (d > length) {
        if (Trims(curve)) curve.TrimAtDistance(end, length, false);
        break;
      }
    }
  }
}

void CFlashPathItem::Emit(swf::Stream& stream, int pass) {
  CFlashObject& owner = *m_owner;
  const CFlashMovie& movie = owner.Movie();
  const std::int32_t ox = pass == 1 ? movie.ToTwipsX(owner.m_shadowDx) : 0;
  const std::int32_t oy = pass == 1 ? movie.ToTwipsY(owner.m_shadowDy) : 0;
  if (!m_prepared) {
    // Once for both passes: a second trim would shorten the path again.
    m_begin.Define(stream);
    m_end.Define(stream);
    TrimForArrowHeads();
    m_path.Chain();
    m_prepared = true;
  }
  const FlashFill& fill = pass == 0 ? owner.m_fill : owner.m_shadowFill;
  const FlashLine& line = pass == 0 ? owner.m_line : owner.m_shadowLine;
  // Every move restates all three style fields, so one item's choice never
  // leaks into the next (a fill-only copy must not be stroked).
  swf::ShapeRecord style;
  style.moveTo = true;
  if (fill.type != FlashFill::kNone) {
    const auto index = static_cast<std::uint32_t>(owner.m_hasFillStyle ? owner.m_fillStyleIndex : 0);
    style.hasFill0 = style.hasFill1 = true;
    style.fill1 = index;
    style.fill0 = owner.m_hasFillStyle && m_closed ? 0 : index;
  }
  if (owner.m_hasLineStyle) {
    style.hasLine = true;
    style.line = line.kind != 2 && !m_noLine ? static_cast<std::uint32_t>(owner.m_lineStyleIndex) : 0;
  }
  swf::ShapeRecords& records = owner.m_currentShape->Records();
  for (std::size_t i = 0; i < m_path.Count(); ++i) {
    CFlashCurve& curve = m_path.At(i);
    switch (curve.GetKind()) {
      case CFlashCurve::kPoint: {
        swf::ShapeRecord r = style;
        r.moveX = movie.ToTwipsX(curve.GetStart()->x) + ox;
        r.moveY = movie.ToTwipsY(curve.GetStart()->y) + oy;
        records.StyleChange(r);
        break;
      }
      case CFlashCurve::kLine: {
        const DoublePoint a = *curve.GetStart(), b = *curve.GetEnd();
        const std::int32_t dx = movie.ToTwipsX(b.x) - movie.ToTwipsX(a.x);
        const std::int32_t dy = movie.ToTwipsY(b.y) - movie.ToTwipsY(a.y);
        if (dx != 0 || dy != 0) records.Line(dx, dy);
        break;
      }
      case CFlashCurve::kQuadratic: {
        auto& q = static_cast<CFlashQuadratic&>(curve);
        const DoublePoint a = *q.GetStart(), c = *q.GetControl(), b = *q.GetEnd();
        const std::int32_t cx = movie.ToTwipsX(c.x) - movie.ToTwipsX(a.x);
        const std::int32_t cy = movie.ToTwipsY(c.y) - movie.ToTwipsY(a.y);
        const std::int32_t ax = movie.ToTwipsX(b.x) - movie.ToTwipsX(c.x);
        const std::int32_t ay = movie.ToTwipsY(b.y) - movie.ToTwipsY(c.y);
        if (cx != 0 || cy != 0 || ax != 0 || ay != 0) records.Curve(cx, cy, ax, ay);
        break;
      }
      default:
        break;
    }
  }
  if (pass == 0 && !m_points.empty() && line.kind == 2 && !m_noLine) BuildDashShape(stream, ox, oy);
}

void CFlashPathItem::AddDashPiece(std::int32_t x, std::int32_t y, bool draw) {
  if (!draw && !m_pieces.empty() && !m_pieces.back().draw) m_pieces.pop_back();
  if (!m_pieces.empty() && m_pieces.back().x == x && m_pieces.back().y == y) return;
  m_pieces.push_back({x, y, draw});
}

std::int32_t CFlashPathItem::DashLength(std::int32_t index) const {
  const CFlashMovie& movie = m_owner->Movie();
  const std::int32_t* pattern = m_owner->m_dashPattern;
  const std::int32_t entry = pattern != nullptr ? pattern[index] : 0;
  // An element of no length would never move the walker on.
  return std::max(1, movie.ToTwips(1.25) * entry + (index == 0 && m_dashFirst ? 0 : movie.ToTwips(m_owner->m_line.width)));
}

void CFlashPathItem::WalkDashes(std::int32_t tx, std::int32_t ty) {
  double d = std::hypot(double(tx) - m_dashX, double(ty) - m_dashY);
  const double b = std::atan2(double(ty) - m_dashY, double(tx) - m_dashX) + kPi;
  while (m_dashRemaining < d) {
    d -= m_dashRemaining;
    const auto px = static_cast<std::int32_t>(std::floor(std::cos(b) * d + tx + 0.5));
    const auto py = static_cast<std::int32_t>(std::floor(std::sin(b) * d + ty + 0.5));
    AddDashPiece(px, py, m_dashIndex % 2 == 0);
    m_dashX = px;
    m_dashY = py;
    m_dashIndex = (m_dashIndex + 1) % 12;
    m_dashFirst = false;
    m_dashRemaining = DashLength(m_dashIndex);
  }
  AddDashPiece(tx, ty, m_dashIndex % 2 == 0);
  m_dashX = tx;
  m_dashY = ty;
  m_dashRemaining = static_cast<std::int32_t>(m_dashRemaining - d);
}

void CFlashPathItem::BuildDashShape(swf::Stream& stream, std::int32_t ox, std::int32_t oy) {
  CFlashObject& owner = *m_owner;
  const CFlashMovie& movie = owner.Movie();
  auto shape = std::make_unique<swf::DefineShape3>(stream.NewId(), owner.m_bounds);
  const std::uint32_t line = shape->AddLineStyle(
      {static_cast<std::uint16_t>(std::clamp(movie.ToTwips(owner.m_line.width), 0, 65535)), ToRgba(owner.m_line.color)});
  m_pieces.clear();
  m_dashX = movie.ToTwipsX(m_points[0].x);
  m_dashY = movie.ToTwipsY(m_points[0].y);
  m_dashIndex = 0;
  m_dashFirst = true;
  m_dashRemaining = DashLength(0);
  m_pieces.push_back({m_dashX, m_dashY, false});
  for (std::size_t i = 1; i < m_points.size(); ++i)
    WalkDashes(movie.ToTwipsX(m_points[i].x), movie.ToTwipsY(m_points[i].y));
  if (!m_pieces.empty() && !m_pieces.back().draw) m_pieces.pop_back();
  swf::ShapeRecords& records = shape->Records();
  for (std::size_t i = 0; i < m_pieces.size(); ++i) {
    const DashPiece& p = m_pieces[i];
    if (!p.draw || i == 0) {
      swf::ShapeRecord r;
      r.moveTo = true;
      r.moveX = p.x + ox;
      r.moveY = p.y + oy;
      r.hasLine = true;
      r.line = line;
      records.StyleChange(r);
    } else {
      records.Line(p.x - m_pieces[i - 1].x, p.y - m_pieces[i - 1].y);
    }
  }
  m_dashShapeId = stream.Append(std::move(shape)).Id();
}
