// The view's grid: its step in document units, the grid lines on the page
// and the marks of the printer sheets a page is tiled over.
#include <algorithm>
#include <cmath>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "view/core/grid_step.h"
#include "view/core/mavel_view.h"
#include "view/core/view_internal.h"

namespace {

constexpr double kDefaultFixedSpacing = 100.0;

double FixedSpacing(double stored) { return stored != 0 ? stored : kDefaultFixedSpacing; }

// Draws a family of parallel lines at x0 + k u (majors) or, with minor
// spacing, n lines after each skipped major position.
struct GridLines {
  double start;       // device position of the first line
  double low;         // clip low and high along the axis
  double high;
  double from;        // extent across the axis
  double to;
  bool vertical;
};

void Line(mv::DevicePen& pen, const GridLines& g, double at) {
  const int p = RoundHalfAway(at);
  const int a = static_cast<int>(g.from), b = static_cast<int>(g.to);
  if (g.vertical) pen.Line(POINT{p, a}, POINT{p, b});
  else pen.Line(POINT{a, p}, POINT{b, p});
}

void DrawMajor(mv::DevicePen& pen, const GridLines& g, double u) {
  if (!(u >= 1)) return;  // finer than a pixel: the lines would fill the page
  for (double x = g.start; x < g.high; x += u)
    if (x >= g.low - 1) Line(pen, g, x);
}

void DrawMinor(mv::DevicePen& pen, const GridLines& g, double o, int n) {
  if (!(o >= 1)) return;
  for (double x = g.start; x < g.high;) {
    x += o;
    for (int i = 0; i < n; ++i) {
      if (x > g.high) break;
      if (x >= g.low - 1) Line(pen, g, x);
      x += o;
    }
  }
}

}  // namespace

double CMavelView::GridStep(int mode, double fixedSpacing) const {
  if (mode == 3) return fixedSpacing;
  const CMVDocument* model = GetModel();
  const int unit = model ? model->GetMeasurementUnit() : 7;
  const double scale = model && model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0;
  const double base = mv::ComputeGridStep(m_zoom, unit, GetScreenLogPixelsX()) / m_zoom * scale;
  if (mode == 0) return 2 * base;
  if (mode == 1) return base;
  return mv::MajorGridEvery(unit) * base;
}

double CMavelView::GetGridStepX() const { return GridStep(m_displayOptions.gridModeX, m_displayOptions.gridSpacing.x); }

double CMavelView::GetGridStepY() const { return GridStep(m_displayOptions.gridModeY, m_displayOptions.gridSpacing.y); }

MVDPoint CMavelView::GetGridFirstLine() const {
  const double fx = FixedSpacing(m_displayOptions.gridSpacing.x), fy = FixedSpacing(m_displayOptions.gridSpacing.y);
  return MVDPoint{m_displayOptions.gridOrigin.x - fx * RoundHalfAway(m_displayOptions.gridOrigin.x / fx),
                  m_displayOptions.gridOrigin.y - fy * RoundHalfAway(m_displayOptions.gridOrigin.y / fy)};
}

