#include "exchange/visio/visio_geometry.h"

#include <cmath>

#include "core/mv_property.h"
#include "exchange/visio/visio_bspline.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/value_rows.h"

namespace {

constexpr const char* kCellNames[CVisioSegment::kCellCount] = {"X", "Y", "A", "B", "C", "D", "E"};

// Cells in Visio units: x to the right, y up from the shape's bottom.
struct VisioPoint {
  double x = 0;
  double y = 0;
};

class RowConverter {
 public:
  RowConverter(CVisioXmlSerializer& reader, CMVShape& shape) : m_reader(reader), m_shape(shape) {}

  double X(double inches) const { return m_reader.ConvertLength(inches); }
  double Y(double inches) const { return m_reader.ConvertYInShape(inches); }
  VisioPoint ToVisio(const MVDPoint& local) const {
    return {local.x / CVisioXmlSerializer::kUnitsPerInch,
            (m_shape.GetHeight() - local.y) / CVisioXmlSerializer::kUnitsPerInch};
  }

  CMVGeometrySection* Section() const { return m_shape.GetSection(m_shape.GetSectionCount() - 1); }

  // MoveTo, Ellipse and InfiniteLine start a new section unless the current
  // one holds only its start row; the new one takes the old one's flags.
  CMVGeometrySection* NewSectionIfUsed() {
    CMVGeometrySection* section = Section();
    if (section && section->GetSegmentCount() < 2) return section;
    CMVGeometrySection& added = m_shape.AddEmptySection();
    if (section) {
      added.GetVisibleCell().CopyFrom(section->GetVisibleCell());
      added.GetFilledCell().CopyFrom(section->GetFilledCell());
    }
    return &added;
  }

  // A Visio row's values are its own: the rows get no formulas.
  void SetStart(double x, double y) { m_shape.SetSectionStart(m_shape.GetSectionCount() - 1, x, y); }
  void LineTo(double x, double y) { mv::AppendLineValues(m_shape, x, y); }
  void ArcTo(double x, double y, double a, double b) { mv::AppendArcValues(m_shape, x, y, a, b); }
  void EllipticArcTo(double x, double y, double a, double b, double c, double d) {
    mv::AppendEllipticArcValues(m_shape, x, y, a, b, c, d);
  }

  CMVShape& Shape() { return m_shape; }
  CVisioXmlSerializer& Reader() { return m_reader; }

  // The spline being gathered from SplineStart and SplineKnot rows or one
  // NURBSTo row: Visio units, y up.
  struct Spline {
    int degree = 0;
    std::vector<std::array<double, 2>> points;
    std::vector<double> weights;
    std::vector<double> knots;
  };
  Spline& Gathered() { return m_spline; }
  bool SplineOpen() const { return !m_spline.points.empty(); }

  // The gathered spline as a spline start and spline rows; the gathering
  // is emptied whether or not it gave rows.
  void FinishSpline() {
    Spline spline = std::move(m_spline);
    m_spline = Spline{};
    const std::size_t n = spline.points.size();
    if (spline.degree < 2 || n == 0 || spline.knots.empty()) return;
    const std::size_t wanted = static_cast<std::size_t>(spline.degree) + n + 1;
    while (spline.knots.size() < wanted) spline.knots.push_back(spline.knots.back());
    const mv::visio::BSpline<double, 2> curve(spline.points, spline.weights, spline.knots, spline.degree);
    std::vector<std::array<double, 2>> bezier;
    if (!curve.ToBezier(bezier)) return;
    mv::AppendSplineStartValues(m_shape, X(bezier[0][0]), Y(bezier[0][1]), X(bezier[1][0]), Y(bezier[1][1]));
    for (std::size_t j = 0; 3 + 3 * j < bezier.size(); ++j) {
      const auto& control = bezier[2 + 3 * j];
      const auto& end = bezier[3 + 3 * j];
      mv::AppendSplineValues(m_shape, X(end[0]), Y(end[1]), X(control[0]), Y(control[1]));
    }
  }

