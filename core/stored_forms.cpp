#include "core/stored_forms.h"

#include <bit>
#include <cstddef>
#include <span>
#include <vector>

#include "core/mv_color.h"
#include "core/mv_opcodes.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"
#include "core/util/units.h"

namespace mv {
namespace {

bool StoresSection(std::int32_t number) { return number >= 14 && number <= 21; }
bool StoresRow(std::int32_t number) {
  return (number >= 14 && number <= 19) || number == 40 || number == 41 || (number >= 74 && number <= 113);
}

bool Compact(std::int32_t version) { return version >= kFormatVersionCompactItems; }
bool Compact(const ObjectStream& ar) { return Compact(ar.Version()); }

// What an item without an operand writes: one value to refer to, where
// either choice of a conditional made a copy of the operand.
const MVValue kNoOperand;

void WritePlainPayload(ObjectStream& ar, const MVValue& v) {
  LeWriter& out = ar.Out();
  switch (v.GetTag()) {
    case MVValue::kByte:
    case MVValue::kBool: out.U8(v.GetByte()); break;
    case MVValue::kShort: out.I16(v.GetShort()); break;
    case MVValue::kInt: out.I32(v.GetInt()); break;
    case MVValue::kFloat: out.F32(v.GetFloat()); break;
    case MVValue::kDouble: out.F64(v.GetDouble()); break;
    // An absent text is stored as an empty one, an absent colour as no colour.
    case MVValue::kText: ar.WriteString(v.GetTextPtr() ? *v.GetTextPtr() : std::u16string()); break;
    case MVValue::kColor: out.U32(v.GetColorPtr() ? v.GetColorPtr()->GetCode() : kColorNone); break;
    default: break;
  }
}

// Compact items are most of a drawing's formula bytes: each is stored with
// one check for room. An item is its opcode byte, then, for an opcode with
// an operand, the operand's tag byte and payload. `opcode` is kNoOpcode for
// an operand written alone.
constexpr int kNoOpcode = -1;

// An unbound reference's operand: `aux` is the cell's number (or an object
// operand's aux), `first` and `second` its section and row counted from 1
// (or the object's kind and identifier). Compact streams store the number
// in 16 bits, then the section and row only where the number has them.
void WriteUnboundRef(ObjectStream& ar, int opcode, std::int16_t tag, std::int32_t aux, std::int32_t first,
                     std::int32_t second) {
  LeWriter& out = ar.Out();
  if (!Compact(ar)) {
    if (opcode != kNoOpcode) out.I32(opcode);
    out.I16(tag);
    out.I32(aux);
    out.I32(first);
    out.I32(second);
    return;
  }
  const bool object = tag == MVValue::kUnboundObject;
  const bool section = object || StoresSection(aux), row = object || StoresRow(aux);
  const std::size_t lead = opcode != kNoOpcode ? 1 : 0;
  std::uint8_t* p = out.Extend(lead + 3 + (section ? 4 : 0) + (row ? 4 : 0));
  if (lead != 0) *p++ = static_cast<std::uint8_t>(opcode);
  p[0] = static_cast<std::uint8_t>(tag);
  StoreLe16(p + 1, static_cast<std::uint16_t>(aux));
  p += 3;
  if (section) {
    StoreLe32(p, static_cast<std::uint32_t>(first));
    p += 4;
  }
  if (row) StoreLe32(p, static_cast<std::uint32_t>(second));
}

// The compact payload size of a plain operand of `tag`; -1 for a text, whose
// size is its length.
int CompactPayloadSize(std::int16_t tag) {
  switch (tag) {
    case MVValue::kByte:
    case MVValue::kBool: return 1;
    case MVValue::kShort: return 2;
    case MVValue::kInt:
    case MVValue::kFloat:
    case MVValue::kColor: return 4;
    case MVValue::kDouble: return 8;
    case MVValue::kText: return -1;
    default: return 0;
  }
}

// An operand, after `opcode` unless kNoOpcode.
void WriteOperand(ObjectStream& ar, int opcode, const MVValue& v) {
  const std::int16_t tag = v.GetTag();
  if (tag >= MVValue::kUnboundCellRef && tag <= MVValue::kUnboundObject) {
    WriteUnboundRef(ar, opcode, tag, v.GetAux(), v.GetFirstId(), v.GetSecondId());
    return;
  }
  LeWriter& out = ar.Out();
  const int payload = Compact(ar) ? CompactPayloadSize(tag) : -1;
  if (payload < 0) {
    if (!Compact(ar)) {
      if (opcode != kNoOpcode) out.I32(opcode);
      out.I16(tag);
      out.I32(v.GetAux());
    } else {
      if (opcode != kNoOpcode) out.U8(static_cast<std::uint8_t>(opcode));
      out.U8(static_cast<std::uint8_t>(tag));
    }
    WritePlainPayload(ar, v);
    return;
  }
  const std::size_t lead = opcode != kNoOpcode ? 1 : 0;
  std::uint8_t* p = out.Extend(lead + 1 + static_cast<std::size_t>(payload));
  if (lead != 0) *p++ = static_cast<std::uint8_t>(opcode);
  *p++ = static_cast<std::uint8_t>(tag);
  switch (tag) {
    case MVValue::kByte:
    case MVValue::kBool: *p = v.GetByte(); break;
    case MVValue::kShort: StoreLe16(p, static_cast<std::uint16_t>(v.GetShort())); break;
    case MVValue::kInt: StoreLe32(p, static_cast<std::uint32_t>(v.GetInt())); break;
    case MVValue::kFloat: StoreLe32(p, std::bit_cast<std::uint32_t>(v.GetFloat())); break;
    case MVValue::kDouble: StoreLe64(p, std::bit_cast<std::uint64_t>(v.GetDouble())); break;
    case MVValue::kColor: StoreLe32(p, v.GetColorPtr() ? v.GetColorPtr()->GetCode() : kColorNone); break;
    default: break;
  }
}

void WriteOpcode(ObjectStream& ar, std::uint8_t opcode) {
  if (Compact(ar)) {
    ar.Out().U8(opcode);
  } else {
    ar.Out().I32(opcode);
  }
}

}  // namespace

void WriteValue(ObjectStream& ar, const MVValue& v) { WriteOperand(ar, kNoOpcode, v); }

void ReadValue(ObjectStream& ar, MVValue& v) {
  if (!v.IsEmpty()) v.Clear();
  LeReader& in = ar.In();
  const bool compact = Compact(ar);
  const std::int16_t tag = compact ? in.U8() : in.I16();
  const std::int32_t storedAux = compact ? 0 : in.I32();
  if (!in.Ok()) return;
  if (tag < 0 || tag > MVValue::kUnboundObject) {
    (void)in.Fail("unknown operand tag " + std::to_string(tag));
    return;
  }
  switch (tag) {
    case MVValue::kByte: v.SetByte(in.U8()); break;
    case MVValue::kBool: v.SetBool(in.U8() != 0); break;
    case MVValue::kShort: v.SetShort(in.I16()); break;
    case MVValue::kInt: v.SetInt(in.I32()); break;
    case MVValue::kFloat: v.SetFloat(in.F32()); break;
    case MVValue::kDouble: v.SetDouble(in.F64()); break;
    case MVValue::kText: v.SetText(ar.ReadString()); break;
    case MVValue::kColor: v.SetColor(MV_COLOR(in.U32())); break;
    default:
      if (tag >= MVValue::kUnboundCellRef) {
        std::int32_t aux = storedAux, first = 0, second = 0;
        if (!compact) {
          first = in.I32();
          second = in.I32();
        } else {
          aux = in.U16();
          if (tag == MVValue::kUnboundObject) {
            first = in.I32();
            second = in.I32();
          } else {
            if (StoresSection(aux)) first = in.I32();
            if (StoresRow(aux)) second = in.I32();
          }
        }
        v.SetUnboundRef(first, second, tag, aux);
      } else if (tag != MVValue::kEmpty) {
        // Bound references carry no payload in a file: they refer to nothing.
        v.SetCellRef(nullptr, tag, storedAux);
      }
      return;
  }
  v.SetAux(storedAux);
}

void WriteFormulaItem(ObjectStream& ar, const MVFormulaItem& item) {
  if (item.opcode <= op::kDependency) {
    WriteOperand(ar, item.opcode, item.operand ? *item.operand : kNoOperand);
  } else {
    WriteOpcode(ar, item.opcode);
  }
}

void ReadFormulaItem(ObjectStream& ar, MVFormulaItem& item) {
  if (item.operand) item.operand.reset();
  const std::int32_t opcode = Compact(ar) ? ar.In().U8() : ar.In().I32();
  // An item holds a byte: a code past the last opcode is kept as one that
  // fails the code check, not cut to a valid one.
  item.opcode = static_cast<std::uint8_t>(opcode >= 0 && opcode <= op::kLast ? opcode : op::kUnknown);
  if (ar.In().Ok() && opcode >= 0 && opcode <= op::kDependency) ReadValue(ar, item.operand.emplace());
}

void WriteFormula(ObjectStream& ar, const CMVFormula& formula) { WriteFormula(ar, formula, formula.GetFlags()); }

void WriteFormula(ObjectStream& ar, const CMVFormula& formula, std::uint8_t flags) {
  ar.Out().U8(flags);
  ar.Out().I32(static_cast<std::int32_t>(formula.Size()));
  for (const MVFormulaItem& item : formula.Items()) WriteFormulaItem(ar, item);
}

bool WriteUnboundFormula(ObjectStream& ar, CMVSIOwner& owner, const CMVFormula& formula, std::uint8_t flags) {
  CMVSIOwner::UnboundOperands operands;
  const MVFormulaItems& items = formula.Items();
  if (!owner.FindUnboundOperands(items, operands, ar.References())) return false;
  ar.Out().U8(flags);
  ar.Out().I32(static_cast<std::int32_t>(items.size()));
  const CMVSIOwner::UnboundOperand* next = operands.begin();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (next == operands.end() || next->at != i) {
      WriteFormulaItem(ar, items[i]);
      continue;
    }
    WriteUnboundRef(ar, items[i].opcode, next->tag, next->aux, next->first, next->second);
    ++next;
  }
  return true;
}

