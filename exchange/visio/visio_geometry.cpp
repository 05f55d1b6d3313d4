#include "exchange/visio/visio_geometry.h"

#include <cmath>
#include <cstdlib>
#include <string>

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

// Whether a Visio formula is `size`, `size*k` or `k*size` (GUARD around it
// or not): a fixed share of the shape's width or height.
bool IsShareOfSize(std::u16string_view formula, std::u16string_view size) {
  std::string text;
  for (const char16_t c : formula) {
    if (c == u' ') continue;
    if (c >= 0x80) return false;
    text.push_back(static_cast<char>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c));
  }
  if (text.size() > 7 && text.compare(0, 6, "GUARD(") == 0 && text.back() == ')') text = text.substr(6, text.size() - 7);
  std::string name;
  for (const char16_t c : size) name.push_back(static_cast<char>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c));
  const auto isNumber = [](const std::string& s) {
    if (s.empty() || s.size() > 40) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
  };
  if (text == name) return true;
  if (text.size() > name.size() + 1 && text.compare(0, name.size() + 1, name + "*") == 0)
    return isNumber(text.substr(name.size() + 1));
  if (text.size() > name.size() + 1 && text.compare(text.size() - name.size() - 1, std::string::npos, "*" + name) == 0)
    return isNumber(text.substr(0, text.size() - name.size() - 1));
  return false;
}

// Cells in Visio units: x to the right, y up from the shape's bottom.
struct VisioPoint {
  double x = 0;
  double y = 0;
};

// The items between the parentheses of POLYLINE(...) or NURBS(...): leading
// characters of `lead` and trailing ")" trimmed, the rest split at `separators`.
std::vector<std::u16string> ListItems(const std::u16string& text, std::u16string_view lead,
                                      std::u16string_view separators) {
  std::size_t begin = 0;
  while (begin < text.size() && lead.find(text[begin]) != std::u16string_view::npos) ++begin;
  std::size_t end = text.size();
  while (end > begin && text[end - 1] == u')') --end;
  std::vector<std::u16string> items;
  std::u16string item;
  for (std::size_t i = begin; i < end; ++i) {
    if (separators.find(text[i]) != std::u16string_view::npos) {
      items.push_back(item);
      item.clear();
    } else {
      item += text[i];
    }
  }
  if (begin < end) items.push_back(item);
  return items;
}

// Drawings use degrees up to a handful; evaluating costs the square of the
// degree per point and the knots grow with it, so a degree from a damaged
// file could ask for gigabytes and minutes.
constexpr int kMaxSplineDegree = 32;

double ItemNumber(const std::vector<std::u16string>& items, std::size_t i, double fallback) {
  return i < items.size() ? mv::visio::ReadDouble(&items[i]).value_or(fallback) : fallback;
}

}  // namespace

class CVisioRowOutput {
 public:
  CVisioRowOutput(CVisioXmlSerializer& reader, CMVShape& shape) : m_reader(reader), m_shape(shape) {}

  double X(double inches) const { return m_reader.ConvertLength(inches); }
  double Y(double inches) const { return m_reader.ConvertYInShape(inches); }
  // A row's X or Y cell converted; a cell left out keeps the segment's
  // default, 0.
  double EndX(const CVisioSegment& row) const {
    const std::u16string* text = row.CellText(CVisioSegment::kX);
    return text ? X(mv::visio::ReadDouble(text).value_or(0.0)) : 0.0;
  }
  double EndY(const CVisioSegment& row) const {
    const std::u16string* text = row.CellText(CVisioSegment::kY);
    return text ? Y(mv::visio::ReadDouble(text).value_or(0.0)) : 0.0;
  }
  VisioPoint ToVisio(const MVDPoint& local) const {
    return {local.x / CVisioXmlSerializer::kUnitsPerInch,
            (m_shape.GetHeight() - local.y) / CVisioXmlSerializer::kUnitsPerInch};
  }
  // The shape's size in inches, for lists given as shares of it.
  double WidthInches() const { return m_shape.GetWidth() / CVisioXmlSerializer::kUnitsPerInch; }
  double HeightInches() const { return m_shape.GetHeight() / CVisioXmlSerializer::kUnitsPerInch; }

