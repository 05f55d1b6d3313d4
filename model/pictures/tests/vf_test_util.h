// Storing and reading vector pictures through memory for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/object_stream.h"
#include "model/pictures/vector_format.h"

namespace vftest {

// A version 2 picture: header with the frame (and an extended header when
// dpi is given), then opcodes appended big-endian.
class Pict {
 public:
  Pict(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right, int dpi = 0) {
    W(0);
    for (std::int16_t v : {top, left, bottom, right}) W(std::uint16_t(v));
    W(0x0011);
    W(0x02FF);
    W(0x0C00);
    std::vector<std::uint16_t> hdr(12, 0);
    if (dpi) {
      hdr[0] = 0xFFFE;
      hdr[2] = std::uint16_t(dpi);
      hdr[6] = std::uint16_t(top);
      hdr[7] = std::uint16_t(left);
      hdr[8] = std::uint16_t(bottom);
      hdr[9] = std::uint16_t(right);
    }
    for (std::uint16_t v : hdr) W(v);
  }
  Pict& Op(std::uint16_t op, std::initializer_list<std::uint16_t> words = {}) {
    W(op);
    for (std::uint16_t v : words) W(v);
    return *this;
  }
  Pict& Bytes(std::initializer_list<std::uint8_t> bytes) {
    b.insert(b.end(), bytes);
    if (b.size() & 1) b.push_back(0);
    return *this;
  }
  std::vector<std::uint8_t> Done() {
    W(0x00FF);
    return b;
  }
  std::vector<std::uint8_t> b;

 private:
  void W(std::uint16_t v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
  }
};

inline std::vector<std::uint8_t> Store(CMVVectorFormat& vf, std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, version);
  EXPECT_TRUE(vf.Serialize(ar).ok());
  return out.Take();
}

// Reads a stored picture; the status says why it failed.
inline mv::Status Load(const std::vector<std::uint8_t>& bytes, CMVVectorFormat& vf,
                       std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeReader in(bytes);
  mv::ObjectStream ar(in, version);
  return vf.Serialize(ar);
}

inline std::vector<std::int32_t> Types(const CMVVectorFormat& vf) {
  std::vector<std::int32_t> types;
  for (const auto& r : vf.Records()) types.push_back(r->GetType());
  return types;
}

}  // namespace vftest
