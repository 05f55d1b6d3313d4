// Drop-down toolbar buttons driven by the scripted mouse on the headless
// window system: a short click runs the current palette command, holding
// drops the palette open beside the button, choosing in it changes the
// button's face, and every way of closing it leaves the bar unpressed.
#include "uiframework/mvs_drop_down_toolbar.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/base/clock.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

using mvtest::kCmdCopy;
using mvtest::kCmdCut;
using mvtest::kCmdOpen;
using mvtest::kCmdSave;

class PaletteHostFrame : public CMVSFrameWnd {
 public:
  void OnPaletteCommand(UINT id) { commands.push_back(id); }
  void OnUpdateCopy(CCmdUI* ui) { ui->Enable(FALSE); }
  std::vector<UINT> commands;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaletteHostFrame, CMVSFrameWnd)
  ON_COMMAND_RANGE(kCmdOpen, kCmdCopy, OnPaletteCommand)
  ON_UPDATE_COMMAND_UI(kCmdCopy, OnUpdateCopy)
END_MESSAGE_MAP()


class DropDownToolbar : public ::testing::Test {
 public:  // the closing cases of the table reach in
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr));
    // The palette is created hidden, as the application does.
    ASSERT_TRUE(palette.Create(&frame, WS_CHILD | CBRS_TOP, 59966));
    ASSERT_TRUE(palette.LoadToolBar(mvtest::kToolbarId, 0, 0, FALSE, 0, 0));
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mvtest::ResetAll();
  }
  // A bar with the drop-down button, docked at the top or the left.
  void Host(DWORD align = CBRS_TOP) {
    ASSERT_TRUE(host.Create(&frame, WS_CHILD | WS_VISIBLE | align, AFX_IDW_TOOLBAR));
    ASSERT_EQ(host.InsertButton(std::make_unique<CMVSDropDownToolbarButton>(u"Palette", &palette)), 0);
    button = dynamic_cast<CMVSDropDownToolbarButton*>(host.GetButton(0));
    ASSERT_NE(button, nullptr);
    frame.RecalcLayout();
    mv::PumpMessages();
  }
  CRect ScreenRectOf(CMVSToolBar& bar, int index) {
    CRect rect;
    bar.GetItemRect(index, &rect);
    bar.ClientToScreen(&rect);
    return rect;
  }
  // Presses the drop-down button and holds it until the palette opens.
  void HoldOpen() {
    const CPoint middle = ScreenRectOf(host, 0).CenterPoint();
    mv::input::MoveTo(middle.x, middle.y);
    mv::input::Press();
    mv::PumpMessages();
    m_clock.Advance(CMVSDropDownToolbarButton::kHoldDelay);
    mv::PumpMessages();
  }
  CMVSDropDownToolBar& Dropped() { return button->dropFrame->bar; }
  COLORREF FaceColor() {
    const CRect rect = ScreenRectOf(host, 0);
    // The image sits in the part left of the arrow.
    return mv::ScreenPixel(rect.left + 11, rect.top + 10);
  }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  PaletteHostFrame frame;
  CMVSDropDownToolBar palette;
  CMVSToolBar host;
  CMVSDropDownToolbarButton* button = nullptr;
};

TEST_F(DropDownToolbar, ShortClickRunsTheCurrentCommandAndOpensNothing) {
  Host();
  EXPECT_EQ(button->command, kCmdOpen) << "the palette's first command until another is chosen";
  const CPoint middle = ScreenRectOf(host, 0).CenterPoint();
  mv::input::MoveTo(middle.x, middle.y);
  mv::input::Press();
  mv::PumpMessages();
  m_clock.Advance(CMVSDropDownToolbarButton::kHoldDelay - 1);
  mv::PumpMessages();
  mv::input::Release();
  mv::PumpMessages();
  m_clock.Advance(1000);
  mv::PumpMessages();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdOpen});
  EXPECT_EQ(button->dropFrame, nullptr);
  EXPECT_FALSE(button->style & TBBS_PRESSED);
}