  CMVGeometrySection* Section() const { return m_shape.GetSection(m_shape.GetSectionCount() - 1); }
  // The last segment of the current section, the one a row continues.
  CMVSegment* PreviousSegment() const {
    CMVGeometrySection* section = Section();
    return section ? section->GetLastSegment() : nullptr;
  }

  // MoveTo, Ellipse and InfiniteLine start a new section unless the current
  // one holds only its start row; the new one takes the old one's flags.
  CMVGeometrySection* GetOrCreateGeometrySection() {
    CMVGeometrySection* section = Section();
    if (section && section->GetSegmentCount() < 2) return section;
    CMVGeometrySection& added = m_shape.AddEmptySection();
    if (section) {
      added.GetVisibleCell().CopyFrom(section->GetVisibleCell());
      added.GetFilledCell().CopyFrom(section->GetFilledCell());
    }
    return &added;
  }

  // The last segment's end cells whose file formulas are shares of a 2-D
  // shape's size take the program's own formulas of that kind, so that the
  // geometry follows a resize as in the file; every other cell keeps its
  // value alone.
  void FollowSize(const CVisioSegment& row) {
    CMVSegment* segment = PreviousSegment();
    // A 1-D shape's width is set from its ends and may be negative; its
    // rows keep their values.
    if (!segment || m_shape.IsOneDimensional()) return;
    if (row.FollowsSize(CVisioSegment::kX) && row.Has(CVisioSegment::kX))
      m_shape.SetDefaultFormula(segment->GetXCell(), mv::prop::kGeometryX, true, nullptr);
    if (row.FollowsSize(CVisioSegment::kY) && row.Has(CVisioSegment::kY))
      m_shape.SetDefaultFormula(segment->GetYCell(), mv::prop::kGeometryY, true, nullptr);
  }

  // The rows' values are set alone; FollowSize adds the formulas that stay.
  void SetStart(double x, double y) { m_shape.SetSectionStart(m_shape.GetSectionCount() - 1, x, y); }
  void LineTo(double x, double y) { mv::AppendLineValues(m_shape, x, y); }
  void ArcTo(double x, double y, double a, double b) { mv::AppendArcValues(m_shape, x, y, a, b); }
  void EllipticArcTo(double x, double y, double a, double b, double c, double d) {
    mv::AppendEllipticArcValues(m_shape, x, y, a, b, c, d);
  }

  // The spline being gathered from SplineStart and SplineKnot rows or one
  // NURBSTo row: Visio units, y up.
  struct Spline {
    int degree = 0;
    std::vector<std::array<double, 2>> points;
    std::vector<double> weights;
    std::vector<double> knots;
  };
  Spline& Gathered() { return m_spline; }

  // The gathered spline as a spline start and spline rows; the gathering
  // is emptied whether or not it gave rows.
  void FinishSpline() {
    Spline spline = std::move(m_spline);
    m_spline = Spline{};
    const std::size_t n = spline.points.size();
    if (spline.degree < 2 || n == 0 || spline.knots.empty()) return;
    if (spline.degree > kMaxSplineDegree) {
      if (CNewXmlArch* archive = m_reader.GetArchive())
        archive->Warning("spline of degree " + std::to_string(spline.degree) + " left out: the degree is above " +
                         std::to_string(kMaxSplineDegree));
      return;
    }
    const std::size_t wanted = static_cast<std::size_t>(spline.degree) + n + 1;
    while (spline.knots.size() < wanted) spline.knots.push_back(spline.knots.back());
    const mv::visio::BSpline<double, 2> curve(spline.points, spline.weights, spline.knots, spline.degree);
    std::vector<std::array<double, 2>> bezier;
    if (!curve.ToBezier(bezier)) return;
    mv::AppendSplineStartValues(m_shape, X(bezier[0][0]), Y(bezier[0][1]), X(bezier[1][0]), Y(bezier[1][1]));
    for (std::size_t j = 0; 3 + 3 * j < bezier.size(); ++j) {
      const auto& control = bezier[2 + 3 * j];
      const auto& end = bezier[3 + 3 * j];
      // A knot leaves along the mirror of the handle it came in on. Knots
      // spaced unevenly make the two handles differ in length; such a knot
      // starts the spline anew with its own outgoing handle.
      if (j > 0) {
        const auto& joint = bezier[3 * j];
        const auto& in = bezier[3 * j - 1];
        const auto& out = bezier[1 + 3 * j];
        const double mirroredX = 2 * joint[0] - in[0], mirroredY = 2 * joint[1] - in[1];
        const double scale = 1 + std::fabs(joint[0]) + std::fabs(joint[1]);
        if (std::hypot(out[0] - mirroredX, out[1] - mirroredY) > 1e-9 * scale)
          mv::AppendSplineStartValues(m_shape, X(joint[0]), Y(joint[1]), X(out[0]), Y(out[1]));
      }
      mv::AppendSplineValues(m_shape, X(end[0]), Y(end[1]), X(control[0]), Y(control[1]));
    }
  }

