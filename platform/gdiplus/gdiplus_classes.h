// Object wrappers over the flat calls of gdiplus.h and gdiplus_gdi.h. Each
// wrapper owns its object, is move-only and remembers the status of its
// last failed call (GetLastStatus returns and clears it).
#pragma once

#include <utility>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gdiplus_gdi.h"

namespace Gdiplus {

class Color {
 public:
  Color() = default;
  explicit Color(ARGB argb) : m_argb(argb) {}
  Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
  ARGB GetValue() const { return m_argb; }
  BYTE GetA() const { return BYTE(m_argb >> 24); }
  BYTE GetR() const { return BYTE(m_argb >> 16); }
  BYTE GetG() const { return BYTE(m_argb >> 8); }
  BYTE GetB() const { return BYTE(m_argb); }
  static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
  }

 private:
  ARGB m_argb = 0xFF000000;
};

// The owned object of type T, freed by Free, and the sticky status.
template <typename T, GpStatus (*Free)(T*)>
class Wrapper {
 public:
  Wrapper(const Wrapper&) = delete;
  Wrapper& operator=(const Wrapper&) = delete;
  Wrapper(Wrapper&& other) noexcept : m_native(std::exchange(other.m_native, nullptr)), m_last(other.m_last) {}
  Wrapper& operator=(Wrapper&& other) noexcept {
    std::swap(m_native, other.m_native);
    m_last = other.m_last;
    return *this;
  }
  ~Wrapper() {
    if (m_native) (void)Free(m_native);
  }
  Status GetLastStatus() const { return std::exchange(m_last, Ok); }
  T* Native() const { return m_native; }

 protected:
  Wrapper() = default;
  explicit Wrapper(T* native) : m_native(native) {}
  Status Set(Status s) const {
    if (s != Ok) m_last = s;
    return s;
  }
  void Reset(T* native) {
    if (m_native) (void)Free(m_native);
    m_native = native;
  }
  T* m_native = nullptr;

 private:
  mutable Status m_last = Ok;
};

class Matrix : public Wrapper<GpMatrix, GdipDeleteMatrix> {
 public:
  Matrix() { Set(GdipCreateMatrix(&m_native)); }
  Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    Set(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m_native));
  }
  Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    return Set(GdipSetMatrixElements(m_native, m11, m12, m21, m22, dx, dy));
  }
  Status GetElements(REAL* elements6) const { return Set(GdipGetMatrixElements(m_native, elements6)); }
  REAL OffsetX() const { return Element(4); }
  REAL OffsetY() const { return Element(5); }
  Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipTranslateMatrix(m_native, dx, dy, order));
  }
  Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipScaleMatrix(m_native, sx, sy, order));
  }
  Status Rotate(REAL degrees, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipRotateMatrix(m_native, degrees, order));
  }
  Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipMultiplyMatrix(m_native, other ? other->Native() : nullptr, order));
  }
  Status Invert() { return Set(GdipInvertMatrix(m_native)); }
  Status TransformPoints(PointF* points, INT count = 1) const {
    return Set(GdipTransformMatrixPoints(m_native, points, count));
  }

 private:
  REAL Element(int i) const {
    REAL e[6] = {};
    Set(GdipGetMatrixElements(m_native, e));
    return e[i];
  }
};

class Pen;

