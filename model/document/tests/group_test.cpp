// Groups on a document's pages: grouping and ungrouping keep the members
// where they are on the page, members follow the group's size through their
// formulas, and stacking order is answered across nested groups and pages.
#include "model/connectors/mv_group.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object_factory.h"
#include "core/object_stream.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"

namespace {

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  // A rectangle with the frame (x0, y0)-(x1, y1) on top of `container`.
  CMVDrawPaint& Rect(CMVMasterGroup& container, double x0, double y0, double x1, double y1) {
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    auto paint = std::make_unique<CMVDrawPaint>(&container, id, MVDPoint{(x0 + x1) / 2, (y0 + y1) / 2}, x1 - x0, y1 - y0);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), container, -1, nullptr));
  }

  CMVGroup* Group(const std::vector<CMVPaint*>& objects) {
    doc.BeginChange(true);
    CMVGroup* group = doc.GroupObjects(objects, doc.GetRecordingUndo());
    (void)doc.EndChange(false);
    return group;
  }

  static void ExpectPin(CMVPlaceObject& object, MVDPoint want) {
    const MVDPoint pin = object.GetPinWorld();
    EXPECT_NEAR(pin.x, want.x, 1e-9);
    EXPECT_NEAR(pin.y, want.y, 1e-9);
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(GroupTest, GroupingFramesTheMembersOnTopAndUngroupingPutsThemBack) {
  CMVDrawPaint& under = Rect(*page, 500, 500, 510, 510);
  CMVDrawPaint& a = Rect(*page, 0, 0, 100, 50);
  CMVDrawPaint& b = Rect(*page, 200, 100, 300, 200);
  ASSERT_TRUE(page->MoveTo(2, under, nullptr));  // the members lie at the bottom

  CMVGroup* group = Group({&b, &a});
  ASSERT_NE(group, nullptr);
  EXPECT_DOUBLE_EQ(group->GetPinX(), 150);
  EXPECT_DOUBLE_EQ(group->GetPinY(), 100);
  EXPECT_DOUBLE_EQ(group->GetWidth(), 300);
  EXPECT_DOUBLE_EQ(group->GetHeight(), 200);
  EXPECT_DOUBLE_EQ(group->GetAngle(), 0);
  EXPECT_EQ(page->GetMembers(), (std::vector<CMVPaint*>{&under, group})) << "the group goes on top";
  EXPECT_EQ(group->GetMembers(), (std::vector<CMVPaint*>{&a, &b})) << "members keep their stacking order";
  EXPECT_EQ(a.GetOwner(), static_cast<CMVPaintOwner*>(group));
  EXPECT_EQ(doc.FindShapeById(static_cast<std::int32_t>(group->GetObjectIdValue())), group);
  ExpectPin(a, {50, 25});
  ExpectPin(b, {250, 150});
  EXPECT_TRUE(page->ContainsDeep(&a));
  EXPECT_EQ(page->GetDirectContainerOf(a), group);
  EXPECT_EQ(page->CountDeep(), 4);

  doc.BeginChange(true);
  ASSERT_TRUE(doc.Ungroup(*group, doc.GetRecordingUndo()));
  (void)doc.EndChange(false);
  EXPECT_EQ(page->GetMembers(), (std::vector<CMVPaint*>{&under, &a, &b})) << "members take the group's place";
  ExpectPin(a, {50, 25});
  ExpectPin(b, {250, 150});
  EXPECT_FALSE(a.PinXCell().HasFormula()) << "a page keeps plain values";

  ASSERT_TRUE(doc.Undo());  // regrouped
  ASSERT_EQ(page->GetPaintCount(), 2);
  CMVGroup* again = page->GetPaintAt(1)->AsGroup();
  ASSERT_EQ(again, group);
  EXPECT_EQ(group->GetMembers(), (std::vector<CMVPaint*>{&a, &b}));
  ExpectPin(b, {250, 150});
}

TEST_F(GroupTest, MembersFollowTheGroupsSizeThroughTheirFormulas) {
  CMVDrawPaint& a = Rect(*page, 0, 0, 100, 50);
  CMVDrawPaint& b = Rect(*page, 100, 50, 200, 100);
  CMVGroup* group = Group({&a, &b});
  ASSERT_NE(group, nullptr);
  ASSERT_DOUBLE_EQ(group->GetWidth(), 200);
  for (CMVDoubleProp* cell : {&a.WidthCell(), &a.HeightCell(), &a.PinXCell(), &a.PinYCell()}) {
    ASSERT_TRUE(cell->HasFormula());
    EXPECT_TRUE(cell->IsGuarded()) << "the system's own formula";
  }
  const struct {
    const char* name;
    CMVDoubleProp* cell;
    int number;
    const char16_t* want;
  } kFormulas[] = {
      {"width", &a.WidthCell(), 1, u"_HYP(Parent.Width*0.5;Parent.Height*0.0)"},
      {"height", &a.HeightCell(), 2, u"_HYP(Parent.Width*0.0;Parent.Height*0.5)"},
      {"pin x", &a.PinXCell(), 4, u"Parent.Width*0.25"},
      {"pin y", &a.PinYCell(), 5, u"Parent.Height*0.25"},
  };
  // The texts as the formula printer gives them back from the compiled
  // factors.
  for (const auto& f : kFormulas) {
    SCOPED_TRACE(f.name);
    const std::u16string* text = a.GetFormulaTextByNumber(f.number);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, f.want);
  }

  doc.BeginChange(true);
  ASSERT_TRUE(group->SetWidth(doc.GetRecordingUndo(), 400));
  (void)doc.EndChange(false);
  EXPECT_DOUBLE_EQ(a.GetWidth(), 200) << "the member doubled with the group";
  EXPECT_DOUBLE_EQ(a.GetPinX(), 100);
  EXPECT_DOUBLE_EQ(a.GetHeight(), 50);

  // Reposition only: a member that inherits keeps its size from now on.
  doc.BeginChange(true);
  ASSERT_TRUE(b.SetResizeBehaviour(doc.GetRecordingUndo(), 2, 0));
  ASSERT_TRUE(group->SetResizeBehaviour(doc.GetRecordingUndo(), 1, 0));
  (void)doc.EndChange(false);
  EXPECT_FALSE(b.WidthCell().HasFormula()) << "inheriting member now fixed-size";
  EXPECT_TRUE(a.WidthCell().HasFormula()) << "a member resizing with its group is untouched";
}