 private:
  Spline m_spline;
  CVisioXmlSerializer& m_reader;
  CMVShape& m_shape;
};

// ---------------------------------------------------------------------------
// Row conversions

void CVisioMoveTo::Convert(CVisioRowOutput& out) const {
  if (!out.GetOrCreateGeometrySection()) return;
  // Cells left out keep the start's own coordinates.
  CMVSegment* start = out.PreviousSegment();
  const MVDPoint at = start ? start->GetEndPoint() : MVDPoint{0, 0};
  if (Has(kX) || Has(kY)) {
    out.SetStart(Has(kX) ? out.EndX(*this) : at.x, Has(kY) ? out.EndY(*this) : at.y);
    out.FollowSize(*this);
  }
}

void CVisioLineTo::Convert(CVisioRowOutput& out) const {
  out.LineTo(out.EndX(*this), out.EndY(*this));
  out.FollowSize(*this);
}

void CVisioArcTo::Convert(CVisioRowOutput& out) const {
  // An arc continues the previous segment; without one there is no chord.
  CMVSegment* previous = out.PreviousSegment();
  if (!previous) return;
  const double x = out.EndX(*this), y = out.EndY(*this);
  const double bow = Number(kA);
  const VisioPoint p0 = out.ToVisio(previous->GetEndPoint());
  const VisioPoint p1{Number(kX), Number(kY)};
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
}

void CVisioEllipticalArcTo::Convert(CVisioRowOutput& out) const {
  // The file's C is the axis angle and D the ratio; the model's the other
  // way round, with the angle's sign turned for y down.
  out.EllipticArcTo(out.EndX(*this), out.EndY(*this), out.X(Number(kA)), out.Y(Number(kB)), Number(kD),
                    -Number(kC));
}

void CVisioEllipse::Convert(CVisioRowOutput& out) const {
  if (!HasAnyUpTo(kD) || !out.GetOrCreateGeometrySection()) return;
  const double cx = Number(kX), cy = Number(kY);
  const double ax = Number(kA), ay = Number(kB);
  const double bx = Number(kC), by = Number(kD);
  // A second point level with the centre leaves the ratio undefined: a
  // circle is the nearest reading.
  const double ratio = std::fabs(cy - by) < 1e-12 ? 1.0 : std::fabs((cx - ax) / (cy - by));
  out.SetStart(out.X(ax), out.Y(ay));
  out.EllipticArcTo(out.X(2 * cx - ax), out.Y(2 * cy - ay), out.X(bx), out.Y(by), ratio, 0.0);
  out.EllipticArcTo(out.X(ax), out.Y(ay), out.X(2 * cx - bx), out.Y(2 * cy - by), ratio, 0.0);
}

void CVisioInfiniteLine::Convert(CVisioRowOutput& out) const {
  if (!out.GetOrCreateGeometrySection()) return;
  out.SetStart(out.EndX(*this), out.EndY(*this));
  out.LineTo(out.X(Number(kA)), out.Y(Number(kB)));
}

