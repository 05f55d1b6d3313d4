// Scenarios of the change protocol on the fixture document: set operations
// inside the change bracket, recalculation, undo and redo through the
// document's command interpreter, styles and the edit transaction.
#include <gtest/gtest.h>

#include "core/mv_command.h"
#include "core/text_attribute_groups.h"
#include "model/document/edit_transaction.h"
#include "model/document/tests/fixture_document.h"
#include "model/document/tests/test_formula_engine.h"

namespace {

using mv::testing::FixtureDocument;
using mv::testing::FixtureShape;
using mv::testing::MakeFixtureDocument;
using mv::testing::StoredBytes;
using mv::testing::TestFormulaEngine;

class ChangeProtocolTest : public ::testing::Test {
 protected:
  // Compiles `text` into a cell of `shape` inside a bracket without undo.
  void Formula(FixtureShape& shape, CMVProperty& cell, std::u16string_view text) {
    doc().BeginChange(false);
    const int number = shape.FindNumber(&cell);
    ASSERT_TRUE(shape.SetFormula(nullptr, &cell, number, text, true, false)) << std::string(text.begin(), text.end());
    shape.AfterChange(&cell);
    (void)doc().EndChange(false);
  }
  // One recorded user action.
  template <typename F>
  void Action(F&& f) {
    doc().BeginChange(true);
    f(doc().GetRecordingUndo());
    (void)doc().EndChange(false);
  }
  CMVDocument& doc() { return *f.document; }

  TestFormulaEngine engine;
  FixtureDocument f = MakeFixtureDocument();
};

TEST_F(ChangeProtocolTest, ChainAndFanOutRecalculate) {
  FixtureShape& a = *f.first;
  Formula(a, a.Variable(0).x, u"Width+1");
  Formula(a, a.Variable(1).x, u"Variables.X1*2");
  Formula(a, a.Variable(2).x, u"Variables.X2+Variables.X1");
  Formula(*f.second, f.second->width, u"ShapeID1.Width*0.5");
  Formula(*f.second, f.second->height, u"ShapeID1.Width+0");
  EXPECT_DOUBLE_EQ(a.Variable(2).x.GetDouble(), 401 * 2 + 401);

  engine.evaluations = 0;
  Action([&](CMVUndoManager* undo) { EXPECT_TRUE(a.SetDouble(&a.width, 1, 100, undo, 260)); });
  EXPECT_DOUBLE_EQ(a.Variable(0).x.GetDouble(), 101);
  EXPECT_DOUBLE_EQ(a.Variable(1).x.GetDouble(), 202);
  EXPECT_DOUBLE_EQ(a.Variable(2).x.GetDouble(), 303);
  EXPECT_DOUBLE_EQ(f.second->width.GetDouble(), 50);
  EXPECT_DOUBLE_EQ(f.second->height.GetDouble(), 100);
  EXPECT_EQ(engine.evaluations, 5u);  // each dependent once
  EXPECT_TRUE(doc().IsModified());

  // A cell nothing reads: its owner is pending, nothing is evaluated.
  engine.evaluations = 0;
  Action([&](CMVUndoManager* undo) { EXPECT_TRUE(f.group->SetDouble(&f.group->height, 2, 9, undo, 260)); });
  EXPECT_EQ(engine.evaluations, 0u);
}

TEST_F(ChangeProtocolTest, TwoCellCycleStopsWithinSweepLimit) {
  FixtureShape& a = *f.first;
  Formula(a, a.Variable(0).x, u"Variables.X2+1");
  Formula(a, a.Variable(1).x, u"Variables.X1+1");
  // A plain cycle settles in one pass.
  doc().BeginChange(false);
  a.AfterChange(&a.Variable(0).x);
  (void)doc().EndChange(false);
  EXPECT_LT(doc().GetDependencyGraph()->GetLastSweepCount(), 2);

  // Cells that invalidate their readers on every evaluation never settle:
  // the pass gives up at the limit, silently.
  CMVDependencyGraph& graph = *doc().GetDependencyGraph();
  engine.onEvaluate = [&](CMVProperty& cell) { graph.InvalidateDependents(&cell); };
  doc().BeginChange(false);
  a.AfterChange(&a.Variable(0).x);
  (void)doc().EndChange(false);
  EXPECT_EQ(graph.GetLastSweepCount(), CMVDependencyGraph::kMaxSweeps);
  EXPECT_LE(graph.GetLastEvaluationCount(), std::size_t{CMVDependencyGraph::kMaxSweeps} + 2);
  EXPECT_EQ(graph.GetDepth(), 0);
}

TEST_F(ChangeProtocolTest, ThirtyOneActionsAtDepthThirtyDropTheFirst) {
  FixtureShape& a = *f.first;
  // The first action: Fill Properties; the 31st: Line Properties.
  Action([&](CMVUndoManager* undo) { (void)a.SetColor(&a.fillColor, 51, MV_COLOR(0x10000001), undo, 137); });
  for (int i = 0; i < 29; ++i) {
    Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.width, 1, 10 + i, undo, 260); });
  }
  Action([&](CMVUndoManager* undo) { (void)a.SetLong(&a.lineWeight, 44, 7, undo, 122); });
  CMVUndoManager& undo = doc().GetUndoManager();
  EXPECT_EQ(undo.GetGroupCount(), 30);
  EXPECT_EQ(undo.GetPosition(), 29);
  EXPECT_EQ(undo.GetUndoMenuText(), u"&Undo Line Properties \tCtrl+Z");
  while (doc().Undo()) {
  }
  // Everything kept is undone; the first action is not.
  EXPECT_EQ(a.fillColor.GetColor().GetCode(), 0x10000001u);
  EXPECT_DOUBLE_EQ(a.width.GetDouble(), 400);
  EXPECT_EQ(a.lineWeight.GetInt(), 0);
  EXPECT_EQ(undo.GetUndoMenuText(), u"Can't Undo");
  EXPECT_EQ(undo.GetRedoMenuText(), u"&Redo\tCtrl+Y");  // the oldest kept group: a plain set
}