// A moved member of a group takes the group's guarded pin formulas for its
// new place, which it follows when the group is resized; a page drops a
// moved shape's pin formulas; undo puts both back.
TEST_F(GroupTest, AMovedMemberTakesItsGroupsPinFormulasAndAPageDropsThem) {
  CMVDrawPaint& a = Rect(*page, 0, 0, 100, 50);
  CMVDrawPaint& b = Rect(*page, 100, 50, 200, 100);
  CMVDrawPaint& loose = Rect(*page, 300, 300, 310, 310);
  CMVGroup* group = Group({&a, &b});
  ASSERT_NE(group, nullptr);
  doc.BeginChange(true);
  ASSERT_TRUE(loose.SetCellFormula(doc.GetRecordingUndo(), &loose.PinXCell(), 4, u"Width*0+305", true, false));
  // A member's pin without a formula gets one too.
  ASSERT_TRUE(b.DropFormula(doc.GetRecordingUndo(), &b.PinXCell(), 4));
  (void)doc.EndChange(false);

  doc.BeginChange(true);
  for (CMVPlaceObject* moved : {static_cast<CMVPlaceObject*>(&a), static_cast<CMVPlaceObject*>(&b),
                                static_cast<CMVPlaceObject*>(&loose)})
    moved->MoveBy(MVDPoint{20, 10}, doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ExpectPin(a, {70, 35});
  ExpectPin(b, {170, 85});
  ExpectPin(loose, {325, 315});
  const struct {
    CMVPlaceObject* member;
    int number;
    CMVDoubleProp* cell;
    const char16_t* want;
  } kPins[] = {{&a, 4, &a.PinXCell(), u"Parent.Width*0.35"},
               {&a, 5, &a.PinYCell(), u"Parent.Height*0.35"},
               {&b, 4, &b.PinXCell(), u"Parent.Width*0.85"}};
  for (const auto& pin : kPins) {
    SCOPED_TRACE(pin.number);
    SCOPED_TRACE(pin.member == &a ? "a" : "b");
    ASSERT_TRUE(pin.cell->HasFormula());
    EXPECT_TRUE(pin.cell->IsGuarded());
    const std::u16string* text = pin.member->GetFormulaTextByNumber(pin.number);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, pin.want);
  }
  EXPECT_FALSE(loose.PinXCell().HasFormula());
  EXPECT_FALSE(loose.PinYCell().HasFormula());

  doc.BeginChange(true);
  ASSERT_TRUE(group->SetWidth(doc.GetRecordingUndo(), 400));
  (void)doc.EndChange(false);
  EXPECT_DOUBLE_EQ(a.GetPinX(), 140) << "the member follows its new formula";
  EXPECT_DOUBLE_EQ(b.GetPinX(), 340);

  ASSERT_TRUE(doc.Undo());
  ASSERT_TRUE(doc.Undo());
  ExpectPin(a, {50, 25});
  ExpectPin(loose, {305, 305});
  ASSERT_NE(loose.GetFormulaTextByNumber(4), nullptr);
  EXPECT_EQ(*loose.GetFormulaTextByNumber(4), u"Width*0+305");
}

