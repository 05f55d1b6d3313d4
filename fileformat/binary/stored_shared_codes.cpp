#include "fileformat/binary/stored_shared_codes.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"

namespace mv {
namespace {

// Whether a stored item names another object: a path step or an object
// operand.
bool NamesAnObject(const MVFormulaItem& item) {
  if ((item.opcode >= op::kChild && item.opcode <= op::kObjId) || item.opcode == op::kParent) return true;
  const std::int16_t tag = item.operand ? item.operand->GetTag() : MVValue::kEmpty;
  return tag == MVValue::kObject || tag >= MVValue::kUnboundObject;
}

// Whether stored `items` may be code that shares without parameters: cell
// references by number alone (no section or row), no object, path or
// dependency items. Only such code is tried; anything else binds as ever.
bool MayShareOwnCode(std::span<const MVFormulaItem> items) {
  bool reads = false;
  for (const MVFormulaItem& item : items) {
    if (item.opcode == op::kDependency || item.opcode == op::kQualifier || NamesAnObject(item)) return false;
    if (!item.operand) continue;
    const MVValue& value = *item.operand;
    if (value.GetTag() >= MVValue::kUnboundCellRef) {
      if (value.GetFirstId() != 0 || value.GetSecondId() != 0) return false;
      reads = true;
    }
  }
  return reads;
}

// Whether stored `items`, bound, are code nothing shares, where binding
// tries in vain: they name no other object, style or object operand, the
// only code taken with parameters, and read a cell no owner holds for life
// (an end point, a geometry row), which code shared without parameters
// never reads.
bool BindsToOwnCode(std::span<const MVFormulaItem> items) {
  bool transient = false;
  for (const MVFormulaItem& item : items) {
    if ((item.opcode >= op::kFirstStyled && item.opcode <= op::kLastStyled) || NamesAnObject(item)) return false;
    if (!item.operand || item.operand->GetTag() < MVValue::kUnboundCellRef) continue;
    const std::int32_t number = item.operand->GetAux();
    if (!IsPlacementNumber(number) && !IsTextFrameNumber(number)) transient = true;
  }
  return transient;
}

// The head a formula's forms are kept under: flag byte and item count.
std::uint64_t HeadKey(std::uint8_t flags, std::int32_t count) {
  return std::uint64_t{flags} << 32 | static_cast<std::uint32_t>(count);
}

std::int32_t LeInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                                   std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24);
}

// Whether `next` holds `bytes` wherever `mask` is 0xFF: a form's bytes but
// for its integer fields, where the mask is 0. Eight bytes at a time and
// one test at the end: the runs between fields, compared a call each, cost
// more than the comparing at a connector's every glue formula.
bool SameButFields(std::span<const std::uint8_t> next, const std::vector<std::uint8_t>& bytes,
                   const std::vector<std::uint8_t>& mask) {
  const auto differ = [&](std::size_t at) {
    std::uint64_t a = 0, b = 0, m = 0;
    std::memcpy(&a, next.data() + at, 8);
    std::memcpy(&b, bytes.data() + at, 8);
    std::memcpy(&m, mask.data() + at, 8);
    return (a ^ b) & m;
  };
  const std::size_t size = bytes.size();
  std::uint64_t differs = 0;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) differs |= differ(at);
  // The rest as the last eight bytes, over some compared already.
  if (at < size && size >= 8) {
    differs |= differ(size - 8);
    at = size;
  }
  for (; at < size; ++at) differs |= static_cast<std::uint64_t>((next[at] ^ bytes[at]) & mask[at]);
  return differs == 0;
}

