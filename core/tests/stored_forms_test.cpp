#include "core/stored_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "core/mv_color.h"
#include "core/mv_opcodes.h"

namespace {

std::vector<std::uint8_t> WriteAll(const CMVFormula& f, std::int32_t version) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, version);
  mv::WriteFormula(ar, f);
  return out.Take();
}

mv::Status ReadAll(const std::vector<std::uint8_t>& bytes, std::int32_t version, CMVFormula& f) {
  mv::LeReader in(bytes);
  mv::ObjectStream ar(in, version);
  return mv::ReadFormula(ar, f);
}

MVValue Unbound(std::int16_t tag, std::int32_t number, std::int32_t first, std::int32_t second) {
  MVValue v;
  v.SetUnboundRef(first, second, tag, number);
  return v;
}

TEST(StoredFormsTest, ValuesRoundTripInBothVersions) {
  struct Case {
    const char* name;
    MVValue value;
    std::int32_t wantFirst, wantSecond;  // after a compact round trip
  };
  const Case kCases[] = {
      {"empty", MVValue(), 0, 0},
      {"byte", MVValue::Byte(200), 0, 0},
      {"bool", MVValue::Bool(true), 0, 0},
      {"short", MVValue::Short(-5), 0, 0},
      {"int", MVValue::Int(-70000), 0, 0},
      {"float", MVValue::Float(1.5f), 0, 0},
      {"double", MVValue::Double(-0.1), 0, 0},
      {"text", MVValue::Text(u"a;b\u20ac"), 0, 0},
      {"colour", MVValue::Color(MV_COLOR(0x10FF0001)), 0, 0},
      {"geometry reference keeps both", Unbound(25, 14, 2, 3), 2, 3},
      {"section reference keeps the section", Unbound(21, 20, 2, 9), 2, 0},
      {"row reference keeps the row", Unbound(25, 41, 9, 4), 0, 4},
      {"single cell keeps none", Unbound(25, 1, 0, 0), 0, 0},
      {"char alpha row is not stored", Unbound(20, 165, 0, 2), 0, 0},
      {"style reference", Unbound(27, 212, 0, 0), 0, 0},
      {"object reference keeps kind and id", Unbound(28, 0, 44, 1234), 44, 1234},
  };
  for (const Case& c : kCases) {
    for (std::int32_t version : {mv::kFormatVersionCurrent, 999}) {
      SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
      mv::LeWriter out;
      mv::ObjectStream w(out, version);
      mv::WriteValue(w, c.value);
      const auto bytes = out.Take();
      // As an item's operand it follows the item's opcode, the same bytes.
      mv::LeWriter itemOut;
      mv::ObjectStream itemStream(itemOut, version);
      mv::WriteFormulaItem(itemStream, MVFormulaItem(mv::op::kOperand, c.value));
      const auto itemBytes = itemOut.Take();
      const std::size_t opcodeSize = version >= mv::kFormatVersionCompactItems ? 1 : 4;
      ASSERT_EQ(itemBytes.size(), opcodeSize + bytes.size());
      EXPECT_EQ(itemBytes[0], mv::op::kOperand);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), itemBytes.begin() + static_cast<std::ptrdiff_t>(opcodeSize)));
      mv::LeReader in(bytes);
      mv::ObjectStream r(in, version);
      // Read over a value that owns a text: the text goes, nothing of it stays.
      MVValue back = MVValue::Text(u"held before");
      mv::ReadValue(r, back);
      ASSERT_TRUE(in.Ok());
      EXPECT_TRUE(in.AtEnd());
      EXPECT_EQ(back.GetTag(), c.value.GetTag());
      EXPECT_EQ(back.GetAux(), c.value.GetAux());
      if (c.value.GetTag() >= MVValue::kUnboundCellRef) {
        const bool compact = version >= mv::kFormatVersionCompactItems;
        EXPECT_EQ(back.GetFirstId(), compact ? c.wantFirst : c.value.GetFirstId());
        EXPECT_EQ(back.GetSecondId(), compact ? c.wantSecond : c.value.GetSecondId());
      } else if (c.value.GetTag() == MVValue::kText) {
        EXPECT_EQ(*back.GetTextPtr(), *c.value.GetTextPtr());
      } else if (c.value.GetTag() == MVValue::kColor) {
        EXPECT_EQ(back.GetColorPtr()->GetCode(), c.value.GetColorPtr()->GetCode());
      } else {
        EXPECT_EQ(back.GetRaw() & 0xFFFFFFFFFFFFFFFF, c.value.GetRaw());
      }
    }
  }
}

