// Buttons of a bar of large pictures and the bar's pages: their stored
// forms across state versions, the bar they belong to, their sizes, and a
// picture of them drawn in their states.
#include "uiframework/mvs_outlook_button.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

class OutlookButton : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
  }
  void TearDown() override {
    MVSStateVersion::major = 4;
    MVSStateVersion::minor = 72;
    mvtest::ResetAll();
  }
  // Two buttons written and read back through their class records, with the
  // state version set to (major, minor) on both sides.
  static void RoundTrip(int major, int minor, CMVSOutlookButton& first, CMVSOutlookButton& second,
                        std::unique_ptr<CMVSOutlookButton>& readFirst, std::unique_ptr<CMVSOutlookButton>& readSecond,
                        ULONGLONG* length) {
    MVSStateVersion::major = major;
    MVSStateVersion::minor = minor;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteObject(&first);
      ar.WriteObject(&second);
    }
    *length = file.GetLength();
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    readFirst.reset(dynamic_cast<CMVSOutlookButton*>(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarButton))));
    readSecond.reset(dynamic_cast<CMVSOutlookButton*>(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarButton))));
  }
};

TEST_F(OutlookButton, PageIdIsStoredOnlyFromVersionFourSeventyOne) {
  // The two parts of the version are compared each on its own.
  struct Case {
    int major, minor;
    bool pageStored;
  } const cases[] = {{4, 71, true}, {4, 74, true}, {5, 72, true}, {4, 70, false}, {5, 70, false}, {3, 74, false}};
  ULONGLONG newLength = 0, oldLength = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    CMVSOutlookButton first(900, 2, u"Inbox"), second(901, 3, u"Calendar");
    first.pageId = 7;
    second.pageId = 0xFFFFFFFE;
    std::unique_ptr<CMVSOutlookButton> a, b;
    ULONGLONG length = 0;
    RoundTrip(c.major, c.minor, first, second, a, b, &length);
    ASSERT_NE(a, nullptr) << "created by its class name";
    ASSERT_NE(b, nullptr) << "the second record starts where the first ends";
    EXPECT_EQ(a->command, 900u);
    EXPECT_EQ(a->text, CString(u"Inbox"));
    EXPECT_EQ(b->command, 901u);
    EXPECT_EQ(b->text, CString(u"Calendar"));
    EXPECT_EQ(b->imageIndex, 3);
    EXPECT_EQ(a->pageId, c.pageStored ? 7u : 0u);
    EXPECT_EQ(b->pageId, c.pageStored ? 0xFFFFFFFEu : 0u);
    (c.pageStored ? newLength : oldLength) = length;
  }
  EXPECT_EQ(newLength, oldLength + 8) << "four bytes of page id per button";
}

TEST_F(OutlookButton, OldRecordLoadsWithPageZero) {
  // A record written before page ids existed is read by a newer program
  // that has just loaded an old state.
  MVSStateVersion::major = 4;
  MVSStateVersion::minor = 70;
  CMVSToolbarButton plain(905, 1, u"Notes");
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    plain.Serialize(ar);
  }
  file.SeekToBegin();
  CMVSOutlookButton loaded;
  loaded.pageId = 12;
  CArchive ar(&file, CArchive::load);
  loaded.Serialize(ar);
  EXPECT_EQ(loaded.command, 905u);
  EXPECT_EQ(loaded.pageId, 0u);
}

TEST_F(OutlookButton, ImagesStayOutOfTheCommandMapAndBelongOnlyToItsBar) {
  CMVSOutlookButton button(910, 4, u"Tasks");
  EXPECT_EQ(button.imageIndex, 4);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(910, FALSE), -1);
  button.AssignImage(-1);
  EXPECT_EQ(button.imageIndex, -1) << "-1 is stored too, not looked up";

  CMVSOutlookBar outlookBar;
  CMVSToolBar plainBar;
  EXPECT_TRUE(button.CanDropOnBar(&outlookBar));
  EXPECT_FALSE(button.CanDropOnBar(&plainBar));
  button.AttachToParent(&outlookBar);
  EXPECT_EQ(button.owningBar, &outlookBar);
  button.AttachToParent(&plainBar);
  EXPECT_EQ(button.owningBar, nullptr);
}