class GraphicsPath : public Wrapper<GpPath, GdipDeletePath> {
 public:
  explicit GraphicsPath(FillMode mode = FillModeAlternate) { Set(GdipCreatePath(mode, &m_native)); }
  GraphicsPath* Clone() const {
    GpPath* copy = nullptr;
    return Set(GdipClonePath(m_native, &copy)) == Ok ? new GraphicsPath(copy) : nullptr;
  }
  Status Reset() { return Set(GdipResetPath(m_native)); }
  Status StartFigure() { return Set(GdipStartPathFigure(m_native)); }
  Status CloseFigure() { return Set(GdipClosePathFigure(m_native)); }
  Status CloseAllFigures() { return Set(GdipClosePathFigures(m_native)); }
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2) { return Set(GdipAddPathLine(m_native, x1, y1, x2, y2)); }
  Status AddLine(INT x1, INT y1, INT x2, INT y2) { return Set(GdipAddPathLineI(m_native, x1, y1, x2, y2)); }
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLines(const PointF* points, INT count) { return Set(GdipAddPathLine2(m_native, points, count)); }
  Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
    return Set(GdipAddPathBezier(m_native, x1, y1, x2, y2, x3, y3, x4, y4));
  }
  Status AddBezier(INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
    return Set(GdipAddPathBezierI(m_native, x1, y1, x2, y2, x3, y3, x4, y4));
  }
  Status AddBeziers(const PointF* points, INT count) { return Set(GdipAddPathBeziers(m_native, points, count)); }
  Status AddRectangle(const RectF& r) { return Set(GdipAddPathRectangle(m_native, r.X, r.Y, r.Width, r.Height)); }
  Status AddEllipse(REAL x, REAL y, REAL w, REAL h) { return Set(GdipAddPathEllipse(m_native, x, y, w, h)); }
  Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    return Set(GdipAddPathArc(m_native, x, y, w, h, start, sweep));
  }
  Status AddPolygon(const PointF* points, INT count) { return Set(GdipAddPathPolygon(m_native, points, count)); }
  Status AddPath(const GraphicsPath* other, BOOL connect) {
    return Set(GdipAddPathPath(m_native, other ? other->Native() : nullptr, connect));
  }
  INT GetPointCount() const {
    INT n = 0;
    Set(GdipGetPointCount(m_native, &n));
    return n;
  }
  Status GetPathPoints(PointF* points, INT count) const { return Set(GdipGetPathPoints(m_native, points, count)); }
  Status GetPathTypes(BYTE* types, INT count) const { return Set(GdipGetPathTypes(m_native, types, count)); }
  FillMode GetFillMode() const {
    FillMode mode = FillModeAlternate;
    Set(GdipGetPathFillMode(m_native, &mode));
    return mode;
  }
  Status SetFillMode(FillMode mode) { return Set(GdipSetPathFillMode(m_native, mode)); }
  Status GetLastPoint(PointF* point) const { return Set(GdipGetPathLastPoint(m_native, point)); }
  inline Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  inline Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  Status Transform(const Matrix* matrix) {
    return Set(GdipTransformPath(m_native, matrix ? matrix->Native() : nullptr));
  }
  Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f) {
    return Set(GdipFlattenPath(m_native, matrix ? matrix->Native() : nullptr, flatness));
  }
  BOOL IsVisible(REAL x, REAL y) const {
    BOOL in = 0;
    Set(GdipIsVisiblePathPoint(m_native, x, y, nullptr, &in));
    return in;
  }

 private:
  explicit GraphicsPath(GpPath* native) : Wrapper(native) {}
};

class Graphics;

