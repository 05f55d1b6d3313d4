#include <cstdlib>
#include <string>

#include "platform/user/resources.h"
#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

using Menus = UserTest;

TEST_F(Menus, ItemsIdsStatesAndDestruction) {
  HMENU bar = BuildMenu({
      {u"&File", 0, 0, {{u"&New", 100}, {u"&Open", 101, MF_GRAYED}, {u"", 0, MF_SEPARATOR}, {u"E&xit", 102}}},
      {u"&Help", 200},
  });
  ASSERT_TRUE(IsMenu(bar));
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);  // a submenu has no id
  EXPECT_EQ(GetMenuItemID(bar, 1), 200u);
  EXPECT_EQ(GetMenuItemID(bar, 7), 0xFFFFFFFFu);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 4u);  // item count of a submenu
  EXPECT_TRUE(GetMenuState(bar, 101, MF_BYCOMMAND) & MF_GRAYED);  // found in the submenu
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), 0xFFFFFFFFu);

  EXPECT_EQ(CheckMenuItem(bar, 100, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 100, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(bar, 101, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_ENABLED), -1);

  char16_t text[16];
  EXPECT_EQ(GetMenuStringW(file, 2, text, 16, MF_BYPOSITION), 0);  // the separator
  EXPECT_EQ(GetMenuStringW(bar, 102, text, 16, MF_BYCOMMAND), 5);
  EXPECT_EQ(std::u16string(text), u"E&xit");

  EXPECT_TRUE(InsertMenuW(file, 1, MF_BYPOSITION | MF_STRING, 103, u"&Save"));
  EXPECT_EQ(GetMenuItemID(file, 1), 103u);
  EXPECT_TRUE(ModifyMenuW(file, 103, MF_BYCOMMAND | MF_STRING, 104, u"Save &As"));
  EXPECT_EQ(GetMenuItemID(file, 1), 104u);
  EXPECT_TRUE(DeleteMenu(file, 104, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(file, 104, MF_BYCOMMAND));
  EXPECT_TRUE(SetMenuDefaultItem(file, 100, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(file, FALSE, 0), 100u);

  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));       // submenus go with it
  EXPECT_FALSE(DestroyMenu(bar));   // twice: tolerated
  EXPECT_FALSE(DestroyMenu(file));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  HMENU fresh = CreatePopupMenu();
  EXPECT_NE(fresh, bar);
  EXPECT_NE(fresh, file);
}

TEST_F(Menus, RemoveKeepsSubmenuAndResourcesLoad) {
  HMENU bar = CreateMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 1, u"One");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub");
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  EXPECT_FALSE(AppendMenuW(bar, MF_POPUP, 0x1234, u"Bad"));  // not a menu

  RegisterMenuResource(nullptr, 128, {{u"&Edit", 0, 0, {{u"&Undo", 57643}}}});
  HMENU loaded = LoadMenuW(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(IsMenu(loaded));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(loaded, 0), 0), 57643u);
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(129)), nullptr);

  HWND frame = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HMENU sys = GetSystemMenu(frame, FALSE);
  EXPECT_EQ(GetSystemMenu(frame, FALSE), sys);
  EXPECT_TRUE(DeleteMenu(sys, SC_MAXIMIZE, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(Menus, PopupCommandIsPostedAfterThePopupIsGone) {
  HWND owner = Top(0, 0, 400, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PumpMessages();
  HMENU popup = BuildMenu({{u"&Cut", 301}, {u"&Copy", 302}, {u"&Paste", 303, MF_GRAYED}}, true);
  bool insideTrack = false;
  HWND popupWindow = nullptr;
  bool popupAliveAtCommand = true;
  OnMessage() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_INITMENUPOPUP) {
      EXPECT_EQ(reinterpret_cast<HMENU>(w), popup);
    }
    if (m == WM_COMMAND) {
      EXPECT_FALSE(insideTrack);
      popupAliveAtCommand = IsWindow(popupWindow);
      return 0;
    }
    if (m == WM_SHOWWINDOW && h != owner) popupWindow = h;
    return std::nullopt;
  };
  // The popup opens at (100, 100); the second item is 19 pixels further down.
  input::MoveTo(120, 100 + 19 + 5);
  input::Release(1);
  insideTrack = true;
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, owner, nullptr));
  insideTrack = false;
  EXPECT_EQ(Count(WM_COMMAND), 0);
  PumpMessages();
  ASSERT_EQ(Count(WM_COMMAND), 1);
  EXPECT_EQ(LOWORD(Messages(WM_COMMAND)[0].wParam), 302);
  EXPECT_FALSE(popupAliveAtCommand);
  EXPECT_EQ(GetActiveWindow(), owner);  // the popup never took the activation

  // Keyboard: Escape cancels; a grayed item cannot be chosen; Down/Enter picks.
  struct Case { const char* name; std::vector<UINT> keys; BOOL want; };
  const Case kCases[] = {{"escape", {VK_ESCAPE}, 0},
                         {"down twice and enter", {VK_DOWN, VK_DOWN, VK_RETURN}, 302},
                         {"grayed", {VK_UP, VK_RETURN, VK_ESCAPE}, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (UINT k : c.keys) input::Key(k);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), c.want);
  }

  // Mnemonics pick items; an unknown character goes to the owner.
  OnMessage() = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_MENUCHAR && LOWORD(w) == 'z') return MAKELONG(1, MNC_EXECUTE);  // "the second item"
    return std::nullopt;
  };
  Log().clear();
  input::Text(u"c");
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 301);
  input::Text(u"z");
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 302);
  EXPECT_EQ(Count(WM_MENUCHAR), 1);
  OnMessage() = nullptr;

  // A click elsewhere closes it without a command.
  input::Click(380, 380);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  PumpMessages();
  EXPECT_EQ(Count(WM_COMMAND), 0);
}

