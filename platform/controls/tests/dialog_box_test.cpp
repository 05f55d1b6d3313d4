#include "platform/controls/dialog_box.h"

#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

enum : int {
  kNameLabel = 100, kName = 101, kSmall = 102, kMedium = 103, kLarge = 104, kBold = 105, kApply = 106,
  kGroupBox = 107
};

// A small dialog: a labelled edit, a group of three radio buttons in a
// group box, a check box and three push buttons (OK is the default).
DLGTEMPLATEW SampleTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 120;
  t.title = u"Shape name";
  auto add = [&](const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y, short cx,
                 short cy) { t.items.push_back({WS_VISIBLE | style, 0, x, y, cx, cy, id, cls, text}); };
  add(u"STATIC", u"&Name:", kNameLabel, SS_LEFT, 7, 9, 30, 8);
  add(u"EDIT", u"Box", kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 40, 7, 100, 14);
  add(u"BUTTON", u"Size", kGroupBox, BS_GROUPBOX, 7, 28, 100, 60);
  add(u"BUTTON", u"&Small", kSmall, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 40, 60, 10);
  add(u"BUTTON", u"&Medium", kMedium, BS_AUTORADIOBUTTON, 14, 54, 60, 10);
  add(u"BUTTON", u"&Large", kLarge, BS_AUTORADIOBUTTON, 14, 68, 60, 10);
  add(u"BUTTON", u"&Bold", kBold, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 120, 40, 60, 10);
  add(u"BUTTON", u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 40, 98, 50, 14);
  add(u"BUTTON", u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 95, 98, 50, 14);
  add(u"BUTTON", u"&Apply", kApply, WS_TABSTOP | BS_PUSHBUTTON, 150, 98, 45, 14);
  return t;
}

struct Seen {
  std::vector<int> commands;
  std::u16string nameAtEnd;
  UINT boldAtEnd = 0;
  int radioAtEnd = 0;
};

// Records commands; OK and Cancel end the dialog, reading its items first.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      CheckRadioButton(dialog, kSmall, kLarge, kSmall);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED || id == kGroupBox) return FALSE;
      seen->commands.push_back(id);
      if (id == IDOK || id == IDCANCEL) {
        char16_t buffer[64];
        GetDlgItemTextW(dialog, kName, buffer, 64);
        seen->nameAtEnd = buffer;
        seen->boldAtEnd = IsDlgButtonChecked(dialog, kBold);
        for (int r = kSmall; r <= kLarge; ++r)
          if (IsDlgButtonChecked(dialog, r) == BST_CHECKED) seen->radioAtEnd = r;
        EndDialog(dialog, id);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

class DialogTest : public ControlTest {
 protected:
  static void Queue(std::initializer_list<UINT> keys) {
    for (UINT vk : keys) input::Key(vk);
  }
  static void QueueChord(UINT modifier, UINT vk) {
    input::KeyDown(modifier);
    input::Key(vk);
    input::KeyUp(modifier);
  }
  INT_PTR Run(Seen* seen) {
    const DLGTEMPLATEW t = SampleTemplate();
    return DialogBoxIndirectParamW(nullptr, &t, m_parent, RecordingProc, reinterpret_cast<LPARAM>(seen));
  }
};

TEST_F(DialogTest, LayoutUsesFixedBaseUnits) {
  const DLGTEMPLATEW t = SampleTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 300);   // 200 units * 6 / 4
  EXPECT_EQ(client.bottom, 195);  // 120 units * 13 / 8
  RECT r{4, 8, 8, 16};
  ASSERT_TRUE(MapDialogRect(dialog, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 26);
  HWND edit = GetDlgItem(dialog, kName);
  RECT er;
  GetWindowRect(edit, &er);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  EXPECT_EQ(er.left - origin.x, 60);
  EXPECT_EQ(er.top - origin.y, 11);
  EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, TabOrderSkipsStaticsAndGroupMembersAndWraps) {
  const DLGTEMPLATEW t = SampleTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, nullptr, 0);
  auto id = [](HWND h) { return h ? GetDlgCtrlID(h) : 0; };
  std::vector<int> forward;
  HWND c = nullptr;
  for (int i = 0; i < 7; ++i) forward.push_back(id(c = GetNextDlgTabItem(dialog, c, FALSE)));
  EXPECT_EQ(forward, (std::vector<int>{kName, kSmall, kBold, IDOK, IDCANCEL, kApply, kName}));
  EXPECT_EQ(id(GetNextDlgTabItem(dialog, GetDlgItem(dialog, kName), TRUE)), kApply);
  // Disabled and hidden controls are skipped.
  EnableWindow(GetDlgItem(dialog, kBold), FALSE);
  ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
  EXPECT_EQ(id(GetNextDlgTabItem(dialog, GetDlgItem(dialog, kSmall), FALSE)), IDCANCEL);
  // Groups wrap inside themselves.
  EXPECT_EQ(id(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, kLarge), FALSE)), kSmall);
  EXPECT_EQ(id(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, kSmall), TRUE)), kLarge);
  DestroyWindow(dialog);
}

