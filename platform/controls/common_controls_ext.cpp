// Shared pieces of the WM_NOTIFY controls: notifications, registration,
// text copies and the in-place label editor.
#include <algorithm>
#include <memory>

#include "platform/controls/common_controls_internal.h"
#include "platform/controls/rebar.h"
#include "platform/gdi/dib32.h"

namespace mv::controls_detail {

LRESULT SendNotify(HWND hwnd, UINT code, NMHDR* hdr) {
  HWND target = NotifyTarget(hwnd);
  hdr->hwndFrom = hwnd;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  hdr->code = code;
  if (!target) return 0;
  return SendMessageW(target, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

void RegisterCommonControlsExt() {
  RegisterTooltipClass();
  RegisterStatusBarClass();
  RegisterHeaderClass();
  RegisterTabControlClass();
  RegisterListViewClass();
  RegisterTreeViewClass();
  RegisterDateTimePickerClass();
  RegisterRebarClass();
}

int CopyText(std::u16string_view text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), capacity - 1);
  for (int i = 0; i < n; ++i) buffer[i] = text[static_cast<std::size_t>(i)];
  buffer[n] = u'\0';
  return n;
}

HBITMAP CreateColourBitmap(int width, int height) { return mv::CreateTopDownDib32(width, height); }

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) -> char16_t {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::u16string TextFrom(LPCWSTR text) {
  if (!text || text == LPSTR_TEXTCALLBACKW) return {};
  return std::u16string(text);
}

namespace {

constexpr const char16_t* kEditorProp = u"mv.controls.labeleditor";

struct Editor {
  WNDPROC old = nullptr;
  LabelEditor::Done done;
  bool ending = false;
};

Editor* EditorOf(HWND edit) { return reinterpret_cast<Editor*>(GetPropW(edit, kEditorProp)); }

LRESULT EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor* e = EditorOf(hwnd);
  if (!e) return DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC old = e->old;
  switch (message) {
    case WM_GETDLGCODE: return CallWindowProcW(old, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        LabelEditor::End(hwnd, wParam == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == u'\r' || wParam == 0x1B || wParam == u'\n') return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CallWindowProcW(old, hwnd, message, wParam, lParam);
      if (!e->ending) LabelEditor::End(hwnd, true);
      return r;
    }
    case WM_NCDESTROY: {
      std::unique_ptr<Editor> owned(e);
      RemovePropW(hwnd, kEditorProp);
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      return CallWindowProcW(old, hwnd, message, wParam, lParam);
    }
    default: break;
  }
  return CallWindowProcW(old, hwnd, message, wParam, lParam);
}

}  // namespace

HWND LabelEditor::Start(HWND owner, const RECT& rect, std::u16string_view text, HFONT font, Done done) {
  const std::u16string initial(text);
  HWND edit = CreateWindowExW(0, WC_EDIT, initial.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                              rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner,
                              nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  auto e = std::make_unique<Editor>();
  e->done = std::move(done);
  e->old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
  SetPropW(edit, kEditorProp, reinterpret_cast<HANDLE>(e.release()));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc));
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont(font)), FALSE);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

void LabelEditor::End(HWND edit, bool commit) {
  Editor* e = IsWindow(edit) ? EditorOf(edit) : nullptr;
  if (!e || e->ending) return;
  e->ending = true;
  const int n = GetWindowTextLengthW(edit);
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), n + 1)));
  Done done = std::move(e->done);
  if (done) done(commit ? &text : nullptr);
  if (IsWindow(edit)) DestroyWindow(edit);
}

}  // namespace mv::controls_detail
