// Compiled code shared between cells. Most formulas of a drawing read only
// cells of their own object ("Width*0.5", a geometry row's "Height*0"), and
// shapes made alike hold the same few dozen of them thousands of times. Such
// code is held once, in identifier form (references by property number),
// and each cell keeps only the code, the object its references resolve on
// and its own flags; the dependency graph still links the real cells.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/mv_formula.h"

class CMVProperty;
class CMVSIOwner;

// The numbers of the placement cells (width, height, angle, pins, flips,
// local pin) and of the text frame cells a text block answers: the only
// cells an owner may answer for its whole life (IsLifelongPlacementCell in
// the source), which code shared without parameters reads.
inline bool IsPlacementNumber(std::int32_t number) { return number >= 1 && number <= 9; }
inline bool IsTextFrameNumber(std::int32_t number) { return number >= 26 && number <= 32; }

// The lifelong placement cells of one owner looked up so far, by number:
// the codes a reader binds cell after cell on one object read the same few
// (width, height, the pins), each looked up once an object instead of once
// a code. Such a cell is the owner's for its whole life, so a cell found
// stays the answer; a number without one is looked up again each time.
class LifelongCells {
 public:
  // The lifelong placement cell `owner` answers `number` with, or null. In
  // line for a cell found before on the same owner: most asks are so.
  CMVProperty* Find(CMVSIOwner& owner, std::int32_t number) {
    if (&owner == m_owner && number > 0 && static_cast<std::size_t>(number) < kNumbers) {
      const Found& found = m_found[static_cast<std::size_t>(number)];
      if (found.round == m_round) return found.cell;
    }
    return LookUp(owner, number);
  }

 private:
  static constexpr std::size_t kNumbers = 250;  // property numbers are below
  struct Found {
    std::uint32_t round = 0;  // the owner's round it was found in
    CMVProperty* cell = nullptr;
  };
  // Find for a number not found on `owner` yet, or another owner.
  CMVProperty* LookUp(CMVSIOwner& owner, std::int32_t number);
  const CMVSIOwner* m_owner = nullptr;
  std::uint32_t m_round = 0;  // a new round for each owner, so that nothing is cleared
  std::array<Found, kNumbers> m_found{};
};

// Code naming other objects (a connector's glue, "ShapeID12.Connect.X1"
// and the like, one per glued end, or a style function's reference to its
// style sheet's cell, _STYLED_LINECOLOR("Normal") on nearly every shape)
// differs from cell to cell only in the shapes and cells it names. Such
// code is held once with those operands left out, and each cell keeps them
// as its parameters: every integer, object and bound cell operand, each
// distinct value once. Putting them back gives the very bound code the
// cell compiled to.

// One interned code. Immutable while shared; freed with its last user.
class CMVSharedCode {
 public:
  // Parameters a cell may hold; code with more keeps its own items.
  static constexpr std::size_t kMaxParameters = 12;

