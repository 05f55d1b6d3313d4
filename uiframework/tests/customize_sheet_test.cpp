// The customize sheet driven by scripted input: commands gathered from the
// menus, a command dragged from the commands page onto a toolbar and a
// button dragged off again (kept after save and restore), a key captured and
// assigned on the keyboard page (it runs its command and comes back after a
// restart), the toolbar checks, and a reference picture of each page.
#include "uiframework/mvs_toolbar_customize_sheet.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_pages.h"
#include "uiframework/mvs_customize_resources.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_mouse_manager.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "uiframework/mvs_user_tools.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace mv::customize;
constexpr const char16_t* kCustomizeProfile = u"Software\\Test\\Settings\\";
constexpr UINT kCmdPaste = 1005;  // in a menu, on no toolbar, without a string

class SheetCommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

// A bar that the user may not hide, as the menu bar.
class UnclosableBar : public CMVSToolBar {
 public:
  BOOL MayBeClosed() const override { return FALSE; }
};

std::vector<UINT> BarCommands(const CMVSToolBar& bar) {
  std::vector<UINT> out;
  for (int i = 0; i < bar.GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = bar.GetButton(i);
    out.push_back(button->IsSeparator() ? 0 : button->command);
  }
  return out;
}

POINT RectCenterOnScreen(HWND hwnd, RECT rect) {
  POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ClientToScreen(hwnd, &p);
  return p;
}

int ListRowOf(HWND list, const char16_t* text) {
  return static_cast<int>(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text)));
}

POINT ListRowCenter(HWND list, int row) {
  RECT rect{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  return RectCenterOnScreen(list, rect);
}

CString ControlText(HWND hwnd) {
  char16_t buffer[128] = {};
  GetWindowTextW(hwnd, buffer, 128);
  return CString(buffer);
}

class CustomizeSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(mv::RegisterCustomizeResources().ok());
    mv::RegisterResourcesWithUser(nullptr);
    mv::SetScreenSize(900, 560);
    MVSMenuOptions::animationType = 0;
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("customize_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
  }
  void TearDown() override {
    if (CMVSToolbarCustomize::openCustomizeSheet) CMVSToolbarCustomize::openCustomizeSheet->DestroyWindow();
    MVSKeyboardManager::FreeShortcutCaches();
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
  }

  // The main window: a menu of two popups, the frame's keys and one toolbar.
  struct Program {
    CWinApp app{u"Test"};
    SheetCommandFrame frame;
    CMVSToolBar bar;
    MVSKeyboardManager keys;
    Program() {
      frame.m_bAutoMenuEnable = FALSE;
      frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
      frame.m_hAccelTable = mv::AfxLoadAccelerators(mvtest::kFrameAccelId);
      frame.m_bOwnMenuAndAccel = TRUE;
      app.m_pMainWnd = &frame;
      HMENU file = CreatePopupMenu();
      AppendMenuW(file, MF_STRING, mvtest::kCmdOpen, u"&Open\tCtrl+O");
      AppendMenuW(file, MF_STRING, mvtest::kCmdSave, u"&Save");
      AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(file, MF_STRING, kCmdPaste, u"&Paste");
      AppendMenuW(file, MF_STRING, 1006, u"  ");  // no name and no string: in no category
      HMENU more = CreatePopupMenu();
      AppendMenuW(more, MF_STRING, mvtest::kCmdOpen, u"&Open");
      HMENU edit = CreatePopupMenu();
      AppendMenuW(edit, MF_STRING, mvtest::kCmdCut, u"Cu&t");
      AppendMenuW(edit, MF_STRING, mvtest::kCmdCopy, u"");  // named by its string: none, so left out
      AppendMenuW(edit, MF_STRING, mvtest::kCmdSave, u"");  // named "Save" by its string's tooltip part
      AppendMenuW(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"&More");
      HMENU menu = CreateMenu();
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), u"&Edit");
      frame.m_hMenuDefault = menu;
      bar.Create(&frame);
      bar.LoadToolBar(mvtest::kToolbarId);
      bar.SetWindowText(u"Standard");
      frame.RecalcLayout();
      mv::PumpMessages();
    }
    ~Program() {
      if (CMVSToolbarCustomize::openCustomizeSheet) CMVSToolbarCustomize::openCustomizeSheet->DestroyWindow();
      frame.DestroyWindow();
      app.m_pMainWnd = nullptr;
    }
    // Opens the sheet as the Customize command does, clear of the frame.
    CMVSToolbarCustomize* OpenSheet() {
      auto* sheet = new CMVSToolbarCustomize(&frame, TRUE, 31);
      sheet->AllowUserToolbars(TRUE);
      if (!sheet->Create()) {
        delete sheet;
        return nullptr;
      }
      sheet->SetWindowPos(nullptr, 420, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      sheet->ShowWindow(SW_SHOW);
      mv::PumpMessages();
      return sheet;
    }
    // The program's message loop: pre-translation first (key capture,
    // accelerators), then dispatch.
    void Pump() {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!app.PreTranslateMessage(&msg)) {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
    }
  };

  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