TEST_F(GroupTest, UngroupingAFlippedGroupFlipsTheMembersInPlace) {
  CMVDrawPaint& a = Rect(*page, 0, 0, 100, 50);
  CMVDrawPaint& b = Rect(*page, 300, 150, 400, 200);
  CMVGroup* group = Group({&a, &b});
  ASSERT_NE(group, nullptr);
  doc.BeginChange(true);
  group->FlipHorizontal(doc.GetRecordingUndo(), false);
  (void)doc.EndChange(false);
  ASSERT_TRUE(group->GetFlipX());
  ExpectPin(a, {350, 25});
  ExpectPin(b, {50, 175});

  doc.BeginChange(true);
  ASSERT_TRUE(doc.Ungroup(*group, doc.GetRecordingUndo()));
  (void)doc.EndChange(false);
  EXPECT_TRUE(a.GetFlipX());
  EXPECT_TRUE(b.GetFlipX());
  ExpectPin(a, {350, 25});
  ExpectPin(b, {50, 175});
}

TEST_F(GroupTest, StackingOrderAcrossNestedGroupsAndPages) {
  // Page 1: A, G1 {B, G2 {C, D}}, E. Page 2: F.
  CMVDrawPaint& A = Rect(*page, 0, 0, 10, 10);
  CMVDrawPaint& B = Rect(*page, 20, 0, 30, 10);
  CMVDrawPaint& C = Rect(*page, 40, 0, 50, 10);
  CMVDrawPaint& D = Rect(*page, 60, 0, 70, 10);
  CMVGroup* g2 = Group({&C, &D});
  CMVGroup* g1 = Group({&B, g2});
  CMVDrawPaint& E = Rect(*page, 80, 0, 90, 10);
  CMVPage& second = doc.AddPage(u"Page-2");
  CMVDrawPaint& F = Rect(second, 0, 0, 10, 10);
  CMVDrawPaint loose(nullptr, 999);
  ASSERT_EQ(page->GetMembers(), (std::vector<CMVPaint*>{&A, g1, &E}));

  const struct {
    const char* name;
    CMVCommonObj* a;
    CMVCommonObj* b;
    bool below;
  } kCases[] = {
      {"same page, lower", &A, &E, true},
      {"same page, higher", &E, &A, false},
      {"member of a group against a deeper one", &B, &C, true},
      {"inside the inner group", &C, &D, true},
      {"deeper against shallower member", &D, &B, false},
      {"top level against a nested member", &A, &C, true},
      {"nested member against a higher top level", &C, &E, true},
      {"higher top level against nested", &E, &D, false},
      {"group against its own member's sibling", g2, &B, false},
      {"itself", &A, &A, false},
      {"other page, either way", &A, &F, false},
      {"other page, reversed", &F, &A, false},
      {"loose object below a page's", &loose, &A, true},
      {"page's object above a loose one", &A, &loose, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsBelowInStacking(c.a, c.b), c.below);
    EXPECT_EQ(doc.IsBelowInStackingOrder(c.a, c.b), c.below);
  }

  std::vector<CMVPaint*> objects = {&E, &C, &A, &F, &D};
  EXPECT_EQ(doc.SortByStackingOrder(*page, objects), 4);
  EXPECT_EQ(objects, (std::vector<CMVPaint*>{&A, &C, &D, &E}));
  EXPECT_EQ(page->GetDirectContainerOf(C), g1);
  EXPECT_EQ(g1->GetDirectContainerOf(C), g2);
  EXPECT_EQ(page->FindPaintById(static_cast<std::int32_t>(D.GetObjectIdValue())), &D);
  EXPECT_EQ(page->CountDeep(), 7);
}

