// Lines, figures and paths: logical coordinates become device-space figures,
// which are recorded while a path is open and otherwise filled with the
// selected brush and outlined with the selected pen.
#include <algorithm>
#include <cmath>
#include <span>

#include "platform/gdi/emf_internal.h"
#include "platform/gdi/gdi_frames.h"

namespace mv::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Segment count for a curve of the given device extent.
// About one segment per device pixel of the curve, so one-pixel outlines stay
// smooth.
int CurveSegments(double extent) {
  // Clamped as a double: huge extents must not overflow the conversion.
  return int(std::clamp(extent * 1.6, 8.0, 4000.0));
}

// The stock styles are shared; a user style is made in a scratch list the
// next call may change.
const std::vector<int>& CosmeticDashes(const PenObj& pen) {
  static const std::vector<int> kNone, kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3},
      kAlternate{1, 1};
  switch (pen.Dash()) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    case PS_ALTERNATE: return kAlternate;
    case PS_USERSTYLE: {
      thread_local std::vector<int> d;
      d.clear();
      for (DWORD v : pen.userStyle) d.push_back(int(std::clamp<DWORD>(v, 1, 1 << 16)));
      return d;
    }
    default: return kNone;
  }
}

// Stock styles scale with the pen width; user style entries are logical
// units (`scale`: logical -> device), independent of the width.
std::vector<double> GeometricDashes(const PenObj& pen, double w, double scale) {
  if (!pen.ext || !pen.Geometric()) return {};  // CreatePen draws wide styled pens solid
  switch (pen.Dash()) {
    case PS_DASH: return {3 * w, w};
    case PS_DOT: return {w, w};
    case PS_DASHDOT: return {3 * w, w, w, w};
    case PS_DASHDOTDOT: return {3 * w, w, w, w, w, w};
    case PS_USERSTYLE: {
      std::vector<double> d;
      double total = 0;
      for (DWORD v : pen.userStyle) {
        d.push_back(std::min(double(v) * scale, 1e6));
        total += d.back();
      }
      if (!(total > 0)) return {};  // all-zero entries: nothing to alternate
      return d;
    }
    default: return {};
  }
}

bool IsCosmetic(const DC& dc, const PenObj& pen) {
  if (pen.ext) return !pen.Geometric();
  return pen.width <= 1 || pen.width * dc.Full().Scale() < 1.5;
}

// Device box of a logical rectangle as pixel indices of its last row and
// column: the right and bottom edges are excluded, as the figures expect.
struct Box {
  double l, t, r, b;
  bool axisAligned;
};

// Maps figure points built in logical space to device space; for axis-aligned
// mappings the box is pulled in by one pixel at the right and bottom.
void ToDevice(const DC& dc, std::vector<DPoint>& pts, double l, double t, double r, double b) {
  const Xform x = dc.Full();
  if (!x.IsScaleTranslate()) {
    for (DPoint& p : pts) p = x.Apply(p.x, p.y);
    return;
  }
  const DPoint a = x.Apply(l, t), c = x.Apply(r, b);
  const double L = std::min(a.x, c.x), R = std::max(a.x, c.x), T = std::min(a.y, c.y),
               B = std::max(a.y, c.y);
  const double kx = R - L > 1 ? (R - 1 - L) / (R - L) : 1, ky = B - T > 1 ? (B - 1 - T) / (B - T) : 1;
  for (DPoint& p : pts) {
    const DPoint d = x.Apply(p.x, p.y);
    p = DPoint{L + (d.x - L) * kx, T + (d.y - T) * ky};
  }
}

double DeviceExtent(const DC& dc, double l, double t, double r, double b) {
  const Xform x = dc.Full();
  return (std::fabs(r - l) + std::fabs(b - t)) * std::max(x.Scale(), 1e-6);
}

void StrokeWithPen(DC& dc, Device& dev, const DevPath& path) {
  const PenObj* pen = dc.Pen();
  if (!pen || pen->Dash() == PS_NULL) return;
  const Paint paint = dc.PenPaint();
  if (IsCosmetic(dc, *pen)) {
    Paint gap;
    const std::vector<int>& dash = CosmeticDashes(*pen);
    if (!dash.empty() && dc.st.bkMode == OPAQUE) {
      gap.type = Paint::Type::kSolid;
      gap.color = dc.st.bkColor;
    }
    dev.StrokeCosmetic(path, dash, paint, gap, dc.Draw());
    return;
  }
  const double w = std::min(pen->width * dc.Full().Scale(), 1e5);
  const UINT style = pen->ext ? pen->style : (PS_ENDCAP_ROUND | PS_JOIN_ROUND);
  dev.StrokePath(path, w, style, GeometricDashes(*pen, w, dc.Full().Scale()), paint, dc.Draw());
}