TEST_F(CustomizeSheet, CategoriesAreGatheredFromTheMenus) {
  Program program;
  CMVSToolbarCustomize* sheet = program.OpenSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(CMVSToolbarCustomize::openCustomizeSheet, sheet);
  EXPECT_TRUE(CMVSToolBar::customizeMode);

  std::vector<CString> want{u"File", u"Edit", u"New Menu"};
  EXPECT_EQ(sheet->GetCategoryNames(), want);
  const auto texts = [&](const char16_t* name) {
    std::vector<CString> out;
    for (const auto& button : *sheet->FindCategory(name)) out.push_back(button->text);
    return out;
  };
  // Menu order; '&' and the shortcut gone; the nested popup as one row;
  // a nameless item takes its string's tooltip part or is left out.
  EXPECT_EQ(texts(u"File"), (std::vector<CString>{u"Open", u"Save", u"Paste"}));
  EXPECT_EQ(texts(u"Edit"), (std::vector<CString>{u"Cut", u"Save", u"More", u"Open"}));
  EXPECT_EQ(sheet->FindCategory(u"Edit")->at(2)->command, static_cast<UINT>(-1));
  // Every command once in the all-commands category, the new menu too.
  EXPECT_EQ(texts(u"All Commands"), (std::vector<CString>{u"Open", u"Save", u"Paste", u"Cut", u"More", u"New Menu"}));
  EXPECT_EQ(CString(sheet->GetCommandName(kCmdPaste)), CString(u"Paste"));
  EXPECT_EQ(sheet->GetCommandName(1006), nullptr);

  // The commands page lists the all-commands category alphabetically.
  HWND categories = ::GetDlgItem(sheet->GetActivePage()->GetSafeHwnd(), kCategoryList);
  HWND commands = ::GetDlgItem(sheet->GetActivePage()->GetSafeHwnd(), kCommandList);
  mv::input::Click(ListRowCenter(categories, 3).x, ListRowCenter(categories, 3).y);
  mv::PumpMessages();
  std::vector<CString> rows;
  for (int i = 0; i < SendMessageW(commands, LB_GETCOUNT, 0, 0); ++i) {
    char16_t buffer[64] = {};
    SendMessageW(commands, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  EXPECT_EQ(rows, (std::vector<CString>{u"Cut", u"More", u"New Menu", u"Open", u"Paste", u"Save"}));

  // Closing ends customize mode and re-enables the frame's other windows.
  HWND other = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 250, 20, 20,
                               program.frame.GetSafeHwnd(), nullptr, nullptr, nullptr);
  sheet->DestroyWindow();
  mv::PumpMessages();
  EXPECT_EQ(CMVSToolbarCustomize::openCustomizeSheet, nullptr);
  EXPECT_FALSE(CMVSToolBar::customizeMode);
  EXPECT_TRUE(IsWindowEnabled(other));
}

TEST_F(CustomizeSheet, DraggedCommandsAndRemovedButtonsAreKeptAfterRestore) {
  const std::vector<UINT> resource{mvtest::kCmdOpen, mvtest::kCmdSave, 0, mvtest::kCmdCut, mvtest::kCmdCopy};
  std::vector<UINT> edited;
  {
    Program program;
    CMVSToolbarCustomize* sheet = program.OpenSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(BarCommands(program.bar), resource);
    HWND commands = ::GetDlgItem(sheet->GetActivePage()->GetSafeHwnd(), kCommandList);
    const int row = ListRowOf(commands, u"Paste");
    ASSERT_GE(row, 0);

    // Paste from the File category onto the right half of the last button.
    const POINT from = ListRowCenter(commands, row);
    CRect last = program.bar.GetButton(4)->rect;
    POINT to{last.right - 3, last.top + last.Height() / 2};
    ::ClientToScreen(program.bar.GetSafeHwnd(), &to);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    mv::input::MoveTo(from.x + 20, from.y);
    mv::input::MoveTo(to.x, to.y);
    mv::input::Release();
    mv::PumpMessages();
    edited = {mvtest::kCmdOpen, mvtest::kCmdSave, 0, mvtest::kCmdCut, mvtest::kCmdCopy, kCmdPaste};
    ASSERT_EQ(BarCommands(program.bar), edited);
    const CMVSToolbarButton* pasted = program.bar.GetButton(5);
    EXPECT_FALSE(pasted->fromCommandList);
    EXPECT_TRUE(pasted->showText) << "a button without image shows its text";
    EXPECT_EQ(pasted->text, CString(u"Paste"));
    EXPECT_EQ(sheet->GetActivePage()->GetSafeHwnd() ? ListRowOf(commands, u"Paste") : -1, row)
        << "the list keeps its row";

    // Save dragged off the bar onto the desk leaves the bar.
    const POINT save = RectCenterOnScreen(program.bar.GetSafeHwnd(), program.bar.GetButton(1)->rect);
    mv::input::MoveTo(save.x, save.y);
    mv::input::Press();
    mv::input::MoveTo(save.x, save.y + 30);
    mv::input::MoveTo(200, 520);
    mv::input::Release();
    mv::PumpMessages();
    edited = {mvtest::kCmdOpen, 0, mvtest::kCmdCut, mvtest::kCmdCopy, kCmdPaste};
    ASSERT_EQ(BarCommands(program.bar), edited);

    // A press without a drag only selects the button.
    const POINT cut = RectCenterOnScreen(program.bar.GetSafeHwnd(), program.bar.GetButton(2)->rect);
    mv::input::Click(cut.x, cut.y);
    mv::PumpMessages();
    EXPECT_EQ(BarCommands(program.bar), edited);
    EXPECT_EQ(program.bar.GetSelectedIndex(), 2);

    sheet->DestroyWindow();
    mv::PumpMessages();
    ASSERT_TRUE(program.bar.SaveState(kCustomizeProfile));
  }
  Program restarted;
  ASSERT_EQ(BarCommands(restarted.bar), resource);
  ASSERT_TRUE(restarted.bar.LoadState(kCustomizeProfile));
  EXPECT_EQ(BarCommands(restarted.bar), edited);
  EXPECT_EQ(restarted.bar.GetButton(4)->text, CString(u"Paste"));
}

TEST_F(CustomizeSheet, ButtonsMoveBetweenBarsAndCopyWithControl) {
  Program program;
  CMVSToolBar second;
  ASSERT_TRUE(second.Create(&program.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
  ASSERT_TRUE(second.LoadToolBar(mvtest::kToolbarId));
  program.frame.RecalcLayout();
  mv::PumpMessages();
  ASSERT_NE(program.OpenSheet(), nullptr);

  const auto drag = [](CMVSToolBar& from, int index, CMVSToolBar& onto, int target, bool copy) {
    const POINT start = RectCenterOnScreen(from.GetSafeHwnd(), from.GetButton(index)->rect);
    CRect rect = onto.GetButton(target)->rect;
    POINT end{rect.left + 2, rect.top + rect.Height() / 2};  // the left half: before the target
    ::ClientToScreen(onto.GetSafeHwnd(), &end);
    mv::input::MoveTo(start.x, start.y);
    mv::input::Press();
    mv::input::MoveTo(start.x, start.y + 40);
    mv::input::MoveTo(end.x, end.y);
    if (copy) mv::input::KeyDown(VK_CONTROL);
    mv::input::Release();
    if (copy) mv::input::KeyUp(VK_CONTROL);
    mv::PumpMessages();
  };
  drag(program.bar, 0, second, 0, false);  // Open moves to the front of the second bar
  EXPECT_EQ(BarCommands(program.bar), (std::vector<UINT>{mvtest::kCmdSave, 0, mvtest::kCmdCut, mvtest::kCmdCopy}));
  EXPECT_EQ(BarCommands(second), (std::vector<UINT>{mvtest::kCmdOpen, mvtest::kCmdOpen, mvtest::kCmdSave, 0,
                                                 mvtest::kCmdCut, mvtest::kCmdCopy}));
  drag(second, 5, program.bar, 0, true);  // Copy is copied: the second bar keeps it
  EXPECT_EQ(BarCommands(program.bar),
            (std::vector<UINT>{mvtest::kCmdCopy, mvtest::kCmdSave, 0, mvtest::kCmdCut, mvtest::kCmdCopy}));
  EXPECT_EQ(second.GetButtonCount(), 6);
}

// Without the sheet, a button dragged with Alt held moves to another bar
// when the program allows it; the press leaves no customize mode behind.
TEST_F(CustomizeSheet, AltDragMovesAButtonWithoutTheSheet) {
  Program program;
  CMVSToolBar second;
  ASSERT_TRUE(second.Create(&program.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
  ASSERT_TRUE(second.LoadToolBar(mvtest::kToolbarId));
  program.frame.RecalcLayout();
  program.Pump();
  const std::vector<UINT> resource = BarCommands(program.bar);
  const auto altDrag = [&] {
    const POINT start = RectCenterOnScreen(program.bar.GetSafeHwnd(), program.bar.GetButton(0)->rect);
    CRect rect = second.GetButton(1)->rect;
    POINT end{rect.left + 2, rect.top + rect.Height() / 2};
    ::ClientToScreen(second.GetSafeHwnd(), &end);
    mv::input::KeyDown(VK_MENU);
    mv::input::MoveTo(start.x, start.y);
    mv::input::Press();
    mv::input::MoveTo(start.x, start.y + 40);
    mv::input::MoveTo(end.x, end.y);
    mv::input::Release();
    mv::input::KeyUp(VK_MENU);
    program.Pump();
  };
  CMVSToolBar::altCustomizeAllowed = FALSE;
  altDrag();
  EXPECT_EQ(BarCommands(program.bar), resource) << "not allowed: nothing moves";
  EXPECT_EQ(BarCommands(second), resource);

  CMVSToolBar::altCustomizeAllowed = TRUE;
  altDrag();
  CMVSToolBar::altCustomizeAllowed = FALSE;
  EXPECT_EQ(BarCommands(program.bar), (std::vector<UINT>{mvtest::kCmdSave, 0, mvtest::kCmdCut, mvtest::kCmdCopy}));
  EXPECT_EQ(BarCommands(second), (std::vector<UINT>{mvtest::kCmdOpen, mvtest::kCmdOpen, mvtest::kCmdSave, 0,
                                                 mvtest::kCmdCut, mvtest::kCmdCopy}));
  EXPECT_FALSE(CMVSToolBar::customizeMode);
  EXPECT_FALSE(CMVSToolBar::altCustomizing);
  EXPECT_TRUE(program.frame.commands.empty()) << "the press ran no command";
}

TEST_F(CustomizeSheet, ButtonCommandsRegroupAndDelete) {
  Program program;
  ASSERT_NE(program.OpenSheet(), nullptr);
  CMVSToolBar& bar = program.bar;
  const auto select = [&](int index) {
    const POINT p = RectCenterOnScreen(bar.GetSafeHwnd(), bar.GetButton(index)->rect);
    mv::input::Click(p.x, p.y);
    mv::PumpMessages();
    ASSERT_EQ(bar.GetSelectedIndex(), index);
  };
  select(3);  // Cut, just after the separator: the group start goes
  bar.SendMessage(WM_COMMAND, kCmdBeginGroup, 0);
  EXPECT_EQ(BarCommands(bar), (std::vector<UINT>{mvtest::kCmdOpen, mvtest::kCmdSave, mvtest::kCmdCut, mvtest::kCmdCopy}));
  select(1);  // Save: a separator comes before it and it stays selected
  bar.SendMessage(WM_COMMAND, kCmdBeginGroup, 0);
  EXPECT_EQ(BarCommands(bar),
            (std::vector<UINT>{mvtest::kCmdOpen, 0, mvtest::kCmdSave, mvtest::kCmdCut, mvtest::kCmdCopy}));
  EXPECT_EQ(bar.GetSelectedIndex(), 2);
  bar.SendMessage(WM_COMMAND, kCmdDeleteButton, 0);
  EXPECT_EQ(BarCommands(bar), (std::vector<UINT>{mvtest::kCmdOpen, 0, mvtest::kCmdCut, mvtest::kCmdCopy}));
  EXPECT_EQ(bar.GetSelectedIndex(), -1);
  // Text only on a command without a string beeps and keeps the image.
  select(3);
  bar.SendMessage(WM_COMMAND, kCmdTextOnly, 0);
  EXPECT_TRUE(bar.GetButton(3)->showImage);
  EXPECT_FALSE(bar.GetButton(3)->showText);
  select(0);
  bar.SendMessage(WM_COMMAND, kCmdImageAndText, 0);
  EXPECT_TRUE(bar.GetButton(0)->showImage);
  EXPECT_TRUE(bar.GetButton(0)->showText);
  EXPECT_EQ(bar.GetButton(0)->text, CString(u"Open"));
}

TEST_F(CustomizeSheet, CopyButtonImagePutsTheButtonsPictureOnTheClipboard) {
  Program program;
  ASSERT_NE(program.OpenSheet(), nullptr);
  CMVSToolBar& bar = program.bar;
  const auto clearClipboard = [&] {
    ASSERT_TRUE(::OpenClipboard(program.frame.GetSafeHwnd()));
    ::EmptyClipboard();
    ::CloseClipboard();
  };
  // Right click on a button, then the item's mnemonic in the context menu.
  const auto copyFromMenu = [&](int index) {
    const POINT p = RectCenterOnScreen(bar.GetSafeHwnd(), bar.GetButton(index)->rect);
    mv::input::Click(p.x, p.y, 1);
    mv::input::Text(u"c");
    mv::input::Key(VK_ESCAPE);  // closes the menu when the item could not be chosen
    program.Pump();
  };
  clearClipboard();
  copyFromMenu(1);  // Save, image 1 of the strip
  ASSERT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
  HBITMAP picture = mv::BitmapFromClipboard(program.frame.GetSafeHwnd());
  ASSERT_NE(picture, nullptr);
  BITMAP info{};
  GetObjectW(picture, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 15);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  EXPECT_EQ(GetPixel(dc, 8, 7), mvtest::ImageColor(1));
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNFACE)) << "the strip's grey is the face colour";
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);

  // A button that shows only its text has no picture to copy: the item is off.
  clearClipboard();
  bar.GetButton(0)->showImage = FALSE;
  bar.GetButton(0)->showText = TRUE;
  bar.GetButton(0)->text = u"Open";
  bar.AdjustLayout();
  program.Pump();
  copyFromMenu(0);
  EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIB));
  EXPECT_FALSE(::IsWindow(::FindWindowW(u"#32768", nullptr))) << "the menu is closed";
}

