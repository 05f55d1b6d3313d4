// The text block's sections of the shape table.
#include <gtest/gtest.h>

#include "core/si_table.h"
#include "model/text/tests/text_fixture.h"

namespace mv::testing {
namespace {

class TextSectionsTest : public TextTest {
 protected:
  static std::u16string Caption(const CMVSITable& t, int row, int column) {
    const CMVTableCell* cell = t.GetCellAt(row, column);
    return cell && !cell->IsPropertyCell() ? cell->GetText(false, false, 0, 0) : u"<none>";
  }
  static const CMVTablePropertyCell* Property(const CMVSITable& t, int row, int column) {
    const CMVTableCell* cell = t.GetCellAt(row, column);
    return cell && cell->IsPropertyCell() ? static_cast<const CMVTablePropertyCell*>(cell) : nullptr;
  }
};

TEST_F(TextSectionsTest, CharacterSectionHasARowPerRun) {
  text->SetTextString(u"abcdefghi", 9);
  SplitRuns({2, 3, 4});
  const auto table = text->BuildCharacterSection();
  EXPECT_EQ(table->GetKind(), 512u);
  EXPECT_EQ(table->GetTitle(), u"Character Format");
  ASSERT_EQ(table->GetRowCount(), 1 + 1 + 3);
  EXPECT_EQ(Caption(*table, 1, 0), u"CharCount");
  EXPECT_EQ(Caption(*table, 1, 8), u"Spacing");
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const int row = 2 + run;
    EXPECT_EQ(Caption(*table, row, 0), std::u16string(1, static_cast<char16_t>(u'2' + run)));
    const int kNumbers[] = {85, 86, 87, 165, 88, 91, 90, 92};
    for (int c = 0; c < 8; ++c) {
      const CMVTablePropertyCell* cell = Property(*table, row, 1 + c);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetPropertyNumber(), kNumbers[c]);
      EXPECT_EQ(cell->GetKind(), kNumbers[c] == 87 ? 5 : 0);
    }
    EXPECT_EQ(Property(*table, row, 2)->GetCell(), &text->GetCharacter(run)->size) << "the live cell";
  }
}

TEST_F(TextSectionsTest, FixedSections) {
  struct Case {
    const char* name;
    std::unique_ptr<CMVSITable> table;
    std::uint32_t kind;
    std::u16string title;
    int rows;
    int row, column;
    int number;
    int displayKind;
  };
  Case cases[] = {
      {"transform", text->BuildTransformSection(), 4096, u"Text Transform", 5, 2, 3, 29, 1},
      {"paragraph", text->BuildParagraphSection(), 1024, u"Paragraph Format", 3, 2, 1, 97, 0},
      {"text block", text->BuildTextBlockSection(), 2048, u"Text Block Format", 5, 1, 3, 38, 5},
      {"text field", text->BuildTextFieldSection(), 0x8000, u"Text Field", 2, 1, 1, 42, 6},
      {"tabs without stops", text->BuildTabsSection(), 0x20000, u"Text Tabs Table", 3, 1, 1, 39, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.table->GetKind(), c.kind);
    EXPECT_EQ(c.table->GetTitle(), c.title);
    EXPECT_EQ(c.table->GetRowCount(), c.rows);
    const CMVTablePropertyCell* cell = Property(*c.table, c.row, c.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetPropertyNumber(), c.number);
    EXPECT_EQ(cell->GetKind(), c.displayKind);
  }
  text->EditTextBlock().AddTabStop().position.SetFloat(100);
  text->EditTextBlock().AddTabStop();
  const auto tabs = text->BuildTabsSection();
  ASSERT_EQ(tabs->GetRowCount(), 5);
  EXPECT_EQ(Caption(*tabs, 2, 1), u"TabPos");
  EXPECT_EQ(Caption(*tabs, 4, 0), u"2");
  EXPECT_EQ(Property(*tabs, 3, 1)->GetCell(), &text->TextBlock().GetTabStop(0).position);
  EXPECT_EQ(Property(*tabs, 3, 2)->GetPropertyNumber(), 40);
}

// A formula reading the shape shows in stored form in the section and keeps
// working afterwards.
TEST_F(TextSectionsTest, FormulasShowInStoredFormAndStillWork) {
  CMVProperty& size = text->GetCharacter(0)->size;
  ASSERT_TRUE(text->SetFormula(nullptr, &size, 86, u"Width/10", true, false));
  size.Evaluate();
  const std::u16string bound = text->GetCellFormulaText(size);
  ASSERT_TRUE(text->UnbindReferences(size.GetFormula()));
  const std::u16string stored = size.GetFormulaText();
  text->BindReferences(size.GetFormula());
  const auto table = text->BuildCharacterSection();
  const CMVTablePropertyCell* cell = Property(*table, 2, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetFormulaText(), stored);
  EXPECT_FALSE(size.GetFormula()->HasFlag(CMVFormula::kUnbound)) << "bound again";
  EXPECT_EQ(text->GetCellFormulaText(size), bound);
  Place(*paint, 50, 25, 300, 50, 150, 25);
  size.Invalidate();
  size.Evaluate();
  EXPECT_EQ(size.GetDouble(), 30);
}

}  // namespace
}  // namespace mv::testing