TEST_F(DropDownToolbar, ChoosingInThePaletteRunsItAndBecomesTheFace) {
  Host();
  mv::PumpMessages();
  EXPECT_EQ(FaceColor(), mvtest::ImageColor(0));
  HoldOpen();
  ASSERT_NE(button->dropFrame, nullptr);
  EXPECT_TRUE(frame.commands.empty()) << "opening runs nothing";

  // Below the button of a horizontal bar, its buttons in a column.
  const CRect buttonRect = ScreenRectOf(host, 0);
  CRect dropRect;
  button->dropFrame->GetWindowRect(&dropRect);
  EXPECT_EQ(dropRect.left, buttonRect.left - 1);
  EXPECT_EQ(dropRect.top, buttonRect.bottom);
  CMVSDropDownToolBar& dropped = Dropped();
  ASSERT_EQ(dropped.GetButtonCount(), 5);
  EXPECT_EQ(ScreenRectOf(dropped, 0).left, ScreenRectOf(dropped, 4).left);
  EXPECT_LT(ScreenRectOf(dropped, 0).bottom, ScreenRectOf(dropped, 4).top);
  EXPECT_TRUE(dropped.GetButton(dropped.CommandToIndex(kCmdCopy))->style & TBBS_DISABLED)
      << "the frame's handlers decide what the palette offers";
  EXPECT_FALSE(dropped.GetButton(dropped.CommandToIndex(kCmdCut))->style & TBBS_DISABLED);
  mvtest::ExpectScreenMatches(CRect(0, 0, 120, 180), "drop_down_open");

  // The mouse, still held, goes down to Cut (the third command) and lets go.
  const CPoint cut = ScreenRectOf(dropped, dropped.CommandToIndex(kCmdCut)).CenterPoint();
  mv::input::MoveTo(cut.x, cut.y);
  mv::PumpMessages();
  EXPECT_TRUE(dropped.GetButton(dropped.CommandToIndex(kCmdCut))->style & TBBS_PRESSED)
      << "the pressed look follows the mouse";
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdCut});
  EXPECT_EQ(button->dropFrame, nullptr);
  EXPECT_EQ(button->command, kCmdCut);
  EXPECT_EQ(button->currentPosition, 2);
  EXPECT_EQ(host.GetPressedIndex(), -1);
  EXPECT_FALSE(button->style & TBBS_PRESSED);
  EXPECT_EQ(FaceColor(), mvtest::ImageColor(2));
  mvtest::ExpectScreenMatches(CRect(0, 0, 120, 60), "drop_down_chosen");

  // The next short click runs the new command.
  const CPoint middle = buttonRect.CenterPoint();
  mv::input::Click(middle.x, middle.y);
  mv::PumpMessages();
  EXPECT_EQ(frame.commands, (std::vector<UINT>{kCmdCut, kCmdCut}));
}