// The next `size` bytes of `in`, passed over, when `matches` accepts them;
// null, `in` standing where it stood, when it refuses them or they cannot be
// read (the reader then failed). Bytes already in the reader are looked at
// in place; the rest are read and stepped back from.
template <class Matches>
const std::uint8_t* TakeMatching(LeReader& in, std::size_t size, Matches matches) {
  if (size > in.Remaining()) return nullptr;
  if (const std::uint8_t* next = in.Peek(size)) {
    if (!matches(std::span<const std::uint8_t>(next, size))) return nullptr;
    in.Skip(size);
    return next;
  }
  const std::size_t at = in.Offset();
  const std::span<const std::uint8_t> next = in.Bytes(size);
  if (next.size() != size) return nullptr;
  if (matches(next)) return next.data();
  in.Seek(at);
  return nullptr;
}

}  // namespace

void StoredSharedCodes::Settle(CMVSIOwner& owner, CMVProperty* cell, int number, std::uint8_t flags) {
  // What binding the code on `owner` does besides: the code is complete (no
  // constant to fold: it reads cells), the owner told unless the formula is
  // guarded, the cells it reads registered unless it is exempt.
  if ((flags & CMVFormula::kGuarded) == 0) (void)owner.FormulaCompiled(cell, number);
  if (&owner != m_graphOf) {
    m_graphOf = &owner;
    m_graph = owner.GetDependencyGraph();
  }
  if (m_graph != nullptr && (flags & CMVFormula::kNoDependencies) == 0) m_graph->Register(m_reads, cell, &owner);
  ++m_taken;
}

StoredSharedCodes::~StoredSharedCodes() {
  for (const auto& [key, entry] : m_entries) CMVSharedCode::DropUse(entry.code);
  for (const auto& [key, head] : m_forms) {
    for (const StoredForm& form : head.forms) CMVSharedCode::DropUse(form.code);
  }
  for (const CMVSharedCode* code : m_likeByNumber) CMVSharedCode::DropUse(code);
}

void StoredSharedCodes::BindLikeBefore(CMVSIOwner& owner, CMVLinkProperty& cell, const CMVFormula& formula,
                                       int number, CMVProperty* next, const BoundBefore& before) {
  IMVFormulaCompiler* compiler = GetFormulaCompiler();
  if (number <= 0 || number >= kNumberLimit) {
    (void)owner.BindStoredFormula(&cell, number);
    return;
  }
  if (m_likeByNumber.empty()) m_likeByNumber.resize(kNumberLimit);
  const CMVSharedCode*& like = m_likeByNumber[static_cast<std::size_t>(number)];
  // Told while the cell still holds its stored items.
  const CMVFormula* nextFormula = next != nullptr ? BindsLike(formula, next, *compiler) : nullptr;
  bool bound = false;
  if (before.next == &cell && before.owner == &owner && before.formula == &formula &&
      TakeBindingBefore(owner, cell, number, *before.cell, like, *compiler)) {
    ++m_takenFromBefore;
    bound = true;
  } else {
    // Without code to try first, code that nothing shares is not tried.
    const bool own = like == nullptr && BindsToOwnCode(formula.Items());
    compiler->ShareNextLike(like);
    if (own) compiler->KeepNextCodeOwn(true);
    bound = owner.BindStoredFormula(&cell, number);
    compiler->ShareNextLike(nullptr);
    if (own) compiler->KeepNextCodeOwn(false);
  }
  const CMVSharedCode* shared = cell.GetSharedRecord();
  if (!bound || shared == nullptr || shared->ParameterCount() == 0) return;
  if (nextFormula != nullptr) m_before = BoundBefore{&owner, &cell, next, nextFormula};
  if (shared == like) return;
  CMVSharedCode::AddUse(*shared);
  CMVSharedCode::DropUse(like);
  like = shared;
}

