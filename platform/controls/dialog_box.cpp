// Dialog windows from in-memory templates, the default dialog procedure,
// the modal loop of DialogBoxIndirectParam and the dialog item helpers.
#include "platform/controls/dialog_box.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/controls/controls_internal.h"
#include "platform/controls/dialog_internal.h"
#include "platform/controls/rich_edit.h"
#include "platform/user/modal_loop.h"

namespace mv::controls_detail {
namespace {

constexpr const char16_t* kStateProp = u"mv.dialog.state";

// What CreateWindowEx hands the dialog class with WM_NCCREATE.
struct DialogCreate {
  std::uint32_t magic = kMagic;
  DLGPROC proc = nullptr;
  static constexpr std::uint32_t kMagic = 0x44474C44u;
};

void RegisterDialogClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(nullptr, WC_DIALOG, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_DIALOG;
  RegisterClassExW(&wc);
}

// Messages whose answer a dialog procedure returns directly instead of
// through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_INITDIALOG:
      return true;
    default: return false;
  }
}

bool IsDefaultFace(const DLGTEMPLATEW& t) {
  return t.pointSize == 8 && (t.typeface == u"MS Shell Dlg" || t.typeface == u"MS Shell Dlg 2" ||
                              t.typeface == u"MS Sans Serif" || t.typeface.empty());
}