// Steps run from a timer inside the modal loops of the name dialog.
std::vector<std::function<void()>> g_nameSteps;

void RunNextNameStep(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_nameSteps.empty()) return;
  auto step = std::move(g_nameSteps.front());
  g_nameSteps.erase(g_nameSteps.begin());
  step();
}

void ClickDialogControl(HWND dialog, int id) {
  RECT rect{};
  HWND control = ::GetDlgItem(dialog, id);
  ::GetClientRect(control, &rect);
  const POINT p = RectCenterOnScreen(control, rect);
  mv::input::Click(p.x, p.y);
  mv::PumpMessages();
}

// Types `name` into the open name dialog (replacing its text) and ends it
// with `button`; records whether OK was on before and after typing.
void NameInDialog(const char16_t* name, int button, std::vector<BOOL>* okStates, CString* shown) {
  g_nameSteps.push_back([=] {
    HWND dialog = ::FindWindowW(nullptr, u"Toolbar Name");
    ASSERT_NE(dialog, nullptr);
    *shown = ControlText(::GetDlgItem(dialog, kToolbarNameEdit));
    okStates->push_back(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    ClickDialogControl(dialog, kToolbarNameEdit);
    ::SendMessageW(::GetDlgItem(dialog, kToolbarNameEdit), EM_SETSEL, 0, -1);
    mv::input::Key(VK_DELETE);
    mv::PumpMessages();
    okStates->push_back(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    mv::input::Text(name);
    mv::PumpMessages();
    okStates->push_back(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    ClickDialogControl(dialog, button);
  });
  SetTimer(nullptr, 0, 1, RunNextNameStep);
}

TEST_F(CustomizeSheet, UserToolbarsAreMadeRenamedAndDeletedFromTheToolbarsPage) {
  CWinApp app{u"Test"};
  CMVSFrameWnd frame;
  frame.impl.userToolbarFirstId = 0xE870;
  frame.impl.userToolbarLastId = 0xE871;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  app.m_pMainWnd = &frame;
  frame.EnableDocking(CBRS_ALIGN_ANY);
  CMVSToolBar standard;
  ASSERT_TRUE(standard.Create(&frame));
  ASSERT_TRUE(standard.LoadToolBar(mvtest::kToolbarId));
  standard.SetWindowText(u"Standard");
  frame.RecalcLayout();
  std::vector<CString> boxes;
  mv::SetMessageBoxAnswerer([&](const mv::MessageBoxRequest& request) {
    boxes.push_back(CString(request.text.c_str()));
    return IDYES;
  });
  auto* sheet = new CMVSToolbarCustomize(&frame, TRUE, 31);
  sheet->AllowUserToolbars(TRUE);
  ASSERT_TRUE(sheet->Create());
  sheet->SetWindowPos(nullptr, 420, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  sheet->ShowWindow(SW_SHOW);
  ASSERT_TRUE(sheet->SetActivePage(1));
  mv::PumpMessages();
  CMVSToolbarsPage* page = sheet->GetToolbarsPage();
  HWND pageWindow = page->GetSafeHwnd();
  HWND list = page->GetToolbarList().GetSafeHwnd();
  const auto usable = [&](int id) {
    HWND button = ::GetDlgItem(pageWindow, id);
    return ::IsWindowVisible(button) && ::IsWindowEnabled(button);
  };
  EXPECT_TRUE(usable(kNewToolbar));
  EXPECT_FALSE(usable(kRenameToolbar)) << "no row selected";
  // A bar of the program's own is neither renamed nor deleted.
  mv::input::Click(ListRowCenter(list, ListRowOf(list, u"Standard")).x, ListRowCenter(list, ListRowOf(list, u"Standard")).y);
  mv::PumpMessages();
  EXPECT_FALSE(usable(kDeleteToolbar));
  EXPECT_FALSE(usable(kRenameToolbar));

  // New: OK is off until a name is typed; the frame makes a floating bar.
  std::vector<BOOL> ok;
  CString shown;
  NameInDialog(u"Mine", IDOK, &ok, &shown);
  ClickDialogControl(pageWindow, kNewToolbar);
  EXPECT_EQ(ok, (std::vector<BOOL>{FALSE, FALSE, TRUE}));
  ASSERT_EQ(frame.impl.userToolbars.size(), 1u);
  CMVSToolBar* mine = frame.impl.userToolbars.front();
  EXPECT_EQ(mine->GetWindowText(), CString(u"Mine"));
  EXPECT_TRUE(mine->IsFloating());
  const int row = ListRowOf(list, u"Mine");
  ASSERT_GE(row, 0);
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), row);
  EXPECT_TRUE(page->GetToolbarList().GetCheck(row));
  EXPECT_EQ(page->GetSelectedToolbar(), mine);
  EXPECT_TRUE(usable(kRenameToolbar));
  EXPECT_TRUE(usable(kDeleteToolbar));

  // Cancel makes nothing.
  ok.clear();
  NameInDialog(u"Other", IDCANCEL, &ok, &shown);
  ClickDialogControl(pageWindow, kNewToolbar);
  EXPECT_EQ(frame.impl.userToolbars.size(), 1u);
  EXPECT_LT(ListRowOf(list, u"Other"), 0);

  // Rename: the dialog starts with the old name; the floating frame's caption follows.
  ok.clear();
  NameInDialog(u"Ours", IDOK, &ok, &shown);
  ClickDialogControl(pageWindow, kRenameToolbar);
  EXPECT_EQ(shown, CString(u"Mine"));
  EXPECT_EQ(ok.front(), TRUE) << "a given name may be kept as it is";
  EXPECT_EQ(mine->GetWindowText(), CString(u"Ours"));
  EXPECT_EQ(CWnd::FromHandle(::GetParent(::GetParent(mine->GetSafeHwnd())))->GetWindowText(), CString(u"Ours"));
  EXPECT_LT(ListRowOf(list, u"Mine"), 0);
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), ListRowOf(list, u"Ours"));

  // Delete, after the user agrees.
  ClickDialogControl(pageWindow, kDeleteToolbar);
  EXPECT_EQ(boxes, std::vector<CString>{u"Really delete the toolbar 'Ours'?"});
  EXPECT_TRUE(frame.impl.userToolbars.empty());
  EXPECT_LT(ListRowOf(list, u"Ours"), 0);
  EXPECT_GE(ListRowOf(list, u"Standard"), 0);
  EXPECT_EQ(page->GetSelectedToolbar(), reinterpret_cast<CMVSToolBar*>(::SendMessageW(list, LB_GETITEMDATA, 0, 0)));

  mv::SetMessageBoxAnswerer(nullptr);
  sheet->DestroyWindow();
  frame.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

TEST_F(CustomizeSheet, StretchableButtonsWidenByTheirRightEdge) {
  Program program;
  InitCommonControls();
  ASSERT_GE(program.bar.InsertButtonCopy(CMVSToolbarEditBoxButton(1010, -1, ES_AUTOHSCROLL, 90)), 0);
  program.bar.AdjustLayout();
  program.frame.RecalcLayout();
  ASSERT_NE(program.OpenSheet(), nullptr);
  ASSERT_FALSE(program.bar.GetButton(program.bar.CommandToIndex(1010))->rect.IsRectEmpty());
  const int index = program.bar.CommandToIndex(1010);
  const auto dragEdge = [&](int by) {
    const CRect rect = program.bar.GetButton(index)->rect;
    POINT edge{rect.right - 2, rect.top + rect.Height() / 2};
    ::ClientToScreen(program.bar.GetSafeHwnd(), &edge);
    mv::input::MoveTo(edge.x, edge.y);
    mv::input::Press();
    mv::input::MoveTo(edge.x + by / 2, edge.y);
    mv::input::MoveTo(edge.x + by, edge.y);
    mv::input::Release();
    mv::PumpMessages();
    return rect;
  };
  const CRect before = dragEdge(40);
  const CRect after = program.bar.GetButton(index)->rect;
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.Width(), before.Width() - 2 + 40);
  EXPECT_EQ(program.bar.CommandToIndex(1010), index) << "a resize is no drag";
  dragEdge(5);  // within the grip of the old edge: nothing changes
  EXPECT_EQ(program.bar.GetButton(index)->rect.Width(), after.Width());
}

