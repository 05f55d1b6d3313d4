#include "core/shared_formula.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <functional>
#include <new>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/si_owner.h"

namespace {

// Whether `owner`'s cell of `number` is a placement cell it answers for
// its whole life (see IsLifelongPlacementCell), for a cell known to be it.
bool IsLifelongPlacementNumber(CMVSIOwner& owner, std::int32_t number) {
  if (IsPlacementNumber(number)) return true;
  return IsTextFrameNumber(number) && owner.AnswersWithOwnCell(number) && !owner.AnswersWithOwnCell(1);
}

// The cell `owner` answers `number` with when it is a lifelong placement
// cell, else null.
CMVProperty* LifelongCellOf(CMVSIOwner& owner, std::int32_t number) {
  CMVProperty* cell = owner.GetCell(number, 0, 0);
  return cell != nullptr && IsLifelongPlacementNumber(owner, number) ? cell : nullptr;
}

// Whether `cell`, read under `number`, is a placement cell (width, height,
// angle, pin, flips, local pin) that `owner` answers for its whole life:
// its own members, or for a text block its shape's, which holds the block.
// A text block answers the text frame names (TextWidth ...) with its own
// members. A reference to any other cell (a geometry row, an end point, a
// cell made on first write, a text block's cell answered by its shape)
// keeps bound code of its own, which finds the very cell it was compiled
// against.
bool IsLifelongPlacementCell(CMVSIOwner& owner, std::int32_t number, const CMVProperty* cell) {
  // The number first: most cells that are not are told by it, without
  // looking the cell up.
  return cell != nullptr && IsLifelongPlacementNumber(owner, number) && owner.GetCell(number, 0, 0) == cell;
}

bool IsBoundRef(const MVValue& value) {
  return value.GetTag() >= MVValue::kCellRef && value.GetTag() < MVValue::kUnboundCellRef;
}

// Whether `opcode` names an object, a path or a dependency: code holding
// one is not shared without parameters.
bool NamesOtherObject(std::uint8_t opcode) {
  return opcode == mv::op::kDependency || (opcode >= mv::op::kChild && opcode <= mv::op::kObjId) ||
         opcode == mv::op::kParent || opcode == mv::op::kQualifier;
}

// The hash of shared code in the table, mixed item by item from its bound
// or its identifier form alike: a reference counts by its bound tag and
// number.
struct CodeHash {
  std::size_t hash;
  void Mix(std::size_t v) { hash ^= v + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); }
  void MixReference(std::int16_t boundTag, std::int32_t number) {
    Mix(static_cast<std::size_t>(boundTag) << 32 | static_cast<std::uint32_t>(number));
  }
  void MixConstant(const MVValue& value) {
    MixReference(value.GetTag(), value.GetAux());
    if (const std::u16string* text = value.GetTextPtr()) {
      Mix(std::hash<std::u16string>{}(*text));
    } else {
      Mix(value.GetRaw());
    }
  }
};

// Whether `formula`, a cell's bound code compiled on `owner`, can be shared:
// every reference is to one of the owner's lifelong placement cells, and the
// code names no object, path or style. Its hash is then the hash its
// identifier form keeps in the table, taken from the bound items: a
// reference counts by its number alone.
std::optional<std::size_t> ShareableHash(const CMVFormula& formula, CMVSIOwner& owner) {
  if (formula.Size() == 0 || (formula.GetFlags() & (CMVFormula::kUnbound | CMVFormula::kSyntaxError)) != 0) {
    return std::nullopt;
  }
  CodeHash hash{formula.Size()};
  bool reads = false;
  for (const MVFormulaItem& item : formula.Items()) {
    if (NamesOtherObject(item.opcode)) return std::nullopt;
    hash.Mix(item.opcode);
    if (!item.operand) continue;
    const MVValue& value = *item.operand;
    if (value.GetTag() == MVValue::kObject || value.GetTag() >= MVValue::kUnboundCellRef) return std::nullopt;
    if (IsBoundRef(value)) {
      if (!IsLifelongPlacementCell(owner, value.GetAux(), value.GetCellRef())) return std::nullopt;
      hash.MixReference(value.GetTag(), value.GetAux());
      reads = true;
    } else {
      hash.MixConstant(value);
    }
  }
  if (!reads) return std::nullopt;
  return hash.hash;
}

