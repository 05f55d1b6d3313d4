// The combo box class: a selection field (a drop-down list's own field, or
// an edit for CBS_DROPDOWN / CBS_SIMPLE) over a list box that drops down as
// a popup. The list holds the items; the combo box forwards its CB_*
// messages to it, relays owner drawing to its parent as ODT_COMBOBOX and
// reports CBN_* notifications.
//
// Ending a drop: a choice sends CBN_SELENDOK, CBN_CLOSEUP, then
// CBN_SELCHANGE when the selection changed; a cancel sends
// CBN_SELENDCANCEL and CBN_CLOSEUP and puts the old selection back. The
// selection is already in place when CBN_SELENDOK arrives.
#include <algorithm>

#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr int kButtonWidth = 16;

struct ComboState {
  HWND edit = nullptr;  // CBS_DROPDOWN / CBS_SIMPLE
  HWND list = nullptr;
  bool dropped = false;
  bool pressed = false;      // the press that dropped the list is still down
  bool scrolling = false;    // the list's scroll bar holds the mouse for a while
  bool focused = false;
  bool settingText = false;  // our own changes to the edit send no CBN_EDIT*
  int selAtDrop = -1;
  int fieldHeight = 0;
  int listHeight = 0;
  HFONT font = nullptr;
  WNDPROC editProc = nullptr;
};

DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 0x3; }
ComboState* State(HWND hwnd) { return StateOf<ComboState>(hwnd); }

int CurSel(const ComboState* s) { return static_cast<int>(SendMessageW(s->list, LB_GETCURSEL, 0, 0)); }