class Region : public Wrapper<GpRegion, GdipDeleteRegion> {
 public:
  Region() { Set(GdipCreateRegion(&m_native)); }
  explicit Region(const RectF& rect) { Set(GdipCreateRegionRect(&rect, &m_native)); }
  explicit Region(const GraphicsPath* path) { Set(GdipCreateRegionPath(path ? path->Native() : nullptr, &m_native)); }
  Status MakeInfinite() { return Set(GdipSetInfinite(m_native)); }
  Status MakeEmpty() { return Set(GdipSetEmpty(m_native)); }
  Status Intersect(const RectF& r) { return Set(GdipCombineRegionRect(m_native, &r, CombineModeIntersect)); }
  Status Union(const RectF& r) { return Set(GdipCombineRegionRect(m_native, &r, CombineModeUnion)); }
  Status Xor(const RectF& r) { return Set(GdipCombineRegionRect(m_native, &r, CombineModeXor)); }
  Status Exclude(const RectF& r) { return Set(GdipCombineRegionRect(m_native, &r, CombineModeExclude)); }
  Status Complement(const RectF& r) { return Set(GdipCombineRegionRect(m_native, &r, CombineModeComplement)); }
  Status Intersect(const GraphicsPath* p) { return Combine(p, CombineModeIntersect); }
  Status Union(const GraphicsPath* p) { return Combine(p, CombineModeUnion); }
  Status Xor(const GraphicsPath* p) { return Combine(p, CombineModeXor); }
  Status Exclude(const GraphicsPath* p) { return Combine(p, CombineModeExclude); }
  Status Complement(const GraphicsPath* p) { return Combine(p, CombineModeComplement); }
  Status Intersect(const Region* r) { return Combine(r, CombineModeIntersect); }
  Status Union(const Region* r) { return Combine(r, CombineModeUnion); }
  Status Xor(const Region* r) { return Combine(r, CombineModeXor); }
  Status Exclude(const Region* r) { return Combine(r, CombineModeExclude); }
  Status Complement(const Region* r) { return Combine(r, CombineModeComplement); }
  Status Translate(REAL dx, REAL dy) { return Set(GdipTranslateRegion(m_native, dx, dy)); }
  Status Transform(const Matrix* m) { return Set(GdipTransformRegion(m_native, m ? m->Native() : nullptr)); }
  inline BOOL IsEmpty(const Graphics* g) const;
  inline BOOL IsInfinite(const Graphics* g) const;
  inline Status GetBounds(RectF* rect, const Graphics* g) const;
  inline HRGN GetHRGN(const Graphics* g) const;
  BOOL IsVisible(REAL x, REAL y) const {
    BOOL in = 0;
    Set(GdipIsVisibleRegionPoint(m_native, x, y, nullptr, &in));
    return in;
  }

 private:
  Status Combine(const GraphicsPath* p, CombineMode mode) {
    return Set(GdipCombineRegionPath(m_native, p ? p->Native() : nullptr, mode));
  }
  Status Combine(const Region* r, CombineMode mode) {
    return Set(GdipCombineRegionRegion(m_native, r ? r->Native() : nullptr, mode));
  }
};

class Image : public Wrapper<GpImage, GdipDisposeImage> {
 public:
  UINT GetWidth() const {
    UINT w = 0;
    Set(GdipGetImageWidth(m_native, &w));
    return w;
  }
  UINT GetHeight() const {
    UINT h = 0;
    Set(GdipGetImageHeight(m_native, &h));
    return h;
  }
  PixelFormat GetPixelFormat() const {
    PixelFormat f = PixelFormatUndefined;
    Set(GdipGetImagePixelFormat(m_native, &f));
    return f;
  }
  Status GetRawFormat(GUID* format) const { return Set(GdipGetImageRawFormat(m_native, format)); }
  Status SetPalette(const ColorPalette* palette) { return Set(GdipSetImagePalette(m_native, palette)); }
  Status Save(const WCHAR* fileName, const CLSID* encoder, const EncoderParameters* params = nullptr) {
    return Set(GdipSaveImageToFile(m_native, fileName, encoder, params));
  }

 protected:
  Image() = default;
  explicit Image(GpImage* native) : Wrapper(native) {}
};

