#include "model/shapes/paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/shapes/tests/formula_description.h"
#include "model/shapes/tests/paint_fixture.h"

namespace {

using mv::testing::PaintDocument;
using mv::testing::PaintPage;
using mv::testing::Place;

class PaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }

  // A 100 x 50 object with its frame corner at the page origin.
  std::unique_ptr<CMVPaint> Make(std::uint32_t id = 1) {
    auto o = std::make_unique<CMVPaint>(&page, id);
    Place(*o, 50, 25, 100, 50, 50, 25);
    return o;
  }

  // Runs `change` in one transaction and undo group.
  template <typename Change>
  std::unique_ptr<MVUndoGroup> Recorded(Change change) {
    CMVUndoManager undo;
    undo.Begin();
    document.graph.Begin();
    change(&undo);
    EXPECT_TRUE(document.graph.End());
    auto group = std::make_unique<MVUndoGroup>();
    (void)undo.End(group.get());  // false for a group that recorded nothing
    return group;
  }

  // Undoes a group last command first: row commands through the object,
  // formula and value commands as the placement tests replay them.
  void Undo(MVUndoGroup& group) {
    document.graph.Begin();
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
      if (mv::ApplyPaintRowCommand(**it, nullptr)) continue;
      if (RestoreValue(**it)) continue;
      MVUndoGroup single;
      single.push_back(std::move(*it));
      ASSERT_TRUE(mv::testing::Replay(single, document.graph, nullptr)) << "type " << single[0]->GetType();
      *it = std::move(single[0]);
    }
    ASSERT_TRUE(document.graph.End());
  }

  // The typed setters' commands of the paint cells: the old value back.
  static bool RestoreValue(CMVCommand& command) {
    MVCommandRecord* saved = command.GetSaved();
    if (auto* r = dynamic_cast<MVValueRecord<std::uint8_t>*>(saved)) {
      r->cell->SetByte(r->old);
    } else if (auto* b = dynamic_cast<MVValueRecord<bool>*>(saved)) {
      b->cell->SetBool(b->old);
    } else if (auto* i = dynamic_cast<MVValueRecord<std::int32_t>*>(saved)) {
      i->cell->SetInt(i->old);
    } else {
      return false;
    }
    return true;
  }

  // Every row cell's value and formula, section by section.
  std::u16string Snapshot(CMVPaint& o) {
    std::u16string s;
    for (int number : {74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 102, 103, 104, 105, 106, 107, 111}) {
      s += u"#" + mv::FormatInt(number) + u":";
      for (int row = 0; CMVProperty* cell = o.GetCell(number, row, 0); ++row) {
        s += cell->GetExactText() + u"=" + (cell->HasFormula() ? o.GetCellFormulaText(*cell) : u"") + u";";
      }
    }
    return s + u"dbl" + mv::FormatInt(o.GetDoubleClick());
  }

  PaintDocument document;
  PaintPage page{&document};
};

// ---------------------------------------------------------------------------
// Data model

TEST_F(PaintTest, NewObjectTakesItsDefaultsFromThePageAndDocument) {
  document.activeLayer = 3;
  CMVPaint first(&page, 10);
  CMVPaint second(&page, 11);
  EXPECT_EQ(first.GetLayer(), 3);
  EXPECT_EQ(first.GetSubId(), 1u);
  EXPECT_EQ(second.GetSubId(), 2u);
  EXPECT_TRUE(first.ShowsObjHandles());
  EXPECT_TRUE(first.ShowsCtrlHandles());
  EXPECT_TRUE(first.Misc().showText.GetBool());
  EXPECT_FALSE(first.Misc().nonPrinting.GetBool());
  EXPECT_EQ(first.GetDoubleClick(), 1);
  EXPECT_EQ(first.GetActionDblClick(), 255);
  EXPECT_EQ(first.GetTextBlockIfAny(), nullptr);

  CMVPaint loose(nullptr, 12);
  EXPECT_EQ(loose.GetSubId(), 0u);
  EXPECT_EQ(loose.GetLayer(), 0);

  for (int code : {0, 1, 2, 54, 55}) EXPECT_TRUE(first.IsKindOf(code)) << code;
  EXPECT_FALSE(first.IsKindOf(56));
  EXPECT_EQ(first.GetTypeCode(), 55);
  EXPECT_EQ(first.GetObjectKind(), 1);
}

TEST_F(PaintTest, NumberedCellsReachOwnCellsAndNoTextCells) {
  auto o = Make();
  EXPECT_EQ(o->GetCell(55, 0, 0), &o->EditProtection().lockWidth);
  EXPECT_EQ(o->GetCell(65, 0, 0), &o->EditProtection().lockVertex);
  EXPECT_EQ(o->GetCell(67, 0, 0), &o->EditProtection().lockFlipY);
  EXPECT_EQ(o->GetCell(72, 0, 0), &o->EditMisc().resizeBehaviour);
  EXPECT_EQ(o->GetCell(142, 0, 0), &o->LayerCell());
  EXPECT_EQ(o->GetCell(143, 0, 0), &o->HyperlinkCell());
  EXPECT_EQ(o->GetCell(145, 0, 0), &o->ActionDblClickCell());
  for (int text : {22, 42, 85, 133}) EXPECT_EQ(o->GetCell(text, 0, 0), nullptr) << text;
  EXPECT_EQ(o->GetCell(83, 0, 0), nullptr);  // no connection point yet
}