TEST_F(CustomizeSheet, DropPlacesOnAHorizontalBar) {
  Program program;
  CMVSToolBar& bar = program.bar;
  const CRect open = bar.GetButton(0)->rect, copy = bar.GetButton(4)->rect;
  struct Case {
    CPoint point;
    int index;
  };
  const Case kCases[] = {
      {CPoint(open.left + 2, open.CenterPoint().y), 0},    // left half of the first button
      {CPoint(open.right - 2, open.CenterPoint().y), 1},   // right half: after it
      {CPoint(copy.right + 30, copy.CenterPoint().y), 5},  // beyond the last button of the row
      {CPoint(open.left + 2, -5), 0},                      // above the bar counts as its top
      {CPoint(open.left + 2, open.bottom + 200), -1},      // below the last row: no place
  };
  for (const Case& c : kCases) {
    CRect mark;
    EXPECT_EQ(bar.FindDropIndex(c.point, mark), c.index) << c.point.x << "," << c.point.y;
    EXPECT_EQ(mark.IsRectEmpty(), c.index == -1 ? TRUE : FALSE);
    if (c.index >= 0) {
      EXPECT_EQ(mark.Width(), 6);
    }
  }
}

TEST_F(CustomizeSheet, ToolbarChecksShowAndHideBars) {
  Program program;
  UnclosableBar fixed;
  ASSERT_TRUE(fixed.Create(&program.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 2));
  fixed.SetWindowText(u"Fixed");
  program.frame.RecalcLayout();
  CMVSToolbarCustomize* sheet = program.OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(1));
  mv::PumpMessages();
  CMVSToolbarsPage* page = sheet->GetToolbarsPage();
  CMVSToolbarCheckList& list = page->GetToolbarList();
  const int standard = ListRowOf(list.GetSafeHwnd(), u"Standard");
  const int fixedRow = ListRowOf(list.GetSafeHwnd(), u"Fixed");
  ASSERT_GE(standard, 0);
  ASSERT_GE(fixedRow, 0);
  EXPECT_TRUE(list.GetCheck(standard));
  EXPECT_FALSE(list.IsItemEnabled(fixedRow));

  // A click on the check box hides the bar; the sheet follows the bar's state.
  RECT row{};
  list.SendMessage(LB_GETITEMRECT, standard, reinterpret_cast<LPARAM>(&row));
  POINT box{row.left + 8, (row.top + row.bottom) / 2};
  ::ClientToScreen(list.GetSafeHwnd(), &box);
  mv::input::Click(box.x, box.y);
  mv::PumpMessages();
  EXPECT_FALSE(program.bar.GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(list.GetCheck(standard));
  // Shown by other means while the sheet is open: the check follows.
  program.frame.ShowControlBar(&program.bar, TRUE, FALSE);
  EXPECT_TRUE(list.GetCheck(ListRowOf(list.GetSafeHwnd(), u"Standard")));

  // The bar that may not be closed keeps its check.
  list.SendMessage(LB_GETITEMRECT, fixedRow, reinterpret_cast<LPARAM>(&row));
  box = POINT{row.left + 8, (row.top + row.bottom) / 2};
  ::ClientToScreen(list.GetSafeHwnd(), &box);
  mv::input::Click(box.x, box.y);
  mv::PumpMessages();
  EXPECT_TRUE(list.GetCheck(fixedRow));
  EXPECT_TRUE(fixed.GetStyle() & WS_VISIBLE);
}