void AppendToPath(DC& dc, const Figure& f) { dc.path.figures.push_back(f); }

// Continues the open figure of a path from the current position.
void PathContinue(DC& dc, const DPoint* devPts, size_t count) {
  auto& figs = dc.path.figures;
  const DPoint cur = dc.ToDevice(dc.st.current.x, dc.st.current.y);
  if (figs.empty() || figs.back().closed || figs.back().points.empty() ||
      figs.back().points.back().x != cur.x || figs.back().points.back().y != cur.y) {
    Figure f;
    f.points.push_back(cur);
    figs.push_back(std::move(f));
  }
  auto& pts = figs.back().points;
  pts.insert(pts.end(), devPts, devPts + count);
}

// Whether the pen's stroke through the device points lies wholly outside the
// clip or a raster device's pixels, so that drawing it could change none:
// the outlines of thousands of selected shapes are drawn line by line, most
// far from the area being repainted. The reach covers a wide pen's caps and
// a pixel of rounding.
bool StrokeMissesPixels(DC& dc, Device& dev, const DPoint& first, const DPoint* rest, size_t count) {
  const PenObj* pen = dc.Pen();
  const bool raster = dev.Raster() != nullptr;
  if (!pen || (!dc.st.clip && !raster)) return false;
  if (dc.st.clip && dc.st.clip->Empty()) return true;
  const double reach = (IsCosmetic(dc, *pen) ? 1.0 : std::min(pen->width * dc.Full().Scale(), 1e5)) + 2;
  double left = first.x, right = first.x, top = first.y, bottom = first.y;
  for (const DPoint& p : std::span(rest, count)) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const auto misses = [&](const RECT& area) {
    return right + reach < area.left || left - reach > area.right || bottom + reach < area.top ||
           top - reach > area.bottom;
  };
  return (dc.st.clip && misses(dc.st.clip->Box())) || (raster && misses(RECT{0, 0, dev.Width(), dev.Height()}));
}

// Draws (or records) an open run of device points starting at the current
// position.
void DrawOpenFromCurrent(DC& dc, const DPoint* devPts, size_t count) {
  if (count == 0) return;
  if (dc.path.open) {
    PathContinue(dc, devPts, count);
    return;
  }
  Device* dev = dc.Dev();
  if (!dev) return;
  const DPoint from = dc.ToDevice(dc.st.current.x, dc.st.current.y);
  if (StrokeMissesPixels(dc, *dev, from, devPts, count)) return;
  // Kept between calls: selection frames are drawn a line at a time.
  thread_local DevPath path(1);
  Figure& figure = path.front();
  figure.closed = false;
  figure.points.assign(1, from);
  figure.points.insert(figure.points.end(), devPts, devPts + count);
  StrokeWithPen(dc, *dev, path);
}

void DrawOpenFromCurrent(DC& dc, const std::vector<DPoint>& devPts) {
  DrawOpenFromCurrent(dc, devPts.data(), devPts.size());
}

DC* Ctx(HDC h) { return GetDC(h); }

// Points of an elliptic arc in logical space from the start radial to the end
// radial in the context's arc direction.
std::vector<DPoint> ArcPoints(const DC& dc, double l, double t, double r, double b, double xs,
                              double ys, double xe, double ye) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
  std::vector<DPoint> pts;
  if (rx == 0 || ry == 0) return pts;
  const double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  const double a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  // Counter-clockwise on screen is decreasing angle with y pointing down.
  const bool ccw = dc.st.arcDirection == AD_COUNTERCLOCKWISE;
  double sweep = ccw ? -std::fmod(a0 - a1 + 4 * kPi, 2 * kPi) : std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
  if (std::fabs(sweep) < 1e-12) sweep = ccw ? -2 * kPi : 2 * kPi;
  const int n = std::max(2, int(CurveSegments(DeviceExtent(dc, l, t, r, b)) * std::fabs(sweep) / (2 * kPi)));
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

}  // namespace