TEST_F(PaintTest, LockSettersRecordTheirCommandsAndDriveIsLocked) {
  auto o = Make();
  struct Case {
    bool (CMVPaint::*set)(CMVUndoManager*, bool);
    int kind;
    int command;
  };
  const Case cases[] = {
      {&CMVPaint::SetLockWidth, 5, 97},   {&CMVPaint::SetLockHeight, 6, 98}, {&CMVPaint::SetLockAspect, 0, 99},
      {&CMVPaint::SetLockMoveX, 3, 100},  {&CMVPaint::SetLockMoveY, 4, 101}, {&CMVPaint::SetLockRotate, 1, 102},
      {&CMVPaint::SetLockBegin, 8, 103},  {&CMVPaint::SetLockEnd, 9, 104},   {&CMVPaint::SetLockDelete, 7, 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_FALSE(o->IsLocked(c.kind));
    auto group = Recorded([&](CMVUndoManager* undo) { EXPECT_TRUE(((*o).*c.set)(undo, true)); });
    ASSERT_EQ(group->size(), 1u);
    EXPECT_EQ((*group)[0]->GetType(), c.command);
    EXPECT_TRUE(o->IsLocked(c.kind));
    EXPECT_FALSE(((*o).*c.set)(nullptr, true));  // unchanged value
  }
  EXPECT_FALSE(o->CanDelete());
  EXPECT_FALSE(o->IsLocked(2));
  EXPECT_FALSE(o->IsLocked(10));

  // A locked formula keeps the cell.
  ASSERT_TRUE(o->SetCellFormula(nullptr, &o->EditProtection().lockFlipX, 66, u"=1", true, false));
  EXPECT_FALSE(o->SetBool(&o->EditProtection().lockFlipX, 66, false, nullptr, 107));
}

TEST_F(PaintTest, LayersDecideVisibilityLockingAndPrinting) {
  document.layers[2] = {true, false, true};
  document.layers[4] = {false, false, false};
  document.layers[5] = {true, true, false};
  auto o = Make();
  struct Case {
    std::int32_t layer;
    bool visible, locked, printable, hitTestable;
  };
  const Case cases[] = {
      {2, true, false, true, true},
      {4, false, false, false, false},
      {5, true, true, false, false},
      {9, true, false, false, true},  // a layer the document does not have
      {0, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    o->LayerCell().SetInt(c.layer);
    EXPECT_EQ(o->IsOnVisibleLayer(), c.visible);
    EXPECT_EQ(o->IsOnLockedLayer(), c.locked);
    EXPECT_EQ(o->IsOnPrintableLayer(), c.printable);
    EXPECT_EQ(o->IsHitTestable(), c.hitTestable);
    EXPECT_EQ(o->IsOnSelectableLayer(), c.visible && !c.locked);
  }
  // Layer 0 counts as visible whatever the document says of it, not as
  // unlocked.
  o->LayerCell().SetInt(0);
  document.layers[0] = {false, false, true};
  EXPECT_TRUE(o->IsOnSelectableLayer());
  document.layers[0] = {false, true, true};
  EXPECT_FALSE(o->IsOnSelectableLayer());
  document.layers.erase(0);

  o->LayerCell().SetInt(2);
  EXPECT_EQ(o->ReplaceLayer(nullptr, 7, 8), 2);  // another layer: answered, unchanged
  EXPECT_EQ(o->GetLayer(), 2);
  auto group = Recorded([&](CMVUndoManager* undo) { EXPECT_EQ(o->ReplaceLayer(undo, 2, 5), 1); });
  EXPECT_EQ(o->GetLayer(), 5);
  ASSERT_EQ(group->size(), 1u);
  EXPECT_EQ((*group)[0]->GetType(), 210);
}

TEST_F(PaintTest, HyperlinkAndDoubleClickBehaviour) {
  auto o = Make();
  o->SetHyperlink(7, nullptr);
  EXPECT_EQ(o->GetHyperlink(), 7);
  EXPECT_EQ(o->GetDoubleClick(), 4);
  EXPECT_TRUE(o->UsesHyperlink(7));
  EXPECT_FALSE(o->UsesHyperlink(8));
  o->SetHyperlink(0, nullptr);
  EXPECT_EQ(o->GetDoubleClick(), 1);

  // Behaviour 9 without enough actions resets the action number first.
  o->ActionDblClickCell().SetByte(3);
  o->SetDoubleClick(nullptr, 9);
  EXPECT_EQ(o->GetActionDblClick(), 0);
  EXPECT_EQ(o->GetDoubleClick(), 9);
  // Removing an action, even with a bad index, turns behaviour 9 into 0.
  o->RemoveAction(nullptr, 5);
  EXPECT_EQ(o->GetDoubleClick(), 0);

  // Hyperlinked ancestor: only an entry with a target counts.
  ASSERT_TRUE(document.book.AddLinkWithId(5, CMVHyperLink()));
  CMVHyperLink* link = document.book.FindLink(5);
  ASSERT_NE(link, nullptr);
  o->HyperlinkCell().SetInt(5);
  EXPECT_EQ(o->FindHyperlinkedAncestor(nullptr), nullptr);
  link->SetUrlTarget(u"http://example.invalid/");
  EXPECT_EQ(o->FindHyperlinkedAncestor(nullptr), o.get());
  const CMVHyperLink* found = nullptr;
  EXPECT_TRUE(o->IsDrawable(&found));
  EXPECT_EQ(found, link);
  o->EditMisc().nonPrinting.SetBool(true);
  EXPECT_FALSE(o->IsDrawable());
}

// ---------------------------------------------------------------------------
// Rows

TEST_F(PaintTest, RowsAddedAndRemovedAreUndoneExactly) {
  auto o = Make();
  document.graph.Begin();
  o->AddVariable(nullptr, -1);
  (void)document.graph.End();
  const std::u16string empty = Snapshot(*o);

  auto added = Recorded([&](CMVUndoManager* undo) {
    EXPECT_EQ(o->AddConnectionPointAt(undo, {25, 10}, -1), 0);
    EXPECT_EQ(o->AddControlPointAt(undo, {30, 40}, -1), 0);
    EXPECT_EQ(o->AddVariable(undo, 0), 0);  // inserted before the first
    EXPECT_EQ(o->AddAction(undo, 9), 0);
    EXPECT_EQ(o->AddCustomProp(undo, -1), 0);
  });
  EXPECT_TRUE(document.showConnections);  // adding one shows them
  EXPECT_EQ(o->GetConnectionPointCount(), 1);
  EXPECT_EQ(o->GetVariableCount(), 2);
  // The constant action formula folds into the value.
  EXPECT_EQ(o->GetActionAt(0)->action.GetByte(), 0);
  const std::u16string full = Snapshot(*o);

  // Remove everything again, then undo the removal.
  o->SetDoubleClick(nullptr, 9);
  const std::u16string beforeRemoval = Snapshot(*o);
  auto removed = Recorded([&](CMVUndoManager* undo) {
    EXPECT_TRUE(o->RemoveConnectionPoint(undo, 0));
    EXPECT_TRUE(o->RemoveControlPoint(undo, 0));
    o->RemoveVariable(undo, 1);
    o->RemoveAction(undo, 0);
    EXPECT_EQ(o->RemoveCustomProp(undo, 0), 0);
  });
  EXPECT_EQ(o->GetConnectionPointCount(), 0);
  EXPECT_EQ(o->GetDoubleClick(), 0);
  Undo(*removed);
  EXPECT_EQ(Snapshot(*o), beforeRemoval);

  // And the additions.
  o->SetDoubleClick(nullptr, 1);
  ASSERT_EQ(Snapshot(*o), full);
  Undo(*added);
  EXPECT_EQ(Snapshot(*o), empty);
}

TEST_F(PaintTest, OutOfRangeRowIndexesChangeNothing) {
  auto o = Make();
  document.graph.Begin();
  o->AddCustomProp(nullptr, -1);
  (void)document.graph.End();
  auto group = Recorded([&](CMVUndoManager* undo) {
    EXPECT_FALSE(o->RemoveConnectionPoint(undo, 0));
    EXPECT_FALSE(o->RemoveControlPoint(undo, -1));
    o->RemoveVariable(undo, 3);
    EXPECT_EQ(o->RemoveCustomProp(undo, -1), 0);
    EXPECT_EQ(o->RemoveCustomProp(undo, 4), 1);
    o->MoveConnectionPoint({0, 0}, 0, undo);
  });
  EXPECT_TRUE(group->empty());
  EXPECT_EQ(o->GetCustomPropCount(), 1);
}

// An object keeps its first connection point in room of its own: rows
// inserted and removed anywhere, past that room, down to none and back,
// keep their order, and copies take every row.
TEST_F(PaintTest, ConnectionPointsKeepTheirOrderThroughEditsAndCopies) {
  auto o = Make();
  const auto xs = [](CMVPaint& p) {
    std::vector<double> values;
    for (int i = 0; i < p.GetConnectionPointCount(); ++i) values.push_back(p.GetConnectionPointAt(i)->x.GetDouble());
    return values;
  };
  const auto insert = [&](double x, int at) {
    auto row = std::make_unique<CMVPointRow>();
    row->x.SetDouble(x);
    (void)o->InsertConnectionPoint(nullptr, std::move(row), at);
    return xs(*o);
  };
  const auto remove = [&](int at) {
    EXPECT_TRUE(o->RemoveConnectionPoint(nullptr, at));
    return xs(*o);
  };
  using Xs = std::vector<double>;
  EXPECT_EQ(insert(1, -1), (Xs{1}));
  EXPECT_EQ(insert(2, 0), (Xs{2, 1}));
  EXPECT_EQ(insert(3, 1), (Xs{2, 3, 1}));
  auto copy = Make(2);
  EXPECT_EQ(copy->CopyFrom(*o), 1);
  EXPECT_EQ(xs(*copy), (Xs{2, 3, 1}));
  EXPECT_EQ(remove(0), (Xs{3, 1}));
  EXPECT_EQ(remove(1), (Xs{3}));
  EXPECT_EQ(remove(0), (Xs{}));
  EXPECT_EQ(insert(4, 5), (Xs{4}));
  EXPECT_EQ(copy->CopyFrom(*o), 1);
  EXPECT_EQ(xs(*copy), (Xs{4}));
}

TEST_F(PaintTest, ConnectionPointsFollowTheSizeProportionally) {
  auto o = Make();
  document.graph.Begin();
  o->AddConnectionPointAt(nullptr, {25, 10}, -1);
  ASSERT_TRUE(document.graph.End());
  CMVPointRow* row = o->GetConnectionPointAt(0);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->x.IsGuarded());
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 25);

  document.graph.Begin();
  ASSERT_TRUE(o->SetWidth(nullptr, 200));
  ASSERT_TRUE(o->SetHeight(nullptr, 100));
  ASSERT_TRUE(document.graph.End());
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 50);
  EXPECT_DOUBLE_EQ(row->y.GetDouble(), 20);

  // Moving a point by a page offset keeps it proportional at its new place.
  auto group = Recorded([&](CMVUndoManager* undo) { o->MoveConnectionPoint({10, 0}, 0, undo); });
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 60);
  ASSERT_FALSE(group->empty());
  EXPECT_EQ(group->back()->GetType(), 65);
  document.graph.Begin();
  ASSERT_TRUE(o->SetWidth(nullptr, 100));
  ASSERT_TRUE(document.graph.End());
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 30);
}

