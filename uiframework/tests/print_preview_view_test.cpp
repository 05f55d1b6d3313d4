// The framework's print preview base: its toolbar on the preview's button
// bar, the page-count button that offers the other view, and the frame's
// status bar showing the page numbers in simple mode for the preview's time.
#include "uiframework/mvs_print_preview_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/user/headless.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

void RegisterPreviewResources() {
  static const std::string kText =
      "strings\n"
      "  16116 \"One Page\"\n"
      "  16117 \"Two Pages\"\n"
      "  58116 \"Print\\nPrint\"\n"
      "end\n"
      "toolbar 16960 16 15\n"
      "  button 58116\n"
      "  button 58115\n"
      "  button 58114\n"
      "  button 58113\n"
      "  button 58117\n"
      "  button 58118\n"
      "  button 58112\n"
      "  button 16959\n"
      "end\n"
      "bitmap 16960 \"preview.png\"\n";
  static const std::vector<std::uint8_t> kStrip = mvtest::MakeStripPng(8);
  static const mv::EmbeddedResourceFile kFiles[] = {{"preview.png", kStrip.data(), kStrip.size()}};
  static const mv::ResourceBundle kBundle{
      "uiframework-preview-test", {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()}, kFiles};
  ASSERT_TRUE(mv::RegisterResources(kBundle).ok());
}

// The preview with its printing state set by hand: three pages, no printer.
class TestPreview : public CMVSPrintPreviewView {
 public:
  TestPreview() {
    m_pPreviewInfo = std::make_unique<CPrintInfo>();
    m_pPreviewInfo->SetMinPage(1);
    m_pPreviewInfo->SetMaxPage(3);
    m_pPreviewInfo->m_strPageDesc = u"Page %u\nPages %u-%u\n";
    m_bAutoDelete = TRUE;
  }
};

class PrintPreviewBase : public ::testing::Test {
 protected:
  SIZE m_screenBefore{};
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    RegisterPreviewResources();
    m_screenBefore = mv::GetScreenSize();  // put back afterwards: later suites rely on theirs
    mv::SetScreenSize(1024, 768);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr));
    ASSERT_TRUE(status.Create(&frame));
    const UINT indicators[] = {ID_SEPARATOR};
    status.SetIndicators(indicators, 1);
    frame.RecalcLayout();
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mv::PumpMessages();
    mv::SetScreenSize(m_screenBefore.cx, m_screenBefore.cy);
    mvtest::ResetAll();
  }

  // Opens the preview as the class library does: its button bar, then the view.
  TestPreview* Open() {
    auto* preview = new TestPreview;
    auto* buttons = new mv::PreviewButtonBar(preview);
    if (!buttons->CreateBar(&frame)) return nullptr;
    preview->m_pToolBar = buttons;
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, AFX_IDW_PANE_FIRST))
      return nullptr;
    frame.SetActiveView(preview);
    frame.RecalcLayout();
    return preview;
  }

  // The page-count button after an idle update.
  const CMVSToolbarButton& PageCount(TestPreview& preview) {
    preview.toolBar.OnUpdateCmdUI(&frame, TRUE);
    return *preview.toolBar.GetButton(preview.pageCountIndex);
  }

  CFrameWnd frame;
  CStatusBar status;
};

TEST_F(PrintPreviewBase, ToolbarReplacesTheButtonsAndOffersTheOtherView) {
  TestPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  CMVSToolBar& bar = preview->toolBar;
  ASSERT_TRUE(bar.GetSafeHwnd());
  EXPECT_EQ(bar.GetParent(), preview->m_pToolBar);
  ASSERT_EQ(bar.GetButtonCount(), 7) << "the two-pages placeholder is taken off";
  EXPECT_EQ(bar.CommandToIndex(CMVSPrintPreviewView::kTwoPagesPlaceholder), -1);
  EXPECT_TRUE(bar.GetButton(0)->showText) << "print shows its text beside its image";
  EXPECT_EQ(preview->onePageImage, 3);
  EXPECT_EQ(preview->twoPagesImage, 7);
  CRect place;
  bar.GetWindowRect(&place);
  EXPECT_EQ(preview->m_pToolBar->m_nDefaultHeight, place.Height()) << "the button bar is as tall as the toolbar";
  CRect client;
  frame.GetClientRect(&client);
  EXPECT_EQ(place.Width(), client.Width());

  // One page shown: the button offers two, with the two-pages picture.
  EXPECT_EQ(preview->GetPagesShown(), 1u);
  const CMVSToolbarButton& count = PageCount(*preview);
  EXPECT_EQ(std::u16string(count.text.GetString()), u"Two Pages");
  EXPECT_EQ(count.imageIndex, preview->twoPagesImage);
  EXPECT_FALSE(count.style & TBBS_DISABLED);

  preview->SendMessage(WM_COMMAND, ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_EQ(std::u16string(PageCount(*preview).text.GetString()), u"One Page");
  EXPECT_EQ(PageCount(*preview).imageIndex, preview->onePageImage);

  preview->SetZoomState(CPreviewView::ZOOM_IN, 1, CPoint(0, 0));
  EXPECT_TRUE(PageCount(*preview).style & TBBS_DISABLED) << "no page count change while zoomed";
  EXPECT_EQ(std::u16string(PageCount(*preview).text.GetString()), u"One Page")
      << "zoomed in, the button names the view zooming out returns to";
  preview->DestroyWindow();
}

TEST_F(PrintPreviewBase, StatusBarShowsPageNumbersInSimpleModeAndComesBack) {
  ASSERT_FALSE(status.IsSimple());
  TestPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(status.IsSimple());
  preview->SetCurrentPage(2, TRUE);
  EXPECT_EQ(std::u16string(status.GetSimpleText().GetString()), u"Page 2");
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(std::u16string(status.GetSimpleText().GetString()), u"Pages 2-3");

  preview->DestroyWindow();
  EXPECT_FALSE(status.IsSimple()) << "closing the preview restores the bar's mode";
}

}  // namespace
