// Definitions of the drawing layer's objects, shared by its source files.
// Not part of the interface: callers see only the opaque types of gdiplus.h.
#pragma once

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace mv::gp {

using namespace Gdiplus;

// Cairo matrices hold the same six numbers as ours: x' = xx*x + xy*y + x0
// with xx = m11, yx = m12, xy = m21, yy = m22, x0 = dx, y0 = dy.
cairo_matrix_t Identity();
cairo_matrix_t Combined(const cairo_matrix_t& first, const cairo_matrix_t& then);
// order Prepend: `m` runs first, then the old matrix; Append: after it.
void MultiplyInPlace(cairo_matrix_t& target, const cairo_matrix_t& m, MatrixOrder order);
bool IsFiniteMatrix(const cairo_matrix_t& m);
bool IsInvertible(const cairo_matrix_t& m);

// Geometry of a path: points and their type bytes.
struct PathData {
  std::vector<PointF> points;
  std::vector<BYTE> types;
  FillMode fillMode = FillModeAlternate;
};

void AppendToCairo(cairo_t* cr, const PathData& path);
// Lines only; each curve replaced by segments within `flatness`.
PathData Flattened(const PathData& path, const cairo_matrix_t* matrix, double flatness);
// x0,y0,x1,y1 of the points after the matrix; false for no points.
bool PointBounds(const PathData& path, const cairo_matrix_t* matrix, double out[4]);
PathData RectanglePath(double x, double y, double w, double h);
void Transform(PathData& path, const cairo_matrix_t& m);

// A region is a tree of paths combined by the combine modes.
struct RegionNode {
  enum Kind { Empty, Infinite, Shape, Combine } kind = Infinite;
  PathData shape;
  CombineMode op = CombineModeReplace;
  std::shared_ptr<const RegionNode> left, right;
};
using RegionPtr = std::shared_ptr<const RegionNode>;
RegionPtr MakeRegion(RegionNode::Kind kind);
RegionPtr MakeRegion(PathData shape);
RegionPtr CombineRegions(const RegionPtr& a, const RegionPtr& b, CombineMode mode);
RegionPtr TransformedRegion(const RegionPtr& r, const cairo_matrix_t& m);
// True when only shapes joined by intersection: cairo clips can express it.
bool IsIntersectionOfShapes(const RegionPtr& r);
void ClipToIntersection(cairo_t* cr, const RegionPtr& r);
// Renders the region's coverage into an A8 surface of the given size, whose
// pixel (0,0) is the region's point (originX, originY).
cairo_surface_t* RasterizeRegion(const RegionPtr& r, int width, int height, double originX, double originY);
struct Bounds {
  bool infinite = false;
  bool empty = true;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Bounds RegionBounds(const RegionPtr& r);
bool RegionIsEmpty(const RegionPtr& r);
bool RegionContains(const RegionPtr& r, double x, double y);

}  // namespace mv::gp

struct GpMatrix {
  cairo_matrix_t m = mv::gp::Identity();
};

struct GpPath {
  mv::gp::PathData data;
  bool startNewFigure = true;  // the next point begins a figure
};

struct GpRegion {
  mv::gp::RegionPtr node;
};

// What a brush needs to know about the graphics it paints on.
struct BrushContext {
  cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
  // What can show of the painting, in device pixels (x0, y0, x1, y1), and
  // the map from world coordinates to them: gradient meshes are cut to it,
  // so that a huge one does not take minutes to rasterise.
  double visible[4] = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
  cairo_matrix_t toDevice = {1, 0, 0, 1, 0, 0};
};

struct GpBrush {
  virtual ~GpBrush() = default;
  virtual Gdiplus::BrushType Type() const = 0;
  virtual std::unique_ptr<GpBrush> Clone() const = 0;
  // A new pattern in world coordinates; the caller destroys it.
  virtual cairo_pattern_t* MakePattern(const BrushContext& context) const = 0;
};

struct GpSolidFill final : GpBrush {
  ARGB color = 0xFF000000;
  Gdiplus::BrushType Type() const override { return Gdiplus::BrushTypeSolidColor; }
  std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpSolidFill>(*this); }
  cairo_pattern_t* MakePattern(const BrushContext& context) const override;
};

struct GpTexture final : GpBrush {
  cairo_surface_t* tile = nullptr;  // premultiplied copy of the image part
  Gdiplus::WrapMode wrapMode = Gdiplus::WrapModeTile;
  cairo_matrix_t transform = mv::gp::Identity();  // texture space -> world
  GpTexture() = default;
  GpTexture(const GpTexture& other);
  GpTexture& operator=(const GpTexture&) = delete;
  ~GpTexture() override;
  Gdiplus::BrushType Type() const override { return Gdiplus::BrushTypeTextureFill; }
  std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpTexture>(*this); }
  cairo_pattern_t* MakePattern(const BrushContext& context) const override;
};

