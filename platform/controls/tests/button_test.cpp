#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

using Button = ControlTest;

TEST_F(Button, ClickNotifiesOnlyWhenReleasedInside) {
  HWND b = Make(WC_BUTTON, BS_PUSHBUTTON, 10, 20, 20, 80, 24, u"OK");
  const POINT c = Centre(b);
  input::MoveTo(c.x, c.y);
  input::Press();
  PumpMessages();
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  input::MoveTo(300, 250);  // dragged off: drawn released, no click
  PumpMessages();
  EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  input::Release();
  PumpMessages();
  EXPECT_TRUE(Codes(10).empty());
  EXPECT_EQ(GetCapture(), nullptr);

  ClickOn(b);
  EXPECT_EQ(Codes(10), (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(Button, AutomaticStylesChangeTheirCheckOnClick) {
  struct Case { const char* name; DWORD style; std::vector<LRESULT> after; };
  const Case kCases[] = {
      {"auto check box toggles", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {"auto three-state cycles", BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {"plain check box is left to the parent", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  int id = 100;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.style, ++id, 20, 20, 120, 20, u"Check");
    std::vector<LRESULT> got;
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      ClickOn(b);
      got.push_back(SendMessageW(b, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(got, c.after);
    EXPECT_EQ(Codes(id), std::vector<WORD>(c.after.size(), BN_CLICKED));
    DestroyWindow(b);
  }
}

TEST_F(Button, SpaceBarClicksOnRelease) {
  HWND b = Make(WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 20, 20, 120, 20, u"Check");
  SetFocus(b);
  input::KeyDown(VK_SPACE);
  PumpMessages();
  EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(Codes(7).empty());
  input::KeyUp(VK_SPACE);
  PumpMessages();
  EXPECT_EQ(Codes(7), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), LRESULT(BST_CHECKED | BST_FOCUS));
}

TEST_F(Button, AutoRadioButtonsClearOnlyTheirOwnGroup) {
  HWND a1 = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10, 100, 20, u"A1");
  HWND a2 = Make(WC_BUTTON, BS_AUTORADIOBUTTON, 2, 10, 40, 100, 20, u"A2");
  HWND b1 = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 70, 100, 20, u"B1");
  SendMessageW(a1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(b1, BM_SETCHECK, BST_CHECKED, 0);
  ClickOn(a2);
  EXPECT_EQ(SendMessageW(a1, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(SendMessageW(a2, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessageW(b1, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(m_parent, 2), UINT(BST_CHECKED));
  CheckRadioButton(m_parent, 1, 2, 1);
  EXPECT_EQ(IsDlgButtonChecked(m_parent, 1), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(m_parent, 2), UINT(BST_UNCHECKED));
}

TEST_F(Button, DoubleClicksNotifyOnlyWhereTheStyleAsks) {
  HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, 1, 10, 10, 80, 24, u"Push");
  HWND radio = Make(WC_BUTTON, BS_RADIOBUTTON, 2, 10, 50, 80, 24, u"Radio");
  HWND notify = Make(WC_BUTTON, BS_PUSHBUTTON | BS_NOTIFY, 3, 10, 90, 80, 24, u"Notify");
  for (HWND b : {push, radio, notify}) {
    ClickOn(b);
    m_clock.Advance(50);
    ClickOn(b);
    m_clock.Advance(2000);
  }
  EXPECT_EQ(Codes(1), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));  // a second press
  EXPECT_EQ(Codes(2), (std::vector<WORD>{BN_CLICKED, BN_DOUBLECLICKED}));
  // BS_NOTIFY also reports focus changes.
  EXPECT_EQ(Codes(3), (std::vector<WORD>{BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(Button, CheckMessagesOnPushButtonsOnlyTouchThePushedState) {
  HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, 1, 10, 10, 80, 24, u"Push");
  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  SendMessageW(push, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0), LRESULT(BST_PUSHED));
  SendMessageW(push, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0), LRESULT(0));
  // An indeterminate check on a two-state box means checked.
  HWND check = Make(WC_BUTTON, BS_CHECKBOX, 2, 10, 40, 80, 24, u"Check");
  SendMessageW(check, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

TEST_F(Button, DialogCodesTellTheKindOfButton) {
  struct Case { const char* name; DWORD style; LRESULT want; };
  const Case kCases[] = {
      {"push", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"default push", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {"radio", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {"check", BS_AUTOCHECKBOX, DLGC_BUTTON},
      {"group box", BS_GROUPBOX, DLGC_STATIC},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.style, 1, 10, 10, 80, 24, u"B");
    EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), c.want);
    DestroyWindow(b);
  }
}

TEST_F(Button, OwnerDrawnButtonsAskTheParentWithTheirState) {
  HWND b = Make(WC_BUTTON, BS_OWNERDRAW, 44, 10, 10, 80, 24);
  std::vector<UINT> states;
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_DRAWITEM) return std::nullopt;
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    EXPECT_EQ(dis->CtlType, ODT_BUTTON);
    EXPECT_EQ(dis->hwndItem, b);
    states.push_back(dis->itemState);
    return TRUE;
  };
  UpdateWindow(b);
  const POINT c = Centre(b);
  input::MoveTo(c.x, c.y);
  input::Press();
  PumpMessages();
  UpdateWindow(b);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.front() & ODS_SELECTED, 0u);
  EXPECT_EQ(states.back(), UINT(ODS_SELECTED | ODS_FOCUS));
  input::Release();
  PumpMessages();
  EXPECT_EQ(Codes(44), (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(Button, GroupBoxesAndPlainStaticsLetClicksThrough) {
  int parentClicks = 0;
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) ++parentClicks;
    return std::nullopt;
  };
  HWND group = Make(WC_BUTTON, BS_GROUPBOX, 1, 10, 10, 200, 100, u"Group");
  HWND label = Make(WC_STATIC, SS_LEFT, 2, 10, 150, 100, 20, u"Label");
  HWND notify = Make(WC_STATIC, SS_NOTIFY, 3, 10, 200, 100, 20, u"Link");
  ClickOn(group);
  ClickOn(label);
  EXPECT_EQ(parentClicks, 2);
  ClickOn(notify);
  EXPECT_EQ(parentClicks, 2);
  EXPECT_EQ(Codes(3), (std::vector<WORD>{STN_CLICKED}));
  EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Button, PaintsClassicFaceWithoutCrashing) {
  HWND push = Make(WC_BUTTON, BS_DEFPUSHBUTTON, 1, 10, 10, 80, 24, u"&Default");
  Make(WC_BUTTON, BS_AUTOCHECKBOX, 2, 10, 50, 120, 20, u"Check");
  Make(WC_STATIC, SS_ETCHEDHORZ, 3, 10, 80, 120, 2);
  UpdateWindow(m_parent);
  PumpMessages();
  // The default button's black outline sits on its edge.
  RECT r;
  GetWindowRect(push, &r);
  EXPECT_EQ(ScreenPixel(r.left, (r.top + r.bottom) / 2), RGB(0, 0, 0));
  // Its face is the button colour.
  EXPECT_EQ(ScreenPixel(r.left + 4, r.top + 4), COLORREF(GetSysColor(COLOR_BTNFACE)));
}

}  // namespace
}  // namespace mv::testing
