// Geometry rows through the drawing contexts: the base walks the computed
// points by the row's stride; the GDI context turns arc rows into device
// arcs and the GDI+ context arcs and splines into curves, and all three
// must cover the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/geometry_row.h"
#include "core/property_cells.h"
#include "dc_test_util.h"

namespace {

constexpr double kRowTestPi = 3.1415926535;

// A row with given kind, cells, points and arc answers.
class TestRow : public mv::IGeometryRow {
 public:
  TestRow(int kind, TestRow* previous) : m_kind(kind), m_previous(previous) {}

  // The drawing contexts never store a row.
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  int GetRowKind() const override { return m_kind; }
  IGeometryRow* GetPreviousRow() const override { return m_previous; }
  CMVDoubleProp* GetXCell() override { return &m_x; }
  CMVDoubleProp* GetYCell() override { return &m_y; }
  CMVDoubleProp* GetACell() override { return m_hasControl ? &m_a : nullptr; }
  CMVDoubleProp* GetBCell() override { return m_hasControl ? &m_b : nullptr; }
  float GetDrawStride(const CMVTool*) const override { return m_stride; }
  std::span<const MVDPoint> GetPoints() const override { return m_points; }
  void GetCircularArc(MVDPoint* centre, double* radius, double* start, double* sweep) const override {
    *centre = m_centre;
    *radius = m_kind == kCircularArc ? m_rx : 0;
    *start = m_start;
    *sweep = m_sweep;
  }
  bool GetEllipticArc(MVDPoint* centre, double* rx, double* ry, double* start, double* sweep,
                      double* rotation) const override {
    if (centre) *centre = m_centre;
    if (rx) *rx = m_rx;
    if (ry) *ry = m_ry;
    if (start) *start = m_start;
    if (sweep) *sweep = m_sweep;
    if (rotation) *rotation = m_rotation;
    return m_hasEllipse;
  }

  MVDPoint End() const { return {m_x.GetDouble(), m_y.GetDouble()}; }
  MVDPoint Control() const { return {m_a.GetDouble(), m_b.GetDouble()}; }
  void SetEnd(MVDPoint p) {
    m_x.SetDouble(p.x);
    m_y.SetDouble(p.y);
  }
  void SetControl(MVDPoint p) {
    m_hasControl = true;
    m_a.SetDouble(p.x);
    m_b.SetDouble(p.y);
  }

  int m_kind;
  TestRow* m_previous;
  CMVDoubleProp m_x, m_y, m_a, m_b;
  bool m_hasControl = false;
  float m_stride = 1;
  std::vector<MVDPoint> m_points;
  MVDPoint m_centre;
  double m_rx = 0, m_ry = 0, m_start = 0, m_sweep = 0, m_rotation = 0;
  bool m_hasEllipse = false;
};

// A section's rows, each knowing the one before.
class Section {
 public:
  TestRow& Start(MVDPoint p) {
    TestRow& r = Add(mv::IGeometryRow::kStart);
    r.SetEnd(p);
    r.m_points = {p};
    return r;
  }
  TestRow& Line(MVDPoint p) {
    TestRow& r = Add(mv::IGeometryRow::kLine);
    r.SetEnd(p);
    r.m_points = {p};
    return r;
  }
  // Points c + (r cos a, r sin a) with y down, as the rows report them.
  TestRow& Circle(MVDPoint c, double radius, double start, double sweep) {
    TestRow& r = Ellipse(c, radius, radius, start, sweep, 0);
    r.m_kind = mv::IGeometryRow::kCircularArc;
    r.m_hasEllipse = false;
    return r;
  }
  TestRow& Ellipse(MVDPoint c, double rx, double ry, double start, double sweep, double rotation) {
    TestRow& r = Add(mv::IGeometryRow::kEllipticArc);
    r.m_centre = c;
    r.m_rx = rx;
    r.m_ry = ry;
    r.m_start = start;
    r.m_sweep = sweep;
    r.m_rotation = rotation;
    r.m_hasEllipse = true;
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    for (int i = 1; i <= 64; ++i) {
      const double a = start + sweep * i / 64;
      const double x = rx * std::cos(a), y = ry * std::sin(a);
      r.m_points.push_back({c.x + x * cr - y * sr, c.y + x * sr + y * cr});
    }
    r.SetEnd(r.m_points.back());
    r.SetControl(r.m_points[32]);
    return r;
  }
  // A cubic from the previous end through the previous control point
  // (mirrored after another spline row) and this row's control point.
  TestRow& Spline(MVDPoint control, MVDPoint end) {
    TestRow* prev = m_rows.empty() ? nullptr : m_rows.back().get();
    TestRow& r = Add(mv::IGeometryRow::kSpline);
    r.SetEnd(end);
    r.SetControl(control);
    const MVDPoint p0 = prev->End();
    MVDPoint c1 = prev->m_hasControl ? prev->Control() : p0;
    if (prev->m_kind == mv::IGeometryRow::kSpline) c1 = {2 * p0.x - c1.x, 2 * p0.y - c1.y};
    for (int i = 1; i <= 32; ++i) {
      const double t = i / 32.0, u = 1 - t;
      r.m_points.push_back({u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * control.x + t * t * t * end.x,
                            u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * control.y + t * t * t * end.y});
    }
    return r;
  }
  TestRow& Add(int kind) {
    TestRow* prev = m_rows.empty() ? nullptr : m_rows.back().get();
    m_rows.push_back(std::make_unique<TestRow>(kind, prev));
    return *m_rows.back();
  }
  std::vector<std::unique_ptr<TestRow>>& Rows() { return m_rows; }

