// The drawing view's popup menus, opened by the right button, the keyboard's
// menu key and the action button of a real view: what they select, which
// items they hold for a shape, the page, a line and an edited text, and the
// actions menu built from a shape's actions.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/shapes/paint_owner.h"
#include "model/shapes/paint_rows.h"
#include "view/input/context_menu.h"
#include "view/input/text_editor_view.h"
#include "view/tools/tests/scroll_fixture.h"

namespace mv::testing {
namespace {

constexpr int kSubmenu = -1;
constexpr int kSeparator = 0;

// The item ids of a menu: kSubmenu for a submenu, kSeparator for a separator.
std::vector<int> Items(HMENU menu) {
  std::vector<int> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    ids.push_back(::GetSubMenu(menu, i) ? kSubmenu : static_cast<int>(::GetMenuItemID(menu, i)));
  return ids;
}

struct TrackedMenu {
  std::vector<int> ids;
  std::vector<std::u16string> texts;
  std::vector<UINT> states;
  std::vector<int> firstSubmenuIds;  // the items of the first submenu
  POINT at{-1, -1};
  int count = 0;
};

// A connection table that names begin and end targets by identifier.
class Connections : public mv::IConnectionTable {
 public:
  void SetBeginTarget(std::int32_t id, std::int32_t target) override { begins[id] = target; }
  void SetEndTarget(std::int32_t id, std::int32_t target) override { ends[id] = target; }
  bool HasBeginTarget(std::int32_t id, std::int32_t target) const override {
    auto it = begins.find(id);
    return it != begins.end() && it->second == target;
  }
  bool HasEndTarget(std::int32_t id, std::int32_t target) const override {
    auto it = ends.find(id);
    return it != ends.end() && it->second == target;
  }
  void ClearBeginTarget(std::int32_t id) override { begins.erase(id); }
  void ClearEndTarget(std::int32_t id) override { ends.erase(id); }
  void RemoveEntry(std::int32_t id) override { ClearBeginTarget(id), ClearEndTarget(id); }
  int ChooseBeginSide(std::int32_t) override { return 4; }
  int ChooseEndSide(std::int32_t) override { return 4; }
  std::map<std::int32_t, std::int32_t> begins, ends;
};

class ContextMenuTest : public DrawingViewFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterTextEditorView();
    RegisterContextMenus();
    DrawingViewFixture::SetUpTestSuite();
  }

  void SetUp() override {
    DrawingViewFixture::SetUp();
    m_menus = m_view->FindExtension<CContextMenus>();
    m_editor = m_view->FindExtension<CTextEditorView>();
    ASSERT_TRUE(m_menus && m_editor);
    m_menus->SetMenuTracker([this](HMENU menu, int x, int y) {
      TrackedMenu& t = m_tracked;
      t = TrackedMenu{};
      t.ids = Items(menu);
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char16_t text[64] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        t.texts.emplace_back(text);
        t.states.push_back(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
      }
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        if (HMENU sub = ::GetSubMenu(menu, i)) {
          t.firstSubmenuIds = Items(sub);
          break;
        }
      t.at = POINT{x, y};
      ++m_menuCount;
    });
  }

  void RightClick(POINT client) {
    ::SendMessage(Window(), WM_RBUTTONDOWN, MK_RBUTTON, At(client));
    ::SendMessage(Window(), WM_RBUTTONUP, 0, At(client));
  }

  CContextMenus* m_menus = nullptr;
  CTextEditorView* m_editor = nullptr;
  TrackedMenu m_tracked;
  int m_menuCount = 0;
};

TEST_F(ContextMenuTest, RightClickSelectsAndOpensTheTrimmedObjectMenu) {
  CMVShape& a = Box(1000, 1000, 1400, 1200);
  CMVShape& b = Box(2000, 1000, 2400, 1200);
  m_view->ClickSelect(&a, true);
  m_view->ClickSelect(&b, false);

  // On a shape of a multiple selection: the selection stays.
  RightClick(Device({2200, 1100}));
  EXPECT_EQ(m_menuCount, 1) << "one menu for press and release";
  EXPECT_EQ(m_view->GetSelection().size(), 2u);
  // A plain box: no route submenus, no custom properties and no separator
  // left dangling before them.
  const std::vector<int> plain{57635, 35292, 35293, 32775, kSeparator, 36556, 35272, 36428, kSubmenu, kSubmenu, kSubmenu};
  EXPECT_EQ(m_tracked.ids, plain);
  POINT screen = Device({2200, 1100});
  ::ClientToScreen(Window(), &screen);
  EXPECT_EQ(m_tracked.at.x, screen.x);
  EXPECT_EQ(m_tracked.at.y, screen.y);

  // On an unselected shape: it alone.
  (void)m_view->DeselectAll();
  m_view->ClickSelect(&a, true);
  RightClick(Device({2100, 1050}));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetFirstSelected(), &b);

  // On the empty page: nothing selected, the same menu.
  RightClick(Device({4000, 4000}));
  EXPECT_TRUE(m_view->GetSelection().empty());
  EXPECT_EQ(m_tracked.ids, plain);

  // With custom properties the last item stays, after its separator.
  (void)b.AddCustomProp(nullptr, -1);
  RightClick(Device({2100, 1050}));
  ASSERT_GE(m_tracked.ids.size(), 2u);
  EXPECT_EQ(m_tracked.ids.back(), 35278);
  EXPECT_EQ(m_tracked.ids[m_tracked.ids.size() - 2], kSeparator);
}

