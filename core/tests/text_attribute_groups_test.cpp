#include "core/text_attribute_groups.h"

#include <gtest/gtest.h>

namespace {

TEST(TextBlockPropsTest, DefaultsAndTabStops) {
  CMVTextBlockProps block;
  EXPECT_TRUE(block.background.GetColor().IsNone());
  EXPECT_FLOAT_EQ(block.defaultTabStop.GetFloat(), 127.0f);
  EXPECT_FLOAT_EQ(block.AddTabStop().position.GetFloat(), 127.0f);
  EXPECT_FLOAT_EQ(block.AddTabStop().position.GetFloat(), 254.0f);
  EXPECT_EQ(block.RemoveTabStop(0), 2);
  EXPECT_EQ(block.RemoveTabStop(3), 2);
  EXPECT_EQ(block.RemoveTabStop(1), 1);
  EXPECT_FLOAT_EQ(block.GetTabStop(0).position.GetFloat(), 254.0f);

  CMVTextBlockProps copy;
  block.leftMargin.SetFloat(5);
  copy.CopyFrom(block);
  EXPECT_EQ(copy.GetTabStopCount(), 1);
  EXPECT_FLOAT_EQ(copy.leftMargin.GetFloat(), 5);
}

TEST(ParaPropsTest, AlignmentOffset) {
  struct Case {
    std::uint8_t align;
    double available, line, want;
  };
  const Case kCases[] = {
      {0, 120, 100, 0}, {1, 120, 100, 10}, {2, 120, 100, 20}, {1, 100, 120, 0}, {2, 100, 120, 0}, {7, 120, 100, 0},
  };
  for (const Case& c : kCases) {
    CMVParaProps para;
    para.horizontalAlign.SetByte(c.align);
    EXPECT_DOUBLE_EQ(para.AlignmentOffset(c.available, c.line), c.want) << int(c.align);
  }
}

TEST(ParaPropsTest, LineSpacingAndMembership) {
  CMVParaProps para;
  const double a = 13.7, b = 4;
  struct Case {
    float v;
    double want;
  };
  const Case kCases[] = {{0, a}, {-100, a}, {-150, 1.5 * a}, {2, 2 * b}};
  for (const Case& c : kCases) {
    para.lineSpacing.SetFloat(c.v);
    EXPECT_DOUBLE_EQ(para.LineSpacing(a, b), c.want) << c.v;
  }
  EXPECT_TRUE(para.ContainsCell(&para.charCount));
  EXPECT_TRUE(para.ContainsCell(&para.horizontalAlign));
  CMVParaProps other;
  EXPECT_FALSE(para.ContainsCell(&other.leftIndent));
  std::uint32_t flags = 3;
  other.horizontalAlign.SetByte(2);
  para.SameAlignment(other, flags);
  EXPECT_EQ(flags, 2u);
}

}  // namespace
