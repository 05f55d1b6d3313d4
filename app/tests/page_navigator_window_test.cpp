// The docked page navigator in the running program: a click on a page's
// background mark makes it a background page, the box in the last column
// sets it behind another page, and shapes dragged out of the drawing onto
// a page's row go to that page (copied with Control held, else moved),
// and a library's item dragged there lands as a copy that takes nothing
// out of the drawing; each undone by one Undo. On the headless screen, and on the X display of
// display_shot.sh with the display's own pointer and key events.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_libraries.h"
#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "library/lib_content_window.h"
#include "library/library_bar.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "panels/dock_form_factory.h"
#include "view/commands/editing_command_ids.h"
#include "panels/dock_page_nav_dlg.h"
#include "panels/drag_dlg.h"
#include "panels/list_row_paint.h"
#include "panels/panel_dp_holder.h"
#include "panels/panel_framework.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
// Xlib's macros last.
#include "app/tests/x_display_input.h"

#include <X11/keysym.h>

namespace {

class PageNavigatorWindow : public mv::apptest::ProgramWindow {
 protected:
  static constexpr COLORREF kFill = RGB(250, 220, 150);

  // The user's pointer and keys, as the screen's input gives them.
  virtual void MoveTo(POINT at) { mv::input::MoveTo(at.x, at.y); }
  virtual void Button(bool down) { down ? mv::input::Press() : mv::input::Release(); }
  virtual void Key(UINT key, bool down) { down ? mv::input::KeyDown(key) : mv::input::KeyUp(key); }
  // Runs the program until the input sent is taken in and shown.
  virtual void Settle() { RunLoop(); }

  void Click(POINT at) {
    MoveTo(at);
    Button(true);
    Button(false);
    Settle();
  }
  void Press(const mv::apptest::Chord& chord) {
    for (UINT key : chord) Key(key, true);
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) Key(*key, false);
    Settle();
  }
  // Presses on `from` in the drawing, moves a little there, then over to
  // `to` and lets go, Control held with `control`. All of it is sent before
  // the program runs: the drag loop that starts once the pointer leaves the
  // drawing takes the rest of the pointer's way from the queue.
  void DragOut(POINT from, POINT to, bool control) {
    if (control) Key(VK_CONTROL, true);
    MoveTo(from);
    Button(true);
    MoveTo(POINT{from.x + 10, from.y + 5});
    MoveTo(POINT{from.x + 20, from.y + 10});
    for (int i = 1; i <= 4; ++i)
      MoveTo(POINT{from.x + 20 + (to.x - from.x - 20) * i / 4, from.y + 10 + (to.y - from.y - 10) * i / 4});
    MoveTo(POINT{to.x + 1, to.y});
    MoveTo(to);
    Button(false);
    if (control) Key(VK_CONTROL, false);
    Settle();
  }

  // Opens the navigator by a click on its tab.
  CDockPageNavDlg* ShowNavigator() {
    CDragDlg* bar = FindDialogBarHoldingForm(mv::forms::kPageNavigator);
    if (bar == nullptr) return nullptr;
    CPanelDpHolder* panel = bar->FindPanelHoldingForm(mv::forms::kPageNavigator);
    if (panel == nullptr) return nullptr;
    const int tab = panel->FindFormTab(mv::forms::kPageNavigator) & 0xFFFF;
    RECT item{};
    const HWND tabs = panel->Sheet().GetTabHwnd();
    ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ClientToScreen(tabs, &at);
    Click(at);
    return dynamic_cast<CDockPageNavDlg*>(panel->GetActiveForm());
  }
  POINT CellCentre(HWND list, int row, int column) const {
    RECT cell = mv::rows::CellRect(list, row, column);
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }

  // A new drawing of two pages, "First" (shown) and "Plan", and the
  // navigator listing them.
  HWND StartWithTwoPages() {
    StartWithNewDrawing();
    if (HasFatalFailure()) return nullptr;
    m_app->m_pMainWnd->ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(m_doc->RenamePage(0, u"First", false));
    m_doc->InsertPage(nullptr, -1, false, true);
    EXPECT_TRUE(m_doc->RenamePage(1, u"Plan", false));
    Settle();
    CDockPageNavDlg* form = ShowNavigator();
    EXPECT_NE(form, nullptr) << "the click on the tab shows the page navigator";
    if (form == nullptr) return nullptr;
    Settle();
    const HWND list = form->List().GetSafeHwnd();
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
    return list;
  }