TEST_F(GroupTest, StoredGroupReadsBackWithItsMembers) {
  mv::RegisterGroupClasses();
  // The readers create no bare paint objects: the stored member is a group.
  auto outer = CMVGroup::Create(page, 500);
  auto nested = CMVGroup::Create(outer.get(), 501);
  (void)outer->AddPaint(std::move(nested), nullptr);
  outer->SetFlags(3, nullptr);
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(outer->Serialize(writer).ok());
  const std::vector<std::uint8_t> bytes = out.Take();

  auto read = CMVGroup::Create(page, 0);
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(read->Serialize(reader).ok());
  EXPECT_EQ(read->GetFlags(), 3);
  ASSERT_EQ(read->GetPaintCount(), 1);
  EXPECT_NE(read->GetPaintAt(0)->AsGroup(), nullptr);
  EXPECT_EQ(read->GetPaintAt(0)->GetOwner(), static_cast<CMVPaintOwner*>(read.get()));

  // A truncated copy fails instead of reading past the end.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
  auto broken = CMVGroup::Create(page, 0);
  mv::LeReader cutIn(cut);
  mv::ObjectStream cutReader(cutIn, mv::kFormatVersionCurrent);
  EXPECT_FALSE(broken->Serialize(cutReader).ok());
  (void)mv::RegisterObjectCreator(CMVGroup::kTypeCode, nullptr);
}

TEST_F(GroupTest, CloneCopiesMembersWithFreshIdentifiers) {
  auto outer = CMVGroup::Create(page, static_cast<std::uint32_t>(doc.NewObjectId()));
  auto nested = CMVGroup::Create(outer.get(), static_cast<std::uint32_t>(doc.NewObjectId()));
  CMVPaint& inner = outer->AddPaint(std::move(nested), nullptr);
  outer->SetFlags(2, nullptr);
  const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
  std::unique_ptr<CMVCommonObj> copy = outer->Clone(page, id);
  ASSERT_NE(copy, nullptr);
  CMVGroup* group = copy->AsPaint()->AsGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetObjectIdValue(), id);
  EXPECT_EQ(group->GetFlags(), 2);
  ASSERT_EQ(group->GetPaintCount(), 1);
  CMVPaint* member = group->GetPaintAt(0);
  EXPECT_NE(member, &inner);
  EXPECT_NE(member->GetObjectIdValue(), inner.GetObjectIdValue()) << "a fresh identifier";
  EXPECT_EQ(member->GetOwner(), static_cast<CMVPaintOwner*>(group));

  // A walk past a group's last member goes on after the group.
  CMVDrawPaint& after = Rect(*page, 0, 0, 5, 5);
  (void)copy.release();
  CMVGroup& placed = *doc.AddObject(std::unique_ptr<CMVPaint>(group), *page, 0, nullptr).AsGroup();
  EXPECT_EQ(placed.GetNextAfter(member), &after);
  EXPECT_EQ(placed.GetPrevBefore(member), nullptr) << "the group is the page's first object";
}

TEST_F(GroupTest, GroupLookAndLookupsReachTheMembers) {
  CMVDrawPaint& a = Rect(*page, 0, 0, 100, 50);
  CMVDrawPaint& b = Rect(*page, 100, 50, 200, 100);
  (void)a.SetName(nullptr, u"first");
  CMVGroup* group = Group({&a, &b});
  ASSERT_NE(group, nullptr);
  (void)group->SetName(nullptr, u"outer");
  group->SetLineWeight(nullptr, 7);
  EXPECT_EQ(a.GetLineWeight(), 7);
  EXPECT_EQ(b.GetLineWeight(), 7);
  EXPECT_EQ(group->GetLineWeight(), 7) << "the first member's answer";
  EXPECT_EQ(group->FindByName(u"outer"), group);
  EXPECT_EQ(page->FindByName(u"first"), &a);
  EXPECT_EQ(group->FindPaintById(static_cast<std::int32_t>(group->GetObjectIdValue())), group);
  EXPECT_EQ(group->GetObjectKind(), CMVCommonObj::kKindGroup);
  for (int code : {0, 1, 2, 49, 50, 51, 53, 54, 55}) EXPECT_TRUE(group->IsKindOf(code)) << code;
  EXPECT_FALSE(group->IsKindOf(44));

  CMVGroup empty(page, 1);
  EXPECT_EQ(empty.GetLineWeight(), -2);
  EXPECT_EQ(empty.GetLineColor(), nullptr);
  EXPECT_DOUBLE_EQ(empty.GetCornersRounding(), -2.0);
  EXPECT_EQ(CMVGroup::CreateBounding(page, {}), nullptr);
  auto bounding = CMVGroup::CreateBounding(page, {&a, &b});
  ASSERT_NE(bounding, nullptr);
  EXPECT_DOUBLE_EQ(bounding->GetWidth(), 200);
  EXPECT_DOUBLE_EQ(bounding->GetPinY(), 50);
}

}  // namespace
