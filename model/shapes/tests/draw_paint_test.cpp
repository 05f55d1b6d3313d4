#include "model/shapes/draw_paint.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/shapes/tests/paint_fixture.h"

namespace {

using mv::testing::PaintDocument;
using mv::testing::PaintPage;
using mv::testing::Place;

class DummyPen : public CMVBasePenAttachment {};
class DummyBrush : public CMVBaseBrushAttachment {};

class DrawPaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }

  std::unique_ptr<CMVDrawPaint> Make() {
    auto o = std::make_unique<CMVDrawPaint>(&page, 1);
    Place(*o, 50, 25, 100, 50, 50, 25);
    return o;
  }

  template <typename Change>
  MVUndoGroup Recorded(Change change) {
    CMVUndoManager undo;
    undo.Begin();
    document.graph.Begin();
    change(&undo);
    EXPECT_TRUE(document.graph.End());
    MVUndoGroup group;
    (void)undo.End(&group);
    return group;
  }

  PaintDocument document;
  PaintPage page{&document};
};

TEST_F(DrawPaintTest, NewObjectCopiesTheDocumentLook) {
  CMVDrawPaint loose(nullptr, 1);
  EXPECT_EQ(loose.GetLinePattern(), 1);
  EXPECT_EQ(loose.GetFillColor()->GetCode(), 15u);
  EXPECT_EQ(loose.GetShadowPattern(), 0) << "no shadow hides what lies beneath a new shape";
  EXPECT_FALSE(loose.IsShadowVisible());

  CMVPropPen current;
  current.lineWeight.SetLong(12);
  current.lineColor.SetColor(MV_COLOR(3));
  document.currentLine = &current;
  auto o = Make();
  EXPECT_EQ(o->GetLineWeight(), 12);
  EXPECT_EQ(o->GetLineColor()->GetCode(), 3u);
  for (int code : {0, 1, 2, 54, 55, 56}) EXPECT_TRUE(o->IsKindOf(code)) << code;
  EXPECT_EQ(o->AsDrawPaint(), o.get());

  // A plain paint object answers "none" to the look.
  CMVPaint plain(&page, 2);
  EXPECT_EQ(plain.GetLinePattern(), -2);
  EXPECT_EQ(plain.GetFillColor(), nullptr);
  EXPECT_EQ(plain.GetShadowAlpha(), 0);
}

TEST_F(DrawPaintTest, LookCellsAnswerTheirNumbers) {
  auto o = Make();
  struct Case {
    int number;
    const CMVProperty* cell;
  };
  const Case cases[] = {
      {43, &o->LineGroup().linePattern}, {44, &o->LineGroup().lineWeight}, {45, &o->LineGroup().lineColor},
      {159, &o->LineGroup().lineAlpha},  {49, &o->EditFill().pattern},    {50, &o->EditFill().patColor},
      {51, &o->EditFill().fillColor},   {160, &o->EditFill().patAlpha},  {161, &o->EditFill().fillAlpha},
      {52, &o->EditShadow().pattern},   {53, &o->EditShadow().patColor}, {54, &o->EditShadow().fillColor},
      {162, &o->EditShadow().patAlpha}, {163, &o->EditShadow().fillAlpha},
  };
  for (const Case& c : cases) EXPECT_EQ(o->GetCell(c.number, 0, 0), c.cell) << c.number;
  EXPECT_EQ(o->GetCell(55, 0, 0), &o->EditProtection().lockWidth);  // the paint cells still answer
}