TEST_F(PaintTest, ControlPointBehaviourFormulasKeepTheirRule) {
  document.docScale.SetDouble(2);
  auto o = Make();
  document.graph.Begin();
  o->AddControlPointAt(nullptr, {20, 10}, -1);
  ASSERT_TRUE(document.graph.End());
  CMVControlPoint* row = o->GetControlPointAt(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(o->GetCellFormulaText(row->xDyn), u"Controls.X1");
  EXPECT_EQ(o->GetCellFormulaText(row->yDyn), u"Controls.Y1");
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 20);
  EXPECT_DOUBLE_EQ(row->xDyn.GetDouble(), 20);

  struct Case {
    std::uint8_t behaviour;
    double want;  // X after Width goes from 100 to 200
  };
  const Case cases[] = {
      {0, 40},   // proportional
      {2, 20},   // fixed distance from x = 0
      {3, 70},   // fixed distance from the centre: 30 left of it
      {4, 120},  // fixed distance from x = Width: 80 left of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    document.graph.Begin();
    (void)o->SetWidth(nullptr, 100);
    ASSERT_TRUE(document.graph.End());
    row->x.SetDouble(20);
    o->SetDefaultFormula(&row->x, 76, true, nullptr);
    document.graph.Begin();
    ASSERT_TRUE(o->SetByte(&row->xBehaviour, 80, c.behaviour, nullptr, 0) || c.behaviour == 0);
    ASSERT_TRUE(document.graph.End());
    EXPECT_NEAR(row->x.GetDouble(), 20, 1e-9);
    document.graph.Begin();
    ASSERT_TRUE(o->SetWidth(nullptr, 200));
    ASSERT_TRUE(document.graph.End());
    EXPECT_NEAR(row->x.GetDouble(), c.want, 1e-9);
  }
}

