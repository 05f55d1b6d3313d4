#include "formula/opcode_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/mv_opcodes.h"

namespace {

TEST(OpcodeTableTest, OppositeOrderTwinsPrintAlike) {
  for (std::int32_t op = 35; op <= 53; ++op) {
    SCOPED_TRACE(op);
    const std::int32_t forward = mv::OppositeOrderOpcode(op);
    ASSERT_NE(forward, -1);
    EXPECT_EQ(mv::OppositeOrderOpcode(forward), op);
    EXPECT_EQ(std::u16string(mv::GetOpcodeInfo(op)->text), std::u16string(mv::GetOpcodeInfo(forward)->text));
    EXPECT_EQ(mv::GetOpcodeInfo(op)->kind, mv::OpcodeKind::kBinaryReversed);
  }
  EXPECT_EQ(mv::OppositeOrderOpcode(20), -1);
  EXPECT_EQ(mv::OppositeOrderOpcode(26), -1);
  EXPECT_EQ(mv::OppositeOrderOpcode(mv::op::kMultiply), mv::op::kMultiplyReversed);
}

TEST(OpcodeTableTest, FixedEntries) {
  struct Case {
    std::int32_t op;
    const char16_t* text;
    int args;
    bool object;
    int styleCell;
  };
  const Case kCases[] = {
      {4, u"_IF(", 0, false, 0},       {6, u"Child%d.", 0, false, 0},     {11, u"Parent.", 0, false, 0},
      {22, u" AND ", 2, false, 0},     {54, u"_ABS(", 1, false, 0},       {72, u"_RAND()", 0, false, 0},
      {85, u"_ELLIPSE_ASPECT(", 4, true, 0}, {90, u"_CENTERX()", 0, true, 0}, {105, u"_CIRCLE_CENTERX(", 6, false, 0},
      {127, u"_STYLED_LINECOLOR(", 1, false, 212}, {165, u"_STYLED_FONTALPHA(", 1, false, 248},
      {166, u"_HTML2RGB(", 1, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.op);
    const mv::OpcodeInfo* info = mv::GetOpcodeInfo(c.op);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::u16string(info->text), std::u16string(c.text));
    EXPECT_EQ(info->writtenArgs, c.args);
    EXPECT_EQ(info->takesObject, c.object);
    EXPECT_EQ(info->styleCell, c.styleCell);
  }
  EXPECT_EQ(mv::GetOpcodeInfo(0)->text, nullptr);
  EXPECT_EQ(mv::GetOpcodeInfo(167), nullptr);
  EXPECT_EQ(mv::GetOpcodeInfo(-1), nullptr);
  for (std::int32_t op = 127; op <= 165; ++op) EXPECT_NE(mv::GetOpcodeInfo(op)->styleCell, 0) << op;
}

}  // namespace