TEST_F(DropDownToolbar, EveryWayOfClosingRunsNothingAndLeavesTheBarUnpressed) {
  Host();
  struct Case {
    const char* name;
    void (*close)(DropDownToolbar&);
  };
  // The mouse is still held when the palette closes, except where the
  // release is what closes it.
  const Case kCases[] = {
      {"Escape",
       [](DropDownToolbar& t) {
         MSG msg{t.frame.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
         EXPECT_TRUE(t.frame.PreTranslateMessage(&msg));
       }},
      {"release outside",
       [](DropDownToolbar&) {
         mv::input::MoveTo(390, 290);
         mv::input::Release();
       }},
      {"release over the button itself",
       [](DropDownToolbar&) { mv::input::Release(); }},
      // Every top-level window of the program hears of the deactivation.
      {"application deactivated",
       [](DropDownToolbar& t) { t.button->dropFrame->SendMessage(WM_ACTIVATEAPP, FALSE, 0); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HoldOpen();
    ASSERT_NE(button->dropFrame, nullptr);
    HWND dropped = button->dropFrame->GetSafeHwnd();
    c.close(*this);
    mv::PumpMessages();
    EXPECT_EQ(button->dropFrame, nullptr);
    EXPECT_FALSE(IsWindow(dropped));
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_EQ(host.GetPressedIndex(), -1);
    EXPECT_FALSE(button->style & TBBS_PRESSED);
    EXPECT_EQ(button->command, kCmdOpen);
    mv::input::Release();
    mv::PumpMessages();
    frame.commands.clear();
  }
}

TEST_F(DropDownToolbar, OpensBesideAVerticalBarAndStaysOnTheWorkArea) {
  Host(CBRS_LEFT);
  ASSERT_FALSE(host.IsHorizontal());
  HoldOpen();
  ASSERT_NE(button->dropFrame, nullptr);
  const CRect buttonRect = ScreenRectOf(host, 0);
  CRect dropRect;
  button->dropFrame->GetWindowRect(&dropRect);
  EXPECT_EQ(dropRect.left, buttonRect.right + 1);
  EXPECT_EQ(dropRect.top, buttonRect.top);
  EXPECT_GT(dropRect.Width(), dropRect.Height()) << "a vertical bar's palette is a row";
  mv::input::MoveTo(buttonRect.CenterPoint().x, buttonRect.CenterPoint().y);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_EQ(button->dropFrame, nullptr);
  EXPECT_TRUE(frame.commands.empty()) << "released outside the palette";
}

TEST_F(DropDownToolbar, NearTheRightEdgeThePaletteStaysOnTheWorkArea) {
  const SIZE screen = mv::GetScreenSize();
  frame.MoveWindow(screen.cx - 30, 40, 400, 300);
  Host();
  HoldOpen();
  ASSERT_NE(button->dropFrame, nullptr);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  CRect dropRect;
  button->dropFrame->GetWindowRect(&dropRect);
  EXPECT_EQ(dropRect.right, work.right - 1);
  mv::input::Release();
  mv::PumpMessages();
}

TEST_F(DropDownToolbar, DefaultCommandSizeAndStoredRecord) {
  Host();
  // Positions count the palette's commands, not its separator.
  const struct {
    UINT command;
    int position;
  } kPositions[] = {{kCmdOpen, 0}, {kCmdSave, 1}, {kCmdCut, 2}, {kCmdCopy, 3}, {4242, 0}};
  for (const auto& c : kPositions) {
    button->SetDefaultCommand(c.command);
    EXPECT_EQ(button->currentPosition, c.position) << c.command;
  }

  // Large icons widen the button by five more pixels than the image does.
  CClientDC dc(&host);
  const SIZE small = button->ComputeSize(&dc, SIZE{23, 22}, TRUE);
  CMVSToolBar::largeIcons = TRUE;
  const SIZE large = button->ComputeSize(&dc, SIZE{23, 22}, TRUE);
  CMVSToolBar::largeIcons = FALSE;
  EXPECT_EQ(small.cx, 23 + 4);
  EXPECT_EQ(large.cx, 23 + 9);

  // The record names the palette by its resource; loading finds it again,
  // and a palette that no longer exists leaves the command and position.
  button->SetDefaultCommand(kCmdCut);
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    button->Serialize(out);
  }
  const auto load = [&] {
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    auto copy = std::make_unique<CMVSDropDownToolbarButton>();
    copy->Serialize(in);
    return copy;
  };
  auto found = load();
  EXPECT_EQ(found->paletteBar, &palette);
  EXPECT_EQ(found->paletteName, CString(u"Palette"));
  EXPECT_EQ(found->command, kCmdCut);
  EXPECT_EQ(found->currentPosition, 2);
  palette.DestroyWindow();
  auto orphan = load();
  EXPECT_EQ(orphan->paletteBar, nullptr);
  EXPECT_EQ(orphan->command, kCmdCut);
  EXPECT_EQ(orphan->currentPosition, 2);
  EXPECT_FALSE(orphan->DropDownToolbar(&host));
}

TEST_F(DropDownToolbar, BecomesAMenuOfThePalettesCommands) {
  Host();
  CMVSToolbarMenuButton menu;
  ASSERT_TRUE(button->TransferToMenuButton(menu));
  EXPECT_EQ(menu.command, 0u);
  EXPECT_EQ(menu.text, CString(u"Palette"));
  EXPECT_FALSE(menu.showImage);
  ASSERT_EQ(menu.items.size(), 5u);
  EXPECT_EQ(menu.items[0]->command, kCmdOpen);
  EXPECT_EQ(menu.items[0]->text, CString(u"Open")) << "the short name after the prompt's newline";
  EXPECT_EQ(menu.items[2]->command, 0u) << "the separator stays";
  EXPECT_EQ(menu.items[3]->command, kCmdCut);

  CMVSDropDownToolbarButton orphan;
  EXPECT_FALSE(orphan.TransferToMenuButton(menu)) << "no palette, no menu";
}

}  // namespace