  // The interned code of `formula`, a cell's bound code compiled on `owner`,
  // with one use taken for the caller; null when the code cannot be shared:
  // it must read only the owner's own placement or size cells, which the
  // owner holds for its whole life, and name no object, path or style.
  // The code is looked up as it stands; a copy in identifier form is made
  // only for code not interned yet.
  static const CMVSharedCode* Share(const CMVFormula& formula, CMVSIOwner& owner);
  // The interned code of `formula`, a cell's bound code that names another
  // object than its own (a path step, an object operand or a style
  // function's style sheet), with its operands as parameters, their values
  // into `parameters` (room for kMaxParameters); null when it has none or
  // too many. With `endPoints`, code reading a 1-D object's end points
  // (a connector's pin and size follow its ends) takes them as parameters
  // too: a builder that keeps the code for the next cell of its kind asks
  // so, where a code looked up for every cell would cost more than it saves.
  static const CMVSharedCode* ShareWithParameters(const CMVFormula& formula, std::uint64_t* parameters,
                                                  bool endPoints = false);
  // `like`, interned code with parameters the caller holds a use of, with
  // one use more and the parameters of `formula` into `parameters`, when it
  // is the code ShareWithParameters gives for `formula`; null otherwise. A
  // reader whose cells take the same few codes turn by turn tries the one
  // the last cell of a kind took, without hashing and looking up the code.
  static const CMVSharedCode* ShareLike(const CMVSharedCode& like, const CMVFormula& formula,
                                        std::uint64_t* parameters);
  // The interned code in identifier form whose items are those of
  // `stored`, a formula read in identifier form whose references name its
  // own object's cells by number alone and which names no object, path or
  // style: the code Share gives for its binding on an object whose lifelong
  // placement cells those are. One use; null for other code (a cell no owner holds for life).
  static const CMVSharedCode* ShareStored(const CMVFormula& stored);
  // One more use of `code`, for a caller that holds one already.
  static void AddUse(const CMVSharedCode& code);
  // Drops one use; the last frees the code.
  static void DropUse(const CMVSharedCode* code);
  // A cell's link word names code without parameters by a small number
  // in place of a record, held while the code lives: from 1, below
  // kLinkIndices; 0 when every number is taken.
  static constexpr std::size_t kLinkIndices = 512;
  // In line: every cell taking shared code asks, and nearly always the
  // code has its number already.
  static std::uint16_t LinkIndex(const CMVSharedCode& code) {
    const std::uint16_t index = code.m_linkIndex.load(std::memory_order_acquire);
    return index != 0 ? index : TakeLinkIndex(code);
  }
  // The code of a number LinkIndex gave, while a use of it is held. In
  // line: an evaluation of a cell naming its code so asks.
  static const CMVSharedCode& AtLinkIndex(std::uint16_t index) {
    return *s_linked[index].load(std::memory_order_acquire);
  }
  // Codes interned now (for tests and benchmarks).
  static std::size_t InternedCount();
  // The cells the code reads on `owner`, each once in the order its items
  // name them, paired with `owner` as a binding notes them; false when one
  // is not a lifelong placement cell of `owner`, where the code is not
  // shared (Share). With `cells`, the cells are looked up there.
  bool ReadsOn(CMVSIOwner& owner, std::vector<std::pair<CMVProperty*, CMVSIOwner*>>& reads,
               LifelongCells* cells = nullptr) const;

  // Items in identifier form, flags kUnbound and, when written so, kLocked;
  // for code with parameters, bound items with those operands left empty.
  const CMVFormula& Code() const { return *m_code; }
  // How many parameters each cell sharing the code holds: 0 for code in
  // identifier form.
  std::size_t ParameterCount() const { return m_parameters; }
  // A cell's own bound code: Code() with `parameters` put back.
  std::unique_ptr<CMVFormula> Bind(const std::uint64_t* parameters) const;
  // The bound code of a cell holding `parameters` with the cell's `flags`,
  // for code with parameters; BindInto puts it into `into`, whose room is
  // reused. RebindInto puts only the parameters and flags into an `into`
  // that BindInto or RebindInto bound from this code and nothing changed
  // since: they write every part of an operand that a binding sets.
  std::unique_ptr<CMVFormula> BoundCode(const std::uint64_t* parameters, std::uint8_t flags) const;
  void BindInto(CMVFormula& into, const std::uint64_t* parameters, std::uint8_t flags) const;
  void RebindInto(CMVFormula& into, const std::uint64_t* parameters, std::uint8_t flags) const;
  // Per item of Code(), the parameter its operand takes, kNoParameter for
  // none; null for code without parameters. An evaluation reads the
  // parameters in place through it instead of binding a copy.
  static constexpr std::uint8_t kNoParameter = 0xFF;
  const std::uint8_t* ParameterAt() const { return m_parameterAt.empty() ? nullptr : m_parameterAt.data(); }
  // Puts `parameter` into `operand`, a slot's operand of the code, as the
  // cell's bound code holds it.
  // In line: an evaluation puts one at each read of a slot.
  static void PutParameter(MVValue& operand, std::uint64_t parameter) {
    const std::int32_t aux = operand.GetAux();
    if (operand.GetTag() == MVValue::kInt) {
      operand.SetInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(parameter)));
      operand.SetAux(aux);
    } else if (operand.GetTag() == MVValue::kObject) {
      operand.SetObject(reinterpret_cast<CMVSIOwner*>(static_cast<std::uintptr_t>(parameter)));
      operand.SetAux(aux);
    } else {
      operand.SetCellRef(reinterpret_cast<CMVProperty*>(static_cast<std::uintptr_t>(parameter)), operand.GetTag(), aux);
    }
  }

  // An operand of the code that takes a parameter.
  struct Slot {
    std::uint16_t at;        // the item
    std::uint8_t parameter;  // which of the cell's parameters
  };
  CMVSharedCode(std::unique_ptr<CMVFormula> code, std::size_t hash);
  CMVSharedCode(std::unique_ptr<CMVFormula> code, std::size_t hash, std::vector<Slot> slots, std::size_t parameters);
  std::size_t Hash() const { return m_hash; }
  const std::vector<Slot>& Slots() const { return m_slots; }
  // A number no other code of the process has or had, from 1: a copy
  // bound from the code knows it by this, where its address may be a
  // later code's.
  std::uint64_t Serial() const { return m_serial; }

 private:
  std::unique_ptr<CMVFormula> m_code;
  std::size_t m_hash;
  std::vector<Slot> m_slots;
  std::size_t m_parameters = 0;
  std::vector<std::uint8_t> m_parameterAt;
  // The numbers the code's references name, each once in item order: what
  // ReadsOn resolves for every cell taking the code, without a pass over
  // the items.
  std::vector<std::int32_t> m_readNumbers;
  // Every cell sharing the code holds one use, an evaluation of it one
  // more. The library index builder interns on a thread of its own: a use
  // is taken or given up without the table's lock, except the last, which
  // is given up under it, as Share takes its uses, so that a code found in
  // the table is never one being freed.
  std::atomic<std::uint32_t> m_uses = 1;
  std::atomic<std::uint16_t> m_linkIndex = 0;  // see LinkIndex; set once, under the table's lock
  std::uint64_t m_serial;

  // LinkIndex for code without a number yet: one taken under the table's lock.
  static std::uint16_t TakeLinkIndex(const CMVSharedCode& code);
  // The codes by link index; read without the lock by cells holding a use.
  static std::array<std::atomic<const CMVSharedCode*>, kLinkIndices> s_linked;
};