void FlattenBezier(std::vector<DPoint>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3) {
  const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                     std::hypot(p3.x - p2.x, p3.y - p2.y);
  // Clamped as a double: a curve billions of pixels long overflows an int.
  const int n = std::isfinite(len) ? int(std::clamp(len / 3, 4.0, 256.0)) : 4;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                   u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

void DrawFigure(DC& dc, const DevPath& path, bool fill, bool stroke) {
  if (dc.path.open) {
    for (const Figure& f : path) AppendToPath(dc, f);
    return;
  }
  Device* dev = dc.Dev();
  if (!dev) return;
  if (fill) {
    // Fills work on whole device pixels, like the outlines drawn over them,
    // so a fill never leaks past its one-pixel outline.
    DevPath rounded = path;
    for (Figure& f : rounded) {
      for (DPoint& p : f.points) p = DPoint{std::floor(ClampCoord(p.x) + 0.5), std::floor(ClampCoord(p.y) + 0.5)};
    }
    dev->FillPath(rounded, dc.st.polyFillMode, dc.BrushPaint(dc.st.brush), dc.Draw());
  }
  if (stroke) StrokeWithPen(dc, *dev, path);
}

}  // namespace mv::gdi

using namespace mv::gdi;

// ------------------------------------------------------------------ lines

namespace {

void MoveTo(DC& dc, int x, int y, POINT* prev) {
  if (prev) *prev = POINT{ClampLong(dc.st.current.x), ClampLong(dc.st.current.y)};
  rec::Values(dc, EMR_MOVETOEX, {x, y});
  dc.st.current = DPoint{double(x), double(y)};
  if (dc.path.open) {
    Figure f;
    f.points.push_back(dc.ToDevice(x, y));
    dc.path.figures.push_back(std::move(f));
  }
}

// PolyPolyline on a context found, with counts checked.
void DrawPolyPolyline(DC& dc, const POINT* pts, const DWORD* counts, DWORD polylines) {
  if (polylines > 0) rec::PolyPoints(dc, EMR_POLYPOLYLINE16, EMR_POLYPOLYLINE, pts, counts, polylines);
  // Kept between calls: selection frames are drawn four sides a call.
  thread_local DevPath path;
  path.resize(polylines);
  const Xform toDevice = dc.Full();
  size_t at = 0;
  for (DWORD i = 0; i < polylines; ++i) {
    Figure& f = path[i];
    f.closed = false;
    f.points.clear();
    for (DWORD k = 0; k < counts[i]; ++k, ++at) f.points.push_back(toDevice.Apply(pts[at].x, pts[at].y));
  }
  DrawFigure(dc, path, false, true);
}

}  // namespace

BOOL MoveToEx(HDC h, int x, int y, POINT* prev) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  MoveTo(*dc, x, y, prev);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* out) {
  DC* dc = Ctx(h);
  if (!dc || !out) return FALSE;
  *out = POINT{ClampLong(dc->st.current.x), ClampLong(dc->st.current.y)};
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  rec::Touch(*dc, x, y);
  rec::Values(*dc, EMR_LINETO, {x, y});
  const DPoint to = dc->ToDevice(x, y);
  DrawOpenFromCurrent(*dc, &to, 1);
  dc->st.current = DPoint{double(x), double(y)};
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DC* dc = Ctx(h);
  if (!dc || !pts || count < 2) return FALSE;
  rec::Points(*dc, EMR_POLYLINE16, EMR_POLYLINE, pts, size_t(count));
  Figure f;
  for (int i = 0; i < count; ++i) f.points.push_back(dc->ToDevice(pts[i].x, pts[i].y));
  if (dc->path.open) {
    AppendToPath(*dc, f);
    return TRUE;
  }
  if (Device* dev = dc->Dev()) StrokeWithPen(*dc, *dev, {f});
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  DC* dc = Ctx(h);
  if (!dc || !pts) return FALSE;
  if (count == 0) return TRUE;
  rec::Points(*dc, EMR_POLYLINETO16, EMR_POLYLINETO, pts, count);
  std::vector<DPoint> dev;
  for (DWORD i = 0; i < count; ++i) dev.push_back(dc->ToDevice(pts[i].x, pts[i].y));
  DrawOpenFromCurrent(*dc, dev);
  dc->st.current = DPoint{double(pts[count - 1].x), double(pts[count - 1].y)};
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polylines) {
  DC* dc = Ctx(h);
  if (!dc || !pts || !counts) return FALSE;
  for (DWORD i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return FALSE;
  }
  DrawPolyPolyline(*dc, pts, counts, polylines);
  return TRUE;
}