void WriteSharedCode(ObjectStream& ar, const CMVSharedCode& code, std::uint8_t flags) {
  std::vector<std::uint8_t>* kept = ar.KeptCodeForm(code, flags);
  if (kept != nullptr && !kept->empty()) {
    ar.Out().Bytes(*kept);
    return;
  }
  const std::size_t from = ar.Out().Size();
  WriteFormula(ar, code.Code(), flags);
  if (kept != nullptr) kept->assign(ar.Out().Data().begin() + static_cast<std::ptrdiff_t>(from), ar.Out().Data().end());
}

namespace {

// Whether the bytes left can hold `count` items.
bool RoomForItems(ObjectStream& ar, std::int32_t count) {
  return count >= 0 && ar.In().Has(static_cast<std::uint64_t>(count) * MinStoredItemSize(ar.Version()));
}

bool IsBranch(const MVFormulaItem& item) {
  return item.opcode == op::kBranchTrue || item.opcode == op::kBranchFalse;
}

// Targets as the compiler lays out "_IF(c; x; y)": the run of c, a branch at
// b to the root of y, a jump at b + 1 to the root of x, the run of x, the run
// of y, and at the root of y plus one the jump back to b. Any other target
// can lead the evaluation back into the item that jumped. Targets are known
// to be items of the formula.
bool IsConditionalLayout(std::span<const MVFormulaItem> items, std::size_t i) {
  const auto target = [&items](std::size_t k) { return static_cast<std::size_t>(items[k].operand->GetInt()); };
  if (IsBranch(items[i])) {
    if (i == 0 || i + 1 >= items.size() || items[i + 1].opcode != op::kIf) return false;
    const std::size_t x = target(i + 1), y = target(i);
    return x > i + 1 && y > x && y + 1 < items.size() && items[y + 1].opcode == op::kIf && target(y + 1) == i;
  }
  const std::size_t to = target(i);
  if (to > i) return i > 0 && IsBranch(items[i - 1]);  // the first value's jump, checked with its branch
  return to < i && IsBranch(items[to]) && target(to) + 1 == i;
}

// Whether one item of a formula of `count` items has the operand its
// opcode needs.
bool IsValidItem(const MVFormulaItem& item, std::int64_t count) {
  if (item.opcode > op::kLast) return false;
  if (!op::HasOperand(item.opcode)) return true;
  if (!item.operand) return false;
  const std::int16_t tag = item.operand->GetTag();
  switch (item.opcode) {
    case op::kOperand:
      return true;  // constants and references of every kind
    case op::kDependency:
      return tag >= MVValue::kCellRef && tag < MVValue::kUnboundObject;
    case op::kBranchTrue:
    case op::kBranchFalse:
    case op::kIf:
      return tag == MVValue::kInt && item.operand->GetInt() >= 0 && item.operand->GetInt() < count;
    case op::kUnit:
      // units table rows a unit item may name
      return tag == MVValue::kShort && item.operand->GetShort() >= 0 && item.operand->GetShort() < kUnitCount;
    default:  // prefixes 6-9 carry a number
      return tag == MVValue::kInt;
  }
}

bool IsConditional(const MVFormulaItem& item) { return item.opcode >= op::kBranchTrue && item.opcode <= op::kIf; }

// Whether every branch and jump of items whose every item is valid is laid
// out as the compiler lays out a conditional.
bool HasValidConditionals(std::span<const MVFormulaItem> items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (IsConditional(items[i]) && !IsConditionalLayout(items, i)) return false;
  }
  return true;
}

}  // namespace

