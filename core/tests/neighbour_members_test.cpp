#include <gtest/gtest.h>

#include <optional>

#include "core/event_cells.h"
#include "core/extra_digit_width.h"
#include "core/mv_exception.h"
#include "core/mv_opcodes.h"
#include "core/property_cells.h"
#include "core/text_change_record.h"

namespace {

TEST(QuickStringTest, ReplaceChars) {
  struct Case {
    const char* name;
    std::int32_t position;
    const char16_t* characters;
    std::int32_t count, remove;
    const char16_t* want;
  };
  const Case kCases[] = {
      {"replace inside", 2, u"XY", 2, 3, u"pqXYu"},
      {"remove past the end", 2, u"XY", 2, 10, u"pqXY"},
      {"append", 6, u"XY", 2, 0, u"pqrstuXY"},
      {"insert in front", 0, u"XY", 2, 0, u"XYpqrstu"},
      {"nothing", 3, u"XY", 0, 0, u"pqrstu"},
      {"delete only", 1, nullptr, 0, 2, u"pstu"},
      {"position past the end", 7, u"XY", 2, 0, u"pqrstu"},
      {"negative position", -1, u"XY", 2, 0, u"pqrstu"},
      {"negative remove", 1, u"XY", 2, -1, u"pqrstu"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVQuickStringProp cell;
    cell.SetText(u"pqrstu");
    cell.ReplaceChars(c.position, c.characters, c.count, c.remove);
    EXPECT_EQ(cell.GetText(), c.want);
  }

  // A record of a pure insertion of nothing leaves the text alone.
  const TextChangeRecord record(3, 3, u"", 0, nullptr, 192, nullptr, false, true);
  CMVQuickStringProp cell;
  cell.SetText(u"abc");
  cell.ReplaceChars(record.start, record.characters, record.count, record.end - record.start);
  EXPECT_EQ(cell.GetText(), u"abc");
  EXPECT_TRUE(record.announce);
  EXPECT_EQ(record.commandType, 192);
}

TEST(ExtraDigitWidthTest, SixPixelsPerExtraDigit) {
  struct Case { std::int32_t n, want; };
  const Case kCases[] = {{0, 0}, {9, 0}, {-500, 0}, {10, 6}, {99, 6}, {100, 12}, {1000, 18}, {2147483647, 54}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ExtraDigitWidth(c.n), c.want);
  }
}

TEST(EventCellsTest, ReleaseDropsAllThreeFormulas) {
  mv::EventCells cells;
  mv::RareEventCells& rare = cells.EditRare();
  for (CMVEventProp* cell : {&cells.move, &rare.resize, &rare.dblClick}) {
    cell->EnsureLinkState().Items().emplace_back(mv::op::kOperand, MVValue::Int(1));
    cell->SetSource();
  }
  ReleaseEventCells(cells, 0);
  for (CMVEventProp* cell : {&cells.move, &rare.resize, &rare.dblClick}) {
    EXPECT_FALSE(cell->HasFormula());
    EXPECT_TRUE(cell->IsSource()) << "the small flags survive";
  }
  EXPECT_FALSE(rare.IsDefault()) << "a cell formulas read is not a default one";
  rare.resize.ClearSource();
  rare.dblClick.ClearSource();
  EXPECT_TRUE(rare.IsDefault());

  mv::EventCells none;
  ReleaseEventCells(none, 0);
  EXPECT_EQ(none.rare, nullptr) << "releasing makes no block";
}

}  // namespace

TEST(MVExceptionTest, MessageSharedUntilLastHolder) {
  std::optional<MVException> original(std::in_place, 1, u"Try to access outside of BuildCmdStrTable.");
  EXPECT_EQ(original->MessageHolders(), 1);
  MVException copy = *original;
  EXPECT_EQ(copy.MessageHolders(), 2);
  original.reset();
  EXPECT_EQ(copy.MessageHolders(), 1);
  EXPECT_EQ(copy.GetCode(), 1);
  EXPECT_EQ(copy.GetMessage(), u"Try to access outside of BuildCmdStrTable.");
  EXPECT_STREQ(copy.what(), "Try to access outside of BuildCmdStrTable.");
}