struct GpLineGradient final : GpBrush {
  Gdiplus::PointF start{}, end{};
  ARGB colors[2] = {0, 0};
  std::vector<float> blendFactors, blendPositions;  // empty: linear
  std::vector<ARGB> presetColors;                    // non-empty replaces the two colours
  std::vector<float> presetPositions;
  Gdiplus::WrapMode wrapMode = Gdiplus::WrapModeTile;
  Gdiplus::BrushType Type() const override { return Gdiplus::BrushTypeLinearGradient; }
  std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpLineGradient>(*this); }
  cairo_pattern_t* MakePattern(const BrushContext& context) const override;
};

struct GpPathGradient final : GpBrush {
  mv::gp::PathData boundary;  // as given: surround colours belong to its points
  ARGB centerColor = 0xFFFFFFFF;
  std::vector<ARGB> surroundColors{0xFFFFFFFF};
  Gdiplus::PointF center{};
  float focusX = 0, focusY = 0;
  std::vector<float> blendFactors, blendPositions;
  Gdiplus::WrapMode wrapMode = Gdiplus::WrapModeClamp;
  Gdiplus::BrushType Type() const override { return Gdiplus::BrushTypePathGradient; }
  std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpPathGradient>(*this); }
  cairo_pattern_t* MakePattern(const BrushContext& context) const override;
};


struct GpPen {
  ARGB color = 0xFF000000;
  std::unique_ptr<GpBrush> brush;  // null: the solid colour
  float width = 1;
  Gdiplus::Unit unit = Gdiplus::UnitWorld;
  Gdiplus::LineCap startCap = Gdiplus::LineCapFlat, endCap = Gdiplus::LineCapFlat;
  Gdiplus::DashCap dashCap = Gdiplus::DashCapFlat;
  Gdiplus::LineJoin join = Gdiplus::LineJoinMiter;
  float miterLimit = 10;
  Gdiplus::DashStyle dashStyle = Gdiplus::DashStyleSolid;
  std::vector<float> dashArray;  // custom lengths, in pen widths
  float dashOffset = 0;
};

struct GpImage {
  virtual ~GpImage() = default;
  virtual Gdiplus::ImageType Type() const = 0;
  virtual std::unique_ptr<GpImage> Clone() const = 0;
  virtual int Width() const = 0;   // pixels
  virtual int Height() const = 0;
};

struct HENHMETAFILE__;
struct HRGN__;
namespace mv::gp::emfplus {
class Writer;
}
namespace mv {
struct EmfPlayReport;
}
typedef HRGN__* HRGN;

// An enhanced metafile drawn through the device-context layer's player.
struct GpMetafile final : GpImage {
  HENHMETAFILE__* emf = nullptr;
  bool ownsEmf = false;      // delete the handle with the object
  // While recording: the recording context, its resolution, the frame's
  // top-left in reference pixels and the graphics drawing into it.
  HDC recordDc = nullptr;
  int recordDpi = 96;
  double originX = 0, originY = 0;
  GpGraphics* recorder = nullptr;
  std::unique_ptr<mv::gp::emfplus::Writer> plus;  // EMF+ records, when the type asks for them
  int width = 0, height = 0;  // bounds, reference-device pixels
  double frameWidthMm = 0, frameHeightMm = 0;
  GpMetafile() = default;
  GpMetafile(const GpMetafile& other);
  GpMetafile& operator=(const GpMetafile&) = delete;
  ~GpMetafile() override;
  Gdiplus::ImageType Type() const override { return Gdiplus::ImageTypeMetafile; }
  std::unique_ptr<GpImage> Clone() const override { return std::make_unique<GpMetafile>(*this); }
  int Width() const override { return width; }
  int Height() const override { return height; }
};

// Pixels of 32-bit and 24-bit bitmaps live in a premultiplied cairo surface
// (ARGB32, or RGB24 for the opaque formats), so graphics can draw into them;
// locking converts to the format asked for. Indexed bitmaps keep their
// indices and palette.
struct GpBitmap final : GpImage {
  int width = 0, height = 0;
  Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB;
  cairo_surface_t* surface = nullptr;     // non-indexed formats
  std::vector<BYTE> indices;              // indexed formats, rows of `indexStride`
  int indexStride = 0;
  std::vector<ARGB> palette;
  float dpiX = 96, dpiY = 96;
  GUID rawFormat = Gdiplus::ImageFormatMemoryBMP;
  // The current lock: its buffer, rectangle and mode.
  bool locked = false;
  std::vector<BYTE> lockBuffer;
  Gdiplus::Rect lockRect{};
  UINT lockFlags = 0;
  Gdiplus::PixelFormat lockFormat = 0;