void CVisioPolylineTo::Convert(CVisioRowOutput& out) const {
  if (const std::u16string* list = CellText(kA)) {
    const std::vector<std::u16string> items = ListItems(*list, u"POLYLINE(", u",;");
    if (!items.empty()) {
      // Type 0: the coordinates are shares of the shape's width and height.
      const double xScale = ParseIntText(&items[0], 0) == 0 ? out.WidthInches() : 1.0;
      const double yScale = items.size() > 1 && ParseIntText(&items[1], 0) == 0 ? out.HeightInches() : 1.0;
      // An unpaired last coordinate is dropped.
      for (std::size_t i = 2; i + 1 < items.size(); i += 2)
        out.LineTo(out.X(ItemNumber(items, i, 0.0) * xScale), out.Y(ItemNumber(items, i + 1, 0.0) * yScale));
    }
  }
  out.LineTo(out.EndX(*this), out.EndY(*this));
}

void CVisioSplineStart::Convert(CVisioRowOutput& out) const {
  // X, Y the second control point; B, A, C the first, second and last
  // knots; D the degree. The previous point is the first control point.
  auto& spline = out.Gathered();
  spline = {};
  CMVSegment* previous = out.PreviousSegment();
  if (!HasAnyUpTo(kD) || !previous) return;
  const VisioPoint first = out.ToVisio(previous->GetEndPoint());
  spline.degree = ParseIntText(CellText(kD), 0);
  spline.points = {{first.x, first.y}, {Number(kX), Number(kY)}};
  spline.knots = {Number(kB), Number(kA), Number(kC)};
}

void CVisioSplineKnot::Convert(CVisioRowOutput& out) const {
  auto& spline = out.Gathered();
  if (!HasAnyUpTo(kA) || spline.points.empty() || spline.knots.empty()) return;
  spline.points.push_back({Number(kX), Number(kY)});
  // The SplineStart's last knot stays last.
  spline.knots.insert(spline.knots.end() - 1, Number(kA));
}

void CVisioNURBSTo::Convert(CVisioRowOutput& out) const {
  // NURBS(last knot, degree, x type, y type, then x, y, knot, weight per
  // point) in E; X, Y, A, B the last point, its knot and weight; C and D
  // the first knot and weight.
  auto& spline = out.Gathered();
  spline = {};
  CMVSegment* previous = out.PreviousSegment();
  if (!HasAnyUpTo(kE) || !previous || !Has(kE)) return;
  const std::vector<std::u16string> items = ListItems(*CellText(kE), u"NURBS(", u",");
  if (items.size() <= 7) return;
  spline.degree = ParseIntText(&items[1], 0);
  if (spline.degree <= 1) {
    spline = {};
    return;
  }
  const VisioPoint first = out.ToVisio(previous->GetEndPoint());
  spline.points.push_back({first.x, first.y});
  spline.weights.push_back(mv::visio::ReadDouble(CellText(kD)).value_or(1.0));
  spline.knots.push_back(mv::visio::ReadDouble(CellText(kC)).value_or(0.0));
  // Type 0: the coordinates are shares of the shape's width and height.
  const double xScale = ParseIntText(&items[2], 0) == 0 ? out.WidthInches() : 1.0;
  const double yScale = ParseIntText(&items[3], 0) == 0 ? out.HeightInches() : 1.0;
  // Whole groups of four only: an incomplete last group is left out.
  for (std::size_t i = 7; i < items.size(); i += 4) {
    spline.points.push_back({ItemNumber(items, i - 3, 0.0) * xScale, ItemNumber(items, i - 2, 0.0) * yScale});
    spline.knots.push_back(ItemNumber(items, i - 1, 0.0));
    spline.weights.push_back(ItemNumber(items, i, 1.0));
  }
  spline.points.push_back({Number(kX), Number(kY)});
  spline.weights.push_back(mv::visio::ReadDouble(CellText(kB)).value_or(1.0));
  spline.knots.push_back(mv::visio::ReadDouble(CellText(kA)).value_or(0.0));
  spline.knots.push_back(ItemNumber(items, 0, 0.0));
  out.FinishSpline();
}

