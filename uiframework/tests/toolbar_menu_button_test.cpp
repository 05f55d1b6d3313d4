// Menu buttons: items built from and turned back into menu handles, the
// arrow area of split buttons, sizes and the stored record.
#include "uiframework/mvs_toolbar_menu_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/user/drag_drop.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

class MenuButton : public ::testing::Test {
 protected:
  void SetUp() override { mvtest::ResetAll(); }
  void TearDown() override {
    MVSStateVersion::major = 4;
    MVSStateVersion::minor = 72;
    mvtest::ResetAll();
  }
  // File: Open (default), separator, Recent > (One, Two), Exit in a new column.
  static HMENU MakeMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 10, u"&Open");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU recent = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, 21, u"One");
    AppendMenuW(recent, MF_STRING, 22, u"Two");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"&Recent");
    AppendMenuW(menu, MF_STRING | MF_MENUBREAK, 30, u"E&xit");
    SetMenuDefaultItem(menu, 10, FALSE);
    return menu;
  }
};

TEST_F(MenuButton, MenuHandleRoundTrip) {
  HMENU menu = MakeMenu();
  CMVSToolbarMenuButton button(0, menu, -1, u"&File");
  DestroyMenu(menu);
  ASSERT_EQ(button.items.size(), 4u);
  EXPECT_TRUE(button.items[0]->isDefault);
  EXPECT_EQ(button.items[1]->command, 0u);
  EXPECT_EQ(button.items[2]->command, static_cast<UINT>(-1));
  ASSERT_EQ(button.items[2]->items.size(), 2u);
  EXPECT_TRUE(button.items[3]->style & TBBS_MVS_MENUBREAK);

  HMENU rebuilt = button.MakeMenuHandle();
  ASSERT_NE(rebuilt, nullptr);
  CMVSToolbarMenuButton again(0, rebuilt, -1);
  DestroyMenu(rebuilt);
  ASSERT_EQ(again.items.size(), 4u);
  EXPECT_EQ(again.items[0]->command, 10u);
  EXPECT_EQ(again.items[0]->text, CString(u"&Open"));
  EXPECT_TRUE(again.items[0]->isDefault);
  EXPECT_EQ(again.items[2]->items[1]->command, 22u);
  EXPECT_TRUE(again.items[3]->style & TBBS_MVS_MENUBREAK);

  CMVSToolbarMenuButton plain(40, nullptr, -1);
  EXPECT_EQ(plain.MakeMenuHandle(), nullptr) << "a real command without items has no menu";
  plain.menuOnly = TRUE;
  HMENU empty = plain.MakeMenuHandle();
  EXPECT_NE(empty, nullptr);
  DestroyMenu(empty);
}

TEST_F(MenuButton, CopyClonesItems) {
  HMENU menu = MakeMenu();
  CMVSToolbarMenuButton source(0, menu, -1, u"&File");
  DestroyMenu(menu);
  source.menuOnly = TRUE;
  CMVSToolbarMenuButton copy;
  copy.AssignFrom(source);
  ASSERT_EQ(copy.items.size(), 4u);
  EXPECT_NE(copy.items[0].get(), source.items[0].get());
  EXPECT_EQ(copy.items[2]->items.size(), 2u);
  EXPECT_TRUE(copy.menuOnly);
}

TEST_F(MenuButton, RecordWithAndWithoutTheTearOffField) {
  HMENU menu = MakeMenu();
  CMVSToolbarMenuButton button(0, menu, -1, u"&File");
  DestroyMenu(menu);
  button.tearOffBar = 0xE8A0;
  for (const bool newer : {true, false}) {
    SCOPED_TRACE(newer ? "4.71" : "4.70");
    MVSStateVersion::minor = newer ? 71 : 70;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteObject(&button);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarMenuButton)));
    auto* loaded = dynamic_cast<CMVSToolbarMenuButton*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->tearOffBar, newer ? 0xE8A0u : 0u);
    ASSERT_EQ(loaded->items.size(), 4u);
    EXPECT_EQ(loaded->items[2]->items[0]->text, CString(u"One"));
  }
}

