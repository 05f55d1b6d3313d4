#include "core/dc/meta_dc.h"

#include <algorithm>
#include <cmath>

#include "core/dc/arrowhead.h"
#include "core/dc/dc_internal.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "platform/gdi/gdi.h"

namespace {

using mv::dc_detail::kPi;
constexpr double kTwoPi = 2 * 3.1415926535;
constexpr int kBandCount = 64;

using mv::dc_detail::TruncInt;

POINT RotatedTrunc(double x, double y, double c, double s) {
  return POINT{TruncInt(x * c - y * s), TruncInt(x * s + y * c)};
}

}  // namespace

int mv::dc_detail::TruncInt(double v) {
  constexpr double kLimit = 1 << 30;
  return std::isnan(v) ? 0 : static_cast<int>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

double mv::FoldBand(double k, double n) {
  if (n <= 0) return 0;
  while (k > 2 * n) k -= 2 * n;
  if (k > n) k = 2 * n - k;
  return k;
}

CMVPen& CMVMetaDC::DefaultPen() {
  static CMVPen pen;
  return pen;
}

CMVMetaDC::CMVMetaDC(CIndexDecoder* tables) : m_pen(&DefaultPen()), m_tables(tables) {}

const MV_COLOR_STORAGE* CMVMetaDC::Palette() const { return m_tables ? m_tables->GetPalette() : nullptr; }
const MVPatternList* CMVMetaDC::Patterns() const { return m_tables ? m_tables->GetPatternList() : nullptr; }

int CMVMetaDC::SetBkMode(int mode) {
  const int old = m_bkMode;
  m_bkMode = mode;
  return old;
}

CMVBasePen* CMVMetaDC::SelectPen(CMVBasePen* pen) {
  CMVBasePen* old = m_pen;
  m_pen = pen ? pen : &DefaultPen();
  return old;
}

CMVBaseBrush* CMVMetaDC::SelectBrushAt(CMVBaseBrush* brush, int, int) { return SelectBrush(brush); }

CMVBaseBrush* CMVMetaDC::SelectBrush(CMVBaseBrush* brush) {
  CMVBaseBrush* old = m_brush;
  m_brush = brush;
  return old;
}

CMVFont* CMVMetaDC::SelectFont(CMVFont* font) {
  CMVFont* old = m_font;
  m_font = font;
  return old;
}

// ---------------------------------------------------------------------------
// Dashed lines

double CMVMetaDC::DashLength(int step) const {
  const int pattern = m_pen->GetPattern();
  if (!IsDashedPattern(pattern)) return m_pen->GetWidth();
  return m_pen->GetWidth() + LineDashTable[static_cast<std::size_t>(pattern - 2)][static_cast<std::size_t>(step)] * m_lineWidthScale;
}

void CMVMetaDC::StyledMoveTo(int x, int y) {
  MoveTo(x, y);
  m_styledPoint = {double(x), double(y)};
  m_dashStep = 0;
  m_dashRemaining = DashLength(0);
}

// Moves the dash phase on by a distance drawn elsewhere or not at all: whole
// periods at once, so a line far longer than the device costs no more.
void CMVMetaDC::SkipDashes(double distance) {
  if (distance > m_dashRemaining) {
    distance -= m_dashRemaining;
    m_dashStep = (m_dashStep + 1) % 12;
    m_dashRemaining = DashLength(m_dashStep);
    double period = 0;
    for (int step = 0; step < 12; ++step) period += std::max(DashLength(step), 0.0);
    if (period > 0) distance = std::fmod(distance, period);
  }
  for (int guard = 0; distance > m_dashRemaining && guard < 24; ++guard) {
    distance -= m_dashRemaining;
    m_dashStep = (m_dashStep + 1) % 12;
    m_dashRemaining = DashLength(m_dashStep);
  }
  m_dashRemaining -= distance;
}

// Draws the dashes from the styled point to (x, y), both inside the clip.
void CMVMetaDC::WalkDashes(double x, double y) {
  const double dx = x - m_styledPoint.x;
  const double dy = y - m_styledPoint.y;
  double length = std::hypot(dx, dy);
  const double back = std::atan2(dy, dx) + kPi;  // from the target toward the start
  const double cb = std::cos(back), sb = std::sin(back);
  const int tx = TruncInt(std::floor(x + 0.5)), ty = TruncInt(std::floor(y + 0.5));
  int guard = 0;
  while (length > m_dashRemaining && guard++ < 1000000) {
    const double r = length - m_dashRemaining;
    const MVDPoint b{x + r * cb, y + r * sb};
    const int bx = TruncInt(std::floor(b.x + 0.5));
    const int by = TruncInt(std::floor(b.y + 0.5));
    if (m_dashStep & 1)
      MoveTo(bx, by);
    else
      LineTo(bx, by);
    m_styledPoint = b;
    m_dashStep = (m_dashStep + 1) % 12;
    m_dashRemaining = DashLength(m_dashStep);
    length = r;
  }
  if (m_dashStep & 1)
    MoveTo(tx, ty);
  else if (!(m_styledPoint.x == x && m_styledPoint.y == y))
    LineTo(tx, ty);
  m_dashRemaining -= length;
  m_styledPoint = {x, y};
}

void CMVMetaDC::StyledLineTo(int x, int y) {
  const bool atPoint = m_styledPoint.x == x && m_styledPoint.y == y;
  // A dash step of no length, or of a negative one (a negative width),
  // would never advance the walk; a pattern whose whole period is under a
  // device unit cannot be seen and would cost a step per fraction of a
  // unit: draw such pens solid.
  bool advances = IsDashedPattern(m_pen->GetPattern());
  double period = 0;
  for (int step = 0; advances && step < 12; ++step) {
    const double length = DashLength(step);
    advances = length > 0;
    period += length;
  }
  if (!advances || !(period >= 1)) {
    if (!atPoint) {
      LineTo(x, y);
      m_styledPoint = {double(x), double(y)};
    }
    return;
  }
  // The phase may have been left by another pen (a negative width leaves a
  // negative length, and a pen drawn solid never moves it on): walking from
  // it would take a step per dash of the distance it is off. The pattern
  // restarts at its step instead.
  if (!(m_dashRemaining >= 0 && m_dashRemaining <= DashLength(m_dashStep))) m_dashRemaining = DashLength(m_dashStep);
  const MVDPoint from = m_styledPoint;
  const double dx = x - from.x, dy = y - from.y;
  const double length = std::hypot(dx, dy);
  // Only the part of the line inside the clip box is walked dash by dash;
  // the dash phase steps over the rest (a damaged picture may hold lines
  // billions of units long).
  double enter = 0, leave = 1;
  RECT clip{};
  if (length > 0 && GetClipBox(clip) != 0) {
    const double margin = std::max<double>(m_pen->GetWidth(), 1) * 2 + 2;
    const double lo[2] = {clip.left - margin, clip.top - margin}, hi[2] = {clip.right + margin, clip.bottom + margin};
    const double start[2] = {from.x, from.y}, delta[2] = {dx, dy};
    for (int axis = 0; axis < 2 && enter <= leave; ++axis) {
      if (delta[axis] == 0) {
        if (start[axis] < lo[axis] || start[axis] > hi[axis]) enter = 2;
        continue;
      }
      double t0 = (lo[axis] - start[axis]) / delta[axis], t1 = (hi[axis] - start[axis]) / delta[axis];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
  }
  if (enter > leave) {  // wholly outside
    SkipDashes(length);
    MoveTo(x, y);
    m_styledPoint = {double(x), double(y)};
    return;
  }
  if (enter > 0) {
    SkipDashes(enter * length);
    m_styledPoint = {from.x + enter * dx, from.y + enter * dy};
    MoveTo(TruncInt(std::floor(m_styledPoint.x + 0.5)), TruncInt(std::floor(m_styledPoint.y + 0.5)));
  }
  if (leave < 1) {
    WalkDashes(from.x + leave * dx, from.y + leave * dy);
    SkipDashes((1 - leave) * length);
    MoveTo(x, y);
    m_styledPoint = {double(x), double(y)};
    return;
  }
  WalkDashes(x, y);
}

void CMVMetaDC::StyledPolyPolygon(const POINT* points, const int* counts, int polygons) {
  for (int p = 0; p < polygons; ++p) {
    const int n = counts[p];
    if (n > 0) {
      StyledMoveTo(points[0]);
      for (int i = 1; i < n; ++i) StyledLineTo(points[i]);
      StyledLineTo(points[0]);
    }
    points += std::max(n, 0);
  }
}

void CMVMetaDC::StyledPolyline(const POINT* points, int count) {
  if (count <= 0) return;
  StyledMoveTo(points[0]);
  for (int i = 1; i < count; ++i) StyledLineTo(points[i]);
}

void CMVMetaDC::StyledPolyPolyline(const POINT* points, const int* counts, int polylines) {
  for (int p = 0; p < polylines; ++p) {
    StyledPolyline(points, counts[p]);
    points += std::max(counts[p], 0);
  }
}

void CMVMetaDC::StyledQuad(POINT a, POINT b, POINT c, POINT d) {
  StyledMoveTo(a);
  StyledLineTo(b);
  StyledLineTo(c);
  StyledLineTo(d);
  StyledLineTo(a);
}

void CMVMetaDC::Quad(POINT a, POINT b, POINT c, POINT d) {
  MoveTo(a);
  LineTo(b);
  LineTo(c);
  LineTo(d);
  LineTo(a);
}

// ---------------------------------------------------------------------------
// Fills and gradients

const MVGradient* CMVMetaDC::BrushGradient() const {
  if (m_brush == nullptr) return nullptr;
  const CMVPattern* pattern = m_brush->GetPattern(Patterns());
  if (pattern == nullptr || !pattern->IsGradient()) return nullptr;
  // Document-defined gradients are resolved by the document model; only the
  // built-in ones can be reached from here.
  if (!pattern->IsBuiltIn()) return nullptr;
  const int v = pattern->GetValue();
  if (v < 0 || v >= kStandardGradientCount) return nullptr;
  return &StandardGradients[static_cast<std::size_t>(v)];
}

void CMVMetaDC::FillPolygon(const POINT* points, int count) {
  if (m_brush != nullptr && m_brush->GetPatternNumber() >= 1) {
    const CMVPattern* pattern = m_brush->GetPattern(Patterns());
    if (pattern != nullptr && !pattern->IsBitmap()) {
      FillPolygonGradient(points, count);
      return;
    }
  }
  Polygon(points, count);
}

void CMVMetaDC::FillPolygonGradient(const POINT* points, int count) { FillPolyPolygonGradient(points, &count, 1); }

void CMVMetaDC::FillPolyPolygonGradient(const POINT* points, const int* counts, int polygons) {
  const MVGradient* g = BrushGradient();
  if (g == nullptr || polygons <= 0) return;
  int total = 0;
  for (int i = 0; i < polygons; ++i) total += std::max(counts[i], 0);
  if (total == 0) return;

  // The clip is saved as a region and put back exactly (a rectangle would
  // lose a quad-region clip set by the caller).
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  GetClipRgn(saved);
  HRGN shape = CreatePolyPolygonRgn(points, counts, polygons, ALTERNATE);
  if (shape != nullptr) ExtSelectClipRgn(shape, RGN_AND);

  const bool rotate = g->kind != 1 && g->kind != 3;
  const double a = rotate ? -g->angle : 0;
  const double c = std::cos(a), s = std::sin(a);
  MVDPoint lo{}, hi{};
  for (int i = 0; i < total; ++i) {
    const double x = points[i].x * c - points[i].y * s;
    const double y = points[i].x * s + points[i].y * c;
    if (i == 0) {
      lo = hi = {x, y};
    } else {
      lo = {std::min(lo.x, x), std::min(lo.y, y)};
      hi = {std::max(hi.x, x), std::max(hi.y, y)};
    }
  }
  FillGradientBox(*g, lo, hi);

  SelectClipRgn(saved);
  DeleteObject(saved);
  if (shape != nullptr) DeleteObject(shape);
}

void CMVMetaDC::FillGradientBox(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (p0.x == p1.x || p0.y == p1.y || m_brush == nullptr) return;
  const std::uint32_t first = m_brush->GetFirstColor()->GetCode();
  const std::uint32_t second = m_brush->GetSecondColor()->GetCode();
  switch (g.kind) {
    case 0:
    case 4:
      FillLinearGradient(g, p0, p1);
      break;
    case 1:
      FillConicalGradient(g, p0, p1);
      break;
    case 2:
      FillRectGradient(g, p0, p1);
      break;
    case 3:
      FillRadialGradient(g, p0, p1);
      break;
    default:
      break;
  }
  m_brush->SetSecondColor(MV_COLOR(second));
  m_brush->SetFirstColor(MV_COLOR(first));
  ReselectBandBrush();
}

struct CMVMetaDC::BandColors {
  float n = 64;
  float c1[3] = {};  // channel / n of the first colour
  float c2[3] = {};
  float t1 = 0, t2 = 0;
  COLORREF startSecond = 0;
  std::uint8_t startT2 = 0;
};

CMVMetaDC::BandColors CMVMetaDC::MakeBandColors(double cycles) const {
  BandColors bc;
  bc.n = static_cast<float>(kBandCount / (cycles > 0 ? cycles : 1.0));
  const COLORREF a = m_brush->GetFirstRGB(Palette());
  const COLORREF b = m_brush->GetSecondRGB(Palette());
  const COLORREF ca[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
  const COLORREF cb[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
  for (int i = 0; i < 3; ++i) {
    bc.c1[i] = static_cast<float>(ca[i]) / bc.n;
    bc.c2[i] = static_cast<float>(cb[i]) / bc.n;
  }
  bc.t1 = m_brush->GetFirstTransparency() / bc.n;
  bc.t2 = m_brush->GetSecondTransparency() / bc.n;
  bc.startSecond = b;
  bc.startT2 = m_brush->GetSecondTransparency();
  return bc;
}

void CMVMetaDC::SetBandColor(const BandColors& bc, double t, double s) {
  auto channel = [&](int i) {
    return static_cast<int>(std::trunc(static_cast<float>(s) * bc.c2[i] + static_cast<float>(t) * bc.c1[i]));
  };
  const int r = std::clamp(channel(0), 0, 255), gr = std::clamp(channel(1), 0, 255),
            b = std::clamp(channel(2), 0, 255);
  const int tr = static_cast<int>(std::trunc(static_cast<float>(s) * bc.t2 + static_cast<float>(t) * bc.t1));
  m_brush->SetSecondRGB(RGB(r, gr, b));
  m_brush->SetSecondTransparency(static_cast<std::uint8_t>(std::clamp(tr, 0, 255)));
  ReselectBandBrush();
}

void CMVMetaDC::EndBands(const BandColors& bc) {
  m_brush->SetSecondTransparency(bc.startT2);
  m_brush->SetSecondRGB(bc.startSecond);
  ReselectBandBrush();
}

void CMVMetaDC::SetBandColorFolded(const BandColors& bc, double k) {
  const double t = mv::FoldBand(k, bc.n);
  SetBandColor(bc, t, bc.n - t);
}

void CMVMetaDC::FillLinearGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const BandColors bc = MakeBandColors(g.cycles);
  const double w = (p1.x - p0.x) / kBandCount;
  if (!(w > 0)) return;
  const double c = std::cos(g.angle), s = std::sin(g.angle);
  int k = TruncInt(kBandCount - kBandCount * std::sqrt(g.x * g.x + g.y * g.y));
  // Integer band parameters here: t and s are truncated before mixing.
  auto setColor = [&](int kk) {
    const int t = TruncInt(mv::FoldBand(kk, bc.n));
    SetBandColor(bc, t, std::trunc(bc.n - t));
  };
  auto band = [&](double left) {
    const double right = left + w;
    const POINT q[4] = {RotatedTrunc(left - w / 2, p0.y, c, s), RotatedTrunc(right + w / 2, p0.y, c, s),
                        RotatedTrunc(right + w / 2, p1.y, c, s), RotatedTrunc(left - w / 2, p1.y, c, s)};
    Polygon(q, 4);
  };
  setColor(k);
  double left = p0.x;
  for (int i = 0; i <= kBandCount && left + w <= p1.x + 1e-9 * std::fabs(p1.x); ++i) {
    band(left);
    ++k;
    setColor(k);
    left += w;
  }
  if (g.angle != 0) band(left);
  EndBands(bc);
}

void CMVMetaDC::FillConicalGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const BandColors bc = MakeBandColors(g.cycles);
  const MVDPoint centre{p0.x + (p1.x - p0.x) * g.x, p0.y + (p1.y - p0.y) * g.y};
  double radius = 0;
  for (const MVDPoint& corner : {p0, MVDPoint{p1.x, p0.y}, p1, MVDPoint{p0.x, p1.y}})
    radius = std::max(radius, std::hypot(corner.x - centre.x, corner.y - centre.y));
  const double a = kPi * 0.03125;
  const POINT ci{TruncInt(centre.x), TruncInt(centre.y)};
  for (double theta = g.angle; theta < g.angle + kTwoPi; theta += a) {
    SetBandColorFolded(bc, (theta - g.angle) / kTwoPi * kBandCount);
    const double t0 = theta - a / 3, t1 = theta + a + a / 3;
    const POINT tri[3] = {ci,
                          {RoundHalfAway(centre.x + radius * std::cos(t0)), RoundHalfAway(centre.y + radius * std::sin(t0))},
                          {RoundHalfAway(centre.x + radius * std::cos(t1)), RoundHalfAway(centre.y + radius * std::sin(t1))}};
    Polygon(tri, 3);
  }
  EndBands(bc);
}

void CMVMetaDC::FillRectGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const BandColors bc = MakeBandColors(g.cycles);
  const double W = p1.x - p0.x, H = p1.y - p0.y;
  const double dW = (1 - g.widthFraction) * W / kBandCount;
  const double dH = (1 - g.heightFraction) * H / kBandCount;
  MVDPoint centre{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
  const MVDPoint step{(p0.x + W * g.x - centre.x) / kBandCount, (p0.y + H * g.y - centre.y) / kBandCount};
  double hw = W / 2, hh = H / 2;
  const double E = W * g.widthFraction / 2;
  const double D = W / 2 * (1 - g.widthFraction / 2);
  const double c = std::cos(g.angle), s = std::sin(g.angle);
  // A fraction of 1 or more would never shrink: paint the one box.
  const int maxSteps = dW > 0 ? kBandCount + 2 : 1;
  // The end test allows for the rounding the accumulated half width collects.
  const double endTol = 1e-9 * std::fabs(W);
  for (int i = 0; i < maxSteps && hw >= E - endTol; ++i) {
    SetBandColorFolded(bc, D != 0 ? kBandCount - kBandCount * (hw - E) / D : kBandCount);
    const double ex = hw + dW / 6, ey = hh + dH / 6;
    const POINT q[4] = {RotatedTrunc(centre.x - ex, centre.y - ey, c, s), RotatedTrunc(centre.x + ex, centre.y - ey, c, s),
                        RotatedTrunc(centre.x + ex, centre.y + ey, c, s), RotatedTrunc(centre.x - ex, centre.y + ey, c, s)};
    Polygon(q, 4);
    hw -= dW / 2;
    hh -= dH / 2;
    centre.x += step.x;
    centre.y += step.y;
  }
  EndBands(bc);
}

void CMVMetaDC::FillRadialGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const BandColors bc = MakeBandColors(g.cycles);
  const double W = p1.x - p0.x, H = p1.y - p0.y;
  const double aspect = W / H;
  const double A = std::sqrt((W / 2) * (W / 2) / (aspect * aspect) + (H / 2) * (H / 2));
  const double EW = 2 * aspect * A, EH = 2 * A;
  MVDPoint centre{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
  const double EL = centre.x - EW / 2, ET = centre.y - EH / 2;
  const double dW = (1 - g.widthFraction) * EW / kBandCount;
  const double dH = (1 - g.heightFraction) * EH / kBandCount;
  const double I = g.x < 0.5 ? -g.widthFraction : (g.x > 0.5 ? g.widthFraction : 0);
  const double J = g.y < 0.5 ? -g.heightFraction : (g.y > 0.5 ? g.heightFraction : 0);
  const MVDPoint step{(EL + EW * (g.x + I) - centre.x) / kBandCount, (ET + EH * (g.y + J) - centre.y) / kBandCount};
  double hw = EW / 2, hh = EH / 2;
  const double M = EW * g.widthFraction / 2;
  const int maxSteps = dW > 0 ? kBandCount + 2 : 1;
  const double endTol = 1e-9 * std::fabs(EW);
  for (int i = 0; i < maxSteps && hw >= M - endTol; ++i) {
    const double span = EW / 2 - M;
    SetBandColorFolded(bc, span != 0 ? kBandCount - kBandCount * (hw - M) / span : kBandCount);
    Ellipse(TruncInt(centre.x - hw - dW / 3), TruncInt(centre.y - hh - dH / 3), TruncInt(centre.x + hw + dW / 3),
            TruncInt(centre.y + hh + dH / 3));
    hw -= dW;
    hh -= dH;
    centre.x += step.x;
    centre.y += step.y;
  }
  EndBands(bc);
}

void CMVMetaDC::FillPathGradientFromBrush() {
  if (const MVGradient* g = BrushGradient()) FillPathGradient(*g);
}

void CMVMetaDC::FillPathGradient(const MVGradient& g) {
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  GetClipRgn(saved);
  HRGN path = CreateRectRgn(0, 0, 0, 0);
  PathToRegion(path);
  if (path != nullptr && ExtSelectClipRgn(path, RGN_AND) != ERROR) {
    RECT box{};
    GetClipRgnBox(box);
    if (box.right > box.left && box.bottom > box.top) {
      TransformDeviceRect(box, true);
      MVDPoint a{double(box.left), double(box.top)}, b{double(box.right), double(box.bottom)};
      if (g.kind != 1 && g.kind != 3) {
        a = RotatePoint(a, -g.angle);
        b = RotatePoint(b, -g.angle);
      }
      FillGradientBox(g, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
    }
  }
  SelectClipRgn(saved);
  DeleteObject(saved);
  if (path != nullptr) DeleteObject(path);
}

// ---------------------------------------------------------------------------
// Document-space paths

void CMVMetaDC::DocPoint(double x, double y, const CMVTool* tool, const mv::PointTransformer* tr,
                         const double* scale, bool move) {
  MVDPoint p{x, y};
  if (scale != nullptr) p = {p.x * scale[0], p.y * scale[1]};
  if (tr != nullptr) p = tr->LocalToWorld(p);
  if (tool != nullptr) tool->DocToDevicePrecise(p, true);
  const int ix = RoundHalfAway(p.x), iy = RoundHalfAway(p.y);
  if (move)
    PathMoveTo(ix, iy);
  else
    PathLineTo(ix, iy);
}

void CMVMetaDC::DocMoveTo(double x, double y, const CMVTool* tool, const mv::PointTransformer* tr,
                          const double* scale) {
  DocPoint(x, y, tool, tr, scale, true);
}

void CMVMetaDC::DocLineTo(double x, double y, const CMVTool* tool, const mv::PointTransformer* tr,
                          const double* scale) {
  DocPoint(x, y, tool, tr, scale, false);
}

void CMVMetaDC::DocCircleArc(double cx, double cy, double radius, double start, double sweep, const CMVTool* tool,
                             const mv::PointTransformer* tr, const double* scale) {
  ArcTo(cx, cy, radius, radius, start, sweep, 0, tool, tr, scale);
}

namespace {

POINT MapArcPoint(MVDPoint p, const CMVTool* tool, const mv::PointTransformer* tr, const double* scale) {
  if (scale != nullptr) p = {p.x * scale[0], p.y * scale[1]};
  if (tr != nullptr) p = tr->LocalToWorld(p);
  if (tool != nullptr) return tool->DocToDevice(p, true);
  return POINT{TruncInt(p.x), TruncInt(p.y)};
}

}  // namespace

void CMVMetaDC::ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
                      const CMVTool* tool, const mv::PointTransformer* tr, const double* scale) {
  // Turns past the first draw the same ellipse again: one full turn and the
  // remainder end where all of them would, in a bounded number of segments.
  if (std::fabs(sweep) > kTwoPi) sweep = std::copysign(kTwoPi + std::fmod(std::fabs(sweep), kTwoPi), sweep);
  const int n = std::fabs(sweep) > 0.055556 ? TruncInt(std::fabs(sweep) * 17.99985600115199) : 0;
  if (n < 1) return;
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  for (int i = 0; i <= n; ++i) {
    const double phi = start + i * sweep / n;
    const double c = std::cos(phi), s = std::sin(phi);
    const MVDPoint p{cx + rx * c * cr - ry * s * sr, cy + rx * c * sr + ry * s * cr};
    PathLineTo(MapArcPoint(p, tool, tr, scale));
  }
}

void CMVMetaDC::BezierTo(const MVDPoint control[4], const CMVTool* tool, const mv::PointTransformer* tr,
                         const double* scale) {
  for (int i = 0; i <= 32; ++i) {
    const double t = i / 32.0, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    const MVDPoint p{b0 * control[0].x + b1 * control[1].x + b2 * control[2].x + b3 * control[3].x,
                     b0 * control[0].y + b1 * control[1].y + b2 * control[2].y + b3 * control[3].y};
    PathLineTo(MapArcPoint(p, tool, tr, scale));
  }
}

void CMVMetaDC::SetTextRun(const char16_t* text, int length) {
  m_textRun = text;
  m_textRunLength = length;
}

int CMVMetaDC::DrawTextChars(const POINT* at, int first, int count) {
  int drawn = 0;
  for (int k = 0; k < count; ++k) drawn += DrawTextChar(at[k].x, at[k].y, first + k);
  return drawn;
}

// ---------------------------------------------------------------------------
// Arrowheads

void CMVMetaDC::MatchHeadStyle() {
  // Heads take the pen's colour and transparency, filled and outlined alike.
  CMVPen& pen = m_head.pen;
  CMVBrush& brush = m_head.brush;
  const MV_COLOR color = *m_pen->GetColor();
  const std::uint8_t transparency = m_pen->GetTransparency();
  // Pen setters drop the device pen; brush setters keep the device brush.
  if (pen.GetColor()->GetCode() != color.GetCode()) pen.SetColor(color);
  if (pen.GetTransparency() != transparency) pen.SetTransparency(transparency);
  if (pen.GetWidth() != m_pen->GetWidth()) pen.SetWidth(m_pen->GetWidth());
  if (brush.GetSecondColor()->GetCode() != color.GetCode() || brush.GetSecondTransparency() != transparency) {
    brush.SetSecondColor(color);
    brush.SetSecondTransparency(transparency);
    brush.SetAttachment(nullptr);
  }
  // Device objects also depend on the palette and the line width scale.
  const COLORREF rgb = m_pen->GetRGB(Palette());
  if (rgb != m_head.rgb || m_lineWidthScale != m_head.lineWidthScale) {
    pen.SetAttachment(nullptr);
    brush.SetAttachment(nullptr);
    m_head.rgb = rgb;
    m_head.lineWidthScale = m_lineWidthScale;
  }
}

void CMVMetaDC::DrawArrowheads(MVDPoint* points, int& count, int beginArrow, int endArrow, int sizeIndex,
                               double defaultAngle) {
  if (points == nullptr || count < 1 || (beginArrow <= 0 && endArrow <= 0)) return;
  MatchHeadStyle();
  CMVBaseBrush* oldBrush = SelectBrush(&m_head.brush);
  CMVBasePen* oldPen = SelectPen(&m_head.pen);

  auto head = [&](int number) -> const CMVArrow* {
    if (number <= 0) return nullptr;
    return m_tables ? &m_tables->GetArrow(number - 1) : &CIndexDecoder::GetBuiltInArrow(number - 1);
  };
  const CMVArrow* begin = head(beginArrow);
  const CMVArrow* end = head(endArrow);
  ArrowPlacement atBegin, atEnd;
  atBegin.defaultAngle = atEnd.defaultAngle = defaultAngle;
  // Both heads are placed on the whole line before either cuts it.
  const int initialCount = count;
  if (begin) begin->PlaceOnPolyline(m_lineWidthScale, points, count, true, sizeIndex, atBegin);
  if (end) end->PlaceOnPolyline(m_lineWidthScale, points, count, false, sizeIndex, atEnd);
  if (begin) {
    begin->CutPolyline(points, count, true, atBegin.param, atBegin.index, atBegin.cut);
    begin->DrawPlaced(*this, atBegin);
  }
  if (end) {
    // The begin cut removed that many points in front of the end's piece.
    if (begin && atBegin.Found() && !begin->KeepsLine()) atEnd.index -= atBegin.index;
    if (atEnd.index < initialCount) end->CutPolyline(points, count, false, atEnd.param, atEnd.index, atEnd.cut);
    end->DrawPlaced(*this, atEnd);
  }
  SelectBrush(oldBrush);
  SelectPen(oldPen);
}

void CMVMetaDC::StyledPolylineWithArrows(MVDPoint* points, int count, int beginArrow, int endArrow, int sizeIndex,
                                         double defaultAngle) {
  if (points == nullptr || count <= 0) return;
  DrawArrowheads(points, count, beginArrow, endArrow, sizeIndex, defaultAngle);
  mv::dc_detail::SmallArray<POINT> device(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    device[static_cast<std::size_t>(i)] = POINT{RoundHalfAway(points[i].x), RoundHalfAway(points[i].y)};
  StyledPolyline(device.data(), count);
}
