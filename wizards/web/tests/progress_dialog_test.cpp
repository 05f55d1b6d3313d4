// The crawl's progress dialog on the crawling thread: counts posted from
// other threads show when it pumps, and Cancel reaches the collector once.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "wizards/web/progress_dialog.h"

namespace mv::wizards::web {
namespace {

class CancelCounter : public CancelListener {
 public:
  void Cancel() override { ++calls; }
  int calls = 0;
};

std::u16string Text(HWND dialog, int id) {
  char16_t buffer[64] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), buffer, 64);
  return buffer;
}

TEST(ProgressDialogTest, ShowsCountsAndForwardsCancel) {
  mv::ResetWindowSystem();
  InitCommonControls();
  ProgressDlg progress;
  CancelCounter collector;
  progress.Start();
  progress.SetCancelListener(&collector);
  HWND dialog = progress.Window();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, kProgressText), u"0/0");

  std::thread sensors([&] {
    for (int i = 0; i < 4; ++i) progress.Found();
    progress.Done();
  });
  sensors.join();
  progress.Pump();
  EXPECT_EQ(Text(dialog, kProgressText), u"1 / 4");
  EXPECT_EQ(::SendDlgItemMessageW(dialog, kProgressBar, PBM_GETPOS, 0, 0), 25);
  // The percentage never goes back when more is found.
  progress.Found();
  progress.Pump();
  EXPECT_EQ(progress.Percent(), 25);

  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  progress.Pump();
  EXPECT_EQ(collector.calls, 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL)));
  // After Cancel nothing more is shown.
  progress.Done();
  progress.Pump();
  EXPECT_EQ(Text(dialog, kProgressText), u"1 / 5");

  progress.End();
  EXPECT_EQ(progress.Window(), nullptr);
  EXPECT_FALSE(::IsWindow(dialog));
  mv::ResetWindowSystem();
}

}  // namespace
}  // namespace mv::wizards::web
