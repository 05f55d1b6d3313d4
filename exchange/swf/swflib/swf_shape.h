// Shapes: fill and line styles, shape records and the DefineShape3 tag;
// also the bare SHAPE of a font glyph.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/swf/swflib/swf_tag.h"

namespace swf {

enum FillType : std::uint8_t {
  kFillSolid = 0x00,
  kFillLinearGradient = 0x10,
  kFillRadialGradient = 0x12,
  kFillRepeatingBitmap = 0x40,
};

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba color;
};

struct FillStyle {
  std::uint8_t type = kFillSolid;
  Rgba color;                          // solid
  Matrix matrix;                       // gradients and bitmaps
  std::vector<GradientStop> gradient;  // at most 8 stops in version 5
  std::uint16_t bitmapId = 0;

  static FillStyle Solid(Rgba color) {
    FillStyle f;
    f.color = color;
    return f;
  }
  static FillStyle Bitmap(std::uint16_t id, const Matrix& matrix) {
    FillStyle f;
    f.type = kFillRepeatingBitmap;
    f.bitmapId = id;
    f.matrix = matrix;
    return f;
  }
};

struct LineStyle {
  std::uint16_t width = 0;  // twips
  Rgba color;
};

// One record; the ENDSHAPERECORD is written by the shape itself.
struct ShapeRecord {
  enum Kind : std::uint8_t { kStyleChange, kStraight, kCurved } kind = kStyleChange;
  // Style change: which fields are present, and their values (style
  // indexes are 1-based, 0 selects none).
  bool moveTo = false, hasFill0 = false, hasFill1 = false, hasLine = false;
  std::int32_t moveX = 0, moveY = 0;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  // Edges: the straight delta, or the control and anchor deltas.
  std::int32_t dx = 0, dy = 0, anchorX = 0, anchorY = 0;
};

// Records of a shape and what they need to be written.
class ShapeRecords {
 public:
  void MoveTo(std::int32_t x, std::int32_t y);
  // A style change with any of the style fields, moving when `move`.
  void StyleChange(const ShapeRecord& record) { m_records.push_back(record); }
  // Edges that no field can hold are split into equal parts.
  void Line(std::int32_t dx, std::int32_t dy);
  void Curve(std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay);
  const std::vector<ShapeRecord>& Records() const { return m_records; }
  bool Empty() const { return m_records.empty(); }

  // The records and the ENDSHAPERECORD, byte-aligned at the end.
  void Write(BitWriter& out, int fillBits, int lineBits) const;

 private:
  std::vector<ShapeRecord> m_records;
};

// The SHAPE of a glyph: one fill bit and no line bits before its records.
void WriteGlyphShape(BitWriter& out, const ShapeRecords& records);

class DefineShape3 : public DefinitionTag {
 public:
  DefineShape3(std::uint16_t id, const Rect& bounds) : DefinitionTag(id), m_bounds(bounds) {}
  // 1-based index of the new style.
  std::uint32_t AddFillStyle(const FillStyle& fill);
  std::uint32_t AddLineStyle(const LineStyle& line);
  ShapeRecords& Records() { return m_records; }
  const ShapeRecords& Records() const { return m_records; }
  const Rect& Bounds() const { return m_bounds; }
  const std::vector<FillStyle>& FillStyles() const { return m_fills; }
  const std::vector<LineStyle>& LineStyles() const { return m_lines; }

  void Write(BitWriter& out) const override;

 private:
  Rect m_bounds;
  std::vector<FillStyle> m_fills;
  std::vector<LineStyle> m_lines;
  ShapeRecords m_records;
};

}  // namespace swf
