// The page navigator end to end on a three-page document: the idle pass
// lists the pages, and clicks, drags, the spin control, the buttons and a
// label edit show, move, rename, add and delete pages, one undo step each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/page_visits.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_page_nav_dlg.h"
#include "panels/list_row_paint.h"
#include "panels/tests/form_picture.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

using PageColumn = CPageNavListCtrl::Column;

class PageNavigator : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_doc->RenamePage(0, u"First", false));
    for (const char16_t* name : {u"Second", u"Third"}) {
      auto page = std::make_unique<CMVPage>(Model().NewPageId(), &Model());
      page->SetName(name);
      m_doc->InsertPage(std::move(page), -1, false, true);
    }
    m_bar = &MakeBar({{mv::forms::kPageNavigator}});
    m_form = dynamic_cast<CDockPageNavDlg*>(FindFormInDialogBars(mv::forms::kPageNavigator));
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_form->GetSafeHwnd(), nullptr);
    Idle();
  }
  HWND List() const { return m_form->List().GetSafeHwnd(); }
  void Idle() {
    m_app.OnIdle(0);
    mv::PumpMessages();
  }
  // Queued input through the application's pre-translation, as its loop does.
  void AppPump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) m_app.PumpMessage();
  }
  std::vector<std::u16string> PageNames() {
    std::vector<std::u16string> names;
    for (int i = 0; i < Model().GetPageCount(); ++i) names.push_back(Model().GetPageAt(i)->GetName());
    return names;
  }
  std::vector<std::u16string> RowNames() const {
    std::vector<std::u16string> names;
    const int rows = static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < rows; ++i) {
      char16_t text[64] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 64;
      ::SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      names.emplace_back(text);
    }
    return names;
  }
  POINT CellCentre(int row, int column) const {
    RECT cell = mv::rows::CellRect(List(), row, column);
    ::MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
  void ClickCell(int row, int column) {
    const POINT p = CellCentre(row, column);
    m_clock.Advance(1000);  // never a double click
    mv::input::Click(p.x, p.y);
    AppPump();
  }
  void ClickControl(int id, bool upperHalf = false) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(m_form->GetSafeHwnd(), id), &r);
    m_clock.Advance(1000);
    mv::input::Click((r.left + r.right) / 2, upperHalf ? r.top + 2 : (r.top + r.bottom) / 2);
    AppPump();
  }
  void ExpectOneUndoStep() {
    ASSERT_TRUE(Model().GetUndoManager().CanUndo());
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step";
  }
  int SelectedRow() const { return m_form->List().SelectedRow(); }
  const std::vector<std::u16string> kStart{u"First", u"Second", u"Third"};

  CDragDlg* m_bar = nullptr;
  CDockPageNavDlg* m_form = nullptr;
};

TEST_F(PageNavigator, ListsThePagesAndShowsAPageInTheWindow) {
  EXPECT_EQ(RowNames(), kStart);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_form->GetSafeHwnd(), CDockPageNavDlg::kDelete)));
  ASSERT_EQ(m_doc->GetViewPage(nullptr), Model().GetPageAt(0));

  ClickCell(2, PageColumn::kShown);
  EXPECT_EQ(m_doc->GetViewPage(nullptr), Model().GetPageAt(2)) << "the window shows the third page";
  EXPECT_EQ(m_view->GetShownPageId(), Model().GetPageAt(2)->GetId());

  // A page renamed elsewhere shows its new name after the idle pass.
  ASSERT_TRUE(m_doc->RenamePage(1, u"Middle", false));
  Idle();
  EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"First", u"Middle", u"Third"}));

  // A click on a page's name selects its row and shows it in the window.
  ClickCell(1, PageColumn::kName);
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(m_doc->GetViewPage(nullptr), Model().GetPageAt(1)) << "the window shows the clicked page";
  EXPECT_EQ(m_view->GetShownPageId(), Model().GetPageAt(1)->GetId());

  // A click below the rows clears the selection.
  RECT list{};
  ::GetWindowRect(List(), &list);
  m_clock.Advance(1000);
  mv::input::Click((list.left + list.right) / 2, list.bottom - 4);
  AppPump();
  EXPECT_EQ(SelectedRow(), -1);
}

