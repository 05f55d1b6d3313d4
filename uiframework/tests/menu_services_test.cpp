// Menu sounds on their worker, the menu glyph strip and mouse-leave polling.
#include "uiframework/mvs_menu_services.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/base/clock.h"
#include "platform/base/shared_library.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// The sound state is process-wide: the check runs in a fresh process, where
// no popup has asked for a sound yet. Its exit code names the first failure.
int SoundLifecycle() {
  // Nothing can play: no worker is started and the request is dropped.
  mv::SetMenuSoundPlayer(nullptr);
  MVSMenuSound::Request(MVSMenuSound::kPopup);
  if (MVSMenuSound::HasWorker() || MVSMenuSound::CurrentRequest() != MVSMenuSound::kNoWorker) return 8;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::u16string> played;
  mv::SetMenuSoundPlayer([&](const char16_t* alias) {
    std::lock_guard<std::mutex> guard(lock);
    played.emplace_back(alias);
    changed.notify_all();
  });
  MVSMenuSound::Request(MVSMenuSound::kStop);
  if (MVSMenuSound::HasWorker() || MVSMenuSound::CurrentRequest() != MVSMenuSound::kNoWorker) return 1;
  MVSMenuSound::Request(MVSMenuSound::kPopup);
  if (!MVSMenuSound::HasWorker()) return 2;
  {
    std::unique_lock<std::mutex> guard(lock);
    if (!changed.wait_for(guard, std::chrono::seconds(30), [&] { return !played.empty(); })) return 3;
    if (played.front() != u"MenuPopup") return 4;
  }
  MVSMenuSound::Request(MVSMenuSound::kStop);
  if (MVSMenuSound::HasWorker()) return 5;
  MVSMenuSound::Request(MVSMenuSound::kCommand);
  if (MVSMenuSound::HasWorker()) return 6;  // never started again after a stop
  if (MVSMenuSound::CurrentRequest() != MVSMenuSound::kCommand) return 7;
  mv::SetMenuSoundPlayer(nullptr);
  return 0;
}

TEST(MenuSoundDeathTest, WorkerStartsOnFirstRequestAndStopsForGood) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(SoundLifecycle()), ::testing::ExitedWithCode(0), "");
}

// The desktop player goes through the sound library's context: a popup
// plays "menu-popup", a command "menu-click"; without the library there is
// no player.
TEST(MenuSoundPlayer, PlaysTheDesktopsEventSoundsThroughTheSoundLibrary) {
  EXPECT_FALSE(mv::MakeDesktopMenuSoundPlayer("libno-such-sound-library.so.0"));
  std::function<void(const char16_t*)> player = mv::MakeDesktopMenuSoundPlayer(MV_FAKE_SOUND_LIBRARY);
  ASSERT_TRUE(player);
  auto library = mv::SharedLibrary::Load(MV_FAKE_SOUND_LIBRARY);
  ASSERT_TRUE(library.ok());
  auto played = library.value()->Function<const char* (*)()>("fake_sound_played");
  auto contexts = library.value()->Function<int (*)()>("fake_sound_contexts");
  ASSERT_TRUE(played.ok() && contexts.ok());
  EXPECT_EQ(contexts.value()(), 1);
  player(u"MenuPopup");
  player(u"MenuCommand");
  EXPECT_EQ(std::string(played.value()()), "menu-popup\nmenu-click\n");
  player = nullptr;
  EXPECT_EQ(contexts.value()(), 0) << "the context goes with the player";
}

TEST(MenuGlyphs, DrawsTheBuiltInGlyphsTransparently) {
  mvtest::ResetAll();
  ASSERT_TRUE(MVSMenuGlyphs::Load());
  std::uint8_t* bits = nullptr;
  HBITMAP target = mv::CreateTopDownDib32(20, 20, &bits);
  ASSERT_NE(target, nullptr);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.GetSafeHdc(), target);
  const RECT all{0, 0, 20, 20};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc.GetSafeHdc(), &all, white);
  DeleteObject(white);

  ASSERT_TRUE(MVSMenuGlyphs::Draw(&dc, MVSMenuGlyphs::kDown, POINT{5, 5}));
  // Row 3 of the down triangle is ink from column 1 to 7; row 0 is empty.
  EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 5 + 4, 5 + 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 5 + 4, 5 + 0), RGB(255, 255, 255)) << "magenta is transparent";
  EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 4, 4), RGB(255, 255, 255));

  ASSERT_TRUE(MVSMenuGlyphs::Draw(&dc, MVSMenuGlyphs::kDown + 1, POINT{5, 5}));
  EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 5 + 4, 5 + 3), RGB(128, 128, 128)) << "the odd glyph is the grey form";
  SelectObject(dc.GetSafeHdc(), old);
  DeleteDC(dc.Detach());
  DeleteObject(target);
  MVSMenuGlyphs::Release();
}

class MouseLeave : public ::testing::Test {
 protected:
  void SetUp() override { mvtest::ResetAll(); }
  void TearDown() override { mvtest::ResetAll(); }
  mv::FakeClock m_clock;
  mv::ScopedClock m_scope{m_clock};
};

TEST_F(MouseLeave, PollsWithTheFlagsAsTimerIdAndPostsOnce) {
  static int leaves = 0;
  leaves = 0;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"LeaveProbe";
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_MOUSELEAVE) ++leaves;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  };
  ASSERT_TRUE(RegisterClassExW(&wc));
  HWND window = CreateWindowExW(0, u"LeaveProbe", u"", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  mv::input::MoveTo(50, 50);
  mv::PumpMessages();

  TRACKMOUSEEVENT request{};
  request.cbSize = 15;
  request.dwFlags = TME_LEAVE;
  request.hwndTrack = window;
  EXPECT_FALSE(TrackMouseLeave(&request)) << "too small a structure";
  request.cbSize = sizeof(request);
  request.hwndTrack = nullptr;
  EXPECT_FALSE(TrackMouseLeave(&request));
  request.hwndTrack = window;
  ASSERT_TRUE(TrackMouseLeave(&request));

  m_clock.Advance(250);
  mv::PumpMessages();
  EXPECT_EQ(leaves, 0) << "the cursor is still inside";
  mv::input::MoveTo(300, 300);
  m_clock.Advance(100);
  mv::PumpMessages();
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(KillTimer(window, TME_LEAVE)) << "timer 2 (the flags) was the poll and is gone";
  m_clock.Advance(500);
  mv::PumpMessages();
  EXPECT_EQ(leaves, 1);
  DestroyWindow(window);
}

}  // namespace