TEST_F(ChangeProtocolTest, UndoThenNewActionClearsRedo) {
  FixtureShape& a = *f.first;
  Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.width, 1, 1, undo, 260); });
  Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.width, 1, 2, undo, 260); });
  ASSERT_TRUE(doc().Undo());
  EXPECT_DOUBLE_EQ(a.width.GetDouble(), 1);
  EXPECT_TRUE(doc().GetUndoManager().CanRedo());
  Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.height, 2, 3, undo, 260); });
  EXPECT_FALSE(doc().GetUndoManager().CanRedo());
  EXPECT_EQ(doc().GetUndoManager().GetRedoMenuText(), u"Can't Redo");
  EXPECT_FALSE(doc().Redo());
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 2);

  // A change recorded outside any group after an Undo drops the redo groups
  // rather than making them undoable.
  ASSERT_TRUE(doc().Undo());
  doc().GetUndoManager().Add(std::make_unique<CMVCommand>(260, &a, 0));
  EXPECT_FALSE(doc().GetUndoManager().CanRedo());
  EXPECT_EQ(doc().GetUndoManager().GetPosition(), 0);
}

TEST_F(ChangeProtocolTest, FailedSetFormulaRestoresFormulaAndValue) {
  FixtureShape& a = *f.first;
  Formula(a, a.textWidth, u"Width*2");
  CMVFormula& before = *a.textWidth.GetFormula();
  const std::uint8_t flags = before.GetFlags();
  const auto bytes = StoredBytes(f);
  const auto readers = doc().GetDependencyGraph()->GetDependents(&a.width);

  Action([&](CMVUndoManager* undo) {
    EXPECT_FALSE(a.SetFormula(undo, &a.textWidth, 26, u"ShapeID77.Width", true, false));
  });
  EXPECT_EQ(engine.GetError(), 5);  // the failed text's code
  ASSERT_TRUE(a.textWidth.HasFormula());
  // The restored formula carries the failure; otherwise it is as it was.
  EXPECT_EQ(a.textWidth.GetFormula()->GetFlags(), flags | CMVFormula::kSyntaxError);
  EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 800);
  a.textWidth.GetFormula()->ClearFlag(CMVFormula::kSyntaxError);
  EXPECT_EQ(StoredBytes(f), bytes);
  EXPECT_EQ(doc().GetDependencyGraph()->GetDependents(&a.width).size(), readers.size());
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 0);  // nothing recorded

  // A cell with a plain value keeps it and gets no formula.
  a.Variable(0).y.SetDouble(5);
  EXPECT_FALSE(a.SetFormula(nullptr, &a.Variable(0).y, 75, u"Nonsense+", true, false));
  EXPECT_FALSE(a.Variable(0).y.HasFormula());
  EXPECT_DOUBLE_EQ(a.Variable(0).y.GetDouble(), 5);

  // The width still drives the restored formula.
  Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.width, 1, 10, undo, 260); });
  EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 20);
}

