// Toolbars in a rebar: each bar sizes its band, the user rearranges the
// bands by their grippers with the mouse, and the workspace keeps the
// arrangement from one run to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_rebar.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_rebar_state.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_workspace.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr UINT kRebarId = 0xE804, kFirstBarId = 0xE820, kSecondBarId = 0xE821, kThirdBarId = 0xE822;

REBARBANDINFOW RebarBand(HWND rebar, int index) {
  REBARBANDINFOW band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_STYLE | RBBIM_SIZE;
  ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
  return band;
}

std::vector<int> BandChildIds(HWND rebar) {
  std::vector<int> ids;
  const auto count = ::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) ids.push_back(::GetDlgCtrlID(RebarBand(rebar, static_cast<int>(i)).hwndChild));
  return ids;
}

class RebarBands : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    mv::SetScreenSize(1024, 768);
    m_registry = std::make_unique<mvtest::TestRegistry>(
        "rebar_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    app.SetRegistryKey(u"Halvard");
    app.m_pszProfileName = u"Test";
  }
  void TearDown() override {
    m_registry.reset();
    mvtest::ResetAll();
  }

  // A frame whose toolbars sit in a rebar along its top.
  struct RebarFrame {
    CMVSWorkspace workspace;
    CFrameWnd frame;
    CReBar rebar;
    std::vector<std::unique_ptr<CMVSToolBar>> bars;
    RebarFrame(CWinApp& app, std::initializer_list<UINT> barIds) {
      frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 700, 400, nullptr, nullptr);
      app.m_pMainWnd = &frame;
      EXPECT_TRUE(rebar.Create(&frame));
      for (UINT id : barIds) {
        auto bar = std::make_unique<CMVSToolBar>();
        EXPECT_TRUE(bar->Create(&rebar, WS_CHILD | WS_VISIBLE | CBRS_TOP, id));
        EXPECT_TRUE(bar->LoadToolBar(mvtest::kToolbarId));
        EXPECT_TRUE(rebar.AddBar(bar.get()));
        bar->AdjustLayout();
        bars.push_back(std::move(bar));
      }
      frame.RecalcLayout();
      mv::PumpMessages();
    }
    ~RebarFrame() {
      frame.DestroyWindow();
      AfxGetApp()->m_pMainWnd = nullptr;
    }
    CRect RebarRect() const {
      CRect rect;
      rebar.GetWindowRect(&rect);
      frame.ScreenToClient(&rect);
      return rect;
    }
    // Drags band `index` by its gripper through real pointer events.
    void DragBand(int index, int dx, int dy) const {
      RECT band{};
      ::SendMessageW(rebar.GetSafeHwnd(), RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
      POINT p{band.left + 5, (band.top + band.bottom) / 2};
      ::ClientToScreen(rebar.GetSafeHwnd(), &p);
      mv::input::MoveTo(p.x, p.y);
      mv::input::Press();
      mv::input::MoveTo(p.x + dx / 2, p.y + dy / 2);
      mv::input::MoveTo(p.x + dx, p.y + dy);
      mv::input::Release();
      mv::PumpMessages();
    }
  };

  CWinApp app{u"Test"};
  std::unique_ptr<mvtest::TestRegistry> m_registry;
};

TEST_F(RebarBands, EachToolbarSizesItsBandAndTheFrameGivesTheRebarItsRows) {
  RebarFrame ui(app, {kFirstBarId, kSecondBarId});
  const HWND rebar = ui.rebar.GetSafeHwnd();
  ASSERT_EQ(ui.rebar.GetBandCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const REBARBANDINFOW band = RebarBand(rebar, i);
    const CMVSToolBar& bar = *ui.bars[static_cast<std::size_t>(i)];
    EXPECT_EQ(band.hwndChild, bar.GetSafeHwnd());
    const CSize wanted = ui.bars[static_cast<std::size_t>(i)]->CalcSize(FALSE);
    EXPECT_GE(static_cast<int>(band.cxIdeal), wanted.cx) << "the band knows the whole bar's width";
    EXPECT_GE(static_cast<int>(band.cyMinChild), wanted.cy);
    EXPECT_GT(band.cxMinChild, 0u);
    EXPECT_LT(static_cast<int>(band.cxMinChild), wanted.cx) << "the band may shrink to a button";
    // The bar fills its band behind the gripper, and its buttons are placed.
    CRect placed;
    bar.GetWindowRect(&placed);
    EXPECT_EQ(placed.Height(), static_cast<int>(band.cyMinChild));
    EXPECT_FALSE(bar.GetButton(0)->rect.IsRectEmpty());
  }
  const CRect strip = ui.RebarRect();
  EXPECT_EQ(strip.top, 0);
  EXPECT_EQ(strip.Height(), static_cast<int>(::SendMessageW(rebar, RB_GETBARHEIGHT, 0, 0)));
  CRect client;
  ui.frame.GetClientRect(&client);
  EXPECT_EQ(strip.Width(), client.Width()) << "the rebar spans the frame";
  EXPECT_EQ(::SendMessageW(rebar, RB_GETROWCOUNT, 0, 0), 1);
}