bool mv::DrawQuadSides(HDC h, POINT a, POINT b, POINT c, POINT d) {
  DC* dc = Ctx(h);
  if (!dc || dc->st.rop2 != R2_COPYPEN || dc->st.bkMode != TRANSPARENT) return false;
  // A pen GetObjectW describes as a LOGPEN: not an extended one.
  const PenObj* pen = dc->Pen();
  if (!pen || pen->ext || pen->width > 1) return false;
  const POINT sides[] = {a, b, b, c, c, d, d, a};
  const DWORD counts[] = {2, 2, 2, 2};
  DrawPolyPolyline(*dc, sides, counts, 4);
  MoveTo(*dc, a.x, a.y, nullptr);
  return true;
}

BOOL PolyPolygon(HDC h, const POINT* pts, const INT* counts, int polygons) {
  DC* dc = Ctx(h);
  if (!dc || !pts || !counts || polygons <= 0) return FALSE;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
  }
  if (rec::On(*dc)) {
    if (polygons == 1) {
      rec::Points(*dc, EMR_POLYGON16, EMR_POLYGON, pts, size_t(counts[0]));
    } else {
      std::vector<DWORD> c(counts, counts + polygons);
      rec::PolyPoints(*dc, EMR_POLYPOLYGON16, EMR_POLYPOLYGON, pts, c.data(), size_t(polygons));
    }
  }
  DevPath path;
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    Figure f;
    for (int k = 0; k < counts[i]; ++k, ++at) f.points.push_back(dc->ToDevice(pts[at].x, pts[at].y));
    f.closed = true;
    path.push_back(std::move(f));
  }
  DrawFigure(*dc, path, true, true);
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int count) {
  if (count < 2) return FALSE;
  return PolyPolygon(h, pts, &count, 1);
}

BOOL PolyBezier(HDC h, const POINT* pts, DWORD count) {
  DC* dc = Ctx(h);
  if (!dc || !pts || count < 4 || (count - 1) % 3 != 0) return FALSE;
  rec::Points(*dc, EMR_POLYBEZIER16, EMR_POLYBEZIER, pts, count);
  Figure f;
  f.points.push_back(dc->ToDevice(pts[0].x, pts[0].y));
  for (DWORD i = 1; i + 2 < count; i += 3) {
    FlattenBezier(f.points, f.points.back(), dc->ToDevice(pts[i].x, pts[i].y),
                  dc->ToDevice(pts[i + 1].x, pts[i + 1].y), dc->ToDevice(pts[i + 2].x, pts[i + 2].y));
  }
  DrawFigure(*dc, {f}, false, true);
  return TRUE;
}

BOOL PolyBezierTo(HDC h, const POINT* pts, DWORD count) {
  DC* dc = Ctx(h);
  if (!dc || !pts || count < 3 || count % 3 != 0) return FALSE;
  rec::Points(*dc, EMR_POLYBEZIERTO16, EMR_POLYBEZIERTO, pts, count);
  std::vector<DPoint> out;
  DPoint last = dc->ToDevice(dc->st.current.x, dc->st.current.y);
  for (DWORD i = 0; i + 2 < count; i += 3) {
    FlattenBezier(out, last, dc->ToDevice(pts[i].x, pts[i].y), dc->ToDevice(pts[i + 1].x, pts[i + 1].y),
                  dc->ToDevice(pts[i + 2].x, pts[i + 2].y));
    last = out.back();
  }
  DrawOpenFromCurrent(*dc, out);
  dc->st.current = DPoint{double(pts[count - 1].x), double(pts[count - 1].y)};
  return TRUE;
}

// ----------------------------------------------------------------- figures

namespace {

// Fill and outline of a closed figure given in logical points on the box
// (l, t, r, b). With a one-pixel pen the fill stays inside the outline.
void BoxFigure(DC& dc, std::vector<DPoint> pts, double l, double t, double r, double b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  std::vector<DPoint> dev = pts;
  ToDevice(dc, dev, l, t, r, b);
  Figure f;
  f.points = std::move(dev);
  f.closed = true;
  DrawFigure(dc, {f}, true, true);
}

std::vector<DPoint> EllipsePoints(const DC& dc, double l, double t, double r, double b) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
  const int n = CurveSegments(DeviceExtent(dc, l, t, r, b));
  std::vector<DPoint> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

}  // namespace

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  rec::Box(*dc, EMR_RECTANGLE, l, t, r, b);
  if (l == r || t == b) return TRUE;
  BoxFigure(*dc, {{double(l), double(t)}, {double(r), double(t)}, {double(r), double(b)}, {double(l), double(b)}},
            l, t, r, b);
  return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  rec::Box(*dc, EMR_ELLIPSE, l, t, r, b);
  if (l == r || t == b) return TRUE;
  BoxFigure(*dc, EllipsePoints(*dc, l, t, r, b), l, t, r, b);
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  rec::Box(*dc, EMR_ROUNDRECT, l, t, r, b, {w, hh});
  if (l == r || t == b) return TRUE;
  const double L = std::min(l, r), R = std::max(l, r), T = std::min(t, b), B = std::max(t, b);
  const double rx = std::min(std::abs(w) / 2.0, (R - L) / 2), ry = std::min(std::abs(hh) / 2.0, (B - T) / 2);
  std::vector<DPoint> pts;
  const int n = std::max(4, CurveSegments((rx + ry) * dc->Full().Scale()) / 4);
  const double cxs[4] = {R - rx, L + rx, L + rx, R - rx}, cys[4] = {T + ry, T + ry, B - ry, B - ry};
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= n; ++i) {
      const double a = -kPi / 2 * q - kPi / 2 * i / n;
      pts.push_back({cxs[q] + rx * std::cos(a), cys[q] + ry * std::sin(a)});
    }
  }
  BoxFigure(*dc, pts, L, T, R, B);
  return TRUE;
}