TEST_F(ContextMenuTest, RouteSubmenusOnlyForGluedEnds) {
  Connections table;
  Model().SetConnectionTable(&table);
  CMVDocument& doc = Model();
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), 1000, 1000);
  made->MakeLine(MVDPoint{1000, 1000}, MVDPoint{2000, 1000});
  auto& line = static_cast<CMVShape&>(doc.AddObject(std::move(made), Page(), -1, nullptr));
  ASSERT_TRUE(line.IsOneDimensional());
  m_view->ClickSelect(&line, true);

  m_menus->OnContextMenu(POINT{10, 10});
  EXPECT_EQ(m_tracked.ids.front(), 57635) << "glued at neither end: no route submenus";

  const auto id = static_cast<std::int32_t>(line.GetObjectIdValue());
  CMVConnectCells& cells = line.GetConnectCells();
  cells.objBegin.SetLong(77);
  table.SetBeginTarget(id, 77);
  m_menus->OnContextMenu(POINT{10, 10});
  ASSERT_GE(m_tracked.ids.size(), 2u);
  EXPECT_EQ(m_tracked.ids[0], kSubmenu);
  EXPECT_EQ(m_tracked.ids[1], kSeparator);
  EXPECT_EQ(m_tracked.firstSubmenuIds, (std::vector<int>{37516, 37514, 37517, 37515, 37518})) << "the begin's";

  cells.objEnd.SetLong(78);
  table.SetEndTarget(id, 78);
  m_menus->OnContextMenu(POINT{10, 10});
  ASSERT_GE(m_tracked.ids.size(), 3u);
  EXPECT_EQ(m_tracked.ids[0], kSubmenu);
  EXPECT_EQ(m_tracked.ids[1], kSubmenu);
  EXPECT_EQ(m_tracked.ids[2], kSeparator);

  table.ClearBeginTarget(id);
  m_menus->OnContextMenu(POINT{10, 10});
  EXPECT_EQ(m_tracked.firstSubmenuIds, (std::vector<int>{37521, 37519, 37522, 37520, 37523})) << "the end's only";
  Model().SetConnectionTable(nullptr);
}

TEST_F(ContextMenuTest, MenuKeyOpensAtTheCentreOfTheFirstSelectedShape) {
  CMVShape& box = Box(1000, 1000, 1400, 1200);
  m_view->ClickSelect(&box, true);
  Key(VK_F10, {VK_SHIFT});
  ASSERT_EQ(m_menuCount, 1);
  POINT centre = Device({1200, 1100});
  ::ClientToScreen(Window(), &centre);
  EXPECT_NEAR(m_tracked.at.x, centre.x, 1);
  EXPECT_NEAR(m_tracked.at.y, centre.y, 1);
  EXPECT_EQ(m_view->GetFirstSelected(), &box);

  // Pinned at its left edge and turned a quarter: the centre its frame
  // would have unturned, right of the pin.
  box.MoveLocPin(0, 100, nullptr);
  ASSERT_NEAR(box.GetPinX(), 1000, 1e-9);
  ASSERT_TRUE(box.RotateBy(nullptr, 1.5707963267948966));
  Key(VK_F10, {VK_SHIFT});
  ASSERT_EQ(m_menuCount, 2);
  centre = Device({1200, 1100});
  ::ClientToScreen(Window(), &centre);
  EXPECT_NEAR(m_tracked.at.x, centre.x, 1);
  EXPECT_NEAR(m_tracked.at.y, centre.y, 1);
}