TEST_F(DrawPaintTest, SettersStoreColoursAndRecordTheirCommands) {
  auto o = Make();
  struct Case {
    const char* name;
    void (*set)(CMVDrawPaint&, CMVUndoManager*);
    int command;
    std::uint32_t (*read)(CMVDrawPaint&);
    std::uint32_t want;
  };
  const auto lineCode = [](CMVDrawPaint& d) { return d.GetLineColor()->GetCode(); };
  const Case cases[] = {
      {"code 300 is RGB", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetLineColorCode(u, 300); }, 123, lineCode,
       0x1000012Cu},
      {"code -5 is index 5 off", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetLineColorCode(u, -5); }, 123, lineCode,
       0x80000005u},
      {"code 5 is index 5", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetLineColorCode(u, 5); }, 123, lineCode, 5u},
      {"RGB", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetLineRGB(u, 0xFF0000); }, 123, lineCode, 0x10FF0000u},
      {"weight", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetLineWeight(u, 9); }, 122,
       [](CMVDrawPaint& d) { return static_cast<std::uint32_t>(d.GetLineWeight()); }, 9u},
      {"fill colour", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetFillColorCode(u, 7); }, 137,
       [](CMVDrawPaint& d) { return d.GetFillColor()->GetCode(); }, 7u},
      {"shadow pattern", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetShadowPattern(u, 4); }, 133,
       [](CMVDrawPaint& d) { return static_cast<std::uint32_t>(d.GetShadowPattern()); }, 4u},
      {"fill alpha", [](CMVDrawPaint& d, CMVUndoManager* u) { d.SetFillAlpha(u, 80); }, 263,
       [](CMVDrawPaint& d) { return static_cast<std::uint32_t>(d.GetFillAlpha()); }, 80u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MVUndoGroup group = Recorded([&](CMVUndoManager* undo) { c.set(*o, undo); });
    EXPECT_EQ(c.read(*o), c.want);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0]->GetType(), c.command);
    // The same value again records nothing.
    EXPECT_TRUE(Recorded([&](CMVUndoManager* undo) { c.set(*o, undo); }).empty());
  }

  // A locked formula refuses the setter.
  ASSERT_TRUE(o->SetCellFormula(nullptr, &o->LineGroup().lineWeight, 44, u"=3", true, false));
  o->SetLineWeight(nullptr, 20);
  EXPECT_EQ(o->GetLineWeight(), 9);
  EXPECT_TRUE(o->LineGroup().lineWeight.IsLocked());
}

TEST_F(DrawPaintTest, StylesBindThroughFormulasAndFollowTheStyle) {
  document.styleLine.lineWeight.SetLong(7);
  document.styleFill.fillColor.SetColor(MV_COLOR(4));
  auto o = Make();
  // An ordinary formula on a fill cell and a locked one on the shadow.
  ASSERT_TRUE(o->SetCellFormula(nullptr, &o->EditFill().pattern, 49, u"Width/50", true, false));
  ASSERT_TRUE(o->SetCellFormula(nullptr, &o->EditShadow().pattern, 52, u"=2", true, false));
  o->LineGroup().SetAttachment(std::make_unique<DummyPen>());

  const mv::AppliedStyle lineOnly{u"Accent", 1};
  MVUndoGroup group = Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(&lineOnly, undo); });
  EXPECT_EQ(o->GetCellFormulaText(o->LineGroup().lineWeight), u"_STYLED_LINEWEIGHT(\"Accent\")");
  EXPECT_EQ(o->GetLineWeight(), 7);
  EXPECT_EQ(o->LineGroup().GetAttachment(), nullptr);  // the cached pen went with the old weight
  EXPECT_FALSE(o->FillGroup().fillColor.HasFormula());  // fill not included
  EXPECT_FALSE(o->LineGroup().lineAlpha.HasFormula());  // alphas are never bound
  EXPECT_FALSE(group.empty());

  // A change of the style reaches the object through recalculation, and the
  // pen made from the old value is dropped.
  o->LineGroup().SetAttachment(std::make_unique<DummyPen>());
  document.graph.Begin();
  document.styleLine.lineWeight.SetLong(11);
  document.BeforeChange(&document.styleLine.lineWeight);
  document.AfterChange(&document.styleLine.lineWeight);
  ASSERT_TRUE(document.graph.End());
  EXPECT_EQ(o->GetLineWeight(), 11);
  EXPECT_EQ(o->LineGroup().GetAttachment(), nullptr);

  // All groups: the locked shadow pattern stays.
  const mv::AppliedStyle all{u"Accent", 0x0F};
  (void)Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(&all, undo); });
  EXPECT_EQ(o->GetFillColor()->GetCode(), 4u);
  EXPECT_EQ(o->GetCellFormulaText(o->FillGroup().pattern), u"_STYLED_FILLPATTERN(\"Accent\")");
  EXPECT_EQ(o->GetCellFormulaText(o->ShadowGroup().pattern).find(u"_STYLED"), std::u16string::npos);

  // Taking the style away removes styled formulas only, values kept.
  ASSERT_TRUE(o->SetCellFormula(nullptr, &o->EditFill().pattern, 49, u"Width/50", true, false));
  (void)Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(nullptr, undo); });
  EXPECT_FALSE(o->LineGroup().lineWeight.HasFormula());
  EXPECT_EQ(o->GetLineWeight(), 11);
  EXPECT_TRUE(o->FillGroup().pattern.HasFormula());
  EXPECT_TRUE(o->ShadowGroup().pattern.IsLocked());
}

