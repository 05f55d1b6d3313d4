// Bit-level writer of the SWF file format and its packed records: RECT,
// MATRIX, CXFORMWITHALPHA and RGBA. Multi-byte integers are little-endian;
// bit fields run from the most significant bit of each byte, and every
// byte-sized write first aligns to the next whole byte.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace swf {

// Bits a signed value needs in two's complement (0 needs none).
int SignedBits(std::int64_t value);
// Bits an unsigned value needs.
int UnsignedBits(std::uint64_t value);

class BitWriter {
 public:
  void UB(std::uint32_t value, int bits);
  void SB(std::int32_t value, int bits);
  void Align();
  void U8(std::uint8_t value);
  void U16(std::uint16_t value);
  void S16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
  void U32(std::uint32_t value);
  void Bytes(const std::uint8_t* data, std::size_t size);
  void Bytes(const std::vector<std::uint8_t>& data) { Bytes(data.data(), data.size()); }
  // The text and its terminating NUL.
  void String(std::string_view text);

  // The bytes so far; a partly written byte is padded with zero bits.
  const std::vector<std::uint8_t>& Data();
  std::size_t Size() { return Data().size(); }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint8_t m_pending = 0;  // bits of the byte being filled, from the top
  int m_pendingBits = 0;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// Twips; written with one field width for all four.
struct Rect {
  std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool operator==(const Rect&) const = default;
};

// Scale and rotate-skew values are 16.16 fixed point, translation twips.
struct Matrix {
  bool hasScale = false;
  std::int32_t scaleX = 65536, scaleY = 65536;
  bool hasRotate = false;
  std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;
  std::int32_t translateX = 0, translateY = 0;

  static Matrix Translation(std::int32_t x, std::int32_t y) {
    Matrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
  }
};

// Terms in the order red, green, blue, alpha; multiply terms are 8.8.
struct CxFormWithAlpha {
  bool hasMult = false, hasAdd = false;
  std::int32_t mult[4] = {256, 256, 256, 256};
  std::int32_t add[4] = {0, 0, 0, 0};
};

void WriteRect(BitWriter& out, const Rect& rect);
void WriteMatrix(BitWriter& out, const Matrix& matrix);
void WriteCxForm(BitWriter& out, const CxFormWithAlpha& cx);
void WriteRgba(BitWriter& out, Rgba color);

// A tag: the short header (code and length under 63) or the long one
// (length field 63 and a 32-bit length).
void WriteTagHeader(BitWriter& out, std::uint16_t code, std::uint32_t length, bool forceLong);
void WriteTag(BitWriter& out, std::uint16_t code, const std::vector<std::uint8_t>& body, bool forceLong = false);

}  // namespace swf
