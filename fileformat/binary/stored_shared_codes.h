// A file's formulas that read only their own object's placement cells are
// stored as the same few codes on every object ("Width*0.5" and the like),
// and binding each one ends in the code it was written from, shared. The
// first binding of a code shows that; the later cells storing it take the
// shared code straight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/mv_formula.h"

class CMVProperty;
class CMVSharedCode;
class CMVSIOwner;

namespace mv {

class StoredSharedCodes {
 public:
  StoredSharedCodes() = default;
  ~StoredSharedCodes();
  StoredSharedCodes(const StoredSharedCodes&) = delete;
  StoredSharedCodes& operator=(const StoredSharedCodes&) = delete;

  // Brings the formula `cell` read in identifier form to life as
  // owner.BindStoredFormula(cell, number) does. A code and flags met before
  // whose binding shared the code, its references the cells the shared
  // code reads on `owner`, is set as that shared code: the same flags,
  // owner call and graph links, without binding and sharing a copy.
  void Bind(CMVSIOwner& owner, CMVProperty* cell, int number);
  // How many cells took a shared code straight (for tests).
  std::size_t TakenCount() const { return m_taken; }

 private:
  // A code kept with the flags its cells had when bound (one use held).
  struct Entry {
    std::uint8_t flags;
    const CMVSharedCode* code;
  };
  static std::size_t KeyOf(std::size_t codeHash, std::uint8_t flags);

  std::unordered_multimap<std::size_t, Entry> m_entries;
  // Keys whose first binding did not share its code: their cells bind as
  // ever (another code with the same key only misses the shortcut).
  std::unordered_set<std::size_t> m_refused;
  CMVFormula m_stored;                                      // the items of the code being tried
  std::vector<std::pair<CMVProperty*, CMVSIOwner*>> m_reads;  // what the shared code reads on the owner
  std::size_t m_taken = 0;
};

}  // namespace mv
