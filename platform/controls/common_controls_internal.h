// Plumbing shared by the WM_NOTIFY controls of common_controls_ext.h: the
// notification sender, their class registration, the in-place label editor
// of list and tree views, and text helpers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {

// Fills the header (window, id, code) and sends WM_NOTIFY to the notify
// target; returns its answer (0 without one).
LRESULT SendNotify(HWND hwnd, UINT code, NMHDR* hdr);
inline LRESULT SendNotify(HWND hwnd, UINT code) {
  NMHDR hdr{};
  return SendNotify(hwnd, code, &hdr);
}

// Registers every class of the extended set (tooltip, status bar, header,
// tab, list view, tree view, date-time picker).
void RegisterCommonControlsExt();
void RegisterTooltipClass();
void RegisterStatusBarClass();
void RegisterHeaderClass();
void RegisterTabControlClass();
void RegisterListViewClass();
void RegisterTreeViewClass();
void RegisterDateTimePickerClass();

// Copies text into a caller's buffer of `capacity` characters, always
// terminated; returns the characters copied.
int CopyText(std::u16string_view text, LPWSTR buffer, int capacity);
// A 32-bit colour bitmap (memory contexts start out monochrome, so a
// bitmap compatible with one would be too).
HBITMAP CreateColourBitmap(int width, int height);
// Orders texts without regard to case (sorted list and tree items).
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// A string from a caller's pointer: empty for null or LPSTR_TEXTCALLBACK.
std::u16string TextFrom(LPCWSTR text);
inline RECT ClientRectOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}
// Room for an item's text asked of its owner (LVN/TVN_GETDISPINFO).
constexpr int kItemTextBuffer = 260;

// The in-place label editor of list and tree views: an edit control over
// the label that ends on Enter (commit), Escape (cancel) or losing the
// focus (commit). `done(text)` gets the text, or nothing when cancelled;
// it runs once, after which the editor is destroyed.
class LabelEditor {
 public:
  using Done = std::function<void(const std::u16string* text)>;
  // Creates the edit as a child of `owner` at `rect` (owner's client
  // coordinates), selects all its text and gives it the focus.
  static HWND Start(HWND owner, const RECT& rect, std::u16string_view text, HFONT font, Done done);
  // Ends an edit in progress: commit or cancel. No-op without one.
  static void End(HWND edit, bool commit);
};

}  // namespace mv::controls_detail