const CMVFormula* StoredSharedCodes::BindsLike(const CMVFormula& formula, const CMVProperty* next,
                                               const IMVFormulaCompiler& compiler) {
  if (!next->IsKindOf(type::kLinkProperty)) return nullptr;
  const auto* link = static_cast<const CMVLinkProperty*>(next);
  if (!link->HasFormula() || link->GetSharedRecord() != nullptr) return nullptr;
  const CMVFormula* other = link->GetFormula();
  if (other == nullptr || other->Size() != formula.Size() || !other->HasFlag(CMVFormula::kUnbound) ||
      other->HasFlag(CMVFormula::kSyntaxError)) {
    return nullptr;
  }
  // Runs of items of the same opcodes compared at once, between opcodes that differ.
  const std::span<const MVFormulaItem> a = formula.Items(), b = other->Items();
  std::size_t run = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].opcode == b[i].opcode) continue;
    if (a[i].operand || b[i].operand || !compiler.OpcodesBindAlike(a[i].opcode, b[i].opcode) ||
        !SameCode(a.subspan(run, i - run), b.subspan(run, i - run))) {
      return nullptr;
    }
    run = i + 1;
  }
  return SameCode(a.subspan(run), b.subspan(run)) ? other : nullptr;
}

bool StoredSharedCodes::SameButOpcodes(const CMVSharedCode& code, const CMVSharedCode& like) {
  if (&code == &like) return true;
  const std::pair<std::uint64_t, std::uint64_t> key{code.Serial(), like.Serial()};
  if (std::find(m_alike.begin(), m_alike.end(), key) != m_alike.end()) return true;
  const std::span<const MVFormulaItem> a = code.Code().Items(), b = like.Code().Items();
  const std::vector<CMVSharedCode::Slot>&x = code.Slots(), &y = like.Slots();
  if (a.size() != b.size() || code.ParameterCount() != like.ParameterCount() || x.size() != y.size()) return false;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k].at != y[k].at || x[k].parameter != y[k].parameter) return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].opcode == b[i].opcode ? !SameCode(a.subspan(i, 1), b.subspan(i, 1)) : a[i].operand || b[i].operand)
      return false;
  }
  if (m_alike.size() < kAlikeKept) m_alike.push_back(key);
  return true;
}

bool StoredSharedCodes::TakeBindingBefore(CMVSIOwner& owner, CMVLinkProperty& cell, int number,
                                          const CMVLinkProperty& before, const CMVSharedCode* like,
                                          const IMVFormulaCompiler& compiler) {
  // The cell's binding would walk its items as the cell before's did: the
  // same cells read, the same parameters. Its code shares as that one's
  // did with the cell's opcodes, which ShareFormula finds in `like` when
  // `like` is the cell before's code with them, its flags the cell's.
  const CMVFormula* formula = cell.GetFormula();
  const CMVSharedCode* code = before.GetSharedRecord();
  const auto* reads = compiler.GetLastBoundReferences();
  if (like == nullptr || code == nullptr || formula == nullptr || reads == nullptr || reads->empty() ||
      like->ParameterCount() == 0 || cell.IsInEvaluation()) {
    return false;
  }
  const std::uint8_t flags = formula->GetFlags();
  const std::span<const MVFormulaItem> items = formula->Items(), shared = like->Code().Items();
  if (like->Code().GetFlags() != (flags & CMVFormula::kLocked) || shared.size() != items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (shared[i].opcode != items[i].opcode) return false;
  }
  if (!SameButOpcodes(*code, *like)) return false;
  // What binding does besides, as Settle does it.
  if ((flags & CMVFormula::kGuarded) == 0) (void)owner.FormulaCompiled(&cell, number);
  if (&owner != m_graphOf) {
    m_graphOf = &owner;
    m_graph = owner.GetDependencyGraph();
  }
  if (m_graph != nullptr && (flags & CMVFormula::kNoDependencies) == 0) m_graph->Register(*reads, &cell, &owner);
  // The parameters in the cell before's block, as gluing an end leaves its x and y cells.
  cell.TakeSharedCode(*like, owner, flags, before.GetSharedParameters(), &before);
  return true;
}

