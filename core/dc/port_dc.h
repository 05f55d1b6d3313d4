// CMVPortDC: the GDI back-end of the drawing-context interface, drawing on a
// device context it does not own, and CMVScreenDC, the same on a view's paint
// device. Every device call lies between GetCDC and ReleaseCDC so that the
// GDI+ contexts can lend out their graphics' device context.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/dc/meta_dc.h"
#include "platform/gdi/gdi_types.h"

namespace mv {
// A device pen, brush or font, deleted when its last holder lets go: the
// descriptions that draw alike share one.
using DeviceHandle = std::shared_ptr<void>;
}  // namespace mv

// Device objects cached in the descriptions.
class HPENAttachment final : public CMVBasePenAttachment {
 public:
  explicit HPENAttachment(mv::DeviceHandle h) : m_handle(std::move(h)) {}
  HGDIOBJ Handle() const { return m_handle.get(); }

 private:
  mv::DeviceHandle m_handle;
};

class HBRUSHAttachment final : public CMVBaseBrushAttachment {
 public:
  explicit HBRUSHAttachment(mv::DeviceHandle h) : m_handle(std::move(h)) {}
  HGDIOBJ Handle() const { return m_handle.get(); }

 private:
  mv::DeviceHandle m_handle;
};

class HFONTAttachment final : public CMVBaseFontAttachment {
 public:
  explicit HFONTAttachment(mv::DeviceHandle h) : m_handle(std::move(h)) {}
  HGDIOBJ Handle() const { return m_handle.get(); }

 private:
  mv::DeviceHandle m_handle;
};

class CMVPortDC : public CMVMetaDC {
 public:
  CMVPortDC(CIndexDecoder* tables, HDC dc);
  ~CMVPortDC() override = default;

  bool IsKind(int kind) const override { return kind == 1; }
  bool IsPrinter() const override { return false; }
  int SetBkMode(int mode) override;
  int GetBkMode() const override;
  CMVBasePen* SelectPen(CMVBasePen* pen) override;
  CMVBaseBrush* SelectBrushAt(CMVBaseBrush* brush, int x, int y) override;
  CMVBaseBrush* SelectBrush(CMVBaseBrush* brush) override;
  CMVFont* SelectFont(CMVFont* font) override;
  void SetLineWidthScale(double scale) override { m_lineWidthScale = scale; }
  double ExchangeLineWidthScale(double scale);
  COLORREF SetBkColor(COLORREF color) override;
  COLORREF SetTextColor(COLORREF color) override;
  void SetTag(void* reference, std::int32_t value) override {
    m_tagRef = reference;
    m_tagValue = value;
  }
  void GetTag(void*& reference, std::int32_t& value) const override {
    reference = m_tagRef;
    value = m_tagValue;
  }
  void SetTextureAngle(double radians) override { m_textureAngle = radians; }
  double GetTextureAngle() const override { return m_textureAngle; }