TEST_F(ContextMenuTest, RightClickInTheEditedTextShowsTheTextMenu) {
  CMVShape& box = Box(1000, 1000, 1400, 1200, u"Label");
  m_view->ClickSelect(&box, true);
  ASSERT_TRUE(m_editor->BeginTextEdit(m_editor->GetFirstSelectedText(), false, true, false));
  const MVDPoint inText = box.GetTextBlockIfAny()->LocalToWorld(MVDPoint{5, 5}, &m_view->GetTool());
  RightClick(Device(inText));
  EXPECT_TRUE(m_editor->IsEditing());
  const std::vector<int> text{57635, 35292, 35293, 57642, kSeparator, 35155, 35156, 35157, kSeparator, 35272, kSubmenu};
  EXPECT_EQ(m_tracked.ids, text);

  RightClick(Device({3000, 3000}));
  EXPECT_FALSE(m_editor->IsEditing()) << "outside the text editing ends first";
  EXPECT_EQ(m_tracked.ids.front(), 57635);
  EXPECT_EQ(m_tracked.ids.size(), 11u) << "then the object menu";
}

TEST_F(ContextMenuTest, ActionsMenuFollowsTheShapesActions) {
  CMVShape& box = Box(1000, 1000, 1400, 1200);
  m_view->ClickSelect(&box, true);
  ShapeActionButton& button = m_menus->ActionButton();
  POINT corners[4];
  button.GetButtonQuad(box, corners);
  const POINT over{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  EXPECT_GT(over.x, Device({1400, 1000}).x) << "right of the frame";
  EXPECT_LT(over.y, Device({1400, 1000}).y) << "above its top";
  POINT screen = over;
  ::ClientToScreen(Window(), &screen);
  ::SetCursorPos(screen.x, screen.y);
  EXPECT_FALSE(button.HasActions());

  for (int i = 0; i < 3; ++i) (void)box.AddAction(nullptr, -1);
  box.GetActionAt(0)->menu.SetText(u"First");
  box.GetActionAt(0)->checked.SetBool(true);
  box.GetActionAt(2)->menu.SetText(u"Third");
  box.GetActionAt(2)->disabled.SetBool(true);
  ASSERT_TRUE(button.HasActions());

  // Resting on the button a second opens the menu.
  ::SendMessage(Window(), WM_MOUSEMOVE, 0, At(over));
  EXPECT_TRUE(button.IsShown());
  EXPECT_NE(button.GetTimer(), 0u);
  PumpMessages();  // the repaint draws the button
  HDC dc = ::GetDC(Window());
  const COLORREF mark = ::GetPixel(dc, over.x, over.y);
  ::ReleaseDC(Window(), dc);
  EXPECT_LT(GetRValue(mark) + GetGValue(mark) + GetBValue(mark), 200) << "the button's mark is drawn";
  m_clock.Advance(999);
  PumpMessages();
  EXPECT_EQ(m_menuCount, 0);
  m_clock.Advance(1);
  PumpMessages();
  ASSERT_EQ(m_menuCount, 1);
  EXPECT_EQ(m_tracked.ids, (std::vector<int>{36567, kSeparator, 36569}));
  EXPECT_EQ(m_tracked.texts[0], u"First");
  EXPECT_NE(m_tracked.states[0] & MF_CHECKED, 0u);
  EXPECT_NE(m_tracked.states[2] & MF_GRAYED, 0u);
  EXPECT_EQ(button.GetTimer(), 0u);

  // Moving away hides the button; more than fifteen actions show fifteen.
  ::SendMessage(Window(), WM_MOUSEMOVE, 0, At(Device({3000, 3000})));
  EXPECT_FALSE(button.IsShown());
  for (int i = 0; i < 15; ++i) {
    const int row = box.AddAction(nullptr, -1);
    box.GetActionAt(row)->menu.SetText(u"More");
  }
  ::SendMessage(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(over));
  ASSERT_EQ(m_menuCount, 2) << "a press on the button opens it at once";
  EXPECT_EQ(m_tracked.ids.size(), 15u);
  EXPECT_EQ(m_tracked.ids.back(), 36581);
}

TEST_F(ContextMenuTest, ShapeActionRunsItsFormulaAsOneUndoStep) {
  CMVShape& box = Box(1000, 1000, 1400, 1200);
  m_view->ClickSelect(&box, true);
  const int row = box.AddAction(nullptr, -1);
  ASSERT_TRUE(box.SetFormula(nullptr, &box.GetActionAt(row)->action, 102, u"_SETF(\"Width\";\"1000\")", false, false));
  Model().GetUndoManager().Clear();
  const double width = box.GetWidth();
  m_view->SendMessage(WM_COMMAND, CContextMenus::kFirstShapeAction + static_cast<UINT>(row), 0);
  EXPECT_NEAR(box.GetWidth(), 1000, 1e-9);
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(box.GetWidth(), width, 1e-9);
}

}  // namespace
}  // namespace mv::testing