TEST_F(OutlookButton, PageStoresIdAndNameAndForgetsItsWindow) {
  CMVSOutlookBarPage page;
  page.pageId = 3;
  page.name = u"Favourites";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&page);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CMVSOutlookBarPage> loaded(
      dynamic_cast<CMVSOutlookBarPage*>(ar.ReadObject(RUNTIME_CLASS(CMVSOutlookBarPage))));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->pageId, 3u);
  EXPECT_EQ(loaded->name, CString(u"Favourites"));
  EXPECT_EQ(loaded->pageWindow, nullptr);

  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Pages", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CMVSButton window;  // any child window serves as the page
  ASSERT_TRUE(window.Create(u"Page", WS_VISIBLE, CRect(0, 0, 50, 50), &frame, 5));
  {
    CMVSOutlookBarPage shown;
    shown.pageWindow = &window;
    ASSERT_TRUE(shown.captionButton.Create(u"Caption", WS_VISIBLE, CRect(0, 60, 100, 80), &frame, 6));
    HWND caption = shown.captionButton.GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(caption));
    // Out of scope: the caption button goes, the page window is hidden.
  }
  EXPECT_FALSE(window.IsWindowVisible());
  EXPECT_EQ(::GetDlgItem(frame.m_hWnd, 6), nullptr);
  frame.DestroyWindow();
}