TEST_F(CustomizeSheet, AssignedKeyRunsItsCommandAndComesBackAfterRestart) {
  {
    Program program;
    CMVSToolbarCustomize* sheet = program.OpenSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(2));
    program.Pump();
    HWND page = sheet->GetActivePage()->GetSafeHwnd();
    HWND commands = ::GetDlgItem(page, kKeyCommandList);
    HWND capture = ::GetDlgItem(page, kKeyCapture);
    const int row = ListRowOf(commands, u"Paste");
    ASSERT_GE(row, 0);
    const POINT paste = ListRowCenter(commands, row);
    mv::input::Click(paste.x, paste.y);
    program.Pump();
    ASSERT_TRUE(IsWindowEnabled(capture));

    RECT field{};
    ::GetClientRect(capture, &field);
    const POINT inField = RectCenterOnScreen(capture, field);
    mv::input::Click(inField.x, inField.y);
    // Ctrl+O is Open's already: named, and Assign stays off.
    mv::input::KeyDown(VK_CONTROL);
    program.Pump();
    EXPECT_EQ(ControlText(capture), CString(u"Ctrl+"));
    mv::input::Key('O');
    mv::input::KeyUp(VK_CONTROL);
    program.Pump();
    EXPECT_EQ(ControlText(capture), CString(u"Ctrl+O"));
    EXPECT_EQ(ControlText(::GetDlgItem(page, kKeyAssignedTo)), CString(u"Open"));
    EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(page, kKeyAssign)));
    // Escape alone clears the field; then Ctrl+Shift+K is free.
    mv::input::Key(VK_ESCAPE);
    program.Pump();
    EXPECT_EQ(ControlText(capture), CString(u""));
    mv::input::KeyDown(VK_CONTROL);
    mv::input::KeyDown(VK_SHIFT);
    mv::input::Key('K');
    mv::input::KeyUp(VK_SHIFT);
    mv::input::KeyUp(VK_CONTROL);
    program.Pump();
    EXPECT_EQ(ControlText(capture), CString(u"Ctrl+Shift+K"));
    EXPECT_EQ(ControlText(::GetDlgItem(page, kKeyAssignedTo)), CString(u" [unassigned]"));
    HWND assign = ::GetDlgItem(page, kKeyAssign);
    ASSERT_TRUE(IsWindowEnabled(assign));
    RECT button{};
    ::GetClientRect(assign, &button);
    const POINT onAssign = RectCenterOnScreen(assign, button);
    mv::input::Click(onAssign.x, onAssign.y);
    program.Pump();
    EXPECT_EQ(SendMessageW(::GetDlgItem(page, kKeyCurrentKeys), LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(ControlText(capture), CString(u""));

    // The frame's table runs it, with the sheet closed.
    sheet->DestroyWindow();
    program.Pump();
    program.frame.SetFocus();
    program.frame.commands.clear();
    mv::input::KeyDown(VK_CONTROL);
    mv::input::KeyDown(VK_SHIFT);
    mv::input::Key('K');
    mv::input::KeyUp(VK_SHIFT);
    mv::input::KeyUp(VK_CONTROL);
    program.Pump();
    EXPECT_EQ(program.frame.commands, std::vector<UINT>{kCmdPaste});
    ASSERT_TRUE(program.keys.SaveToRegistry(kCustomizeProfile, &program.frame));
  }
  Program restarted;
  ASSERT_TRUE(restarted.keys.LoadFromRegistry(kCustomizeProfile, &restarted.frame));
  restarted.frame.SetFocus();
  mv::input::KeyDown(VK_CONTROL);
  mv::input::KeyDown(VK_SHIFT);
  mv::input::Key('K');
  mv::input::KeyUp(VK_SHIFT);
  mv::input::KeyUp(VK_CONTROL);
  restarted.Pump();
  EXPECT_EQ(restarted.frame.commands, std::vector<UINT>{kCmdPaste});
}