TEST_F(Menus, PopupOpensOneLevelOfSubmenus) {
  HWND owner = Top(0, 0, 400, 400);
  PumpMessages();
  HMENU popup = BuildMenu({{u"&File", 0, 0, {{u"&New", 401}, {u"&Open", 402}}}, {u"&Cut", 301}}, true);
  HMENU file = GetSubMenu(popup, 0);
  // Mouse: hovering the submenu item opens the submenu beside the popup
  // (its left edge at 100 + 160 - 3); its second item is chosen there.
  input::MoveTo(120, 105);
  input::MoveTo(300, 100 + 1 + 19 + 5);
  input::Release(1);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 402);
  const auto inits = Messages(WM_INITMENUPOPUP);
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(reinterpret_cast<HMENU>(inits[1].wParam), file);
  EXPECT_EQ(LOWORD(inits[1].lParam), 0);
  EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);  // both popups are gone

  struct Case { const char* name; std::vector<UINT> keys; std::u16string text; BOOL want; };
  const Case kCases[] = {
      {"right opens, enter picks the first", {VK_DOWN, VK_RIGHT, VK_RETURN}, u"", 401},
      {"left goes back", {VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, u"", 301},
      {"escape closes the submenu, then the popup", {VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, u"", 0},
      {"mnemonics", {}, u"fo", 402},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (UINT k : c.keys) input::Key(k);
    input::Text(c.text);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), c.want);
    EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
  }
}

TEST_F(Menus, PopupEndsOnCancelMode) {
  HWND owner = Top(0, 0, 400, 400);
  PumpMessages();
  HMENU popup = BuildMenu({{u"&Cut", 301}}, true);
  m_clock.Advance(1);
  SetTimer(owner, 5, 10, nullptr);
  OnMessage() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) EndMenu();  // sends WM_CANCELMODE to the popup
    return std::nullopt;
  };
  m_clock.Advance(20);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A checked item shows its mark left of the label (a tick, or a dot for a
// radio item); an unchecked one leaves that room in the menu colour.
TEST_F(Menus, PopupDrawsCheckMarks) {
  HWND owner = Top(0, 0, 400, 400);
  PumpMessages();
  HMENU popup = BuildMenu({{u"&Plain", 301}, {u"&Ticked", 302, MF_CHECKED}, {u"&Dotted", 303}}, true);
  MENUITEMINFOW radio{};
  radio.cbSize = sizeof radio;
  radio.fMask = MIIM_FTYPE | MIIM_STATE;
  radio.fType = MFT_STRING | MFT_RADIOCHECK;
  radio.fState = MFS_CHECKED;
  ASSERT_TRUE(SetMenuItemInfoW(popup, 303, FALSE, &radio));
  // Marked pixels in the check room of each row, counted while it is open.
  std::vector<int> marked;
  m_clock.Advance(1);
  SetTimer(owner, 5, 10, nullptr);
  OnMessage() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_TIMER) return std::nullopt;
    RECT shown{};
    GetWindowRect(FindWindowW(u"#32768", nullptr), &shown);
    ScreenSnapshot screen;
    for (int row = 0; row < 3; ++row) {
      int count = 0;
      for (int y = shown.top + row * 19 + 2; y < shown.top + (row + 1) * 19 - 2; ++y)
        for (int x = shown.left + 1; x < shown.left + 17; ++x) count += screen.Pixel(x, y) != GetSysColor(COLOR_MENU);
      marked.push_back(count);
    }
    // For a look: tools/display_shot.sh leaves the popup as a picture.
    if (const char* folder = std::getenv("MV_SHOT_DIR")) (void)SaveScreenPng(std::string(folder) + "/popup_checks.png");
    EndMenu();
    return std::nullopt;
  };
  m_clock.Advance(20);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 0);
  ASSERT_EQ(marked.size(), 3u);
  EXPECT_EQ(marked[0], 0) << "unchecked: no mark";
  EXPECT_GT(marked[1], 8) << "checked: a tick";
  EXPECT_GT(marked[2], 8) << "radio-checked: a dot";
}