TEST_F(PageNavigator, DraggingARowMovesThePageInOneUndoStep) {
  // The first row dropped on the third: the page goes to index 2.
  Drag({CellCentre(0, PageColumn::kName), CellCentre(1, PageColumn::kName), CellCentre(2, PageColumn::kName)});
  EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Second", u"Third", u"First"}));
  Idle();
  EXPECT_EQ(RowNames(), PageNames());
  EXPECT_EQ(SelectedRow(), 2) << "the dropped row is selected";
  ExpectOneUndoStep();
  EXPECT_EQ(PageNames(), kStart);

  // Dropped on its own row nothing changes; below the last row, it goes last.
  Idle();
  const POINT first = CellCentre(0, PageColumn::kName);
  Drag({first, POINT{first.x, first.y + 10}, first});
  EXPECT_EQ(PageNames(), kStart);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  RECT list{};
  ::GetWindowRect(List(), &list);
  Drag({first, CellCentre(1, PageColumn::kName), POINT{first.x, list.bottom - 4}});
  EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Second", u"Third", u"First"}));
}

TEST_F(PageNavigator, TheSpinControlMovesTheSelectedPageAndStopsAtTheEnds) {
  ClickCell(1, PageColumn::kName);
  ClickControl(CDockPageNavDlg::kReorder, true);  // up
  EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Second", u"First", u"Third"}));
  ExpectOneUndoStep();
  EXPECT_EQ(PageNames(), kStart);

  Idle();
  ClickCell(0, PageColumn::kName);
  ClickControl(CDockPageNavDlg::kReorder, true);
  EXPECT_EQ(PageNames(), kStart) << "the first page goes no higher";
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  ClickCell(2, PageColumn::kName);
  ClickControl(CDockPageNavDlg::kReorder, false);  // down
  EXPECT_EQ(PageNames(), kStart) << "nor the last lower";
}

TEST_F(PageNavigator, ADoubleClickRenamesThePageAndEscapeKeepsTheName) {
  const POINT name = CellCentre(1, PageColumn::kName);
  m_clock.Advance(1000);
  mv::input::Click(name.x, name.y);
  m_clock.Advance(50);
  mv::input::Click(name.x, name.y);
  AppPump();
  HWND edit = reinterpret_cast<HWND>(::SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  mv::input::Key(VK_ESCAPE);
  AppPump();
  EXPECT_EQ(PageNames(), kStart);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());

  // Enter on the selected row edits it too; Enter again commits.
  ClickCell(1, PageColumn::kName);
  ::SetFocus(List());
  mv::input::Key(VK_RETURN);
  AppPump();
  edit = reinterpret_cast<HWND>(::SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  mv::input::Text(u"Plan");
  mv::input::Key(VK_RETURN);
  AppPump();
  EXPECT_EQ(Model().GetPageAt(1)->GetName(), u"Plan");
  EXPECT_EQ(RowNames()[1], u"Plan");
  ExpectOneUndoStep();
  EXPECT_EQ(PageNames(), kStart);
}

TEST_F(PageNavigator, AddShowsTheNewPageAndDeleteRemovesTheSelectedOne) {
  ClickControl(CDockPageNavDlg::kAdd);
  ASSERT_EQ(Model().GetPageCount(), 4);
  EXPECT_EQ(m_doc->GetViewPage(nullptr), Model().GetPageAt(3)) << "the window shows the new page";
  EXPECT_NE(::SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0), 0) << "its name is being edited";
  mv::input::Key(VK_ESCAPE);
  AppPump();
  ExpectOneUndoStep();
  EXPECT_EQ(Model().GetPageCount(), 3);
  EXPECT_EQ(m_view->GetShownPageId(), Model().GetPageAt(0)->GetId()) << "the window went back to its page";
  Idle();
  EXPECT_EQ(RowNames(), kStart);

  ClickCell(1, PageColumn::kName);
  ClickControl(CDockPageNavDlg::kDelete);
  EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"First", u"Third"}));
  EXPECT_EQ(RowNames(), PageNames());
  EXPECT_EQ(SelectedRow(), 1) << "the neighbour is selected";
  ExpectOneUndoStep();
  EXPECT_EQ(PageNames(), kStart);
}