// Whether `kept`, interned code, is the identifier form of `bound`, code
// ShareableHash accepted: each reference of `bound` names a single cell of
// its owner by number, which is all the identifier form holds for it (as
// UnbindReferences writes it).
bool IsIdentifierFormOf(std::span<const MVFormulaItem> kept, std::span<const MVFormulaItem> bound) {
  if (kept.size() != bound.size()) return false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const MVFormulaItem &a = kept[i], &b = bound[i];
    if (b.operand && IsBoundRef(*b.operand)) {
      const MVValue& ref = *b.operand;
      if (a.opcode != b.opcode || !a.operand || a.operand->GetTag() != ref.GetTag() + 9 ||
          a.operand->GetAux() != ref.GetAux() || a.operand->GetFirstId() != 0 || a.operand->GetSecondId() != 0) {
        return false;
      }
    } else if (!mv::SameCode(kept.subspan(i, 1), bound.subspan(i, 1))) {
      return false;
    }
  }
  return true;
}

// The identifier form of `bound` (see IsIdentifierFormOf) with `flags`.
std::unique_ptr<CMVFormula> IdentifierForm(const CMVFormula& bound, std::uint8_t flags) {
  std::unique_ptr<CMVFormula> code = CMVFormula::MakeCopy(bound);
  for (MVFormulaItem& item : code->Items()) {
    if (item.operand && IsBoundRef(*item.operand)) {
      MVValue& value = *item.operand;
      value.SetUnboundRef(0, 0, static_cast<std::int16_t>(value.GetTag() + 9), value.GetAux());
    }
  }
  code->SetFlags(flags);
  return code;
}

// Whether `value`, an operand of bound code, is one a cell sharing code
// with parameters holds as a parameter.
bool IsParameter(const MVValue& value) {
  return value.GetTag() == MVValue::kInt || value.GetTag() == MVValue::kObject || IsBoundRef(value);
}

// A parameter's value: the integer, or the object's or cell's address.
std::uint64_t ParameterOf(const MVValue& value) {
  if (value.GetTag() == MVValue::kInt) return static_cast<std::uint32_t>(value.GetInt());
  return value.GetRaw();
}

// The parameters of bound code: each operand's parameter in item order, the
// distinct values in the order met. An integer and an address alike are
// kept apart by the operand's kind.
struct ParameterForm {
  std::size_t hash = 0;
  std::size_t count = 0;  // distinct values
  std::uint64_t values[CMVSharedCode::kMaxParameters];
  bool isInt[CMVSharedCode::kMaxParameters];
  std::vector<CMVSharedCode::Slot> slots;
};

bool IsEndPointNumber(std::int32_t number) { return number >= 10 && number <= 13; }

// Whether bound `items` name another object than their own (a path step,
// an object operand or a style function, which reads its style sheet's
// cell: the reference after it; the style's name stays in the shared code)
// or, with `endPoints`, read an end point (cells no owner holds for life).
// Told before the parameter form is read: most code that is not shared
// without parameters does neither, and is not shared at all.
bool NamesObject(std::span<const MVFormulaItem> items, bool endPoints) {
  for (const MVFormulaItem& item : items) {
    if ((item.opcode >= mv::op::kChild && item.opcode <= mv::op::kObjId) || item.opcode == mv::op::kParent ||
        (item.opcode >= mv::op::kFirstStyled && item.opcode <= mv::op::kLastStyled) ||
        (item.operand && (item.operand->GetTag() == MVValue::kObject ||
                          (endPoints && IsBoundRef(*item.operand) && IsEndPointNumber(item.operand->GetAux()))))) {
      return true;
    }
  }
  return false;
}