namespace {
enum class ArcKind { kArc, kArcTo, kPie, kChord };

BOOL ArcCommon(HDC h, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  static constexpr DWORD kTypes[] = {EMR_ARC, EMR_ARCTO, EMR_PIE, EMR_CHORD};
  rec::Box(*dc, kTypes[int(kind)], l, t, r, b, {xs, ys, xe, ye});
  std::vector<DPoint> pts = ArcPoints(*dc, l, t, r, b, xs, ys, xe, ye);
  if (pts.empty()) return TRUE;
  const DPoint lastLogical = pts.back();
  if (kind == ArcKind::kPie) pts.push_back({(double(l) + r) / 2, (double(t) + b) / 2});
  ToDevice(*dc, pts, std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  if (kind == ArcKind::kArcTo) {
    // The box rule pulls the far edges in by a pixel; a recorded figure must
    // still end at the new current position, or the next LineTo of the path
    // would start a figure of its own and the shape would fill in pieces.
    if (dc->path.open) pts.back() = dc->ToDevice(lastLogical.x, lastLogical.y);
    DrawOpenFromCurrent(*dc, pts);
    dc->st.current = lastLogical;
    return TRUE;
  }
  Figure f;
  f.points = std::move(pts);
  f.closed = kind != ArcKind::kArc;
  DrawFigure(*dc, {f}, kind != ArcKind::kArc, true);
  return TRUE;
}
}  // namespace

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcCommon(h, ArcKind::kArc, l, t, r, b, xs, ys, xe, ye);
}
BOOL ArcTo(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcCommon(h, ArcKind::kArcTo, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcCommon(h, ArcKind::kPie, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcCommon(h, ArcKind::kChord, l, t, r, b, xs, ys, xe, ye);
}

// ------------------------------------------------------------ rectangles

namespace {

Region LogicalRectRegion(const DC& dc, const RECT& r) {
  const Xform x = dc.Full();
  if (x.IsScaleTranslate()) {
    const DPoint a = x.Apply(r.left, r.top), b = x.Apply(r.right, r.bottom);
    return Region(RECT{ClampLong(std::min(a.x, b.x)), ClampLong(std::min(a.y, b.y)),
                       ClampLong(std::max(a.x, b.x)), ClampLong(std::max(a.y, b.y))});
  }
  Figure f;
  f.points = {x.Apply(r.left, r.top), x.Apply(r.right, r.top), x.Apply(r.right, r.bottom),
              x.Apply(r.left, r.bottom)};
  const std::optional<RECT> limit = dc.ClipScanLimit();
  return RegionFromPath({f}, ALTERNATE, limit ? &*limit : nullptr);
}

void FillWith(DC& dc, const Region& rgn, const Paint& paint, int rop2) {
  Device* dev = dc.Dev();
  if (!dev) return;
  DrawState st = dc.Draw();
  st.rop2 = rop2;
  dev->FillRegion(rgn, paint, st);
}

}  // namespace

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  DC* dc = Ctx(h);
  if (!dc || !rect || !GetBrush(brush)) return FALSE;
  if (rec::On(*dc)) rec::RegionFill(*dc, EMR_FILLRGN, Region(*rect), brush, 0, 0);
  FillWith(*dc, LogicalRectRegion(*dc, *rect), dc->BrushPaint(brush), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  DC* dc = Ctx(h);
  if (!dc || !rect || !GetBrush(brush)) return FALSE;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
  if (rec::On(*dc)) rec::RegionFill(*dc, EMR_FRAMERGN, Region(*rect), brush, 1, 1);
  Region outer = LogicalRectRegion(*dc, *rect);
  const Region inner =
      LogicalRectRegion(*dc, RECT{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1});
  outer.Subtract(inner);
  FillWith(*dc, outer, dc->BrushPaint(brush), R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC h, const RECT* rect) {
  DC* dc = Ctx(h);
  if (!dc || !rect) return FALSE;
  if (rec::On(*dc)) rec::RegionFill(*dc, EMR_INVERTRGN, Region(*rect), nullptr, 0, 0);
  Paint p;
  p.type = Paint::Type::kSolid;
  FillWith(*dc, LogicalRectRegion(*dc, *rect), p, R2_NOT);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rect) {
  DC* dc = Ctx(h);
  if (!dc || !rect) return FALSE;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
  static const std::shared_ptr<const Pattern> kChecker = [] {
    auto p = std::make_shared<Pattern>();
    p->width = p->height = 2;
    p->mono = true;
    p->bits = {1, 0, 0, 1};
    return p;
  }();
  Region outer = LogicalRectRegion(*dc, *rect);
  outer.Subtract(LogicalRectRegion(*dc, RECT{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1}));
  Paint p;
  p.type = Paint::Type::kPattern;
  p.pattern = kChecker;
  p.textColor = RGB(0, 0, 0);
  p.bkColor = RGB(255, 255, 255);
  FillWith(*dc, outer, p, R2_XORPEN);
  return TRUE;
}

void FillSolidRect(HDC h, const RECT* rect, COLORREF color) {
  if (!rect) return;
  SetBkColor(h, color);
  RECT r = *rect;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  ExtTextOutW(h, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void FillSolidRect(HDC h, int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(h, &r, color);
}

void Draw3dRect(HDC h, int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  FillSolidRect(h, x, y, cx - 1, 1, tl);
  FillSolidRect(h, x, y, 1, cy - 1, tl);
  FillSolidRect(h, x + cx, y, -1, cy, br);
  FillSolidRect(h, x, y + cy, cx, -1, br);
}

void Draw3dRect(HDC h, const RECT* r, COLORREF tl, COLORREF br) {
  if (r) Draw3dRect(h, r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  DC* dc = Ctx(h);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r || !GetBrush(brush)) return FALSE;
  rec::RegionFill(*dc, EMR_FILLRGN, r->rgn, brush, 0, 0);
  FillWith(*dc, r->rgn, dc->BrushPaint(brush), R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  DC* dc = Ctx(h);
  return dc ? FillRgn(h, rgn, dc->st.brush) : FALSE;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  DC* dc = Ctx(h);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r) return FALSE;
  rec::RegionFill(*dc, EMR_INVERTRGN, r->rgn, nullptr, 0, 0);
  Paint p;
  p.type = Paint::Type::kSolid;
  FillWith(*dc, r->rgn, p, R2_NOT);
  return TRUE;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hh) {
  DC* dc = Ctx(h);
  RegionObj* r = GetRegion(rgn);
  if (!dc || !r || !GetBrush(brush) || w <= 0 || hh <= 0) return FALSE;
  rec::RegionFill(*dc, EMR_FRAMERGN, r->rgn, brush, w, hh);
  // The frame is the region minus itself shrunk: intersect the four shifted
  // copies.
  Region inner = r->rgn;
  for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, hh}, std::pair{0, -hh}}) {
    Region s = r->rgn;
    s.Translate(dx, dy);
    inner.Intersect(s);
  }
  Region frame = r->rgn;
  frame.Subtract(inner);
  FillWith(*dc, frame, dc->BrushPaint(brush), R2_COPYPEN);
  return TRUE;
}

// ------------------------------------------------------------------ pixels

COLORREF GetPixel(HDC h, int x, int y) {
  DC* dc = Ctx(h);
  if (!dc || !dc->device || !dc->device->Raster()) return CLR_INVALID;
  const DPoint p = dc->ToDevice(x, y);
  const Target& t = *dc->device->Raster();
  // Bounds checked before the cast: a scaled point can lie beyond any int.
  const double fx = std::floor(p.x), fy = std::floor(p.y);
  if (!(fx >= 0 && fy >= 0 && fx < t.width && fy < t.height)) return CLR_INVALID;
  const int px = int(fx), py = int(fy);
  if (dc->st.clip && !dc->st.clip->Contains(px, py)) return CLR_INVALID;
  return t.ToColor(t.Get(px, py));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DC* dc = Ctx(h);
  if (!dc) return CLR_INVALID;
  rec::Pixel(*dc, x, y, color & 0xFFFFFF);
  Device* dev = dc->Dev();
  if (!dev) return rec::On(*dc) ? (color & 0xFFFFFF) : CLR_INVALID;
  const DPoint p = dc->ToDevice(x, y);
  const double fx = std::floor(p.x), fy = std::floor(p.y);
  if (!(fx >= 0 && fy >= 0 && fx < dev->Width() && fy < dev->Height())) return CLR_INVALID;
  const int px = int(fx), py = int(fy);
  if (dc->st.clip && !dc->st.clip->Contains(px, py)) return CLR_INVALID;
  Paint paint;
  paint.type = Paint::Type::kSolid;
  paint.color = color & 0xFFFFFF;
  DrawState st = dc->Draw();
  st.rop2 = R2_COPYPEN;
  dev->FillRegion(Region(RECT{px, py, px + 1, py + 1}), paint, st);
  if (Target* t = dev->Raster()) return t->ToColor(t->Get(px, py));
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

BOOL ExtFloodFill(HDC h, int x, int y, COLORREF color, UINT type) {
  DC* dc = Ctx(h);
  if (!dc || !dc->device || !dc->device->Raster()) return FALSE;
  if (type != FLOODFILLBORDER && type != FLOODFILLSURFACE) return FALSE;
  const Target& t = *dc->device->Raster();
  const DPoint p = dc->ToDevice(x, y);
  const int sx = int(std::floor(p.x)), sy = int(std::floor(p.y));
  auto visible = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < t.width && py < t.height &&
           (!dc->st.clip || dc->st.clip->Contains(px, py));
  };
  if (!visible(sx, sy)) return FALSE;
  const std::uint32_t key = t.FromColor(color) & (t.format == PixelFormat::kMono1 ? 1u : 0xFFFFFFu);
  const std::uint32_t mask = t.format == PixelFormat::kMono1 ? 1u : 0xFFFFFFu;
  auto inside = [&](int px, int py) {
    const bool match = (t.Get(px, py) & mask) == key;
    return type == FLOODFILLBORDER ? !match : match;
  };
  if (!inside(sx, sy)) return FALSE;
  std::vector<std::uint8_t> seen(size_t(t.width) * size_t(t.height), 0);
  std::vector<pixman_box32_t> boxes;
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    if (!visible(px, py) || seen[size_t(py) * size_t(t.width) + size_t(px)] || !inside(px, py)) continue;
    int x0 = px, x1 = px;
    while (visible(x0 - 1, py) && !seen[size_t(py) * size_t(t.width) + size_t(x0 - 1)] && inside(x0 - 1, py)) --x0;
    while (visible(x1 + 1, py) && !seen[size_t(py) * size_t(t.width) + size_t(x1 + 1)] && inside(x1 + 1, py)) ++x1;
    for (int i = x0; i <= x1; ++i) {
      seen[size_t(py) * size_t(t.width) + size_t(i)] = 1;
      stack.emplace_back(i, py - 1);
      stack.emplace_back(i, py + 1);
    }
    boxes.push_back({x0, py, x1 + 1, py + 1});
  }
  Region rgn;
  for (const pixman_box32_t& b : boxes) rgn.Union(Region(RECT{b.x1, b.y1, b.x2, b.y2}));
  FillWith(*dc, rgn, dc->BrushPaint(dc->st.brush), R2_COPYPEN);
  return TRUE;
}

BOOL FloodFill(HDC h, int x, int y, COLORREF border) { return ExtFloodFill(h, x, y, border, FLOODFILLBORDER); }

// ------------------------------------------------------------------ paths

BOOL BeginPath(HDC h) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  rec::Values(*dc, EMR_BEGINPATH, {});
  dc->path = PathRecord{};
  dc->path.open = true;
  return TRUE;
}

