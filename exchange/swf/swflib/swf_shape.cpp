#include "exchange/swf/swflib/swf_shape.h"

#include <algorithm>
#include <cstdlib>

namespace swf {

namespace {

// Edge deltas take at most 17 bits (a 4-bit field holding the width - 2).
constexpr std::int32_t kLargestDelta = 65535;

void WriteStyleArrayCount(BitWriter& out, std::size_t count) {
  if (count < 0xFF) {
    out.U8(static_cast<std::uint8_t>(count));
  } else {
    out.U8(0xFF);
    out.U16(static_cast<std::uint16_t>(count));
  }
}

void WriteFillStyle(BitWriter& out, const FillStyle& fill) {
  out.U8(fill.type);
  switch (fill.type) {
    case kFillSolid:
      WriteRgba(out, fill.color);
      break;
    case kFillLinearGradient:
    case kFillRadialGradient:
      WriteMatrix(out, fill.matrix);
      out.U8(static_cast<std::uint8_t>(std::min<std::size_t>(fill.gradient.size(), 8)));
      for (std::size_t i = 0; i < fill.gradient.size() && i < 8; ++i) {
        out.U8(fill.gradient[i].ratio);
        WriteRgba(out, fill.gradient[i].color);
      }
      break;
    default:
      out.U16(fill.bitmapId);
      WriteMatrix(out, fill.matrix);
      break;
  }
}

}  // namespace

void ShapeRecords::MoveTo(std::int32_t x, std::int32_t y) {
  ShapeRecord r;
  r.moveTo = true;
  r.moveX = x;
  r.moveY = y;
  m_records.push_back(r);
}

void ShapeRecords::Line(std::int32_t dx, std::int32_t dy) {
  const std::int32_t largest = std::max(std::abs(dx), std::abs(dy));
  const std::int32_t parts = largest > kLargestDelta ? largest / kLargestDelta + 1 : 1;
  std::int32_t doneX = 0, doneY = 0;
  for (std::int32_t k = 1; k <= parts; ++k) {
    // Each part ends on the rounded k-th point, so the parts add up exactly.
    const auto x = static_cast<std::int32_t>(static_cast<std::int64_t>(dx) * k / parts);
    const auto y = static_cast<std::int32_t>(static_cast<std::int64_t>(dy) * k / parts);
    ShapeRecord r;
    r.kind = ShapeRecord::kStraight;
    r.dx = x - doneX;
    r.dy = y - doneY;
    m_records.push_back(r);
    doneX = x;
    doneY = y;
  }
}

void ShapeRecords::Curve(std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay) {
  if (std::max({std::abs(cx), std::abs(cy), std::abs(ax), std::abs(ay)}) > kLargestDelta) {
    // Too long for one record: the chord through the control point.
    Line(cx, cy);
    Line(ax, ay);
    return;
  }
  ShapeRecord r;
  r.kind = ShapeRecord::kCurved;
  r.dx = cx;
  r.dy = cy;
  r.anchorX = ax;
  r.anchorY = ay;
  m_records.push_back(r);
}

void ShapeRecords::Write(BitWriter& out, int fillBits, int lineBits) const {
  for (const ShapeRecord& r : m_records) {
    switch (r.kind) {
      case ShapeRecord::kStyleChange: {
        out.UB(0, 1);
        out.UB(0, 1);  // StateNewStyles
        out.UB(r.hasLine ? 1 : 0, 1);
        out.UB(r.hasFill1 ? 1 : 0, 1);
        out.UB(r.hasFill0 ? 1 : 0, 1);
        out.UB(r.moveTo ? 1 : 0, 1);
        if (r.moveTo) {
          const int bits = std::max(SignedBits(r.moveX), SignedBits(r.moveY));
          out.UB(static_cast<std::uint32_t>(bits), 5);
          out.SB(r.moveX, bits);
          out.SB(r.moveY, bits);
        }
        if (r.hasFill0) out.UB(r.fill0, fillBits);
        if (r.hasFill1) out.UB(r.fill1, fillBits);
        if (r.hasLine) out.UB(r.line, lineBits);
        break;
      }
      case ShapeRecord::kStraight: {
        out.UB(1, 1);
        out.UB(1, 1);
        const int bits = std::max({2, SignedBits(r.dx), SignedBits(r.dy)});
        out.UB(static_cast<std::uint32_t>(bits - 2), 4);
        if (r.dx != 0 && r.dy != 0) {
          out.UB(1, 1);  // GeneralLineFlag
          out.SB(r.dx, bits);
          out.SB(r.dy, bits);
        } else {
          out.UB(0, 1);
          const bool vertical = r.dx == 0;
          out.UB(vertical ? 1 : 0, 1);
          out.SB(vertical ? r.dy : r.dx, bits);
        }
        break;
      }
      case ShapeRecord::kCurved: {
        out.UB(1, 1);
        out.UB(0, 1);
        const int bits =
            std::max({2, SignedBits(r.dx), SignedBits(r.dy), SignedBits(r.anchorX), SignedBits(r.anchorY)});
        out.UB(static_cast<std::uint32_t>(bits - 2), 4);
        out.SB(r.dx, bits);
        out.SB(r.dy, bits);
        out.SB(r.anchorX, bits);
        out.SB(r.anchorY, bits);
        break;
      }
    }
  }
  out.UB(0, 6);  // ENDSHAPERECORD
  out.Align();
}

void WriteGlyphShape(BitWriter& out, const ShapeRecords& records) {
  out.UB(1, 4);
  out.UB(0, 4);
  records.Write(out, 1, 0);
}

std::uint32_t DefineShape3::AddFillStyle(const FillStyle& fill) {
  m_fills.push_back(fill);
  return static_cast<std::uint32_t>(m_fills.size());
}

std::uint32_t DefineShape3::AddLineStyle(const LineStyle& line) {
  m_lines.push_back(line);
  return static_cast<std::uint32_t>(m_lines.size());
}

void DefineShape3::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(Id());
  WriteRect(body, m_bounds);
  WriteStyleArrayCount(body, m_fills.size());
  for (const FillStyle& f : m_fills) WriteFillStyle(body, f);
  WriteStyleArrayCount(body, m_lines.size());
  for (const LineStyle& l : m_lines) {
    body.U16(l.width);
    WriteRgba(body, l.color);
  }
  const int fillBits = UnsignedBits(m_fills.size());
  const int lineBits = UnsignedBits(m_lines.size());
  body.UB(static_cast<std::uint32_t>(fillBits), 4);
  body.UB(static_cast<std::uint32_t>(lineBits), 4);
  m_records.Write(body, fillBits, lineBits);
  WriteTag(out, kTagDefineShape3, body.Data());
}

}  // namespace swf