  // The box "Pump" on the first page, as the window shows it.
  CMVShape& AddBox() {
    CMVDocument& model = m_doc->GetModel();
    model.BeginChange(false);
    CMVShape& box = apptest::Box(model, *model.GetPageAt(0), 1000, 800, 1600, 1200, kFill);
    box.NameCell().SetText(u"Pump");
    (void)model.EndChange(false);
    (void)model.RefreshViews();
    Settle();
    return box;
  }

  void SetsBackgroundPages() {
    const HWND list = StartWithTwoPages();
    ASSERT_NE(list, nullptr);
    CMVDocument& model = m_doc->GetModel();
    auto* form = dynamic_cast<CDockPageNavDlg*>(CWnd::FromHandle(::GetParent(list)));
    ASSERT_NE(form, nullptr);

    Click(CellCentre(list, 1, CPageNavListCtrl::kBackground));
    CMVPage* plan = model.GetPageAt(1);
    EXPECT_TRUE(plan->IsBackgroundPage());

    Click(CellCentre(list, 0, CPageNavListCtrl::kBackgroundName));
    const HWND box = form->List().BackgroundBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(::SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
    char16_t none[32] = {};
    ::SendMessageW(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(none));
    EXPECT_EQ(std::u16string(none), u"None");
    EXPECT_TRUE(::SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)) << "the release of the click leaves it open";
    EXPECT_EQ(::GetFocus(), box);
    // The down arrow and Enter in the dropped list choose "Plan".
    Press({VK_DOWN});
    EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(model.GetPageAt(0)->GetBackgroundPageId(), 0) << "not chosen before Enter";
    Press({VK_RETURN});
    EXPECT_EQ(model.GetPageAt(0)->GetBackgroundPageId(), plan->GetId());
    EXPECT_EQ(form->List().BackgroundBox(), nullptr);

    // Edit > Undo, once for each.
    ChooseMenuCommand(mv::cmd::kUndo);
    EXPECT_EQ(model.GetPageAt(0)->GetBackgroundPageId(), 0);
    EXPECT_TRUE(plan->IsBackgroundPage());
    ChooseMenuCommand(mv::cmd::kUndo);
    EXPECT_FALSE(plan->IsBackgroundPage());
  }

  // A box on "First" dragged onto the row of "Plan": there it stands as it
  // stood, and on "First" it stays only when Control was held.
  void DropsShapesOnAPageRow(bool control) {
    const HWND list = StartWithTwoPages();
    ASSERT_NE(list, nullptr);
    CMVDocument& model = m_doc->GetModel();
    CMVPage& first = *model.GetPageAt(0);
    CMVPage& plan = *model.GetPageAt(1);
    CMVShape& box = AddBox();
    const MVDRect before = box.GetBoundsIn(nullptr);
    if (!control) {
      // Moved onto its own page's row, the box stays as it is.
      // Grabbed elsewhere, so that the next press makes no double click.
      DragOut(ScreenAt(1100, 900), CellCentre(list, 0, CPageNavListCtrl::kName), false);
      ASSERT_EQ(first.GetPaintCount(), 1);
      EXPECT_EQ(first.GetPaintAt(0), &box);
      EXPECT_EQ(plan.GetPaintCount(), 0);
    }

    DragOut(ScreenAt(1300, 1000), CellCentre(list, 1, CPageNavListCtrl::kName), control);
    ASSERT_EQ(plan.GetPaintCount(), 1) << "the box landed on the page of the row";
    CMVPaint& landed = *plan.GetPaintAt(0);
    EXPECT_EQ(landed.NameCell().GetText(), u"Pump");
    const MVDRect at = landed.GetBoundsIn(nullptr);
    EXPECT_NEAR(at.left, before.left, 1e-6) << "where it stood on its own page";
    EXPECT_NEAR(at.top, before.top, 1e-6);
    EXPECT_NEAR(at.right, before.right, 1e-6);
    EXPECT_EQ(first.GetPaintCount(), control ? 1 : 0);
    EXPECT_EQ(m_view->GetShownPageId(), first.GetId()) << "the window stays on its page";
    EXPECT_EQ(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1)
        << "the row dropped on is selected";

    ChooseMenuCommand(mv::cmd::kUndo);
    EXPECT_EQ(plan.GetPaintCount(), 0) << "one Undo takes the drop back";
    ASSERT_EQ(first.GetPaintCount(), 1);
    EXPECT_EQ(first.GetPaintAt(0)->NameCell().GetText(), u"Pump");
  }

