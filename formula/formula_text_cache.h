// CMVFormulaTextCache: printing the many formulas of one batch (the cells of
// a file written). Shapes made alike hold the same code in identifier form
// thousands of times; each distinct code is printed once and its text kept.
// Codes that differ only in the objects their ShapeID-like prefixes name (a
// connector's glue formulas, one per connector end) share a pattern: the
// text of one, with the places the numbers print at, takes each later
// code's numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
  // owner.GetCellFormulaText(cell) gives it; valid until the next call.
  const std::u16string& TextOf(CMVSIOwner& owner, const CMVProperty& cell);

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
  std::u16string m_text;  // the text TextOf gave last, when no kept one
  // The object operands of the code printed, taken out while it prints.
  struct HeldObject {
    std::size_t at;
    CMVSIOwner* object;          // bound
    std::int32_t firstId, secondId;  // by identifier
  };
  std::vector<HeldObject> m_objects;

  // A code whose prefixes name objects by number, with those numbers 0, and
  // its text cut where the numbers print.
  struct Pattern {
    std::vector<MVFormulaItem> code;
    std::uint8_t flags;
    bool refused = false;  // prints otherwise than the pattern: printed every time
    std::vector<std::size_t> slots;      // the items whose numbers the text takes
    std::vector<std::u16string> pieces;  // one more than the numbers printed
    std::vector<std::size_t> order;      // the prefix each gap takes, in text order
  };
  // The text of `formula` (in identifier form) from its pattern, made from
  // it when new; false when it has no numbered prefix or no pattern serves.
  bool PatternText(CMVFormula& formula, std::uint8_t flags, std::u16string& text);
  bool MakePattern(CMVFormula& formula, Pattern& pattern, const std::u16string& text);
  std::unordered_map<std::size_t, std::vector<Pattern>> m_patterns;
  std::size_t m_patternCount = 0;
  std::vector<std::size_t> m_prefixes;   // the formula's numbered prefix items
  std::vector<std::int32_t> m_numbers;   // and their numbers
  std::unordered_set<std::size_t> m_patternsSeen;  // keys of pattern codes met once
};