  GpBitmap() = default;
  GpBitmap(const GpBitmap& other);
  GpBitmap& operator=(const GpBitmap&) = delete;
  ~GpBitmap() override;
  Gdiplus::ImageType Type() const override { return Gdiplus::ImageTypeBitmap; }
  std::unique_ptr<GpImage> Clone() const override { return std::make_unique<GpBitmap>(*this); }
  int Width() const override { return width; }
  int Height() const override { return height; }

  // A premultiplied ARGB32 surface with the image's pixels (a new reference
  // the caller destroys), or null when the image has no pixels.
  cairo_surface_t* ArgbSurface() const;
};

namespace mv::gp {
// A new bitmap of the given size and format, pixels cleared (transparent
// black, or index 0). Null on bad sizes or formats or when out of memory.
std::unique_ptr<GpBitmap> NewBitmap(int width, int height, PixelFormat format);
// Straight-alpha ARGB <-> premultiplied native-endian cairo pixels.
std::uint32_t Premultiply(ARGB argb);
ARGB Unpremultiply(std::uint32_t pixel);
GpBitmap* AsBitmap(GpImage* image);
const GpBitmap* AsBitmap(const GpImage* image);
}  // namespace mv::gp

struct GpFontFamily {
  std::string name;  // UTF-8, as asked for
  bool shared = false;
};

struct GpFont {
  std::string family;
  float size = 0;
  INT style = 0;
  Gdiplus::Unit unit = Gdiplus::UnitPoint;
};

struct GpStringFormat {
  INT flags = 0;
  Gdiplus::StringAlignment align = Gdiplus::StringAlignmentNear;
  Gdiplus::StringAlignment lineAlign = Gdiplus::StringAlignmentNear;
  Gdiplus::StringTrimming trimming = Gdiplus::StringTrimmingCharacter;
  bool typographic = false;  // no padding around the text
  bool shared = false;
  // Tab stops: the first at firstTabOffset + tabStops[0] from the line
  // start, each next one a further distance on; the last distance repeats.
  // Empty: tabs are drawn as they come.
  Gdiplus::REAL firstTabOffset = 0;
  std::vector<Gdiplus::REAL> tabStops;
};

struct GpGraphicsStateData {
  cairo_matrix_t world = mv::gp::Identity();
  Gdiplus::Unit pageUnit = Gdiplus::UnitDisplay;
  float pageScale = 1;
  Gdiplus::SmoothingMode smoothing = Gdiplus::SmoothingModeNone;
  Gdiplus::TextRenderingHint textHint = Gdiplus::TextRenderingHintSystemDefault;
  Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeBilinear;
  Gdiplus::PixelOffsetMode pixelOffset = Gdiplus::PixelOffsetModeDefault;
  Gdiplus::CompositingMode compositing = Gdiplus::CompositingModeSourceOver;
  mv::gp::RegionPtr clip;  // device pixels (no pixel offset); null: none
};

struct GpGraphics {
  cairo_surface_t* surface = nullptr;  // the target, referenced
  // Device units -> surface units: identity for raster targets; printer
  // dots -> PDF/PostScript points for print jobs.
  cairo_matrix_t base = mv::gp::Identity();
  bool printer = false;  // the display unit is then 1/100 inch, not a pixel
  cairo_t* cr = nullptr;
  int width = 0, height = 0;           // of the target, in pixels
  float dpiX = 96, dpiY = 96;
  GpGraphicsStateData state;
  std::vector<std::pair<Gdiplus::GraphicsState, GpGraphicsStateData>> saved;
  Gdiplus::GraphicsState nextStateId = 1;
  cairo_surface_t* clipMask = nullptr;  // cached A8 mask of a complex clip
  HDC sourceDc = nullptr;               // the device context it was made on, not owned
  HDC recordDc = nullptr;               // recording: drawing becomes calls on this context
  GpMetafile* recordTarget = nullptr;   // recording: the metafile finished when this goes
  HDC lentDc = nullptr;                 // the context lent out by GdipGetDC, if any
  bool ownsLentDc = false;              // the lent context was made for lending
  mv::gp::PathData scratch;             // storage reused by the polyline calls
  // The clip as the anti-aliased drawing (aa_raster.cpp) last worked out its
  // rectangle, asked for by every fill and stroke. The node is held: nodes
  // are never changed, and no later clip can take the address of a held one.
  struct AaClipMemo {
    mv::gp::RegionPtr clip;
    int width = 0, height = 0;
    double offset = 0;  // PixelOffset
    bool valid = false;
    bool rectangle = false;  // the clip is a rectangle: the box and pixels below hold
    double left = 0, top = 0, right = 0, bottom = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  mutable AaClipMemo aaClip;
  // What the anti-aliased drawing asks of the target every time, none of
  // which changes while the surface lives: the surface it was asked of is
  // held, so no other can take its address.
  struct AaSurfaceMemo {
    cairo_surface_t* surface = nullptr;
    bool image = false;  // an ARGB32 or RGB24 image surface
    int stride = 0, width = 0, height = 0;
  };
  mutable AaSurfaceMemo aaSurface;