// A frame with a menu bar: the bar is drawn in the frame, a click opens an
// item's menu below it, the mouse and Left/Right walk along the bar, and
// Alt with a mnemonic or F10 open it from the keyboard.
TEST_F(Menus, MenuBarDrawsAndTracks) {
  HMENU bar = BuildMenu({
      {u"&File", 0, 0, {{u"&New", 100}, {u"&Open", 101}}},
      {u"&Edit", 0, 0, {{u"&Undo", 200}, {u"&Redo", 201}}},
      {u"&Help", 0, 0, {{u"&About", 300}}},
  });
  HWND frame = Top(0, 0, 500, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(SetMenu(frame, bar));
  PumpMessages();
  RECT file, edit, help, none;
  ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(frame, bar, 1, &edit));
  ASSERT_TRUE(GetMenuItemRect(frame, bar, 2, &help));
  EXPECT_FALSE(GetMenuItemRect(frame, bar, 3, &none));
  EXPECT_EQ(file.right, edit.left);
  EXPECT_LT(edit.right, help.right);
  EXPECT_EQ(file.bottom - file.top, GetSystemMetrics(SM_CYMENU));
  POINT clientTop{0, 0};
  ClientToScreen(frame, &clientTop);
  EXPECT_LE(file.bottom, clientTop.y);  // the bar lies above the client area

  {
    // The band is the menu colour, with the item texts in the menu text colour.
    ScreenSnapshot screen;
    EXPECT_EQ(screen.Pixel(help.right + 20, (help.top + help.bottom) / 2), GetSysColor(COLOR_MENU));
    int textPixels = 0;
    for (int y = file.top; y < file.bottom; ++y)
      for (int x = file.left; x < file.right; ++x) textPixels += screen.Pixel(x, y) != GetSysColor(COLOR_MENU);
    EXPECT_GT(textPixels, 10);
  }

  struct Case {
    const char* name;
    std::function<void()> input;
    UINT want;  // the command posted, 0 for none
    std::vector<int> opened;  // bar items whose menus opened, in order
  };
  const POINT fileMid{(file.left + file.right) / 2, (file.top + file.bottom) / 2};
  const POINT editMid{(edit.left + edit.right) / 2, fileMid.y};
  const Case kCases[] = {
      {"click and pick",
       [&] {
         input::Click(fileMid.x, fileMid.y);
         input::Click(file.left + 20, file.bottom + 19 + 5);
       },
       101, {0}},
      {"the mouse moves on to the next item",
       [&] {
         input::Click(fileMid.x, fileMid.y);
         input::MoveTo(editMid.x, editMid.y);
         input::Click(edit.left + 20, edit.bottom + 5);
       },
       200, {0, 1}},
      {"a second click on the item closes it",
       [&] {
         input::Click(fileMid.x, fileMid.y);
         input::Click(fileMid.x, fileMid.y);
       },
       0, {0}},
      {"alt and a mnemonic, then right and down",
       [&] {
         input::KeyDown(VK_MENU);
         input::Key('E');
         input::KeyUp(VK_MENU);
         input::Key(VK_RIGHT);
         input::Key(VK_LEFT);
         input::Key(VK_LEFT);
         input::Key(VK_DOWN);
         input::Key(VK_RETURN);
       },
       100, {1, 2, 1, 0}},
      {"F10 opens the first menu, left wraps to the last",
       [&] {
         input::Key(VK_F10);
         input::Key(VK_LEFT);
         input::Key(VK_DOWN);
         input::Key(VK_RETURN);
       },
       300, {0, 2}},
      {"escape leaves the bar", [&] {
         input::Key(VK_F10);
         input::Key(VK_ESCAPE);
       },
       0, {0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    c.input();
    PumpMessages();
    std::vector<int> opened;
    for (const Recorded& r : Messages(WM_INITMENUPOPUP, frame))
      for (int i = 0; i < 3; ++i)
        if (reinterpret_cast<HMENU>(r.wParam) == GetSubMenu(bar, i)) opened.push_back(i);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(Count(WM_INITMENU, frame), 1);
    const auto commands = Messages(WM_COMMAND, frame);
    if (c.want) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(LOWORD(commands[0].wParam), c.want);
    } else {
      EXPECT_TRUE(commands.empty());
    }
    EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
  }
}

// Alt with a letter that no bar item has opens nothing, and the keys that
// follow reach the window as before.
TEST_F(Menus, AnAltLetterWithoutAMnemonicLeavesLaterKeysAlone) {
  HMENU bar = BuildMenu({{u"&File", 0, 0, {{u"&New", 100}}}, {u"&Edit", 0, 0, {{u"&Undo", 200}}}});
  HWND frame = Top(0, 0, 500, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(SetMenu(frame, bar));
  HWND child = Child(frame, 10, 10, 100, 50);
  PumpMessages();
  SetFocus(child);
  Log().clear();
  input::KeyDown(VK_MENU);
  input::Key('Q');
  input::KeyUp(VK_MENU);
  input::Key('A');
  input::Key('B');
  PumpMessages();
  EXPECT_EQ(Count(WM_INITMENUPOPUP), 0) << "no menu opened";
  const auto chars = Messages(WM_CHAR, child);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>('b'));
  EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
}

TEST_F(Menus, PopupFitsItsTextsAndStaysOnTheScreen) {
  HWND owner = Top(0, 0, 400, 400);
  PumpMessages();
  HMENU popup = BuildMenu({{u"&Cut", 301}, {u"Paste &Special and Link the Result\tCtrl+Shift+Alt+V", 302}}, true);
  RECT shown{};
  m_clock.Advance(1);
  SetTimer(owner, 5, 10, nullptr);
  OnMessage() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) {
      GetWindowRect(FindWindowW(u"#32768", nullptr), &shown);
      EndMenu();
    }
    return std::nullopt;
  };
  m_clock.Advance(20);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 790, 590, 0, owner, nullptr), 0);
  EXPECT_GT(shown.right - shown.left, 250);  // the long label and its shortcut both fit
  EXPECT_EQ(shown.right, 800);
  EXPECT_EQ(shown.bottom, 600);
}

