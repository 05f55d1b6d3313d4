// The menu layout store and the customize sheet's menu and options pages:
// layouts kept per menu in temporary files, a menu title moved while the
// menu page shows that menu (kept across switching menus, closing the sheet
// and a restart through the stored state), a menu reset to its resource,
// the popup animation and shadows, the options stored and read back.
#include "uiframework/mvs_menu_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_context_menu_manager.h"
#include "uiframework/mvs_customize_resources.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace mv::customize;
constexpr const char16_t* kMenuPageProfile = u"Software\\Test\\Settings\\";
constexpr UINT kDrawingMenuId = 500, kDefaultMenuId = 501, kShapeMenuId = 502;

void RegisterMenuPageResources() {
  static const std::string kText =
      "menu 500\n"
      "  popup \"&File\"\n    item \"&Open\" 1001\n  end\n"
      "  popup \"&Edit\"\n    item \"Cu&t\" 1003\n  end\n"
      "  popup \"&View\"\n    item \"&Save\" 1002\n  end\n"
      "end\n"
      "menu 501\n"
      "  popup \"&File\"\n    item \"&Open\" 1001\n  end\n"
      "  popup \"&Help\"\n    item \"&Save\" 1002\n  end\n"
      "end\n"
      "menu 502\n"
      "  popup \"Shape\"\n    item \"&Open\" 1001\n    item \"&Save\" 1002\n    item \"Cu&t\" 1003\n  end\n"
      "end\n"
      "strings\n"
      "  500 \"\\nDrawing\\nDrawing\\n\\n\\nDrawing.Document\\nDrawing document\"\n"
      "end\n";
  static const mv::ResourceBundle kBundle{
      "uiframework-menu-page", {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()}, {}};
  ASSERT_TRUE(mv::RegisterResources(kBundle).ok());
}

std::vector<CString> Titles(const CMVSToolBar& bar) {
  std::vector<CString> out;
  for (int i = 0; i < bar.GetButtonCount(); ++i) out.push_back(bar.GetButton(i)->text);
  return out;
}

// A main frame whose menu bar shows the default menu 501.
class PageMenuFrame : public CMVSMDIFrameWnd {
 public:
  CMVSMenuBar bar;
  std::vector<UINT> resets;
  std::vector<UINT> contextResets;

 protected:
  int OnCreate(CREATESTRUCT* cs) {
    if (CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
    ::SetMenu(m_hWnd, mv::AfxLoadMenu(kDefaultMenuId));
    if (!bar.Create(this)) return -1;
    bar.SetDefaultMenuId(kDefaultMenuId);
    return 0;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == mv::GetToolbarMessages().resetMenu) {
      resets.push_back(static_cast<UINT>(wParam));
      return 0;
    }
    if (message == mv::GetToolbarMessages().resetContextMenu) {
      contextResets.push_back(static_cast<UINT>(wParam));
      return 0;
    }
    return CMVSMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PageMenuFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class MenuPage : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    RegisterMenuPageResources();
    ASSERT_TRUE(mv::RegisterCustomizeResources().ok());
    mv::RegisterResourcesWithUser(nullptr);
    mv::SetScreenSize(900, 560);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = TRUE;
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("menu_page_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      questions.push_back(CString(request.text.c_str()));
      return IDYES;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = TRUE;
  }

  // The application with a drawing template (menu 500) and the main frame.
  struct Program {
    CWinApp app{u"Test"};
    CMultiDocTemplate* drawing = nullptr;  // owned by the application
    PageMenuFrame* frame = new PageMenuFrame;
    Program() {
      drawing = new CMultiDocTemplate(kDrawingMenuId, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CView));
      drawing->LoadTemplate();
      app.AddDocTemplate(drawing);
      EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
      app.m_pMainWnd = frame;
      frame->MoveWindow(0, 0, 400, 300);
      frame->ShowWindow(SW_SHOWNORMAL);
      frame->RecalcLayout();
      mv::PumpMessages();
    }
    ~Program() {
      if (CMVSToolbarCustomize::openCustomizeSheet) CMVSToolbarCustomize::openCustomizeSheet->DestroyWindow();
      if (frame->GetSafeHwnd()) frame->DestroyWindow();
      mv::PumpMessages();
      delete frame;
      app.m_pMainWnd = nullptr;
    }
    // Opens the sheet on its menu page, clear of the frame.
    CMVSToolbarCustomize* OpenMenuPage() {
      auto* sheet = new CMVSToolbarCustomize(frame, TRUE, 31);
      if (!sheet->Create()) {
        delete sheet;
        return nullptr;
      }
      sheet->SetWindowPos(nullptr, 420, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      sheet->ShowWindow(SW_SHOW);
      mv::PumpMessages();
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        if (sheet->GetPage(i) == sheet->GetMenuPage()) sheet->SetActivePage(i);
      }
      mv::PumpMessages();
      return sheet->GetActivePage() == sheet->GetMenuPage() ? sheet : nullptr;
    }
  };

