// The button class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.
#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;  // BST_CHECKED / BST_INDETERMINATE
  bool pushed = false;         // drawn pressed (BM_SETSTATE, mouse or space held)
  bool focused = false;
  bool tracking = false;       // left button went down on us and we hold the capture
  bool spaceDown = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
  if (s->pushed == pushed) return;
  s->pushed = pushed;
  Redraw(hwnd);
}

// Auto radio buttons: the others of the same group (between WS_GROUP marks
// among the siblings) are unchecked.
void UncheckGroupSiblings(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  HWND start = hwnd;
  while (!(GetWindowLongPtrW(start, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(start, GW_HWNDPREV);
    if (!prev) break;
    start = prev;
  }
  for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != start && (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP)) break;
    if (h == hwnd) continue;
    if (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// What a completed click does before BN_CLICKED goes out.
void Clicked(HWND hwnd, ButtonState* s) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroupSiblings(hwnd);
      break;
    default: break;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, POINT p) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, p);
}

void Paint(HWND hwnd, ButtonState* s, HDC dc) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const DWORD type = style & BS_TYPEMASK;
  const bool enabled = IsWindowEnabled(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focused ? ODS_FOCUS : 0) |
                    (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = client;
    if (HWND parent = GetParent(hwnd))
      SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  const UINT ctlColor = IsPush(type) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
  HBRUSH brush = ControlBrush(hwnd, dc, ctlColor, COLOR_BTNFACE);
  if (IsPush(type)) SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  FillRect(dc, &client, brush);
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  RECT textRect = client;
  UINT align = (style & BS_CENTER) == BS_CENTER ? DT_CENTER : (style & BS_RIGHT) ? DT_RIGHT : DT_LEFT;
  if (IsPush(type) || (style & BS_PUSHLIKE)) {
    RECT frame = client;
    UINT state = DFCS_BUTTONPUSH | (s->pushed || (s->check == BST_CHECKED) ? DFCS_PUSHED : 0) |
                 (enabled ? 0 : DFCS_INACTIVE);
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      InflateRect(&frame, -1, -1);
    }
    DrawFrameControl(dc, &frame, DFC_BUTTON, state);
    if ((style & BS_CENTER) == 0) align = DT_CENTER;
    if (s->pushed) OffsetRect(&textRect, 1, 1);
  } else if (IsCheck(type) || IsRadio(type)) {
    const int box = 13;
    RECT boxRect = client;
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    boxRect.left = leftText ? client.right - box : client.left;
    boxRect.right = boxRect.left + box;
    boxRect.top = (client.top + client.bottom - box) / 2;
    boxRect.bottom = boxRect.top + box;
    UINT state = IsRadio(type) ? DFCS_BUTTONRADIO
                 : (type == BS_3STATE || type == BS_AUTO3STATE) && s->check == BST_INDETERMINATE
                     ? DFCS_BUTTON3STATE
                     : DFCS_BUTTONCHECK;
    if (s->check != BST_UNCHECKED) state |= DFCS_CHECKED;
    if (s->pushed) state |= DFCS_PUSHED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &boxRect, DFC_BUTTON, state);
    if (leftText)
      textRect.right = boxRect.left - 4;
    else
      textRect.left = boxRect.right + 4;
  } else if (type == BS_GROUPBOX) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT frame = client;
    frame.top += extent.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    textRect = RECT{client.left + 8, client.top, client.left + 8 + extent.cx + 4, client.top + extent.cy};
    FillRect(dc, &textRect, brush);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    return;
  }
  const UINT vertical = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, align | vertical);
  if (s->focused) {
    RECT focus = client;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
  SelectObject(dc, oldFont);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* s = StateOf<ButtonState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<ButtonState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<ButtonState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: {
      const DWORD type = TypeOf(hwnd);
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsPush(type) || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
      // A group box is a frame drawn over its neighbours: clicks go through.
      if (TypeOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK: {
      const DWORD type = TypeOf(hwnd);
      UINT check = static_cast<UINT>(wParam);
      if (check > BST_INDETERMINATE) check = BST_CHECKED;
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
      if (!IsCheck(type) && !IsRadio(type) && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_PUSHLIKE)) return 0;
      if (IsRadio(type)) {
        // The tab stop follows the check, so that Tab enters a radio group
        // at its checked button.
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        SetWindowLongPtrW(hwnd, GWL_STYLE, check != BST_UNCHECKED ? style | WS_TABSTOP : style & ~WS_TABSTOP);
      }
      if (check != s->check) {
        s->check = check;
        Redraw(hwnd);
      }
      return 0;
    }
    case BM_GETSTATE:
      return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, s, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~LONG_PTR(0xFFFF)) | LONG_PTR(wParam & 0xFFFF));
      if (LOWORD(lParam)) Redraw(hwnd);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      Clicked(hwnd, s);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      Redraw(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK: {
      const DWORD type = TypeOf(hwnd);
      const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
      if (IsRadio(type) || type == BS_OWNERDRAW || (style & BS_NOTIFY)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];  // other buttons take a double-click as a second press
    }
    case WM_LBUTTONDOWN:
      if (TypeOf(hwnd) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(hwnd, s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) SetPushed(hwnd, s, Inside(hwnd, PointFrom(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (!s->tracking) return 0;
      s->tracking = false;
      ReleaseCapture();
      if (Inside(hwnd, PointFrom(lParam))) {
        SetPushed(hwnd, s, false);
        Clicked(hwnd, s);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (s->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        s->tracking = false;
        SetPushed(hwnd, s, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !s->spaceDown && TypeOf(hwnd) != BS_GROUPBOX) {
        s->spaceDown = true;
        SetPushed(hwnd, s, true);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = false;
        SetPushed(hwnd, s, false);
        Clicked(hwnd, s);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
      // Keys that reach a push button as characters are not its to handle.
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      if (s->spaceDown) {
        s->spaceDown = false;
        SetPushed(hwnd, s, false);
      }
      Redraw(hwnd);
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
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

void RegisterButtonClass() { RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessageW(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button ? static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    if (HWND button = GetDlgItem(dialog, id))
      SendMessageW(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