 private:
  std::vector<std::unique_ptr<TestRow>> m_rows;
};

// Logs the path calls of a context: L line, A arc, Z curve.
template <typename Base>
class PathLog : public Base {
 public:
  using Base::Base;
  void PathLineTo(int x, int y) override {
    log += "L";
    points.push_back({x, y});
    Base::PathLineTo(x, y);
  }
  void ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
             const CMVTool* tool, const mv::PointTransformer* tr, const double* scale = nullptr) override {
    log += "A";
    arc = {cx, cy, rx, ry, start, sweep, rotation};
    Base::ArcTo(cx, cy, rx, ry, start, sweep, rotation, tool, tr, scale);
  }
  void BezierTo(const MVDPoint control[4], const CMVTool* tool, const mv::PointTransformer* tr,
                const double* scale = nullptr) override {
    log += "Z";
    curve.assign(control, control + 4);
    Base::BezierTo(control, tool, tr, scale);
  }
  std::string log;
  std::vector<POINT> points;
  std::vector<double> arc;
  std::vector<MVDPoint> curve;
};

// Collapses runs of L into L<count>.
std::string Summary(const std::string& log) {
  std::string out;
  for (std::size_t i = 0; i < log.size();) {
    std::size_t j = i;
    while (j < log.size() && log[j] == log[i]) ++j;
    out += log[i];
    if (log[i] == 'L') out += std::to_string(j - i);
    i = j;
  }
  return out;
}