class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB) : Bitmap(width, height, 0, format, nullptr) {}
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
    GpBitmap* b = nullptr;
    Set(GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &b));
    m_native = reinterpret_cast<GpImage*>(b);
  }
  explicit Bitmap(const WCHAR* fileName) {
    GpBitmap* b = nullptr;
    Set(GdipCreateBitmapFromFile(fileName, &b));
    m_native = reinterpret_cast<GpImage*>(b);
  }
  Bitmap(const BITMAPINFO* info, void* bits) {
    GpBitmap* b = nullptr;
    Set(GdipCreateBitmapFromGdiDib(info, bits, &b));
    m_native = reinterpret_cast<GpImage*>(b);
  }
  Bitmap(HBITMAP bitmap, HPALETTE palette) {
    GpBitmap* b = nullptr;
    Set(GdipCreateBitmapFromHBITMAP(bitmap, palette, &b));
    m_native = reinterpret_cast<GpImage*>(b);
  }
  static Bitmap* FromBITMAPINFO(const BITMAPINFO* info, void* bits) { return new Bitmap(info, bits); }
  GpBitmap* NativeBitmap() const { return reinterpret_cast<GpBitmap*>(m_native); }
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    return Set(GdipBitmapLockBits(NativeBitmap(), rect, flags, format, data));
  }
  Status UnlockBits(BitmapData* data) { return Set(GdipBitmapUnlockBits(NativeBitmap(), data)); }
  Status GetPixel(INT x, INT y, Color* color) const {
    ARGB c = 0;
    const Status s = Set(GdipBitmapGetPixel(NativeBitmap(), x, y, &c));
    if (s == Ok && color) *color = Color(c);
    return s;
  }
  Status SetPixel(INT x, INT y, const Color& color) {
    return Set(GdipBitmapSetPixel(NativeBitmap(), x, y, color.GetValue()));
  }
  Status SetResolution(REAL dpiX, REAL dpiY) { return Set(GdipBitmapSetResolution(NativeBitmap(), dpiX, dpiY)); }
};

class Brush : public Wrapper<GpBrush, GdipDeleteBrush> {
 public:
  BrushType GetType() const {
    BrushType t = BrushTypeSolidColor;
    Set(GdipGetBrushType(m_native, &t));
    return t;
  }

 protected:
  Brush() = default;
  template <typename T>
  void Adopt(T* native) {
    m_native = reinterpret_cast<GpBrush*>(native);
  }
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) {
    GpSolidFill* b = nullptr;
    Set(GdipCreateSolidFill(color.GetValue(), &b));
    Adopt(b);
  }
  Status SetColor(const Color& color) {
    return Set(GdipSetSolidFillColor(reinterpret_cast<GpSolidFill*>(m_native), color.GetValue()));
  }
};

class TextureBrush : public Brush {
 public:
  TextureBrush(const Image* image, WrapMode mode = WrapModeTile) {
    GpTexture* t = nullptr;
    Set(GdipCreateTexture(image ? image->Native() : nullptr, mode, &t));
    Adopt(t);
  }
  TextureBrush(const Image* image, WrapMode mode, const RectF& part) {
    GpTexture* t = nullptr;
    Set(GdipCreateTexture2(image ? image->Native() : nullptr, mode, part.X, part.Y, part.Width, part.Height, &t));
    Adopt(t);
  }
  Status ResetTransform() { return Set(GdipResetTextureTransform(Texture())); }
  Status SetTransform(const Matrix* m) { return Set(GdipSetTextureTransform(Texture(), m ? m->Native() : nullptr)); }
  Status GetTransform(Matrix* m) const { return Set(GdipGetTextureTransform(Texture(), m ? m->Native() : nullptr)); }
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipTranslateTextureTransform(Texture(), dx, dy, order));
  }
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipScaleTextureTransform(Texture(), sx, sy, order));
  }
  Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipRotateTextureTransform(Texture(), degrees, order));
  }
  Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipMultiplyTextureTransform(Texture(), m ? m->Native() : nullptr, order));
  }
  Status SetWrapMode(WrapMode mode) { return Set(GdipSetTextureWrapMode(Texture(), mode)); }

 private:
  GpTexture* Texture() const { return reinterpret_cast<GpTexture*>(m_native); }
};

