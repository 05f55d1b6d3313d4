// What scripts do to objects on a document's page: row views set their
// cells through the owning object with undo while the document records,
// the object's script members edit rows, locks, behaviour, cells and the
// stacking order, and the text members make and edit the object's text.
#include <gtest/gtest.h>

#include <memory>

#include "core/mv_color.h"
#include "core/text_attribute_groups.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/paint_row_accessors.h"
#include "model/shapes/paint_script.h"
#include "model/text/char_format_set.h"
#include "model/text/paint_script_text.h"
#include "model/text/text_object.h"

namespace {

class PaintScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CMVText::RegisterTextBlockMaker();
    page = &doc.AddPage(u"Page-1");
    box = &Rect(0, 0, 100, 50);
  }
  void TearDown() override { mv::RegisterTextBlockMaker(nullptr); }

  CMVDrawPaint& Rect(double x0, double y0, double x1, double y1) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                MVDPoint{(x0 + x1) / 2, (y0 + y1) / 2}, x1 - x0, y1 - y0);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  // The binding opens one recorded change around each script call.
  template <typename Call>
  auto Script(Call call) {
    doc.BeginChange(true);
    auto answer = call(mv::ScriptShape(*box));
    (void)doc.EndChange(false);
    return answer;
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
};

TEST_F(PaintScriptTest, RowViewsSetThroughTheOwnerWithUndo) {
  EXPECT_EQ(Script([](mv::ScriptShape s) { return s.AddVariable(); }), 1);
  EXPECT_EQ(Script([](mv::ScriptShape s) { return s.AddAction(); }), 1);
  EXPECT_TRUE(Script([](mv::ScriptShape s) { return s.Variable(1)->SetY(5.5); }));
  EXPECT_TRUE(Script([](mv::ScriptShape s) { return s.Action(1)->SetChecked(5); }));
  EXPECT_DOUBLE_EQ(box->GetVariableAt(0)->y.GetDouble(), 5.5);
  EXPECT_TRUE(box->GetActionAt(0)->checked.GetBool()) << "any non-zero number is true";
  EXPECT_FALSE(Script([](mv::ScriptShape s) { return s.Variable(1)->SetY(5.5); })) << "an equal value is refused";

  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(box->GetActionAt(0)->checked.GetBool());
  ASSERT_TRUE(doc.Undo());
  EXPECT_DOUBLE_EQ(box->GetVariableAt(0)->y.GetDouble(), 0);

  // Outside a recorded change the value is set and nothing is recorded.
  doc.GetUndoManager().Clear();
  EXPECT_TRUE(mv::ScriptShape(*box).Variable(1)->SetX(3));
  EXPECT_DOUBLE_EQ(box->GetVariableAt(0)->x.GetDouble(), 3);
  EXPECT_FALSE(doc.GetUndoManager().CanUndo());

  // A row without owner takes the value directly.
  CMVPointRow loose;
  EXPECT_TRUE(mv::ScriptPointRow(nullptr, loose, mv::ScriptPointRow::kVariableX).SetX(9));
  EXPECT_DOUBLE_EQ(loose.x.GetDouble(), 9);

  // Out of range: nothing.
  mv::ScriptShape s(*box);
  EXPECT_FALSE(s.Variable(0).has_value());
  EXPECT_FALSE(s.Variable(2).has_value());
  EXPECT_FALSE(s.ConnectDot(1).has_value());
}

TEST_F(PaintScriptTest, RemovingActionsUndoesButRemovingCustomPropertiesDoesNot) {
  (void)Script([](mv::ScriptShape s) { return s.AddAction(); });
  (void)Script([](mv::ScriptShape s) { return s.AddCustomProp(); });
  doc.GetUndoManager().Clear();
  EXPECT_EQ(Script([](mv::ScriptShape s) { return s.RemoveCustomProp(1); }), 0);
  EXPECT_FALSE(doc.GetUndoManager().CanUndo());
  EXPECT_EQ(Script([](mv::ScriptShape s) { return s.RemoveAction(1); }), 0);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(box->GetActionCount(), 1);
  EXPECT_EQ(box->GetCustomPropCount(), 0);
}