void StoredSharedCodes::NoteShares(std::uint64_t key) {
  ShareSlot& slot = m_shareSlots[SlotOf(key)];
  if (slot.key == 0) {
    slot.key = key;
  } else if (slot.key != key) {
    slot.crowded = true;
  }
  m_shares.insert(key);
}


template <class Form, class Matches>
Form* StoredSharedCodes::FirstMatch(HeadForms<Form>& head, Matches matches) {
  const std::size_t count = head.forms.size();
  if (count == 0) return nullptr;
  std::size_t i = head.last < count ? head.forms[head.last].next : 0;
  for (std::size_t tried = 0; tried < count; ++tried, i = i + 1 == count ? 0 : i + 1) {
    if (matches(head.forms[i])) return &Met(head, i);
  }
  return nullptr;
}

template <class Form>
Form& StoredSharedCodes::Met(HeadForms<Form>& head, std::size_t i) {
  head.forms[head.last].next = i;
  head.last = i;
  return head.forms[i];
}

const CMVSharedCode* StoredSharedCodes::RepeatedCode(LeReader& in, std::int32_t version, std::uint8_t flags,
                                                     std::int32_t count) {
  m_formMet = false;
  m_metItems.head = nullptr;
  // Bytes stand for the same items only in streams of the same version.
  if (version != m_formsVersion) return nullptr;
  const auto found = m_forms.find(HeadKey(flags, count));
  if (found == m_forms.end()) return nullptr;
  const std::size_t at = in.Offset();
  StoredForm* met = FirstMatch(found->second, [&in](const StoredForm& form) {
    return TakeMatching(in, form.bytes.size(), [&form](std::span<const std::uint8_t> next) {
             return std::equal(next.begin(), next.end(), form.bytes.begin());
           }) != nullptr;
  });
  if (met == nullptr) return nullptr;
  // The same bytes read into the same items: those of the first.
  m_formMet = true;
  if (met->items != nullptr) {
    met->code = CMVSharedCode::ShareStored(*met->items);
    met->items.reset();
  }
  if (met->code == nullptr) {
    in.Seek(at);
    if (met->itemsHead != nullptr) m_metItems = {met->itemsHead, met->itemsAt, &in, at};
    return nullptr;
  }
  CMVSharedCode::AddUse(*met->code);
  return met->code;
}

bool StoredSharedCodes::RepeatedItems(LeReader& in, std::int32_t version, std::uint8_t flags, std::int32_t count,
                                      CMVFormula& formula) {
  if (version != m_formsVersion) return false;
  const MetItems metItems = std::exchange(m_metItems, MetItems{});
  std::span<const std::uint8_t> next;
  const ItemsForm* met = nullptr;
  if (metItems.head != nullptr && metItems.in == &in && metItems.offset == in.Offset()) {
    // RepeatedCode found these very bytes to be those of a refused form,
    // which are this form's: the one form they match.
    ItemsForm& form = Met(*metItems.head, metItems.at);
    const std::uint8_t* taken = TakeMatching(in, form.bytes.size(), [](std::span<const std::uint8_t>) { return true; });
    if (taken == nullptr) return false;
    next = std::span<const std::uint8_t>(taken, form.bytes.size());
    met = &form;
  } else {
    const auto found = m_itemsForms.find(HeadKey(flags, count));
    if (found == m_itemsForms.end()) return false;
    met = FirstMatch(found->second, [&in, &next](const ItemsForm& form) {
      const std::uint8_t* taken = TakeMatching(in, form.bytes.size(), [&form](std::span<const std::uint8_t> bytes) {
        return SameButFields(bytes, form.bytes, form.mask);
      });
      if (taken != nullptr) next = std::span<const std::uint8_t>(taken, form.bytes.size());
      return taken != nullptr;
    });
    if (met == nullptr) return false;
  }
  MVFormulaItems& items = formula.Items();
  items = met->items.Items();
  for (const StoredIntField& field : met->fields) {
    MVValue& value = *items[field.item].operand;
    const std::int32_t stored = LeInt32(next, field.offset);
    const std::int32_t aux = value.GetAux();
    if (field.objectId) {
      value.SetUnboundRef(value.GetFirstId(), stored, value.GetTag(), aux);
    } else {
      value.SetInt(stored);
      value.SetAux(aux);
    }
  }
  formula.SetFlags(flags);
  ++m_repeatedItems;
  return true;
}