  // A library item dragged onto the row of "Plan" while a box of "First"
  // is selected: the item's shape lands on "Plan", the box stays.
  void DropsALibraryItemOnAPageRow() {
    const HWND list = StartWithTwoPages();
    ASSERT_NE(list, nullptr);
    CMVDocument& model = m_doc->GetModel();
    CMVPage& first = *model.GetPageAt(0);
    CMVPage& plan = *model.GetPageAt(1);
    CMVShape& box = AddBox();
    Click(ScreenAt(1300, 1000));
    ASSERT_EQ(m_view->GetSelection().size(), 1u) << "the box is selected";

    CMVLibrary& library = m_app->Libraries().CreateNewLibrary(mv::Utf8ToUtf16((m_dir / "valves.mvl").string()));
    CMVMasterObject& valve = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
    valve.SetName(u"Valve");
    auto shape = CMVShape::CreateAtPoint(&valve, 7, 0, 0);
    shape->AddRectangleGeometry(0, 0, 400, 300);
    valve.SetShape(std::move(shape));
    ASSERT_TRUE(m_app->ShowLibrary(&library, false, nullptr));
    Settle();
    ASSERT_FALSE(m_app->LibraryBars().empty());
    CLibContentWindow& content = m_app->LibraryBars().front()->ContentWindow();
    // The item's place in the library window.
    std::optional<POINT> item;
    RECT client{};
    ::GetClientRect(content.GetSafeHwnd(), &client);
    for (int y = client.top + 2; !item && y < client.bottom; y += 4)
      for (int x = client.left + 2; !item && x < client.right; x += 4)
        if (int index = -1; content.HitTest(POINT{x, y}, &index, true) == &valve) item = POINT{x + 4, y + 4};
    ASSERT_TRUE(item.has_value()) << "the library window shows the item";
    content.ClientToScreen(&*item);

    const POINT row = CellCentre(list, 1, CPageNavListCtrl::kName);
    MoveTo(*item);
    Button(true);
    for (int i = 1; i <= 4; ++i) MoveTo(POINT{item->x + (row.x - item->x) * i / 4, item->y + (row.y - item->y) * i / 4});
    MoveTo(POINT{row.x + 1, row.y});
    MoveTo(row);
    Button(false);
    Settle();
    ASSERT_EQ(plan.GetPaintCount(), 1) << "the item's shape landed on the page of the row";
    ASSERT_EQ(first.GetPaintCount(), 1) << "the selected box was not taken out";
    EXPECT_EQ(first.GetPaintAt(0), &box);
    ChooseMenuCommand(mv::cmd::kUndo);
    EXPECT_EQ(plan.GetPaintCount(), 0) << "one Undo takes the drop back";
    EXPECT_EQ(first.GetPaintCount(), 1);
  }
};

TEST_F(PageNavigatorWindow, SetsBackgroundPagesFromTheList) { SetsBackgroundPages(); }
TEST_F(PageNavigatorWindow, ALibraryItemDroppedOnAPageRowIsCopiedThere) { DropsALibraryItemOnAPageRow(); }
TEST_F(PageNavigatorWindow, ShapesDroppedOnAPageRowMoveThere) { DropsShapesOnAPageRow(false); }
TEST_F(PageNavigatorWindow, ShapesDroppedWithControlAreCopiedThere) { DropsShapesOnAPageRow(true); }

// The same on the X display: the display's own pointer and key events.
class PageNavigatorOnDisplay : public mv::apptest::OnXDisplay<PageNavigatorWindow> {
 protected:
  void MoveTo(POINT at) override { m_x.MoveTo(at); }
  void Button(bool down) override { m_x.Button(down); }
  void Key(UINT key, bool down) override {
    const KeySym sym = key == VK_CONTROL ? XK_Control_L : key == VK_DOWN ? XK_Down : key == VK_RETURN ? XK_Return : 0;
    ASSERT_NE(sym, 0u) << "a key the tests use";
    m_x.Key(sym, down);
  }
  void Settle() override {
    m_x.Settle([this] { RunLoop(); });
  }
};

TEST_F(PageNavigatorOnDisplay, SetsBackgroundPagesFromTheList) { SetsBackgroundPages(); }
TEST_F(PageNavigatorOnDisplay, ShapesDroppedOnAPageRowMoveThere) { DropsShapesOnAPageRow(false); }
TEST_F(PageNavigatorOnDisplay, ShapesDroppedWithControlAreCopiedThere) { DropsShapesOnAPageRow(true); }
TEST_F(PageNavigatorOnDisplay, ALibraryItemDroppedOnAPageRowIsCopiedThere) { DropsALibraryItemOnAPageRow(); }

}  // namespace
