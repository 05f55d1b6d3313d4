// The message box window, its layout and its modal loop.
#include "platform/controls/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/user/modal_loop.h"

namespace {

constexpr const char16_t* kBoxClass = u"MvMessageBox";
constexpr int kBoxButtonWidth = 75, kButtonHeight = 23, kGap = 8, kMargin = 12, kIconSize = 32;

std::u16string& DefaultCaption() {
  static std::u16string caption = u"Error";
  return caption;
}
std::function<int(const mv::MessageBoxRequest&)>& Answerer() {
  static std::function<int(const mv::MessageBoxRequest&)> answerer;
  return answerer;
}

struct ButtonSpec {
  int id;
  const char16_t* text;
};

std::vector<ButtonSpec> ButtonsFor(UINT type) {
  std::vector<ButtonSpec> b;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: b = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: b = {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}}; break;
    case MB_YESNOCANCEL: b = {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}}; break;
    case MB_YESNO: b = {{IDYES, u"&Yes"}, {IDNO, u"&No"}}; break;
    case MB_RETRYCANCEL: b = {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}}; break;
    case MB_CANCELTRYCONTINUE: b = {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}}; break;
    default: b = {{IDOK, u"OK"}}; break;
  }
  if (type & MB_HELP) b.push_back({IDHELP, u"Help"});
  return b;
}

// The answer of Escape and of closing the box: Cancel where there is one,
// OK for a lone OK; other sets have no way out but their buttons.
int EscapeAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE:
    case MB_YESNO: return 0;
    default: return IDCANCEL;
  }
}

struct BoxState {
  UINT type = 0;
  std::u16string text;
  int result = 0;
  RECT textRect{};
  HWND owner = nullptr;
};