TEST_F(DrawPaintTest, CopyFormatGoesThroughTheSettersCellByCell) {
  auto o = Make();
  CMVPropPen line;
  line.linePattern.SetLong(3);
  line.lineWeight.SetLong(1);  // unchanged: no command
  line.lineAlpha.SetByte(40);
  MVUndoGroup group = Recorded([&](CMVUndoManager* undo) { o->CopyLineFormat(undo, line); });
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0]->GetType(), 121);
  EXPECT_EQ(group[1]->GetType(), 282);

  CMVPropShadow shadow;
  shadow.fillAlpha.SetByte(9);
  group = Recorded([&](CMVUndoManager* undo) { o->CopyShadowFormat(undo, shadow); });
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(group[0]->GetType(), 286);
  EXPECT_EQ(o->GetShadowAlpha(), 9);
}

TEST_F(DrawPaintTest, LookCellChangesMarkTheBoundsStale) {
  auto o = Make();
  o->ClearChanged();
  EXPECT_FALSE(o->OnCellChanged(&o->EditFill().fillAlpha));
  EXPECT_EQ(o->GetChangeFlags() & CMVPlaceObject::kBoundsStale, 0u);
  EXPECT_TRUE(o->OnCellChanged(&o->EditShadow().fillColor));
  EXPECT_NE(o->GetChangeFlags() & CMVPlaceObject::kBoundsStale, 0u);
}

// A change a formula makes to a look cell drops the device pen or brush made
// from its group, and only that one; the placement cells a move announces
// drop none.
TEST_F(DrawPaintTest, ChangedCellDropsOnlyItsGroupsDeviceObject) {
  auto o = Make();
  enum Group { kNone, kLine, kFill, kShadow };
  struct Case {
    const char* name;
    CMVProperty* cell;
    Group group;
  };
  const Case cases[] = {
      {"line pattern", &o->LineGroup().linePattern, kLine}, {"line weight", &o->LineGroup().lineWeight, kLine},
      {"line colour", &o->LineGroup().lineColor, kLine},    {"line alpha", &o->LineGroup().lineAlpha, kLine},
      {"fill pattern", &o->EditFill().pattern, kFill},     {"fill pattern colour", &o->EditFill().patColor, kFill},
      {"fill colour", &o->EditFill().fillColor, kFill},    {"fill pattern alpha", &o->EditFill().patAlpha, kFill},
      {"fill alpha", &o->EditFill().fillAlpha, kFill},     {"shadow pattern", &o->EditShadow().pattern, kShadow},
      {"shadow colour", &o->EditShadow().fillColor, kShadow}, {"shadow alpha", &o->EditShadow().fillAlpha, kShadow},
      {"pin x", &o->PinXCell(), kNone},                     {"pin y", &o->PinYCell(), kNone},
      {"width", &o->WidthCell(), kNone},                    {"angle", &o->AngleCell(), kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    o->LineGroup().SetAttachment(std::make_unique<DummyPen>());
    o->EditFill().SetAttachment(std::make_unique<DummyBrush>());
    o->EditShadow().SetAttachment(std::make_unique<DummyBrush>());
    (void)o->OnCellChanged(c.cell);
    EXPECT_EQ(o->LineGroup().GetAttachment() == nullptr, c.group == kLine);
    EXPECT_EQ(o->FillGroup().GetAttachment() == nullptr, c.group == kFill);
    EXPECT_EQ(o->EditShadow().GetAttachment() == nullptr, c.group == kShadow);
  }
}

// The end point, glue and move event cells a move of glued shapes notes
// are the placed object's alone: each marks the object changed and nothing
// more, and drops no device object; a look cell noted after them still
// drops its own.
TEST_F(DrawPaintTest, EndGlueAndEventCellsMarkOnlyTheChange) {
  auto o = Make();
  CMVEndPointCells& ends = o->Placement().EnsureEnds();
  CMVConnectCells& glue = o->GetConnectCells();
  const std::pair<const char*, CMVProperty*> cells[] = {
      {"begin x", &ends.beginX},      {"begin y", &ends.beginY},     {"end x", &ends.endX},
      {"end y", &ends.endY},          {"glued at begin", &glue.objBegin}, {"glued at end", &glue.objEnd},
      {"begin route", &glue.typeBegin}, {"end route", &glue.typeEnd},  {"move event", &o->EventMoveCell()},
  };
  for (const auto& [name, cell] : cells) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(o->IsEndGlueOrEventCell(cell));
    o->ClearChanged();
    o->LineGroup().SetAttachment(std::make_unique<DummyPen>());
    o->EditFill().SetAttachment(std::make_unique<DummyBrush>());
    EXPECT_FALSE(o->OnCellChanged(cell));
    EXPECT_EQ(o->GetChangeFlags(), CMVSIOwner::kChanged);
    EXPECT_NE(o->LineGroup().GetAttachment(), nullptr);
    EXPECT_NE(o->FillGroup().GetAttachment(), nullptr);
    EXPECT_TRUE(o->OnCellChanged(&o->LineGroup().lineColor));
    EXPECT_EQ(o->LineGroup().GetAttachment(), nullptr);
    EXPECT_NE(o->GetChangeFlags() & CMVPlaceObject::kBoundsStale, 0u);
  }
  // No other cell of the object is taken for one of them.
  for (CMVProperty* other : std::initializer_list<CMVProperty*>{
           &o->PinXCell(), &o->WidthCell(), &o->FlipYCell(), &o->LineGroup().lineColor, &o->EditFill().fillAlpha,
           &o->EventResizeCell(), &o->EventDblClickCell()}) {
    EXPECT_FALSE(o->IsEndGlueOrEventCell(other));
  }
}

