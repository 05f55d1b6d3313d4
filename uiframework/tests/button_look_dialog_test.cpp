// The button appearance dialog and the button image editor driven by
// scripted input while they run modally: a button switched to text only with
// an edited text and back to its image; a new user image drawn pixel by
// pixel, kept in the user strip and shown by the button; Cancel in either
// dialog changing nothing; reference pictures of both dialogs.
#include "uiframework/mvs_button_look_dialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/message_box.h"
#include "platform/gdi/dib32.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_resources.h"
#include "uiframework/mvs_image_editor_dialog.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

using namespace mv::customize;

// Steps run one after another from a timer inside the running modal loops.
std::vector<std::function<void()>> g_lookSteps;
bool g_lookStepArmed = false;

void RunNextLookStep(HWND, UINT, UINT_PTR id, DWORD);

// A step that opens a nested modal dialog arms the next step just before.
void ArmNextLookStep() {
  if (g_lookStepArmed || g_lookSteps.empty()) return;
  g_lookStepArmed = true;
  SetTimer(nullptr, 0, 1, RunNextLookStep);
}

void RunNextLookStep(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_lookStepArmed = false;
  if (g_lookSteps.empty()) return;
  auto step = std::move(g_lookSteps.front());
  g_lookSteps.erase(g_lookSteps.begin());
  step();
  ArmNextLookStep();
}

HWND DialogTitled(const char16_t* caption) { return FindWindowW(nullptr, caption); }

POINT CenterOf(HWND control) {
  RECT rect{};
  ::GetClientRect(control, &rect);
  POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ::ClientToScreen(control, &p);
  return p;
}

void ClickControl(HWND dialog, int id) {
  const POINT p = CenterOf(::GetDlgItem(dialog, id));
  mv::input::Click(p.x, p.y);
  mv::PumpMessages();
}

void ClickAt(HWND window, POINT client) {
  ::ClientToScreen(window, &client);
  mv::input::Click(client.x, client.y);
  mv::PumpMessages();
}

void DragIn(HWND window, POINT from, POINT to) {
  ::ClientToScreen(window, &from);
  ::ClientToScreen(window, &to);
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  mv::input::MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
  mv::input::MoveTo(to.x, to.y);
  mv::input::Release();
  mv::PumpMessages();
}

COLORREF StripPixel(const CMVSImageStrip& strip, int image, int x, int y) {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, strip.GetBitmap());
  const COLORREF color = GetPixel(memory, image * strip.GetImageSize().cx + x, y);
  SelectObject(memory, old);
  DeleteDC(memory);
  return color;
}

class ButtonLook : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(mv::RegisterCustomizeResources().ok());
    mv::RegisterResourcesWithUser(nullptr);
    mv::SetScreenSize(640, 480);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      boxes.push_back(CString(request.text.c_str()));
      return IDOK;
    });
    g_lookSteps.clear();
    frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr);
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(bar.Create(&frame));
    ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
    frame.RecalcLayout();
    // A user strip of one image, face-coloured.
    userStrip.SetImageSize({16, 15});
    ASSERT_EQ(userStrip.AddImages(FaceBitmap()), 0);
    CMVSToolBar::userImages = &userStrip;
    mv::PumpMessages();
  }
  void TearDown() override {
    CMVSToolBar::userImages = nullptr;
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
    mv::SetMessageBoxAnswerer(nullptr);
    g_lookSteps.clear();
    mvtest::ResetAll();
  }
  HBITMAP FaceBitmap() {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 15);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 16, 15};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    SelectObject(memory, old);
    DeleteDC(memory);
    ownedBitmaps.push_back(bitmap);
    return bitmap;
  }
  // Runs the dialog on a button of the bar with the steps queued.
  INT_PTR RunDialog(CMVSToolbarButton* button) {
    g_lookStepArmed = false;
    ArmNextLookStep();
    CMVSButtonLookDialog dialog(button, &userStrip, &bar);
    return dialog.DoModal();
  }

  CWinApp app{u"Test"};
  CFrameWnd frame;
  CMVSToolBar bar;
  CMVSImageStrip userStrip;
  std::vector<HBITMAP> ownedBitmaps;
  std::vector<CString> boxes;

 public:
  ~ButtonLook() override {
    for (HBITMAP bitmap : ownedBitmaps) DeleteObject(bitmap);
  }
};

