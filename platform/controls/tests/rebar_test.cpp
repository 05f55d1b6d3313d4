#include "platform/controls/rebar.h"

#include <algorithm>
#include <vector>

#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

class Rebar : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    OnParent() = [this](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_NOTIFY) m_notes.push_back(reinterpret_cast<const NMHDR*>(lp)->code);
      return std::nullopt;
    };
    m_rebar = Make(REBARCLASSNAME, RBS_BANDBORDERS, 70, 0, 0, 400, 0);
  }
  // A band holding a fresh child `width` wide at least, 20 high.
  HWND AddBand(UINT id, UINT width, UINT style = 0, UINT cx = 0) {
    HWND child = Make(u"Static", 0, static_cast<int>(id) + 1000, 0, 0, 10, 10);
    REBARBANDINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_SIZE;
    info.fStyle = style;
    info.hwndChild = child;
    info.cxMinChild = width;
    info.cyMinChild = 20;
    info.wID = id;
    info.cx = cx;
    EXPECT_TRUE(SendMessageW(m_rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info)));
    return child;
  }
  RECT BandRect(int index) const {
    RECT r{};
    SendMessageW(m_rebar, RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  std::vector<UINT> Ids() const {
    std::vector<UINT> ids;
    const auto count = SendMessageW(m_rebar, RB_GETBANDCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      REBARBANDINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = RBBIM_ID;
      SendMessageW(m_rebar, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
      ids.push_back(info.wID);
    }
    return ids;
  }
  // Drags band `index`'s gripper by (dx, dy) with the mouse.
  void DragGripper(int index, int dx, int dy) {
    const RECT band = BandRect(index);
    POINT p{band.left + 5, (band.top + band.bottom) / 2};
    ClientToScreen(m_rebar, &p);
    input::MoveTo(p.x, p.y);
    input::Press();
    input::MoveTo(p.x + dx / 2, p.y + dy / 2);
    input::MoveTo(p.x + dx, p.y + dy);
    input::Release();
    PumpMessages();
  }

  HWND m_rebar = nullptr;
  std::vector<UINT> m_notes;
};

TEST_F(Rebar, BandsShareARowUntilABreakOrWantOfRoomAndTheLastTakesTheRest) {
  HWND first = AddBand(1, 100);
  AddBand(2, 80);
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETROWCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETBARHEIGHT, 0, 0), 20);
  EXPECT_EQ(BandRect(1).right, 400) << "the last band of a row runs to the end";
  // The child sits behind its band's gripper, as wide as the band leaves it.
  RECT child{};
  GetWindowRect(first, &child);
  POINT origin{child.left, child.top};
  ScreenToClient(m_rebar, &origin);
  EXPECT_EQ(origin.x, BandRect(0).left + 10);
  EXPECT_EQ(child.right - child.left, BandRect(0).right - BandRect(0).left - 10);

  AddBand(3, 50, RBBS_BREAK);
  AddBand(4, 340);  // cannot fit after the third in 400 pixels
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETROWCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETBARHEIGHT, 0, 0), 3 * 20 + 2 * 2);
  EXPECT_EQ(BandRect(2).top, 22);
  EXPECT_EQ(BandRect(3).top, 44);
  EXPECT_NE(std::count(m_notes.begin(), m_notes.end(), RBN_HEIGHTCHANGE), 0);
}

TEST_F(Rebar, ARowTooNarrowShrinksTheBandsBeforeTheLastToTheirMinimum) {
  AddBand(1, 50, 0, 300);
  AddBand(2, 50, 0, 300);
  AddBand(3, 100);
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETROWCOUNT, 0, 0), 1);
  EXPECT_EQ(BandRect(2).right - BandRect(2).left, 110);
  EXPECT_EQ(BandRect(0).right - BandRect(0).left, 226) << "the first gives what the second cannot";
  EXPECT_EQ(BandRect(1).right - BandRect(1).left, 60);
}

TEST_F(Rebar, DraggingAGripperSidewaysResizesTheBandBeforeIt) {
  AddBand(1, 60, 0, 150);
  AddBand(2, 60);
  m_notes.clear();
  DragGripper(1, -50, 0);
  EXPECT_EQ(BandRect(0).right - BandRect(0).left, 100);
  EXPECT_EQ(BandRect(1).left, 102);
  DragGripper(1, -200, 0);
  EXPECT_EQ(BandRect(0).right - BandRect(0).left, 70) << "never below its minimum";
  EXPECT_EQ(std::count(m_notes.begin(), m_notes.end(), RBN_LAYOUTCHANGED), 2);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Rebar, DraggingAGripperDownMovesTheBandToItsOwnRowAndBackUp) {
  AddBand(1, 60);
  AddBand(2, 60);
  AddBand(3, 60);
  DragGripper(0, 0, 40);
  EXPECT_EQ((Ids()), (std::vector<UINT>{2, 3, 1}));
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETROWCOUNT, 0, 0), 2);
  REBARBANDINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_STYLE;
  SendMessageW(m_rebar, RB_GETBANDINFOW, 2, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(info.fStyle & RBBS_BREAK) << "the moved band starts the new row";
  // Back into the first row, between the two bands there.
  const RECT second = BandRect(1);
  POINT target{(second.left + second.right) / 2 - 20, 10};
  const RECT moved = BandRect(2);
  DragGripper(2, target.x - moved.left - 5, target.y - (moved.top + moved.bottom) / 2);
  EXPECT_EQ((Ids()), (std::vector<UINT>{2, 1, 3}));
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETROWCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETBARHEIGHT, 0, 0), 20);
}

TEST_F(Rebar, BandInfoRoundTripsAndBadRequestsAreRefused) {
  AddBand(7, 40, RBBS_FIXEDSIZE);
  REBARBANDINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_HEADERSIZE | RBBIM_STYLE;
  ASSERT_TRUE(SendMessageW(m_rebar, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.cxMinChild, 40u);
  EXPECT_EQ(info.cxHeader, 4u) << "a fixed band has no gripper";
  info.fMask = RBBIM_IDEALSIZE | RBBIM_CHILDSIZE;
  info.cxIdeal = 123;
  info.cyMinChild = 30;
  ASSERT_TRUE(SendMessageW(m_rebar, RB_SETBANDINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETBARHEIGHT, 0, 0), 30);
  REBARBANDINFOW back{};
  back.cbSize = sizeof back;
  back.fMask = RBBIM_IDEALSIZE;
  SendMessageW(m_rebar, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.cxIdeal, 123u);
  EXPECT_EQ(SendMessageW(m_rebar, RB_IDTOINDEX, 7, 0), 0);
  EXPECT_EQ(SendMessageW(m_rebar, RB_IDTOINDEX, 8, 0), -1);

  EXPECT_FALSE(SendMessageW(m_rebar, RB_GETBANDINFOW, 1, reinterpret_cast<LPARAM>(&back)));
  EXPECT_FALSE(SendMessageW(m_rebar, RB_SETBANDINFOW, 0, 0));
  REBARBANDINFOW tiny{};
  tiny.cbSize = 8;
  EXPECT_FALSE(SendMessageW(m_rebar, RB_INSERTBANDW, 0, reinterpret_cast<LPARAM>(&tiny)));
  EXPECT_FALSE(SendMessageW(m_rebar, RB_MOVEBAND, 0, 1));
  EXPECT_TRUE(SendMessageW(m_rebar, RB_DELETEBAND, 0, 0));
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETBANDCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(m_rebar, RB_GETBARHEIGHT, 0, 0), 0);
}

}  // namespace
}  // namespace mv::testing