// Focus that comes into a radio group by Tab or at the start lands on the
// group's checked button: the tab stop follows the check.
TEST_F(DialogTest, FocusEntersARadioGroupAtItsCheckedButton) {
  auto checkLarge = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message != WM_INITDIALOG) return FALSE;
    CheckRadioButton(dialog, kSmall, kLarge, kLarge);
    return TRUE;
  };
  DLGTEMPLATEW t = SampleTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, checkLarge, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(GetDlgItem(dialog, kName));
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kLarge)) << "Tab from the name field";
  SendMessageW(dialog, WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName)) << "Shift+Tab leaves the group";
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kBold)) << "Tab leaves the group";
  DestroyWindow(dialog);

  t.items.erase(t.items.begin(), t.items.begin() + 2);  // the group is the first stop
  t.style |= WS_VISIBLE;
  dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, checkLarge, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kLarge)) << "the first focus";
  DestroyWindow(dialog);
}

TEST_F(DialogTest, KeyboardDrivesAModalDialog) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    INT_PTR want;
    std::vector<int> commands;
    std::u16string name_;
    UINT bold;
    int radio;
  };
  const Case kCases[] = {
      {"Enter presses the default button", [] { Queue({VK_RETURN}); }, IDOK, {IDOK}, u"Box", 0, kSmall},
      {"Escape cancels", [] { Queue({VK_ESCAPE}); }, IDCANCEL, {IDCANCEL}, u"Box", 0, kSmall},
      {"typing replaces the selected text",
       [] {
         input::Text(u"Hub");
         Queue({VK_RETURN});
       },
       IDOK, {IDOK}, u"Hub", 0, kSmall},
      {"Tab into the group, arrows check the radios",
       [] { Queue({VK_TAB, VK_DOWN, VK_DOWN, VK_RETURN}); }, IDOK, {kMedium, kLarge, IDOK}, u"Box", 0, kLarge},
      {"arrows wrap inside the group", [] { Queue({VK_TAB, VK_UP, VK_RETURN}); }, IDOK, {kLarge, IDOK}, u"Box", 0, kLarge},
      {"Space toggles the check box reached by Tab", [] { Queue({VK_TAB, VK_TAB, VK_SPACE, VK_RETURN}); }, IDOK,
       {kBold, IDOK}, u"Box", BST_CHECKED, kSmall},
      {"Enter on a focused push button presses it",
       [] {
         QueueChord(VK_SHIFT, VK_TAB);
         Queue({VK_RETURN, VK_ESCAPE});
       },
       IDCANCEL, {kApply, IDCANCEL}, u"Box", 0, kSmall},
      {"Alt+mnemonic of a button presses it", [] { QueueChord(VK_MENU, 'B'); Queue({VK_RETURN}); }, IDOK,
       {kBold, IDOK}, u"Box", BST_CHECKED, kSmall},
      {"a radio mnemonic checks it", [] { QueueChord(VK_MENU, 'M'); Queue({VK_RETURN}); }, IDOK, {kMedium, IDOK},
       u"Box", 0, kMedium},
      {"a label's mnemonic focuses the edit after it",
       [] {
         Queue({VK_TAB, VK_TAB});
         QueueChord(VK_MENU, 'N');
         input::Text(u"Ring");
         Queue({VK_RETURN});
       },
       IDOK, {IDOK}, u"Ring", 0, kSmall},
      {"an Alt+letter no control has leaves later keys alone",
       [] {
         QueueChord(VK_MENU, 'Q');
         input::Text(u"Ring");
         Queue({VK_RETURN});
       },
       IDOK, {IDOK}, u"Ring", 0, kSmall},
      {"a plain letter on a button is a mnemonic", [] { Queue({VK_TAB, VK_TAB, VK_TAB, 'A', VK_ESCAPE}); }, IDCANCEL,
       {kApply, IDCANCEL}, u"Box", 0, kSmall},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.keys();
    Seen seen;
    EXPECT_EQ(Run(&seen), c.want);
    EXPECT_EQ(seen.commands, c.commands);
    EXPECT_EQ(seen.nameAtEnd, c.name_);
    EXPECT_EQ(seen.boldAtEnd, c.bold);
    EXPECT_EQ(seen.radioAtEnd, c.radio);
    EXPECT_TRUE(IsWindowEnabled(m_parent));
    EXPECT_EQ(FindWindowW(WC_DIALOG, nullptr), nullptr);
  }
}