TEST_F(ButtonLook, TextOnlyWithAnEditedTextAndBackToTheImage) {
  CMVSToolbarButton* open = bar.GetButton(0);
  open->text = u"Open\tCtrl+O";
  ASSERT_TRUE(open->showImage);
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ASSERT_NE(dialog, nullptr);
        char16_t text[64] = {};
        ::GetDlgItemTextW(dialog, kLookText, text, 64);
        EXPECT_EQ(CString(text), CString(u"Open")) << "the shortcut is kept aside";
        EXPECT_EQ(::IsDlgButtonChecked(dialog, kLookImageOnly), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, kLookDefaultImage), BST_CHECKED);
        ClickControl(dialog, kLookTextOnly);
        // An empty text is refused and the dialog stays.
        ::SetDlgItemTextW(dialog, kLookText, u"");
        ClickControl(dialog, IDOK);
        EXPECT_TRUE(::IsWindow(dialog));
        ::SetDlgItemTextW(dialog, kLookText, u"Open it");
        ClickControl(dialog, IDOK);
      },
  };
  ASSERT_EQ(RunDialog(open), IDOK);
  EXPECT_EQ(boxes, std::vector<CString>{u"A text must be entered."});
  EXPECT_FALSE(open->showImage);
  EXPECT_TRUE(open->showText);
  EXPECT_EQ(open->text, CString(u"Open it\tCtrl+O"));

  // And back to the image alone, through the bar's customize command.
  g_lookSteps = {[] {
    HWND dialog = DialogTitled(u"Button Appearance");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(dialog, kLookTextOnly), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(dialog, kLookGrid))) << "text only: no image to pick";
    ClickControl(dialog, kLookImageOnly);
    ClickControl(dialog, IDOK);
  }};
  ASSERT_EQ(RunDialog(open), IDOK);
  EXPECT_TRUE(open->showImage);
  EXPECT_FALSE(open->showText);
  EXPECT_EQ(open->EffectiveImage(), 0);

  // Cancel leaves the button as it was.
  g_lookSteps = {[] {
    HWND dialog = DialogTitled(u"Button Appearance");
    ClickControl(dialog, kLookImageAndText);
    ::SetDlgItemTextW(dialog, kLookText, u"Changed");
    ClickControl(dialog, IDCANCEL);
  }};
  ASSERT_EQ(RunDialog(open), IDCANCEL);
  EXPECT_TRUE(open->showImage);
  EXPECT_FALSE(open->showText);
  EXPECT_EQ(open->text, CString(u"Open it\tCtrl+O"));
}

