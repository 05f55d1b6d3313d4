// A file's formulas that read only their own object's placement cells are
// stored as the same few codes on every object ("Width*0.5" and the like),
// and binding each one ends in the code it was written from, shared. The
// first binding of a code shows that; the later cells storing it take the
// shared code straight.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/shared_formula.h"
#include "core/stored_forms.h"
#include "platform/base/byte_stream.h"

class CMVDependencyGraph;
class CMVLinkProperty;
class IMVFormulaCompiler;
class CMVProperty;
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
  // A cell holding code taken as read on `owner` settles as the cell
  // storing the same items would: when the code's first binding shared
  // this very code with the cell's flags, the cell keeps it; otherwise it
  // binds the formula the items read into.
  // `next`, the cell of `owner` bound right after (null for none): when
  // its stored items are this cell's but for opcodes that bind alike (an
  // end's x and y glue), it takes this cell's references and parameters
  // with the code its number took before, without a binding of its own.
  void Bind(CMVSIOwner& owner, CMVProperty* cell, int number, CMVProperty* next = nullptr);
  // How many cells took a shared code straight, and how many of them as
  // read (for tests).
  std::size_t TakenCount() const { return m_taken; }
  std::size_t TakenAsReadCount() const { return m_takenAsRead; }
  // How many cells took the binding of the cell before them (for tests).
  std::size_t TakenFromBeforeCount() const { return m_takenFromBefore; }
  // How many cells bound as ever as the last of their number whose code
  // did not share, without their items looked up (for tests).
  std::size_t RefusedAgainCount() const { return m_refusedAgain; }

  // Reading (FormulaCellWatch::RepeatedCode and CodeRead): a formula of
  // code that may share, stored with the bytes of one read before, is read
  // as that code interned, for Bind to settle.
  const CMVSharedCode* RepeatedCode(LeReader& in, std::int32_t version, std::uint8_t flags, std::int32_t count);
  void CodeRead(LeReader& in, std::int32_t version, std::size_t from, std::uint8_t flags, const CMVFormula& formula);
  // Reading (FormulaCellWatch::RepeatedItems): a formula stored with the
  // bytes of one read before but for its integer fields (a glued end's
  // shape identifiers, see StoredItemsLayout) is read as that one's items
  // with its own integers, into `formula`, as decoding the bytes reads it.
  bool RepeatedItems(LeReader& in, std::int32_t version, std::uint8_t flags, std::int32_t count, CMVFormula& formula);
  // How many formulas were read so (for tests).
  std::size_t RepeatedItemsCount() const { return m_repeatedItems; }

 private:
  // A code kept with the flags its cells had when bound (one use held).
  struct Entry {
    std::uint8_t flags;
    const CMVSharedCode* code;
  };
  static std::size_t KeyOf(std::size_t codeHash, std::uint8_t flags);
  // The rest of binding for a cell given shared code with `flags`, whose
  // reads on `owner` m_reads holds.
  void Settle(CMVSIOwner& owner, CMVProperty* cell, int number, std::uint8_t flags);
  // owner.BindStoredFormula(cell, number) with the code the last cell of
  // `number` shared tried first (m_likeByNumber), which the cell's code then
  // becomes.
  // The cell bound last by BindLikeBefore, on `owner`, whose binding
  // `next`, the cell bound after it, may take while it holds `formula`
  // (Bind's `next`).
  struct BoundBefore {
    const CMVSIOwner* owner = nullptr;
    const CMVLinkProperty* cell = nullptr;
    const CMVProperty* next = nullptr;
    const CMVFormula* formula = nullptr;
  };
  void BindLikeBefore(CMVSIOwner& owner, CMVLinkProperty& cell, const CMVFormula& formula, int number,
                      CMVProperty* next, const BoundBefore& before);
  // The formula of `next` when it holds stored items of its own that are
  // those of `formula` but for opcodes binding alike; null otherwise.
  static const CMVFormula* BindsLike(const CMVFormula& formula, const CMVProperty* next,
                                     const IMVFormulaCompiler& compiler);
  // `cell` bound as the cell before, `before`, left its formula: its
  // stored items bind alike (BindsLike), the binding shares code with
  // parameters and `like`, the code the last cell of `number` took, is
  // that code with the cell's opcodes. The cell holds the parameters in
  // the block of `before`. False, nothing done, otherwise.
  bool TakeBindingBefore(CMVSIOwner& owner, CMVLinkProperty& cell, int number, const CMVLinkProperty& before,
                         const CMVSharedCode* like, const IMVFormulaCompiler& compiler);
  // Whether `like` is `code` with other opcodes where items hold no
  // operand, and the same slots: the pairs found so are kept (m_alike).
  bool SameButOpcodes(const CMVSharedCode& code, const CMVSharedCode& like);
  template <class Form>
  struct HeadForms;
  struct ItemsForm;
  // Keeps the bytes from `from` to where `in` stands, which read into
  // `formula` with `flags`, for RepeatedItems: the head they were added
  // to, last, or null when not kept.
  HeadForms<ItemsForm>* KeepItemsForm(LeReader& in, std::size_t from, std::uint8_t flags, const CMVFormula& formula);
  // Whether the first binding of `code` with `flags` shared that very code.
  // In line: every cell holding code as read asks.
  bool Shares(const CMVSharedCode* code, std::uint8_t flags) const {
    const std::uint64_t key = ShareKey(*code, flags);
    const ShareSlot& slot = m_shareSlots[SlotOf(key)];
    if (slot.key == key) return true;
    return slot.crowded && m_shares.contains(key);
  }

  // The stored bytes of a formula's items read first, with the formula
  // until it is met again and interned.
  struct StoredForm {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<CMVFormula> items;
    const CMVSharedCode* code = nullptr;  // one use held; null once refused
    std::size_t next = 0;                 // the form of its head met right after it last
    // The items form kept from the same bytes, by its head and place there
    // (null head: none), which a refused code's formula is read as.
    HeadForms<ItemsForm>* itemsHead = nullptr;
    std::size_t itemsAt = 0;
  };
  // The forms of one head with the one met last: an object's formulas of
  // one head come in the same order object after object, so the form met
  // after that one last time is tried first.
  template <class Form>
  struct HeadForms {
    std::vector<Form> forms;
    std::size_t last = 0;
  };
  // Tries `head`'s forms with `matches` in that order, wrapping round, to
  // the first it accepts, which is returned (null for none). At most one
  // form matches a formula's bytes, so the order changes the tries only.
  template <class Form, class Matches>
  static Form* FirstMatch(HeadForms<Form>& head, Matches matches);
  // Notes that `head`'s form at `i` was met, for FirstMatch's next try.
  template <class Form>
  static Form& Met(HeadForms<Form>& head, std::size_t i);
  // A few forms a stored flag byte and item count: the bytes a formula
  // holding them is compared with.
  static constexpr std::size_t kFormsPerHead = 8;

  std::unordered_multimap<std::size_t, Entry> m_entries;
  // Keys whose first binding did not share its code: their cells bind as
  // ever (another code with the same key only misses the shortcut).
  std::unordered_set<std::size_t> m_refused;
  // By property number, the last items and flags met whose key was
  // refused: a connector's size and pin cells store the same few, and the
  // next cell of the number holding them binds as ever without its items
  // hashed and looked up.
  struct Refused {
    CMVFormula items;
    std::uint8_t flags = 0;
    bool held = false;
    bool own = false;  // nothing shares their bound code (their binding not tried for it)
  };
  std::vector<Refused> m_refusedByNumber;  // kNumberLimit once used
  std::size_t m_refusedAgain = 0;
  // The entry of `number` in m_refusedByNumber; null for numbers outside it.
  Refused* RefusedOf(int number);
  // Holds the items of `stored`, with `flags`, in `refused` (when not null).
  static void HoldRefused(Refused* refused, const CMVFormula& stored, std::uint8_t flags);
  // The entries' codes with their flags (ShareKey), for cells holding code
  // as read: one probe where a code's flags were walked.
  static std::uint64_t ShareKey(const CMVSharedCode& code, std::uint8_t flags) {
    return code.Serial() << 8 | flags;
  }
  std::unordered_set<std::uint64_t> m_shares;
  // m_shares by a few bits of each key, so that most cells holding code as
  // read are answered without hashing: a slot holds the first key met for
  // it, and is crowded once another key came; only a crowded slot that
  // holds another key asks m_shares.
  struct ShareSlot {
    std::uint64_t key = 0;  // 0: none (a code's serial is from 1)
    bool crowded = false;
  };
  static constexpr std::size_t kShareSlots = 256;
  std::array<ShareSlot, kShareSlots> m_shareSlots{};
  static std::size_t SlotOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 56) % kShareSlots;
  }
  void NoteShares(std::uint64_t key);
  CMVFormula m_stored;                                      // the items of the code being tried
  std::vector<std::pair<CMVProperty*, CMVSIOwner*>> m_reads;  // what the shared code reads on the owner
  LifelongCells m_cells;  // the owner's cells the codes read, looked up once
  // The graph of the owner settled last: an object's cells settle one
  // after another, and asking the owner walks to its document each time.
  const CMVSIOwner* m_graphOf = nullptr;
  CMVDependencyGraph* m_graph = nullptr;
  std::size_t m_taken = 0;
  std::size_t m_takenAsRead = 0;
  std::unordered_map<std::uint64_t, HeadForms<StoredForm>> m_forms;  // by flag byte and item count
  // The bytes of a formula read first, its items and where its integer
  // fields lie; the same few codes with other shapes named make most of a
  // drawing's formulas that do not share.
  struct ItemsForm {
    std::vector<std::uint8_t> bytes;
    std::vector<StoredIntField> fields;
    std::vector<std::uint8_t> mask;  // 0xFF for each byte but the fields', which are 0
    CMVFormula items;
    std::size_t next = 0;  // as StoredForm::next
  };
  std::unordered_map<std::uint64_t, HeadForms<ItemsForm>> m_itemsForms;  // by flag byte and item count
  std::size_t m_repeatedItems = 0;
  // By property number, the code with parameters the last cell of that
  // number bound to (one use held): a connector's glue cells take the same
  // few codes connector after connector, and the next cell of the number
  // tries that one first (CMVLinkProperty::ShareFormula's `like`).
  std::vector<const CMVSharedCode*> m_likeByNumber;  // kNumberLimit once used
  BoundBefore m_before;
  // Serials of codes found SameButOpcodes: the first's, the second's. A
  // drawing's glue takes a few such pairs; past kAlikeKept they are
  // compared each time.
  static constexpr std::size_t kAlikeKept = 32;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_alike;
  std::size_t m_takenFromBefore = 0;
  std::int32_t m_formsVersion = 0;  // the streams' version the forms were read in (0: none yet)
  bool m_formMet = false;  // the last RepeatedCode matched a form, refused
  // The items form of the refused form the last RepeatedCode met, with the
  // reader and offset its bytes start at, for RepeatedItems to take without
  // matching the bytes again (null head: none).
  struct MetItems {
    HeadForms<ItemsForm>* head = nullptr;
    std::size_t at = 0;
    const LeReader* in = nullptr;
    std::size_t offset = 0;
  };
  MetItems m_metItems;
};

}  // namespace mv
