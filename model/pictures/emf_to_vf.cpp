#include "model/pictures/emf_to_vf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/patterns.h"
#include "core/dc/port_dc.h"
#include "core/geometry.h"
#include "core/util/string_path.h"
#include "model/pictures/angle_constants_internal.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"

namespace mv {
namespace {

enum EmfType : std::uint32_t {
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5, kPolylineTo = 6,
  kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10, kSetViewportExt = 11,
  kSetViewportOrg = 12, kEof = 14, kSetMapMode = 17, kSetTextAlign = 22, kSetTextColor = 24,
  kSetBkColor = 25, kMoveTo = 27, kScaleViewportExt = 31, kScaleWindowExt = 32, kSaveDC = 33,
  kRestoreDC = 34, kSetWorldTransform = 35, kModifyWorldTransform = 36, kSelectObject = 37,
  kCreatePen = 38, kCreateBrushIndirect = 39, kDeleteObject = 40, kEllipse = 42, kRectangle = 43,
  kLineTo = 54, kArcTo = 55, kSetArcDirection = 57, kBeginPath = 59, kEndPath = 60, kCloseFigure = 61,
  kFillPath = 62, kStrokeAndFillPath = 63, kStrokePath = 64, kBitBlt = 76, kStretchBlt = 77,
  kStretchDIBits = 81, kExtCreateFont = 82, kExtTextOutA = 83, kExtTextOutW = 84, kPolyBezier16 = 85,
  kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88, kPolylineTo16 = 89, kPolyPolyline16 = 90,
  kPolyPolygon16 = 91, kCreateMonoBrush = 93, kCreateDibPatternBrush = 94, kExtCreatePen = 95,
};

constexpr std::uint32_t kPatCopy = 0x00F00021;
// Bitmaps larger than this many pixels are not converted.
constexpr std::int64_t kMaxRasterPixels = std::int64_t(1) << 26;

// One record's bytes, read with bounds checks: fields beyond the end read 0.
struct Rec {
  const std::uint8_t* p;
  std::size_t size;
  std::uint32_t type;

  bool Has(std::size_t offset, std::size_t bytes) const { return offset <= size && bytes <= size - offset; }
  std::uint32_t U32(std::size_t o) const {
    if (!Has(o, 4)) return 0;
    std::uint32_t v;
    std::memcpy(&v, p + o, 4);
    return v;
  }
  std::int32_t I32(std::size_t o) const { return static_cast<std::int32_t>(U32(o)); }
  std::uint16_t U16(std::size_t o) const { return Has(o, 2) ? std::uint16_t(p[o] | p[o + 1] << 8) : 0; }
  std::int16_t I16(std::size_t o) const { return static_cast<std::int16_t>(U16(o)); }
  std::uint8_t U8(std::size_t o) const { return Has(o, 1) ? p[o] : 0; }
  float F32(std::size_t o) const {
    const std::uint32_t bits = U32(o);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
};

MV_COLOR RgbColor(std::uint32_t colorref) { return MV_COLOR(kColorRgb | (colorref & 0x0FFFFFFFu)); }

class EmfConverter {
 public:
  EmfConverter(CMVVectorFormat& vf, CMVEmfState& st) : m_vf(vf), m_st(st) {}

  // False for a first record that is no header.
  bool Run(std::span<const std::uint8_t> bytes);
  void SetMeasuringDC(HDC dc) { m_measure = dc; }

 private:
  void Convert(const Rec& r);
  void Header(const Rec& r);
  bool ReadPoints(const Rec& r, std::size_t countAt, std::size_t pointsAt, bool small, std::vector<MVDPoint>& out);
  void Points(const Rec& r);
  void PolyPoly(const Rec& r, bool small, bool polygons);
  void Beziers(const std::vector<MVDPoint>& pts, std::size_t from);
  void Move(MVDPoint p);
  void Line(MVDPoint p);
  void RecomputeScale();
  void ArcTo(const Rec& r);
  void Ellipse(const Rec& r);
  void Rectangle(const Rec& r);
  void Select(std::uint32_t index);
  void SelectStock(std::uint32_t stock);
  void SelectPen(std::int32_t style, MVDPoint width, std::uint32_t color);
  void SelectPatternBrush(const Rec& r);
  void SelectFont(const Rec& r);
  void Bitmap(const Rec& r);
  void Text(const Rec& r);
  MVDPoint Pt(double x, double y) const { return m_st.TransformPoint({x, y}); }