TEST_F(PaintTest, ControlPointPositionRespectsBehaviourAndLocks) {
  auto o = Make();
  document.graph.Begin();
  o->AddControlPointAt(nullptr, {20, 10}, -1);
  ASSERT_TRUE(document.graph.End());
  CMVControlPoint* row = o->GetControlPointAt(0);
  row->yBehaviour.SetByte(6);  // hidden and fixed along y
  auto group = Recorded([&](CMVUndoManager* undo) { o->SetControlPointPosition({70, 40}, 0, undo); });
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 70);
  EXPECT_DOUBLE_EQ(row->y.GetDouble(), 10);
  int moves = 0;
  for (auto& command : *group) moves += command->GetType() == 68;
  EXPECT_EQ(moves, 1);

  // Undo puts the old position back.
  Undo(*group);
  EXPECT_DOUBLE_EQ(row->x.GetDouble(), 20);
}

TEST_F(PaintTest, SidePointsAndConnectionPointsAreHitInOrder) {
  auto o = Make();  // 100 x 50 at the origin
  mv::HandleHit hit;
  struct Case {
    MVDPoint at;
    std::int32_t kind, index;
  };
  const Case cases[] = {
      {{2, 25}, 4096, 1},  {{50, 50}, 4096, 4}, {{100, 25}, 4096, 3}, {{50, 0}, 4096, 2},
      {{5, 25}, 4096, 1},  // exactly on the border of the rectangle
      {{58, 27}, 8192, 5}, // the centre keeps a fifth of the half size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    hit = {};
    ASSERT_EQ(o->HitTestSidePoints({5, 5}, c.at, hit), o.get());
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.index, c.index);
  }
  EXPECT_EQ(o->HitTestSidePoints({5, 5}, {70, 40}, hit), nullptr);

  document.graph.Begin();
  o->AddConnectionPointAt(nullptr, {80, 10}, -1);
  ASSERT_TRUE(document.graph.End());
  hit = {};
  EXPECT_EQ(o->HitTestConnectionPoints({2, 2}, {82, 12}, hit), o.get());
  EXPECT_EQ(hit.kind, 16);
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(o->HitTestConnectionPoints({2, 2}, {83, 12}, hit), nullptr);

  // A locked or hidden layer refuses every glue hit, near a point or not,
  // and leaves the hit as it was.
  const mv::testing::TestLayer refusing[] = {{true, true, true}, {false, false, true}};
  for (const mv::testing::TestLayer& layer : refusing) {
    SCOPED_TRACE(layer.visible);
    document.layers[1] = layer;
    for (const MVDPoint at : {MVDPoint{82, 12}, MVDPoint{2, 25}, MVDPoint{50, 25}, MVDPoint{30, 40}}) {
      hit = {77, 7};
      EXPECT_EQ(o->HitTestConnectionPoints({2, 2}, at, hit), nullptr);
      EXPECT_EQ(o->HitTestSidePoints({5, 5}, at, hit), nullptr);
      EXPECT_EQ(hit.kind, 77);
      EXPECT_EQ(hit.index, 7);
      CMVGlueTarget target{3, 4, nullptr};
      EXPECT_EQ(o->HitGlueFrame({2, 2}, at, target), nullptr);
      EXPECT_EQ(target.kind, 3);
    }
  }
  // On a usable layer the frame offers the object whole.
  document.layers[1] = {true, false, true};
  CMVGlueTarget target;
  EXPECT_EQ(o->HitGlueFrame({2, 2}, {30, 40}, target), o.get());
  EXPECT_EQ(target.index, 5);
}

TEST_F(PaintTest, ScaleByHonoursResizeBehaviour) {
  auto o = Make();
  document.graph.Begin();
  o->AddConnectionPointAt(nullptr, {20, 10}, -1);
  ASSERT_TRUE(document.graph.End());
  EXPECT_FALSE(o->ScaleBy(1.0, false));
  o->EditMisc().resizeBehaviour.SetByte(4);
  EXPECT_FALSE(o->ScaleBy(2.0, true));
  EXPECT_DOUBLE_EQ(o->GetWidth(), 100);
  EXPECT_TRUE(o->ScaleBy(2.0, false));
  EXPECT_DOUBLE_EQ(o->GetWidth(), 200);
  EXPECT_DOUBLE_EQ(o->GetConnectionPointAt(0)->x.GetDouble(), 40);
}

TEST_F(PaintTest, StoredFormRoundTripsCellsAndRows) {
  auto o = Make(42);
  document.graph.Begin();
  o->AddConnectionPointAt(nullptr, {20, 10}, -1);
  o->AddControlPointAt(nullptr, {30, 40}, -1);
  o->AddAction(nullptr, -1);
  o->AddCustomProp(nullptr, -1);
  ASSERT_TRUE(document.graph.End());
  o->SetLockWidth(nullptr, true);
  o->SetHyperlink(3, nullptr);
  o->GetCustomPropAt(0)->SetValue(u"hello");

  mv::LeWriter out;
  mv::ObjectStream writer(out, 1008);
  ASSERT_TRUE(o->Serialize(writer).ok());
  const std::vector<std::uint8_t> bytes = out.Data();

  CMVPaint copy(nullptr, 0);
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, 1008);
  ASSERT_TRUE(copy.Serialize(reader).ok());
  EXPECT_EQ(copy.GetId(), 42u);
  EXPECT_TRUE(copy.IsLocked(5));
  EXPECT_EQ(copy.GetHyperlink(), 3);
  EXPECT_EQ(copy.GetConnectionPointCount(), 1);
  EXPECT_EQ(copy.GetControlPointCount(), 1);
  EXPECT_DOUBLE_EQ(copy.GetControlPointAt(0)->y.GetDouble(), 40);
  EXPECT_EQ(copy.GetCustomPropAt(0)->GetValue(), u"hello");

  // A truncated copy fails cleanly.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  CMVPaint broken(nullptr, 0);
  mv::LeReader shortIn(cut);
  mv::ObjectStream shortReader(shortIn, 1008);
  EXPECT_FALSE(broken.Serialize(shortReader).ok());
}

