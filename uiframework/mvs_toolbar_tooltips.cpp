// The toolbar's tooltips: which button lies under the pointer and the text
// its tip shows.
#include <cstdlib>

#include "platform/afx/afx_frame.h"
#include "platform/controls/common_controls_ext.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"

namespace {

constexpr int kMaxToolTipLength = 256;

// The short name of the button's command, or the button's own text when the
// command names none or the button shows a picture of the user's own.
CString ButtonToolTipText(const CMVSToolbarButton& button) {
  const bool hasCommand = button.command != 0 && button.command != static_cast<UINT>(-1);
  // A user tool's command has no string: its tip is the tool's label.
  const MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  const bool toolCommand = tools && tools->IsToolCommand(button.command);
  if (hasCommand && !toolCommand && (!button.userImage || button.text.IsEmpty())) {
    CString text = AfxCommandToolTipText(button.command);
    if (text.GetLength() > kMaxToolTipLength) text = text.Left(kMaxToolTipLength);
    return text;
  }
  return CMVSToolbarButton::StripMnemonics(button.text);
}

}  // namespace

namespace {

// The tip shows in the menu font.
void UseMenuFontForTips() {
  if (HWND tip = CWnd::GetToolTipWindow())
    ::SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(MVSUiData::Instance().menuFont), FALSE);
}

}  // namespace

INT_PTR CMVSToolBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const {
  if (!showTooltips) return -1;
  if (const INT_PTR child = CControlBar::OnToolHitTest(point, info); child != -1) return child;
  const int index = HitTest(point);
  const CMVSToolbarButton* button = index >= 0 ? GetButton(index) : nullptr;
  if (!button) return -1;
  if (HWND control = button->GetControlWindow(); control && ::IsWindowVisible(control)) return -1;
  const UINT command = button->command == static_cast<UINT>(-1) ? 0 : button->command;
  if (info) {
    // The button (through the frame's hook) may fill the whole record.
    if (GetButton(index)->FillToolTipInfo(const_cast<CMVSToolBar*>(this), info) != 0) {
      const INT_PTR hit = FinishFilledToolInfo(index, info);
      if (hit != -1) UseMenuFontForTips();
      return hit;
    }
    CString text;
    CMVSFrameHooks* hooks = mv::FrameHooksFor(this);
    if (!hooks || !hooks->OnGetButtonToolTip(GetButton(index), text)) text = ButtonToolTipText(*button);
    if (text.IsEmpty()) return -1;
    if (showShortcutKeys && command != 0) {
      if (const CString shortcut = mv::CommandShortcutText(this, command); !shortcut.IsEmpty())
        text += u" (" + shortcut + u")";
    }
    info->lpszText = AfxAllocToolTipText(text);
    GetItemRect(index, &info->rect);
    info->uId = command;
    info->hwnd = m_hWnd;
  }
  UseMenuFontForTips();
  return static_cast<INT_PTR>(command);
}

INT_PTR CMVSToolBar::FinishFilledToolInfo(int index, TOOLINFOW* info) const {
  if (!info->lpszText || info->lpszText == LPSTR_TEXTCALLBACKW || !*info->lpszText) {
    if (info->lpszText != LPSTR_TEXTCALLBACKW) std::free(info->lpszText);
    info->lpszText = nullptr;
    return -1;
  }
  if (::IsRectEmpty(&info->rect)) GetItemRect(index, &info->rect);
  if (!info->hwnd) info->hwnd = m_hWnd;
  if (info->uId == 0) info->uId = static_cast<UINT_PTR>(index) + 1;
  return static_cast<INT_PTR>(info->uId);
}