TEST_F(PageNavigator, ColumnsFollowTheRowCountUntilTheUserSizesThem) {
  const auto widths = [&] {
    std::vector<int> w;
    for (int c = 0; c < 4; ++c) w.push_back(static_cast<int>(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, c, 0)));
    return w;
  };
  EXPECT_EQ(widths(), (std::vector<int>{72, 30, 30, 72}));
  const int perPage = static_cast<int>(::SendMessageW(List(), LVM_GETCOUNTPERPAGE, 0, 0));
  while (Model().GetPageCount() <= perPage) m_doc->InsertPage(nullptr, -1, false, false);
  Idle();
  EXPECT_EQ(widths(), (std::vector<int>{77, 24, 24, 77})) << "room for the scroll bar";
  while (Model().GetPageCount() > 3) ASSERT_TRUE(m_doc->DeletePage(Model().GetPageCount() - 1, false));
  Idle();
  EXPECT_EQ(widths(), (std::vector<int>{72, 30, 30, 72}));

  // A width the user set stays, whatever the row count.
  ::SendMessageW(List(), LVM_SETCOLUMNWIDTH, 0, 90);
  while (Model().GetPageCount() <= perPage) m_doc->InsertPage(nullptr, -1, false, false);
  Idle();
  EXPECT_EQ(widths(), (std::vector<int>{90, 30, 30, 72}));
}

TEST_F(PageNavigator, AClickOnTheBackgroundMarkTogglesItInOneUndoStep) {
  CMVPage* third = Model().GetPageAt(2);
  ClickCell(2, PageColumn::kBackground);
  EXPECT_TRUE(third->IsBackgroundPage());
  ExpectOneUndoStep();
  EXPECT_FALSE(third->IsBackgroundPage());

  // Switched off again: the page that showed it behind loses its background.
  ASSERT_TRUE(Model().SetPageIsBackground(2, true, nullptr));
  ASSERT_TRUE(Model().SetBackgroundPage(0, third->GetId(), nullptr));
  ClickCell(2, PageColumn::kBackground);
  EXPECT_FALSE(third->IsBackgroundPage());
  EXPECT_EQ(Model().GetPageAt(0)->GetBackgroundPageId(), 0);
  ExpectOneUndoStep();
  EXPECT_TRUE(third->IsBackgroundPage());
  EXPECT_EQ(Model().GetPageAt(0)->GetBackgroundPageId(), third->GetId());

  // A page with a background of its own keeps its flag.
  ClickCell(0, PageColumn::kBackground);
  EXPECT_FALSE(Model().GetPageAt(0)->IsBackgroundPage());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

std::vector<std::u16string> BoxEntries(HWND box) {
  std::vector<std::u16string> entries;
  const int count = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[64] = {};
    ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

TEST_F(PageNavigator, TheBoxInTheLastColumnPicksTheBackgroundPageInOneUndoStep) {
  ASSERT_TRUE(Model().SetPageIsBackground(0, true, nullptr));
  ASSERT_TRUE(Model().SetPageIsBackground(2, true, nullptr));
  Idle();
  ClickCell(1, PageColumn::kBackgroundName);
  HWND box = m_form->List().BackgroundBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxEntries(box), (std::vector<std::u16string>{mv::DocText(588), u"First", u"Third"}));
  EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), 0) << "no background yet";
  EXPECT_TRUE(::SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(::GetFocus(), box);

  // A click on "Third" in the dropped list.
  RECT dropped{};
  ::SendMessageW(box, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  const int itemHeight = static_cast<int>(::SendMessageW(box, CB_GETITEMHEIGHT, 0, 0));
  RECT field{};
  ::GetWindowRect(box, &field);
  m_clock.Advance(1000);
  mv::input::Click((dropped.left + dropped.right) / 2, field.bottom + 2 * itemHeight + itemHeight / 2 + 1);
  AppPump();
  const std::int32_t third = Model().GetPageAt(2)->GetId();
  EXPECT_EQ(Model().GetPageAt(1)->GetBackgroundPageId(), third);
  EXPECT_EQ(m_form->List().BackgroundBox(), nullptr) << "the box closes after the choice";
  EXPECT_FALSE(::IsWindow(box));
  ExpectOneUndoStep();
  EXPECT_EQ(Model().GetPageAt(1)->GetBackgroundPageId(), 0);

  // A background page offers no other background; a click elsewhere closes the box unchanged.
  Idle();
  ClickCell(0, PageColumn::kBackgroundName);
  box = m_form->List().BackgroundBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxEntries(box), (std::vector<std::u16string>{mv::DocText(588)}));
  ClickCell(2, PageColumn::kName);  // taken by the dropped list: it closes
  EXPECT_FALSE(::SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
  ClickCell(2, PageColumn::kName);
  EXPECT_EQ(m_form->List().BackgroundBox(), nullptr);
  EXPECT_FALSE(::IsWindow(box));
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(PageNavigator, LooksAsBefore) {
  // The second page drawn over the third, the second selected.
  Model().GetPageAt(2)->SetBackgroundPage(true);
  Model().GetPageAt(1)->SetBackgroundPageId(Model().GetPageAt(2)->GetId());
  Idle();
  ClickCell(1, PageColumn::kName);
  Idle();
  ExpectWindowLooksAsBefore(m_form->GetSafeHwnd(), "page_navigator_form.png");
}

// Messages the page list receives while the counter is set.
int* g_pageListMessages = nullptr;
WNDPROC g_pageListProc = nullptr;
LRESULT CountPageListMessages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_pageListMessages != nullptr) ++*g_pageListMessages;
  return ::CallWindowProcW(g_pageListProc, hwnd, message, wParam, lParam);
}

