// Keyboard navigation of dialogs: tab order, groups, mnemonics, the
// default button, Enter and Escape.
#include <algorithm>

#include "platform/controls/controls_internal.h"
#include "platform/controls/dialog_internal.h"

namespace mv::controls_detail {
namespace {

DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)); }

// The control's own style decides, so that a dialog not shown yet can
// choose its first focus.
bool Usable(HWND c) { return (StyleOf(c) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

void Collect(HWND container, std::vector<HWND>& out) {
  for (HWND c = GetWindow(container, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((ExStyleOf(c) & WS_EX_CONTROLPARENT) && Usable(c)) Collect(c, out);
    else out.push_back(c);
  }
}


char16_t FoldUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

std::u16string TextOf(HWND hwnd) {
  std::u16string s(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  s.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, s.data(), static_cast<int>(s.size()))));
  return s;
}

// The letter after the first single '&' ("&&" is a literal ampersand).
char16_t MnemonicOf(const std::u16string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return FoldUpper(text[i + 1]);
  }
  return 0;
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }
// Push buttons whose look can switch to and from the default one; an
// owner-drawn button keeps its style.
bool IsPlainPushButton(HWND button) {
  const DWORD type = StyleOf(button) & BS_TYPEMASK;
  return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && IsPushButton(DialogCode(button));
}

void SetButtonType(HWND button, DWORD type) {
  const DWORD low = StyleOf(button) & 0xFFFF;
  if ((low & BS_TYPEMASK) == type) return;
  SendMessageW(button, BM_SETSTYLE, (low & ~BS_TYPEMASK) | type, TRUE);
}

// A mnemonic of a label or group box moves to the first control after it
// that takes input; a button's mnemonic presses it.
bool HandleMnemonic(HWND dialog, HWND from, char16_t ch) {
  const char16_t want = FoldUpper(ch);
  if (!want) return false;
  const std::vector<HWND> controls = NavigableControls(dialog);
  const int n = static_cast<int>(controls.size());
  const HWND owner = NavigableOwner(controls, from);
  const auto at = std::find(controls.begin(), controls.end(), owner);
  const int start = at == controls.end() ? -1 : static_cast<int>(at - controls.begin());
  for (int k = 1; k <= n; ++k) {
    const int i = ((start + k) % n + n) % n;
    HWND c = controls[static_cast<std::size_t>(i)];
    if (!Usable(c)) continue;
    const LRESULT code = DialogCode(c);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC))) continue;
    if ((code & DLGC_STATIC) && !(code & DLGC_BUTTON) && (StyleOf(c) & SS_NOPREFIX)) continue;
    if (MnemonicOf(TextOf(c)) != want) continue;
    if (code & DLGC_STATIC) {
      for (int j = i + 1; j < n; ++j) {
        HWND next = controls[static_cast<std::size_t>(j)];
        if (Usable(next) && !(DialogCode(next) & DLGC_STATIC)) {
          SetDialogFocus(dialog, next);
          break;
        }
      }
      return true;
    }
    if (!IsPushButton(code)) SetDialogFocus(dialog, c);
    SendMessageW(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

void PressEnter(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus) && IsPlainPushButton(focus)) {
    SendMessageW(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                 reinterpret_cast<LPARAM>(focus));
    return;
  }
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID) {
    const int id = LOWORD(static_cast<std::uintptr_t>(def));
    HWND button = GetDlgItem(dialog, id);
    if (!button || IsWindowEnabled(button))
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return;
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void MoveInGroup(HWND dialog, HWND from, bool previous) {
  HWND next = GetNextDlgGroupItem(dialog, from, previous);
  if (!next || next == NavigableOwner(NavigableControls(dialog), from)) return;
  SetDialogFocus(dialog, next);
  const DWORD type = StyleOf(next) & BS_TYPEMASK;
  if ((DialogCode(next) & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON &&
      SendMessageW(next, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(BST_CHECKED))
    SendMessageW(next, BM_CLICK, 0, 0);
}

}  // namespace

std::vector<HWND> NavigableControls(HWND dialog) {
  std::vector<HWND> out;
  if (dialog) Collect(dialog, out);
  return out;
}

HWND NavigableOwner(const std::vector<HWND>& controls, HWND hwnd) {
  for (HWND h = hwnd; h; h = (StyleOf(h) & WS_CHILD) ? GetParent(h) : nullptr)
    if (std::find(controls.begin(), controls.end(), h) != controls.end()) return h;
  return nullptr;
}

LRESULT DialogCode(HWND control, const MSG* msg) {
  return SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void UpdateDefaultButton(HWND dialog, HWND focus) {
  HWND target = nullptr;
  if (focus && IsChild(dialog, focus) && IsPlainPushButton(focus)) {
    target = focus;
  } else {
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID) {
      HWND b = GetDlgItem(dialog, LOWORD(static_cast<std::uintptr_t>(def)));
      if (b && IsPlainPushButton(b)) target = b;
    }
  }
  for (HWND c : NavigableControls(dialog))
    if (c != target && IsPlainPushButton(c) && (DialogCode(c) & DLGC_DEFPUSHBUTTON)) SetButtonType(c, BS_PUSHBUTTON);
  if (target && (DialogCode(target) & DLGC_UNDEFPUSHBUTTON)) SetButtonType(target, BS_DEFPUSHBUTTON);
}

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control) return;
  if (DialogCode(control) & DLGC_HASSETSEL) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  } else if (HWND field = GetDlgItem(control, kComboEditId); field && (DialogCode(field) & DLGC_HASSETSEL)) {
    // A combo box with a text field: the field's text is selected too.
    SendMessageW(field, EM_SETSEL, 0, -1);
  }
  SetFocus(control);
  UpdateDefaultButton(dialog, control);
}

}  // namespace mv::controls_detail