// The object's stored form.
std::vector<std::uint8_t> Stored(CMVPaint& object) {
  mv::LeWriter out;
  mv::ObjectStream writer(out, 1008);
  EXPECT_TRUE(object.Serialize(writer).ok());
  return out.Data();
}

// The protection and miscellaneous cells: reads of every kind answer the
// defaults without making the object's own cells; the first write of a
// value other than the default makes them, and the stored form, copies and
// undo keep them.
TEST_F(PaintTest, SettingCellsAreMadeOnTheFirstWriteOnly) {
  auto o = Make();
  EXPECT_TRUE(o->Misc().showObjHandles.GetBool());
  EXPECT_FALSE(o->Protection().lockWidth.GetBool());
  EXPECT_TRUE(o->GetBoolByNumber(73));
  EXPECT_FALSE(o->GetBoolByNumber(55));
  EXPECT_TRUE(o->HasNoFormulaByNumber(62));
  EXPECT_EQ(o->GetFormulaTextByNumber(62), nullptr);
  EXPECT_EQ(o->ReadCell(68, 0, 0), &CMVSettingCells::Defaults().misc.showObjHandles);
  int first = 0, second = 0;
  EXPECT_FALSE(o->Probe(68, &CMVSettingCells::Defaults().misc.showObjHandles, first, second));
  for (const auto& [cell, number] : o->ListCells()) EXPECT_FALSE(number >= 55 && number <= 73) << number;
  EXPECT_TRUE(o->ShowsObjHandles());
  EXPECT_TRUE(o->CanDelete());
  o->PropagateAllCells();
  o->RecompileEventFormulas();
  const std::vector<std::uint8_t> before = Stored(*o);
  EXPECT_FALSE(o->SetLockWidth(nullptr, false)) << "the default is no change";
  EXPECT_FALSE(o->SetSettingBool(nullptr, 68, true, 262));
  EXPECT_FALSE(o->SetResizeBehaviour(nullptr, 0, 0));
  auto copy = Make(2);
  copy->CopyFrom(*o);
  EXPECT_FALSE(o->HasSettingCells());
  EXPECT_FALSE(copy->HasSettingCells());

  // The first real change makes them; undo puts the value back in them.
  auto group = Recorded([&](CMVUndoManager* undo) { EXPECT_TRUE(o->SetLockDelete(undo, true)); });
  ASSERT_TRUE(o->HasSettingCells());
  EXPECT_FALSE(o->CanDelete());
  EXPECT_FALSE(CMVSettingCells::Defaults().protection.lockDelete.GetBool());
  EXPECT_EQ(o->GetCell(62, 0, 0), &o->Protection().lockDelete);
  EXPECT_TRUE(o->GetBoolByNumber(62));
  bool listed = false;
  for (const auto& [cell, number] : o->ListCells()) listed |= number == 62 && cell == &o->Protection().lockDelete;
  EXPECT_TRUE(listed);
  copy->CopyFrom(*o);
  ASSERT_TRUE(copy->HasSettingCells());
  EXPECT_FALSE(copy->CanDelete());
  Undo(*group);
  EXPECT_TRUE(o->CanDelete());

  // The stored form is the same with or without the cells; an object read
  // back with defaults only makes none.
  EXPECT_EQ(Stored(*o), before) << "made cells back at their defaults store as none";
  // In turns: a read that made none leaves the reader's spare cells as they were.
  const std::vector<std::uint8_t> locked = Stored(*copy);
  for (const auto& [data, made] : {std::pair{before, false}, std::pair{locked, true}, std::pair{before, false},
                                   std::pair{locked, true}}) {
    CMVPaint read(nullptr, 0);
    mv::LeReader in(data);
    mv::ObjectStream reader(in, 1008);
    ASSERT_TRUE(read.Serialize(reader).ok());
    EXPECT_EQ(read.HasSettingCells(), made);
    EXPECT_EQ(read.CanDelete(), !made);
    EXPECT_TRUE(read.Misc().showText.GetBool());
  }
}

// The settings cells keep their place in the stored form, which is not the
// order of their numbers (the flip locks come before the vertex lock): each
// cell changed alone changes the stored bytes last at a later offset than
// the one stored before it.
TEST_F(PaintTest, SettingCellsStoreInTheirFileOrder) {
  const std::vector<std::uint8_t> plain = Stored(*Make());
  std::ptrdiff_t previous = 0;
  for (int number : {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 66, 67, 65, 68, 69, 70, 71, 72, 73, 143, 144, 145}) {
    auto o = Make();
    CMVProperty* cell = o->GetCell(number, 0, 0);
    ASSERT_NE(cell, nullptr) << number;
    cell->SetInt(cell->GetInt() == 0 ? 1 : 0);
    const std::vector<std::uint8_t> changed = Stored(*o);
    ASSERT_EQ(changed.size(), plain.size()) << number;
    const std::ptrdiff_t fromEnd = std::mismatch(plain.rbegin(), plain.rend(), changed.rbegin()).first - plain.rbegin();
    ASSERT_LT(fromEnd, std::ssize(plain)) << number << " changed nothing stored";
    const std::ptrdiff_t at = std::ssize(plain) - 1 - fromEnd;
    EXPECT_GT(at, previous) << number;
    previous = at;
  }
}

