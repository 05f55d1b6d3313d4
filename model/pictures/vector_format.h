// The program's own vector picture format: CMVVectorFormat, an ordered list
// of typed VF_ records (shapes carrying pen, brush and text colours, then
// geometry, one text, one raster image or a clip region) with the picture's
// frame, and the building operations that turn drawing calls into
// well-formed shapes.
//
// Stored form of a container (little-endian, chunks as in picture_archive.h):
//   f64 origin x, y | f64 width, height | f64 box left, right, top, bottom |
//   f64 scale | i32 record count n | n chunks 138: i16 type, record body.
// Record bodies (by type):
//   0 LINE      f64 x, y                  9 SPLINE   8 x f64 (p0..p3)
//   1 ARC       7 x f64 x1 y1 x2 y2 a b r 10 PEN     colour, i32 width, i32 style
//   2 GBEGIN    u8 filled, u8 stroked     11 BRUSH   colour fore, colour back, i32 pattern
//   3 GSTART    f64 x, y                  12 SHADOW  as BRUSH
//   4 GEND, 5 SBEGIN, 6 SEND, 15 PATH_BEGIN, 16 PATH_END, 18 ASSERT: nothing
//   7 TEXT      f64 x, y, string          13 FONT    colour, u8 style, f64 size,
//   8 RASTER    4 x f64 corners, i32 w,              f64 angle, string face,
//               i32 h, i32 byte count,               u8 position (version > 202)
//               pixel bytes               14 TEXTCOLORS colour text, colour back
//   17 CLIP     i32 mode, i32 rectangle count n, 2n points (f64 x, y)
// Records of unknown type are skipped with their chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/mv_color.h"
#include "platform/base/result.h"

namespace mv {
class ObjectStream;
}

enum VFRecordType : std::int32_t {
  kVFLine = 0,
  kVFArc = 1,
  kVFGroupBegin = 2,
  kVFFigureStart = 3,
  kVFGroupEnd = 4,
  kVFShapeBegin = 5,
  kVFShapeEnd = 6,
  kVFText = 7,
  kVFRaster = 8,
  kVFSpline = 9,
  kVFPen = 10,
  kVFBrush = 11,
  kVFShadow = 12,
  kVFFont = 13,
  kVFTextColors = 14,
  kVFPathBegin = 15,
  kVFPathEnd = 16,
  kVFClip = 17,
  kVFAssert = 18,
};

inline constexpr std::int32_t kVFRecordTypeCount = 19;
// From this format version on a VF_FONT stores its position byte.
inline constexpr std::int32_t kVFFontPositionVersion = 203;

class VF_RECORD {
 public:
  virtual ~VF_RECORD() = default;
  virtual std::int32_t GetType() const = 0;
  // Reads or writes the body; reading failures stick in the stream.
  virtual void Serialize(mv::ObjectStream&) {}
  // `other` must be a record of the same class.
  virtual VF_RECORD& CopyFrom(const VF_RECORD& other) = 0;

  // A new record of the type with its defaults; null for any other type.
  static std::unique_ptr<VF_RECORD> Create(std::int32_t type);
  std::unique_ptr<VF_RECORD> Clone() const;
};

// Records without a body.
template <std::int32_t kType>
class VF_EMPTY_RECORD : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kType; }
  VF_RECORD& CopyFrom(const VF_RECORD&) override { return *this; }
};
using VF_GEND = VF_EMPTY_RECORD<kVFGroupEnd>;
using VF_SBEGIN = VF_EMPTY_RECORD<kVFShapeBegin>;
using VF_SEND = VF_EMPTY_RECORD<kVFShapeEnd>;
using VF_PATH_BEGIN = VF_EMPTY_RECORD<kVFPathBegin>;
using VF_PATH_END = VF_EMPTY_RECORD<kVFPathEnd>;

