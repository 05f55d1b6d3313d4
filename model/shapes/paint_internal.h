// Helpers shared by the paint object's source files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "platform/base/result.h"

class CMVCommonObj;
class CMVProperty;

// Undo command of the double-click behaviour cell.
inline constexpr int kDblClickCommand = 119;

namespace mv {

struct HandleHit;

// Whether `cell` lies inside `group`: every cell of a moved shape passes
// the change tests, nearly all of them outside the groups asked about, and
// one test of the address spares comparing it with each group's cells.
template <class Group>
bool InGroup(const CMVProperty* cell, const Group& group) {
  const auto* at = reinterpret_cast<const std::byte*>(cell);
  const auto* begin = reinterpret_cast<const std::byte*>(&group);
  return !std::less<>{}(at, begin) && std::less<>{}(at, begin + sizeof(Group));
}

// The side point, else the centre, of a `width` x `height` frame that lies
// near the local point `p`, as the side-point hit test answers them; false
// when none does. Geometry only: the caller asks about the layer.
bool FindSidePoint(const MVDPoint& p, double width, double height, const MVDPoint& tolerance, HandleHit& hit);

// printf-style formula text (numbers as "%f" and "%d" print them), cut at
// 511 characters.
template <typename... Args>
std::u16string PrintfText(const char* pattern, Args... args) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
  if (n < 0) return {};
  return std::u16string(buffer, buffer + std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// The row at a 0-based index; null out of range.
template <typename Rows>
auto* RowAt(const Rows& rows, int index) {
  return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(index)].get() : nullptr;
}

// Reads a block of cells an object makes on the first write: into the
// object's block when it has one; else into a spare block, which becomes the
// object's unless it holds the defaults only, and then stays, as it was, for
// the next object read (no block is made and freed for every object).
template <class Block, class Read, class IsDefault>
Status ReadLazyBlock(std::unique_ptr<Block>& block, Read read, IsDefault isDefault) {
  if (block) return read(*block);
  thread_local std::unique_ptr<Block> spare;
  if (!spare) spare = std::make_unique<Block>();
  Status s = read(*spare);
  if (!s.ok() || !isDefault(*spare)) block = std::move(spare);
  return s;
}

// A copied cell keeps its original's compiled formula, whose references
// still lead to the original's cells, which the copy cannot find. The copy's
// bound formulas are put in identifier form through `source` (a formula that
// does not read the source's cells stays as it is); answers the copy's
// cells.
std::vector<std::pair<CMVProperty*, int>> UnbindFormulasThrough(CMVCommonObj& copy, CMVCommonObj& source);
// Compiles the formulas among `cells` still in identifier form, those the
// object's own recompilation does not cover.
void RecompileUnboundFormulas(CMVCommonObj& copy, const std::vector<std::pair<CMVProperty*, int>>& cells);

}  // namespace mv