Status ReadFormulaHeadApart(ObjectStream& ar, StoredFormulaHead& head) {
  LeReader& in = ar.In();
  head.flags = in.U8();
  head.count = in.I32();
  if (!in.Ok()) return ar.Check();
  if (!RoomForItems(ar, head.count)) {
    return in.Fail("formula item count " + std::to_string(head.count) + " past the end of the data");
  }
  return Status::Ok();
}

Status ReadFormulaItems(ObjectStream& ar, const StoredFormulaHead& head, CMVFormula& formula) {
  LeReader& in = ar.In();
  MVFormulaItems& items = formula.Items();
  items.clear();
  items.reserve(static_cast<std::size_t>(head.count));
  // Each item is read where it stays: a read item moved into the list cost
  // two moves of its operand and a destruction, at millions per drawing.
  // Its code is checked as it comes, the layout of conditionals at the end.
  bool valid = true, conditionals = false;
  for (std::int32_t i = 0; i < head.count && in.Ok(); ++i) {
    MVFormulaItem& item = items.emplace_back();
    ReadFormulaItem(ar, item);
    valid = valid && IsValidItem(item, head.count);
    conditionals = conditionals || IsConditional(item);
  }
  if (!in.Ok()) {
    items.clear();
    return ar.Check();
  }
  formula.SetFlags(head.flags);
  if (!valid || (conditionals && !HasValidConditionals(items))) {
    items.clear();
    formula.SetFlag(CMVFormula::kSyntaxError);
  }
  return Status::Ok();
}