std::u16string ListItemText(const ComboState* s, int i) {
  const LRESULT n = SendMessageW(s->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(s->list, LB_GETTEXT, static_cast<WPARAM>(i),
                                                    reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void SetEditText(ComboState* s, const std::u16string& text) {
  if (!s->edit) return;
  s->settingText = true;
  SetWindowTextW(s->edit, text.c_str());
  SendMessageW(s->edit, EM_SETSEL, 0, -1);
  s->settingText = false;
}

// Shows the selection in the field.
void SyncField(HWND hwnd, ComboState* s) {
  const int sel = CurSel(s);
  if (s->edit && (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0)
    SetEditText(s, sel >= 0 ? ListItemText(s, sel) : std::u16string());
  else if (s->edit && sel < 0)
    SetEditText(s, std::u16string());
  InvalidateRect(hwnd, nullptr, TRUE);
}

RECT ButtonRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  r.left = r.right - kButtonWidth;
  return r;
}

void PlaceList(HWND hwnd, ComboState* s) {
  RECT win;
  GetWindowRect(hwnd, &win);
  const int items = static_cast<int>(SendMessageW(s->list, LB_GETCOUNT, 0, 0));
  const int itemHeight = static_cast<int>(SendMessageW(s->list, LB_GETITEMHEIGHT, 0, 0));
  int height = s->listHeight;
  if (!(StyleOf(hwnd) & CBS_NOINTEGRALHEIGHT) && itemHeight > 0)
    height = std::min(height, std::max(1, items) * itemHeight + 2);
  height = std::max(height, itemHeight + 2);
  SetWindowPos(s->list, HWND_TOP, win.left, win.bottom, win.right - win.left, height, SWP_NOACTIVATE);
}

void Drop(HWND hwnd, ComboState* s) {
  if (s->dropped || Kind(hwnd) == CBS_SIMPLE) return;
  NotifyParent(hwnd, CBN_DROPDOWN);  // the parent may still fill the list
  s->dropped = true;
  s->selAtDrop = CurSel(s);
  PlaceList(hwnd, s);
  // The list opens at the chosen entry (the list box keeps itself full).
  SendMessageW(s->list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, s->selAtDrop)), 0);
  ShowWindow(s->list, SW_SHOWNA);
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void CloseUp(HWND hwnd, ComboState* s, bool ok) {
  if (!s->dropped) return;
  s->dropped = false;
  s->pressed = false;
  ShowWindow(s->list, SW_HIDE);
  if (GetCapture() == hwnd) ReleaseCapture();
  const int sel = CurSel(s);
  if (ok) {
    if (sel != s->selAtDrop) SyncField(hwnd, s);
    NotifyParent(hwnd, CBN_SELENDOK);
    NotifyParent(hwnd, CBN_CLOSEUP);
    if (sel != s->selAtDrop) NotifyParent(hwnd, CBN_SELCHANGE);
  } else {
    SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->selAtDrop), 0);
    NotifyParent(hwnd, CBN_SELENDCANCEL);
    NotifyParent(hwnd, CBN_CLOSEUP);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A selection made with the list closed (arrow keys, typing) counts as a
// final choice at once.
void ChooseClosed(HWND hwnd, ComboState* s, int index) {
  const int count = static_cast<int>(SendMessageW(s->list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (index == CurSel(s)) return;
  SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SyncField(hwnd, s);
  NotifyParent(hwnd, CBN_SELENDOK);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

bool HandleKey(HWND hwnd, ComboState* s, WPARAM vk) {
  const int sel = CurSel(s);
  const bool alt = KeyDown(VK_MENU);
  switch (vk) {
    case VK_F4:
      if (s->dropped) CloseUp(hwnd, s, true);
      else Drop(hwnd, s);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        if (s->dropped) CloseUp(hwnd, s, true);
        else Drop(hwnd, s);
        return true;
      }
      if (s->dropped) {
        const int count = static_cast<int>(SendMessageW(s->list, LB_GETCOUNT, 0, 0));
        if (count > 0) {
          const int next = std::clamp(sel < 0 ? 0 : sel + (vk == VK_UP ? -1 : 1), 0, count - 1);
          SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
          SyncField(hwnd, s);
        }
      } else {
        ChooseClosed(hwnd, s, sel < 0 ? 0 : sel + (vk == VK_UP ? -1 : 1));
      }
      return true;
    case VK_HOME:
    case VK_END:
      if (s->edit) return false;
      if (!s->dropped) {
        ChooseClosed(hwnd, s, vk == VK_HOME ? 0 : 0x7FFFFFF);
      } else if (const int count = static_cast<int>(SendMessageW(s->list, LB_GETCOUNT, 0, 0)); count > 0) {
        // In the dropped list they move to the first or last entry as the arrows move.
        SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(vk == VK_HOME ? 0 : count - 1), 0);
        SyncField(hwnd, s);
      }
      return true;
    case VK_RETURN:
      if (!s->dropped) return false;
      CloseUp(hwnd, s, true);
      return true;
    case VK_ESCAPE:
      if (!s->dropped) return false;
      CloseUp(hwnd, s, false);
      return true;
    default: return false;
  }
}

LRESULT EditSubclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(edit);
  ComboState* s = combo ? State(combo) : nullptr;
  if (!s) return DefWindowProcW(edit, message, wParam, lParam);
  if (message == WM_KEYDOWN && HandleKey(combo, s, wParam)) return 0;
  if (message == WM_CHAR && (wParam == u'\r' || wParam == 0x1B) && s->dropped) return 0;
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallWindowProcW(s->editProc, edit, message, wParam, lParam);
    if (s->dropped) code |= DLGC_WANTALLKEYS;  // Enter and Escape close the list
    return code;
  }
  return CallWindowProcW(s->editProc, edit, message, wParam, lParam);
}

// Relays the list's owner-draw requests to our parent as our own.
LRESULT RelayOwnerDraw(HWND hwnd, UINT message, LPARAM lParam) {
  HWND parent = GetParent(hwnd);
  if (!parent) return FALSE;
  const UINT id = static_cast<UINT>(GetDlgCtrlID(hwnd));
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    mis->CtlType = ODT_COMBOBOX;
    mis->CtlID = id;
    return SendMessageW(parent, WM_MEASUREITEM, id, lParam);
  }
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  dis->CtlType = ODT_COMBOBOX;
  dis->CtlID = id;
  dis->hwndItem = hwnd;
  return SendMessageW(parent, WM_DRAWITEM, id, lParam);
}