  // Chooses a row of a drop-down list as the user's pick does.
  static void ChooseRow(CWnd* page, int id, int row) {
    HWND combo = ::GetDlgItem(page->GetSafeHwnd(), id);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    mv::PumpMessages();
  }
  static int RowOf(CWnd* page, int id, const char16_t* text) {
    return static_cast<int>(::SendMessageW(::GetDlgItem(page->GetSafeHwnd(), id), CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
  }
  // Drags a title of the menu bar onto the right half of another.
  static void DragTitle(CMVSMenuBar& bar, int from, int onto) {
    CRect source = bar.GetButton(from)->rect, target = bar.GetButton(onto)->rect;
    POINT start{source.CenterPoint().x, source.CenterPoint().y}, end{target.right - 2, target.CenterPoint().y};
    ::ClientToScreen(bar.GetSafeHwnd(), &start);
    ::ClientToScreen(bar.GetSafeHwnd(), &end);
    mv::input::MoveTo(start.x, start.y);
    mv::input::Press();
    mv::input::MoveTo(start.x, start.y + 20);
    mv::input::MoveTo(end.x, end.y);
    mv::input::Release();
    mv::PumpMessages();
  }

  std::vector<CString> questions;
  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST_F(MenuPage, StoreKeepsOneLayoutPerMenu) {
  CMVSToolBar bar;
  HMENU first = CreateMenu(), second = CreateMenu();
  MVSMenuLayoutStore store;
  const int descriptors = OpenDescriptors();
  const std::vector<UINT> ab{mvtest::kCmdOpen, mvtest::kCmdSave}, cut{mvtest::kCmdCut};
  const auto commands = [&bar] {
    std::vector<UINT> out;
    for (int i = 0; i < bar.GetButtonCount(); ++i) out.push_back(bar.GetButton(i)->command);
    return out;
  };

  EXPECT_FALSE(store.Load(first, &bar)) << "never saved";
  EXPECT_FALSE(store.Save(first, &bar)) << "an empty bar is not stored";
  ASSERT_TRUE(bar.SetButtons(ab.data(), 2));
  ASSERT_TRUE(store.Save(first, &bar));
  ASSERT_TRUE(bar.SetButtons(cut.data(), 1));
  ASSERT_TRUE(store.Save(first, &bar));  // the second layout replaces the first
  ASSERT_TRUE(bar.SetButtons(ab.data(), 2));
  ASSERT_TRUE(store.Save(second, &bar));
  EXPECT_EQ(OpenDescriptors(), descriptors + 2) << "one file per menu";

  bar.RemoveAllButtons();
  EXPECT_FALSE(store.Save(second, &bar));  // empty: the stored layout of `second` stays
  ASSERT_TRUE(store.Load(first, &bar));
  EXPECT_EQ(commands(), cut);
  ASSERT_TRUE(store.Load(second, &bar));
  EXPECT_EQ(commands(), ab);
  ASSERT_TRUE(store.Load(first, &bar)) << "a layout can be read again";
  EXPECT_EQ(commands(), cut);

  store.CloseAll();
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_FALSE(store.Load(first, &bar));
  EXPECT_FALSE(store.Load(second, &bar));
  EXPECT_EQ(commands(), cut) << "a failed load leaves the bar";
  DestroyMenu(first);
  DestroyMenu(second);
}

TEST_F(MenuPage, MovedTitleIsKeptAcrossMenusAndARestart) {
  const std::vector<CString> resource{u"&File", u"&Help"}, moved{u"&Help", u"&File"};
  {
    Program program;
    CMVSMenuBar& bar = program.frame->bar;
    ASSERT_EQ(Titles(bar), resource);
    CMVSToolbarCustomize* sheet = program.OpenMenuPage();
    ASSERT_NE(sheet, nullptr);
    CMVSMenuPage* page = sheet->GetMenuPage();
    EXPECT_EQ(bar.menuPage, page);
    // No document open: the default row is chosen; the drawing menu is listed.
    HWND menus = ::GetDlgItem(page->GetSafeHwnd(), kMenuCombo);
    EXPECT_TRUE(page->IsDefaultMenuAtStart());
    EXPECT_EQ(::SendMessageW(menus, CB_GETCURSEL, 0, 0), RowOf(page, kMenuCombo, u"Default menu"));
    ASSERT_GE(RowOf(page, kMenuCombo, u"Drawing"), 0);

    DragTitle(bar, 0, 1);
    ASSERT_EQ(Titles(bar), moved);

    // The drawing menu shows in the bar, its description and a reset of it;
    // going back finds the moved title.
    ChooseRow(page, kMenuCombo, RowOf(page, kMenuCombo, u"Drawing"));
    EXPECT_EQ(Titles(bar), (std::vector<CString>{u"&File", u"&Edit", u"&View"}));
    char16_t description[128] = {};
    ::GetDlgItemTextW(page->GetSafeHwnd(), kMenuDescription, description, 128);
    EXPECT_EQ(CString(description), CString(u"Drawing document"));
    DragTitle(bar, 2, 0);  // View after File
    ASSERT_EQ(Titles(bar), (std::vector<CString>{u"&File", u"&View", u"&Edit"}));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kMenuReset, BN_CLICKED), 0);
    mv::PumpMessages();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], CString(u"All changes made to the menu will be lost. Reset menu 'Drawing'?"));
    EXPECT_EQ(Titles(bar), (std::vector<CString>{u"&File", u"&Edit", u"&View"}));
    EXPECT_EQ(program.frame->resets, std::vector<UINT>{kDrawingMenuId});