TEST_F(DrawPaintTest, BoundsWidenByLineAndShadow) {
  auto o = Make();
  o->EditShadow().pattern.SetLong(0);
  struct Case {
    const char* name;
    std::int32_t linePattern, lineWeight, shadowPattern;
    MVDPoint offset;
    MVDRect want;
  };
  const Case cases[] = {
      {"no line, no shadow", 0, 10, 0, {20, 30}, {0, 0, 100, 50}},
      {"line 10", 1, 10, 0, {20, 30}, {-5, -5, 105, 55}},
      {"hard shadow", 0, 10, 2, {20, 30}, {0, 0, 120, 80}},
      {"negative offset grows min", 0, 10, 2, {-20, 30}, {-20, 0, 100, 80}},
      {"soft shadow", 0, 10, 1, {20, 30}, {-50, -50, 170, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    o->LineGroup().linePattern.SetLong(c.linePattern);
    o->LineGroup().lineWeight.SetLong(c.lineWeight);
    o->EditShadow().pattern.SetLong(c.shadowPattern);
    document.shadowOffset = c.offset;
    o->RecalcBounds();
    const MVDRect& r = o->GetExtentRect();
    EXPECT_NEAR(r.left, c.want.left, 1e-9);
    EXPECT_NEAR(r.top, c.want.top, 1e-9);
    EXPECT_NEAR(r.right, c.want.right, 1e-9);
    EXPECT_NEAR(r.bottom, c.want.bottom, 1e-9);
  }

  // The document's scale widens both.
  document.docScale.SetDouble(2);
  o->LineGroup().linePattern.SetLong(1);
  o->EditShadow().pattern.SetLong(0);
  o->RecalcBounds();
  EXPECT_NEAR(o->GetExtentRect().left, -10, 1e-9);
}

}  // namespace

namespace {

TEST_F(DrawPaintTest, CopyFromTakesTheGroupsWithTheirFormulas) {
  auto source = Make();
  ASSERT_TRUE(source->SetCellFormula(nullptr, &source->LineGroup().lineWeight, 44, u"Width/10", true, false));
  source->SetFillColorCode(nullptr, 9);
  source->SetShadowAlpha(nullptr, 30);
  auto copy = std::make_unique<CMVDrawPaint>(&page, 2);
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->GetCellFormulaText(copy->LineGroup().lineWeight), u"Width/10");
  EXPECT_EQ(copy->GetFillColor()->GetCode(), 9u);
  EXPECT_EQ(copy->GetShadowAlpha(), 30);

  // From a plain paint object the look stays.
  CMVPaint plain(&page, 3);
  copy->CopyFrom(plain);
  EXPECT_EQ(copy->GetFillColor()->GetCode(), 9u);
}

// The fill and the shadow cells: reads of every kind answer the shared
// defaults without making the object's own group; setting a default,
// copying and a style without the group make none; the first real write or
// a cell asked for by number makes it, and the stored form, copies and undo
// keep it.
TEST_F(DrawPaintTest, FillAndShadowCellsAreMadeOnTheFirstWriteOnly) {
  const auto stored = [](CMVDrawPaint& object) {
    mv::LeWriter out;
    mv::ObjectStream writer(out, 1008);
    EXPECT_TRUE(object.Serialize(writer).ok());
    return out.Data();
  };
  struct Group {
    const char* name;
    const CMVPropBrush& defaults;
    std::int32_t defaultPattern;
    bool visibleByDefault;
    int pattern, patColor, color, patAlpha, alpha;  // the cells' numbers
    bool (*made)(const CMVDrawPaint&);
    const CMVPropBrush& (*cells)(const CMVDrawPaint&);
    std::int32_t (*getPattern)(const CMVDrawPaint&);
    bool (*visible)(const CMVDrawPaint&);
    void (*setPattern)(CMVDrawPaint&, CMVUndoManager*, std::int32_t);
    void (*setColorCode)(CMVDrawPaint&, CMVUndoManager*, std::int32_t);
    void (*copyFormat)(CMVDrawPaint&, CMVUndoManager*);
    std::uint8_t otherGroups;  // style group bits without this group
    const char16_t* styledPattern;
  };
  const Group groups[] = {
      {"fill", CMVPropFill::Defaults(), 1, true, 49, 50, 51, 160, 161,
       [](const CMVDrawPaint& o) { return o.HasFillCells(); },
       [](const CMVDrawPaint& o) -> const CMVPropBrush& { return o.FillGroup(); },
       [](const CMVDrawPaint& o) { return o.GetFillPattern(); }, [](const CMVDrawPaint& o) { return o.IsFillVisible(); },
       [](CMVDrawPaint& o, CMVUndoManager* u, std::int32_t v) { o.SetFillPattern(u, v); },
       [](CMVDrawPaint& o, CMVUndoManager* u, std::int32_t v) { o.SetFillColorCode(u, v); },
       [](CMVDrawPaint& o, CMVUndoManager* u) { o.CopyFillFormat(u, CMVPropFill()); }, 0x0B,
       u"_STYLED_FILLPATTERN(\"Accent\")"},
      {"shadow", CMVPropShadow::Defaults(), 0, false, 52, 53, 54, 162, 163,
       [](const CMVDrawPaint& o) { return o.HasShadowCells(); },
       [](const CMVDrawPaint& o) -> const CMVPropBrush& { return o.ShadowGroup(); },
       [](const CMVDrawPaint& o) { return o.GetShadowPattern(); },
       [](const CMVDrawPaint& o) { return o.IsShadowVisible(); },
       [](CMVDrawPaint& o, CMVUndoManager* u, std::int32_t v) { o.SetShadowPattern(u, v); },
       [](CMVDrawPaint& o, CMVUndoManager* u, std::int32_t v) { o.SetShadowColorCode(u, v); },
       [](CMVDrawPaint& o, CMVUndoManager* u) { o.CopyShadowFormat(u, CMVPropShadow()); }, 0x07,
       u"_STYLED_SHADOWPATTERN(\"Accent\")"},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    const auto ofGroup = [&g](int number) {
      return number == g.pattern || number == g.patColor || number == g.color || number == g.patAlpha ||
             number == g.alpha;
    };
    auto o = Make();
    EXPECT_EQ(g.getPattern(*o), g.defaultPattern);
    EXPECT_EQ(g.visible(*o), g.visibleByDefault);
    EXPECT_EQ(o->GetLongByNumber(g.pattern), g.defaultPattern);
    EXPECT_EQ(o->GetColorByNumber(g.color)->GetCode(), 15u);
    EXPECT_TRUE(o->HasNoFormulaByNumber(g.alpha));
    EXPECT_EQ(o->ReadCell(g.patColor, 0, 0), &g.defaults.patColor);
    for (const auto& [cell, number] : o->ListCells()) EXPECT_FALSE(ofGroup(number)) << number;
    o->PropagateAllCells();
    o->RecompileEventFormulas();
    o->RecalcBounds();
    g.setPattern(*o, nullptr, g.defaultPattern);
    g.setColorCode(*o, nullptr, 15);
    g.copyFormat(*o, nullptr);
    const mv::AppliedStyle others{u"Accent", g.otherGroups};
    (void)Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(&others, undo); });
    (void)Recorded([&](CMVUndoManager* undo) { o->ApplyStyle(nullptr, undo); });
    auto copy = std::make_unique<CMVDrawPaint>(&page, 2);
    copy->CopyFrom(*o);
    EXPECT_FALSE(g.made(*o));
    EXPECT_FALSE(g.made(*copy));
    const std::vector<std::uint8_t> before = stored(*o);

    // The first real change makes them; its undo record holds the made cell.
    MVUndoGroup group = Recorded([&](CMVUndoManager* undo) { g.setPattern(*o, undo, 2); });
    ASSERT_TRUE(g.made(*o));
    EXPECT_TRUE(g.visible(*o));
    EXPECT_EQ(g.defaults.pattern.GetLong(), g.defaultPattern);
    EXPECT_EQ(o->GetCell(g.pattern, 0, 0), &g.cells(*o).pattern);
    bool listed = false;
    for (const auto& [cell, number] : o->ListCells()) listed |= number == g.pattern && cell == &g.cells(*o).pattern;
    EXPECT_TRUE(listed);
    copy->CopyFrom(*o);
    ASSERT_TRUE(g.made(*copy));
    EXPECT_EQ(g.getPattern(*copy), 2);
    ASSERT_EQ(group.size(), 1u);
    auto* saved = dynamic_cast<MVValueRecord<std::int32_t>*>(group[0]->GetSaved());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->cell, &g.cells(*o).pattern);
    saved->cell->SetLong(saved->old);
    EXPECT_EQ(g.getPattern(*o), g.defaultPattern);

    // The stored form is the same with or without the group; an object read
    // back with defaults only makes none, in turns with one that makes it.
    EXPECT_EQ(stored(*o), before) << "made cells back at their defaults store as none";
    const std::vector<std::uint8_t> changed = stored(*copy);
    for (const auto& [data, made] : {std::pair{before, false}, std::pair{changed, true}, std::pair{before, false},
                                     std::pair{changed, true}}) {
      CMVDrawPaint read(nullptr, 0);
      mv::LeReader in(data);
      mv::ObjectStream reader(in, 1008);
      ASSERT_TRUE(read.Serialize(reader).ok());
      EXPECT_EQ(g.made(read), made);
      EXPECT_EQ(g.getPattern(read), made ? 2 : g.defaultPattern);
    }

    // A cell asked for by number is made (a formula reading it links it), and
    // a style with the group makes the group for its formulas.
    auto asked = Make();
    const CMVProperty* made = asked->GetCell(g.alpha, 0, 0);
    EXPECT_TRUE(g.made(*asked));
    EXPECT_EQ(made, &g.cells(*asked).fillAlpha);
    auto styled = Make();
    const mv::AppliedStyle all{u"Accent", 0x0F};
    (void)Recorded([&](CMVUndoManager* undo) { styled->ApplyStyle(&all, undo); });
    ASSERT_TRUE(g.made(*styled));
    EXPECT_EQ(styled->GetCellFormulaText(g.cells(*styled).pattern), g.styledPattern);
  }
}

// A document's current fill other than the defaults is every new object's
// own; the defaults make no group.
TEST_F(DrawPaintTest, NewObjectMakesAFillGroupOnlyForADocumentFillOfItsOwn) {
  CMVPropBrush current;
  document.currentFill = &current;
  EXPECT_FALSE(Make()->HasFillCells()) << "the document's fill is the defaults";
  current.fillColor.SetColor(MV_COLOR(4));
  auto o = Make();
  ASSERT_TRUE(o->HasFillCells());
  EXPECT_EQ(o->GetFillColor()->GetCode(), 4u);
}

}  // namespace
