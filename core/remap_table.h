// The record of how the numbers of an inserted fragment change when its
// tables are merged into a document (paste, library drop, import): the code
// that inserts the fragment renumbers its objects through the pairs.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace mv {

struct RemapTable {
  static constexpr std::uint8_t kFontsChanged = 0x02;
  static constexpr std::uint8_t kHyperlinksChanged = 0x04;

  std::uint8_t flags = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> fontPairs;       // (old, new)
  std::vector<std::pair<std::int32_t, std::int32_t>> hyperlinkPairs;  // (old, new)
};

}  // namespace mv
