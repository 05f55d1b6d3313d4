// CMVMetaDC: the one interface through which everything draws. The base
// holds the selected pen, brush and font and does the device-independent
// work once for every back-end: dashed lines from the dash table, gradient
// fills painted as bands through the back-end's plain primitives,
// arrowheads at the ends of polylines, and document-space path building
// (scaling, shape transform, mapping, arc and Bezier flattening, geometry
// rows). Device coordinates are integer pixels.
#pragma once

#include <cstdint>
#include <string>

#include "core/dc/patterns.h"
#include "core/dc/pens.h"
#include "core/geometry.h"
#include "platform/gdi/gdi_types.h"

class CIndexDecoder;
class CMVTool;
class MVQuadRegion;
struct HENHMETAFILE__;

namespace mv {
class IGeometryRow;

// The overlap of two device rectangles; an empty one at the overlap's
// corner when they do not meet (never inverted, as picture drawing needs).
inline RECT IntersectClamped(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Local-to-page mapping of a shape, supplied by the object model.
class PointTransformer {
 public:
  virtual ~PointTransformer() = default;
  virtual MVDPoint LocalToWorld(const MVDPoint& p) const = 0;
  // The page rotation the transform adds to a local angle.
  virtual double AngleToWorld(double angle) const { return angle; }
  virtual void FlipsToWorld(bool& flipX, bool& flipY) const {
    flipX = false;
    flipY = false;
  }
};
}  // namespace mv

struct MVFontMetrics {
  std::int16_t ascent = 0;
  std::int16_t descent = 0;
  std::int16_t externalLeading = 0;
  std::int16_t underlineOffset = 0;     // from the top
  std::int16_t underlineThickness = 0;
  std::int16_t strikeoutOffset = 0;     // from the top
  std::int16_t strikeoutThickness = 0;
};

// Pixels of an image to draw: 32 bits each, rows top to bottom.
struct MVImagePixels {
  int width = 0;
  int height = 0;
  int rowBytes = 0;
  const std::uint8_t* pixels = nullptr;
  bool hasAlpha = false;  // the fourth byte is alpha (else the pixels are opaque)
};

class CMVMetaDC {
 public:
  explicit CMVMetaDC(CIndexDecoder* tables);
  virtual ~CMVMetaDC() = default;
  CMVMetaDC(const CMVMetaDC&) = delete;
  CMVMetaDC& operator=(const CMVMetaDC&) = delete;

  virtual bool IsKind(int kind) const { return kind == 0; }
  virtual bool IsPrinter() const = 0;
  virtual int SetBkMode(int mode);
  virtual int GetBkMode() const { return m_bkMode; }
  // Selections return the previous object; the caller selects it back.
  virtual CMVBasePen* SelectPen(CMVBasePen* pen);
  virtual CMVBaseBrush* SelectBrushAt(CMVBaseBrush* brush, int x, int y);
  virtual CMVBaseBrush* SelectBrush(CMVBaseBrush* brush);
  virtual CMVFont* SelectFont(CMVFont* font);
  virtual void SetLineWidthScale(double) {}
  virtual COLORREF SetBkColor(COLORREF color) = 0;
  virtual COLORREF SetTextColor(COLORREF color) = 0;
  virtual void SetTag(void* reference, std::int32_t value) = 0;
  virtual void GetTag(void*& reference, std::int32_t& value) const = 0;
  virtual void SetTextureAngle(double radians) = 0;
  virtual double GetTextureAngle() const = 0;

  virtual void StyledMoveTo(int x, int y);
  void StyledMoveTo(POINT p) { StyledMoveTo(p.x, p.y); }
  virtual void StyledLineTo(int x, int y);
  void StyledLineTo(POINT p) { StyledLineTo(p.x, p.y); }