void CMavelView::DrawGrid(CMVPortDC& context, const RECT& update) {
  if ((m_displayOptions.viewOptionFlags & mv::kViewGrid) == 0 || context.IsPrinter()) return;
  const CMVDocument* model = GetModel();
  const int unit = model ? model->GetMeasurementUnit() : 7;
  const double s = mv::ComputeGridStep(m_zoom, unit, GetScreenLogPixelsX());
  const double sx = s * m_tool.m_pixelsPerUnit.x, sy = s * m_tool.m_pixelsPerUnit.y;
  const MVDPoint first = GetGridFirstLine();
  const double x0 = m_tool.DocToDeviceX(first.x) + m_tool.m_deviceOrigin.x;
  const double y0 = m_tool.DocToDeviceY(first.y) + m_tool.m_deviceOrigin.y;
  const RECT page = GetPageClientRect(), client = GetClientArea();
  const RECT clip{std::max({page.left, client.left, update.left}), std::max({page.top, client.top, update.top}),
                  std::min({page.right, client.right, update.right}), std::min({page.bottom, client.bottom, update.bottom})};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;

  const double oldScale = context.GetLineWidthScale();
  context.SetLineWidthScale(0.4);
  auto* gdiplus = dynamic_cast<CMVGdiPlusDC*>(&context);
  const double oldFactor = gdiplus ? gdiplus->GetPixelFactor() : 0;
  if (gdiplus) gdiplus->SetPixelFactor(1.2);
  context.SetAntialias(false);
  {
    mv::DevicePen pen(context, PS_SOLID, mv::GetViewColors().grid);
    const int major = mv::MajorGridEvery(unit);
    const bool eightFold = major == 8;
    auto axis = [&](const GridLines& g, int mode, double step, double fixedDevice) {
      DrawMajor(pen, g, mode == 3 ? fixedDevice : major * step);
      if (mode == 0) DrawMinor(pen, g, 2 * step, eightFold ? 3 : 4);
      if (mode == 1) {
        if (eightFold) DrawMinor(pen, g, step, 7);
        else DrawMinor(pen, g, 2 * step, 4);
      }
    };
    axis(GridLines{x0, double(clip.left), double(clip.right), double(clip.top), double(clip.bottom), true},
         m_displayOptions.gridModeX, sx, m_tool.DocToDeviceX(FixedSpacing(m_displayOptions.gridSpacing.x)));
    axis(GridLines{y0, double(clip.top), double(clip.bottom), double(clip.left), double(clip.right), false},
         m_displayOptions.gridModeY, sy, m_tool.DocToDeviceY(FixedSpacing(m_displayOptions.gridSpacing.y)));
  }
  context.SetAntialias(true);
  if (gdiplus && oldFactor > 0) gdiplus->SetPixelFactor(oldFactor);
  context.SetLineWidthScale(oldScale);
}

namespace {

CMavelView::SheetOutlineSource& OutlineSource() {
  static CMavelView::SheetOutlineSource source = nullptr;
  return source;
}

}  // namespace

void CMavelView::SetSheetOutlineSource(SheetOutlineSource source) { OutlineSource() = source; }

std::vector<MVDRect> CMavelView::GetSheetTiles() const {
  if (!m_sheetTiles.empty()) return m_sheetTiles;
  std::vector<MVDRect> tiles;
  CMavelDoc* doc = GetDrawing();
  CMVDocument* model = GetModel();
  if (OutlineSource() == nullptr || doc == nullptr || model == nullptr || m_activePage == nullptr) return tiles;
  const int index = model->GetPageIndex(m_activePage);
  if (index < 0) return tiles;
  // Paper and printable area of every sheet: where both edges fall together
  // the layout moves them apart, so that a break shows as a band.
  double outline[8];
  for (bool restart = true; OutlineSource()(*doc, index, restart, outline); restart = false) {
    tiles.push_back(MVDRect{outline[0], outline[1], outline[2], outline[3]});
    tiles.push_back(MVDRect{outline[4], outline[5], outline[6], outline[7]});
    if (tiles.size() > 4096) break;  // a runaway layout draws no more
  }
  return tiles;
}

void CMavelView::DrawPageBreaks(CMVPortDC& context) {
  if ((m_displayOptions.viewOptionFlags & mv::kViewPageBreaks) == 0 || context.IsPrinter() || m_activePage == nullptr ||
      IsEditGroupView())
    return;
  const std::vector<MVDRect> tiles = GetSheetTiles();
  if (tiles.empty()) return;
  CMVBrush brush(8, mv::GetViewColors().grid, RGB(255, 255, 255));
  const int oldRop = context.SetROP2(R2_NOTXORPEN);
  for (const MVDRect& tile : tiles) {
    const POINT a = m_tool.DocToDevice(MVDPoint{tile.left, tile.top}, true);
    const POINT b = m_tool.DocToDevice(MVDPoint{tile.right, tile.bottom}, true);
    const int right = std::max(b.x, a.x + 1), bottom = std::max(b.y, a.y + 1);
    const RECT sides[] = {{a.x, a.y, right, a.y + 1},
                          {a.x, bottom - 1, right, bottom},
                          {a.x, a.y, a.x + 1, bottom},
                          {right - 1, a.y, right, bottom}};
    for (const RECT& side : sides) context.FillRectWithBrush(side, brush);
  }
  context.SetROP2(oldRop);
}