TEST_F(CustomizeSheet, OptionsApplyAtOnce) {
  Program program;
  CMVSToolBar::showTooltips = TRUE;
  CMVSToolBar::showShortcutKeys = TRUE;
  CMVSToolbarCustomize* sheet = program.OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(3));
  mv::PumpMessages();
  HWND page = sheet->GetActivePage()->GetSafeHwnd();
  const auto click = [](HWND control) {
    RECT rect{};
    ::GetClientRect(control, &rect);
    const POINT p = RectCenterOnScreen(control, rect);
    mv::input::Click(p.x, p.y);
    mv::PumpMessages();
  };
  // Without a menu bar the personalised-menu group never shows.
  EXPECT_FALSE(IsWindowVisible(::GetDlgItem(page, kOptRecentlyUsed)));
  // Tooltips off: the shortcut option is disabled and keeps its value.
  click(::GetDlgItem(page, kOptTooltips));
  EXPECT_FALSE(CMVSToolBar::showTooltips);
  EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(page, kOptShortcutKeys)));
  EXPECT_TRUE(CMVSToolBar::showShortcutKeys);
  click(::GetDlgItem(page, kOptLargeIcons));
  EXPECT_TRUE(CMVSToolBar::largeIcons);
  CMVSToolBar::showTooltips = TRUE;
}