  virtual void FillPolygon(const POINT* points, int count);
  virtual void FillPolyPolygon(const POINT* points, const int* counts, int polygons) = 0;
  virtual void FillPolygonGradient(const POINT* points, int count);
  virtual void FillPolyPolygonGradient(const POINT* points, const int* counts, int polygons);
  virtual void FillGradientBox(const MVGradient& g, MVDPoint p0, MVDPoint p1);
  virtual void FillLinearGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1);
  virtual void FillConicalGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1);
  virtual void FillRectGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1);
  virtual void FillRadialGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1);
  virtual void StyledPolyPolygon(const POINT* points, const int* counts, int polygons);
  // Draws the heads numbered beginArrow and endArrow (1-based, 0 none) at the
  // ends of a device polyline in the pen's colour, and shortens the
  // polyline under them in place (count updated). `defaultAngle` points a
  // head on a line that gives no direction.
  virtual void DrawArrowheads(MVDPoint* points, int& count, int beginArrow, int endArrow, int sizeIndex,
                              double defaultAngle);
  // DrawArrowheads, then the shortened line stroked with StyledPolyline;
  // `points` is shortened, the caller's count is not.
  virtual void StyledPolylineWithArrows(MVDPoint* points, int count, int beginArrow, int endArrow, int sizeIndex,
                                        double defaultAngle);
  virtual void StyledPolyline(const POINT* points, int count);
  virtual void StyledPolyPolyline(const POINT* points, const int* counts, int polylines);
  virtual void FillSolidRect(int, int, int, int, COLORREF) {}
  virtual void FillSolidRect(const RECT&, COLORREF) {}
  virtual void StyledQuad(POINT a, POINT b, POINT c, POINT d);
  virtual void Quad(POINT a, POINT b, POINT c, POINT d);
  virtual bool DrawImageInRect(const RECT& full, const RECT& dest, const MVImagePixels& image, bool flipRows,
                               bool flipColumns) = 0;
  // corners: upper-left, upper-right, lower-right, lower-left.
  virtual bool DrawImage(const MVDPoint corners[4], const RECT& dest, const MVImagePixels& image, float angle,
                         bool flipColumns, bool flipRows) = 0;

  virtual void BeginPath() = 0;
  virtual void EndPath() = 0;
  virtual void FillPath() = 0;
  virtual void StrokePath() = 0;
  // Strokes the path the last FillPath filled, where the context still holds
  // it untouched; false, drawing nothing, where the caller must trace it again.
  virtual bool StrokeFilledPath() { return false; }
  void DocMoveTo(double x, double y, const CMVTool* tool, const mv::PointTransformer* tr,
                 const double* scale = nullptr);
  virtual void PathMoveTo(int x, int y) = 0;
  void PathMoveTo(POINT p) { PathMoveTo(p.x, p.y); }
  void DocLineTo(double x, double y, const CMVTool* tool, const mv::PointTransformer* tr,
                 const double* scale = nullptr);
  virtual void PathLineTo(int x, int y) { StyledLineTo(x, y); }
  void PathLineTo(POINT p) { PathLineTo(p.x, p.y); }
  void DocCircleArc(double cx, double cy, double radius, double start, double sweep, const CMVTool* tool,
                    const mv::PointTransformer* tr, const double* scale = nullptr);
  virtual void ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
                     const CMVTool* tool, const mv::PointTransformer* tr, const double* scale = nullptr);
  virtual void BezierTo(const MVDPoint control[4], const CMVTool* tool, const mv::PointTransformer* tr,
                        const double* scale = nullptr);
  // Continues the path with a geometry row: its computed points, walked by
  // the row's stride, mapped to the page and the device. The base ignores
  // the offset distance; back-ends draw arcs and curves as such.
  virtual void DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                               double offsetDistance);
  virtual void FillPathGradientFromBrush();
  virtual void FillPathGradient(const MVGradient& g);
  virtual void FillPathWithBrush() = 0;

  virtual void SetTextRun(const char16_t* text, int length);
  virtual int DrawTextChar(int x, int y, int index) = 0;
  // Characters `first` .. `first + count` of the run, each at its point;
  // a context that can draws them as one run. The number drawn.
  virtual int DrawTextChars(const POINT* at, int first, int count);
  virtual int GetTextCharWidth(int index) = 0;
  virtual bool TextOut(int x, int y, const char16_t* text, int count) = 0;
  virtual bool DrawString(int x, int y, const std::u16string& text) = 0;
  virtual SIZE GetTextExtent(const std::u16string&) { return SIZE{0, 0}; }

  virtual void Polygon(const POINT* points, int count) = 0;
  virtual void PolyPolygon(const POINT* points, const int* counts, int polygons) = 0;
  virtual void Polyline(const POINT* points, int count) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  void Ellipse(const RECT& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  virtual void PlayMetafile(HENHMETAFILE__* emf, const MVDRect& box, double angle) = 0;
  virtual int GetDpiX() = 0;
  virtual int GetDpiY() = 0;
  virtual bool GetFontMetrics(MVFontMetrics& out) = 0;

  // Clipping; modes are the region combination codes (1 AND ... 5 COPY).
  virtual int GetClipBox(RECT& out) = 0;
  virtual int GetClipRgnBox(RECT& out) = 0;
  virtual int GetClipRgn(HRGN region) = 0;
  virtual void ClipToQuadRegion(const MVQuadRegion* region, int mode) = 0;
  virtual int SelectClipRgn(HRGN region) = 0;
  virtual int ExtSelectClipRgn(HRGN region, int mode) = 0;
  virtual int ClipToRect(const RECT& r) = 0;
  virtual int ClipToPath(int mode) = 0;
  virtual int ExtSelectDeviceClipRgn(HRGN region, int mode) = 0;
  virtual void ClipToDeviceQuadRegion(const MVQuadRegion* region, int mode) = 0;
  // Replaces the handle in `region` (deleting the old one).
  virtual void PathToRegion(HRGN& region) = 0;
  virtual void InvertRect(int left, int top, int right, int bottom) = 0;
  void InvertRect(const RECT& r) { InvertRect(r.left, r.top, r.right, r.bottom); }
  virtual void TransformDeviceRect(RECT&, bool) {}
  virtual void SetAntialias(bool) {}
  virtual void MoveTo(int x, int y) = 0;
  void MoveTo(POINT p) { MoveTo(p.x, p.y); }
  virtual void LineTo(int x, int y) = 0;
  void LineTo(POINT p) { LineTo(p.x, p.y); }

  CMVBasePen* GetPen() const { return m_pen; }
  CMVBaseBrush* GetBrush() const { return m_brush; }
  CMVFont* GetFont() const { return m_font; }
  CIndexDecoder* GetTables() const { return m_tables; }
  const MV_COLOR_STORAGE* Palette() const;
  const MVPatternList* Patterns() const;
  double GetLineWidthScale() const { return m_lineWidthScale; }
  const MVFontMetrics& FontMetrics() const { return m_metrics; }

  bool m_readBack = true;        // the device's pixels can be read back
  std::int32_t m_recording[2] = {0, 0};  // -1 while recording or printing; bitmap size when rendering

  // The shared default pen: pattern 1, width 1, palette colour 0.
  static CMVPen& DefaultPen();

 protected:
  // Selects the brush again after a band painter changed its colour.
  virtual void ReselectBandBrush() { SelectBrush(m_brush); }
  double DashLength(int step) const;
  void SkipDashes(double distance);
  void WalkDashes(double x, double y);
  const MVGradient* BrushGradient() const;

  MVDPoint m_styledPoint;        // device point reached by the last styled move/line
  int m_dashStep = 0;            // 0..11; even steps draw
  double m_dashRemaining = 0;
  double m_lineWidthScale = 0.4; // device pixels per line-width unit
  int m_bkMode = 1;              // 1 transparent, 2 opaque
  CMVBasePen* m_pen;             // never null: the default pen when none is selected
  CMVBaseBrush* m_brush = nullptr;
  CMVFont* m_font = nullptr;
  // What heads are drawn with: the pen's colour, transparency and width.
  // Kept between calls, so that the device objects a context caches in
  // them are made once for a run of heads in one style.
  struct HeadStyle {
    CMVPen pen;
    CMVBrush brush;
    COLORREF rgb = CLR_INVALID;     // the colour and scale the device objects were made for
    double lineWidthScale = 0;
  } m_head;
  MVFontMetrics m_metrics;
  const char16_t* m_textRun = nullptr;
  int m_textRunLength = 0;
  CIndexDecoder* m_tables;

 private:
  struct BandColors;
  BandColors MakeBandColors(double cycles) const;
  void SetBandColorFolded(const BandColors& bc, double k);
  void SetBandColor(const BandColors& bc, double t, double s);
  // Gives the head pen and brush the selected pen's style.
  void MatchHeadStyle();
  void EndBands(const BandColors& bc);
  void DocPoint(double x, double y, const CMVTool* tool, const mv::PointTransformer* tr, const double* scale,
                bool move);
};

namespace mv {
// Round half away from zero with the program's bias (also used for device points).
inline int RoundDevice(double v) { return RoundHalfAway(v); }
// Fold a band parameter into 0..n (there-and-back cycles).
double FoldBand(double k, double n);
}  // namespace mv