void StoredSharedCodes::CodeRead(LeReader& in, std::int32_t version, std::size_t from, std::uint8_t flags,
                                 const CMVFormula& formula) {
  if (m_formsVersion == 0) m_formsVersion = version;
  HeadForms<ItemsForm>* itemsHead = nullptr;
  if (version == m_formsVersion && !formula.HasFlag(CMVFormula::kSyntaxError)) itemsHead = KeepItemsForm(in, from, flags, formula);
  if (m_formMet || version != m_formsVersion || (flags & CMVFormula::kUnbound) == 0 || formula.HasFlag(CMVFormula::kSyntaxError) ||
      !MayShareOwnCode(formula.Items())) {
    return;
  }
  std::vector<StoredForm>& forms = m_forms[HeadKey(flags, static_cast<std::int32_t>(formula.Size()))].forms;
  if (forms.size() >= kFormsPerHead) return;
  const std::size_t end = in.Offset();
  in.Seek(from);
  const std::span<const std::uint8_t> bytes = in.Bytes(end - from);
  std::unique_ptr<CMVFormula> items = CMVFormula::MakeCopy(formula);
  items->SetFlags(flags);
  forms.push_back(StoredForm{{bytes.begin(), bytes.end()}, std::move(items), nullptr, 0, itemsHead,
                             itemsHead != nullptr ? itemsHead->forms.size() - 1 : 0});
}

StoredSharedCodes::HeadForms<StoredSharedCodes::ItemsForm>* StoredSharedCodes::KeepItemsForm(
    LeReader& in, std::size_t from, std::uint8_t flags, const CMVFormula& formula) {
  HeadForms<ItemsForm>& head = m_itemsForms[HeadKey(flags, static_cast<std::int32_t>(formula.Size()))];
  std::vector<ItemsForm>& forms = head.forms;
  if (forms.size() >= kFormsPerHead) return nullptr;
  std::vector<StoredIntField> fields;
  const std::size_t end = in.Offset();
  // The layout must account for the very bytes read: anything else and the
  // formula is decoded as ever.
  if (StoredItemsLayout(formula.Items(), m_formsVersion, fields) != end - from) return nullptr;
  in.Seek(from);
  const std::span<const std::uint8_t> bytes = in.Bytes(end - from);
  ItemsForm& form = forms.emplace_back();
  form.bytes.assign(bytes.begin(), bytes.end());
  form.mask.assign(bytes.size(), 0xFF);
  for (const StoredIntField& field : fields) std::fill_n(form.mask.begin() + field.offset, 4, 0);
  form.fields = std::move(fields);
  form.items.Items() = formula.Items();
  return &head;
}

StoredSharedCodes::Refused* StoredSharedCodes::RefusedOf(int number) {
  if (number <= 0 || number >= kNumberLimit) return nullptr;
  if (m_refusedByNumber.empty()) m_refusedByNumber.resize(kNumberLimit);
  return &m_refusedByNumber[static_cast<std::size_t>(number)];
}

void StoredSharedCodes::HoldRefused(Refused* refused, const CMVFormula& stored, std::uint8_t flags) {
  if (refused == nullptr) return;
  refused->items.Items() = stored.Items();
  refused->flags = flags;
  refused->held = true;
  refused->own = BindsToOwnCode(stored.Items());
}

std::size_t StoredSharedCodes::KeyOf(std::size_t codeHash, std::uint8_t flags) {
  return codeHash ^ (static_cast<std::size_t>(flags) * 0x9E3779B97F4A7C15ull);
}