HFONT MakeTemplateFont(const DLGTEMPLATEW& t) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(t.pointSize ? t.pointSize : 8, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::size_t n = std::min<std::size_t>(t.typeface.size(), LF_FACESIZE - 1);
  std::copy_n(t.typeface.data(), n, lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

void RestoreFocus(HWND dialog, DialogState* s) {
  HWND target = s->savedFocus;
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) SetDialogFocus(dialog, target);
}

// Keeps a top-level dialog inside the work area.
void KeepOnScreen(HWND dialog) {
  if (GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD) return;
  RECT r, work;
  GetWindowRect(dialog, &r);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = r.left, y = r.top;
  if (r.right > work.right) x -= r.right - work.right;
  if (r.bottom > work.bottom) y -= r.bottom - work.bottom;
  x = std::max<int>(x, work.left);
  y = std::max<int>(y, work.top);
  if (x != r.left || y != r.top) SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DefaultDialogMessage(HWND hwnd, DialogState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_SETFONT: s->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(MB_OK);
        return 0;
      }
      PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) s->savedFocus = focus;
      } else {
        RestoreFocus(hwnd, s);
      }
      return 0;
    case WM_SETFOCUS: RestoreFocus(hwnd, s); return 0;
    case WM_SHOWWINDOW:
      if (!wParam) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) s->savedFocus = focus;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case DM_GETDEFID: {
      if (s->defId) return MAKELONG(s->defId, DC_HASDEFID);
      for (HWND c : NavigableControls(hwnd))
        if (DialogCode(c) & DLGC_DEFPUSHBUTTON) return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID:
      s->defId = static_cast<int>(wParam);
      UpdateDefaultButton(hwnd, GetFocus());
      return TRUE;
    case DM_REPOSITION: KeepOnScreen(hwnd); return 0;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target && IsWindow(target)) SetDialogFocus(hwnd, target);
      return 0;
    }
    case WM_NCDESTROY: {
      std::unique_ptr<DialogState> owned(s);
      RemovePropW(hwnd, kStateProp);
      if (owned->ownedFont) DeleteObject(owned->ownedFont);
      SetWindowLongPtrW(hwnd, DWLP_DLGPROC, 0);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND CreateDialogWindow(HINSTANCE instance, const DLGTEMPLATEW& t, HWND parent, DLGPROC proc, LPARAM init,
                        ModalRecord* modal) {
  RegisterDialogClass();
  DWORD style = t.style;
  DWORD exStyle = t.dwExtendedStyle;
  const bool visible = (style & WS_VISIBLE) != 0 && !modal;
  style &= ~WS_VISIBLE;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  const RECT units{t.x, t.y, t.x + t.cx, t.y + t.cy};
  const RECT px = DialogUnitsToPixels(units);
  RECT frame{0, 0, px.right - px.left, px.bottom - px.top};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = px.left, y = px.top;
  if (!(style & WS_CHILD)) {
    if (parent) parent = GetAncestor(parent, GA_ROOT);
    if (style & DS_CENTER) {
      RECT area;
      if (parent && IsWindowVisible(parent)) GetWindowRect(parent, &area);
      else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
      x = (area.left + area.right - width) / 2;
      y = (area.top + area.bottom - height) / 2;
    } else if (parent && !(style & DS_ABSALIGN)) {
      POINT origin{0, 0};
      ClientToScreen(parent, &origin);
      x += origin.x;
      y += origin.y;
    }
  }
  DialogCreate create;
  create.proc = proc;
  const std::u16string& cls = t.windowClass.empty() ? std::u16string(WC_DIALOG) : t.windowClass;
  HWND hwnd = CreateWindowExW(exStyle, cls.c_str(), t.title.c_str(), style, x, y, width, height, parent, nullptr,
                              instance, &create);
  if (!hwnd) return nullptr;
  DialogState* s = DialogStateOf(hwnd);
  if (!s) {  // a custom class that did not pass WM_NCCREATE on
    DestroyWindow(hwnd);
    return nullptr;
  }
  s->modal = modal;
  if (!(style & WS_CHILD)) KeepOnScreen(hwnd);

  HFONT font = nullptr;
  if (IsDefaultFace(t)) {
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  } else {
    font = s->ownedFont = MakeTemplateFont(t);
  }
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  if (!CreateDialogItems(instance, t, hwnd, font)) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  for (HWND control = GetWindow(hwnd, GW_CHILD); control && !s->defId; control = GetWindow(control, GW_HWNDNEXT))
    if (DialogCode(control) & DLGC_DEFPUSHBUTTON) s->defId = GetDlgCtrlID(control);

  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  const LRESULT wantFocus = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
  if (!IsWindow(hwnd)) return nullptr;
  s = DialogStateOf(hwnd);
  // The procedure may have moved the tab stops (checking a radio button
  // moves its group's), so the first stop is looked up again.
  if (wantFocus) first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  if (wantFocus && first && IsWindow(first)) {
    // The focus goes there once the dialog is shown and activated; a
    // shown dialog (or one whose procedure showed it) takes it now.
    s->savedFocus = first;
    if (IsWindowVisible(hwnd) && !(style & WS_CHILD)) SetDialogFocus(hwnd, first);
  } else if (!wantFocus) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd, focus)) s->savedFocus = focus;
  }
  if (visible && !s->ended) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
  }
  return hwnd;
}

int ParseInt(const std::u16string& text, bool isSigned, bool* ok) {
  *ok = false;
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  const std::size_t digitsStart = i;
  long long value = 0;
  const long long limit = isSigned ? (negative ? -static_cast<long long>(INT_MIN) : INT_MAX) : UINT_MAX;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    value = value * 10 + (text[i] - u'0');
    if (value > limit) return 0;
    ++i;
  }
  if (i == digitsStart) return 0;
  while (i < text.size() && text[i] == u' ') ++i;
  if (i != text.size()) return 0;
  *ok = true;
  return static_cast<int>(static_cast<unsigned>(negative ? -value : value));
}

}  // namespace

DialogState* DialogStateOf(HWND dialog) {
  return reinterpret_cast<DialogState*>(GetPropW(dialog, kStateProp));
}

}  // namespace mv::controls_detail