class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& a, const PointF& b, const Color& c1, const Color& c2) {
    GpLineGradient* g = nullptr;
    Set(GdipCreateLineBrush(&a, &b, c1.GetValue(), c2.GetValue(), WrapModeTile, &g));
    Adopt(g);
  }
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode) {
    GpLineGradient* g = nullptr;
    Set(GdipCreateLineBrushFromRect(&rect, c1.GetValue(), c2.GetValue(), mode, WrapModeTile, &g));
    Adopt(g);
  }
  Status SetBlend(const REAL* factors, const REAL* positions, INT count) {
    return Set(GdipSetLineBlend(Line(), factors, positions, count));
  }
  Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count) {
    std::vector<ARGB> argb;
    for (INT i = 0; colors && i < count; ++i) argb.push_back(colors[i].GetValue());
    return Set(GdipSetLinePresetBlend(Line(), colors ? argb.data() : nullptr, positions, count));
  }
  Status SetWrapMode(WrapMode mode) { return Set(GdipSetLineWrapMode(Line(), mode)); }
  Status SetLinearColors(const Color& c1, const Color& c2) {
    return Set(GdipSetLineColors(Line(), c1.GetValue(), c2.GetValue()));
  }

 private:
  GpLineGradient* Line() const { return reinterpret_cast<GpLineGradient*>(m_native); }
};

class PathGradientBrush : public Brush {
 public:
  explicit PathGradientBrush(const GraphicsPath* path) {
    GpPathGradient* g = nullptr;
    Set(GdipCreatePathGradientFromPath(path ? path->Native() : nullptr, &g));
    Adopt(g);
  }
  PathGradientBrush(const PointF* points, INT count, WrapMode mode = WrapModeClamp) {
    GpPathGradient* g = nullptr;
    Set(GdipCreatePathGradient(points, count, mode, &g));
    Adopt(g);
  }
  Status SetCenterColor(const Color& c) { return Set(GdipSetPathGradientCenterColor(Grad(), c.GetValue())); }
  Status SetSurroundColors(const Color* colors, INT* count) {
    std::vector<ARGB> argb;
    for (INT i = 0; colors && count && i < *count; ++i) argb.push_back(colors[i].GetValue());
    return Set(GdipSetPathGradientSurroundColorsWithCount(Grad(), colors ? argb.data() : nullptr, count));
  }
  Status SetCenterPoint(const PointF& p) { return Set(GdipSetPathGradientCenterPoint(Grad(), &p)); }
  Status GetCenterPoint(PointF* p) const { return Set(GdipGetPathGradientCenterPoint(Grad(), p)); }
  Status SetFocusScales(REAL sx, REAL sy) { return Set(GdipSetPathGradientFocusScales(Grad(), sx, sy)); }
  Status SetBlend(const REAL* factors, const REAL* positions, INT count) {
    return Set(GdipSetPathGradientBlend(Grad(), factors, positions, count));
  }
  Status SetWrapMode(WrapMode mode) { return Set(GdipSetPathGradientWrapMode(Grad(), mode)); }

 private:
  GpPathGradient* Grad() const { return reinterpret_cast<GpPathGradient*>(m_native); }
};

class Pen : public Wrapper<GpPen, GdipDeletePen> {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f) {
    Set(GdipCreatePen1(color.GetValue(), width, UnitWorld, &m_native));
  }
  Pen(const Brush* brush, REAL width) { Set(GdipCreatePen2(brush ? brush->Native() : nullptr, width, UnitWorld, &m_native)); }
  Status SetColor(const Color& c) { return Set(GdipSetPenColor(m_native, c.GetValue())); }
  Status SetBrush(const Brush* b) { return Set(GdipSetPenBrushFill(m_native, b ? b->Native() : nullptr)); }
  Status SetWidth(REAL w) { return Set(GdipSetPenWidth(m_native, w)); }
  REAL GetWidth() const {
    REAL w = 0;
    Set(GdipGetPenWidth(m_native, &w));
    return w;
  }
  Status SetLineCap(LineCap start, LineCap end, DashCap dash) {
    return Set(GdipSetPenLineCap197819(m_native, start, end, dash));
  }
  Status SetStartCap(LineCap cap) { return Set(GdipSetPenStartCap(m_native, cap)); }
  Status SetEndCap(LineCap cap) { return Set(GdipSetPenEndCap(m_native, cap)); }
  Status SetDashCap(DashCap cap) { return Set(GdipSetPenDashCap197819(m_native, cap)); }
  Status SetLineJoin(LineJoin join) { return Set(GdipSetPenLineJoin(m_native, join)); }
  Status SetMiterLimit(REAL limit) { return Set(GdipSetPenMiterLimit(m_native, limit)); }
  Status SetDashStyle(DashStyle style) { return Set(GdipSetPenDashStyle(m_native, style)); }
  Status SetDashPattern(const REAL* dashes, INT count) { return Set(GdipSetPenDashArray(m_native, dashes, count)); }
  Status SetDashOffset(REAL offset) { return Set(GdipSetPenDashOffset(m_native, offset)); }
};