// ---------------------------------------------------------------------------
// Rows

const std::u16string* CVisioSegment::CellText(Cell cell) const {
  const auto& value = m_cells[static_cast<std::size_t>(cell)];
  return value ? &*value : nullptr;
}

bool CVisioSegment::HasAnyUpTo(Cell last) const {
  for (int i = 0; i <= last; ++i)
    if (m_cells[static_cast<std::size_t>(i)]) return true;
  return false;
}

double CVisioSegment::Number(Cell cell) const { return mv::visio::ReadDouble(CellText(cell)).value_or(0.0); }

bool CVisioSegment::IsViewableAs(VisioRowKind kind) {
  switch (kind) {
    case VisioRowKind::kMoveTo: return AsMoveTo() != nullptr;
    case VisioRowKind::kLineTo: return AsLineTo() != nullptr;
    case VisioRowKind::kArcTo: return AsArcTo() != nullptr;
    case VisioRowKind::kEllipticalArcTo: return AsEllipticalArcTo() != nullptr;
    case VisioRowKind::kEllipse: return AsEllipse() != nullptr;
    case VisioRowKind::kInfiniteLine: return AsInfiniteLine() != nullptr;
    case VisioRowKind::kPolylineTo: return AsPolylineTo() != nullptr;
    case VisioRowKind::kNURBSTo: return AsNURBSTo() != nullptr;
    case VisioRowKind::kSplineStart: return AsSplineStart() != nullptr;
    case VisioRowKind::kSplineKnot: return AsSplineKnot() != nullptr;
  }
  return false;
}

void CVisioSegment::CopyFrom(const CVisioSegment& other) {
  m_deleted = other.m_deleted;
  m_followsSize = other.m_followsSize;
  const bool texts = const_cast<CVisioSegment&>(other).IsViewableAs(Kind());
  for (std::size_t i = 0; i < m_cells.size(); ++i) {
    if (!other.m_cells[i]) continue;
    // A row of an unrelated class marks the cell present without its text.
    m_cells[i] = texts ? *other.m_cells[i] : std::u16string();
  }
}

std::unique_ptr<CVisioSegment> CreateVisioRow(int kind) {
  switch (static_cast<VisioRowKind>(kind)) {
    case VisioRowKind::kMoveTo: return std::make_unique<CVisioMoveTo>();
    case VisioRowKind::kLineTo: return std::make_unique<CVisioLineTo>();
    case VisioRowKind::kArcTo: return std::make_unique<CVisioArcTo>();
    case VisioRowKind::kEllipticalArcTo: return std::make_unique<CVisioEllipticalArcTo>();
    case VisioRowKind::kEllipse: return std::make_unique<CVisioEllipse>();
    case VisioRowKind::kInfiniteLine: return std::make_unique<CVisioInfiniteLine>();
    case VisioRowKind::kPolylineTo: return std::make_unique<CVisioPolylineTo>();
    case VisioRowKind::kNURBSTo: return std::make_unique<CVisioNURBSTo>();
    case VisioRowKind::kSplineStart: return std::make_unique<CVisioSplineStart>();
    case VisioRowKind::kSplineKnot: return std::make_unique<CVisioSplineKnot>();
  }
  return nullptr;
}

// The cells of a row are closed when the row ends: dropping a cell's item
// is all that taking it away needs.
void CVisioSegment::Read(const CVisioXmlSerializer& reader) {
  for (int i = 0; i < kCellCount; ++i) {
    if (!ReadsCell(Kind(), static_cast<Cell>(i))) continue;
    CTagItem* item = reader.StaticItem(kCellNames[i]);
    if (const CNewParamCell* cell = item ? item->GetCell() : nullptr) {
      m_cells[static_cast<std::size_t>(i)] = cell->GetText();
      // An inherited cell keeps what the master's row said.
      const std::u16string* formula = cell->FindAttribute("F");
      if ((i == kX || i == kY) && !(formula && *formula == u"Inh")) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << i);
        if (formula && IsShareOfSize(*formula, i == kX ? u"Width" : u"Height"))
          m_followsSize = static_cast<std::uint8_t>(m_followsSize | bit);
        else
          m_followsSize = static_cast<std::uint8_t>(m_followsSize & ~bit);
      }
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
    m_rows.push_back(CreateVisioRow(static_cast<int>(kind)));
    m_current = m_rows.back().get();
  }
  return *m_current;
}