Status ReadFormula(ObjectStream& ar, CMVFormula& formula) {
  StoredFormulaHead head;
  if (Status s = ReadFormulaHead(ar, head); !s.ok()) return s;
  return ReadFormulaItems(ar, head, formula);
}

std::optional<std::size_t> StoredItemsLayout(std::span<const MVFormulaItem> items, std::int32_t version,
                                             std::vector<StoredIntField>& fields) {
  // Mirrors ReadFormulaItem and ReadValue byte for byte.
  fields.clear();
  const bool compact = Compact(version);
  std::size_t at = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MVFormulaItem& item = items[i];
    at += compact ? 1 : 4;
    if (item.opcode > op::kDependency) continue;
    if (!item.operand) return std::nullopt;
    const MVValue& value = *item.operand;
    const std::int16_t tag = value.GetTag();
    at += compact ? 1 : 2 + 4;
    const auto field = [&](bool objectId) {
      fields.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i), objectId});
    };
    switch (tag) {
      case MVValue::kByte:
      case MVValue::kBool: at += 1; break;
      case MVValue::kShort: at += 2; break;
      case MVValue::kInt:
        // Branch targets are checked against the code: only names and
        // constants are fields.
        if (item.opcode == op::kOperand || (item.opcode >= op::kChild && item.opcode <= op::kObjId)) field(false);
        at += 4;
        break;
      case MVValue::kFloat:
      case MVValue::kColor: at += 4; break;
      case MVValue::kDouble: at += 8; break;
      case MVValue::kText: return std::nullopt;
      default:
        if (tag < MVValue::kUnboundCellRef) break;
        if (!compact) {
          at += 4;
          if (tag == MVValue::kUnboundObject) field(true);
          at += 4;
          break;
        }
        at += 2;
        if (tag == MVValue::kUnboundObject) {
          at += 4;
          field(true);
          at += 4;
          break;
        }
        if (StoresSection(value.GetAux())) at += 4;
        if (StoresRow(value.GetAux())) at += 4;
        break;
    }
  }
  return at;
}

bool IsValidFormulaCode(const CMVFormula& formula) {
  bool conditionals = false;
  for (const MVFormulaItem& item : formula.Items()) {
    if (!IsValidItem(item, static_cast<std::int64_t>(formula.Size()))) return false;
    conditionals = conditionals || IsConditional(item);
  }
  return !conditionals || HasValidConditionals(formula.Items());
}

}  // namespace mv