  CMVVectorFormat& m_vf;
  CMVEmfState& m_st;
  HDC m_measure = nullptr;
  std::vector<std::vector<std::uint8_t>> m_table;  // copies of the creating records
  bool m_eof = false;
};

bool EmfConverter::Run(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n < 8) return false;
  Rec first{bytes.data(), 0, 0};
  std::memcpy(&first.type, bytes.data(), 4);
  std::uint32_t firstSize;
  std::memcpy(&firstSize, bytes.data() + 4, 4);
  // A header needs its fields up to the reference device's size in millimetres.
  if (first.type != kHeader || firstSize < 88 || firstSize > n) return false;

  m_vf.BeginBuild();
  std::size_t pos = 0;
  while (!m_eof && n - pos >= 8) {
    Rec r{bytes.data() + pos, 0, 0};
    std::uint32_t size;
    std::memcpy(&r.type, r.p, 4);
    std::memcpy(&size, r.p + 4, 4);
    if (size < 8 || size % 4 != 0 || size > n - pos) break;  // damaged or truncated: nothing further is trusted
    r.size = size;
    Convert(r);
    pos += size;
  }
  m_vf.EndBuild();
  return true;
}

void EmfConverter::Convert(const Rec& r) {
  switch (r.type) {
    case kHeader: Header(r); break;
    case kPolyBezier: case kPolyBezierTo: case kPolygon: case kPolyline: case kPolylineTo:
    case kPolyBezier16: case kPolyBezierTo16: case kPolygon16: case kPolyline16: case kPolylineTo16:
      Points(r);
      break;
    case kPolyPolyline: PolyPoly(r, false, false); break;
    case kPolyPolygon: PolyPoly(r, false, true); break;
    case kPolyPolyline16: PolyPoly(r, true, false); break;
    case kPolyPolygon16: PolyPoly(r, true, true); break;
    case kSetWindowExt:
      if (!r.Has(8, 8)) break;
      m_st.m_windowExtent = {double(r.I32(8)), double(r.I32(12))};
      RecomputeScale();
      break;
    case kSetWindowOrg:
      if (r.Has(8, 8)) m_st.m_windowOrigin = {double(r.I32(8)), double(r.I32(12))};
      break;
    case kSetViewportExt:
      if (!r.Has(8, 8)) break;
      m_st.m_viewportExtent = {double(r.I32(8)), double(r.I32(12))};
      RecomputeScale();
      break;
    case kSetViewportOrg:
      if (r.Has(8, 8)) m_st.m_viewportOrigin = {double(r.I32(8)), double(r.I32(12))};
      break;
    case kSetMapMode: {
      if (!r.Has(8, 4)) break;
      const std::int32_t mode = r.I32(8);
      m_st.m_mapMode = mode;
      double s = 0;
      switch (mode) {
        case 1: case 2: s = 1.0; break;
        case 3: s = 0.1; break;
        case 4: s = 2.54; break;
        case 5: s = 0.254; break;
        case 6: s = 0.1763888888888889; break;
        case 7: case 8: RecomputeScale(); break;
        default: break;
      }
      if (s != 0) m_st.m_mappingScale = {s, s};
      break;
    }
    case kSetTextAlign:
      if (r.Has(8, 4)) m_st.m_textAlign = r.I32(8);
      break;
    case kSetTextColor:
      if (!r.Has(8, 4)) break;
      m_st.m_textColors.m_textColor = m_st.m_font.m_color = RgbColor(r.U32(8));
      m_vf.SetTextColor(m_st.m_textColors.m_textColor);
      break;
    case kSetBkColor:
      if (!r.Has(8, 4)) break;
      m_st.m_textColors.m_backColor = RgbColor(r.U32(8));
      m_vf.SetTextBackColor(m_st.m_textColors.m_backColor);
      break;
    case kMoveTo:
      if (r.Has(8, 8)) Move(Pt(r.I32(8), r.I32(12)));
      break;
    case kScaleViewportExt:
    case kScaleWindowExt: {
      if (!r.Has(8, 16)) break;
      const double xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
      if (xDenom == 0 || yDenom == 0) break;  // GDI refuses these too
      MVDPoint& ext = r.type == kScaleViewportExt ? m_st.m_viewportExtent : m_st.m_windowExtent;
      ext = {xNum * (ext.x / xDenom), ext.y / yDenom * yNum};
      RecomputeScale();
      break;
    }
    case kSaveDC: m_st.SaveTransform(); break;
    case kRestoreDC: m_st.RestoreTransform(); break;
    case kSetWorldTransform:
    case kModifyWorldTransform: {
      const bool modify = r.type == kModifyWorldTransform;
      if (!r.Has(8, modify ? 28 : 24)) break;
      float v[6];
      for (int i = 0; i < 6; ++i) v[i] = r.F32(8 + 4 * i);
      if (!std::all_of(v, v + 6, [](float f) { return std::isfinite(f); })) break;
      const MVXForm x{v[0], v[1], v[2], v[3], v[4], v[5]};
      if (modify)
        m_st.ModifyWorldTransform(x, r.I32(32));
      else
        m_st.SetWorldTransform(x);
      break;
    }
    case kSelectObject:
      if (r.Has(8, 4)) Select(r.U32(8));
      break;
    case kCreatePen: case kCreateBrushIndirect: case kExtCreateFont: case kCreateMonoBrush:
    case kCreateDibPatternBrush: case kExtCreatePen: {
      const std::uint32_t index = r.U32(8);
      if (r.Has(8, 4) && index > 0 && index < m_table.size()) m_table[index].assign(r.p, r.p + r.size);
      break;
    }
    case kDeleteObject: {
      const std::uint32_t index = r.U32(8);
      if (r.Has(8, 4) && index < m_table.size()) std::vector<std::uint8_t>().swap(m_table[index]);
      break;
    }
    case kEllipse: Ellipse(r); break;
    case kRectangle: Rectangle(r); break;
    case kLineTo:
      if (r.Has(8, 8)) Line(Pt(r.I32(8), r.I32(12)));
      break;
    case kArcTo: ArcTo(r); break;
    case kSetArcDirection:
      if (r.Has(8, 4)) m_st.m_arcDirection = r.I32(8);
      break;
    case kBeginPath: m_vf.BeginPath(); break;
    case kEndPath: m_vf.EndPath(); break;
    case kCloseFigure: Line(m_st.m_currentPosition); break;
    case kFillPath: m_vf.FillPath(); break;
    case kStrokeAndFillPath: m_vf.StrokeAndFillPath(); break;
    case kStrokePath: m_vf.StrokePath(); break;
    case kBitBlt: case kStretchBlt: case kStretchDIBits: Bitmap(r); break;
    case kExtTextOutA: case kExtTextOutW: Text(r); break;
    case kEof: m_eof = true; break;
    default: break;
  }
}

void EmfConverter::Header(const Rec& r) {
  if (!r.Has(8, 80)) return;
  const double devX = r.I32(72), devY = r.I32(76), mmX = r.I32(80), mmY = r.I32(84);
  // A reference device without a size keeps one unit per 0.1 mm.
  m_st.m_deviceScale = {devX > 0 && mmX > 0 ? mmX * 10 / devX : 1.0, devY > 0 && mmY > 0 ? mmY * 10 / devY : 1.0};
  m_st.m_savedDeviceScale = m_st.m_deviceScale;
  const std::int32_t left = static_cast<std::int32_t>(r.I32(24) * 0.1), top = static_cast<std::int32_t>(r.I32(28) * 0.1),
                     right = static_cast<std::int32_t>(r.I32(32) * 0.1),
                     bottom = static_cast<std::int32_t>(r.I32(36) * 0.1);
  const double width = double(right) - left, height = double(bottom) - top;
  const MVDPoint& ds = m_st.m_deviceScale;
  m_vf.SetBoundingBox(MVDRect(0, 0, width / ds.x, height / ds.y));
  m_vf.SetSize(width / ds.x, height / ds.y);
  m_st.m_frameOffset = {left / ds.x, top / ds.y};
  m_table.assign(r.U16(56), {});
}

void EmfConverter::RecomputeScale() {
  if (m_st.m_mapMode != 7 && m_st.m_mapMode != 8) return;
  const MVDPoint& w = m_st.m_windowExtent;
  const MVDPoint& v = m_st.m_viewportExtent;
  if (w.x == 0 || v.x == 0) return;
  m_st.m_mappingScale.x = v.x / w.x;
  if (w.y != 0 && v.y != 0) m_st.m_mappingScale.y = m_st.m_mapMode == 8 ? v.y / w.y : m_st.m_mappingScale.x;
}

void EmfConverter::Move(MVDPoint p) {
  m_st.m_currentPosition = m_st.m_lastPoint = p;
  m_vf.MoveTo(p);
}

void EmfConverter::Line(MVDPoint p) {
  m_vf.LineTo(p);
  m_st.m_lastPoint = p;
}

bool EmfConverter::ReadPoints(const Rec& r, std::size_t countAt, std::size_t pointsAt, bool small,
                              std::vector<MVDPoint>& out) {
  if (!r.Has(countAt, 4)) return false;
  const std::size_t step = small ? 4 : 8;
  const std::size_t count = r.U32(countAt);
  if (pointsAt > r.size || count > (r.size - pointsAt) / step) return false;
  out.clear();
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t o = pointsAt + i * step;
    out.push_back(small ? Pt(r.I16(o), r.I16(o + 2)) : Pt(r.I32(o), r.I32(o + 4)));
  }
  return true;
}

void EmfConverter::Points(const Rec& r) {
  const bool small = r.type >= kPolyBezier16;
  const std::uint32_t kind = small ? r.type - (kPolyBezier16 - kPolyBezier) : r.type;
  std::vector<MVDPoint> pts;
  if (!ReadPoints(r, 24, 28, small, pts) || pts.empty()) return;
  switch (kind) {
    case kPolyBezier:
      Move(pts[0]);
      Beziers(pts, 1);
      break;
    case kPolyBezierTo: Beziers(pts, 0); break;
    case kPolygon:
    case kPolyline:
      Move(pts[0]);
      for (std::size_t i = 1; i < pts.size(); ++i) Line(pts[i]);
      if (kind == kPolygon) {
        // GDI outlines a polygon closed; the builder strokes figures as given.
        if (pts.back().x != pts[0].x || pts.back().y != pts[0].y) Line(pts[0]);
        m_vf.EndGeometry(true, true, false);
      }
      break;
    case kPolylineTo:
      for (const MVDPoint& p : pts) Line(p);
      break;
    default: break;
  }
}

void EmfConverter::PolyPoly(const Rec& r, bool small, bool polygons) {
  if (!r.Has(24, 8)) return;
  const std::size_t polys = r.U32(24), total = r.U32(28);
  const std::size_t step = small ? 4 : 8;
  if (polys > (r.size - 32) / 4) return;
  const std::size_t pointsAt = 32 + polys * 4;
  if (pointsAt > r.size || total > (r.size - pointsAt) / step) return;
  std::size_t next = 0;
  for (std::size_t k = 0; k < polys; ++k) {
    const std::size_t count = r.U32(32 + 4 * k);
    if (count > total - next) return;  // counts running past the points: the rest is damaged
    MVDPoint first, last;
    for (std::size_t i = 0; i < count; ++i, ++next) {
      const std::size_t o = pointsAt + next * step;
      const MVDPoint p = small ? Pt(r.I16(o), r.I16(o + 2)) : Pt(r.I32(o), r.I32(o + 4));
      if (i == 0) {
        Move(p);
        first = p;
      } else {
        Line(p);
      }
      last = p;
    }
    if (polygons && count > 1 && (last.x != first.x || last.y != first.y)) Line(first);
    if (count > 0) m_vf.EndGeometry(polygons, true);
  }
}

void EmfConverter::Beziers(const std::vector<MVDPoint>& pts, std::size_t from) {
  auto same = [](MVDPoint a, MVDPoint b) { return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6; };
  for (std::size_t i = from; i + 3 <= pts.size(); i += 3) {
    VF_SPLINE s;
    s.m_p[0] = m_st.m_lastPoint;
    s.m_p[1] = pts[i];
    s.m_p[2] = pts[i + 1];
    s.m_p[3] = pts[i + 2];
    if (same(s.m_p[0], s.m_p[1]) && same(s.m_p[0], s.m_p[2]) && same(s.m_p[0], s.m_p[3])) continue;
    m_vf.SplineTo(s);
    m_st.m_lastPoint = s.m_p[3];
  }
}

void EmfConverter::Ellipse(const Rec& r) {
  if (!r.Has(8, 16)) return;
  const MVDPoint p1 = Pt(r.I32(8), r.I32(12)), p2 = Pt(r.I32(16), r.I32(20));
  Move({p2.x, (p1.y + p2.y) / 2});
  VF_ARC arc;
  arc.m_p1 = p1;
  arc.m_p2 = p2;
  arc.m_a = 0;
  arc.m_b = kPi;
  m_vf.ArcTo(arc);
  arc.m_a = kPi;
  arc.m_b = kTwoPi;
  m_vf.ArcTo(arc);
  m_vf.EndGeometry(true, true);
}

void EmfConverter::Rectangle(const Rec& r) {
  if (!r.Has(8, 16)) return;
  const double l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
  Move(Pt(l, t));
  Line(Pt(rt, t));
  Line(Pt(rt, b));
  Line(Pt(l, b));
  Line(Pt(l, t));
  m_vf.EndGeometry(true, true);
}

void EmfConverter::ArcTo(const Rec& r) {
  if (!r.Has(8, 32)) return;
  const double left = r.I32(8), top = r.I32(12), right = r.I32(16), bottom = r.I32(20);
  const MVDPoint c{(left + right) / 2, (top + bottom) / 2};
  auto angle = [&](double x, double y) {
    const double dx = x - c.x, dy = y - c.y;
    double a = dx == 0 ? (dy > 0 ? 1.57079632675 : -1.57079632675) : std::atan2(dy, dx);
    if (a < 0) a += kTwoPi;
    else if (a > kTwoPi) a -= kTwoPi;
    return a;
  };
  const double u = angle(r.I32(24), r.I32(28)), a = angle(r.I32(32), r.I32(36));
  const double d = std::fabs(u - a), e = kTwoPi - d;
  double s;
  if (m_st.m_arcDirection != 2) {
    const double f = u < a ? -e : d;
    s = u > a ? -f : f;
  } else {
    s = u <= a ? d : e;
  }
  VF_ARC arc;
  arc.m_p1 = Pt(left, top);
  arc.m_p2 = Pt(right, bottom);
  arc.m_a = u;
  arc.m_b = u - s;
  const MVDPoint mc{(arc.m_p1.x + arc.m_p2.x) / 2, (arc.m_p1.y + arc.m_p2.y) / 2};
  auto onBox = [&](double t) {
    return MVDPoint{mc.x + std::cos(t) * (mc.x - arc.m_p1.x), mc.y + std::sin(t) * (mc.y - arc.m_p1.y)};
  };
  const MVDPoint start = onBox(u);
  if (RoundHalfAway(start.x) != RoundHalfAway(m_st.m_lastPoint.x) ||
      RoundHalfAway(start.y) != RoundHalfAway(m_st.m_lastPoint.y))
    m_vf.LineTo(start);
  m_vf.ArcTo(arc);
  m_st.m_lastPoint = onBox(u + s);
}

void EmfConverter::Select(std::uint32_t index) {
  if (index & 0x80000000u) {
    SelectStock(index & 0x7FFFFFFFu);
    return;
  }
  if (index >= m_table.size() || m_table[index].empty()) return;
  const std::vector<std::uint8_t>& bytes = m_table[index];
  Rec r{bytes.data(), bytes.size(), 0};
  r.type = r.U32(0);
  switch (r.type) {
    case kCreatePen:
      if (r.Has(12, 16)) SelectPen(r.I32(12), {double(r.I32(16)), double(r.I32(20))}, r.U32(24));
      break;
    case kExtCreatePen:
      if (r.Has(28, 16)) SelectPen(r.I32(28), {double(r.U32(32)), 0}, r.U32(40));
      break;
    case kCreateBrushIndirect: {
      if (!r.Has(12, 12)) break;
      const std::uint32_t style = r.U32(12);
      const MV_COLOR color = RgbColor(r.U32(16));
      if (style == 0) {
        m_vf.SetBrushPattern(1);
        m_vf.SetBrushForeColor(color);
        m_vf.SetBrushBackColor(color);
      } else if (style == 1) {
        m_vf.SetBrushPattern(0);
      } else if (style == 2) {
        m_vf.SetBrushForeColor(color);
        m_vf.SetBrushPattern(HatchStyleToFillPattern(r.U32(20)));
      }
      break;
    }
    case kExtCreateFont: SelectFont(r); break;
    case kCreateMonoBrush:
    case kCreateDibPatternBrush: SelectPatternBrush(r); break;
    default: break;
  }
}

void EmfConverter::SelectStock(std::uint32_t stock) {
  static constexpr std::uint32_t kBrushGrey[5] = {255, 192, 128, 64, 0};
  if (stock <= 4) {
    const std::uint32_t g = kBrushGrey[stock];
    const MV_COLOR color = RgbColor(RGB(g, g, g));
    m_vf.SetBrushPattern(1);
    m_vf.SetBrushForeColor(color);
    m_vf.SetBrushBackColor(color);
  } else if (stock == 5) {
    m_vf.SetBrushPattern(0);
    m_vf.SetBrushForeColor(RgbColor(RGB(255, 255, 255)));
    m_vf.SetBrushBackColor(RgbColor(RGB(255, 255, 255)));
  } else if (stock >= 6 && stock <= 8) {
    m_vf.SetPenColor(RgbColor(stock == 6 ? RGB(255, 255, 255) : RGB(0, 0, 0)));
    m_vf.SetPenStyle(stock == 8 ? 0 : 1);
    m_vf.SetPenWidth(1);
  } else if (stock == 10 || (stock >= 11 && stock <= 14) || stock == 16) {
    m_st.m_font.m_faceName = stock == 10 ? u"Terminal" : u"System";
    m_st.m_font.m_angle = 0;
    m_st.m_font.m_style = 0;
    m_st.m_font.m_size = 10 / m_st.m_deviceScale.y;
  }
}

void EmfConverter::SelectPen(std::int32_t style, MVDPoint width, std::uint32_t color) {
  const MVDPoint w = m_st.TransformVector(width);
  m_vf.SetPenWidth(RoundHalfAway(w.x * m_st.m_deviceScale.x));
  m_vf.SetPenStyle(PenStyleToLinePattern(static_cast<std::uint32_t>(style)));
  m_vf.SetPenColor(RgbColor(color));
}

void EmfConverter::SelectPatternBrush(const Rec& r) {
  // ihBrush, iUsage, offBmi, cbBmi, offBits, cbBits
  if (!r.Has(8, 24)) return;
  const std::uint32_t offBmi = r.U32(16), cbBmi = r.U32(20), offBits = r.U32(24), cbBits = r.U32(28);
  if (cbBits < 32 || !r.Has(offBits, 32)) return;
  std::uint8_t rows[8];
  for (int i = 0; i < 8; ++i) rows[i] = static_cast<std::uint8_t>(~r.U8(offBits + 4 * i));
  const int pattern = MatchFillPatternBitmap(rows);
  m_vf.SetBrushPattern(pattern < 0 ? 1 : pattern);
  if (r.type == kCreateMonoBrush) {
    m_vf.SetBrushBackColor(m_st.m_textColors.m_backColor);
    m_vf.SetBrushForeColor(m_st.m_textColors.m_textColor);
    return;
  }
  // The two entries of the colour table after the 40-byte header.
  if (cbBmi < 48 || !r.Has(offBmi, 48)) return;
  auto quad = [&](std::size_t o) { return RgbColor(RGB(r.U8(o + 2), r.U8(o + 1), r.U8(o))); };
  m_vf.SetBrushForeColor(quad(offBmi + 40));
  m_vf.SetBrushBackColor(quad(offBmi + 44));
}

void EmfConverter::SelectFont(const Rec& r) {
  // LOGFONTW at 12; the face name ends at 104.
  if (!r.Has(12, 92)) return;
  const std::int32_t height = r.I32(12);
  VF_FONT& f = m_st.m_font;
  f.m_angle = r.I32(20) * kPi * -0.0005555555555555556;
  if (height == 0) {
    f.m_size = 10 / m_st.m_deviceScale.y;
  } else {
    const MVDPoint v = m_st.TransformVector({0, std::fabs(double(height))});
    f.m_size = std::hypot(v.x, v.y) * 0.28346456692913385;
  }
  std::u16string face;
  for (int i = 0; i < 32; ++i) {
    const char16_t ch = r.U16(40 + 2 * i);
    if (ch == 0) break;
    face.push_back(ch);
  }
  f.m_faceName = face;
  f.m_style = static_cast<std::uint8_t>((r.I32(28) > 599 ? 1 : 0) | (r.U8(32) ? 2 : 0) | (r.U8(33) ? 4 : 0) |
                                        (r.U8(34) ? 8 : 0));
}

void EmfConverter::Bitmap(const Rec& r) {
  const bool dib = r.type == kStretchDIBits;
  if (!r.Has(8, dib ? 72 : 92)) return;
  const double x = r.I32(24), y = r.I32(28);
  const double w = dib ? r.I32(72) : r.I32(32), h = dib ? r.I32(76) : r.I32(36);
  const std::uint32_t rop = dib ? r.U32(68) : r.U32(40);
  const std::uint32_t offBmi = r.U32(dib ? 48 : 84), cbBmi = r.U32(dib ? 52 : 88);
  const std::uint32_t offBits = r.U32(dib ? 56 : 92), cbBits = r.U32(dib ? 60 : 96);
  const MVDPoint p1 = Pt(x, y), p2 = Pt(x + w, y + h);
  if (offBmi == 0 || cbBmi == 0 || offBits == 0 || cbBits == 0) {
    if (rop != kPatCopy) return;
    Move(p1);
    Line({p2.x, p1.y});
    Line(p2);
    Line({p1.x, p2.y});
    Line(p1);
    m_vf.EndGeometry(true, false);
    return;
  }
  if (cbBmi < 40 || !r.Has(offBmi, cbBmi) || !r.Has(offBmi, 40) || !r.Has(offBits, cbBits)) return;
  const std::uint32_t hdrSize = r.U32(offBmi);
  const std::int64_t width = r.I32(offBmi + 4), signedHeight = r.I32(offBmi + 8);
  const std::uint32_t bpp = r.U16(offBmi + 14), compression = r.U32(offBmi + 16), clrUsed = r.U32(offBmi + 32);
  const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
  if (width <= 0 || height <= 0 || width * height > kMaxRasterPixels) return;
  if (compression != 0 && !(compression == 3 && bpp == 32)) return;  // 16-bit masks may be 5-6-5
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
  const std::int64_t stride = cbBits / height;
  if (stride < (width * bpp + 7) / 8) return;
  // Colour table: what the header gives room for, within the header block.
  std::vector<std::uint32_t> colors;
  if (bpp <= 8 && hdrSize >= 40 && hdrSize <= cbBmi) {
    std::size_t entries = clrUsed ? clrUsed : std::size_t(1) << bpp;
    entries = std::min<std::size_t>({entries, std::size_t(1) << bpp, (cbBmi - hdrSize) / 4});
    for (std::size_t i = 0; i < entries; ++i) colors.push_back(0xFF000000u | (r.U32(offBmi + hdrSize + 4 * i) & 0xFFFFFFu));
  }
  auto raster = std::make_unique<VF_RASTER>();
  raster->m_width = static_cast<std::int32_t>(width);
  raster->m_height = static_cast<std::int32_t>(height);
  raster->m_p1 = p1;
  raster->m_p2 = p2;
  raster->m_pixels.resize(static_cast<std::size_t>(width * height));
  // Bottom-up rows are turned round unless the destination is mirrored.
  const bool reverse = (signedHeight > 0) != (p2.y < p1.y);
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* src = r.p + offBits + row * stride;
    std::uint32_t* dst = raster->m_pixels.data() + (reverse ? height - 1 - row : row) * width;
    for (std::int64_t col = 0; col < width; ++col) {
      std::uint32_t px = 0xFF000000u;
      switch (bpp) {
        case 1: case 4: case 8: {
          const std::int64_t bit = col * bpp;
          const std::uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          if (index < colors.size()) px = colors[index];
          break;
        }
        case 16: {
          const std::uint32_t v = src[col * 2] | src[col * 2 + 1] << 8;
          auto c = [&](int shift) { return std::uint32_t(((v >> shift) & 31) * 8.225806451612904); };
          px = 0xFF000000u | c(10) << 16 | c(5) << 8 | c(0);
          break;
        }
        case 24: px = 0xFF000000u | src[col * 3 + 2] << 16 | src[col * 3 + 1] << 8 | src[col * 3]; break;
        case 32: std::memcpy(&px, src + col * 4, 4); break;
        default: break;
      }
      dst[col] = px;
    }
  }
  m_vf.DrawRaster(std::move(raster));
}