void StoredSharedCodes::Bind(CMVSIOwner& owner, CMVProperty* cell, int number, CMVProperty* next) {
  const BoundBefore before = std::exchange(m_before, BoundBefore{});
  auto* link = cell != nullptr && cell->IsKindOf(type::kLinkProperty) ? static_cast<CMVLinkProperty*>(cell) : nullptr;
  if (link != nullptr && link->HoldsCodeAsRead(owner) && number != MVPT_ACTION_ACTION && !link->IsInEvaluation()) {
    // The items stored are the code's, with the cell's flags: the cell
    // keeps the code as the shortcut below would take it, only when the
    // code's first binding shared it with those flags.
    const CMVSharedCode* code = link->GetSharedRecord();
    const std::uint8_t flags = link->GetFormulaFlags();
    if (Shares(code, flags) && code->ReadsOn(owner, m_reads, &m_cells)) {
      (void)link->SettleCodeAsRead(owner);
      Settle(owner, cell, number, flags);
      ++m_takenAsRead;
      return;
    }
  }
  const CMVFormula* formula = link != nullptr && link->HasFormula() ? link->GetFormula() : nullptr;
  IMVFormulaCompiler* compiler = GetFormulaCompiler();
  // Actions register no graph links; their cells bind as ever.
  if (formula == nullptr || compiler == nullptr || number == MVPT_ACTION_ACTION || link->IsInEvaluation() ||
      !formula->HasFlag(CMVFormula::kUnbound)) {
    (void)owner.BindStoredFormula(cell, number);
    return;
  }
  const std::uint8_t flags = formula->GetFlags();
  Refused* refused = RefusedOf(number);
  if (refused != nullptr && refused->held && refused->flags == flags &&
      SameCode(refused->items.Items(), formula->Items())) {
    if (refused->own) compiler->KeepNextCodeOwn(true);
    (void)owner.BindStoredFormula(cell, number);
    if (refused->own) compiler->KeepNextCodeOwn(false);
    ++m_refusedAgain;
    return;
  }
  if (!MayShareOwnCode(formula->Items())) {
    BindLikeBefore(owner, *link, *formula, number, next, before);
    return;
  }
  const std::size_t key = KeyOf(HashCode(formula->Items()), flags);
  const auto [first, last] = m_entries.equal_range(key);
  for (auto it = first; it != last; ++it) {
    const Entry& entry = it->second;
    if (entry.flags != flags || !SameCode(entry.code->Code().Items(), formula->Items())) continue;
    if (!entry.code->ReadsOn(owner, m_reads, &m_cells)) break;
    // The bound code given up for the shared one with the cell's flags.
    link->TakeSharedCode(*entry.code, owner, flags);
    Settle(owner, cell, number, flags);
    return;
  }
  const bool tried = first != last || m_refused.contains(key);
  // A refused key has no entries: its items bind as ever from now on.
  if (tried && first == last) HoldRefused(refused, *formula, flags);
  if (!tried) m_stored.Items() = formula->Items();
  if (!owner.BindStoredFormula(cell, number) || tried) return;
  // The first binding of the code: kept when it shared the very code stored
  // and noted as read exactly the cells the shared code reads on the owner,
  // which is what the shortcut registers.
  const CMVSharedCode* shared = link->GetSharedRecord();
  const auto* bound = compiler->GetLastBoundReferences();
  if (shared != nullptr && shared->ParameterCount() == 0 && SameCode(shared->Code().Items(), m_stored.Items()) &&
      bound != nullptr && shared->ReadsOn(owner, m_reads, &m_cells) && m_reads == *bound) {
    CMVSharedCode::AddUse(*shared);
    m_entries.emplace(key, Entry{flags, shared});
    NoteShares(ShareKey(*shared, flags));
  } else {
    m_refused.insert(key);
    HoldRefused(refused, m_stored, flags);
  }
}

}  // namespace mv