  void FillPolygon(const POINT* points, int count) override;
  void FillPolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) override;
  void FillSolidRect(const RECT& r, COLORREF color) override;
  bool DrawImageInRect(const RECT& full, const RECT& dest, const MVImagePixels& image, bool flipRows,
                       bool flipColumns) override;
  bool DrawImage(const MVDPoint corners[4], const RECT& dest, const MVImagePixels& image, float angle,
                 bool flipColumns, bool flipRows) override;
  void BeginPath() override;
  void EndPath() override;
  void FillPath() override;
  void StrokePath() override;
  void PathMoveTo(int x, int y) override { StyledMoveTo(x, y); }
  void PathLineTo(int x, int y) override { StyledLineTo(x, y); }
  void ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
             const CMVTool* tool, const mv::PointTransformer* tr, const double* scale = nullptr) override;
  // While a path is recorded (solid pens), arc rows become device arcs.
  void DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                       double offsetDistance) override;
  void FillPathWithBrush() override;

  int DrawTextChar(int x, int y, int index) override;
  // Each character where DrawTextChar puts it, in one call to the device.
  int DrawTextChars(const POINT* at, int first, int count) override;
  // The characters of DrawTextChars in one call, when that places each glyph
  // where drawing it alone would: one baseline, a plain raster context, text
  // aligned at its left without a background. False when it drew nothing.
  bool DrawTextRunAt(const POINT* at, int first, int count);
  int GetTextCharWidth(int index) override;
  bool TextOut(int x, int y, const char16_t* text, int count) override;
  bool DrawString(int x, int y, const std::u16string& text) override;
  SIZE GetTextExtent(const std::u16string& text) override;

  void Polygon(const POINT* points, int count) override;
  void PolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void Polyline(const POINT* points, int count) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  using CMVMetaDC::Ellipse;
  void PlayMetafile(HENHMETAFILE__* emf, const MVDRect& box, double angle) override;
  int GetDpiX() override;
  int GetDpiY() override;
  bool GetFontMetrics(MVFontMetrics& out) override;

  int GetClipBox(RECT& out) override;
  int GetClipRgnBox(RECT& out) override;
  int GetClipRgn(HRGN region) override;
  void ClipToQuadRegion(const MVQuadRegion* region, int mode) override;
  int SelectClipRgn(HRGN region) override;
  int ExtSelectClipRgn(HRGN region, int mode) override;
  int ClipToRect(const RECT& r) override;
  int ClipToPath(int mode) override;
  int ExtSelectDeviceClipRgn(HRGN region, int mode) override { return ExtSelectClipRgn(region, mode); }
  void ClipToDeviceQuadRegion(const MVQuadRegion* region, int mode) override { ClipToQuadRegion(region, mode); }
  void PathToRegion(HRGN& region) override;
  void InvertRect(int left, int top, int right, int bottom) override;
  using CMVMetaDC::InvertRect;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Quad(POINT a, POINT b, POINT c, POINT d) override;
  using CMVMetaDC::LineTo;
  using CMVMetaDC::MoveTo;

  // Operations of the GDI context.
  virtual void SetCDC(HDC dc);
  void FrameRect(POINT a, POINT b);
  void FrameRect(const RECT& r);
  void XorPolygon(const POINT* points, int count);
  bool BitBlt(int x, int y, int cx, int cy, CMVPortDC* source, int xs, int ys, DWORD rop);
  virtual HDC GetCDC();
  virtual void ReleaseCDC() {}
  int SetROP2(int rop2);
  // Fills with a built-in bitmap pattern of the brush; other patterns paint nothing.
  void FillRectWithBrush(const RECT& r, const CMVBaseBrush& brush);
  HDC GetAttachedDC() const { return m_dc; }
  POINT GetTextOffset() const { return POINT{m_textOffset.x, m_textOffset.y}; }
  bool IsPathOpen() const { return m_pathOpen; }

 protected:
  // Gradient bands change the brush colour: rebuild its device brush so every
  // band paints in its own colour.
  void ReselectBandBrush() override;
  mv::DeviceHandle MakeDeviceBrush(const CMVBaseBrush& brush);

  HDC m_dc;                        // not owned; null until attached
  COLORREF m_savedTextColor = 0;   // put back when the font is deselected
  HGDIOBJ m_prevPen = nullptr;     // what the first selection of ours replaced
  HGDIOBJ m_prevBrush = nullptr;
  HGDIOBJ m_prevFont = nullptr;
  void* m_tagRef = nullptr;
  std::int32_t m_tagValue = 0;
  double m_textureAngle = 0;       // radians
  struct {
    std::int16_t x = 0, y = 0;
  } m_textOffset;                  // added to text positions (subscripts)
  bool m_pathOpen = false;

 private:
  std::vector<POLYTEXTW> m_texts;  // kept between calls of DrawTextChars
  // Pens and brushes made here, by what they draw (the kind first): shapes
  // drawn alike share one instead of making and deleting their own each
  // repaint.
  struct CachedObject {
    std::array<std::int64_t, 3> key{};
    mv::DeviceHandle handle;
  };
  // Fonts made here with the metrics and subscript offset measured for them,
  // under the mapping they were measured with: a text selects the same font
  // for every shape.
  struct Mapping {
    int mode = 0;
    XFORM world{};
    SIZE window{}, viewport{};
    bool operator==(const Mapping& o) const;
  };
  struct CachedFont {
    LOGFONTW logFont{};
    std::uint8_t position = 0;
    double angle = 0;
    Mapping mapping;
    mv::DeviceHandle handle;
    MVFontMetrics metrics;
    POINT offset{};
  };
  // What the font last found was made from: the next text nearly always
  // asks for the same one.
  struct FontRequest {
    // Angle, size, style, character set, position, no antialiasing.
    using Key = std::tuple<double, std::int32_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>;
    static Key KeyOf(const CMVFont& font);
    std::u16string face;
    Key key{};
    bool Matches(const CMVFont& font, const std::u16string& fontFace) const;
    void Take(const CMVFont& font, const std::u16string& fontFace);
  };
  template <class Make>
  mv::DeviceHandle CachedHandle(const std::array<std::int64_t, 3>& key, Make make);
  const CachedFont& DeviceFont(HDC dc, const CMVFont& font);

  std::array<CachedObject, 16> m_objects;
  std::size_t m_nextObject = 0;    // the entry replaced next
  std::array<CachedFont, 4> m_fonts;
  std::size_t m_nextFont = 0;
  std::size_t m_lastFont = SIZE_MAX;  // the entry of m_lastRequest, none yet
  FontRequest m_lastRequest;
};

class CMVScreenDC : public CMVPortDC {
 public:
  using CMVPortDC::CMVPortDC;
  bool IsKind(int kind) const override { return kind == 2; }
};

// Brackets GetCDC / ReleaseCDC of a context.
class CMVDCAccess {
 public:
  explicit CMVDCAccess(CMVPortDC& dc) : m_dc(dc), m_hdc(dc.GetCDC()) {}
  ~CMVDCAccess() { m_dc.ReleaseCDC(); }
  CMVDCAccess(const CMVDCAccess&) = delete;
  CMVDCAccess& operator=(const CMVDCAccess&) = delete;
  HDC get() const { return m_hdc; }
  explicit operator bool() const { return m_hdc != nullptr; }

 private:
  CMVPortDC& m_dc;
  HDC m_hdc;
};