// The description cell is made on its first write: reads, listings, the
// stored form and copies of an object without one make none, and read back
// it stays unmade; a description makes it, and copies and the stored form
// keep it.
TEST_F(PaintTest, DescriptionIsMadeOnTheFirstWriteOnly) {
  auto o = Make();
  EXPECT_EQ(o->ReadCell(CMVSubIdObj::kDescriptionNumber, 0, 0), &CMVSubIdObj::NoDescription());
  for (const auto& [cell, number] : o->ListCells()) EXPECT_NE(number, CMVSubIdObj::kDescriptionNumber);
  const std::vector<std::uint8_t> before = Stored(*o);
  auto copy = Make(2);
  copy->CopyFrom(*o);
  EXPECT_FALSE(o->HasDescriptionCell());
  EXPECT_FALSE(copy->HasDescriptionCell());

  EXPECT_TRUE(o->SetDescription(nullptr, u"north side"));
  ASSERT_TRUE(o->HasDescriptionCell());
  EXPECT_EQ(o->Description().GetValue(), u"north side");
  EXPECT_EQ(CMVSubIdObj::NoDescription().GetValue(), u"");
  EXPECT_EQ(o->GetCell(CMVSubIdObj::kDescriptionNumber, 0, 0), &o->DescriptionCell());
  copy->CopyFrom(*o);
  EXPECT_EQ(copy->Description().GetValue(), u"north side");
  const std::vector<std::uint8_t> described = Stored(*copy);
  EXPECT_TRUE(o->SetDescription(nullptr, u""));
  EXPECT_EQ(Stored(*o), before) << "a made cell back at empty stores as none";

  for (const auto& [data, text] : {std::pair{before, u""}, std::pair{described, u"north side"},
                                   std::pair{before, u""}}) {
    CMVPaint read(nullptr, 0);
    mv::LeReader in(data);
    mv::ObjectStream reader(in, 1008);
    ASSERT_TRUE(read.Serialize(reader).ok());
    EXPECT_EQ(read.HasDescriptionCell(), data != before);
    EXPECT_EQ(read.Description().GetValue(), text);
  }
}

// The double-click cells (hyperlink, behaviour, action) sit in the same
// block: reads, listings, default writes and copies of defaults make none;
// a hyperlink makes it, and copies, undo, the stored form and the removal
// of the action a double click runs keep its values.
TEST_F(PaintTest, DoubleClickCellsAreMadeOnTheFirstWriteOnly) {
  auto o = Make();
  EXPECT_EQ(o->GetHyperlink(), 0);
  EXPECT_EQ(o->GetDoubleClick(), CMVPaint::kDblClickDefault);
  EXPECT_EQ(o->GetActionDblClick(), CMVPaint::kNoAction);
  EXPECT_EQ(o->GetByteByNumber(144), CMVPaint::kDblClickDefault);
  EXPECT_EQ(o->GetByteByNumber(145), CMVPaint::kNoAction);
  EXPECT_EQ(o->ReadCell(144, 0, 0), &CMVSettingCells::Defaults().dblClick);
  for (const auto& [cell, number] : o->ListCells()) EXPECT_FALSE(number >= 143 && number <= 145) << number;
  o->PropagateAllCells();
  o->RecompileEventFormulas();
  const std::vector<std::uint8_t> before = Stored(*o);
  o->SetHyperlink(0, nullptr);
  o->SetDoubleClick(nullptr, CMVPaint::kDblClickDefault);
  EXPECT_FALSE(o->SetActionDblClick(nullptr, CMVPaint::kNoAction));
  auto copy = Make(2);
  copy->CopyFrom(*o);
  EXPECT_FALSE(o->HasSettingCells());
  EXPECT_FALSE(copy->HasSettingCells());

  auto group = Recorded([&](CMVUndoManager* undo) { o->SetHyperlink(7, undo); });
  ASSERT_TRUE(o->HasSettingCells());
  EXPECT_EQ(o->GetHyperlink(), 7);
  EXPECT_EQ(o->GetDoubleClick(), CMVPaint::kDblClickHyperlink);
  EXPECT_EQ(CMVSettingCells::Defaults().dblClick.GetByte(), CMVPaint::kDblClickDefault);
  EXPECT_EQ(o->GetCell(144, 0, 0), &o->DblClickCell());
  const std::vector<std::uint8_t> linked = Stored(*o);
  EXPECT_NE(linked, before);
  copy->CopyFrom(*o);
  EXPECT_EQ(copy->GetHyperlink(), 7);
  EXPECT_EQ(copy->GetDoubleClick(), CMVPaint::kDblClickHyperlink);
  Undo(*group);
  EXPECT_EQ(o->GetHyperlink(), 0);
  EXPECT_EQ(o->GetDoubleClick(), CMVPaint::kDblClickDefault);
  EXPECT_EQ(Stored(*o), before) << "made cells back at their defaults store as none";

  // A read keeps the block only for values other than the defaults.
  for (const auto& [data, made] : {std::pair{before, false}, std::pair{linked, true}, std::pair{before, false}}) {
    CMVPaint read(nullptr, 0);
    mv::LeReader in(data);
    mv::ObjectStream reader(in, 1008);
    ASSERT_TRUE(read.Serialize(reader).ok());
    EXPECT_EQ(read.HasSettingCells(), made);
    EXPECT_EQ(read.GetHyperlink(), made ? 7 : 0);
    EXPECT_EQ(read.GetDoubleClick(), made ? CMVPaint::kDblClickHyperlink : CMVPaint::kDblClickDefault);
    EXPECT_EQ(read.GetActionDblClick(), CMVPaint::kNoAction);
  }

  // Removing the action a double click runs leaves it running none; taking
  // back an added action leaves the behaviour as it was.
  auto acting = Make(3);
  ASSERT_EQ(acting->AddAction(nullptr, -1), 0);
  acting->SetDoubleClick(nullptr, CMVPaint::kDblClickAction);
  EXPECT_EQ(acting->GetDoubleClick(), CMVPaint::kDblClickAction);
  acting->RemoveAction(nullptr, 0);
  EXPECT_EQ(acting->GetDoubleClick(), CMVPaint::kDblClickNone);
  auto plain = Make(4);
  auto added = Recorded([&](CMVUndoManager* undo) { ASSERT_EQ(plain->AddAction(undo, -1), 0); });
  Undo(*added);
  EXPECT_EQ(plain->GetActionCount(), 0);
  EXPECT_EQ(plain->GetDoubleClick(), CMVPaint::kDblClickDefault);
  EXPECT_FALSE(plain->HasSettingCells());
}