TEST_F(ButtonLook, DrawnImageIsKeptInTheUserStripAndShownByTheButton) {
  CMVSToolbarButton* save = bar.GetButton(1);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  const COLORREF face = StripPixel(userStrip, 0, 0, 0);
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ASSERT_NE(dialog, nullptr);
        ClickControl(dialog, kLookUserImage);
        EXPECT_TRUE(IsWindowEnabled(::GetDlgItem(dialog, kLookNew)));
        EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(dialog, kLookEdit))) << "no image chosen yet";
        ArmNextLookStep();
        ClickControl(dialog, kLookNew);  // the editor runs; the next step draws in it
      },
      [] {
        HWND editor = DialogTitled(u"Edit Button Image");
        ASSERT_NE(editor, nullptr);
        auto* dialog = dynamic_cast<CMVSImageEditorDialog*>(CWnd::FromHandlePermanent(editor));
        ASSERT_NE(dialog, nullptr);
        CMVSPixelCanvas& canvas = dialog->GetCanvas();
        CMVSImagePalette& palette = dialog->GetPalette();
        // Red from the palette, then two pixels with the pencil.
        RECT cell = palette.GetCellRect(13);
        ClickAt(palette.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        EXPECT_EQ(canvas.GetColor(), RGB(255, 0, 0));
        ClickAt(canvas.GetSafeHwnd(), canvas.PixelCenter(2, 3));
        ClickAt(canvas.GetSafeHwnd(), canvas.PixelCenter(15, 14));
        // Blue, and a rectangle from (5, 5) to (8, 9) with the rectangle tool.
        cell = palette.GetCellRect(16);
        ClickAt(palette.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        ClickControl(editor, kCmdEditorRectangle);
        EXPECT_EQ(canvas.GetTool(), kToolRectangle);
        DragIn(canvas.GetSafeHwnd(), canvas.PixelCenter(5, 5), canvas.PixelCenter(8, 9));
        // Picking the red back selects it and returns to the pencil.
        ClickControl(editor, kCmdEditorPick);
        ClickAt(canvas.GetSafeHwnd(), canvas.PixelCenter(2, 3));
        EXPECT_EQ(canvas.GetColor(), RGB(255, 0, 0));
        EXPECT_EQ(canvas.GetTool(), kToolPencil);
        EXPECT_EQ(::IsDlgButtonChecked(editor, kCmdEditorPencil), BST_CHECKED);
        mvtest::ExpectScreenAsBefore("button_image_editor.png");
        ClickControl(editor, IDOK);
      },
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsWindowEnabled(::GetDlgItem(dialog, kLookEdit))) << "the new image is selected";
        mvtest::ExpectScreenAsBefore("button_appearance.png");
        ClickControl(dialog, IDOK);
      },
  };
  ASSERT_EQ(RunDialog(save), IDOK);
  ASSERT_EQ(userStrip.GetCount(), 2);
  EXPECT_TRUE(save->userImage);
  EXPECT_EQ(save->EffectiveImage(), 1);

  struct Pixel {
    int x, y;
    COLORREF want;
  };
  const Pixel kPixels[] = {
      {2, 3, red},   {15, 14, red},                                   // pencil
      {5, 5, blue},  {8, 5, blue},   {5, 9, blue}, {8, 9, blue},      // the outline covers both end pixels
      {6, 7, face},  {9, 9, face},   {5, 10, face},                   // hollow, and no further
      {0, 0, face},  {3, 3, face},
  };
  for (const Pixel& p : kPixels) {
    EXPECT_EQ(StripPixel(userStrip, 1, p.x, p.y), p.want) << p.x << "," << p.y;
  }
  // The bar draws the button from the user strip.
  bar.AdjustLayout();
  bar.Invalidate();
  mv::PumpMessages();
  HDC dc = GetDC(bar.GetSafeHwnd());
  const CRect rect = save->rect;
  const int left = rect.left + (rect.Width() - 16) / 2, top = rect.top + (rect.Height() - 15) / 2;
  int reds = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) reds += GetPixel(dc, left + x, top + y) == red ? 1 : 0;
  ReleaseDC(bar.GetSafeHwnd(), dc);
  EXPECT_EQ(reds, 2) << "the two red pixels show on the button";
}

