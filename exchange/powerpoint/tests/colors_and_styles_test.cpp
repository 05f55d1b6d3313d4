#include <gtest/gtest.h>

#include <map>

#include "exchange/powerpoint/color_resolver.h"
#include "exchange/powerpoint/master_text_styles.h"
#include "platform/com/com_stream.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

class ShapeColors : public IPptShapeColors {
 public:
  bool GetShapeColor(std::uint16_t id, std::uint32_t& value) override {
    auto it = colors.find(id);
    if (it == colors.end()) return false;
    value = it->second;
    return true;
  }
  std::map<std::uint16_t, std::uint32_t> colors;
};

TEST(ColorResolver, ValueForms) {
  ShapeColors shape;
  PptColorResolver resolver(&shape);
  resolver.SetCurrentScheme({0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777, 0x888888});
  shape.colors[0x0181] = 0x0000FF;      // red fill
  shape.colors[0x01C0] = 0x10000000 | 0x00FF00;  // a line colour that is itself a system colour
  struct Case {
    std::uint32_t value, expected;
    const char* what;
  };
  const Case cases[] = {
      {0xFE123456, 0x123456, "0xFE: plain RGB"},
      {0x00ABCDEF, 0xABCDEF, "no kind bits"},
      {0x08000002, 0x333333, "scheme index in the low byte"},
      {0x02000000, 0x333333, "scheme index in the high byte"},
      {0x08000009, 0x111111, "index beyond the scheme: the first entry"},
      {0x100101F0, 0x000000, "fill colour darkened by 1: black"},
      {0x108001F0, 0x00007F, "fill colour darkened by 0x80"},
      {0x108002F0, 0x7E7EFE, "fill colour lightened by 0x80"},
      {0x100004F0, 0x0000FF, "subtract 0"},
      {0x100060F0 & ~0x4000u, 0xFFFF00, "inverted (bit 13)"},
      {0x100000F2, 0x0000F2, "system-colour reference does not recurse"},
      {0x100000E0, 0x000000, "a reference to nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolver.ResolveColor(c.value), c.expected) << c.what;
}

TEST(ColorResolver, SelfReferenceEnds) {
  ShapeColors shape;
  PptColorResolver resolver(&shape);
  // The fill colour defined as the fill colour: a reference is never
  // followed twice, its own low bits stand in.
  shape.colors[0x0181] = 0x100000F0;
  EXPECT_EQ(resolver.ResolveColor(0x100000F0), 0xF0u);
}

// Paragraph exception of the first level: mask 0x1000 | 0x800 (line spacing
// and alignment), character exception: size and colour.
Bytes FirstLevel(std::uint16_t alignment, std::uint16_t size, std::uint32_t color) {
  Bytes b = U32s({0x1800});
  Put16(b, alignment);
  Put16(b, 90);
  Put32(b, 0x60000);
  Put16(b, size);
  Put32(b, color);
  return b;
}

TEST(MasterTextStyles, ReadTypesCopiesAndLevelCap) {
  // Type 0 with one level; type 1 with 7 levels claimed, five given (later
  // levels start as copies of the one before); type 2 and 4.
  Bytes type1;
  Put16(type1, 7);
  type1 = Cat({type1, FirstLevel(2, 40, 0x08000004)});
  for (int level = 1; level < 5; ++level) {
    Bytes more = U32s({0x800});  // normal layout: alignment only
    Put16(more, 0);
    Put32(more, 0x20000);
    Put16(more, static_cast<std::uint16_t>(30 - level * 2));
    type1 = Cat({type1, more});
  }
  Bytes one;
  Put16(one, 1);
  const Bytes master = Cat({Record(1007, Bytes(24, 0)), Record(4003, Cat({one, FirstLevel(1, 50, 0)}), 0),
                            Record(4003, type1, 1), Record(4003, Cat({one, FirstLevel(0, 10, 0x05000000)}), 2),
                            Record(4003, Cat({one, FirstLevel(0, 11, 0x05000000)}), 4)});
  auto com = mv::CreateMemoryStream(master);
  StorageStreamAccessor a(com.Get());
  PptMasterTextStyles styles;
  DffRecordManager none;
  styles.Read(a, master.size(), none);
  EXPECT_EQ(a.Tell(), 0u);
  EXPECT_EQ(styles.Sheet(0).chars[0].size, 50);
  EXPECT_EQ(styles.Sheet(0).chars[0].color, 0x08000000u);  // colour 0 becomes scheme 0
  EXPECT_EQ(styles.Sheet(0).paras[0].alignment, 1);
  EXPECT_EQ(styles.Sheet(0).chars[3].size, 44);  // untouched level keeps the default
  EXPECT_EQ(styles.Sheet(1).chars[0].size, 40);
  EXPECT_EQ(styles.Sheet(1).paras[0].alignment, 2);
  EXPECT_EQ(styles.Sheet(1).paras[0].lineSpacing, 90);
  EXPECT_EQ(styles.Sheet(1).chars[4].size, 22);
  EXPECT_EQ(styles.Sheet(1).chars[4].color, 0x08000004u);  // copied forward from level 0
  EXPECT_EQ(styles.Sheet(1).paras[2].alignment, 0);
  EXPECT_EQ(styles.Sheet(4).chars[0].size, 11);
  // Types 5, 7, 8 copy type 1 and 6 copies type 0.
  for (int t : {5, 7, 8}) EXPECT_EQ(styles.Sheet(t).chars[4].size, 22) << t;
  EXPECT_EQ(styles.Sheet(6).chars[0].size, 50);
}

}  // namespace