TEST_F(DialogTest, DefaultButtonFollowsFocusAndDefId) {
  const DLGTEMPLATEW t = SampleTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, nullptr, 0);
  ShowWindow(dialog, SW_SHOW);
  HWND ok = GetDlgItem(dialog, IDOK), apply = GetDlgItem(dialog, kApply);
  auto isDefault = [](HWND b) { return (GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; };
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(apply), TRUE);
  EXPECT_TRUE(isDefault(apply));
  EXPECT_FALSE(isDefault(ok));
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);  // on to the edit
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
  EXPECT_TRUE(isDefault(ok));
  EXPECT_FALSE(isDefault(apply));
  SendMessageW(dialog, DM_SETDEFID, kApply, 0);
  EXPECT_TRUE(isDefault(apply));
  EXPECT_FALSE(isDefault(ok));
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(kApply, DC_HASDEFID)));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ItemHelpers) {
  const DLGTEMPLATEW t = SampleTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, nullptr, 0);
  struct Case { const char16_t* text; BOOL isSigned; UINT want; BOOL ok; };
  const Case kCases[] = {
      {u"42", FALSE, 42, TRUE},         {u"  -17 ", TRUE, static_cast<UINT>(-17), TRUE},
      {u"-17", FALSE, 0, FALSE},        {u"12a", TRUE, 0, FALSE},
      {u"", TRUE, 0, FALSE},            {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE}, {u"-2147483648", TRUE, 0x80000000u, TRUE},
      {u"2147483648", TRUE, 0, FALSE},
  };
  for (const Case& c : kCases) {
    SetDlgItemTextW(dialog, kName, c.text);
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, kName, &ok, c.isSigned), c.want);
    EXPECT_EQ(ok, c.ok);
  }
  SetDlgItemInt(dialog, kName, static_cast<UINT>(-5), TRUE);
  EXPECT_EQ(Text(GetDlgItem(dialog, kName)), u"-5");
  SetDlgItemInt(dialog, kName, 4000000000u, FALSE);
  EXPECT_EQ(Text(GetDlgItem(dialog, kName)), u"4000000000");
  EXPECT_EQ(SendDlgItemMessageW(dialog, kName, WM_GETTEXTLENGTH, 0, 0), 10);
  EXPECT_EQ(SendDlgItemMessageW(dialog, 999, WM_GETTEXTLENGTH, 0, 0), 0);
  CheckRadioButton(dialog, kSmall, kLarge, kLarge);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLarge), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kSmall), BST_UNCHECKED);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, CloseBoxAndFailures) {
  // The close box asks the dialog for IDCANCEL.
  Seen seen;
  OnParent() = nullptr;
  PostMessageW(m_parent, WM_APP, 0, 0);
  OnParent() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_APP) return std::nullopt;
    SendMessageW(FindWindowW(WC_DIALOG, nullptr), WM_CLOSE, 0, 0);
    return 0;
  };
  EXPECT_EQ(Run(&seen), IDCANCEL);
  EXPECT_EQ(seen.commands, std::vector<int>{IDCANCEL});

  DLGTEMPLATEW bad = SampleTemplate();
  bad.items.push_back({WS_VISIBLE, 0, 0, 0, 10, 10, 900, u"NoSuchClass", u""});
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &bad, m_parent, nullptr, 0), nullptr);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &bad, m_parent, nullptr, 0), -1);
  bad.style |= DS_NOFAILCREATE;
  HWND dialog = CreateDialogIndirectParamW(nullptr, &bad, m_parent, nullptr, 0);
  EXPECT_NE(dialog, nullptr);
  DestroyWindow(dialog);
  EXPECT_FALSE(EndDialog(m_parent, 1));

  // A modeless dialog is only marked by EndDialog; its owner reads the mark.
  dialog = CreateDialogIndirectParamW(nullptr, &bad, m_parent, nullptr, 0);
  INT_PTR result = 0;
  EXPECT_FALSE(DialogEnded(dialog, &result));
  EXPECT_TRUE(EndDialog(dialog, 42));
  EXPECT_TRUE(DialogEnded(dialog, &result));
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(IsWindow(dialog));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace mv::testing