// A picture of `width` x `height` in `color`, with its top-left pixel in `corner`.
HBITMAP SolidPicture(int width, int height, COLORREF color, COLORREF corner) {
  HBITMAP bitmap = mv::CreateTopDownDib32(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetPixel(dc, 0, 0, corner);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF color = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return color;
}

TEST_F(ButtonLook, EditorPastesClipboardPicturesAndCopiesItsImage) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 160, 0);
  HBITMAP small = SolidPicture(6, 4, blue, blue);
  ASSERT_TRUE(mv::PutBitmapOnClipboard(small, frame.GetSafeHwnd()));
  DeleteObject(small);
  const COLORREF face = StripPixel(userStrip, 0, 0, 0);
  static HBITMAP s_copied = nullptr;
  s_copied = nullptr;
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ASSERT_NE(dialog, nullptr);
        ClickControl(dialog, kLookUserImage);
        ArmNextLookStep();
        ClickControl(dialog, kLookNew);
      },
      [] {
        HWND editor = DialogTitled(u"Edit Button Image");
        ASSERT_NE(editor, nullptr);
        auto* dialog = dynamic_cast<CMVSImageEditorDialog*>(CWnd::FromHandlePermanent(editor));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(IsWindowEnabled(::GetDlgItem(editor, kCmdEditorPaste))) << "the clipboard holds a picture";
        // The smaller picture comes centred on a clean face.
        ClickControl(editor, kCmdEditorPaste);
        // A red pixel with the pencil, then the whole image copied.
        CMVSPixelCanvas& canvas = dialog->GetCanvas();
        const RECT cell = dialog->GetPalette().GetCellRect(13);
        ClickAt(dialog->GetPalette().GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        ClickAt(canvas.GetSafeHwnd(), canvas.PixelCenter(0, 0));
        ::OpenClipboard(editor);
        ::EmptyClipboard();
        ::CloseClipboard();
        ClickControl(editor, kCmdEditorCopy);
        s_copied = mv::BitmapFromClipboard(editor);
        ClickControl(editor, IDOK);
      },
      [] { ClickControl(DialogTitled(u"Button Appearance"), IDOK); },
  };
  ASSERT_EQ(RunDialog(bar.GetButton(1)), IDOK);
  ASSERT_EQ(userStrip.GetCount(), 2);
  struct Pixel {
    int x, y;
    COLORREF want;
  };
  // 16 x 15 image: the 6 x 4 picture lands at (5, 5).
  const Pixel kPasted[] = {{5, 5, blue}, {10, 8, blue}, {4, 5, face}, {11, 8, face}, {5, 9, face}, {0, 0, red}};
  for (const Pixel& p : kPasted) EXPECT_EQ(StripPixel(userStrip, 1, p.x, p.y), p.want) << p.x << "," << p.y;
  ASSERT_NE(s_copied, nullptr) << "Copy put the image on the clipboard";
  BITMAP info{};
  GetObjectW(s_copied, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 15);
  for (const Pixel& p : kPasted) EXPECT_EQ(PixelOf(s_copied, p.x, p.y), p.want) << p.x << "," << p.y;
  DeleteObject(s_copied);

  // A larger picture keeps its top-left part.
  HBITMAP large = SolidPicture(40, 30, green, red);
  ASSERT_TRUE(mv::PutBitmapOnClipboard(large, frame.GetSafeHwnd()));
  DeleteObject(large);
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ClickControl(dialog, kLookUserImage);
        ArmNextLookStep();
        ClickControl(dialog, kLookNew);
      },
      [] {
        HWND editor = DialogTitled(u"Edit Button Image");
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(IsWindowEnabled(::GetDlgItem(editor, kCmdEditorPaste)));
        ClickControl(editor, kCmdEditorPaste);
        ClickControl(editor, IDOK);
      },
      [] { ClickControl(DialogTitled(u"Button Appearance"), IDOK); },
  };
  ASSERT_EQ(RunDialog(bar.GetButton(1)), IDOK);
  ASSERT_EQ(userStrip.GetCount(), 3);
  const Pixel kCut[] = {{0, 0, red}, {1, 0, green}, {15, 14, green}, {8, 7, green}};
  for (const Pixel& p : kCut) EXPECT_EQ(StripPixel(userStrip, 2, p.x, p.y), p.want) << p.x << "," << p.y;

  // Nothing on the clipboard: Paste is off, and a paste that comes anyway
  // says so and leaves the image alone.
  ::OpenClipboard(frame.GetSafeHwnd());
  ::EmptyClipboard();
  ::CloseClipboard();
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ClickControl(dialog, kLookUserImage);
        ArmNextLookStep();
        ClickControl(dialog, kLookNew);
      },
      [] {
        HWND editor = DialogTitled(u"Edit Button Image");
        EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(editor, kCmdEditorPaste)));
        ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kCmdEditorPaste, BN_CLICKED), 0);
        ClickControl(editor, IDOK);
      },
      [] { ClickControl(DialogTitled(u"Button Appearance"), IDOK); },
  };
  boxes.clear();
  ASSERT_EQ(RunDialog(bar.GetButton(1)), IDOK);
  EXPECT_EQ(boxes, std::vector<CString>{u"The clipboard holds no picture that can be pasted."});
  ASSERT_EQ(userStrip.GetCount(), 4);
  EXPECT_EQ(StripPixel(userStrip, 3, 0, 0), face);
  EXPECT_EQ(StripPixel(userStrip, 3, 8, 7), face);
}