  ~GpGraphics();
  // Page unit and scale: page -> device pixels.
  cairo_matrix_t PageMatrix() const;
  // 0.5 when pixel centres sit on integers (cairo puts them on halves).
  double PixelOffset() const;
  // World -> device pixels; clips are kept in this device space.
  cairo_matrix_t WorldToDevice() const { return mv::gp::Combined(state.world, PageMatrix()); }
  // World -> device coordinates with the pixel offset (cairo's pixel grid).
  cairo_matrix_t DeviceMatrix() const { return Matrices().device; }
  // World -> surface units, for drawing: the device matrix, then `base`.
  cairo_matrix_t SurfaceMatrix() const { return Matrices().surface; }
  void ClipChanged();
  // cr: the context about to paint, whose clip bounds what shows.
  BrushContext Context(cairo_t* cr = nullptr) const;

 private:
  // Every drawing call asks for these; they change rarely, so they are
  // kept with what decides them.
  struct MatrixMemo {
    cairo_matrix_t world, base;
    Gdiplus::Unit unit;
    float scale, dpiX, dpiY;
    bool printer;
    Gdiplus::PixelOffsetMode offset;
    cairo_matrix_t device, surface;
    bool valid = false;
  };
  const MatrixMemo& Matrices() const;
  mutable MatrixMemo m_matrices;
};

namespace mv::gp {
// The EMF+ writer of a recording graphics; null when it writes none.
emfplus::Writer* PlusWriter(const GpGraphics& graphics);
// Deletes a device context lent out and never handed back.
void DropLentDc(GpGraphics& graphics);
// Recording (record.cpp): each drawing call as calls on graphics.recordDc.
GpStatus RecordFill(GpGraphics& g, const GpBrush& brush, const PathData& path);
GpStatus RecordStroke(GpGraphics& g, const GpPen& pen, const PathData& path, double deviceWidth,
                      const std::vector<double>& dashesInPixels);
GpStatus RecordClear(GpGraphics& g, ARGB color);
GpStatus RecordImage(GpGraphics& g, GpBitmap& bitmap, const Gdiplus::PointF dst[3], double sx, double sy, double sw,
                     double sh);
GpStatus RecordText(GpGraphics& g, const GpFont& font, double em, double x, double baseline, const std::string& utf8,
                    const GpBrush& brush);
// A graphics recording into the metafile; ends the recording when deleted.
GpStatus NewRecordingGraphics(GpMetafile& metafile, GpGraphics** graphics);
// A graphics recording into a metafile context owned by the caller.
GpStatus NewRecordingGraphics(HDC metafileDc, GpGraphics** graphics);
void FinishRecording(GpMetafile& metafile);
// The region as a region handle of the device-context layer (null on failure).
HRGN RegionToHrgn(const RegionPtr& region);
// Plays the metafile so that its frame fills the parallelogram with corners
// upper-left, upper-right and lower-left (world coordinates).
// EMF+ records in the picture draw through the graphics; report (may be
// null) tells what was skipped and why.
GpStatus DrawMetafile(GpGraphics& graphics, const GpMetafile& metafile, const Gdiplus::PointF dst[3],
                      mv::EmfPlayReport* report = nullptr);
// Draws the source rectangle (pixels) of the image onto the parallelogram
// whose upper-left, upper-right and lower-left corners are given.
GpStatus DrawImageOnto(GpGraphics* graphics, GpImage* image, const Gdiplus::PointF dst[3], double sx, double sy,
                       double sw, double sh);
// Units of `unit` per inch, for the page transform and pens.
double UnitsPerInch(Unit unit, double dpi);
std::string Utf8(const WCHAR* text, int length);
}  // namespace mv::gp

namespace mv::gp {
// One drawing operation on a graphics: saves the cairo state, applies the
// clip, smoothing and compositing modes and the device matrix; restores
// everything (and composites through the clip mask, if any) when it ends.
class PaintScope {
 public:
  // replace: the drawing replaces what is under it, also through a clip
  // mask (clearing).
  explicit PaintScope(GpGraphics& graphics, bool replace = false);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  cairo_t* Cr() const { return m_cr; }

 private:
  GpGraphics& m_graphics;
  cairo_t* m_cr;
  bool m_masked = false;
  bool m_replace = false;
};
}  // namespace mv::gp