BOOL EndPath(HDC h) {
  DC* dc = Ctx(h);
  if (!dc || !dc->path.open) return FALSE;
  rec::Values(*dc, EMR_ENDPATH, {});
  dc->path.open = false;
  dc->path.valid = true;
  return TRUE;
}

BOOL AbortPath(HDC h) {
  DC* dc = Ctx(h);
  if (!dc) return FALSE;
  rec::Values(*dc, EMR_ABORTPATH, {});
  dc->path = PathRecord{};
  return TRUE;
}

BOOL CloseFigure(HDC h) {
  DC* dc = Ctx(h);
  if (!dc || !dc->path.open || dc->path.figures.empty()) return FALSE;
  rec::Values(*dc, EMR_CLOSEFIGURE, {});
  dc->path.figures.back().closed = true;
  return TRUE;
}

BOOL FlattenPath(HDC h) {
  DC* dc = Ctx(h);
  return dc && dc->path.valid;  // paths are kept flattened
}

namespace {
// Takes the finished path of a context, or null when there is none.
bool TakePath(DC* dc, DevPath* out, DWORD recordType, std::initializer_list<std::int32_t> values = {}) {
  if (!dc || !dc->path.valid || dc->path.open) return false;
  if (rec::On(*dc) && recordType != 0) {
    if (recordType == EMR_FILLPATH || recordType == EMR_STROKEPATH || recordType == EMR_STROKEANDFILLPATH) {
      rec::Values(*dc, recordType, {0, 0, -1, -1});
    } else {
      rec::Values(*dc, recordType, values);
    }
  }
  *out = std::move(dc->path.figures);
  dc->path = PathRecord{};
  return true;
}
}  // namespace