    ChooseRow(page, kMenuCombo, RowOf(page, kMenuCombo, u"Default menu"));
    EXPECT_EQ(Titles(bar), moved);

    // Closing puts the menu of the start back, with its edits.
    ChooseRow(page, kMenuCombo, RowOf(page, kMenuCombo, u"Drawing"));
    sheet->DestroyWindow();
    mv::PumpMessages();
    EXPECT_EQ(bar.menuPage, nullptr);
    EXPECT_EQ(bar.GetCurrentMenu(), bar.GetDefaultMenu());
    EXPECT_EQ(Titles(bar), moved);
    ASSERT_TRUE(bar.SaveState(kMenuPageProfile));
  }
  // The framework torn down and built again: the stored layout comes back.
  Program restarted;
  ASSERT_EQ(Titles(restarted.frame->bar), resource);
  ASSERT_TRUE(restarted.frame->bar.LoadState(kMenuPageProfile));
  EXPECT_EQ(Titles(restarted.frame->bar), moved);
}

TEST_F(MenuPage, ResetOfTheMenuShownAtOpeningIsPutBackOnClose) {
  Program program;
  CMVSMenuBar& bar = program.frame->bar;
  CMVSToolbarCustomize* sheet = program.OpenMenuPage();
  ASSERT_NE(sheet, nullptr);
  CMVSMenuPage* page = sheet->GetMenuPage();
  const HMENU before = bar.GetDefaultMenu();
  DragTitle(bar, 0, 1);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(kMenuReset, BN_CLICKED), 0);
  mv::PumpMessages();
  EXPECT_EQ(program.frame->resets, std::vector<UINT>{kDefaultMenuId});
  EXPECT_NE(bar.GetDefaultMenu(), before) << "a fresh default menu";
  EXPECT_EQ(page->GetMenuAtOpening(), bar.GetDefaultMenu());
  sheet->DestroyWindow();
  mv::PumpMessages();
  EXPECT_EQ(bar.GetCurrentMenu(), bar.GetDefaultMenu());
  EXPECT_EQ(Titles(bar), (std::vector<CString>{u"&File", u"&Help"}));
}