void Paint(HWND hwnd, ComboState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  const bool enabled = IsWindowEnabled(hwnd);
  HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
  FillRect(dc, &client, brush);
  RECT button = ButtonRect(hwnd);
  if (Kind(hwnd) != CBS_SIMPLE) {
    DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (s->dropped ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    const POINT arrow[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  if (s->edit) return;
  RECT field{client.left + 2, client.top + 2, button.left - 2, client.bottom - 2};
  const int sel = CurSel(s);
  const bool owner = (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  if (owner) {
    DRAWITEMSTRUCT dis{};
    dis.itemID = static_cast<UINT>(sel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (s->focused && !s->dropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                    (enabled ? 0 : ODS_DISABLED);
    dis.hDC = dc;
    dis.rcItem = field;
    dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(SendMessageW(s->list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
    RelayOwnerDraw(hwnd, WM_DRAWITEM, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  const COLORREF textColor = GetTextColor(dc);
  if (s->focused && !s->dropped) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
  }
  if (sel < 0) return;
  const std::u16string text = ListItemText(s, sel);
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = field;
  textRect.left += 1;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (s->focused && !s->dropped) DrawFocusRect(dc, &field);
  SelectObject(dc, oldFont);
}

void Create(HWND hwnd, ComboState* s, const CREATESTRUCTW* cs) {
  const DWORD style = static_cast<DWORD>(cs->style);
  {
    MeasureDc m(s->font);
    s->fieldHeight = m.LineHeight() + 6;
  }
  DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
  if (style & WS_HSCROLL) listStyle |= WS_HSCROLL;
  if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(style & CBS_HASSTRINGS)) listStyle &= ~LBS_HASSTRINGS;
  const bool simple = (style & 0x3) == CBS_SIMPLE;
  ListCreateParams params;
  params.notify = hwnd;
  // The height the combo box was created with covers the dropped list too.
  s->listHeight = std::max(cs->cy - s->fieldHeight, s->fieldHeight);
  if (simple) {
    s->list = CreateWindowExW(0, WC_LISTBOX, u"", WS_CHILD | WS_VISIBLE | listStyle, 0, s->fieldHeight, cs->cx,
                              std::max(0, cs->cy - s->fieldHeight), hwnd, nullptr, nullptr, &params);
  } else {
    s->list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, WC_LISTBOX, u"", WS_POPUP | listStyle, 0, 0,
                              cs->cx, s->listHeight, hwnd, nullptr, nullptr, &params);
    SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, s->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((style & 0x3) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE;
    if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
    if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    const int width = cs->cx - (simple ? 0 : kButtonWidth) - 4;
    s->edit = CreateWindowExW(0, WC_EDIT, u"", editStyle, 2, 2, std::max(1, width), s->fieldHeight - 4, hwnd,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kComboEditId)), nullptr, nullptr);
    s->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(s->edit, GWLP_WNDPROC));
    SetWindowLongPtrW(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass));
  }
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState* s = State(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      AttachState(hwnd, std::make_unique<ComboState>());
      // The scroll bar styles are the list's (Create passes them on); the
      // field itself never shows a scroll bar.
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      if (style & (WS_VSCROLL | WS_HSCROLL))
        SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CREATE: Create(hwnd, s, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_DESTROY:
      if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
      s->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      DetachState<ComboState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (s->dropped) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (s->edit) SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
      SendMessageW(s->list, WM_SETFONT, wParam, lParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_WINDOWPOSCHANGING: {
      // As with the system's combo boxes, the height given to a drop-down
      // combo is its field's and its list's together: the window keeps the
      // field's height and the list takes the rest.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (s->list && Kind(hwnd) != CBS_SIMPLE && !(pos->flags & SWP_NOSIZE) && pos->cy > s->fieldHeight) {
        s->listHeight = std::max(pos->cy - s->fieldHeight, s->fieldHeight);
        pos->cy = s->fieldHeight;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      const int match = text ? static_cast<int>(SendMessageW(s->list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam)) : -1;
      if (!s->edit) {
        // A drop-down list shows only its items.
        if (match < 0) return CB_ERR;
        SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
      SetEditText(s, text ? text : u"");
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (s->edit) return SendMessageW(s->edit, message, wParam, lParam);
      const int sel = CurSel(s);
      const std::u16string text = sel >= 0 ? ListItemText(s, sel) : std::u16string();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      auto* out = reinterpret_cast<char16_t*>(lParam);
      if (!out || wParam == 0) return 0;
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
      std::copy_n(text.data(), n, out);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case CB_ADDSTRING: return SendMessageW(s->list, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return SendMessageW(s->list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const bool wasSel = static_cast<int>(static_cast<INT_PTR>(wParam)) == CurSel(s);
      const LRESULT r = SendMessageW(s->list, LB_DELETESTRING, wParam, lParam);
      if (wasSel) SyncField(hwnd, s);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageW(s->list, LB_RESETCONTENT, 0, 0);
      SetEditText(s, std::u16string());
      InvalidateRect(hwnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT: return SendMessageW(s->list, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return SendMessageW(s->list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return SendMessageW(s->list, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA: return SendMessageW(s->list, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return SendMessageW(s->list, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return SendMessageW(s->list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return SendMessageW(s->list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETCURSEL: return CurSel(s);
    case CB_SETCURSEL: {
      const LRESULT r = SendMessageW(s->list, LB_SETCURSEL, wParam, 0);
      SyncField(hwnd, s);
      return r;
    }
    case CB_SELECTSTRING: {
      const LRESULT r = SendMessageW(s->list, LB_SELECTSTRING, wParam, lParam);
      if (r >= 0) SyncField(hwnd, s);
      return r;
    }
    case CB_GETITEMHEIGHT:
      if (static_cast<INT_PTR>(wParam) == -1) return s->fieldHeight - 6;
      return SendMessageW(s->list, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETITEMHEIGHT: return SendMessageW(s->list, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) {
        // Dropped while a press is held (a click that opens the box): the
        // release of that press leaves the list open.
        if (!s->dropped) s->pressed = GetKeyState(VK_LBUTTON) < 0;
        Drop(hwnd, s);
      }
      else CloseUp(hwnd, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT win;
      GetWindowRect(hwnd, &win);
      *reinterpret_cast<RECT*>(lParam) = RECT{win.left, win.top, win.right, win.bottom + s->listHeight};
      return TRUE;
    }
    case CB_GETEDITSEL: return s->edit ? SendMessageW(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s->edit) return CB_ERR;
      SendMessageW(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                   static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case CB_LIMITTEXT: return s->edit ? SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case WM_MEASUREITEM:
    case WM_DRAWITEM: return RelayOwnerDraw(hwnd, message, lParam);
    case WM_COMMAND: {
      const WORD code = HIWORD(wParam);
      const HWND from = reinterpret_cast<HWND>(lParam);
      if (from == s->edit && !s->settingText) {
        if (code == EN_UPDATE) NotifyParent(hwnd, CBN_EDITUPDATE);
        if (code == EN_CHANGE) {
          // Typing picks the item that matches the whole text, or none.
          const std::u16string text = [&] {
            std::u16string t(static_cast<std::size_t>(GetWindowTextLengthW(s->edit)) + 1, u'\0');
            t.resize(static_cast<std::size_t>(GetWindowTextW(s->edit, t.data(), static_cast<int>(t.size()))));
            return t;
          }();
          const LRESULT match = SendMessageW(s->list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
          SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
          NotifyParent(hwnd, CBN_EDITCHANGE);
        }
      }
      if (from == s->edit && code == EN_SETFOCUS) {
        s->focused = true;
        NotifyParent(hwnd, CBN_SETFOCUS);
      }
      if (from == s->edit && code == EN_KILLFOCUS) {
        CloseUp(hwnd, s, true);
        s->focused = false;
        NotifyParent(hwnd, CBN_KILLFOCUS);
      }
      if (from == s->list && code == LBN_SELCHANGE && Kind(hwnd) == CBS_SIMPLE) {
        SyncField(hwnd, s);
        NotifyParent(hwnd, CBN_SELCHANGE);
      }
      if (from == s->list && code == LBN_DBLCLK) NotifyParent(hwnd, CBN_DBLCLK);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT p = PointFrom(lParam);
      if (s->dropped) {
        RECT client;
        GetClientRect(hwnd, &client);
        POINT screen = p;
        ClientToScreen(hwnd, &screen);
        RECT listRect;
        GetWindowRect(s->list, &listRect);
        if (PtInRect(&listRect, screen)) {
          // The list's scroll bar scrolls it and leaves it open; an item is
          // chosen on release.
          const LRESULT hit = SendMessageW(s->list, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
          if (hit == HTVSCROLL || hit == HTHSCROLL) {
            s->pressed = false;
            s->scrolling = true;
            SendMessageW(s->list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
            s->scrolling = false;
            if (s->dropped && IsWindow(hwnd)) SetCapture(hwnd);
          }
          return 0;
        }
        CloseUp(hwnd, s, PtInRect(&client, p) != FALSE);  // on the field: keep the highlighted item
        return 0;
      }
      if (s->edit) {
        const RECT button = ButtonRect(hwnd);
        if (!PtInRect(&button, p)) return 0;
        SetFocus(s->edit);
      } else {
        SetFocus(hwnd);
      }
      s->pressed = true;
      Drop(hwnd, s);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s->dropped) return 0;
      POINT screen = PointFrom(lParam);
      ClientToScreen(hwnd, &screen);
      RECT listRect;
      GetWindowRect(s->list, &listRect);
      if (!PtInRect(&listRect, screen)) return 0;
      POINT inList = screen;
      ScreenToClient(s->list, &inList);
      const LRESULT hit = SendMessageW(s->list, LB_ITEMFROMPOINT, 0, MAKELPARAM(inList.x, inList.y));
      if (!HIWORD(hit) && static_cast<int>(LOWORD(hit)) != CurSel(s))
        SendMessageW(s->list, LB_SETCURSEL, LOWORD(hit), 0);  // follows the pointer, silently
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!s->dropped) return 0;
      const bool firstRelease = s->pressed;
      s->pressed = false;
      POINT screen = PointFrom(lParam);
      ClientToScreen(hwnd, &screen);
      RECT listRect;
      GetWindowRect(s->list, &listRect);
      if (PtInRect(&listRect, screen)) {
        POINT inList = screen;
        ScreenToClient(s->list, &inList);
        const LRESULT hit = SendMessageW(s->list, LB_ITEMFROMPOINT, 0, MAKELPARAM(inList.x, inList.y));
        if (!HIWORD(hit)) SendMessageW(s->list, LB_SETCURSEL, LOWORD(hit), 0);
        CloseUp(hwnd, s, true);
      } else if (!firstRelease) {
        CloseUp(hwnd, s, false);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s->dropped && !s->scrolling && reinterpret_cast<HWND>(lParam) != hwnd) CloseUp(hwnd, s, false);
      return 0;
    case WM_KEYDOWN:
      if (!HandleKey(hwnd, s, wParam)) return DefWindowProcW(hwnd, message, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if ((wParam == VK_UP || wParam == VK_DOWN) && HandleKey(hwnd, s, wParam)) return 0;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR: {
      // A drop-down list jumps to the next item starting with the character.
      const char16_t c = static_cast<char16_t>(wParam);
      if (s->edit || c < 0x20) return 0;
      const char16_t prefix[2] = {c, 0};
      const LRESULT i = SendMessageW(s->list, LB_FINDSTRING, static_cast<WPARAM>(CurSel(s)), reinterpret_cast<LPARAM>(prefix));
      if (i < 0) return 0;
      if (s->dropped) {
        SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        ChooseClosed(hwnd, s, static_cast<int>(i));
      }
      return 0;
    }
    case WM_SETFOCUS:
      if (s->edit) {
        SetFocus(s->edit);
        return 0;
      }
      s->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit) return 0;
      CloseUp(hwnd, s, true);
      s->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, wParam ? TRUE : FALSE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterComboBoxClass() { RegisterControlClass(WC_COMBOBOX, ComboProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
