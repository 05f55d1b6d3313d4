// The message box: a modal box with a text, an optional icon and one of the
// standard button sets, returning the ID of the button chosen. While it is
// up its owner is disabled and the box runs its own message loop; Enter
// chooses the default button, Escape (or closing) answers IDCANCEL where
// the set has a way out, and each button's underlined letter chooses it.
#pragma once

#include <functional>
#include <string>

#include "platform/user/user.h"

constexpr UINT MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_CANCELTRYCONTINUE = 0x6, MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONERROR = MB_ICONHAND, MB_ICONSTOP = MB_ICONHAND,
               MB_ICONWARNING = MB_ICONEXCLAMATION, MB_ICONINFORMATION = MB_ICONASTERISK,
               MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
               MB_DEFBUTTON4 = 0x300, MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
               MB_HELP = 0x4000, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
              IDCLOSE = 8, IDHELP = 9, IDTRYAGAIN = 10, IDCONTINUE = 11;

// Shows the box; 0 when it could not be shown. A null caption gives the
// default caption (mv::SetMessageBoxDefaultCaption).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
#define MessageBox MessageBoxW

namespace mv {

// The caption of boxes shown without one: "Error" until the program sets
// its own title.
void SetMessageBoxDefaultCaption(std::u16string caption);

// What a box asked, for an answerer installed by tests of higher layers.
struct MessageBoxRequest {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
};
// When set, MessageBoxW shows nothing and returns the answerer's ID.
// Pass nullptr to show boxes again.
void SetMessageBoxAnswerer(std::function<int(const MessageBoxRequest&)> answerer);

}  // namespace mv