TEST_F(ChangeProtocolTest, SetOperationRules) {
  FixtureShape& a = *f.first;
  Formula(a, a.height, u"Width*0.5");
  ASSERT_DOUBLE_EQ(a.height.GetDouble(), 200);
  // Equal value: the formula goes (recorded as 199), nothing else.
  Action([&](CMVUndoManager* undo) { EXPECT_FALSE(a.SetDouble(&a.height, 0, 200, undo, 260)); });
  EXPECT_FALSE(a.height.HasFormula());
  ASSERT_EQ(doc().GetUndoManager().GetGroupCount(), 1);
  EXPECT_EQ(doc().GetUndoManager().CurrentGroup()->front()->GetType(), 199);
  // Locked cells refuse.
  a.lineWeight.EnsureLinkState().SetFlag(CMVFormula::kLocked);
  EXPECT_FALSE(a.SetInt(&a.lineWeight, 44, 3, nullptr, 265));
  // Texts are always written and replaced whole.
  a.text.SetText(u"abc");
  EXPECT_TRUE(a.SetText(&a.text, 42, u"abc", nullptr, 268));
  EXPECT_TRUE(a.SetText(&a.text, 42, u"xy", nullptr, 268));
  EXPECT_EQ(a.text.GetText(), u"xy");
  // Colours compare codes only.
  EXPECT_FALSE(a.SetColor(&a.lineColor, 45, MV_COLOR(0x100000FF), nullptr, 269));
  EXPECT_TRUE(a.SetColor(&a.lineColor, 45, MV_COLOR(0x0000000C), nullptr, 269));
  // Undo given but type 0 records nothing.
  Action([&](CMVUndoManager* undo) { EXPECT_TRUE(a.SetDouble(&a.angle, 3, 1, undo, 0)); });
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 1);
}

TEST_F(ChangeProtocolTest, DeferredFormulaGoesIntoItsOwnTarget) {
  FixtureShape& a = *f.first;
  Formula(a, a.Variable(1).x, u"Variables.X1+1");
  Formula(a, a.Variable(0).x, u"Width+0");
  // While Variables.X1 evaluates, its formula asks to replace itself (as
  // _SETF( naming its own cell does): the assignment waits for the pass.
  CMVProperty* target = &a.Variable(0).x;
  bool asked = false;
  engine.onEvaluate = [&](CMVProperty& cell) {
    if (&cell == target && !asked && cell.IsInEvaluation()) {
      asked = true;
      doc().GetDependencyGraph()->DeferFormula(&a, target, u"7");
    }
  };
  Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.width, 1, 50, undo, 260); });
  EXPECT_TRUE(asked);
  ASSERT_TRUE(target->HasFormula());
  EXPECT_EQ(engine.ToText(*target->GetFormula()), u"7");
  EXPECT_DOUBLE_EQ(target->GetDouble(), 7);
  EXPECT_DOUBLE_EQ(a.Variable(1).x.GetDouble(), 8);  // its reader followed
  // The replacement was recorded in the action's group.
  ASSERT_TRUE(doc().Undo());
  EXPECT_EQ(engine.ToText(*target->GetFormula()), u"(Width+0)");
}