TEST_F(PaintScriptTest, LocksBehaviourAndCellsByNumber) {
  EXPECT_TRUE(Script([](mv::ScriptShape s) { return s.SetLock(55, 2); }));
  EXPECT_TRUE(box->Protection().lockWidth.GetBool());
  EXPECT_FALSE(box->SetWidth(nullptr, 10));
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(box->Protection().lockWidth.GetBool());
  EXPECT_FALSE(mv::ScriptShape(*box).SetLock(68, 1)) << "ShowObjHandles is no lock";

  mv::ScriptShape s(*box);
  EXPECT_FALSE(s.SetDblClick(9)) << "no action to run";
  EXPECT_EQ(box->GetDoubleClick(), 1);
  (void)Script([](mv::ScriptShape t) { return t.AddAction(); });
  EXPECT_TRUE(s.SetDblClickAction(1));
  EXPECT_FALSE(s.SetDblClickAction(2));
  EXPECT_TRUE(s.SetDblClick(9));
  EXPECT_EQ(box->GetDoubleClick(), 9);
  EXPECT_EQ(box->GetActionDblClick(), 1);

  EXPECT_TRUE(Script([](mv::ScriptShape t) { return t.SetPropertyFormula(u"Width*2", 2, 0, 0); }));
  EXPECT_DOUBLE_EQ(box->GetHeight(), 200);
  EXPECT_FALSE(s.SetPropertyFormula(u"1", 250, 0, 0));
  EXPECT_FALSE(s.SetPropertyFormula(u"1", 143, 0, 0)) << "Hyperlink takes no formula";
}

TEST_F(PaintScriptTest, SetStyleBindsTheLookToANamedStyle) {
  mv::ScriptShape s(*box);
  EXPECT_FALSE(s.SetStyle(u"Nowhere"));
  EXPECT_FALSE(box->LineGroup().lineWeight.HasFormula());
  CMVStyle& accent = doc.AddStyle(std::make_unique<CMVStyle>(u"Accent", &doc));
  accent.SetIncludes(1);  // the line group only
  EXPECT_TRUE(Script([](mv::ScriptShape t) { return t.SetStyle(u"Accent"); }));
  EXPECT_TRUE(box->LineGroup().lineWeight.HasFormula());
  EXPECT_FALSE(box->FillGroup().pattern.HasFormula());
  EXPECT_TRUE(Script([](mv::ScriptShape t) { return t.SetStyle(u""); }));
  EXPECT_FALSE(box->LineGroup().lineWeight.HasFormula()) << "no style: the styled formulas go";
}

TEST_F(PaintScriptTest, StackingMembersAnswerTheNewPosition) {
  CMVDrawPaint& middle = Rect(10, 10, 20, 20);
  CMVDrawPaint& top = Rect(30, 30, 40, 40);
  EXPECT_EQ(mv::ScriptShape(top).SendBack(), 0);
  EXPECT_EQ(page->GetMembers(), (std::vector<CMVPaint*>{&top, box, &middle}));
  EXPECT_EQ(mv::ScriptShape(top).StepFront(), 1);
  EXPECT_EQ(mv::ScriptShape(*box).SendFront(), 2);
  EXPECT_EQ(mv::ScriptShape(*box).StepBack(), 1);
  EXPECT_EQ(page->GetMembers(), (std::vector<CMVPaint*>{&top, box, &middle}));
}