using Accelerators = UserTest;

TEST_F(Accelerators, TablesTranslateKeysIntoCommands) {
  const ACCEL entries[] = {
      {FVIRTKEY | FCONTROL, 'S', 57603},
      {FVIRTKEY, VK_DELETE, 57632},
      {FVIRTKEY | FSHIFT | FCONTROL, 'Z', 57644},
      {0, 'q', 40001},  // a character accelerator
  };
  HACCEL table = CreateAcceleratorTableW(entries, 4);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 4);
  ACCEL copy[2];
  EXPECT_EQ(CopyAcceleratorTableW(table, copy, 2), 2);
  EXPECT_EQ(copy[1].cmd, 57632);

  HWND frame = Top(0, 0, 200, 200);
  SetFocus(frame);
  auto run = [&](std::initializer_list<std::pair<UINT, bool>> keys) {
    for (auto [vk, down] : keys) (down ? input::KeyDown : input::KeyUp)(vk);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorW(frame, table, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  };
  run({{VK_CONTROL, true}, {'S', true}, {'S', false}, {VK_CONTROL, false}});
  run({{'S', true}, {'S', false}});                      // no Ctrl: just a key
  run({{VK_CONTROL, true}, {'Z', true}, {'Z', false}, {VK_CONTROL, false}});  // Shift missing
  run({{VK_DELETE, true}, {VK_DELETE, false}});
  run({{'Q', true}, {'Q', false}});
  std::vector<WPARAM> commands;
  for (const Recorded& r : Messages(WM_COMMAND)) commands.push_back(r.wParam);
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(57603, 1), MAKEWPARAM(57632, 1), MAKEWPARAM(40001, 1)}));
  EXPECT_EQ(Count(WM_CHAR), 2);  // 's' and Ctrl+Z's control character

  // A disabled item of the window's menu swallows the key without a command.
  HMENU bar = BuildMenu({{u"&File", 0, 0, {{u"&Save", 57603, MF_GRAYED}}}});
  SetMenu(frame, bar);
  Log().clear();
  run({{VK_CONTROL, true}, {'S', true}, {'S', false}, {VK_CONTROL, false}});
  EXPECT_EQ(Count(WM_COMMAND), 0);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
}

TEST_F(Accelerators, ResourcesLoadOnce) {
  RegisterAcceleratorResource(nullptr, 128, {{FVIRTKEY | FCONTROL, 'N', 57600}});
  HACCEL a = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(128)), a);
  EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(7)), nullptr);
}

}  // namespace
}  // namespace mv::testing