TEST(StoredFormsTest, CompactLayoutBytes) {
  mv::LeWriter out;
  mv::ObjectStream w(out, mv::kFormatVersionCurrent);
  mv::WriteValue(w, Unbound(25, 14, 2, 3));
  const std::vector<std::uint8_t> want = {25, 14, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(out.Data(), want);

  mv::LeWriter old;
  mv::ObjectStream o(old, 999);
  CMVFormula f;
  f.Items().emplace_back(mv::op::kAdd);
  mv::WriteFormula(o, f);
  const std::vector<std::uint8_t> wantOld = {0, 1, 0, 0, 0, 14, 0, 0, 0};
  EXPECT_EQ(old.Data(), wantOld);
}

TEST(StoredFormsTest, FormulaRoundTripAndTruncation) {
  CMVFormula f;
  f.SetFlags(CMVFormula::kUnbound | CMVFormula::kGuarded | CMVFormula::kNoDependencies);
  f.Items().emplace_back(mv::op::kOperand, Unbound(25, 1, 0, 0));
  f.Items().emplace_back(mv::op::kOperand, MVValue::Double(0.5));
  f.Items().emplace_back(mv::op::kMultiply);
  f.Items().emplace_back(mv::op::kOperand, MVValue::Text(u"x"));
  f.Items().emplace_back(mv::op::kUnit, MVValue::Short(8));
  for (std::int32_t version : {mv::kFormatVersionCurrent, 999}) {
    SCOPED_TRACE(version);
    const auto bytes = WriteAll(f, version);
    CMVFormula back;
    ASSERT_TRUE(ReadAll(bytes, version, back).ok());
    EXPECT_EQ(back.GetFlags(), f.GetFlags());
    ASSERT_EQ(back.Size(), f.Size());
    EXPECT_EQ(back.Items()[2].opcode, mv::op::kMultiply);
    EXPECT_EQ(back.Items()[2].operand, nullptr);
    EXPECT_EQ(*back.Items()[3].operand->GetTextPtr(), u"x");
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      CMVFormula part;
      const std::vector<std::uint8_t> shortBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_FALSE(ReadAll(shortBytes, version, part).ok()) << "cut at " << cut;
    }
  }
}