using namespace mv::controls_detail;

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && !DialogStateOf(hwnd)) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    const auto* create = cs ? static_cast<const DialogCreate*>(cs->lpCreateParams) : nullptr;
    SetPropW(hwnd, u"mv.dialog.state", std::make_unique<DialogState>().release());
    if (create && create->magic == DialogCreate::kMagic)
      SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(create->proc));
  }
  DialogState* s = DialogStateOf(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC))) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) return DefaultDialogMessage(hwnd, s, message, wParam, lParam);  // frees the state
    if (!IsWindow(hwnd)) return handled;
    if (handled) return AnswersDirectly(message) ? handled : GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    if (message == WM_INITDIALOG) return FALSE;
    s = DialogStateOf(hwnd);
    if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return DefaultDialogMessage(hwnd, s, message, wParam, lParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND parent, DLGPROC proc,
                                LPARAM init) {
  if (!dlgTemplate) return nullptr;
  return CreateDialogWindow(instance, *dlgTemplate, parent, proc, init, nullptr);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND parent, DLGPROC proc,
                                LPARAM init) {
  if (!dlgTemplate) return -1;
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  DLGTEMPLATEW t = *dlgTemplate;
  t.style &= ~WS_CHILD;
  ModalRecord record;
  HWND previousFocus = GetFocus();
  HWND dialog = CreateDialogWindow(instance, t, owner, proc, init, &record);
  if (!dialog) return record.ended ? record.result : -1;
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (!record.ended) {
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    mv::ModalLoop loop(dialog, false, MSGF_DIALOGBOX);
    MSG msg;
    while (!record.ended && loop.Next(&msg)) {
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) {
    if (DialogState* s = DialogStateOf(dialog)) s->modal = nullptr;
    DestroyWindow(dialog);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  if (previousFocus && IsWindow(previousFocus) && (!owner || IsChild(owner, previousFocus) || previousFocus == owner))
    SetFocus(previousFocus);
  return record.ended ? record.result : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* s = DialogStateOf(dialog);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  if (s->modal) {
    s->modal->ended = true;
    s->modal->result = result;
    // Wakes the modal loop when the call came from outside its dispatch.
    PostMessageW(dialog, WM_NULL, 0, 0);
  }
  return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text ? text : u"") : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && capacity > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buffer, capacity));
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
  bool ok = false;
  const int value = ParseInt(text, isSigned != FALSE, &ok);
  if (translated) *translated = ok ? TRUE : FALSE;
  return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  const long long v = isSigned ? static_cast<long long>(static_cast<int>(value)) : static_cast<long long>(value);
  const std::string digits = std::to_string(v);
  return SetDlgItemTextW(dialog, id, std::u16string(digits.begin(), digits.end()).c_str());
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect || !DialogStateOf(dialog)) return FALSE;
  *rect = mv::DialogUnitsToPixels(*rect);
  return TRUE;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(mv::kDialogBaseUnitX, mv::kDialogBaseUnitY)); }

namespace mv {

BOOL CreateDialogItems(HINSTANCE instance, const DLGTEMPLATEW& t, HWND parent, HFONT font) {
  InitCommonControls();
  RegisterRichEditClass();
  for (const DLGITEMTEMPLATEW& item : t.items) {
    const RECT r = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    HWND control = CreateWindowExW(item.dwExtendedStyle | WS_EX_NOPARENTNOTIFY, item.windowClass.c_str(),
                                   item.title.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id & 0xFFFF)), instance,
                                   nullptr);
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      return FALSE;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return TRUE;
}

RECT DialogUnitsToPixels(const RECT& u) {
  return RECT{MulDiv(u.left, kDialogBaseUnitX, 4), MulDiv(u.top, kDialogBaseUnitY, 8),
              MulDiv(u.right, kDialogBaseUnitX, 4), MulDiv(u.bottom, kDialogBaseUnitY, 8)};
}
bool IsDialogWindow(HWND hwnd) { return hwnd && DialogStateOf(hwnd) != nullptr; }
bool DialogEnded(HWND dialog, INT_PTR* result) {
  const DialogState* s = DialogStateOf(dialog);
  if (!s || !s->ended) return false;
  if (result) *result = s->result;
  return true;
}
}  // namespace mv
