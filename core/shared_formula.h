// Compiled code shared between cells. Most formulas of a drawing read only
// cells of their own object ("Width*0.5", a geometry row's "Height*0"), and
// shapes made alike hold the same few dozen of them thousands of times. Such
// code is held once, in identifier form (references by property number),
// and each cell keeps only the code, the object its references resolve on
// and its own flags; the dependency graph still links the real cells.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/mv_formula.h"

class CMVProperty;
class CMVSIOwner;

// One interned code. Immutable while shared; freed with its last user.
class CMVSharedCode {
 public:
  // The interned code of `formula`, a cell's bound code compiled on `owner`,
  // with one use taken for the caller; null when the code cannot be shared:
  // it must read only the owner's own placement or size cells, which the
  // owner holds for its whole life, and name no object, path or style.
  // The code is looked up as it stands; a copy in identifier form is made
  // only for code not interned yet.
  static const CMVSharedCode* Share(const CMVFormula& formula, CMVSIOwner& owner);
  // One more use of `code`, for a caller that holds one already.
  static void AddUse(const CMVSharedCode& code);
  // Drops one use; the last frees the code.
  static void DropUse(const CMVSharedCode* code);
  // Codes interned now (for tests and benchmarks).
  static std::size_t InternedCount();
  // The cells the code reads on `owner`, each once in the order its items
  // name them, paired with `owner` as a binding notes them; false when one
  // is not a lifelong placement cell of `owner`, where the code is not
  // shared (Share).
  bool ReadsOn(CMVSIOwner& owner, std::vector<std::pair<CMVProperty*, CMVSIOwner*>>& reads) const;

  // Items in identifier form; flags kUnbound and, when written so, kLocked.
  const CMVFormula& Code() const { return *m_code; }

  CMVSharedCode(std::unique_ptr<CMVFormula> code, std::size_t hash) : m_code(std::move(code)), m_hash(hash) {}
  std::size_t Hash() const { return m_hash; }

 private:
  std::unique_ptr<CMVFormula> m_code;
  std::size_t m_hash;
  // Every cell sharing the code holds one use, an evaluation of it one
  // more. The library index builder interns on a thread of its own: a use
  // is taken or given up without the table's lock, except the last, which
  // is given up under it, as Share takes its uses, so that a code found in
  // the table is never one being freed.
  std::atomic<std::uint32_t> m_uses = 1;
};

// A cell's formula whose code is shared: 24 bytes where a formula of its own
// takes its items too.
struct CMVSharedFormula {
  const CMVSharedCode* code;
  CMVSIOwner* owner;   // the object the references resolve on, as compiled
  std::uint8_t flags;  // the cell's CMVFormula flags, kUnbound never set
};
