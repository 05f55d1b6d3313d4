// Stored forms of formula operands, code items and compiled formulas.
//
// Operand MVValue, version >= 1000:
//   u8 tag, then by tag: 1,2 u8 | 3 i16 | 4 i32 | 5 f32 | 6 f64 | 7 string |
//   8 u32 colour code | 19-27 u16 property number, then i32 section for
//   numbers 14-21 and i32 row for 14-19, 40, 41, 74-113 | 28 u16 number,
//   i32 kind (44 page, 0 other), i32 identifier | 0, 9-18 nothing more.
// Operand, earlier versions: i16 tag, i32 aux, then the value as above with
//   unbound references (19-28) as two i32.
// Item: opcode as u8 (version >= 1000) or i32, then for opcodes 0-10 the
//   operand.
// Formula: u8 flag byte, i32 item count, the items.
//
// A formula read from a file is outside input: after a structurally sound
// read its code is checked (opcode range, operands and their tags, branch
// targets, unit indices); code that fails becomes an empty formula with the
// syntax-error flag, which evaluates and prints as nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/mv_formula.h"
#include "core/object_stream.h"

class CMVSharedCode;
class CMVSIOwner;

namespace mv {

void WriteValue(ObjectStream& ar, const MVValue& value);
// Reads one operand into `value`, in place of what it held; an unknown tag
// fails the stream (nothing after it could be read in step) and leaves it
// empty.
void ReadValue(ObjectStream& ar, MVValue& value);

void WriteFormulaItem(ObjectStream& ar, const MVFormulaItem& item);
// Reads one item into `item`, in place of what it held.
void ReadFormulaItem(ObjectStream& ar, MVFormulaItem& item);

void WriteFormula(ObjectStream& ar, const CMVFormula& formula);
// The same with `flags` written for the formula's own (shared code).
void WriteFormula(ObjectStream& ar, const CMVFormula& formula, std::uint8_t flags);
// `formula`, bound code of `owner`, as UnbindReferences on `owner` would
// make it, written as WriteFormula writes it with `flags`; the formula is
// left as it is. False, nothing written, where UnbindReferences would fail.
bool WriteUnboundFormula(ObjectStream& ar, CMVSIOwner& owner, const CMVFormula& formula, std::uint8_t flags);
// Shared code in identifier form as WriteFormula writes it with `flags`:
// the stream's watch may keep its bytes for the cells after the first.
void WriteSharedCode(ObjectStream& ar, const CMVSharedCode& code, std::uint8_t flags);
// Replaces the items and flag byte of `formula`. Fails on truncated or
// malformed bytes; well-formed bytes holding bad code give a syntax error.
Status ReadFormula(ObjectStream& ar, CMVFormula& formula);

// ReadFormula in two steps, for a reader that sizes the formula's block by
// the item count before reading the items into it.
struct StoredFormulaHead {
  std::uint8_t flags = 0;
  std::int32_t count = 0;
};
// The fewest bytes an item takes in a stream of `version`: its opcode.
inline std::uint64_t MinStoredItemSize(std::int32_t version) {
  return version >= kFormatVersionCompactItems ? 1 : 4;
}
// Fails when the head is cut short or the bytes left cannot hold its items.
// In line where the head's five bytes are at hand and the bytes left can
// hold its items, as for nearly every formula of a drawing: the call and
// its returned status cost more than the head. ReadFormulaHeadApart reads
// any other head.
Status ReadFormulaHeadApart(ObjectStream& ar, StoredFormulaHead& head);
inline Status ReadFormulaHead(ObjectStream& ar, StoredFormulaHead& head) {
  LeReader& in = ar.In();
  if (const std::uint8_t* p = in.Peek(5)) {
    const auto count = static_cast<std::int32_t>(LoadLe32(p + 1));
    if (count >= 0 && static_cast<std::uint64_t>(count) * MinStoredItemSize(ar.Version()) <= in.Remaining() - 5) {
      head.flags = p[0];
      head.count = count;
      in.Skip(5);
      return Status::Ok();
    }
  }
  return ReadFormulaHeadApart(ar, head);
}
// Reads the items of a head ReadFormulaHead read, as ReadFormula does.
Status ReadFormulaItems(ObjectStream& ar, const StoredFormulaHead& head, CMVFormula& formula);

// An integer of a formula's stored items that names a shape or object or is
// a constant: a 4-byte little-endian field `offset` bytes from the first
// item, in item `item`; `objectId` for the identifier of an object operand.
// Such fields differ from one glued connector to the next where the rest
// of the bytes repeat; integers steering branches are not among them.
struct StoredIntField {
  std::uint32_t offset;
  std::uint32_t item;
  bool objectId;
};
// The length in bytes of `items` as streams of `version` store them, their
// integer fields into `fields`; nothing for items holding a text, whose
// length the items alone do not fix. Items read from bytes give the bytes'
// own layout: whatever is not a field is the same in bytes read into the
// same items but for those fields.
std::optional<std::size_t> StoredItemsLayout(std::span<const MVFormulaItem> items, std::int32_t version,
                                             std::vector<StoredIntField>& fields);

// True when the code can be evaluated, printed and bound safely.
bool IsValidFormulaCode(const CMVFormula& formula);

}  // namespace mv