inline Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
  return Set(GdipGetPathWorldBounds(m_native, bounds, matrix ? matrix->Native() : nullptr,
                                    pen ? pen->Native() : nullptr));
}

inline Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
  return Set(GdipGetPathWorldBoundsI(m_native, bounds, matrix ? matrix->Native() : nullptr,
                                     pen ? pen->Native() : nullptr));
}

class FontFamily : public Wrapper<GpFontFamily, GdipDeleteFontFamily> {
 public:
  explicit FontFamily(const WCHAR* name) { Set(GdipCreateFontFamilyFromName(name, nullptr, &m_native)); }
  bool IsAvailable() const { return m_native != nullptr; }
};

class Font : public Wrapper<GpFont, GdipDeleteFont> {
 public:
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint) {
    Set(GdipCreateFont(family ? family->Native() : nullptr, emSize, style, unit, &m_native));
  }
  explicit Font(HDC dc) { Set(GdipCreateFontFromDC(dc, &m_native)); }
  Font(HDC dc, const LOGFONTW* logfont) { Set(GdipCreateFontFromLogfontW(dc, logfont, &m_native)); }
  REAL GetSize() const {
    REAL s = 0;
    Set(GdipGetFontSize(m_native, &s));
    return s;
  }
  INT GetStyle() const {
    INT s = 0;
    Set(GdipGetFontStyle(m_native, &s));
    return s;
  }
  bool IsAvailable() const { return m_native != nullptr; }
};

class StringFormat : public Wrapper<GpStringFormat, GdipDeleteStringFormat> {
 public:
  explicit StringFormat(INT flags = 0, WORD language = 0) {
    Set(GdipCreateStringFormat(flags, language, &m_native));
  }
  // The shared formats: owned by the layer; deleting their wrapper is safe.
  static const StringFormat* GenericTypographic() {
    static const StringFormat shared(Shared(true));
    return &shared;
  }
  static const StringFormat* GenericDefault() {
    static const StringFormat shared(Shared(false));
    return &shared;
  }
  StringFormat* Clone() const {
    GpStringFormat* copy = nullptr;
    return Set(GdipCloneStringFormat(m_native, &copy)) == Ok ? new StringFormat(copy) : nullptr;
  }
  Status SetFormatFlags(INT flags) { return Set(GdipSetStringFormatFlags(m_native, flags)); }
  Status SetAlignment(StringAlignment a) { return Set(GdipSetStringFormatAlign(m_native, a)); }
  Status SetLineAlignment(StringAlignment a) { return Set(GdipSetStringFormatLineAlign(m_native, a)); }
  Status SetTrimming(StringTrimming t) { return Set(GdipSetStringFormatTrimming(m_native, t)); }
  Status SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops) {
    return Set(GdipSetStringFormatTabStops(m_native, firstTabOffset, count, tabStops));
  }

 private:
  explicit StringFormat(GpStringFormat* native) : Wrapper(native) {}
  static GpStringFormat* Shared(bool typographic) {
    GpStringFormat* f = nullptr;
    (void)(typographic ? GdipStringFormatGetGenericTypographic(&f) : GdipStringFormatGetGenericDefault(&f));
    return f;
  }
};