// Reads the parameter form of `formula`; false for code that names no
// other object (nor, with `endPoints`, reads an end point), holds too many
// parameters or cannot be shared.
bool ReadParameterForm(const CMVFormula& formula, ParameterForm& form, bool endPoints) {
  const MVFormulaItems& items = formula.Items();
  if (items.empty() || items.size() > UINT16_MAX ||
      (formula.GetFlags() & (CMVFormula::kUnbound | CMVFormula::kSyntaxError)) != 0 ||
      !NamesObject(items, endPoints)) {
    return false;
  }
  std::size_t hash = items.size() ^ 0x5BD1E995u;
  const auto mix = [&hash](std::size_t v) { hash ^= v + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
  form.count = 0;
  form.slots.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MVFormulaItem& item = items[i];
    mix(item.opcode);
    if (!item.operand) continue;
    const MVValue& value = *item.operand;
    mix(static_cast<std::size_t>(value.GetTag()) << 32 | static_cast<std::uint32_t>(value.GetAux()));
    if (!IsParameter(value)) {
      if (const std::u16string* text = value.GetTextPtr()) mix(std::hash<std::u16string>{}(*text));
      else mix(value.GetRaw());
      continue;
    }
    const bool isInt = value.GetTag() == MVValue::kInt;
    const std::uint64_t parameter = ParameterOf(value);
    std::size_t k = 0;
    while (k < form.count && (form.values[k] != parameter || form.isInt[k] != isInt)) ++k;
    if (k == form.count) {
      if (form.count == CMVSharedCode::kMaxParameters) return false;
      form.values[k] = parameter;
      form.isInt[k] = isInt;
      ++form.count;
    }
    form.slots.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(k)});
    mix(k);
  }
  form.hash = hash;
  return true;
}

// Whether `kept`, code with parameters, is `bound` with the parameters of
// `form` left out.
bool IsParameterFormOf(const CMVSharedCode& kept, std::span<const MVFormulaItem> bound, const ParameterForm& form) {
  const std::span<const MVFormulaItem> items = kept.Code().Items();
  const std::vector<CMVSharedCode::Slot>& slots = kept.Slots();
  if (items.size() != bound.size() || slots.size() != form.slots.size() || kept.ParameterCount() != form.count) {
    return false;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MVFormulaItem &a = items[i], &b = bound[i];
    if (k < slots.size() && slots[k].at == i) {
      if (form.slots[k].at != i || slots[k].parameter != form.slots[k].parameter || a.opcode != b.opcode ||
          a.operand->GetTag() != b.operand->GetTag() || a.operand->GetAux() != b.operand->GetAux()) {
        return false;
      }
      ++k;
    } else if (!mv::SameCode(items.subspan(i, 1), bound.subspan(i, 1))) {
      return false;
    }
  }
  return true;
}

// Puts `parameters` into the slots of `items`, code with parameters left
// out; with null, leaves them out (empty operands of their kind).
void PutParameters(MVFormulaItems& items, const std::vector<CMVSharedCode::Slot>& slots,
                   const std::uint64_t* parameters) {
  for (const CMVSharedCode::Slot& slot : slots)
    CMVSharedCode::PutParameter(*items[slot.at].operand, parameters != nullptr ? parameters[slot.parameter] : 0);
}

// Interned codes by hash. The library index builder reads libraries on a
// thread of its own, so the table takes a lock.
struct Table {
  std::mutex lock;
  std::unordered_multimap<std::size_t, CMVSharedCode*> codes;
  std::vector<std::uint16_t> freeLinkIndices;  // given up by freed codes
  std::uint16_t nextLinkIndex = 1;
};

Table& Codes() {
  static Table* table = new Table();  // never destroyed: cells may outlive static destruction
  return *table;
}

// The kept code under `hash` with `flags` that `same` accepts, one use more;
// else the code `make` builds, kept under `hash`.
template <typename Same, typename Make>
const CMVSharedCode* FindOrKeep(std::size_t hash, std::uint8_t flags, Same same, Make make) {
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  const auto [first, last] = table.codes.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    CMVSharedCode* kept = it->second;
    if (kept->Code().GetFlags() == flags && same(*kept)) {
      CMVSharedCode::AddUse(*kept);
      return kept;
    }
  }
  CMVSharedCode* made = make();
  table.codes.emplace(hash, made);
  return made;
}