TEST_F(PaintScriptTest, TextMembersMakeAndEditTheText) {
  mv::ScriptShapeText text(*box);
  ASSERT_EQ(box->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(text.ParagraphCount(), 1) << "asking makes an empty text";
  ASSERT_NE(box->GetTextBlockIfAny(), nullptr);
  CMVText& block = *box->GetTextBlockIfAny();
  block.SetTextString(u"abcdef", -1);

  EXPECT_FALSE(text.SetCharFormat(157, 0, 0, 20));
  EXPECT_FALSE(text.SetCharFormat(157, 7, 0, 20));
  EXPECT_TRUE(text.SetCharFormat(157, 4, 0, 20));
  ASSERT_EQ(block.GetCharacterCount(), 2) << "the run splits at character 4";
  EXPECT_EQ(block.GetCharacter(1)->GetSize(), 20);
  EXPECT_NE(block.GetCharacter(0)->GetSize(), 20);
  EXPECT_EQ(text.GetCharacterIndex(5), 2);
  EXPECT_EQ(text.GetCharacterIndex(7), 0);

  EXPECT_EQ(text.RemoveCharacter(1), 1);
  EXPECT_EQ(block.GetCharacter(0)->GetCount(), 6) << "the removed run's characters go to the second";
  EXPECT_EQ(text.RemoveCharacter(1), 0) << "the last run stays";

  EXPECT_TRUE(text.SetParaFormat(164, 1, 0, 2 + 256));
  EXPECT_EQ(block.GetParagraph(0)->horizontalAlign.GetByte(), 2);
}

TEST_F(PaintScriptTest, TextBlockViewWritesCellsDirectly) {
  CMVText& block = *static_cast<CMVText*>(box->EnsureTextBlock());
  CMVTextBlockProps& props = block.EditTextBlock();
  ASSERT_TRUE(block.SetFormula(nullptr, &props.topMargin, 34, u"Width*0.1", true, false));
  mv::ScriptTextBlock view(props);
  view.SetMargin(0, 3);
  EXPECT_FLOAT_EQ(props.topMargin.GetFloat(), 3);
  EXPECT_TRUE(props.topMargin.HasFormula()) << "the margin keeps its formula";

  EXPECT_EQ(view.GetTabStop(1), nullptr);
  CMVTabStop& tab = props.AddTabStop();
  EXPECT_EQ(view.GetTabStopCount(), 1);
  EXPECT_EQ(view.GetTabStop(0), nullptr);
  EXPECT_EQ(view.GetTabStop(1), &tab);
  EXPECT_EQ(view.GetTabStop(2), nullptr);
  mv::ScriptTabStop(tab).SetPos(42);
  EXPECT_FLOAT_EQ(tab.position.GetFloat(), 42);
  EXPECT_TRUE(props.IsTabCell(&tab.position));
  EXPECT_TRUE(props.OwnsCell(&props.backgroundAlpha));
  EXPECT_FALSE(props.IsTabCell(&props.topMargin));
  EXPECT_FALSE(props.OwnsCell(&box->WidthCell()));
}

TEST(ScriptColor, ArgumentsChooseTheColourKind) {
  struct Case {
    const char* name;
    int a, b, c, d;
    bool none;
    bool index, rgb, cmyk;
    std::uint16_t indexValue;
  };
  const Case cases[] = {
      {"palette from a alone", 50, -1, -1, -1, false, true, false, false, 50},
      {"cmyk when all four are percentages", 10, 20, 30, 40, false, false, false, true, 0},
      {"rgb above 100", 200, 10, 20, -1, false, false, true, false, 0},
      {"palette when c is absent", 200, 10, -1, -1, false, true, false, false, 200},
      {"default for negative a", -1, 5, 5, 5, true, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MV_COLOR color = mv::ScriptShapeText::ScriptColor(c.a, c.b, c.c, c.d, c.none);
    EXPECT_EQ(color.IsRGB(), c.rgb);
    EXPECT_EQ(color.IsCMYK(), c.cmyk);
    EXPECT_EQ(color.IsNone(), c.none);
    if (c.index) {
      EXPECT_EQ(color.GetIndex(), c.indexValue);
    }
  }
  const MV_COLOR rgb = mv::ScriptShapeText::ScriptColor(200, 10, 20, -1, false);
  EXPECT_EQ(rgb.GetRed(), 200);
  EXPECT_EQ(rgb.GetBlue(), 20);
}

}  // namespace