TEST(DrawGeometryRowBase, WalksThePointsByTheStride) {
  struct Case {
    float stride;
    std::vector<int> indices;
  };
  const Case kCases[] = {
      {1, {0, 1, 2, 3, 4}},
      {2, {0, 2, 4}},
      {3, {0, 3, 4}},     // the last point once the walk has ended
      {2.5f, {0, 2, 4}},  // fractional strides truncate the index
      {0.2f, {0, 1, 2, 3, 4}},
  };
  struct Offset : mv::PointTransformer {
    MVDPoint LocalToWorld(const MVDPoint& p) const override { return {p.x + 0.7, p.y + 100}; }
  } offset;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stride);
    dctest::BitmapDevice dev(10, 10);
    PathLog<CMVPortDC> dc(nullptr, dev.dc());
    TestRow row(mv::IGeometryRow::kLine, nullptr);
    for (int i = 0; i < 5; ++i) row.m_points.push_back({10.0 * i, 1.5});
    row.m_stride = c.stride;
    dc.CMVMetaDC::DrawGeometryRow(row, nullptr, &offset, 0);
    ASSERT_EQ(dc.points.size(), c.indices.size());
    for (std::size_t k = 0; k < c.indices.size(); ++k) {
      EXPECT_EQ(dc.points[k].x, 10 * c.indices[k]) << "truncated without a mapper";
      EXPECT_EQ(dc.points[k].y, 101);
    }
  }
  // A mapper maps the page point; a row without points draws nothing.
  dctest::BitmapDevice dev(10, 10);
  PathLog<CMVPortDC> dc(nullptr, dev.dc());
  CMVTool tool(254, 254, nullptr);
  tool.SetScale(1, 2);
  TestRow row(mv::IGeometryRow::kLine, nullptr);
  dc.CMVMetaDC::DrawGeometryRow(row, &tool, nullptr, 0);
  EXPECT_TRUE(dc.log.empty());
  row.m_points = {{10, 20}};
  dc.CMVMetaDC::DrawGeometryRow(row, &tool, nullptr, 0);
  const POINT want = tool.DocToDevice({10, 20}, true);
  ASSERT_EQ(dc.points.size(), 1u);
  EXPECT_EQ(dc.points[0].x, want.x);
  EXPECT_EQ(dc.points[0].y, want.y);
}

// Page rotation of a shape, for the axis test of elliptic rows.
struct Turned : mv::PointTransformer {
  MVDPoint LocalToWorld(const MVDPoint& p) const override { return p; }
  double AngleToWorld(double a) const override { return a + 0.3; }
};

struct DispatchCase {
  const char* name;
  int row;          // 0 line, 1 circle, 2 flat circle, 3 ellipse, 4 quarter-turned ellipse, 5 turned ellipse,
                    // 6 no ellipse, 7 spline after a start, 8 spline after a spline, 9 start, 10 spline start
  bool openPath;
  bool dashed;
  double offset;
  bool pageTurn;
  const char* gdi;
  const char* gdiplus;
};

TestRow& DispatchRow(Section& s, int which) {
  s.Start({10, 10}).SetControl({20, 0});
  switch (which) {
    case 0:
      return s.Line({50, 10});
    case 1:
      return s.Circle({30, 30}, 20, -kRowTestPi / 2, kRowTestPi);
    case 2: {
      TestRow& r = s.Circle({30, 30}, 20, 0, kRowTestPi);
      r.m_rx = 0;
      return r;
    }
    case 3:
      return s.Ellipse({30, 30}, 20, 10, 0, kRowTestPi, 0);
    case 4:
      return s.Ellipse({30, 30}, 20, 10, 0, kRowTestPi, kRowTestPi / 2);
    case 5:
      return s.Ellipse({30, 30}, 20, 10, 0, kRowTestPi, 0.3);
    case 6: {
      TestRow& r = s.Ellipse({30, 30}, 20, 10, 0, kRowTestPi, 0);
      r.m_hasEllipse = false;
      return r;
    }
    case 7:
      return s.Spline({40, 40}, {60, 10});
    case 8:
      s.Spline({40, 40}, {60, 10});
      return s.Spline({70, 30}, {90, 10});
    case 9:
      return s.Add(mv::IGeometryRow::kStart);
    default: {
      TestRow& r = s.Add(mv::IGeometryRow::kSplineStart);
      r.m_points = {{10, 10}};
      return r;
    }
  }
}

