// Helpers the server item's sources share.
#pragma once

#include <cstdint>
#include <vector>

namespace mv {

// The value's bytes, least significant first, at the end of `out`.
template <typename T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value) {
  for (std::size_t i = 0; i < sizeof value; ++i)
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

}  // namespace mv