// Records holding one point: the line end and the figure start.
template <std::int32_t kType>
class VF_POINT_RECORD : public VF_RECORD {
 public:
  VF_POINT_RECORD() = default;
  explicit VF_POINT_RECORD(MVDPoint p) : m_point(p) {}
  std::int32_t GetType() const override { return kType; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  MVDPoint m_point;
};
using VF_LINE = VF_POINT_RECORD<kVFLine>;
using VF_GSTART = VF_POINT_RECORD<kVFFigureStart>;

// Elliptic arc on the ellipse bounded by the two corners, turned by m_r;
// it starts at angle m_a and sweeps m_a - m_b (radians, clockwise on the page).
class VF_ARC : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFArc; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  MVDPoint m_p1, m_p2;
  double m_a = 0, m_b = 0, m_r = 0;
};

class VF_GBEGIN : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFGroupBegin; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  std::uint8_t m_filled = 0;
  std::uint8_t m_stroked = 0;
};

class VF_TEXT : public VF_RECORD {
 public:
  VF_TEXT() = default;
  VF_TEXT(MVDPoint p, std::u16string text) : m_point(p), m_text(std::move(text)) {}
  std::int32_t GetType() const override { return kVFText; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  MVDPoint m_point;  // not mapped by the builder
  std::u16string m_text;
};

// ARGB pixels, rows top to bottom; corner 1 top-left, corner 2 bottom-right
// of the image's place (corner 2 above corner 1 mirrors it vertically).
class VF_RASTER : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFRaster; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;
  // The pixel array holds exactly width x height pixels.
  bool IsConsistent() const;

  MVDPoint m_p1, m_p2;
  std::vector<std::uint32_t> m_pixels;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
};

class VF_SPLINE : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFSpline; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  MVDPoint m_p[4];  // start, first control, second control, end
};

class VF_PEN : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFPen; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;
  bool operator==(const VF_PEN& o) const;

  MV_COLOR m_color{kColorRgb};
  std::int32_t m_width = 1;
  std::int32_t m_style = 1;  // 0 draws no line
};

class VF_BRUSH : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFBrush; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;
  bool operator==(const VF_BRUSH& o) const;

  std::int32_t m_pattern = 1;      // 0 no fill, 1 solid, else a fill pattern
  MV_COLOR m_foreColor{kColorRgb};  // the pattern's drawn colour
  MV_COLOR m_backColor{kColorRgb};  // what the solid pattern paints with
};

class VF_SHADOW : public VF_BRUSH {
 public:
  std::int32_t GetType() const override { return kVFShadow; }
};

class VF_FONT : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFFont; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;
  bool operator==(const VF_FONT& o) const;

  std::uint8_t m_style = 0;     // 1 bold, 2 italic, 4 underline, 8 strike-out
  std::uint8_t m_charSet = 0;   // not stored
  std::uint8_t m_position = 0;  // 0 normal, 1 superscript, 2 subscript
  double m_size = 0;            // points
  std::u16string m_faceName;
  double m_angle = 0;           // radians
  MV_COLOR m_color;             // palette index 0
};

class VF_TEXTCOLORS : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFTextColors; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;
  bool operator==(const VF_TEXTCOLORS& o) const;

  MV_COLOR m_textColor{kColorRgb};
  MV_COLOR m_backColor{kColorRgb};
};

// Clip region: the union of rectangles, rectangle k having the opposite
// corners m_points[2k] and m_points[2k + 1]; m_count counts rectangles.
class VF_CLIP : public VF_RECORD {
 public:
  std::int32_t GetType() const override { return kVFClip; }
  void Serialize(mv::ObjectStream& ar) override;
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  std::int32_t m_mode = 0;  // region combination mode of the drawing context
  std::int32_t m_count = 0;
  std::vector<MVDPoint> m_points;  // 2 x m_count
};

// Diagnostic left by the builder; never drawn, never stored with its text.
class VF_ASSERT : public VF_RECORD {
 public:
  VF_ASSERT() = default;
  explicit VF_ASSERT(const char* text);
  std::int32_t GetType() const override { return kVFAssert; }
  VF_RECORD& CopyFrom(const VF_RECORD& other) override;

  char m_text[20] = {};
};

namespace mv {
struct VFBuildState;
}

class CMVVectorFormat {
 public:
  using RecordList = std::vector<std::unique_ptr<VF_RECORD>>;

  explicit CMVVectorFormat(double scale = 1.0);
  virtual ~CMVVectorFormat();
  CMVVectorFormat(const CMVVectorFormat&) = delete;
  CMVVectorFormat& operator=(const CMVVectorFormat&) = delete;