// Dragged button data come from outside. An item given as a reference to an
// object read before would be owned twice (an earlier item) or take part in
// a cycle of owners (the button itself or one above it): such data are
// refused.
TEST_F(MenuButton, DraggedItemsReferringToObjectsReadBeforeAreRefused) {
  CMVSToolbarMenuButton root;
  root.text = u"Root";
  for (const char16_t* name : {u"A", u"B"}) {
    auto item = std::make_unique<CMVSToolbarMenuButton>();
    item->command = 7;
    item->text = name;
    root.items.push_back(std::move(item));
  }
  mv::DragData drag;
  root.PrepareDrag(drag);
  const std::vector<std::uint8_t> stored = drag.formats[mv::ToolbarButtonFormat()];
  // The data end with B's item count, none. Map indices: 1 the class, 2 the
  // root, 3 A, 4 B.
  ASSERT_GE(stored.size(), 2u);
  ASSERT_EQ(stored[stored.size() - 2], 0);
  ASSERT_EQ(stored.back(), 0);
  const auto readWithItemsOfB = [&](const std::vector<std::uint8_t>& items) {
    mv::DragData data;
    std::vector<std::uint8_t>& bytes = data.formats[mv::ToolbarButtonFormat()];
    bytes.assign(stored.begin(), stored.end() - 2);
    bytes.insert(bytes.end(), items.begin(), items.end());
    return std::unique_ptr<CMVSToolbarButton>(CMVSToolbarButton::CreateButtonFromData(data));
  };
  const std::unique_ptr<CMVSToolbarButton> whole = readWithItemsOfB({0, 0});
  const auto* menu = dynamic_cast<const CMVSToolbarMenuButton*>(whole.get());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  EXPECT_EQ(menu->items[1]->text, CString(u"B"));

  const struct {
    const char* what;
    std::vector<std::uint8_t> items;  // count, then object tags
  } cases[] = {
      {"B holds A, which the root holds", {1, 0, 3, 0}},
      {"B holds itself", {1, 0, 4, 0}},
      {"B holds the root", {1, 0, 2, 0}},
      {"B holds no object read yet", {1, 0, 5, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(readWithItemsOfB(c.items), nullptr) << c.what;
}

TEST_F(MenuButton, SplitButtonArrowAndSize) {
  mvtest::RegisterTestResources();
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  HMENU menu = MakeMenu();
  auto split = std::make_unique<CMVSToolbarMenuButton>(mvtest::kCmdCut, menu, 2);
  DestroyMenu(menu);
  CMVSToolbarMenuButton* raw = split.get();
  ASSERT_EQ(bar.ReplaceButton(mvtest::kCmdCut, *raw), 1);
  auto* onBar = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(3));
  ASSERT_NE(onBar, nullptr);
  EXPECT_TRUE(onBar->hasMenuArrow) << "items give the arrow";
  frame.RecalcLayout();
  mv::PumpMessages();

  CRect rect;
  bar.GetItemRect(3, &rect);
  EXPECT_EQ(rect.Width(), 22 + 9 - 1) << "button plus the arrow strip";

  // The bar is in the frame's client area: turn client points into screen ones.
  const auto clickAt = [&](CPoint point) {
    bar.ClientToScreen(&point);
    mv::input::MoveTo(point.x, point.y);
    mv::PumpMessages();
    return onBar->HandleClick(&bar, FALSE);
  };
  EXPECT_FALSE(clickAt(CPoint(rect.left + 3, rect.top + 5)));
  EXPECT_FALSE(onBar->clickedOnArrow) << "main part: a command click";
  clickAt(CPoint(rect.right - 3, rect.top + 5));
  EXPECT_TRUE(onBar->clickedOnArrow);
  frame.DestroyWindow();
}

}  // namespace
