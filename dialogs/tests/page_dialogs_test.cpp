// The page dialogs: the page chooser of Delete Page and Go to Page, page
// properties (name and background) and page reordering by spin and drag.
#include "dialogs/page_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"

namespace {

class CaptionProbe : public CDlgPageOther {
 public:
  using CDlgPageOther::CDlgPageOther;
  BOOL OnInitDialog() override {
    const BOOL result = CDlgPageOther::OnInitDialog();
    caption = GetWindowText();
    return result;
  }
  CString caption;
};

using PageChooser = mvtest::DialogTest;

TEST_F(PageChooser, ListsThePagesPreselectsAndReturnsTheChoice) {
  CMVDocument document;
  for (const char16_t* name : {u"Cover", u"Plan", u"Details"}) document.AddPage(name);
  CaptionProbe dialog(document, 347);
  dialog.m_selected = 1;
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_selected, 2);
  EXPECT_EQ(dialog.caption, CString(u"Delete Page"));
}

TEST_F(PageChooser, CancelKeepsTheSelectionAndAnEmptyDocumentGivesNone) {
  CMVDocument document;
  CDlgPageOther dialog(document, 348);
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_selected, -1);
  document.AddPage(u"Only");
  CDlgPageOther again(document, 348);
  again.m_selected = 0;
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.m_selected, 0);
}

// ---- page properties ----

// Reads the background list as the user sees it.
struct BackgroundList {
  std::vector<std::u16string> texts;
  int selected = -1;
  bool enabled = false;
};

BackgroundList ReadBackgroundList(HWND dialog) {
  BackgroundList list;
  HWND combo = ::GetDlgItem(dialog, kPageBackgroundListId);
  const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[64] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    list.texts.emplace_back(text);
  }
  list.selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
  list.enabled = ::IsWindowEnabled(combo);
  return list;
}

class PagePropsProbe : public CDlgPageProps {
 public:
  using CDlgPageProps::CDlgPageProps;
  BOOL OnInitDialog() override {
    const BOOL result = CDlgPageProps::OnInitDialog();
    shown = ReadBackgroundList(m_hWnd);
    caption = GetWindowText();
    char16_t text[64] = {};
    ::GetDlgItemTextW(m_hWnd, kPageNameId, reinterpret_cast<LPWSTR>(text), 64);
    name = text;
    return result;
  }
  BackgroundList shown;
  CString caption;
  std::u16string name;
};

// Cover uses Frame as its background, so Frame is a background page; Plan
// has none.
class PageProps : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_document.AddPage(u"Cover");
    m_document.AddPage(u"Plan");
    m_document.AddPage(u"Frame");
    m_document.AddPage(u"Grid");
    m_document.GetPageAt(0)->SetBackgroundPageId(m_document.GetPageAt(2)->GetId());
    m_document.GetPageAt(1)->SetBackgroundPageId(m_document.GetPageAt(3)->GetId());
  }
  CMVDocument m_document;
};

TEST_F(PageProps, ShowsNameAndOtherBackgroundPagesAndReturnsTheChoice) {
  PagePropsProbe dialog(m_document, 349);
  dialog.m_pageIndex = 0;
  dialog.m_name = u"Cover";
  dialog.m_backgroundId = m_document.GetPageAt(2)->GetId();
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key('A');
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Text(u"Title");
  mv::input::Key(VK_TAB);  // the check box
  mv::input::Key(VK_TAB);  // the background list
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.caption, CString(u"Page Properties"));
  EXPECT_EQ(dialog.name, u"Cover");
  EXPECT_EQ(dialog.shown.texts, (std::vector<std::u16string>{u"None", u"Frame", u"Grid"}));
  EXPECT_EQ(dialog.shown.selected, 1);
  EXPECT_TRUE(dialog.shown.enabled);
  EXPECT_EQ(dialog.m_name, u"Title");
  EXPECT_EQ(dialog.m_backgroundId, m_document.GetPageAt(3)->GetId());
  EXPECT_EQ(dialog.m_isBackground, 0);
}

// A background page gets no background: the list is disabled at None, and
// OK answers 0 whatever the page had. Clearing the box offers the others.
TEST_F(PageProps, BackgroundPageShowsNoneAndClearingTheBoxFillsTheList) {
  PagePropsProbe dialog(m_document, 349);
  dialog.m_pageIndex = 2;
  dialog.m_name = u"Frame";
  dialog.m_isBackground = 1;
  dialog.m_backgroundId = m_document.GetPageAt(3)->GetId();
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.shown.texts, std::vector<std::u16string>{u"None"});
  EXPECT_FALSE(dialog.shown.enabled);
  EXPECT_EQ(dialog.m_backgroundId, 0);

  CDlgPageProps again(m_document, 349);
  again.m_pageIndex = 2;
  again.m_isBackground = 1;
  again.m_name = u"Frame";
  ASSERT_TRUE(again.Create(kPagePropsTemplateId));
  ::SendMessageW(again.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kPageIsBackgroundId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(again.GetSafeHwnd(), kPageIsBackgroundId)));
  const BackgroundList refilled = ReadBackgroundList(again.GetSafeHwnd());
  EXPECT_EQ(refilled.texts, (std::vector<std::u16string>{u"None", u"Grid"})) << "never the page itself";
  EXPECT_TRUE(refilled.enabled);
  EXPECT_EQ(again.m_isBackground, 0);
  again.DestroyWindow();
}