BOOL FillPath(HDC h) {
  DC* dc = Ctx(h);
  DevPath p;
  if (!TakePath(dc, &p, EMR_FILLPATH)) return FALSE;
  for (Figure& f : p) f.closed = true;
  DrawFigure(*dc, p, true, false);
  return TRUE;
}

BOOL StrokePath(HDC h) {
  DC* dc = Ctx(h);
  DevPath p;
  if (!TakePath(dc, &p, EMR_STROKEPATH)) return FALSE;
  DrawFigure(*dc, p, false, true);
  return TRUE;
}

BOOL StrokeAndFillPath(HDC h) {
  DC* dc = Ctx(h);
  DevPath p;
  if (!TakePath(dc, &p, EMR_STROKEANDFILLPATH)) return FALSE;
  DevPath closed = p;
  for (Figure& f : closed) f.closed = true;
  DrawFigure(*dc, closed, true, false);
  DrawFigure(*dc, p, false, true);
  return TRUE;
}

BOOL SelectClipPath(HDC h, int mode) {
  DC* dc = Ctx(h);
  DevPath p;
  if (!TakePath(dc, &p, EMR_SELECTCLIPPATH, {mode})) return FALSE;
  const std::optional<RECT> limit = dc->ClipScanLimit();
  const Region rgn = RegionFromPath(p, dc->st.polyFillMode, limit ? &*limit : nullptr);
  // Applied directly: the recorded SELECTCLIPPATH already stands for it.
  if (mode == RGN_COPY) {
    dc->st.clip = rgn;
    dc->LimitClip();
    return TRUE;
  }
  Region cur = dc->st.clip ? *dc->st.clip : Region(RECT{0, 0, 0x7FFFFFF, 0x7FFFFFF});
  switch (mode) {
    case RGN_AND: cur.Intersect(rgn); break;
    case RGN_OR: cur.Union(rgn); break;
    case RGN_XOR: cur.Xor(rgn); break;
    case RGN_DIFF: cur.Subtract(rgn); break;
    default: return FALSE;
  }
  dc->st.clip = cur;
  dc->LimitClip();
  return TRUE;
}