void EmfConverter::Text(const Rec& r) {
  if (!r.Has(36, 20)) return;
  const std::uint32_t count = r.U32(44), offString = r.U32(48), options = r.U32(52);
  if (count == 0) {
    const std::int32_t l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
    if ((options & 2) == 0 || l >= rt || t >= b) return;
    m_vf.CloseShape();
    m_vf.MoveTo(l, t);
    m_vf.LineTo(double(rt) + 1, t);
    m_vf.LineTo(double(rt) + 1, double(b) + 1);
    m_vf.LineTo(l, double(b) + 1);
    m_vf.LineTo(l, t);
    m_vf.EndGeometry(true, false, true);
    return;
  }
  const bool wide = r.type == kExtTextOutW;
  if (count > r.size || !r.Has(offString, std::size_t(count) * (wide ? 2 : 1))) return;
  std::u16string text;
  if (wide) {
    for (std::uint32_t i = 0; i < count; ++i) text.push_back(r.U16(offString + 2 * i));
  } else {
    text = MultiByteToCString(reinterpret_cast<const char*>(r.p + offString), static_cast<int>(count),
                              GetAnsiCodePage());
  }
  MVDPoint at = Pt(r.I32(36), r.I32(40));
  const std::int32_t align = m_st.m_textAlign;
  if (align != 0 && m_measure != nullptr) {
    const VF_FONT& f = m_st.m_font;
    const MVDPoint& ds = m_st.m_deviceScale;
    std::u16string face = f.m_faceName.substr(0, 31);
    LOGFONTW lf{};
    lf.lfHeight = -RoundHalfAway(f.m_size * ds.y * 3.5277777777777777);
    lf.lfEscapement = RoundHalfAway(f.m_angle / kPi / -0.0005555555555555556);
    lf.lfWeight = f.m_style & 1 ? 700 : 400;
    lf.lfItalic = f.m_style & 2 ? 1 : 0;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(m_measure, font);
    const MVDPoint centre = Pt((r.I32(8) + double(r.I32(16))) / 2, (r.I32(12) + double(r.I32(20))) / 2);
    const double cs = std::cos(-f.m_angle), sn = std::sin(-f.m_angle);
    auto rotate = [&](MVDPoint p, double c, double s) {
      const double dx = p.x - centre.x, dy = p.y - centre.y;
      return MVDPoint{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
    };
    at = rotate(at, cs, sn);
    if ((align & 6) == 2 || (align & 6) == 6) {
      double sum = 0;
      for (char16_t ch : text) {
        INT cw = 0;
        if (GetCharWidth32W(m_measure, ch, ch, &cw)) sum += cw;
      }
      at.x -= (align & 6) == 6 ? sum / ds.x / 2 : sum / ds.x;
    }
    TEXTMETRICW tm{};
    if ((align & 0x18) == 0x18 && GetTextMetricsW(m_measure, &tm))
      at.y -= tm.tmAscent / ds.y;
    else if ((align & 0x18) == 8 && GetTextMetricsW(m_measure, &tm))
      at.y -= tm.tmHeight / ds.y;
    at = rotate(at, cs, -sn);
    SelectObject(m_measure, old);
    DeleteObject(font);
  }
  m_vf.DrawText(m_st.m_font, std::make_unique<VF_TEXT>(at, std::move(text)));
}

}  // namespace