TEST(DrawGeometryRow, GdiAndGdiPlusDispatchByKind) {
  const DispatchCase kCases[] = {
      {"line", 0, true, false, 0, false, "L1", "L1"},
      {"circular arc", 1, true, false, 0, false, "A", "A"},
      {"collinear circular arc", 2, true, false, 0, false, "L1", "L1"},
      {"axis-aligned ellipse", 3, true, false, 0, false, "A", "A"},
      {"quarter-turned ellipse", 4, true, false, 0, false, "A", "A"},
      {"turned ellipse", 5, true, false, 0, false, "L64", "A"},
      {"ellipse on a turned page", 3, true, false, 0, true, "L64", "A"},
      {"no ellipse", 6, true, false, 0, false, "L1", "L1"},
      {"spline", 7, true, false, 0, false, "L32", "Z"},
      {"spline after a spline", 8, true, false, 0, false, "L32", "Z"},
      {"start row", 9, true, false, 0, false, "", ""},
      {"spline start", 10, true, false, 0, false, "L1", ""},
      {"offset distance", 1, true, false, 2.5, false, "L64", "L64"},
      {"no path", 1, false, false, 0, false, "L64", ""},
      {"dashed pen records no path", 1, true, true, 0, false, "L64", "A"},
  };
  Turned turned;
  for (const DispatchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int layered = 0; layered < 2; ++layered) {
      SCOPED_TRACE(layered ? "GDI+" : "GDI");
      Section s;
      TestRow& row = DispatchRow(s, c.row);
      dctest::BitmapDevice dev(100, 100);
      CIndexDecoder tables;
      std::unique_ptr<CMVPortDC> owned;
      std::string* log;
      std::vector<double>* arc;
      std::vector<MVDPoint>* curve;
      if (layered) {
        auto dc = std::make_unique<PathLog<CMVBmpDC>>(&tables, RECT{0, 0, 100, 100});
        log = &dc->log;
        arc = &dc->arc;
        curve = &dc->curve;
        owned = std::move(dc);
      } else {
        auto dc = std::make_unique<PathLog<CMVPortDC>>(&tables, dev.dc());
        log = &dc->log;
        arc = &dc->arc;
        curve = &dc->curve;
        owned = std::move(dc);
      }
      CMVPen pen(c.dashed ? 2 : 1, 1, RGB(0, 0, 0), 0);
      owned->SelectPen(&pen);
      if (c.openPath) owned->BeginPath();
      owned->DrawGeometryRow(row, nullptr, c.pageTurn ? &turned : nullptr, c.offset);
      if (c.openPath) owned->EndPath();
      owned->SelectPen(nullptr);
      const std::string want = layered ? c.gdiplus : c.gdi;
      // The GDI+ context adds arcs as curves itself: only its ArcTo is logged.
      EXPECT_EQ(Summary(*log), want);
      if (want == std::string("A")) {
        ASSERT_EQ(arc->size(), 7u);
        EXPECT_EQ((*arc)[2], row.m_rx);
        EXPECT_EQ((*arc)[3], row.m_kind == mv::IGeometryRow::kCircularArc ? row.m_rx : row.m_ry);
        EXPECT_EQ((*arc)[4], row.m_start);
        EXPECT_EQ((*arc)[5], row.m_sweep);
        EXPECT_EQ((*arc)[6], row.m_rotation);
      }
      if (want == std::string("Z")) {
        ASSERT_EQ(curve->size(), 4u);
        const TestRow& prev = *row.m_previous;
        MVDPoint c1 = prev.Control();
        if (prev.m_kind == mv::IGeometryRow::kSpline) c1 = {2 * prev.End().x - c1.x, 2 * prev.End().y - c1.y};
        EXPECT_EQ((*curve)[0].x, prev.End().x);
        EXPECT_EQ((*curve)[1].x, c1.x);
        EXPECT_EQ((*curve)[1].y, c1.y);
        EXPECT_EQ((*curve)[2].x, row.Control().x);
        EXPECT_EQ((*curve)[3].x, row.End().x);
      }
    }
  }
}

// Filled pixels of a path built from rows, through a context; `base`
// forces the base walk of the computed points.
template <typename DC>
class BaseRows : public DC {
 public:
  using DC::DC;
  void DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                       double offset) override {
    if (base)
      CMVMetaDC::DrawGeometryRow(row, tool, tr, offset);
    else
      DC::DrawGeometryRow(row, tool, tr, offset);
  }
  bool base = false;
};

