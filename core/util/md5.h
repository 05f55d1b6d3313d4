// MD5 message digest (RFC 1321). Used to derive identifiers from system data,
// not for security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace mv {

struct Md5Context {
  std::array<std::uint32_t, 4> state;  // A, B, C, D
  std::uint64_t bitCount;              // message length so far, in bits
  std::array<std::uint8_t, 64> buffer; // bytes of the block being filled
};

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5(std::span<const std::uint8_t> bytes);

}  // namespace mv

void MD5Init(mv::Md5Context& context);
void MD5Update(mv::Md5Context& context, const std::uint8_t* bytes, std::size_t length);
// Pads, writes the digest and wipes the context.
void MD5Final(std::uint8_t digest[16], mv::Md5Context& context);