bool ConvertEmfBits(CMVResDataVF& data, std::span<const std::uint8_t> bytes) {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  CMVEmfState state;
  HDC screen = CreateCompatibleDC(nullptr);
  CMVPortDC measuring(nullptr, screen);
  state.m_measuringDC = screen ? &measuring : nullptr;
  EmfConverter converter(*vf, state);
  converter.SetMeasuringDC(screen);
  const bool ok = converter.Run(bytes);
  if (screen) DeleteDC(screen);
  if (!ok) return false;
  data.SetVectorFormat(std::move(vf));
  return true;
}

}  // namespace mv

namespace {
bool ConvertHandle(CMVResDataVF& data, HENHMETAFILE emf) {
  if (emf == nullptr) return false;
  const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  if (size == 0) return false;
  std::vector<std::uint8_t> bytes(size);
  if (GetEnhMetaFileBits(emf, size, bytes.data()) != size) return false;
  return mv::ConvertEmfBits(data, bytes);
}
}  // namespace

bool CMVResDataVF::ConvertEmf(const std::u16string& name, HENHMETAFILE__* emf) {
  SetName(name);
  return ConvertHandle(*this, emf);
}

bool CMVResDataVF::ConvertEmfForResource(const CMVResourceID& identity, HENHMETAFILE__* emf) {
  SetID(identity);
  return ConvertHandle(*this, emf);
}