TEST_F(OutlookButton, SizeFollowsTheBarsOrientation) {
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  ::SelectObject(dc.GetSafeHdc(), GetStockObject(DEFAULT_GUI_FONT));
  auto extent = [&](const char16_t* text) {
    SIZE size{};
    GetTextExtentPoint32W(dc.GetSafeHdc(), text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
    return size;
  };
  const SIZE d{40, 36};

  // Horizontal: the picture's cell plus the longest word beside it.
  CMVSOutlookButton wide(920, 0, u"Go Elsewhere");
  SIZE size = wide.ComputeSize(&dc, d, TRUE);
  EXPECT_EQ(size.cx, d.cx + extent(u"Elsewhere").cx + 10);
  EXPECT_EQ(size.cy, 2 * extent(u"Go").cy) << "a word a line, lower than the default height";
  EXPECT_TRUE(wide.textOnOneLine);
  wide.minHeight = 30;
  EXPECT_EQ(wide.ComputeSize(&dc, d, TRUE).cy, 30);

  // Vertical: a short label keeps to one line under the picture.
  CMVSOutlookButton shortLabel(921, 0, u"Mail");
  size = shortLabel.ComputeSize(&dc, d, FALSE);
  EXPECT_EQ(size.cx, extent(u"Mail").cx);
  EXPECT_EQ(size.cy, d.cy + extent(u"Mail").cy + 10);
  EXPECT_TRUE(shortLabel.textOnOneLine);
  shortLabel.minWidth = 60;
  EXPECT_EQ(shortLabel.ComputeSize(&dc, d, FALSE).cx, 60);

  // A word wider than the button: cut to the default width, not one line.
  CMVSOutlookButton longWord(922, 0, u"Correspondence");
  ASSERT_GT(extent(u"Correspondence").cx, d.cx);
  size = longWord.ComputeSize(&dc, d, FALSE);
  EXPECT_EQ(size.cx, d.cx);
  EXPECT_FALSE(longWord.textOnOneLine);

  // A hidden label measures nothing.
  CMVSOutlookButton hidden(923, 0, u"Hidden label");
  hidden.showText = FALSE;
  EXPECT_EQ(CSize(hidden.ComputeSize(&dc, d, FALSE)), CSize(0, d.cy + 10));
  EXPECT_EQ(CSize(hidden.ComputeSize(&dc, d, TRUE)), CSize(d.cx + 10, 0));
  DeleteDC(dc.Detach());
}

TEST_F(OutlookButton, DrawsPictureOverLabelInItsStates) {
  const SIZE before = mv::GetScreenSize();
  mv::SetScreenSize(400, 150);
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Outlook", WS_POPUP | WS_VISIBLE, 0, 0, 400, 150, nullptr, nullptr));
  mv::PumpMessages();
  CMVSImageStrip strip;
  ASSERT_TRUE(strip.Load(mvtest::kToolbarId));
  CMVSOutlookBar bar;
  bar.darkenOnHighlight = TRUE;
  bar.textColor = RGB(0, 0, 128);
  const MVSUiData& ui = MVSUiData::Instance();

  CDC dc;
  dc.Attach(::GetDC(frame.m_hWnd));
  ::SelectObject(dc.GetSafeHdc(), GetStockObject(DEFAULT_GUI_FONT));
  RECT all{0, 0, 400, 150};
  FillRect(dc.GetSafeHdc(), &all, ui.buttonFaceBrush);
  MVSImageDrawState state;
  ASSERT_TRUE(strip.PrepareDraw(state));
  struct Look {
    const char16_t* label;
    UINT style;
    BOOL highlighted;
  } const looks[] = {{u"Plain", 0, FALSE},
                     {u"Hot", 0, TRUE},
                     {u"Pressed", TBBS_PRESSED, TRUE},
                     {u"Checked", TBBS_CHECKED, FALSE},
                     {u"Off", TBBS_DISABLED, FALSE},
                     {u"Correspondence", 0, FALSE}};
  // A vertical bar of 64 x 60 buttons.
  int x = 2;
  int index = 0;
  for (const Look& look : looks) {
    CMVSOutlookButton button(930, index++ % 4, look.label);
    button.AttachToParent(&bar);
    button.style = look.style;
    button.ComputeSize(&dc, SIZE{56, 40}, FALSE);
    button.DrawButton(&dc, CRect(x, 2, x + 64, 62), &strip, FALSE, FALSE, look.highlighted, TRUE, TRUE);
    x += 66;
  }
  // A horizontal bar: the label beside the picture; a bar that does not
  // grey disabled labels greys the picture instead.
  bar.greyDisabled = FALSE;
  CMVSOutlookButton beside(931, 1, u"Beside it");
  beside.AttachToParent(&bar);
  beside.ComputeSize(&dc, SIZE{24, 40}, TRUE);
  beside.DrawButton(&dc, CRect(2, 70, 130, 110), &strip, TRUE, FALSE, TRUE, TRUE, TRUE);
  CMVSOutlookButton greyed(932, 2, u"Greyed");
  greyed.AttachToParent(&bar);
  greyed.style = TBBS_DISABLED;
  greyed.ComputeSize(&dc, SIZE{24, 40}, TRUE);
  greyed.DrawButton(&dc, CRect(140, 70, 260, 110), &strip, TRUE, FALSE, FALSE, TRUE, TRUE);
  strip.EndDraw(state);

  // The hot button's picture area is darkened to 85 %.
  const COLORREF face = ui.buttonFaceColor;
  const COLORREF darker = RGB(GetRValue(face) * 85 / 100, GetGValue(face) * 85 / 100, GetBValue(face) * 85 / 100);
  const int hotImageLeft = 68 + (64 - 16) / 2;
  const COLORREF shaded = GetPixel(dc.GetSafeHdc(), hotImageLeft - 1, 2 + 5 + 1);
  EXPECT_NEAR(GetRValue(shaded), GetRValue(darker), 1);
  EXPECT_NEAR(GetGValue(shaded), GetGValue(darker), 1);
  EXPECT_NEAR(GetBValue(shaded), GetBValue(darker), 1);
  EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 2 + (64 - 16) / 2 - 1, 2 + 5 + 1) & 0xFFFFFF, face) << "not when cold";
  ::ReleaseDC(frame.m_hWnd, dc.Detach());
  mvtest::ExpectScreenAsBefore("outlook_buttons.png");
  frame.DestroyWindow();
  mv::SetScreenSize(before.cx, before.cy);
}

}  // namespace
