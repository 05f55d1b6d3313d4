// File Open as the running program shows it: the dialog's preview pane shows
// the stored picture of the drawing selected in its list, and the state the
// user leaves the "Show preview" box in is the one the next File Open starts
// with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/preferences.h"
#include "app/tests/program_window.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/user/headless.h"

namespace {

// What the test does once the Open dialog runs its own loop: a message
// posted to this window before the dialog opens reaches it from there.
std::function<void(HWND dialog)>& OpenDialogProbe() {
  static std::function<void(HWND)> probe;
  return probe;
}

LRESULT OpenDialogProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (HWND dialog = FindWindowW(WC_DIALOG, u"Open"); dialog && OpenDialogProbe()) OpenDialogProbe()(dialog);
  return 0;
}

class OpenPreviewWindow : public mv::apptest::ProgramWindow {
 protected:
  // Runs File Open from the menu with `probe` acting in the dialog.
  void OpenFileWith(std::function<void(HWND)> probe) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OpenDialogProbeProc;
    wc.lpszClassName = u"OpenDialogProbe";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"OpenDialogProbe", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    OpenDialogProbe() = std::move(probe);
    PostMessageW(window, WM_APP, 0, 0);
    ChooseMenuCommand(ID_FILE_OPEN);
    OpenDialogProbe() = nullptr;
    DestroyWindow(window);
  }
  // Clicks the list line `name` of the dialog.
  void ClickListLine(HWND dialog, const char16_t* name) {
    HWND list = GetDlgItem(dialog, kFileList);
    const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_GE(index, 0) << "the folder lists the drawing";
    RECT line;
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&line));
    POINT at{(line.left + line.right) / 2, (line.top + line.bottom) / 2};
    ClientToScreen(list, &at);
    mv::input::Click(at.x, at.y);
    mv::PumpMessages();
  }
  static POINT PaneCentre(HWND dialog) {
    HWND pane = GetDlgItem(dialog, kFilePreview);
    RECT client;
    GetClientRect(pane, &client);
    POINT at{client.right / 2, client.bottom / 2};
    ClientToScreen(pane, &at);
    return at;
  }
};

TEST_F(OpenPreviewWindow, PaneShowsTheStoredPictureAndTheBoxStateIsKeptForTheNextOpen) {
  SaveDrawing("plan.mvd", [](CMVDocument& doc, CMVPage&) {
    auto picture = std::make_unique<MVPreviewBitmap>();
    picture->width = 40;
    picture->height = 30;
    for (int i = 0; i < 40 * 30; ++i) picture->pixels.insert(picture->pixels.end(), {0x20, 0xC0, 0x10, 0});
    doc.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewCustom);
    doc.GetDocProps().SetPreviewPicture(std::move(picture));
  });
  StartProgram({"-Embedding"});
  if (HasFatalFailure()) return;
  m_app->Preferences().strOpenDir = mv::Utf8ToUtf16(m_dir.string());
  ASSERT_EQ(m_app->Preferences().PrevievChecked, 1) << "on in a fresh profile";

  struct {
    bool boxOn = false;
    COLORREF shown = 0, afterOff = 0;
    bool pictureAfterOff = true;
  } first;
  OpenFileWith([&](HWND dialog) {
    first.boxOn = IsDlgButtonChecked(dialog, kFilePreviewCheck) == BST_CHECKED;
    ClickListLine(dialog, u"plan.mvd");
    const POINT centre = PaneCentre(dialog);
    first.shown = mv::ScreenPixel(centre.x, centre.y);
    // The box's mnemonic turns the preview off; the picture goes at once.
    mv::input::KeyDown(VK_MENU);
    mv::input::Key('P');
    mv::input::KeyUp(VK_MENU);
    mv::PumpMessages();
    first.pictureAfterOff = SendDlgItemMessageW(dialog, kFilePreview, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    first.afterOff = mv::ScreenPixel(centre.x, centre.y + 20);
    mv::input::Key(VK_RETURN);
  });
  EXPECT_TRUE(first.boxOn);
  EXPECT_EQ(first.shown, RGB(0x10, 0xC0, 0x20)) << "the drawing's stored picture";
  EXPECT_FALSE(first.pictureAfterOff);
  EXPECT_EQ(first.afterOff, GetSysColor(COLOR_BTNFACE));
  ASSERT_EQ(m_app->Documents().size(), 1u) << "OK opened the drawing";
  EXPECT_EQ(m_app->Preferences().PrevievChecked, 0);

  // The next File Open starts with the box off and shows nothing; turning it
  // on and cancelling keeps the stored state.
  struct {
    bool boxOn = true;
    bool picture = true;
  } second;
  OpenFileWith([&](HWND dialog) {
    second.boxOn = IsDlgButtonChecked(dialog, kFilePreviewCheck) == BST_CHECKED;
    ClickListLine(dialog, u"plan.mvd");
    second.picture = SendDlgItemMessageW(dialog, kFilePreview, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    mv::input::KeyDown(VK_MENU);
    mv::input::Key('P');
    mv::input::KeyUp(VK_MENU);
    mv::input::Key(VK_ESCAPE);
  });
  EXPECT_FALSE(second.boxOn);
  EXPECT_FALSE(second.picture);
  EXPECT_EQ(m_app->Preferences().PrevievChecked, 0);
}

}  // namespace