TEST_F(ChangeProtocolTest, StyleChangeMovesEveryFollower) {
  for (FixtureShape* shape : {f.first, f.second}) {
    doc().BeginChange(false);
    shape->textBlock.ApplyStyle(u"Normal", *shape, nullptr);
    shape->paragraph.ApplyStyle(u"Normal", *shape, nullptr);
    (void)doc().EndChange(false);
  }
  ASSERT_TRUE(IsStyledFormula(f.first->textBlock.leftMargin.GetFormula()));
  CMVProperty* margin = f.normal->GetCell(239);
  {
    CMVEditTransaction transaction(&doc(), false);
    EXPECT_TRUE(doc().SetFloat(margin, 239, 12.5f, nullptr, 261));
  }
  EXPECT_FLOAT_EQ(f.first->textBlock.leftMargin.GetFloat(), 12.5f);
  EXPECT_FLOAT_EQ(f.second->textBlock.leftMargin.GetFloat(), 12.5f);
  {
    CMVEditTransaction transaction(&doc(), false);
    EXPECT_TRUE(doc().SetByte(f.normal->GetCell(232), 232, 2, nullptr, 263));
  }
  EXPECT_EQ(f.second->paragraph.horizontalAlign.GetByte(), 2);

  // Renaming the style renames the references; they keep following.
  doc().RenameStyle(*f.normal, u"Body");
  EXPECT_EQ(engine.ToText(*f.first->textBlock.leftMargin.GetFormula()), u"_STYLED_TXTLEFTMARGIN(\"Body\")");
  {
    CMVEditTransaction transaction(&doc(), false);
    (void)doc().SetFloat(margin, 239, 3.0f, nullptr, 261);
  }
  EXPECT_FLOAT_EQ(f.second->textBlock.leftMargin.GetFloat(), 3.0f);
}

TEST_F(ChangeProtocolTest, DetachingAStyleRemovesOnlyStyledFormulas) {
  FixtureShape& a = *f.first;
  doc().BeginChange(false);
  a.textBlock.ApplyStyle(u"Normal", a, nullptr);
  (void)doc().EndChange(false);
  Formula(a, a.textBlock.topMargin, u"Width*0.01");  // a user formula
  a.textBlock.rightMargin.EnsureLinkState().SetFlag(CMVFormula::kLocked);

  Action([&](CMVUndoManager* undo) { a.textBlock.ApplyStyle(std::nullopt, a, undo); });
  EXPECT_FALSE(a.textBlock.leftMargin.HasFormula());
  EXPECT_FALSE(a.textBlock.verticalAlign.HasFormula());
  EXPECT_TRUE(a.textBlock.topMargin.HasFormula());
  EXPECT_TRUE(a.textBlock.rightMargin.HasFormula());  // locked: left alone
  // Nothing follows the style any more.
  {
    CMVEditTransaction transaction(&doc(), false);
    (void)doc().SetFloat(f.normal->GetCell(239), 239, 9.0f, nullptr, 261);
  }
  EXPECT_FLOAT_EQ(a.textBlock.leftMargin.GetFloat(), 0);

  // Taking a group away from a style drops the formulas reading it.
  doc().BeginChange(false);
  f.second->textBlock.ApplyStyle(u"Normal", *f.second, nullptr);
  (void)doc().EndChange(false);
  Formula(*f.second, f.second->width, u"ShapeID1.Width+1");
  doc().SetStyleIncludes(*f.normal, CMVStyle::kAll & ~CMVStyle::kTextBlock, nullptr);
  EXPECT_FALSE(f.second->textBlock.leftMargin.HasFormula());
  EXPECT_TRUE(f.second->width.HasFormula());
}

