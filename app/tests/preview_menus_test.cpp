// The format toolbar's preview menus: the four style buttons drop menus
// whose items the frame draws as pictures of what they set, in the active
// document's colours.
#include "app/app_preview_menus.h"

#include <gtest/gtest.h>

#include "app/app_texts.h"
#include "app/tests/reference_screen.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_visual_manager.h"

MV_DECLARE_RESOURCES(app);

namespace {

// The program's texts ("No Line", "More Line Weights...") for the items
// that show a text.
class ProgramTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override { return GetAppString(number); }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

// A frame that draws the preview items as the main frame does.
class PreviewFrame : public CFrameWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == ::RegisterWindowMessageW(u"MVSTOOLBAR_DRAWMENUITEM") && lParam != 0)
      return mv::DrawPreviewMenuItem(reinterpret_cast<HDC>(wParam),
                                     *reinterpret_cast<const CMVSToolbarMenuButton*>(lParam),
                                     document.GetIndexDecoder())
                 ? 1
                 : 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  CMVDocument document;
};

TEST(PreviewMenus, StyleButtonsDropMenusDrawnAsPictures) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(400, 420);
  MVSMenuOptions::animationType = 0;
  // The plain look and the bars' standard sizes, whatever ran before.
  CMVSPVisualManager::SetManagerClass(RUNTIME_CLASS(CMVSPVisualManager));
  CMVSToolBar::largeIcons = FALSE;
  CMVSToolBar::SetSizes(SIZE{23, 22}, SIZE{16, 15});
  // The reference shows the buttons without pictures: a program run before
  // leaves its toolbar images loaded.
  CMVSToolBar::ReleaseSharedImages();
  mv::ClearResources();
  ASSERT_TRUE(mv::RegisterResources(MvResources_app()).ok());
  mv::RegisterResourcesWithUser(nullptr);
  ProgramTexts texts;
  mv::SetDialogServices(&texts);
  PreviewFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 420, nullptr, nullptr));
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  const UINT commands[] = {35070, 35090, 35030, 35050, 57600};
  ASSERT_TRUE(bar.SetButtons(commands, 5));
  EXPECT_EQ(mv::AddPreviewMenuButtons(bar), 4);
  struct Row {
    UINT command;
    std::size_t items;
  };
  for (const Row& row : {Row{35070, 11}, Row{35090, 7}, Row{35030, 14}, Row{35050, 9}}) {
    auto* button = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(bar.CommandToIndex(row.command)));
    ASSERT_NE(button, nullptr) << row.command;
    EXPECT_EQ(button->items.size(), row.items) << row.command;
  }
  EXPECT_EQ(dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(4)), nullptr) << "other buttons stay";

  frame.RecalcLayout();
  mv::PumpMessages();
  auto* weights = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(0));
  ASSERT_TRUE(weights->ShowPopup(&bar));
  mv::PumpMessages();
  mv::apptest::ExpectScreenAsBefore("preview_menu_line_weight.png");
  weights->CancelPopup();
  mv::PumpMessages();
  bar.DestroyWindow();
  frame.DestroyWindow();
  CMVSPVisualManager::SetManagerClass(nullptr);
  mv::SetDialogServices(nullptr);
  mv::ClearResources();
}

// Only the four menus' items are drawn by the frame; the others, and every
// item without a device context, draw themselves.
TEST(PreviewMenus, OnlyTheirOwnItemsAreDrawn) {
  CMVDocument document;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP canvas = ::CreateCompatibleBitmap(screen, 120, 20);
  HGDIOBJ old = ::SelectObject(dc, canvas);
  RECT all{0, 0, 120, 20};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  CMVSToolbarMenuButton weight(35080, nullptr, -1, u"28");
  weight.rect = CRect(0, 0, 120, 20);
  EXPECT_TRUE(mv::DrawPreviewMenuItem(dc, weight, document.GetIndexDecoder()));
  // Weight 28 is the item's bar of 15 pixels, across the middle.
  EXPECT_EQ(::GetPixel(dc, 100, 10), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(dc, 100, 1), RGB(255, 255, 255));
  // The first item is the text "No Line", without a bar.
  ProgramTexts texts;
  mv::SetDialogServices(&texts);
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  CMVSToolbarMenuButton none(35071, nullptr, -1, u"No Line");
  none.rect = CRect(0, 0, 120, 20);
  EXPECT_TRUE(mv::DrawPreviewMenuItem(dc, none, document.GetIndexDecoder()));
  int dark = 0;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 20; ++y) {
      const COLORREF pixel = ::GetPixel(dc, x, y);
      dark += GetRValue(pixel) < 128 && GetGValue(pixel) < 128 && GetBValue(pixel) < 128 ? 1 : 0;
    }
  EXPECT_GT(dark, 20) << "the text is drawn";
  EXPECT_NE(::GetPixel(dc, 100, 10), RGB(0, 0, 0)) << "no bar";
  mv::SetDialogServices(nullptr);
  const CMVSToolbarMenuButton other(57600, nullptr, -1, u"New");
  EXPECT_FALSE(mv::DrawPreviewMenuItem(dc, other, document.GetIndexDecoder()));
  EXPECT_FALSE(mv::DrawPreviewMenuItem(nullptr, weight, document.GetIndexDecoder()));
  ::SelectObject(dc, old);
  ::DeleteObject(canvas);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

}  // namespace
