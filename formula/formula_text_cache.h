// CMVFormulaTextCache: printing the many formulas of one batch (the cells of
// a file written). Shapes made alike hold the same code in identifier form
// thousands of times; each distinct code is printed once and its text kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/mv_formula.h"

class CMVProperty;
class CMVSIOwner;

class CMVFormulaTextCache {
 public:
  // Codes past this many distinct ones are printed without being kept:
  // codes that name objects by identifier are met once each.
  static constexpr std::size_t kMaxCodes = std::size_t{1} << 16;

  // The text of `cell`'s formula, `owner` being the cell's owner, as
  // owner.GetCellFormulaText(cell) gives it.
  std::u16string TextOf(CMVSIOwner& owner, const CMVProperty& cell);

 private:
  struct Kept {
    std::vector<MVFormulaItem> code;  // in identifier form
    std::uint8_t flags;
    std::u16string text;
  };
  // Kept codes by their hash; codes that hash alike share the list.
  std::unordered_map<std::size_t, std::vector<Kept>> m_kept;
  std::unordered_set<std::size_t> m_seen;  // hashes of codes met once
  // Texts of shared codes (CMVProperty::GetSharedCode), which no cell frees
  // while a batch prints.
  std::unordered_map<const CMVFormula*, std::u16string> m_shared;
  std::size_t m_count = 0;
};