// The parameters of a cell sharing code with parameters, when its link
// word names the code in place (CMVLinkProperty): a block of their own,
// which cells holding the same values share. A connector's x and y glue
// formulas take the same target, cells and objects in codes that differ in
// one function. Immutable while shared; freed with its last user.
class alignas(std::uint64_t) CMVSharedParameters {
 public:
  // A new block holding the `count` `values` (count >= 1), one use for
  // the caller.
  static CMVSharedParameters* Make(const std::uint64_t* values, std::size_t count);
  // Whether the block holds these values.
  bool Holds(const std::uint64_t* values, std::size_t count) const {
    if (count != m_count) return false;
    const std::uint64_t* held = Values();
    for (std::size_t k = 0; k < count; ++k)
      if (held[k] != values[k]) return false;
    return true;
  }
  // One more use, for a caller that holds one already.
  static void AddUse(CMVSharedParameters& block) { block.m_uses.fetch_add(1, std::memory_order_relaxed); }
  // Drops one use; the last frees the block.
  static void DropUse(CMVSharedParameters* block);
  const std::uint64_t* Values() const { return reinterpret_cast<const std::uint64_t*>(this + 1); }
  std::size_t Count() const { return m_count; }

 private:
  explicit CMVSharedParameters(std::uint32_t count) : m_count(count) {}
  std::atomic<std::uint32_t> m_uses = 1;
  std::uint32_t m_count;
};
static_assert(sizeof(CMVSharedParameters) == sizeof(std::uint64_t), "the values follow an 8-byte head");

// A cell's formula whose code is shared, where the cell's link word cannot
// name the code in place (CMVLinkProperty): the code, then the object its
// references resolve on for code without parameters, else the parameters.
// The cell's flags stay in its link word.
struct CMVSharedFormula {
  const CMVSharedCode* code;

  // A record in one block with `owner` or code.ParameterCount()
  // `parameters` after it; it holds the use the caller took of `code`.
  static CMVSharedFormula* Make(const CMVSharedCode& code, CMVSIOwner& owner, const std::uint64_t* parameters);
  // A copy taking a use of its own.
  static CMVSharedFormula* MakeCopy(const CMVSharedFormula& record);
  // Gives up the record's use and frees it.
  static void Free(CMVSharedFormula* record);
  // The object the references resolve on, as compiled; for code without
  // parameters only.
  CMVSIOwner* Owner() const { return *reinterpret_cast<CMVSIOwner* const*>(this + 1); }
  const std::uint64_t* Parameters() const { return reinterpret_cast<const std::uint64_t*>(this + 1); }
};
static_assert(sizeof(CMVSharedFormula) % alignof(std::uint64_t) == 0, "parameters follow the record");