using namespace mv::controls_detail;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = NavigableControls(dialog);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return control;
  const HWND owner = NavigableOwner(controls, control);
  int start = previous ? n : -1;
  if (owner) start = static_cast<int>(std::find(controls.begin(), controls.end(), owner) - controls.begin());
  for (int k = 1; k <= n; ++k) {
    const int i = ((start + (previous ? -k : k)) % n + n) % n;
    HWND c = controls[static_cast<std::size_t>(i)];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = NavigableControls(dialog);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return control;
  HWND owner = NavigableOwner(controls, control);
  const int index = owner ? static_cast<int>(std::find(controls.begin(), controls.end(), owner) - controls.begin()) : 0;
  auto isGroupStart = [&](int i) {
    return (GetWindowLongPtrW(controls[static_cast<std::size_t>(i)], GWL_STYLE) & WS_GROUP) != 0;
  };
  int first = index;
  while (first > 0 && !isGroupStart(first)) --first;
  int end = index + 1;
  while (end < n && !isGroupStart(end)) ++end;
  const int size = end - first;
  for (int k = 1; k <= size; ++k) {
    const int offset = ((index - first) + (previous ? size - k : k)) % size;
    HWND c = controls[static_cast<std::size_t>(first + offset)];
    if (Usable(c)) return c;
  }
  return control;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (CallMsgFilterW(msg, MSGF_DIALOGBOX)) return TRUE;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const LRESULT code = DialogCode(msg->hwnd, msg);
      if (code & DLGC_WANTMESSAGE) break;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessageW(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          MoveInGroup(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          return TRUE;
        case VK_ESCAPE:
        case VK_CANCEL:
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        case VK_RETURN:
          PressEnter(dialog);
          return TRUE;
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      const LRESULT code = DialogCode(msg->hwnd, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (msg->wParam == u'\t' && (code & DLGC_WANTTAB)) break;
      if (HandleMnemonic(dialog, msg->hwnd, static_cast<char16_t>(msg->wParam))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (HandleMnemonic(dialog, msg->hwnd, static_cast<char16_t>(msg->wParam))) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