TEST(StoredFormsTest, MalformedBytesAreErrors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case kCases[] = {
      {"negative item count", {0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"item count past the end", {0, 0x00, 0x00, 0x00, 0x10, 14}},
      {"unknown operand tag", {0, 1, 0, 0, 0, 1, 29}},
      {"odd string length", {0, 1, 0, 0, 0, 1, 7, 3, 0, 0, 0, 'a', 0, 'b'}},
      {"negative string length", {0, 1, 0, 0, 0, 1, 7, 0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVFormula f;
    EXPECT_FALSE(ReadAll(c.bytes, mv::kFormatVersionCurrent, f).ok());
  }
}

TEST(StoredFormsTest, BadCodeBecomesASyntaxError) {
  auto one = [](std::vector<MVFormulaItem> items) {
    CMVFormula f;
    f.SetFlags(CMVFormula::kUnbound);
    f.Items().assign(items.begin(), items.end());
    return f;
  };
  struct Case {
    const char* name;
    CMVFormula code;
    std::int32_t version;
  };
  std::vector<Case> cases;
  cases.push_back({"opcode above 166", one({MVFormulaItem(167)}), mv::kFormatVersionCurrent});
  cases.push_back({"branch past the end", one({MVFormulaItem(mv::op::kBranchFalse, MVValue::Int(5))}), mv::kFormatVersionCurrent});
  cases.push_back({"branch target negative", one({MVFormulaItem(mv::op::kIf, MVValue::Int(-1))}), mv::kFormatVersionCurrent});
  cases.push_back({"branch target not an int", one({MVFormulaItem(mv::op::kIf, MVValue::Text(u"0"))}), mv::kFormatVersionCurrent});
  cases.push_back({"unit index outside the table", one({MVFormulaItem(mv::op::kOperand, MVValue::Int(1)), MVFormulaItem(mv::op::kUnit, MVValue::Short(15))}), mv::kFormatVersionCurrent});
  cases.push_back({"unit operand of the wrong tag", one({MVFormulaItem(mv::op::kUnit, MVValue::Int(1))}), mv::kFormatVersionCurrent});
  cases.push_back({"prefix without a number", one({MVFormulaItem(mv::op::kChild, MVValue::Double(1))}), mv::kFormatVersionCurrent});
  // Branch and jump targets must follow the conditional's layout: any other
  // target can lead the evaluation back into itself.
  const auto value = MVFormulaItem(mv::op::kOperand, MVValue::Bool(true));
  const auto to = [](std::int32_t opcode, std::int32_t target) { return MVFormulaItem(opcode, MVValue::Int(target)); };
  cases.push_back({"jump to itself", one({to(mv::op::kIf, 0)}), mv::kFormatVersionCurrent});
  cases.push_back({"branch to itself", one({value, to(mv::op::kBranchFalse, 1)}), mv::kFormatVersionCurrent});
  cases.push_back({"branch backwards", one({value, value, to(mv::op::kBranchTrue, 0), to(mv::op::kIf, 3), value, to(mv::op::kIf, 2)}), mv::kFormatVersionCurrent});
  cases.push_back({"branch without a condition", one({to(mv::op::kBranchFalse, 2), to(mv::op::kIf, 2), value, to(mv::op::kIf, 0)}), mv::kFormatVersionCurrent});
  cases.push_back({"jump backwards to no branch", one({value, value, to(mv::op::kIf, 0)}), mv::kFormatVersionCurrent});
  cases.push_back({"inner jump past the second value", one({value, to(mv::op::kBranchFalse, 4), to(mv::op::kIf, 5), value, value, to(mv::op::kIf, 1)}), mv::kFormatVersionCurrent});
  cases.push_back({"forward jump after no branch", one({value, to(mv::op::kIf, 2), value}), mv::kFormatVersionCurrent});
  cases.push_back({"forward jump as the first item", one({to(mv::op::kIf, 1), value}), mv::kFormatVersionCurrent});
  cases.push_back({"root jump not right after the second value", one({value, to(mv::op::kBranchFalse, 4), to(mv::op::kIf, 3), value, value, value, to(mv::op::kIf, 1)}), mv::kFormatVersionCurrent});
  cases.push_back({"dependency that is no reference", one({MVFormulaItem(mv::op::kDependency, MVValue::Int(1))}), mv::kFormatVersionCurrent});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = WriteAll(c.code, c.version);
    CMVFormula back;
    back.Items().emplace_back(mv::op::kAdd);
    ASSERT_TRUE(ReadAll(bytes, c.version, back).ok());
    EXPECT_TRUE(back.HasFlag(CMVFormula::kSyntaxError));
    EXPECT_TRUE(back.HasFlag(CMVFormula::kUnbound));
    EXPECT_EQ(back.Size(), 0u);
  }

  // The old form stores opcodes as 32-bit numbers: one outside the opcodes
  // fails as a whole, and one a byte would wrap into a valid opcode (the
  // addition 14 plus 256) is no addition.
  for (const std::int32_t opcode : {-4, 256 + mv::op::kAdd, 167}) {
    SCOPED_TRACE(opcode);
    mv::LeWriter out;
    out.U8(CMVFormula::kUnbound);
    out.I32(3);
    for (const std::int32_t code : {mv::op::kOperand, mv::op::kOperand}) {
      mv::ObjectStream ar(out, 999);
      mv::WriteFormulaItem(ar, MVFormulaItem(code, MVValue::Int(1)));
    }
    out.I32(opcode);
    CMVFormula back;
    ASSERT_TRUE(ReadAll(out.Take(), 999, back).ok());
    EXPECT_TRUE(back.HasFlag(CMVFormula::kSyntaxError));
    EXPECT_EQ(back.Size(), 0u);
  }

  CMVFormula good = one({MVFormulaItem(mv::op::kOperand, MVValue::Bool(true)), MVFormulaItem(mv::op::kBranchFalse, MVValue::Int(4)),
                         MVFormulaItem(mv::op::kIf, MVValue::Int(3)), MVFormulaItem(mv::op::kOperand, MVValue::Int(1)),
                         MVFormulaItem(mv::op::kOperand, MVValue::Int(2)), MVFormulaItem(mv::op::kIf, MVValue::Int(1))});
  EXPECT_TRUE(mv::IsValidFormulaCode(good));
  // A missing operand on an operand opcode is refused before any evaluation.
  CMVFormula missing;
  missing.Items().emplace_back(mv::op::kOperand);
  EXPECT_FALSE(mv::IsValidFormulaCode(missing));
}

// Items as a file holds them: operands alike when their tags, aux and
// values are (a colour by its code, not its address).
bool SameItems(const CMVFormula& a, const CMVFormula& b) {
  if (a.Size() != b.Size()) return false;
  for (std::size_t i = 0; i < a.Size(); ++i) {
    const MVFormulaItem &x = a.Items()[i], &y = b.Items()[i];
    if (x.opcode != y.opcode || !x.operand != !y.operand) return false;
    if (!x.operand) continue;
    const MVValue &u = *x.operand, &v = *y.operand;
    if (u.GetTag() != v.GetTag() || u.GetAux() != v.GetAux()) return false;
    const bool same = u.GetTag() == MVValue::kColor ? u.GetColorPtr()->GetCode() == v.GetColorPtr()->GetCode()
                                                    : u.GetRaw() == v.GetRaw();
    if (!same) return false;
  }
  return true;
}

// The fields a reader may take from bytes that repeat a formula's but for
// them: exactly the path-step numbers, integer constants and object
// identifiers, each holding its integer, in both versions; bytes changed in
// one field read into the same items but for that integer.
TEST(StoredFormsTest, ItemsLayoutGivesTheIntegerFieldsOfTheBytes) {
  MVValue held;
  held.SetCellRef(nullptr, 16, 2);  // a default's reference, stored as held
  CMVFormula f;
  MVFormulaItems& items = f.Items();
  items.emplace_back(mv::op::kShapeId, MVValue::Int(12));
  items.emplace_back(mv::op::kOperand, Unbound(25, 83, 0, 1));    // a connection row: its row stored
  items.emplace_back(mv::op::kOperand, Unbound(25, 14, 2, 3));    // a geometry row: section and row
  items.emplace_back(mv::op::kOperand, Unbound(28, 0, 44, 12));   // an object: kind, then the field
  items.emplace_back(79);                                         // a function: no operand
  items.emplace_back(mv::op::kOperand, MVValue::Int(-3));
  items.emplace_back(mv::op::kOperand, MVValue::Double(0.5));
  items.emplace_back(mv::op::kOperand, MVValue::Bool(true));
  items.emplace_back(mv::op::kOperand, MVValue::Byte(7));
  items.emplace_back(mv::op::kUnit, MVValue::Short(3));
  items.emplace_back(mv::op::kOperand, MVValue::Color(MV_COLOR(0x10FF0001)));
  items.emplace_back(mv::op::kOperand, held);
  items.emplace_back(mv::op::kDependency, Unbound(25, 126, 0, 0));
  items.emplace_back(mv::op::kChild, MVValue::Int(2));
  f.SetFlags(CMVFormula::kUnbound);
  struct Field {
    std::uint32_t item;
    bool objectId;
    std::int32_t value;
  };
  const Field kFields[] = {{0, false, 12}, {3, true, 12}, {5, false, -3}, {13, false, 2}};
  constexpr std::size_t kHead = 5;  // flag byte and item count
  for (std::int32_t version : {mv::kFormatVersionCurrent, 999}) {
    SCOPED_TRACE("v" + std::to_string(version));
    const std::vector<std::uint8_t> bytes = WriteAll(f, version);
    CMVFormula read;
    ASSERT_TRUE(ReadAll(bytes, version, read).ok());
    ASSERT_FALSE(read.HasFlag(CMVFormula::kSyntaxError));
    std::vector<mv::StoredIntField> fields;
    EXPECT_EQ(mv::StoredItemsLayout(read.Items(), version, fields), bytes.size() - kHead);
    ASSERT_EQ(fields.size(), std::size(kFields));
    for (std::size_t k = 0; k < fields.size(); ++k) {
      SCOPED_TRACE("field " + std::to_string(k));
      EXPECT_EQ(fields[k].item, kFields[k].item);
      EXPECT_EQ(fields[k].objectId, kFields[k].objectId);
      const std::size_t at = kHead + fields[k].offset;
      ASSERT_LE(at + 4, bytes.size());
      std::vector<std::uint8_t> patched = bytes;
      const std::int32_t stored = static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                                            static_cast<std::uint32_t>(bytes[at + 3]) << 24);
      EXPECT_EQ(stored, kFields[k].value);
      const std::int32_t other = 0x01020304 + static_cast<std::int32_t>(k);
      for (int b = 0; b < 4; ++b) patched[at + b] = static_cast<std::uint8_t>(other >> (8 * b));
      CMVFormula expected;
      expected.Items() = read.Items();
      expected.SetFlags(read.GetFlags());
      MVValue& value = *expected.Items()[fields[k].item].operand;
      if (fields[k].objectId) {
        value.SetUnboundRef(value.GetFirstId(), other, value.GetTag(), value.GetAux());
      } else {
        const std::int32_t aux = value.GetAux();
        value.SetInt(other);
        value.SetAux(aux);
      }
      CMVFormula again;
      ASSERT_TRUE(ReadAll(patched, version, again).ok());
      EXPECT_TRUE(SameItems(again, expected));
    }
  }
}

// Branch targets are checked against the code, and a text's length is not
// the items': neither gives a layout a reader could take integers from.
TEST(StoredFormsTest, ItemsLayoutLeavesBranchesAndTextsAlone) {
  CMVFormula branch;
  branch.Items().emplace_back(mv::op::kBranchFalse, MVValue::Int(2));
  branch.Items().emplace_back(mv::op::kOperand, MVValue::Int(1));
  std::vector<mv::StoredIntField> fields;
  ASSERT_TRUE(mv::StoredItemsLayout(branch.Items(), mv::kFormatVersionCurrent, fields).has_value());
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].item, 1u);

  CMVFormula text;
  text.Items().emplace_back(mv::op::kOperand, MVValue::Text(u"Normal"));
  EXPECT_FALSE(mv::StoredItemsLayout(text.Items(), mv::kFormatVersionCurrent, fields).has_value());
}

}  // namespace
