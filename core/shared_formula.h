// Compiled code shared between cells. Most formulas of a drawing read only
// cells of their own object ("Width*0.5", a geometry row's "Height*0"), and
// shapes made alike hold the same few dozen of them thousands of times. Such
// code is held once, in identifier form (references by property number),
// and each cell keeps only the code, the object its references resolve on
// and its own flags; the dependency graph still links the real cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/mv_formula.h"

class CMVSIOwner;

// One interned code. Immutable while shared; freed with its last user.
class CMVSharedCode {
 public:
  // The interned code equal to `code` (items in identifier form and the
  // locked flag), one use taken for the caller.
  static const CMVSharedCode* Intern(const CMVFormula& code);
  // One more use of `code`.
  static void AddUse(const CMVSharedCode& code);
  // Drops one use; the last frees the code.
  static void DropUse(const CMVSharedCode* code);
  // Codes interned now (for tests and benchmarks).
  static std::size_t InternedCount();

  // Items in identifier form; flags kUnbound and, when written so, kLocked.
  const CMVFormula& Code() const { return *m_code; }

  CMVSharedCode(std::unique_ptr<CMVFormula> code, std::size_t hash) : m_code(std::move(code)), m_hash(hash) {}
  std::size_t Hash() const { return m_hash; }

 private:
  std::unique_ptr<CMVFormula> m_code;
  std::size_t m_hash;
  std::uint32_t m_uses = 1;  // changed only under the table's lock
};

// A cell's formula whose code is shared: 24 bytes where a formula of its own
// takes its items too.
struct CMVSharedFormula {
  const CMVSharedCode* code;
  CMVSIOwner* owner;   // the object the references resolve on, as compiled
  std::uint8_t flags;  // the cell's CMVFormula flags, kUnbound never set
};

namespace mv {

// The identifier form of `formula`, a cell's bound code compiled on `owner`,
// when it can be shared: every reference is to one of the owner's own
// placement or size cells, which it holds for its whole life, and the code
// names no object, path or style. Null otherwise.
std::unique_ptr<CMVFormula> ShareableCode(const CMVFormula& formula, CMVSIOwner& owner);

}  // namespace mv