BoxState* StateOfBox(HWND hwnd) { return reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void PaintIcon(HDC dc, UINT icon, int x, int y) {
  if (!icon) return;
  COLORREF fill = RGB(0, 0, 255);
  const char16_t* glyph = u"i";
  if (icon == MB_ICONHAND) { fill = RGB(200, 0, 0); glyph = u"X"; }
  if (icon == MB_ICONQUESTION) glyph = u"?";
  if (icon == MB_ICONEXCLAMATION) { fill = RGB(230, 190, 0); glyph = u"!"; }
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, x, y, x + kIconSize, y + kIconSize);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  RECT r{x, y, x + kIconSize, y + kIconSize};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, glyph, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* s = StateOfBox(hwnd);
  switch (message) {
    case WM_COMMAND:
      if (s && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id == IDHELP) {
          if (s->owner) {
            HELPINFO info{};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = id;
            SendMessageW(s->owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
          }
          return 0;
        }
        s->result = id;
      }
      return 0;
    case WM_CLOSE:
      if (s && EscapeAnswer(s->type)) s->result = EscapeAnswer(s->type);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (s) {
        PaintIcon(dc, s->type & MB_ICONMASK, kMargin, kMargin);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT r = s->textRect;
        DrawTextW(dc, s->text.c_str(), static_cast<int>(s->text.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, oldFont);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterBoxClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(nullptr, kBoxClass, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BoxProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = kBoxClass;
  RegisterClassExW(&wc);
}

char16_t Mnemonic(const char16_t* text) {
  for (const char16_t* p = text; *p; ++p)
    if (*p == u'&' && p[1] && p[1] != u'&') return static_cast<char16_t>(p[1] >= u'a' && p[1] <= u'z' ? p[1] - 32 : p[1]);
  return 0;
}

// Keys of the box: moving between buttons, Enter, Escape and mnemonics.
bool BoxKey(BoxState* s, const std::vector<HWND>& buttons, const std::vector<ButtonSpec>& specs, const MSG& msg) {
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    const char16_t c = static_cast<char16_t>(msg.wParam >= u'a' && msg.wParam <= u'z' ? msg.wParam - 32 : msg.wParam);
    for (std::size_t i = 0; i < specs.size(); ++i)
      if (Mnemonic(specs[i].text) == c) {
        SendMessageW(buttons[i], BM_CLICK, 0, 0);
        return true;
      }
    return msg.message == WM_SYSCHAR || c >= 0x20 || c == u'\r' || c == 0x1B;
  }
  if (msg.message != WM_KEYDOWN) return false;
  const HWND focus = GetFocus();
  const auto at = std::find(buttons.begin(), buttons.end(), focus);
  const int index = at == buttons.end() ? 0 : static_cast<int>(at - buttons.begin());
  const int n = static_cast<int>(buttons.size());
  switch (msg.wParam) {
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_LEFT:
    case VK_UP: {
      const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP || (msg.wParam == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000));
      const int next = (index + (back ? n - 1 : 1)) % n;
      SendMessageW(buttons[static_cast<std::size_t>(index)], BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      SendMessageW(buttons[static_cast<std::size_t>(next)], BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      SetFocus(buttons[static_cast<std::size_t>(next)]);
      return true;
    }
    case VK_RETURN:
      SendMessageW(buttons[static_cast<std::size_t>(index)], BM_CLICK, 0, 0);
      return true;
    case VK_ESCAPE:
      if (EscapeAnswer(s->type)) s->result = EscapeAnswer(s->type);
      return true;
    default: return false;
  }
}

}  // namespace

namespace mv {
void SetMessageBoxDefaultCaption(std::u16string caption) { DefaultCaption() = std::move(caption); }
void SetMessageBoxAnswerer(std::function<int(const MessageBoxRequest&)> answerer) { Answerer() = std::move(answerer); }
}  // namespace mv

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::u16string body = text ? text : u"";
  const std::u16string title = caption ? caption : DefaultCaption();
  if (Answerer()) return Answerer()(mv::MessageBoxRequest{owner, body, title, type});
  InitCommonControls();
  RegisterBoxClass();
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  const UINT icon = type & MB_ICONMASK;
  if (icon) MessageBeep(icon);

  // Layout: icon and text above a centred row of buttons.
  const std::vector<ButtonSpec> specs = ButtonsFor(type);
  RECT textRect{0, 0, 400, 0};
  {
    mv::controls_detail::MeasureDc m(nullptr);
    DrawTextW(m.dc(), body.c_str(), static_cast<int>(body.size()), &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  const int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
  const int textHeight = std::max<int>(textRect.bottom, icon ? kIconSize : 0);
  OffsetRect(&textRect, textLeft, kMargin + (textHeight - textRect.bottom) / 2);
  const int rowWidth = static_cast<int>(specs.size()) * (kBoxButtonWidth + kGap) - kGap;
  const int clientWidth = std::max(textRect.right + kMargin, rowWidth + 2 * kMargin);
  const int buttonsTop = kMargin + textHeight + kMargin;
  const int clientHeight = buttonsTop + kButtonHeight + kMargin;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | ((type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT area;
  if (owner) GetWindowRect(owner, &area);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int x = (area.left + area.right - width) / 2, y = (area.top + area.bottom - height) / 2;

  HWND box = CreateWindowExW(exStyle, kBoxClass, title.c_str(), style, x, y, width, height, owner, nullptr, nullptr, nullptr);
  if (!box) return 0;
  BoxState state;
  state.type = type;
  state.text = body;
  state.textRect = textRect;
  state.owner = owner;
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

  std::size_t defIndex = std::min<std::size_t>((type & MB_DEFMASK) >> 8, specs.size() - 1);
  std::vector<HWND> buttons;
  int bx = (clientWidth - rowWidth) / 2;
  for (std::size_t i = 0; i < specs.size(); ++i, bx += kBoxButtonWidth + kGap) {
    const DWORD bstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    buttons.push_back(CreateWindowExW(0, WC_BUTTON, specs[i].text, bstyle, bx, buttonsTop, kBoxButtonWidth, kButtonHeight, box,
                                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(specs[i].id)), nullptr, nullptr));
    SendMessageW(buttons.back(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  }
  const HWND previousFocus = GetFocus();
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(box, SW_SHOW);
  SetFocus(buttons[defIndex]);

  {
    mv::ModalLoop loop(box, false, MSGF_DIALOGBOX);
    MSG msg;
    while (state.result == 0 && loop.Next(&msg)) {
      const bool forBox = msg.hwnd == box || IsChild(box, msg.hwnd);
      if (forBox && BoxKey(&state, buttons, specs, msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  const int result = state.result;
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(box)) {
    SetWindowLongPtrW(box, GWLP_USERDATA, 0);
    DestroyWindow(box);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
  return result;
}