 private:
  Spline m_spline;
  CVisioXmlSerializer& m_reader;
  CMVShape& m_shape;
};

double Number(const CVisioSegment& row, CVisioSegment::Cell cell) {
  return mv::visio::ReadDouble(row.CellText(cell)).value_or(0.0);
}

// NURBS(last knot, degree, x type, y type, then x, y, knot, weight per
// point): the items between the parentheses.
std::vector<std::u16string> FormulaItems(const std::u16string& text) {
  const std::u16string_view lead = u"NURBS(";
  std::size_t begin = 0;
  while (begin < text.size() && lead.find(text[begin]) != std::u16string_view::npos) ++begin;
  std::size_t end = text.size();
  while (end > begin && text[end - 1] == u')') --end;
  std::vector<std::u16string> items;
  std::u16string item;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] == u',') {
      items.push_back(item);
      item.clear();
    } else {
      item += text[i];
    }
  }
  if (begin < end) items.push_back(item);
  return items;
}

void ConvertRow(const CVisioSegment& row, RowConverter& out) {
  using C = CVisioSegment;
  // Any row but a knot ends the spline being gathered.
  if (row.Kind() != VisioRowKind::kSplineKnot && out.SplineOpen()) out.FinishSpline();
  CMVGeometrySection* currentSection = out.Section();
  CMVSegment* lastSegment = currentSection ? currentSection->GetLastSegment() : nullptr;
  const MVDPoint current = lastSegment ? lastSegment->GetEndPoint() : MVDPoint{0, 0};
  const double x = row.Has(C::kX) ? out.X(Number(row, C::kX)) : 0;
  const double y = row.Has(C::kY) ? out.Y(Number(row, C::kY)) : 0;
  switch (row.Kind()) {
    case VisioRowKind::kMoveTo:
      if (!out.NewSectionIfUsed()) return;
      if (row.Has(C::kX) || row.Has(C::kY))
        out.SetStart(row.Has(C::kX) ? x : current.x, row.Has(C::kY) ? y : current.y);
      return;
    case VisioRowKind::kLineTo:
      out.LineTo(x, y);
      return;
    case VisioRowKind::kArcTo: {
      const double bow = Number(row, C::kA);
      const VisioPoint p0 = out.ToVisio(current);
      const VisioPoint p1{Number(row, C::kX), Number(row, C::kY)};
      const VisioPoint mid{(p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5};
      const double dx = p1.x - mid.x, dy = p1.y - mid.y;
      const double length = std::hypot(dx, dy);
      // No bow, or no chord to bow from: a straight line.
      if (bow == 0 || length < 1e-12) {
        out.LineTo(x, y);
        return;
      }
      const VisioPoint control{mid.x + bow * dy / length, mid.y - bow * dx / length};
      out.ArcTo(x, y, out.X(control.x), out.Y(control.y));
      return;
    }
    case VisioRowKind::kEllipticalArcTo:
      out.EllipticArcTo(x, y, out.X(Number(row, C::kA)), out.Y(Number(row, C::kB)), Number(row, C::kD),
                        -Number(row, C::kC));
      return;
    case VisioRowKind::kEllipse: {
      if (!row.Has(C::kX) && !row.Has(C::kY) && !row.Has(C::kA) && !row.Has(C::kB) && !row.Has(C::kC) &&
          !row.Has(C::kD))
        return;
      if (!out.NewSectionIfUsed()) return;
      const double cx = Number(row, C::kX), cy = Number(row, C::kY);
      const double ax = Number(row, C::kA), ay = Number(row, C::kB);
      const double bx = Number(row, C::kC), by = Number(row, C::kD);
      // A second point level with the centre leaves the ratio undefined: a
      // circle is the nearest reading.
      const double ratio = std::fabs(cy - by) < 1e-12 ? 1.0 : std::fabs((cx - ax) / (cy - by));
      out.SetStart(out.X(ax), out.Y(ay));
      out.EllipticArcTo(out.X(2 * cx - ax), out.Y(2 * cy - ay), out.X(bx), out.Y(by), ratio, 0.0);
      out.EllipticArcTo(out.X(ax), out.Y(ay), out.X(2 * cx - bx), out.Y(2 * cy - by), ratio, 0.0);
      return;
    }
    case VisioRowKind::kInfiniteLine:
      if (!out.NewSectionIfUsed()) return;
      out.SetStart(x, y);
      out.LineTo(out.X(Number(row, C::kA)), out.Y(Number(row, C::kB)));
      return;
    case VisioRowKind::kPolylineTo: {
      if (const std::u16string* list = row.CellText(C::kA)) {
        std::u16string text = *list;
        const std::u16string_view lead = u"POLYLINE(";
        std::size_t begin = 0;
        while (begin < text.size() && lead.find(text[begin]) != std::u16string_view::npos) ++begin;
        std::size_t end = text.size();
        while (end > begin && text[end - 1] == u')') --end;
        std::vector<std::u16string> items;
        std::u16string item;
        for (std::size_t i = begin; i < end; ++i) {
          if (text[i] == u',' || text[i] == u';') {
            items.push_back(item);
            item.clear();
          } else {
            item += text[i];
          }
        }
        if (begin < end) items.push_back(item);
        if (!items.empty()) {
          double xScale = 1.0, yScale = 1.0;
          if (ParseIntText(&items[0], 0) == 0) xScale = out.Shape().GetWidth() / CVisioXmlSerializer::kUnitsPerInch;
          if (items.size() > 1 && ParseIntText(&items[1], 0) == 0)
            yScale = out.Shape().GetHeight() / CVisioXmlSerializer::kUnitsPerInch;
          // An unpaired last coordinate is dropped.
          for (std::size_t i = 2; i + 1 < items.size(); i += 2) {
            const double px = mv::visio::ReadDouble(&items[i]).value_or(0.0) * xScale;
            const double py = mv::visio::ReadDouble(&items[i + 1]).value_or(0.0) * yScale;
            out.LineTo(out.X(px), out.Y(py));
          }
        }
      }
      out.LineTo(x, y);
      return;
    }
    case VisioRowKind::kSplineStart: {
      // X, Y the second control point; B, A, C the first, second and last
      // knots; D the degree. The previous point is the first control point.
      out.Gathered() = {};
      if (!row.Has(C::kX) && !row.Has(C::kY) && !row.Has(C::kA) && !row.Has(C::kB) && !row.Has(C::kC) &&
          !row.Has(C::kD))
        return;
      if (!lastSegment) return;
      auto& spline = out.Gathered();
      const VisioPoint previous = out.ToVisio(current);
      spline.degree = ParseIntText(row.CellText(C::kD), 0);
      spline.points = {{previous.x, previous.y}, {Number(row, C::kX), Number(row, C::kY)}};
      spline.knots = {Number(row, C::kB), Number(row, C::kA), Number(row, C::kC)};
      return;
    }
    case VisioRowKind::kSplineKnot: {
      auto& spline = out.Gathered();
      if ((!row.Has(C::kX) && !row.Has(C::kY) && !row.Has(C::kA)) || spline.points.empty() || spline.knots.empty())
        return;
      spline.points.push_back({Number(row, C::kX), Number(row, C::kY)});
      // The SplineStart's last knot stays last.
      spline.knots.insert(spline.knots.end() - 1, Number(row, C::kA));
      return;
    }
    case VisioRowKind::kNURBSTo: {
      out.Gathered() = {};
      if (!row.Has(C::kX) && !row.Has(C::kY) && !row.Has(C::kA) && !row.Has(C::kB) && !row.Has(C::kC) &&
          !row.Has(C::kD) && !row.Has(C::kE))
        return;
      if (!lastSegment || !row.Has(C::kE)) return;
      const std::vector<std::u16string> items = FormulaItems(*row.CellText(C::kE));
      if (items.size() <= 7) return;
      auto& spline = out.Gathered();
      spline.degree = ParseIntText(&items[1], 0);
      if (spline.degree <= 1) {
        spline = {};
        return;
      }
      auto item = [&](std::size_t i, double fallback) {
        return i < items.size() ? mv::visio::ReadDouble(&items[i]).value_or(fallback) : fallback;
      };
      const VisioPoint previous = out.ToVisio(current);
      spline.points.push_back({previous.x, previous.y});
      spline.weights.push_back(mv::visio::ReadDouble(row.CellText(C::kD)).value_or(1.0));
      spline.knots.push_back(mv::visio::ReadDouble(row.CellText(C::kC)).value_or(0.0));
      // Type 0: the coordinates are fractions of the shape's width and height.
      const double xScale = ParseIntText(&items[2], 0) == 0 ? out.Shape().GetWidth() / CVisioXmlSerializer::kUnitsPerInch : 1.0;
      const double yScale = ParseIntText(&items[3], 0) == 0 ? out.Shape().GetHeight() / CVisioXmlSerializer::kUnitsPerInch : 1.0;
      // Whole groups of four only: an incomplete last group is left out.
      for (std::size_t i = 7; i < items.size(); i += 4) {
        spline.points.push_back({item(i - 3, 0.0) * xScale, item(i - 2, 0.0) * yScale});
        spline.knots.push_back(item(i - 1, 0.0));
        spline.weights.push_back(item(i, 1.0));
      }
      spline.points.push_back({Number(row, C::kX), Number(row, C::kY)});
      spline.weights.push_back(mv::visio::ReadDouble(row.CellText(C::kB)).value_or(1.0));
      spline.knots.push_back(mv::visio::ReadDouble(row.CellText(C::kA)).value_or(0.0));
      spline.knots.push_back(item(0, 0.0));
      out.FinishSpline();
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Rows

const std::u16string* CVisioSegment::CellText(Cell cell) const {
  const auto& value = m_cells[static_cast<std::size_t>(cell)];
  return value ? &*value : nullptr;
}

// The cells of a row are closed when the row ends: dropping a cell's item
// is all that taking it away needs.
void CVisioSegment::Read(const CVisioXmlSerializer& reader) {
  for (int i = 0; i < kCellCount; ++i) {
    if (!ReadsCell(m_kind, static_cast<Cell>(i))) continue;
    CTagItem* item = reader.StaticItem(kCellNames[i]);
    if (const CNewParamCell* cell = item ? item->GetCell() : nullptr) {
      m_cells[static_cast<std::size_t>(i)] = cell->GetText();
      // A cell read belongs to this row; the next row must not see it.
      item->DropCell();
    }
  }
}

const std::array<const char*, 10>& CVisioSegment::ElementNames() {
  static constexpr std::array<const char*, 10> kNames = {"MoveTo",  "LineTo",       "ArcTo",      "EllipticalArcTo",
                                                         "Ellipse", "InfiniteLine", "PolylineTo", "NURBSTo",
                                                         "SplineStart", "SplineKnot"};
  return kNames;
}

std::optional<VisioRowKind> CVisioSegment::KindOfElement(std::string_view name) {
  const auto& names = ElementNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<VisioRowKind>(i + 1);
  return std::nullopt;
}

const char* CVisioSegment::ElementOf(VisioRowKind kind) {
  return ElementNames()[static_cast<std::size_t>(kind) - 1];
}

bool CVisioSegment::ReadsCell(VisioRowKind kind, Cell cell) {
  switch (kind) {
    case VisioRowKind::kMoveTo:
    case VisioRowKind::kLineTo: return cell <= kY;
    case VisioRowKind::kArcTo:
    case VisioRowKind::kPolylineTo:
    case VisioRowKind::kSplineKnot: return cell <= kA;
    case VisioRowKind::kInfiniteLine: return cell <= kB;
    case VisioRowKind::kEllipticalArcTo:
    case VisioRowKind::kEllipse:
    case VisioRowKind::kSplineStart: return cell <= kD;
    case VisioRowKind::kNURBSTo: return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Sections

CVisioSegment& CVisioGeometry::GetOrCreateRow(int index, VisioRowKind kind) {
  if (index >= 0 && index < static_cast<int>(m_rows.size())) {
    m_current = m_rows[static_cast<std::size_t>(index)].get();
  } else {
    m_rows.push_back(std::make_unique<CVisioSegment>(kind));
    m_current = m_rows.back().get();
  }
  return *m_current;
}

void CVisioGeometry::Read(const CVisioXmlSerializer& reader) {
  m_noShow.reset();
  m_noFill.reset();
  const std::pair<const char*, std::optional<std::u16string>*> kFlags[] = {{"NoShow", &m_noShow},
                                                                           {"NoFill", &m_noFill}};
  for (const auto& [name, value] : kFlags) {
    CTagItem* item = reader.StaticItem(name);
    if (const CNewParamCell* cell = item ? item->GetCell() : nullptr) {
      *value = cell->GetText();
      item->DropCell();
    }
  }
}

void CVisioGeometry::Convert(CVisioXmlSerializer& reader) const {
  auto* shape = dynamic_cast<CMVShape*>(reader.GetCellOwner(false));
  if (!shape) return;
  CMVGeometrySection& section = shape->AddEmptySection();
  if (m_noShow) section.SetVisibleValue(ParseBoolText(&*m_noShow, false) ? 0 : 1);
  RowConverter out(reader, *shape);
  for (const auto& row : m_rows)
    if (row && !row->IsDeleted()) ConvertRow(*row, out);
  if (out.SplineOpen()) out.FinishSpline();
  // NoFill is applied last: closing a path while rows are appended fills it.
  if (m_noFill)
    for (int i = shape->GetSectionCount() - 1; i >= 0 && shape->GetSection(i) != &section; --i)
      shape->GetSection(i)->SetFilledValue(ParseBoolText(&*m_noFill, false) ? 0 : 1);
  if (m_noFill) section.SetFilledValue(ParseBoolText(&*m_noFill, false) ? 0 : 1);
}

std::unique_ptr<CVisioGeometry> CVisioGeometry::Clone() const {
  auto copy = std::make_unique<CVisioGeometry>();
  copy->m_deleted = m_deleted;
  copy->m_noShow = m_noShow;
  copy->m_noFill = m_noFill;
  for (const auto& row : m_rows) copy->m_rows.push_back(std::make_unique<CVisioSegment>(*row));
  return copy;
}

// ---------------------------------------------------------------------------
// Shapes

std::unique_ptr<CVisioShape> CVisioShape::Clone() const {
  auto copy = std::make_unique<CVisioShape>();
  for (const auto& section : m_sections) copy->m_sections.push_back(section->Clone());
  copy->m_fieldTexts = m_fieldTexts;
  copy->m_fieldPositions = m_fieldPositions;
  copy->m_connectionIds = m_connectionIds;
  copy->m_innerShape = m_innerShape;
  return copy;
}

CVisioGeometry& CVisioShape::GetOrCreateSection(int index) {
  if (index >= 0 && index < static_cast<int>(m_sections.size())) {
    m_current = m_sections[static_cast<std::size_t>(index)].get();
  } else {
    m_sections.push_back(std::make_unique<CVisioGeometry>());
    m_current = m_sections.back().get();
  }
  return *m_current;
}

void CVisioShape::ApplyGeometry(CVisioXmlSerializer& reader) const {
  if (m_sections.empty()) return;
  auto* shape = dynamic_cast<CMVShape*>(reader.GetCellOwner(true));
  if (!shape) return;
  shape->DeleteAllSections();
  for (const auto& section : m_sections)
    if (!section->IsDeleted()) section->Convert(reader);
}