TEST_F(ChangeProtocolTest, EditTransaction) {
  FixtureShape& a = *f.first;
  Formula(a, a.textWidth, u"Width*2");
  Action([&](CMVUndoManager* undo) { (void)a.SetDouble(&a.height, 2, 1, undo, 260); });
  doc().SetModified(false);
  {
    // Outside a bracket: the history stays, the transaction records a step
    // of its own, and the change is recalculated.
    CMVEditTransaction transaction(&doc(), false);
    EXPECT_FALSE(transaction.IsNested());
    EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 1);
    ASSERT_NE(doc().GetRecordingUndo(), nullptr);
    (void)a.SetDouble(&a.width, 1, 30, doc().GetRecordingUndo(), 260);
    {
      CMVEditTransaction inner(&doc(), false);
      EXPECT_TRUE(inner.IsNested());
    }
    EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 800);  // the inner close did nothing
  }
  EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 60);
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 2);
  ASSERT_TRUE(doc().Undo());
  EXPECT_DOUBLE_EQ(a.width.GetDouble(), 400);
  ASSERT_TRUE(doc().Redo());
  EXPECT_DOUBLE_EQ(a.width.GetDouble(), 30);

  // Inside the document's bracket the transaction is nested and recorded.
  doc().BeginChange(true);
  {
    CMVEditTransaction transaction(&doc(), false);
    EXPECT_TRUE(transaction.IsNested());
    (void)a.SetDouble(&a.width, 1, 40, doc().GetRecordingUndo(), 260);
  }
  EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 60);
  (void)doc().EndChange(false);
  EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 80);
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 3);

  // With the switch off a transaction changes nothing, not even history.
  mv::SetEditTransactionsEnabled(false);
  {
    CMVEditTransaction transaction(&doc(), false);
    EXPECT_TRUE(transaction.IsInert());
  }
  mv::SetEditTransactionsEnabled(true);
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 3);

  // No owner changed: the modified flag stays clear and no step is kept.
  doc().SetModified(false);
  { CMVEditTransaction transaction(&doc(), false); }
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 3);
}

TEST_F(ChangeProtocolTest, ViewsHearOfChanges) {
  struct Observer final : IMVDocumentObserver {
    void OnOwnersChanged(const std::vector<CMVSIOwner*>& owners) override { changed = owners; }
    bool OnRefresh() override { return ++refreshes > 0; }
    std::vector<CMVSIOwner*> changed;
    int refreshes = 0;
  } observer;
  doc().AddObserver(&observer);
  doc().BeginChange(true);
  (void)f.second->SetDouble(&f.second->width, 1, 3, doc().GetRecordingUndo(), 260);
  EXPECT_TRUE(doc().EndChange(true));
  EXPECT_EQ(observer.refreshes, 1);
  ASSERT_FALSE(observer.changed.empty());
  EXPECT_EQ(observer.changed.front(), f.second);
  doc().RemoveObserver(&observer);
}

TEST_F(ChangeProtocolTest, ScriptsRunOnlyInTrustedDocuments) {
  EXPECT_TRUE(doc().MayRunScripts());  // a new document
  doc().SetTrusted(false);             // as the readers mark files from elsewhere
  EXPECT_FALSE(doc().MayRunScripts());
  doc().SetTrusted(true);
  CMVDocument::SetAutorunEnabled(false);
  EXPECT_FALSE(doc().MayRunScripts());
  CMVDocument::SetAutorunEnabled(true);
}

