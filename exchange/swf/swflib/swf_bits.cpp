#include "exchange/swf/swflib/swf_bits.h"

#include <algorithm>
#include <cassert>

namespace swf {

int SignedBits(std::int64_t value) {
  if (value == 0) return 0;
  std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(~value) : static_cast<std::uint64_t>(value);
  return UnsignedBits(magnitude) + 1;
}

int UnsignedBits(std::uint64_t value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

void BitWriter::UB(std::uint32_t value, int bits) {
  assert(bits >= 0 && bits <= 32 && "bit field wider than 32 bits");
  for (int i = bits - 1; i >= 0; --i) {
    m_pending = static_cast<std::uint8_t>(m_pending | (((value >> i) & 1u) << (7 - m_pendingBits)));
    if (++m_pendingBits == 8) {
      m_bytes.push_back(m_pending);
      m_pending = 0;
      m_pendingBits = 0;
    }
  }
}

void BitWriter::SB(std::int32_t value, int bits) {
  assert((bits >= SignedBits(value)) && "signed value wider than its field");
  UB(static_cast<std::uint32_t>(value), bits);
}

void BitWriter::Align() {
  if (m_pendingBits == 0) return;
  m_bytes.push_back(m_pending);
  m_pending = 0;
  m_pendingBits = 0;
}

void BitWriter::U8(std::uint8_t value) {
  Align();
  m_bytes.push_back(value);
}

void BitWriter::U16(std::uint16_t value) {
  Align();
  m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void BitWriter::U32(std::uint32_t value) {
  U16(static_cast<std::uint16_t>(value & 0xFFFF));
  U16(static_cast<std::uint16_t>(value >> 16));
}

void BitWriter::Bytes(const std::uint8_t* data, std::size_t size) {
  Align();
  m_bytes.insert(m_bytes.end(), data, data + size);
}

void BitWriter::String(std::string_view text) {
  Align();
  for (char c : text) {
    if (c == '\0') break;  // a NUL would end the text early for every reader
    m_bytes.push_back(static_cast<std::uint8_t>(c));
  }
  m_bytes.push_back(0);
}

const std::vector<std::uint8_t>& BitWriter::Data() {
  Align();
  return m_bytes;
}

void WriteRect(BitWriter& out, const Rect& rect) {
  const int bits = std::max({1, SignedBits(rect.xmin), SignedBits(rect.xmax), SignedBits(rect.ymin),
                             SignedBits(rect.ymax)});
  out.Align();
  out.UB(static_cast<std::uint32_t>(bits), 5);
  out.SB(rect.xmin, bits);
  out.SB(rect.xmax, bits);
  out.SB(rect.ymin, bits);
  out.SB(rect.ymax, bits);
  out.Align();
}

void WriteMatrix(BitWriter& out, const Matrix& m) {
  out.Align();
  out.UB(m.hasScale ? 1 : 0, 1);
  if (m.hasScale) {
    const int bits = std::max({1, SignedBits(m.scaleX), SignedBits(m.scaleY)});
    out.UB(static_cast<std::uint32_t>(bits), 5);
    out.SB(m.scaleX, bits);
    out.SB(m.scaleY, bits);
  }
  out.UB(m.hasRotate ? 1 : 0, 1);
  if (m.hasRotate) {
    const int bits = std::max({1, SignedBits(m.rotateSkew0), SignedBits(m.rotateSkew1)});
    out.UB(static_cast<std::uint32_t>(bits), 5);
    out.SB(m.rotateSkew0, bits);
    out.SB(m.rotateSkew1, bits);
  }
  const int bits = std::max(SignedBits(m.translateX), SignedBits(m.translateY));
  out.UB(static_cast<std::uint32_t>(bits), 5);
  out.SB(m.translateX, bits);
  out.SB(m.translateY, bits);
  out.Align();
}

void WriteCxForm(BitWriter& out, const CxFormWithAlpha& cx) {
  int bits = 0;
  for (int i = 0; i < 4; ++i) {
    if (cx.hasMult) bits = std::max(bits, SignedBits(cx.mult[i]));
    if (cx.hasAdd) bits = std::max(bits, SignedBits(cx.add[i]));
  }
  out.Align();
  out.UB(cx.hasAdd ? 1 : 0, 1);
  out.UB(cx.hasMult ? 1 : 0, 1);
  out.UB(static_cast<std::uint32_t>(bits), 4);
  if (cx.hasMult)
    for (int i = 0; i < 4; ++i) out.SB(cx.mult[i], bits);
  if (cx.hasAdd)
    for (int i = 0; i < 4; ++i) out.SB(cx.add[i], bits);
  out.Align();
}

void WriteRgba(BitWriter& out, Rgba color) {
  out.U8(color.r);
  out.U8(color.g);
  out.U8(color.b);
  out.U8(color.a);
}

void WriteTagHeader(BitWriter& out, std::uint16_t code, std::uint32_t length, bool forceLong) {
  if (!forceLong && length < 63) {
    out.U16(static_cast<std::uint16_t>((code << 6) | length));
  } else {
    out.U16(static_cast<std::uint16_t>((code << 6) | 63));
    out.U32(length);
  }
}

void WriteTag(BitWriter& out, std::uint16_t code, const std::vector<std::uint8_t>& body, bool forceLong) {
  WriteTagHeader(out, code, static_cast<std::uint32_t>(body.size()), forceLong);
  out.Bytes(body);
}

}  // namespace swf