// The numbers of the references `code` holds in identifier form, each once
// in the order of its items.
std::vector<std::int32_t> ReadNumbers(const CMVFormula& code) {
  std::vector<std::int32_t> numbers;
  for (const MVFormulaItem& item : code.Items()) {
    if (!item.operand || item.operand->GetTag() < MVValue::kUnboundCellRef ||
        item.operand->GetTag() >= MVValue::kUnboundObject) {
      continue;
    }
    const std::int32_t number = item.operand->GetAux();
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace

namespace {
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

CMVSharedCode::CMVSharedCode(std::unique_ptr<CMVFormula> code, std::size_t hash)
    : m_code(std::move(code)), m_hash(hash), m_readNumbers(ReadNumbers(*m_code)), m_serial(NextSerial()) {}

CMVSharedCode::CMVSharedCode(std::unique_ptr<CMVFormula> code, std::size_t hash, std::vector<Slot> slots,
                             std::size_t parameters)
    : m_code(std::move(code)),
      m_hash(hash),
      m_slots(std::move(slots)),
      m_parameters(parameters),
      m_readNumbers(ReadNumbers(*m_code)),
      m_serial(NextSerial()) {
  if (m_slots.empty()) return;
  m_parameterAt.assign(m_code->Size(), kNoParameter);
  for (const Slot& slot : m_slots) m_parameterAt[slot.at] = slot.parameter;
}

const CMVSharedCode* CMVSharedCode::Share(const CMVFormula& formula, CMVSIOwner& owner) {
  const std::optional<std::size_t> itemsHash = ShareableHash(formula, owner);
  if (!itemsHash) return nullptr;
  // The code's own flags: a cell's other flags stay with the cell.
  const auto flags = static_cast<std::uint8_t>(CMVFormula::kUnbound | (formula.GetFlags() & CMVFormula::kLocked));
  const std::size_t hash = *itemsHash ^ flags;
  return FindOrKeep(
      hash, flags, [&](const CMVSharedCode& kept) { return IsIdentifierFormOf(kept.Code().Items(), formula.Items()); },
      [&] { return new CMVSharedCode(IdentifierForm(formula, flags), hash); });
}

const CMVSharedCode* CMVSharedCode::ShareStored(const CMVFormula& stored) {
  if (stored.Size() == 0 || (stored.GetFlags() & CMVFormula::kSyntaxError) != 0) return nullptr;
  // The hash ShareableHash takes from the bound items: a reference counts
  // by its bound tag and number.
  CodeHash hash{stored.Size()};
  bool reads = false;
  for (const MVFormulaItem& item : stored.Items()) {
    if (NamesOtherObject(item.opcode)) return nullptr;
    hash.Mix(item.opcode);
    if (!item.operand) continue;
    const MVValue& value = *item.operand;
    const std::int16_t tag = value.GetTag();
    if (tag == MVValue::kObject || tag >= MVValue::kUnboundObject || IsBoundRef(value)) return nullptr;
    if (tag >= MVValue::kUnboundCellRef) {
      if (value.GetFirstId() != 0 || value.GetSecondId() != 0) return nullptr;
      // A cell no owner holds for life (a connector's end, read by its
      // width) never shares: its cells bind code of their own.
      if (!IsPlacementNumber(value.GetAux()) && !IsTextFrameNumber(value.GetAux())) return nullptr;
      hash.MixReference(static_cast<std::int16_t>(tag - 9), value.GetAux());
      reads = true;
    } else {
      hash.MixConstant(value);
    }
  }
  if (!reads) return nullptr;
  const auto flags = static_cast<std::uint8_t>(CMVFormula::kUnbound | (stored.GetFlags() & CMVFormula::kLocked));
  const std::size_t key = hash.hash ^ flags;
  return FindOrKeep(
      key, flags, [&](const CMVSharedCode& kept) { return mv::SameCode(kept.Code().Items(), stored.Items()); },
      [&] {
        std::unique_ptr<CMVFormula> code = CMVFormula::MakeCopy(stored);
        code->SetFlags(flags);
        return new CMVSharedCode(std::move(code), key);
      });
}

const CMVSharedCode* CMVSharedCode::ShareWithParameters(const CMVFormula& formula, std::uint64_t* parameters,
                                                        bool endPoints) {
  thread_local ParameterForm form;
  if (!ReadParameterForm(formula, form, endPoints)) return nullptr;
  std::copy(form.values, form.values + form.count, parameters);
  const auto flags = static_cast<std::uint8_t>(formula.GetFlags() & CMVFormula::kLocked);
  const std::size_t hash = form.hash ^ flags;
  return FindOrKeep(
      hash, flags, [&](const CMVSharedCode& kept) { return IsParameterFormOf(kept, formula.Items(), form); },
      [&] {
        std::unique_ptr<CMVFormula> code = CMVFormula::MakeCopy(formula);
        code->SetFlags(flags);
        PutParameters(code->Items(), form.slots, nullptr);
        return new CMVSharedCode(std::move(code), hash, form.slots, form.count);
      });
}

const CMVSharedCode* CMVSharedCode::ShareLike(const CMVSharedCode& like, const CMVFormula& formula,
                                              std::uint64_t* parameters) {
  // The parameter form ReadParameterForm reads, held against `like` item by
  // item: equal items outside the slots, and in the slots operands of the
  // same opcode, kind and number whose distinct values come in the order of
  // the code's parameters. Code that matches so hashes as `like` does, and
  // no other interned code matches (FindOrKeep keeps one per form).
  const std::span<const MVFormulaItem> items = formula.Items();
  const std::span<const MVFormulaItem> code = like.Code().Items();
  const std::vector<Slot>& slots = like.Slots();
  const auto flags = static_cast<std::uint8_t>(formula.GetFlags() & CMVFormula::kLocked);
  if (like.m_parameters == 0 || items.size() != code.size() || like.Code().GetFlags() != flags ||
      (formula.GetFlags() & (CMVFormula::kUnbound | CMVFormula::kSyntaxError)) != 0) {
    return nullptr;
  }
  // The items between slots are compared a run at a time; a slot's value
  // is held against the parameter the code gives it: the values held are
  // distinct, so only a value new to the cell is looked for among them.
  bool isInt[kMaxParameters];
  std::size_t count = 0, from = 0;
  for (const Slot& slot : slots) {
    const std::size_t i = slot.at;
    if (i < from || i >= items.size()) return nullptr;
    if (i > from && !mv::SameCode(code.subspan(from, i - from), items.subspan(from, i - from))) return nullptr;
    const MVFormulaItem &a = code[i], &b = items[i];
    if (a.opcode != b.opcode || !b.operand || a.operand->GetTag() != b.operand->GetTag() ||
        a.operand->GetAux() != b.operand->GetAux() || !IsParameter(*b.operand)) {
      return nullptr;
    }
    const bool integer = b.operand->GetTag() == MVValue::kInt;
    const std::uint64_t value = ParameterOf(*b.operand);
    const std::size_t p = slot.parameter;
    if (p < count) {
      if (parameters[p] != value || isInt[p] != integer) return nullptr;
    } else {
      if (p != count || count == like.m_parameters) return nullptr;
      for (std::size_t q = 0; q < count; ++q)
        if (parameters[q] == value && isInt[q] == integer) return nullptr;
      parameters[count] = value;
      isInt[count++] = integer;
    }
    from = i + 1;
  }
  if (count != like.m_parameters || (from < items.size() && !mv::SameCode(code.subspan(from), items.subspan(from)))) {
    return nullptr;
  }
  AddUse(like);
  return &like;
}

std::unique_ptr<CMVFormula> CMVSharedCode::Bind(const std::uint64_t* parameters) const {
  std::unique_ptr<CMVFormula> bound = CMVFormula::MakeCopy(*m_code);
  PutParameters(bound->Items(), m_slots, parameters);
  return bound;
}

CMVSharedFormula* CMVSharedFormula::Make(const CMVSharedCode& code, CMVSIOwner& owner,
                                         const std::uint64_t* parameters) {
  const std::size_t count = code.ParameterCount();
  void* block = ::operator new(sizeof(CMVSharedFormula) + std::max<std::size_t>(count, 1) * sizeof(std::uint64_t));
  auto* record = new (block) CMVSharedFormula{&code};
  if (count == 0) {
    *reinterpret_cast<CMVSIOwner**>(record + 1) = &owner;
  } else {
    std::copy(parameters, parameters + count, reinterpret_cast<std::uint64_t*>(record + 1));
  }
  return record;
}

CMVSharedFormula* CMVSharedFormula::MakeCopy(const CMVSharedFormula& record) {
  CMVSharedCode::AddUse(*record.code);
  return Make(*record.code, *record.Owner(), record.Parameters());
}

void CMVSharedFormula::Free(CMVSharedFormula* record) {
  if (record == nullptr) return;
  CMVSharedCode::DropUse(record->code);
  record->~CMVSharedFormula();
  ::operator delete(record);
}

void CMVSharedCode::BindInto(CMVFormula& into, const std::uint64_t* parameters, std::uint8_t flags) const {
  into.Items() = m_code->Items();
  RebindInto(into, parameters, flags);
}

void CMVSharedCode::RebindInto(CMVFormula& into, const std::uint64_t* parameters, std::uint8_t flags) const {
  PutParameters(into.Items(), m_slots, parameters);
  into.SetFlags(flags);
}

std::unique_ptr<CMVFormula> CMVSharedCode::BoundCode(const std::uint64_t* parameters, std::uint8_t flags) const {
  std::unique_ptr<CMVFormula> bound = Bind(parameters);
  bound->SetFlags(flags);
  return bound;
}

CMVSharedParameters* CMVSharedParameters::Make(const std::uint64_t* values, std::size_t count) {
  assert(count >= 1 && count <= CMVSharedCode::kMaxParameters && "a block holds the parameters of one code");
  void* room = ::operator new(sizeof(CMVSharedParameters) + count * sizeof(std::uint64_t));
  auto* made = new (room) CMVSharedParameters(static_cast<std::uint32_t>(count));
  std::copy(values, values + count, reinterpret_cast<std::uint64_t*>(made + 1));
  return made;
}

void CMVSharedParameters::DropUse(CMVSharedParameters* block) {
  if (block == nullptr || block->m_uses.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
  block->~CMVSharedParameters();
  ::operator delete(block);
}

void CMVSharedCode::AddUse(const CMVSharedCode& code) {
  const_cast<CMVSharedCode&>(code).m_uses.fetch_add(1, std::memory_order_relaxed);
}

void CMVSharedCode::DropUse(const CMVSharedCode* code) {
  if (code == nullptr) return;
  auto* shared = const_cast<CMVSharedCode*>(code);
  std::uint32_t uses = shared->m_uses.load(std::memory_order_relaxed);
  while (uses > 1) {
    if (shared->m_uses.compare_exchange_weak(uses, uses - 1, std::memory_order_release, std::memory_order_relaxed))
      return;
  }
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  // Share may have found the code and taken a use since the count was read.
  if (shared->m_uses.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
  const auto [first, last] = table.codes.equal_range(shared->m_hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == shared) {
      table.codes.erase(it);
      break;
    }
  }
  if (const std::uint16_t index = shared->m_linkIndex.load(std::memory_order_relaxed); index != 0) {
    s_linked[index].store(nullptr, std::memory_order_relaxed);
    table.freeLinkIndices.push_back(index);
  }
  delete shared;
}

constinit std::array<std::atomic<const CMVSharedCode*>, CMVSharedCode::kLinkIndices> CMVSharedCode::s_linked{};

std::uint16_t CMVSharedCode::TakeLinkIndex(const CMVSharedCode& code) {
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  auto& kept = const_cast<CMVSharedCode&>(code).m_linkIndex;
  if (const std::uint16_t index = kept.load(std::memory_order_relaxed); index != 0) return index;
  std::uint16_t index = 0;
  if (!table.freeLinkIndices.empty()) {
    index = table.freeLinkIndices.back();
    table.freeLinkIndices.pop_back();
  } else if (table.nextLinkIndex < kLinkIndices) {
    index = table.nextLinkIndex++;
  } else {
    return 0;
  }
  s_linked[index].store(&code, std::memory_order_release);
  kept.store(index, std::memory_order_release);
  return index;
}

CMVProperty* LifelongCells::LookUp(CMVSIOwner& owner, std::int32_t number) {
  if (number <= 0 || static_cast<std::size_t>(number) >= kNumbers) return LifelongCellOf(owner, number);
  if (&owner != m_owner) {
    m_owner = &owner;
    if (++m_round == 0) {  // the rounds wrapped: what is kept is cleared once
      m_found.fill(Found{});
      m_round = 1;
    }
  }
  Found& found = m_found[static_cast<std::size_t>(number)];
  if (found.round == m_round) return found.cell;
  CMVProperty* cell = LifelongCellOf(owner, number);
  if (cell != nullptr) found = Found{m_round, cell};
  return cell;
}

std::size_t CMVSharedCode::InternedCount() {
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.codes.size();
}

bool CMVSharedCode::ReadsOn(CMVSIOwner& owner, std::vector<std::pair<CMVProperty*, CMVSIOwner*>>& reads,
                            LifelongCells* cells) const {
  reads.clear();
  for (const std::int32_t number : m_readNumbers) {
    CMVProperty* cell = cells != nullptr ? cells->Find(owner, number) : LifelongCellOf(owner, number);
    if (cell == nullptr) return false;
    if (std::find_if(reads.begin(), reads.end(), [cell](const auto& read) { return read.first == cell; }) == reads.end())
      reads.emplace_back(cell, &owner);
  }
  return !reads.empty();
}