CVisioSegment* CVisioGeometry::GetOrCreateRowByName(int index, std::string_view element) {
  const std::optional<VisioRowKind> kind = CVisioSegment::KindOfElement(element);
  return kind ? &GetOrCreateRow(index, *kind) : nullptr;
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
  CVisioRowOutput out(reader, *shape);
  // A spline runs from its SplineStart over the SplineKnot rows that follow;
  // any other row, or the section's end, finishes it.
  bool splineOpen = false;
  for (const auto& row : m_rows) {
    if (!row || row->IsDeleted()) continue;
    if (splineOpen && row->Kind() != VisioRowKind::kSplineKnot) {
      out.FinishSpline();
      splineOpen = false;
    }
    if (row->Kind() == VisioRowKind::kSplineStart) splineOpen = true;
    row->Convert(out);
  }
  if (splineOpen) out.FinishSpline();
  // NoFill is applied last: closing a path while rows are appended fills it.
  if (m_noFill)
    for (int i = shape->GetSectionCount() - 1; i >= 0 && shape->GetSection(i) != &section; --i)
      shape->GetSection(i)->SetFilledValue(ParseBoolText(&*m_noFill, false) ? 0 : 1);
  if (m_noFill) section.SetFilledValue(ParseBoolText(&*m_noFill, false) ? 0 : 1);
}

std::vector<std::pair<double, double>> CVisioGeometry::StraightPath() const {
  std::vector<std::pair<double, double>> path;
  const auto number = [](const CVisioSegment& row, CVisioSegment::Cell cell) {
    return mv::visio::ReadDouble(row.CellText(cell)).value_or(0.0);
  };
  for (const auto& row : m_rows) {
    if (!row || row->IsDeleted()) continue;
    const VisioRowKind kind = row->Kind();
    const bool straight = kind == VisioRowKind::kLineTo ||
                          (kind == VisioRowKind::kArcTo && number(*row, CVisioSegment::kA) == 0.0);
    if (kind == VisioRowKind::kMoveTo ? !path.empty() : !straight || path.empty()) return {};
    path.emplace_back(number(*row, CVisioSegment::kX), number(*row, CVisioSegment::kY));
  }
  for (const auto& [x, y] : path)
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
  return path.size() >= 2 ? path : std::vector<std::pair<double, double>>{};
}

std::unique_ptr<CVisioGeometry> CVisioGeometry::Clone() const {
  auto copy = std::make_unique<CVisioGeometry>();
  copy->m_deleted = m_deleted;
  copy->m_noShow = m_noShow;
  copy->m_noFill = m_noFill;
  for (const auto& row : m_rows) {
    copy->m_rows.push_back(CreateVisioRow(static_cast<int>(row->Kind())));
    copy->m_rows.back()->CopyFrom(*row);
  }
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
  copy->m_customPropIds = m_customPropIds;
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

std::vector<std::pair<double, double>> CVisioShape::StraightPath() const {
  const CVisioGeometry* kept = nullptr;
  for (const auto& section : m_sections) {
    if (section->IsDeleted()) continue;
    if (kept) return {};
    kept = section.get();
  }
  return kept ? kept->StraightPath() : std::vector<std::pair<double, double>>{};
}

void CVisioShape::ApplyGeometry(CVisioXmlSerializer& reader) const {
  if (m_sections.empty()) return;
  auto* shape = dynamic_cast<CMVShape*>(reader.GetCellOwner(true));
  if (!shape) return;
  shape->DeleteAllSections();
  for (const auto& section : m_sections)
    if (!section->IsDeleted()) section->Convert(reader);
}