// Every idle pass brings the rows in step. With the rows made, a pass looks
// at each page a few times, so eight times the pages take about eight times
// the looks, not sixty-four (as a pass that walks all pages for each page
// would), and it asks the list nothing per page.
TEST_F(PageNavigator, AnIdlePassGrowsWithThePagesNotTheirSquare) {
  g_pageListProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(List(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountPageListMessages)));
  struct Pass {
    std::uint64_t pageLooks = 0;
    int listMessages = 0;
  };
  const auto idlePass = [&](int pages) {
    while (Model().GetPageCount() < pages) {
      auto page = std::make_unique<CMVPage>(Model().NewPageId(), &Model());
      page->SetName(u"Page");
      // Some pages show the first one behind them.
      if (Model().GetPageCount() % 10 == 0) page->SetBackgroundPageId(Model().GetPageAt(0)->GetId());
      Model().InsertPage(std::move(page), -1);
    }
    m_form->UpdateControls();
    Pass pass;
    const std::uint64_t before = mv::PageVisitCount();
    g_pageListMessages = &pass.listMessages;
    m_form->UpdateControls();
    g_pageListMessages = nullptr;
    pass.pageLooks = mv::PageVisitCount() - before;
    EXPECT_EQ(static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)), pages);
    return pass;
  };
  const Pass few = idlePass(100);
  const Pass many = idlePass(800);
  ::SetWindowLongPtrW(List(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pageListProc));
  EXPECT_GE(few.pageLooks, 100u) << "every page is looked at";
  EXPECT_LE(many.pageLooks, 10 * few.pageLooks) << "100 pages: " << few.pageLooks << " looks, 800 pages: "
                                                << many.pageLooks;
  EXPECT_EQ(many.listMessages, few.listMessages);
}

}  // namespace
}  // namespace mv::paneltests