TEST_F(MenuPage, AnimationAndShadowsApplyWhenThePageCloses) {
  Program program;
  CMVSToolbarCustomize* sheet = program.OpenMenuPage();
  ASSERT_NE(sheet, nullptr);
  CMVSMenuPage* page = sheet->GetMenuPage();
  ChooseRow(page, kMenuAnimation, RowOf(page, kMenuAnimation, u"Slide"));
  HWND shadows = ::GetDlgItem(page->GetSafeHwnd(), kMenuShadows);
  RECT box{};
  ::GetClientRect(shadows, &box);
  POINT onShadows{box.left + 6, (box.top + box.bottom) / 2};
  ::ClientToScreen(shadows, &onShadows);
  mv::input::Click(onShadows.x, onShadows.y);
  mv::PumpMessages();
  ASSERT_EQ(::IsDlgButtonChecked(page->GetSafeHwnd(), kMenuShadows), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowVisible(::GetDlgItem(page->GetSafeHwnd(), kMenuContextCombo))) << "no context menus to offer";
  EXPECT_EQ(MVSMenuOptions::animationType, 0) << "the sheet's own popups keep the old settings";
  mvtest::ExpectScreenAsBefore("customize_menu.png");
  sheet->DestroyWindow();
  mv::PumpMessages();
  EXPECT_EQ(MVSMenuOptions::animationType, 2);
  EXPECT_FALSE(MVSMenuOptions::menuShadows);
}

TEST_F(MenuPage, WithoutAMenuBarTheMenusCannotBeChosen) {
  Program program;
  program.frame->bar.DestroyWindow();
  program.frame->RecalcLayout();
  {
    // Neither a menu bar nor context menus: no menu page.
    auto* sheet = new CMVSToolbarCustomize(program.frame, TRUE, 31);
    ASSERT_TRUE(sheet->Create());
    for (int i = 0; i < sheet->GetPageCount(); ++i) EXPECT_NE(sheet->GetPage(i), sheet->GetMenuPage());
    sheet->DestroyWindow();
    mv::PumpMessages();
  }
  // Context menus bring the page; its menu part is off and says why.
  MVSContextMenuManager contextMenus;
  ASSERT_TRUE(contextMenus.AddMenu(u"Shape", mvtest::kContextMenuId));
  CMVSToolbarCustomize* sheet = program.OpenMenuPage();
  ASSERT_NE(sheet, nullptr);
  HWND page = sheet->GetMenuPage()->GetSafeHwnd();
  EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(page, kMenuCombo)));
  EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(page, kMenuReset)));
  char16_t description[128] = {};
  ::GetDlgItemTextW(page, kMenuDescription, description, 128);
  EXPECT_EQ(CString(description), CString(u"The menus cannot be customized: the window has no menu bar."));
  EXPECT_EQ(::SendDlgItemMessageW(page, kMenuContextCombo, CB_GETCOUNT, 0, 0), 2) << "none and Shape";
  EXPECT_TRUE(IsWindowVisible(::GetDlgItem(page, kMenuContextCombo))) << "the context menus are offered";
  EXPECT_TRUE(IsWindowEnabled(::GetDlgItem(page, kMenuContextCombo)));
  sheet->DestroyWindow();
  mv::PumpMessages();
}

TEST_F(MenuPage, OptionsAreStoredAndReadBack) {
  CMVSToolBar::showTooltips = TRUE;
  CMVSToolBar::largeIcons = FALSE;
  MVSMenuOptions::recentlyUsedMenus = TRUE;
  {
    Program program;
    CMVSToolbarCustomize* sheet = program.OpenMenuPage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageCount() - 1));
    mv::PumpMessages();
    HWND options = sheet->GetActivePage()->GetSafeHwnd();
    for (int id : {kOptTooltips, kOptLargeIcons}) {
      RECT rect{};
      ::GetClientRect(::GetDlgItem(options, id), &rect);
      POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
      ::ClientToScreen(::GetDlgItem(options, id), &p);
      mv::input::Click(p.x, p.y);
      mv::PumpMessages();
    }
    ASSERT_FALSE(CMVSToolBar::showTooltips);
    ASSERT_TRUE(CMVSToolBar::largeIcons);
    sheet->DestroyWindow();
    mv::PumpMessages();
    ASSERT_TRUE(CMVSToolBar::SaveToolbarOptions(kMenuPageProfile));
  }
  CMVSToolBar::showTooltips = TRUE;
  CMVSToolBar::largeIcons = FALSE;
  ASSERT_TRUE(CMVSToolBar::LoadToolbarOptions(kMenuPageProfile));
  EXPECT_FALSE(CMVSToolBar::showTooltips);
  EXPECT_TRUE(CMVSToolBar::largeIcons);
  CMVSToolBar::showTooltips = TRUE;
  CMVSToolBar::SwitchLargeIcons(FALSE);
}