TEST_F(CustomizeSheet, MousePageSetsTheDoubleClickCommandOfEachView) {
  Program program;
  CMVSMouseManager mouse;
  mouse.AddView(7, u"Drawing", 0);
  mouse.AddView(9, u"Alpha", 0);
  mouse.SetDoubleClickCommand(7, mvtest::kCmdOpen);
  CMVSToolbarCustomize* sheet = program.OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->GetPageCount(), 5);  // the mouse page stands before the options
  ASSERT_TRUE(sheet->SetActivePage(3));
  mv::PumpMessages();
  HWND page = sheet->GetActivePage()->GetSafeHwnd();
  HWND views = ::GetDlgItem(page, kMouseViewList);
  HWND commands = ::GetDlgItem(page, kMouseCommands);
  const auto click = [](POINT p) {
    mv::input::Click(p.x, p.y);
    mv::PumpMessages();
  };
  const auto center = [](HWND control) {
    RECT rect{};
    ::GetClientRect(control, &rect);
    return RectCenterOnScreen(control, rect);
  };
  // Sorted by name: Alpha first, without a command.
  EXPECT_EQ(ListRowOf(views, u"Alpha"), 0);
  EXPECT_EQ(IsDlgButtonChecked(page, kMouseNoEvent), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(commands));
  click(ListRowCenter(views, ListRowOf(views, u"Drawing")));
  EXPECT_EQ(IsDlgButtonChecked(page, kMouseAssigned), BST_CHECKED);
  EXPECT_EQ(SendMessageW(commands, LB_GETCURSEL, 0, 0), ListRowOf(commands, u"Open"));

  click(ListRowCenter(views, ListRowOf(views, u"Alpha")));
  click(center(::GetDlgItem(page, kMouseAssigned)));
  ASSERT_TRUE(IsWindowEnabled(commands));
  click(ListRowCenter(commands, ListRowOf(commands, u"Paste")));
  EXPECT_EQ(mouse.GetDoubleClickCommand(9), kCmdPaste);
  click(center(::GetDlgItem(page, kMouseNoEvent)));
  EXPECT_EQ(mouse.GetDoubleClickCommand(9), 0u);
  EXPECT_EQ(mouse.GetDoubleClickCommand(7), static_cast<UINT>(mvtest::kCmdOpen));
}