class Graphics : public Wrapper<GpGraphics, GdipDeleteGraphics> {
 public:
  explicit Graphics(HDC dc) { Set(GdipCreateFromHDC(dc, &m_native)); }
  explicit Graphics(Image* image) { Set(GdipGetImageGraphicsContext(image ? image->Native() : nullptr, &m_native)); }
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }

  HDC GetHDC() {
    HDC dc = nullptr;
    Set(GdipGetDC(m_native, &dc));
    return dc;
  }
  void ReleaseHDC(HDC dc) { Set(GdipReleaseDC(m_native, dc)); }
  Status Flush() { return Set(GdipFlush(m_native, 0)); }
  Status Clear(const Color& c) { return Set(GdipGraphicsClear(m_native, c.GetValue())); }

  Status SetSmoothingMode(SmoothingMode m) { return Set(GdipSetSmoothingMode(m_native, m)); }
  Status SetTextRenderingHint(TextRenderingHint h) { return Set(GdipSetTextRenderingHint(m_native, h)); }
  Status SetInterpolationMode(InterpolationMode m) { return Set(GdipSetInterpolationMode(m_native, m)); }
  Status SetPixelOffsetMode(PixelOffsetMode m) { return Set(GdipSetPixelOffsetMode(m_native, m)); }
  Status SetCompositingMode(CompositingMode m) { return Set(GdipSetCompositingMode(m_native, m)); }
  Status SetPageUnit(Unit u) { return Set(GdipSetPageUnit(m_native, u)); }
  Status SetPageScale(REAL s) { return Set(GdipSetPageScale(m_native, s)); }
  REAL GetDpiX() const {
    REAL d = 0;
    Set(GdipGetDpiX(m_native, &d));
    return d;
  }
  REAL GetDpiY() const {
    REAL d = 0;
    Set(GdipGetDpiY(m_native, &d));
    return d;
  }

  Status SetTransform(const Matrix* m) { return Set(GdipSetWorldTransform(m_native, m ? m->Native() : nullptr)); }
  Status GetTransform(Matrix* m) const { return Set(GdipGetWorldTransform(m_native, m ? m->Native() : nullptr)); }
  Status ResetTransform() { return Set(GdipResetWorldTransform(m_native)); }
  Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipMultiplyWorldTransform(m_native, m ? m->Native() : nullptr, order));
  }
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipTranslateWorldTransform(m_native, dx, dy, order));
  }
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipScaleWorldTransform(m_native, sx, sy, order));
  }
  Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend) {
    return Set(GdipRotateWorldTransform(m_native, degrees, order));
  }
  Status TransformPoints(CoordinateSpace dest, CoordinateSpace src, PointF* points, INT count) {
    return Set(GdipTransformPoints(m_native, dest, src, points, count));
  }
  GraphicsState Save() {
    GraphicsState s = 0;
    Set(GdipSaveGraphics(m_native, &s));
    return s;
  }
  Status Restore(GraphicsState s) { return Set(GdipRestoreGraphics(m_native, s)); }

  Status SetClip(const RectF& r, CombineMode mode = CombineModeReplace) {
    return Set(GdipSetClipRect(m_native, r.X, r.Y, r.Width, r.Height, mode));
  }
  Status SetClip(const GraphicsPath* p, CombineMode mode = CombineModeReplace) {
    return Set(GdipSetClipPath(m_native, p ? p->Native() : nullptr, mode));
  }
  Status SetClip(const Region* r, CombineMode mode = CombineModeReplace) {
    return Set(GdipSetClipRegion(m_native, r ? r->Native() : nullptr, mode));
  }
  Status ResetClip() { return Set(GdipResetClip(m_native)); }
  Status GetClipBounds(RectF* r) const { return Set(GdipGetClipBounds(m_native, r)); }

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    return Set(GdipDrawLine(m_native, NativeOf(pen), x1, y1, x2, y2));
  }
  Status DrawLines(const Pen* pen, const PointF* points, INT count) {
    return Set(GdipDrawLines(m_native, NativeOf(pen), points, count));
  }
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    return Set(GdipDrawRectangle(m_native, NativeOf(pen), x, y, w, h));
  }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    return Set(GdipDrawEllipse(m_native, NativeOf(pen), x, y, w, h));
  }
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    return Set(GdipDrawPolygon(m_native, NativeOf(pen), points, count));
  }
  Status DrawPath(const Pen* pen, const GraphicsPath* path) {
    return Set(GdipDrawPath(m_native, NativeOf(pen), path ? path->Native() : nullptr));
  }
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    return Set(GdipFillRectangle(m_native, NativeOf(brush), x, y, w, h));
  }
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    return Set(GdipFillEllipse(m_native, NativeOf(brush), x, y, w, h));
  }
  Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode = FillModeAlternate) {
    return Set(GdipFillPolygon(m_native, NativeOf(brush), points, count, mode));
  }
  Status FillPath(const Brush* brush, const GraphicsPath* path) {
    return Set(GdipFillPath(m_native, NativeOf(brush), path ? path->Native() : nullptr));
  }
  Status FillRegion(const Brush* brush, const Region* region) {
    return Set(GdipFillRegion(m_native, NativeOf(brush), region ? region->Native() : nullptr));
  }
  Status DrawImage(Image* image, REAL x, REAL y) { return Set(GdipDrawImage(m_native, NativeOf(image), x, y)); }
  Status DrawImage(Image* image, const Rect& r) {
    return Set(GdipDrawImageRectI(m_native, NativeOf(image), r.X, r.Y, r.Width, r.Height));
  }
  Status DrawImage(Image* image, const RectF& r) {
    return Set(GdipDrawImageRect(m_native, NativeOf(image), r.X, r.Y, r.Width, r.Height));
  }
  Status DrawImage(Image* image, const Point* points, INT count) {
    return Set(GdipDrawImagePointsI(m_native, NativeOf(image), points, count));
  }
  Status DrawImage(Image* image, const PointF* points, INT count) {
    return Set(GdipDrawImagePoints(m_native, NativeOf(image), points, count));
  }
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush) {
    return Set(GdipDrawString(m_native, text, length, font ? font->Native() : nullptr, &layout,
                              format ? format->Native() : nullptr, NativeOf(brush)));
  }
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                    const Brush* brush) {
    return DrawString(text, length, font, RectF{origin.X, origin.Y, 0, 0}, format, brush);
  }
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* box, INT* fitted = nullptr, INT* lines = nullptr) const {
    return Set(GdipMeasureString(m_native, text, length, font ? font->Native() : nullptr, &layout,
                                 format ? format->Native() : nullptr, box, fitted, lines));
  }

 private:
  static GpPen* NativeOf(const Pen* p) { return p ? p->Native() : nullptr; }
  static GpBrush* NativeOf(const Brush* b) { return b ? b->Native() : nullptr; }
  static GpImage* NativeOf(Image* i) { return i ? i->Native() : nullptr; }
};

inline BOOL Region::IsEmpty(const Graphics* g) const {
  BOOL r = 0;
  Set(GdipIsEmptyRegion(m_native, g ? g->Native() : nullptr, &r));
  return r;
}

inline BOOL Region::IsInfinite(const Graphics* g) const {
  BOOL r = 0;
  Set(GdipIsInfiniteRegion(m_native, g ? g->Native() : nullptr, &r));
  return r;
}

inline Status Region::GetBounds(RectF* rect, const Graphics* g) const {
  return Set(GdipGetRegionBounds(m_native, g ? g->Native() : nullptr, rect));
}

inline HRGN Region::GetHRGN(const Graphics* g) const {
  HRGN h = nullptr;
  Set(GdipGetRegionHRgn(m_native, g ? g->Native() : nullptr, &h));
  return h;
}

}  // namespace Gdiplus