// The lists of control points, variables, actions and custom properties:
// made by the first row only, kept by copies and reads that carry a row.
TEST_F(PaintTest, RowListsAreMadeOnTheFirstRowOnly) {
  const auto readBack = [](const std::vector<std::uint8_t>& data) {
    auto read = std::make_unique<CMVPaint>(nullptr, 0);
    mv::LeReader in(data);
    mv::ObjectStream reader(in, 1008);
    EXPECT_TRUE(read->Serialize(reader).ok());
    return read;
  };
  // Reads, copies, scaling and the stored form of an object
  // without rows make no lists.
  auto o = Make();
  o->InsertConnectionPoint(nullptr, std::make_unique<CMVPointRow>(), -1);
  EXPECT_EQ(o->GetControlPointAt(0), nullptr);
  EXPECT_EQ(o->GetCell(107, 0, 0), nullptr);
  EXPECT_EQ(o->GetCustomPropCount(), 0);
  EXPECT_TRUE(o->IsSectionEmpty(CMVPaint::kSectionActions));
  o->ScaleBy(2);
  o->PropagateAllCells();
  auto copy = Make(2);
  copy->CopyFrom(*o);
  const std::vector<std::uint8_t> plain = Stored(*o);
  const auto plainRead = readBack(plain);
  for (const CMVPaint* p : {o.get(), copy.get(), plainRead.get()}) EXPECT_FALSE(p->HasRareRows());
  EXPECT_EQ(plainRead->GetConnectionPointCount(), 1);

  // A row makes them; its copy and its read hold the row, and a row taken
  // away again stores as none.
  auto group = Recorded([&](CMVUndoManager* undo) { EXPECT_EQ(o->AddCustomProp(undo, -1), 0); });
  ASSERT_TRUE(o->HasRareRows());
  o->GetCustomPropAt(0)->value.SetText(u"kept");
  copy->CopyFrom(*o);
  const auto read = readBack(Stored(*o));
  for (CMVPaint* p : {copy.get(), read.get()}) {
    ASSERT_TRUE(p->HasRareRows());
    ASSERT_EQ(p->GetCustomPropCount(), 1);
    EXPECT_EQ(p->GetCustomPropAt(0)->value.GetText(), u"kept");
  }
  Undo(*group);
  EXPECT_EQ(o->GetCustomPropCount(), 0);
  EXPECT_EQ(Stored(*o), plain);
}

}  // namespace

namespace {

class PaintCopyTest : public PaintTest {};

TEST_F(PaintCopyTest, CopyFromTakesRowsCellsAndTheSubIdAcrossContainers) {
  auto source = Make(1);
  document.graph.Begin();
  source->AddConnectionPointAt(nullptr, {25, 10}, -1);
  source->AddVariable(nullptr, -1);
  ASSERT_TRUE(document.graph.End());
  source->SetLockWidth(nullptr, true);
  source->SetHyperlink(4, nullptr);
  source->NameCell().SetText(u"Box");
  source->WidthCell().SetDouble(80);

  auto sibling = Make(2);
  sibling->AddCustomProp(nullptr, -1);
  const std::uint32_t ownSubId = sibling->GetSubId();
  EXPECT_EQ(sibling->CopyFrom(*source), 1);
  EXPECT_EQ(sibling->GetSubId(), ownSubId);  // same container: keeps its own
  EXPECT_EQ(sibling->GetId(), 2u);
  EXPECT_EQ(sibling->GetConnectionPointCount(), 1);
  EXPECT_EQ(sibling->GetCustomPropCount(), 0);
  EXPECT_EQ(sibling->GetCellFormulaText(sibling->GetConnectionPointAt(0)->x), u"Width*0.25");
  EXPECT_TRUE(sibling->IsLocked(5));
  EXPECT_EQ(sibling->GetHyperlink(), 4);
  EXPECT_EQ(sibling->GetDoubleClick(), 4);
  EXPECT_EQ(sibling->NameCell().GetText(), u"Box");
  EXPECT_DOUBLE_EQ(sibling->GetWidth(), 80);

  PaintPage otherPage{&document};
  otherPage.lastSubId = 40;
  CMVPaint stranger(&otherPage, 3);
  stranger.CopyFrom(*source);
  EXPECT_EQ(stranger.GetSubId(), source->GetSubId());
}

TEST_F(PaintCopyTest, SwapEndsTwiceGivesBackTheLine) {
  auto o = Make();
  mv::testing::TestConnectionTable table;
  page.table = &table;
  document.graph.Begin();
  o->SetLine(0, 0, 30, 40);
  ASSERT_TRUE(document.graph.End());
  CMVConnectCells& glue = o->GetConnectCells();
  glue.objBegin.SetLong(7);
  glue.typeBegin.SetByte(5);
  const std::u16string widthText = o->GetCellFormulaText(o->WidthCell());

  auto snapshot = [&] {
    CMVEndPointCells& e = *o->GetEndPointCells();
    std::u16string s;
    for (CMVProperty* c : std::initializer_list<CMVProperty*>{&e.beginX, &e.beginY, &e.endX, &e.endY, &glue.objBegin,
                                                              &glue.objEnd, &glue.typeBegin, &glue.typeEnd}) {
      s += c->GetExactText() + u"=" + (c->HasFormula() ? o->GetCellFormulaText(*c) : u"") + u";";
    }
    return s;
  };
  const std::u16string before = snapshot();
  document.graph.Begin();
  o->SwapEnds(nullptr);
  ASSERT_TRUE(document.graph.End());
  EXPECT_DOUBLE_EQ(o->GetEndPointCells()->beginX.GetDouble(), 30);
  EXPECT_DOUBLE_EQ(o->GetEndPointCells()->endY.GetDouble(), 0);
  EXPECT_EQ(glue.objEnd.GetLong(), 7);
  EXPECT_EQ(glue.typeEnd.GetByte(), 5);
  EXPECT_EQ(table.end, 7);
  EXPECT_EQ(o->GetCellFormulaText(o->WidthCell()), widthText);
  EXPECT_NE(snapshot(), before);

  document.graph.Begin();
  o->SwapEnds(nullptr);
  ASSERT_TRUE(document.graph.End());
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(table.begin, 7);
}

}  // namespace

namespace {

class PaintMemberTest : public PaintTest {
 protected:
  // A 200 x 100 owner with a 40 x 20 member whose pin is at (50, 30).
  void SetUp() override {
    owner = Make(1);
    Place(*owner, 100, 50, 200, 100, 100, 50);
    member = std::make_unique<CMVPaint>(owner.get(), 2);
    Place(*member, 50, 30, 40, 20, 20, 10);
  }
  std::u16string Text(CMVProperty& cell) { return member->GetCellFormulaText(cell); }