// ---------------------------------------------------------------------------
// Reference pictures of the pages as the headless back end draws them. With
// MV_WRITE_REFERENCE_IMAGES set the pictures are written into the test data.

COLORREF SheetPixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

int SheetPictureDifference(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF p = SheetPixel(a, x, y), q = SheetPixel(b, x, y);
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  return worst;
}

void ExpectSheetAsBefore(const std::string& name) {
  mv::PumpMessages();
  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    ASSERT_TRUE(mv::SaveScreenPng(reference).ok());
  }
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name;
  ASSERT_TRUE(mv::SaveScreenPng(out).ok());
  cairo_surface_t* shown = cairo_image_surface_create_from_png(out.c_str());
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
  if (cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS && cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    EXPECT_LE(SheetPictureDifference(shown, want), 2) << "compare " << out << " with " << reference;
  }
  cairo_surface_destroy(shown);
  cairo_surface_destroy(want);
}

// With every manager, so that every page shows.
TEST_F(CustomizeSheet, EveryPageLooksAsBefore) {
  Program program;
  CMVSMouseManager mouse;
  mouse.AddView(7, u"Drawing", 0);
  mouse.AddView(9, u"Alpha", 0);
  mouse.SetDoubleClickCommand(7, mvtest::kCmdOpen);
  MVSUserToolsManager tools(1100, 1101, 1110);
  CMVSUserTool* tool = tools.CreateTool();
  tool->label = u"Viewer";
  tool->SetCommand(u"/usr/bin/viewer");
  tool->arguments = u"--open";
  CMVSToolbarCustomize* sheet = program.OpenSheet();
  ASSERT_NE(sheet, nullptr);
  const char* names[] = {"customize_commands.png", "customize_toolbars.png", "customize_tools.png",
                         "customize_keyboard.png", "customize_mouse.png", "customize_options.png"};
  ASSERT_EQ(sheet->GetPageCount(), 6);
  for (int page = 0; page < 6; ++page) {
    ASSERT_TRUE(sheet->SetActivePage(page));
    ExpectSheetAsBefore(names[page]);
  }
}

// On an X display (tools/display_shot.sh): each page of the open sheet
// over the main window, saved as a screenshot for a look.
class CustomizeOnDisplay : public CustomizeSheet {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    CustomizeSheet::SetUp();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    CustomizeSheet::TearDown();
    mv::StopDisplay();
  }
  static void Settle() {
    for (int i = 0; i < 30; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      ::usleep(25000);
    }
  }
};

TEST_F(CustomizeOnDisplay, EveryPage) {
  Program program;
  program.frame.MoveWindow(20, 20, 400, 300);
  CMVSToolbarCustomize* sheet = program.OpenSheet();
  ASSERT_NE(sheet, nullptr);
  const char* names[] = {"commands", "toolbars", "keyboard", "options"};
  for (int page = 0; page < 4; ++page) {
    ASSERT_TRUE(sheet->SetActivePage(page));
    Settle();
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/customize_" + names[page] + ".png";
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    std::printf("screenshot of the customize sheet in %s\n", shot.c_str());
  }
}

}  // namespace