  void AppendRecord(std::unique_ptr<VF_RECORD> record);
  // Copies frame and scale and appends copies of the other's records.
  void CopyFrom(const CMVVectorFormat& other);
  void SetOrigin(MVDPoint origin) { m_origin = origin; }

  // Writing always succeeds. Reading appends the stored records (all or,
  // on damaged data, none) and fails with the reason and offset.
  mv::Status Serialize(mv::ObjectStream& ar);

  // Shape iteration over [first, last) positions of the record list.
  bool FirstShape(std::size_t& first, std::size_t& last) const;
  bool NextShape(std::size_t& first, std::size_t& last) const;
  bool HasRaster(std::size_t first, std::size_t last) const;
  bool HasClip(std::size_t first, std::size_t last) const;
  bool HasText(std::size_t first, std::size_t last) const;
  bool IsGeometryOnly(std::size_t first, std::size_t last) const;

  // Building (vector_builder.cpp). Points are mapped to x * scale + origin.
  void BeginBuild();
  void EndBuild();
  bool IsBuilding() const { return m_build != nullptr; }
  void MoveTo(MVDPoint p);
  void MoveTo(double x, double y) { MoveTo(MVDPoint{x, y}); }
  void LineTo(MVDPoint p);
  void LineTo(double x, double y) { LineTo(MVDPoint{x, y}); }
  void ArcTo(const VF_ARC& arc);
  void SplineTo(const VF_SPLINE& spline);
  void BeginGeometry();
  void EndGeometry(bool fill, bool stroke, bool endShape);
  void EndGeometry(bool fill, bool stroke) { EndGeometry(fill, stroke, true); }
  void RestartShape();
  void CloseShape();
  // The container takes the text; the caller keeps the font.
  void DrawText(const VF_FONT& font, std::unique_ptr<VF_TEXT> text);
  void DrawRaster(std::unique_ptr<VF_RASTER> raster);
  void BeginPath();
  void EndPath();
  void PaintPath(bool stroke, bool fill);
  void StrokePath() { PaintPath(true, false); }
  void FillPath() { PaintPath(false, true); }
  void StrokeAndFillPath() { PaintPath(true, true); }
  void SetPenColor(const MV_COLOR& color);
  void SetPenStyle(std::int32_t style);
  void SetPenWidth(std::int32_t width);
  void SetBrushForeColor(const MV_COLOR& color);
  void SetBrushBackColor(const MV_COLOR& color);
  void SetBrushPattern(std::int32_t pattern);
  void SetTextColor(const MV_COLOR& color);
  void SetTextBackColor(const MV_COLOR& color);

  const RecordList& Records() const { return m_records; }
  std::size_t RecordCount() const { return m_records.size(); }
  const VF_RECORD& Record(std::size_t i) const { return *m_records[i]; }
  double GetScale() const { return m_scale; }
  MVDPoint GetOrigin() const { return m_origin; }
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  void SetSize(double width, double height) {
    m_width = width;
    m_height = height;
  }
  const MVDRect& GetBoundingBox() const { return m_box; }
  void SetBoundingBox(const MVDRect& box) { m_box = box; }

 private:
  // Builder steps (vector_builder.cpp).
  void BeginShape();
  void EndShape();
  void BeginGroup();
  void EndGroup(bool fill, bool stroke, bool endShape);
  void CloseGroupStroked();
  void EnsureGroupAtCurrentPoint();
  std::int32_t Append(std::unique_ptr<VF_RECORD> record);
  void EraseFrom(std::size_t position);
  bool HasRecordAfterShapeBegin(std::int32_t type) const;
  template <typename R, typename Apply>
  void SetAttribute(R& value, R*& record, bool& isSet, Apply apply, bool unchanged);
  MVDPoint Map(MVDPoint p) const;

  RecordList m_records;
  double m_scale = 1.0;
  MVDPoint m_origin;
  double m_width = 0, m_height = 0;
  MVDRect m_box;  // left, top, right, bottom
  std::unique_ptr<mv::VFBuildState> m_build;  // only while building
};