TEST_F(MenuPage, ContextMenuPreviewKeepsItsEditsAndPlaceAndResets) {
  Program program;
  MVSContextMenuManager manager;
  ASSERT_TRUE(manager.AddMenu(u"Shape", kShapeMenuId));
  CMVSMenuPage::PreviewPosition() = CPoint(100, 100);
  CMVSToolbarCustomize* sheet = program.OpenMenuPage();
  ASSERT_NE(sheet, nullptr);
  CMVSMenuPage* page = sheet->GetMenuPage();
  HWND reset = ::GetDlgItem(page->GetSafeHwnd(), kMenuContextReset);
  const auto commands = [](CMVSPopupMenu* popup) {
    std::vector<UINT> out;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) out.push_back(popup->GetMenuItem(i)->command);
    return out;
  };
  const std::vector<UINT> all{mvtest::kCmdOpen, mvtest::kCmdSave, mvtest::kCmdCut};

  ChooseRow(page, kMenuContextCombo, RowOf(page, kMenuContextCombo, u"Shape"));
  CMVSPopupMenu* preview = page->GetContextPopup();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(page->GetContextMenuId(), kShapeMenuId);
  EXPECT_TRUE(::IsWindowEnabled(reset));
  EXPECT_EQ(std::u16string(preview->GetWindowText().GetString()), u"Shape");
  CRect window;
  preview->GetWindowRect(&window);
  EXPECT_EQ(window.TopLeft(), CPoint(100, 100));
  EXPECT_EQ(commands(preview), all);
  mvtest::ExpectScreenAsBefore("customize_menu_context_preview.png");

  // The user takes Open out and moves the window; choosing no context menu
  // closes the preview and keeps both.
  ASSERT_TRUE(preview->RemoveItem(0));
  preview->SetWindowPos(nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const HWND first = preview->GetSafeHwnd();
  ChooseRow(page, kMenuContextCombo, 0);
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(page->GetContextPopup(), nullptr);
  EXPECT_FALSE(::IsWindowEnabled(reset));
  EXPECT_EQ(CMVSMenuPage::PreviewPosition(), CPoint(150, 120));

  ChooseRow(page, kMenuContextCombo, RowOf(page, kMenuContextCombo, u"Shape"));
  preview = page->GetContextPopup();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(commands(preview), (std::vector<UINT>{mvtest::kCmdSave, mvtest::kCmdCut})) << "the edit was kept";
  preview->GetWindowRect(&window);
  EXPECT_EQ(window.TopLeft(), CPoint(150, 120));

  // Reset asks, tells the frame and brings the resource's items back.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(kMenuContextReset, BN_CLICKED), reinterpret_cast<LPARAM>(reset));
  mv::PumpMessages();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], CString(u"All changes made to the menu will be lost. Reset menu 'Shape'?"));
  EXPECT_EQ(program.frame->contextResets, std::vector<UINT>{kShapeMenuId});
  preview = page->GetContextPopup();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(commands(preview), all);

  // Closing the preview itself leaves the page without a context menu.
  preview->SendMessage(WM_CLOSE);
  mv::PumpMessages();
  EXPECT_EQ(page->GetContextPopup(), nullptr);
  EXPECT_EQ(page->GetContextMenuId(), 0u);
  EXPECT_EQ(::SendDlgItemMessageW(page->GetSafeHwnd(), kMenuContextCombo, CB_GETCURSEL, 0, 0), 0);

  // A preview still open when the sheet closes goes with it, its edit kept.
  ChooseRow(page, kMenuContextCombo, RowOf(page, kMenuContextCombo, u"Shape"));
  preview = page->GetContextPopup();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->RemoveItem(2));
  const HWND last = preview->GetSafeHwnd();
  sheet->DestroyWindow();
  mv::PumpMessages();
  EXPECT_FALSE(::IsWindow(last));
  HMENU shape = ::GetSubMenu(manager.FindMenuByName(u"Shape"), 0);
  CMVSToolBar stored;
  ASSERT_TRUE(MVSMenuLayoutStore::Instance().Load(shape, &stored));
  ASSERT_EQ(stored.GetButtonCount(), 2);
  EXPECT_EQ(stored.GetButton(1)->command, mvtest::kCmdSave);
}

}  // namespace