HRGN PathToRegion(HDC h) {
  DC* dc = Ctx(h);
  DevPath p;
  if (!TakePath(dc, &p, 0)) return nullptr;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // Only the device's pixels are scanned: a path billions of pixels across
  // would otherwise be converted row by row far past them.
  const std::optional<RECT> limit = dc->ClipScanLimit();
  GetRegion(rgn)->rgn = RegionFromPath(p, dc->st.polyFillMode, limit ? &*limit : nullptr);
  return rgn;
}

int GetPath(HDC h, POINT* pts, BYTE* types, int count) {
  DC* dc = Ctx(h);
  if (!dc || !dc->path.valid) return -1;
  Xform inv;
  if (!dc->Full().Invert(&inv)) return -1;
  int total = 0;
  for (const Figure& f : dc->path.figures) total += int(f.points.size());
  if (count == 0) return total;
  if (!pts || !types || count < total) return -1;
  int i = 0;
  for (const Figure& f : dc->path.figures) {
    for (size_t k = 0; k < f.points.size(); ++k, ++i) {
      const DPoint lp = inv.Apply(f.points[k].x, f.points[k].y);
      pts[i] = POINT{ClampLong(lp.x), ClampLong(lp.y)};
      types[i] = k == 0 ? PT_MOVETO : PT_LINETO;
      if (f.closed && k + 1 == f.points.size()) types[i] |= PT_CLOSEFIGURE;
    }
  }
  return total;
}