TEST_F(RebarBands, BandsTheUserMovedComeBackWhereHeLeftThem) {
  int oneRowHeight = 0;
  {
    RebarFrame ui(app, {kFirstBarId, kSecondBarId});
    oneRowHeight = ui.RebarRect().Height();
    // The first bar dragged below the second: a row of its own.
    ui.DragBand(0, 0, oneRowHeight);
    EXPECT_EQ(BandChildIds(ui.rebar.GetSafeHwnd()), (std::vector<int>{kSecondBarId, kFirstBarId}));
    EXPECT_GT(ui.RebarRect().Height(), oneRowHeight) << "the frame gave the rebar its second row";
    EXPECT_TRUE(ui.workspace.SaveUiState(u"Settings", &ui.frame));
  }
  {
    MVSRegistry registry(FALSE, TRUE);
    ASSERT_TRUE(registry.Open(u"SOFTWARE\\Halvard\\Test\\Settings\\MVSRebar-59396"));
    std::vector<BYTE> records, ids;
    ASSERT_TRUE(registry.Read(u"RBI", records));
    ASSERT_TRUE(registry.Read(u"IDs", ids));
    EXPECT_EQ(records.size(), 2 * mv::kStoredBandSize);
    EXPECT_EQ(ids.size(), 8u);
  }
  RebarFrame ui(app, {kFirstBarId, kSecondBarId});
  ASSERT_EQ(BandChildIds(ui.rebar.GetSafeHwnd()), (std::vector<int>{kFirstBarId, kSecondBarId}));
  EXPECT_TRUE(ui.workspace.LoadUiState(u"Settings", &ui.frame));
  mv::PumpMessages();
  EXPECT_EQ(BandChildIds(ui.rebar.GetSafeHwnd()), (std::vector<int>{kSecondBarId, kFirstBarId}));
  EXPECT_TRUE(RebarBand(ui.rebar.GetSafeHwnd(), 1).fStyle & RBBS_BREAK);
  EXPECT_EQ(::SendMessageW(ui.rebar.GetSafeHwnd(), RB_GETROWCOUNT, 0, 0), 2);
  EXPECT_GT(ui.RebarRect().Height(), oneRowHeight);
}

TEST_F(RebarBands, ARebarWithOtherBandsThanStoredKeepsItsLayout) {
  {
    RebarFrame ui(app, {kFirstBarId, kSecondBarId});
    ui.DragBand(0, 0, ui.RebarRect().Height());
    EXPECT_TRUE(ui.workspace.SaveUiState(u"Settings", &ui.frame));
  }
  RebarFrame ui(app, {kFirstBarId, kSecondBarId, kThirdBarId});
  EXPECT_TRUE(ui.workspace.LoadUiState(u"Settings", &ui.frame));
  EXPECT_EQ(BandChildIds(ui.rebar.GetSafeHwnd()), (std::vector<int>{kFirstBarId, kSecondBarId, kThirdBarId}));
}

TEST(StoredRebarBands, RecordsAreRefusedUnlessWholeAndNeverSetWindowsOrTexts) {
  REBARBANDINFOW band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_TEXT | RBBIM_CHILD | RBBIM_BACKGROUND | RBBIM_IDEALSIZE;
  band.fStyle = RBBS_BREAK;
  band.cx = 321;
  band.cxIdeal = 222;
  band.cxHeader = 9;
  const std::vector<std::uint8_t> bytes = mv::EncodeStoredBands({band, band});
  ASSERT_EQ(bytes.size(), 160u);
  EXPECT_EQ(bytes[0], 80) << "each record names its size";
  const auto decoded = mv::DecodeStoredBands(bytes.data(), bytes.size());
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 2u);
  EXPECT_EQ((*decoded)[1].cx, 321u);
  EXPECT_EQ((*decoded)[1].cxIdeal, 222u);
  EXPECT_EQ((*decoded)[1].fMask, UINT(RBBIM_STYLE | RBBIM_SIZE | RBBIM_IDEALSIZE));
  EXPECT_FALSE(mv::DecodeStoredBands(bytes.data(), 79));
  EXPECT_FALSE(mv::DecodeStoredIds(bytes.data(), 7));
  EXPECT_TRUE(mv::DecodeStoredBands(nullptr, 0));
}

}  // namespace