std::vector<bool> Mask(HBITMAP bitmap) {
  mv::DibPixels px;
  std::vector<bool> mask;
  if (!mv::GetDibSectionPixels(bitmap, &px)) return mask;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x)
      mask.push_back(px.topRow[static_cast<std::ptrdiff_t>(y) * px.rowStride + x * 4 + 1] < 128);
  return mask;
}

template <typename DC>
void FillRows(DC& dc, Section& s) {
  CMVPen none(0, 1, 0, 0);
  CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 0));
  dc.SelectPen(&none);
  dc.SelectBrush(&brush);
  dc.BeginPath();
  const MVDPoint p0 = s.Rows().front()->End();
  dc.PathMoveTo(static_cast<int>(p0.x), static_cast<int>(p0.y));
  for (std::size_t i = 1; i < s.Rows().size(); ++i) dc.DrawGeometryRow(*s.Rows()[i], nullptr, nullptr, 0);
  dc.EndPath();
  dc.FillPath();
  dc.SelectBrush(nullptr);
  dc.SelectPen(nullptr);
}

TEST(DrawGeometryRow, ArcsAndCurvesCoverTheRowsPoints) {
  const int w = 200, h = 200;
  struct Shape {
    const char* name;
    void (*build)(Section&);
    // The GDI device's arcs leave the current position off the recorded
    // path, so a figure continued after one breaks apart there; compare
    // GDI only where the arc ends the figure.
    bool gdi;
  };
  const Shape kShapes[] = {
      {"circle ending the figure",
       [](Section& s) {
         s.Start({40, 40});
         s.Line({120, 40});
         s.Circle({120, 80}, 40, -kRowTestPi / 2, kRowTestPi);
       },
       true},
      {"ellipse ending the figure",
       [](Section& s) {
         s.Start({40, 40});
         s.Line({40, 120});
         s.Ellipse({80, 120}, 40, 30, kRowTestPi, -kRowTestPi, 0);  // bulges down to (80, 150)
       },
       true},
      {"circle and axis-aligned ellipse",
       [](Section& s) {
         s.Start({40, 40});
         s.Line({120, 40});
         s.Circle({120, 80}, 40, -kRowTestPi / 2, kRowTestPi);  // bulges right to (160, 80)
         s.Ellipse({80, 120}, 40, 30, 0, kRowTestPi, 0);  // bulges down to (80, 150)
         s.Line({40, 40});
       },
       false},
      {"turned ellipse",
       [](Section& s) {
         s.Start({100 + 70 * std::cos(0.5), 100 + 70 * std::sin(0.5)});
         s.Ellipse({100, 100}, 70, 30, 0, 2 * kRowTestPi - 0.01, 0.5);
       },
       true},
      {"splines",
       [](Section& s) {
         s.Start({20, 180}).SetControl({20, 20});
         s.Spline({100, 20}, {100, 100});
         s.Spline({180, 20}, {180, 180});
         s.Line({20, 180});
       },
       true},
  };
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Section s;
    shape.build(s);
    CIndexDecoder tables;
    dctest::BitmapDevice baseDev(w, h), gdiDev(w, h);
    BaseRows<CMVPortDC> base(&tables, baseDev.dc());
    base.base = true;
    FillRows(base, s);
    BaseRows<CMVPortDC> gdi(&tables, gdiDev.dc());
    FillRows(gdi, s);
    BaseRows<CMVBmpDC> layered(&tables, RECT{0, 0, w, h});
    layered.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    FillRows(layered, s);

    const std::vector<bool> want = Mask(baseDev.bitmap());
    int area = 0;
    for (bool b : want) area += b;
    ASSERT_GT(area, 3000);
    for (const auto& [name, got] : {std::pair{"GDI", Mask(gdiDev.bitmap())}, std::pair{"GDI+", Mask(layered.GetBitmap())}}) {
      if (name == std::string("GDI") && !shape.gdi) continue;
      ASSERT_EQ(got.size(), want.size());
      int differing = 0;
      for (std::size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
      EXPECT_LT(differing, area / 25) << name << ": " << differing << " of " << area << " pixels differ";
    }
  }
}

}  // namespace