TEST_F(ButtonLook, CancelInTheEditorChangesNothing) {
  CMVSToolbarButton* save = bar.GetButton(1);
  const COLORREF face = StripPixel(userStrip, 0, 4, 4);
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ClickControl(dialog, kLookUserImage);
        auto* look = dynamic_cast<CMVSButtonLookDialog*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_TRUE(look->GetGrid().SelectByImage(0));
        ArmNextLookStep();
        ClickControl(dialog, kLookEdit);
      },
      [] {
        HWND editor = DialogTitled(u"Edit Button Image");
        auto* dialog = dynamic_cast<CMVSImageEditorDialog*>(CWnd::FromHandlePermanent(editor));
        ASSERT_NE(dialog, nullptr);
        CMVSPixelCanvas& canvas = dialog->GetCanvas();
        ClickControl(editor, kCmdEditorFill);
        ClickAt(canvas.GetSafeHwnd(), canvas.PixelCenter(4, 4));  // black over the whole image
        ClickControl(editor, IDCANCEL);
      },
      [] { ClickControl(DialogTitled(u"Button Appearance"), IDCANCEL); },
  };
  const BOOL userImageBefore = save->userImage;
  ASSERT_EQ(RunDialog(save), IDCANCEL);
  EXPECT_EQ(StripPixel(userStrip, 0, 4, 4), face);
  EXPECT_EQ(StripPixel(userStrip, 0, 15, 14), face);
  EXPECT_EQ(userStrip.GetCount(), 1);
  EXPECT_EQ(save->userImage, userImageBefore);
}

// On an X display (tools/display_shot.sh): the image editor over the
// appearance dialog, with a few pixels drawn, saved as a screenshot.
class ButtonLookOnDisplay : public ButtonLook {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
    ButtonLook::SetUp();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    ButtonLook::TearDown();
    mv::StopDisplay();
  }
};

TEST_F(ButtonLookOnDisplay, EditorOverTheAppearanceDialog) {
  g_lookSteps = {
      [] {
        HWND dialog = DialogTitled(u"Button Appearance");
        ASSERT_NE(dialog, nullptr);
        ClickControl(dialog, kLookUserImage);
        ArmNextLookStep();
        ClickControl(dialog, kLookNew);
      },
      [] {
        HWND editor = DialogTitled(u"Edit Button Image");
        ASSERT_NE(editor, nullptr);
        auto* dialog = dynamic_cast<CMVSImageEditorDialog*>(CWnd::FromHandlePermanent(editor));
        ASSERT_NE(dialog, nullptr);
        CMVSPixelCanvas& canvas = dialog->GetCanvas();
        ClickAt(canvas.GetSafeHwnd(), canvas.PixelCenter(3, 3));
        ClickControl(editor, kCmdEditorEllipse);
        DragIn(canvas.GetSafeHwnd(), canvas.PixelCenter(4, 4), canvas.PixelCenter(12, 11));
        for (int i = 0; i < 20; ++i) {
          mv::PumpMessages();
          ::usleep(25000);
        }
        const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/button_image_editor.png";
        EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
        std::printf("screenshot of the button image editor in %s\n", shot.c_str());
        ClickControl(editor, IDCANCEL);
      },
      [] { ClickControl(DialogTitled(u"Button Appearance"), IDCANCEL); },
  };
  EXPECT_EQ(RunDialog(bar.GetButton(1)), IDCANCEL);
}

}  // namespace