// Undo and redo of every command type the document interprets put the
// stored form back byte for byte.
TEST_F(ChangeProtocolTest, UndoRedoRestoresStoredBytes) {
  FixtureShape& a = *f.first;
  Formula(a, a.textWidth, u"Width*2");
  Formula(*f.second, f.second->width, u"ShapeID1.Width+1");
  Formula(a, a.Variable(2).x, u"Variables.X1*3");
  Formula(a, a.textBlock.leftMargin, u"_STYLED_TXTLEFTMARGIN(\"Normal\")");
  CMVStyle& accent = *f.accent;

  struct Case {
    const char* name;
    std::function<void(CMVUndoManager*)> action;
  };
  const Case kCases[] = {
      {"double", [&](CMVUndoManager* u) { (void)a.SetDouble(&a.width, 1, 250, u, 260); }},
      {"double with readers", [&](CMVUndoManager* u) { (void)a.SetDouble(&a.Variable(0).x, 74, 4, u, 173); }},
      {"float", [&](CMVUndoManager* u) { (void)a.SetFloat(&a.textBlock.topMargin, 34, 2.5f, u, 261); }},
      {"bool", [&](CMVUndoManager* u) { (void)a.SetBool(&a.flipX, 6, true, u, 262); }},
      {"byte", [&](CMVUndoManager* u) { (void)a.SetByte(&a.textBlock.verticalAlign, 33, 2, u, 172); }},
      {"short", [&](CMVUndoManager* u) { (void)doc().SetShort(doc().GetCell(119, 0, 0), 119, 9, u, 264); }},
      {"int", [&](CMVUndoManager* u) { (void)a.SetInt(&a.lineWeight, 44, 7, u, 265); }},
      {"long", [&](CMVUndoManager* u) { (void)doc().SetLong(accent.GetCell(211), 211, 33, u, 266); }},
      {"string", [&](CMVUndoManager* u) { (void)a.SetString(&a.name, 146, u"Box", u, 267); }},
      {"text", [&](CMVUndoManager* u) { (void)a.SetText(&a.text, 42, u"Hello", u, 268); }},
      {"colour", [&](CMVUndoManager* u) { (void)a.SetColor(&a.lineColor, 45, MV_COLOR(0x10123456), u, 269); }},
      {"formula set",
       [&](CMVUndoManager* u) {
         (void)a.SetFormula(u, &a.height, 2, u"Width*0.25", true, false);
         a.AfterChange(&a.height);
       }},
      {"formula replaced",
       [&](CMVUndoManager* u) {
         (void)a.SetFormula(u, &a.textWidth, 26, u"Width+5", true, false);
         a.AfterChange(&a.textWidth);
       }},
      {"formula removed", [&](CMVUndoManager* u) { (void)a.RemoveFormula(u, &a.Variable(2).x, 74); }},
      {"value over formula", [&](CMVUndoManager* u) { (void)f.second->SetDouble(&f.second->width, 1, 3, u, 260); }},
      {"styled detached", [&](CMVUndoManager* u) { a.textBlock.ApplyStyle(std::nullopt, a, u); }},
      {"page added", [&](CMVUndoManager* u) { (void)doc().InsertPageUndoable(std::make_unique<CMVPage>(9, &doc()), 0, u); }},
      {"page renamed", [&](CMVUndoManager* u) { (void)doc().RenamePage(0, u"Plan", u); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto before = StoredBytes(f);
    Action(c.action);
    const auto after = StoredBytes(f);
    ASSERT_NE(after, before);
    ASSERT_TRUE(doc().Undo());
    EXPECT_EQ(StoredBytes(f), before);
    ASSERT_TRUE(doc().Redo());
    EXPECT_EQ(StoredBytes(f), after);
    ASSERT_TRUE(doc().Undo());
    EXPECT_EQ(StoredBytes(f), before);
  }

  // A deleted page (kept by its command) comes back at its place.
  doc().AddPage(u"Second");
  const auto before = StoredBytes(f);
  Action([&](CMVUndoManager* u) { EXPECT_TRUE(doc().DeletePage(0, u)); });
  EXPECT_EQ(doc().GetPageCount(), 1);
  ASSERT_TRUE(doc().Undo());
  EXPECT_EQ(StoredBytes(f), before);
  EXPECT_EQ(doc().GetPageAt(0), f.page);
  ASSERT_TRUE(doc().Redo());
  EXPECT_EQ(doc().GetPageCount(), 1);
  EXPECT_EQ(doc().FindShapeById(1), nullptr);  // its objects left the maps
  ASSERT_TRUE(doc().Undo());
  EXPECT_EQ(StoredBytes(f), before);
  EXPECT_EQ(doc().FindShapeById(1), f.first);
  // The page's formulas read again after it came back.
  Action([&](CMVUndoManager* u) { (void)a.SetDouble(&a.width, 1, 70, u, 260); });
  EXPECT_DOUBLE_EQ(a.textWidth.GetDouble(), 140);
  EXPECT_DOUBLE_EQ(f.second->width.GetDouble(), 71);

  // A moved page goes back to its place; moving onto itself records nothing.
  const auto unmoved = StoredBytes(f);
  Action([&](CMVUndoManager* u) {
    EXPECT_FALSE(doc().MovePage(1, 1, u));
    EXPECT_TRUE(doc().MovePage(0, 1, u));
  });
  EXPECT_EQ(doc().GetPageAt(1), f.page);
  ASSERT_TRUE(doc().Undo());
  EXPECT_EQ(StoredBytes(f), unmoved);
  EXPECT_EQ(doc().GetPageAt(0), f.page);
  ASSERT_TRUE(doc().Redo());
  EXPECT_EQ(doc().GetPageAt(1), f.page);
}

// A bracket nested in a recorded change (a paste compiling its formulas in
// the middle of a drag) adds to the outer group: one undo takes back the
// whole action, whatever the inner bracket asked for.
TEST_F(ChangeProtocolTest, NestedBracketsMakeOneUndoStep) {
  FixtureShape& a = *f.first;
  CMVUndoManager& undo = doc().GetUndoManager();
  for (const bool innerRecords : {false, true}) {
    SCOPED_TRACE(innerRecords ? "inner records" : "inner without undo");
    const auto before = StoredBytes(f);
    const std::int32_t position = undo.GetPosition();
    doc().SetModified(false);
    doc().BeginChange(true);
    (void)a.SetDouble(&a.width, 1, 10, doc().GetRecordingUndo(), 260);
    doc().BeginChange(innerRecords);
    (void)a.SetString(&a.name, 146, u"Inner", doc().GetRecordingUndo(), 267);
    (void)doc().EndChange(false);
    ASSERT_TRUE(undo.IsRecording());
    EXPECT_EQ(undo.GetPosition(), position);
    (void)a.SetDouble(&a.height, 2, 5, doc().GetRecordingUndo(), 260);
    (void)doc().EndChange(false);
    EXPECT_FALSE(undo.IsRecording());
    EXPECT_EQ(undo.GetPosition(), position + 1);
    EXPECT_TRUE(doc().IsModified());
    ASSERT_TRUE(doc().Undo());
    EXPECT_EQ(StoredBytes(f), before);
  }

  // A recording bracket inside one without undo is its own step.
  doc().BeginChange(false);
  doc().BeginChange(true);
  (void)a.SetDouble(&a.width, 1, 30, doc().GetRecordingUndo(), 260);
  (void)doc().EndChange(false);
  EXPECT_FALSE(undo.IsRecording());
  (void)doc().EndChange(false);
  ASSERT_TRUE(doc().Undo());
  EXPECT_DOUBLE_EQ(a.width.GetDouble(), 400);

  // A group opened outside any bracket closes with the outermost one.
  const std::int32_t position = undo.GetPosition();
  undo.Begin();
  doc().BeginChange(true);
  doc().BeginChange(true);
  (void)a.SetDouble(&a.width, 1, 40, doc().GetRecordingUndo(), 260);
  (void)doc().EndChange(false);
  EXPECT_TRUE(undo.IsRecording());
  (void)doc().EndChange(false);
  EXPECT_FALSE(undo.IsRecording());
  EXPECT_EQ(undo.GetPosition(), position + 1);
  EXPECT_EQ(doc().GetDependencyGraph()->GetDepth(), 0);
}

TEST_F(ChangeProtocolTest, CancelPutsTheCurrentGroupBackWithoutRedo) {
  FixtureShape& a = *f.first;
  const auto before = StoredBytes(f);
  Action([&](CMVUndoManager* u) {
    (void)a.SetDouble(&a.width, 1, 9, u, 260);
    (void)a.SetString(&a.name, 146, u"Gone", u, 267);
  });
  ASSERT_TRUE(doc().Cancel());
  EXPECT_EQ(StoredBytes(f), before);
  EXPECT_EQ(doc().GetUndoManager().GetGroupCount(), 0);
  EXPECT_FALSE(doc().GetUndoManager().CanRedo());
}

}  // namespace

namespace {

TEST_F(ChangeProtocolTest, FormulaFunctionsReachTheDocumentFromAnyObject) {
  IMVFormulaDocument* document = f.second->GetFormulaDocument();
  ASSERT_EQ(document, static_cast<IMVFormulaDocument*>(&doc()));
  doc().SetPathName(u"/home/ann/plans/plan.mvd");
  doc().SetScaleTexts(u"1 cm", u"1 m");
  (void)doc().AddPage(u"Second");
  EXPECT_EQ(document->GetFileNameText(), u"plan.mvd");
  EXPECT_EQ(document->GetFullPathText(), u"/home/ann/plans/plan.mvd");
  EXPECT_EQ(document->GetPageScaleText(), u"1 cm");
  EXPECT_EQ(document->GetPageIndexOf(f.second->GetPage()), 0);
  EXPECT_EQ(document->GetPageCountOf(), 2);
  EXPECT_EQ(document->GetRecordingUndo(), nullptr);
  doc().BeginChange(true);
  EXPECT_EQ(document->GetRecordingUndo(), &doc().GetUndoManager());
  (void)doc().EndChange(false);
  mv::testing::FixtureGroup loose(40, nullptr);
  EXPECT_EQ(loose.GetFormulaDocument(), nullptr);
}

TEST_F(ChangeProtocolTest, GraphBookkeeping) {
  FixtureShape& a = *f.first;
  CMVDependencyGraph& graph = *doc().GetDependencyGraph();
  Formula(a, a.textWidth, u"Width*2");
  EXPECT_TRUE(a.width.IsSource());
  // Replacing the only reader deletes the node and clears the source flag.
  Formula(a, a.textWidth, u"Height*2");
  EXPECT_FALSE(a.width.IsSource());
  EXPECT_TRUE(graph.GetDependents(&a.width).empty());

  // RecalcNow keeping cells invalid evaluates them again each time.
  doc().BeginChange(false);
  a.AfterChange(&a.height);
  engine.evaluations = 0;
  graph.RecalcNow(true, true);
  graph.RecalcNow(true, true);
  EXPECT_EQ(engine.evaluations, 2u);
  (void)doc().EndChange(false);
  EXPECT_EQ(engine.evaluations, 3u);

  // An owner about to be deleted leaves the graph; formulas elsewhere that
  // read it are dropped and recorded.
  Formula(*f.second, f.second->width, u"ShapeID1.Height+1");
  Action([&](CMVUndoManager* undo) { a.RemoveFromGraph(undo); });
  EXPECT_FALSE(f.second->width.HasFormula());
  EXPECT_FALSE(a.height.IsSource());
  ASSERT_TRUE(doc().Undo());
  EXPECT_TRUE(f.second->width.HasFormula());
  EXPECT_TRUE(a.height.IsSource());
}

}  // namespace