  std::unique_ptr<CMVPaint> owner;
  std::unique_ptr<CMVPaint> member;
};

TEST_F(PaintMemberTest, MemberPlacementFollowsTheOwnersSize) {
  owner->SetChildDefaultFormula(member.get(), &member->PinXCell(), 4, false, nullptr);
  owner->SetChildDefaultFormula(member.get(), &member->WidthCell(), 1, false, nullptr);
  EXPECT_EQ(Text(member->PinXCell()), u"Parent.Width*0.25");
  EXPECT_EQ(Text(member->WidthCell()), u"_HYP(Parent.Width*0.2;Parent.Height*0.0)");
  EXPECT_TRUE(member->PinXCell().IsGuarded());

  document.graph.Begin();
  ASSERT_TRUE(owner->SetWidth(nullptr, 400));
  ASSERT_TRUE(document.graph.End());
  EXPECT_DOUBLE_EQ(member->GetPinX(), 100);
  EXPECT_DOUBLE_EQ(member->GetWidth(), 80);

  // An edit of the member updates the guarded constant in place.
  CMVFormula* before = member->PinXCell().GetFormula();
  member->PinXCell().SetDouble(300);
  owner->SetChildDefaultFormula(member.get(), &member->PinXCell(), 4, true, nullptr);
  EXPECT_EQ(member->PinXCell().GetFormula(), before);
  EXPECT_EQ(Text(member->PinXCell()), u"Parent.Width*0.75");
}

TEST_F(PaintMemberTest, ZeroOwnerSizeAndRotationChooseTheConstants) {
  // A member turned by 90 degrees: its width lies along the owner's height.
  member->AngleCell().SetDouble(1.57079632675);
  owner->SetChildDefaultFormula(member.get(), &member->WidthCell(), 1, false, nullptr);
  EXPECT_EQ(Text(member->WidthCell()), u"_HYP(Parent.Width*0.0;Parent.Height*0.4)");

  owner->WidthCell().SetDouble(0);
  CMVPaint fresh(owner.get(), 3);
  Place(fresh, 5, 5, 10, 10, 5, 5);
  owner->SetChildDefaultFormula(&fresh, &fresh.WidthCell(), 1, false, nullptr);
  EXPECT_EQ(fresh.GetCellFormulaText(fresh.WidthCell()), u"_HYP(Parent.Width*1.0;Parent.Height*0.0)");
  // After an edit a zero owner size drops the formula and keeps the value.
  owner->SetChildDefaultFormula(&fresh, &fresh.PinXCell(), 4, true, nullptr);
  EXPECT_FALSE(fresh.PinXCell().HasFormula());
  EXPECT_DOUBLE_EQ(fresh.GetPinX(), 5);
  // The guarded width, updated in place, takes 0.5.
  owner->SetChildDefaultFormula(&fresh, &fresh.WidthCell(), 1, false, nullptr);
  EXPECT_EQ(fresh.GetCellFormulaText(fresh.WidthCell()), u"_HYP(Parent.Width*0.5;Parent.Height*0.0)");
}

// Member formulas of the owner's cells are built without the compiler; they
// must be what compiling their text gives: the same items, flags and graph
// entries, whatever the member's placement (turned, off the owner, an owner
// without width).
TEST_F(PaintMemberTest, OwnerFormulasAreWhatTheirTextCompilesTo) {
  const auto describe = [&](CMVProperty& cell) {
    return mv::testing::DescribeFormula(cell, member.get(), document.graph,
                                        {&owner->WidthCell(), &owner->HeightCell(), &owner->EventMoveCell()});
  };
  struct Case {
    const char* name;
    double pinX, angle, ownerWidth;
  };
  const Case cases[] = {
      {"plain", 50, 0, 200},
      {"turned", 50, 0.5235987755982988, 200},
      {"left of the owner", -30, 0, 200},
      {"owner without width", 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner->WidthCell().SetDouble(c.ownerWidth);
    member->PinXCell().SetDouble(c.pinX);
    member->AngleCell().SetDouble(c.angle);
    const std::pair<CMVProperty*, int> cells[] = {{&member->PinXCell(), 4},
                                                  {&member->PinYCell(), 5},
                                                  {&member->WidthCell(), 1},
                                                  {&member->HeightCell(), 2},
                                                  {&member->EventMoveCell(), 126}};
    for (const auto& [cell, number] : cells) {
      SCOPED_TRACE(number);
      (void)member->DropFormula(nullptr, cell, number);
      owner->SetChildDefaultFormula(member.get(), cell, number, false, nullptr);
      ASSERT_TRUE(cell->HasFormula());
      const std::string built = describe(*cell);
      const std::u16string text = Text(*cell);
      (void)member->DropFormula(nullptr, cell, number);
      ASSERT_TRUE(member->SetCellFormula(nullptr, cell, number, text, true, true));
      EXPECT_EQ(built, describe(*cell));
      EXPECT_FALSE(built.ends_with(" reads"));
    }
  }
}

TEST_F(PaintMemberTest, ResizeBehaviourInheritsUpTheChain) {
  owner->EditMisc().resizeBehaviour.SetByte(2);
  EXPECT_EQ(member->GetEffectiveResizeBehaviour(), 0);  // the page ends the walk
  owner->EditMisc().resizeBehaviour.SetByte(1);
  EXPECT_EQ(member->GetEffectiveResizeBehaviour(), 1);

  // Behaviour 0 gives the member its owner's size formulas; 1 takes them away.
  member->EditMisc().resizeBehaviour.SetByte(3);
  auto group = Recorded([&](CMVUndoManager* undo) { EXPECT_TRUE(member->SetResizeBehaviour(undo, 0, 0)); });
  EXPECT_TRUE(member->WidthCell().IsGuarded());
  EXPECT_TRUE(member->HeightCell().IsGuarded());
  EXPECT_FALSE(member->SetResizeBehaviour(nullptr, 0, 0));  // equal value: nothing at all
  EXPECT_TRUE(member->SetResizeBehaviour(nullptr, 1, 0));
  EXPECT_FALSE(member->WidthCell().HasFormula());
  EXPECT_DOUBLE_EQ(member->GetWidth(), 40);
}

}  // namespace