TEST_F(PageProps, EmptyNameIsRefusedWithItsMessageAndCancelKeepsTheValues) {
  CDlgPageProps dialog(m_document, 346);
  dialog.m_name = u"Page-5";
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key('A');
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Key(VK_DELETE);
  mv::input::Key(VK_RETURN);  // refused: the box is answered, the dialog stays
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"The page name must not be empty.");
  EXPECT_EQ(dialog.m_name, u"Page-5");
  EXPECT_EQ(dialog.m_backgroundId, 0);
}

// ---- reorder ----

std::vector<std::u16string> PageNames(const CMVDocument& document) {
  std::vector<std::u16string> names;
  for (int i = 0; i < document.GetPageCount(); ++i) names.push_back(document.GetPageAt(i)->GetName());
  return names;
}

class PageReorder : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) m_document.AddPage(name);
  }

  // Screen point inside the spin's upper (up arrow) or lower half.
  static POINT SpinArrow(HWND dialog, bool up) {
    RECT r{};
    HWND spin = ::GetDlgItem(dialog, kPageOrderSpinId);
    ::GetWindowRect(spin, &r);
    return POINT{(r.left + r.right) / 2, up ? r.top + 3 : r.bottom - 3};
  }
  // Screen point on the label of a list row.
  static POINT RowLabel(HWND dialog, int row) {
    HWND list = ::GetDlgItem(dialog, kPageOrderListId);
    RECT r{};
    r.left = LVIR_LABEL;
    ::SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 6, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &p);
    return p;
  }

  CMVDocument m_document;
};

TEST_F(PageReorder, SpinMovesTheSelectionButNotPastTheEdge) {
  CDlgPageReorder dialog(m_document);
  dialog.m_currentPage = 0;
  ASSERT_TRUE(dialog.Create(kPageReorderTemplateId));
  dialog.ShowWindow(SW_SHOW);
  mv::PumpMessages();
  const POINT up = SpinArrow(dialog.GetSafeHwnd(), true), down = SpinArrow(dialog.GetSafeHwnd(), false);
  mv::input::Click(up.x, up.y);
  mv::PumpMessages();
  EXPECT_EQ(dialog.ListedPageIds(), (std::vector<std::int32_t>{1, 2, 3, 4})) << "the first row cannot go up";
  mv::input::Click(down.x, down.y);
  mv::input::Click(down.x, down.y);
  mv::PumpMessages();
  EXPECT_EQ(dialog.ListedPageIds(), (std::vector<std::int32_t>{2, 3, 1, 4}));
  mv::input::Click(up.x, up.y);
  mv::PumpMessages();
  EXPECT_EQ(dialog.ListedPageIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
  dialog.DestroyWindow();
  EXPECT_EQ(PageNames(m_document), (std::vector<std::u16string>{u"A", u"B", u"C", u"D"})) << "nothing before OK";
}

TEST_F(PageReorder, OkAppliesTheOrderAsOneUndoStepAndAnUnchangedOrderRecordsNothing) {
  {
    CDlgPageReorder unchanged(m_document);
    unchanged.m_currentPage = 7;  // no such page: the first row is selected
    mv::input::Key(VK_RETURN);
    EXPECT_EQ(unchanged.DoModal(), IDOK);
    EXPECT_FALSE(m_document.GetUndoManager().CanUndo());
  }
  CDlgPageReorder dialog(m_document);
  dialog.m_currentPage = 3;
  ASSERT_TRUE(dialog.Create(kPageReorderTemplateId));
  dialog.ShowWindow(SW_SHOW);
  mv::PumpMessages();
  dialog.MoveSelection(-3);  // D to the top
  dialog.OnOK();
  EXPECT_EQ(PageNames(m_document), (std::vector<std::u16string>{u"D", u"A", u"B", u"C"}));
  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(PageNames(m_document), (std::vector<std::u16string>{u"A", u"B", u"C", u"D"}));
  EXPECT_FALSE(m_document.GetUndoManager().CanUndo()) << "one step";
}

TEST_F(PageReorder, DraggingARowOntoAnotherMovesItAndOntoItselfChangesNothing) {
  CDlgPageReorder dialog(m_document);
  dialog.m_currentPage = 0;
  ASSERT_TRUE(dialog.Create(kPageReorderTemplateId));
  dialog.ShowWindow(SW_SHOW);
  mv::PumpMessages();
  const HWND hwnd = dialog.GetSafeHwnd();
  int shift = 0;  // each drag starts elsewhere, so that two presses make no double click
  const auto drag = [&](int from, int to) {
    POINT a = RowLabel(hwnd, from), b = RowLabel(hwnd, to);
    a.x += shift;
    shift += 12;
    mv::input::MoveTo(a.x, a.y);
    mv::input::Press();
    mv::input::MoveTo(a.x + 2, a.y + 8);
    mv::input::MoveTo(b.x + 2, b.y);
    mv::input::Release();
    mv::PumpMessages();
  };
  drag(0, 0);
  EXPECT_EQ(dialog.ListedPageIds(), (std::vector<std::int32_t>{1, 2, 3, 4}));
  drag(0, 2);
  EXPECT_EQ(dialog.ListedPageIds(), (std::vector<std::int32_t>{2, 3, 1, 4}));
  dialog.DestroyWindow();
}

}  // namespace
