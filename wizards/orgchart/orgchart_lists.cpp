#include "wizards/orgchart/orgchart_lists.h"

#include "platform/controls/controls.h"
#include "platform/user/user.h"

namespace mv::wizards {
namespace {
LPARAM TextParam(const std::u16string& text) { return reinterpret_cast<LPARAM>(text.c_str()); }
}  // namespace

HWND OrgChartListControl::Control() const {
  HWND dialog = GetParentWindow();
  return dialog != nullptr ? ::GetDlgItem(dialog, m_id) : nullptr;
}

void OrgChartListControl::SetFocus() const {
  if (HWND control = Control()) ::SetFocus(control);
}

LRESULT OrgChartListControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND control = Control();
  return control != nullptr ? ::SendMessageW(control, message, wParam, lParam) : -1;
}

LRESULT OrgChartListControl::SendOr0(UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND control = Control();
  return control != nullptr ? ::SendMessageW(control, message, wParam, lParam) : 0;
}

std::u16string OrgChartListControl::ItemText(UINT lengthMessage, UINT textMessage, int index) const {
  const LRESULT length = Send(lengthMessage, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT copied = Send(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::u16string CMVDropDownList::GetText() const {
  HWND control = Control();
  if (control == nullptr) return {};
  const int length = ::GetWindowTextLengthW(control);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
  return text;
}
LRESULT CMVDropDownList::SetText(const std::u16string& text) const { return SelectString(0, text); }
int CMVDropDownList::GetCount() const { return static_cast<int>(SendOr0(CB_GETCOUNT)); }
LRESULT CMVDropDownList::ResetContent() const { return Send(CB_RESETCONTENT); }
std::u16string CMVDropDownList::GetItemText(int index) const { return ItemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }
LRESULT CMVDropDownList::GetItemTextLength(int index) const { return Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)); }
LRESULT CMVDropDownList::AddString(const std::u16string& text) const { return Send(CB_ADDSTRING, 0, TextParam(text)); }
LRESULT CMVDropDownList::InsertString(int index, const std::u16string& text) const {
  return Send(CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text));
}
LRESULT CMVDropDownList::DeleteString(int index) const { return Send(CB_DELETESTRING, static_cast<WPARAM>(index)); }
LRESULT CMVDropDownList::FindString(int after, const std::u16string& text) const {
  return Send(CB_FINDSTRING, static_cast<WPARAM>(after), TextParam(text));
}
LRESULT CMVDropDownList::FindStringExact(int after, const std::u16string& text) const {
  return Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), TextParam(text));
}
LRESULT CMVDropDownList::SelectString(int after, const std::u16string& text) const {
  return Send(CB_SELECTSTRING, static_cast<WPARAM>(after), TextParam(text));
}
LRESULT CMVDropDownList::GetCurSel() const { return Send(CB_GETCURSEL); }
LRESULT CMVDropDownList::SetCurSel(int index) const { return Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }
LRESULT CMVDropDownList::GetItemData(int index) const { return SendOr0(CB_GETITEMDATA, static_cast<WPARAM>(index)); }
LRESULT CMVDropDownList::SetItemData(int index, LPARAM data) const {
  return Send(CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

bool CMVListBox::Enable() const {
  HWND control = Control();
  return control != nullptr && ::EnableWindow(control, TRUE) != FALSE;
}
bool CMVListBox::Disable() const {
  HWND control = Control();
  return control != nullptr && ::EnableWindow(control, FALSE) != FALSE;
}
int CMVListBox::GetCount() const { return static_cast<int>(SendOr0(LB_GETCOUNT)); }
LRESULT CMVListBox::ResetContent() const { return Send(LB_RESETCONTENT); }
std::u16string CMVListBox::GetItemText(int index) const { return ItemText(LB_GETTEXTLEN, LB_GETTEXT, index); }
LRESULT CMVListBox::GetItemTextLength(int index) const { return Send(LB_GETTEXTLEN, static_cast<WPARAM>(index)); }
LRESULT CMVListBox::AddString(const std::u16string& text) const { return Send(LB_ADDSTRING, 0, TextParam(text)); }
LRESULT CMVListBox::InsertString(int index, const std::u16string& text) const {
  return Send(LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text));
}
LRESULT CMVListBox::DeleteString(int index) const { return Send(LB_DELETESTRING, static_cast<WPARAM>(index)); }
LRESULT CMVListBox::FindString(int after, const std::u16string& text) const {
  return Send(LB_FINDSTRING, static_cast<WPARAM>(after), TextParam(text));
}
LRESULT CMVListBox::FindStringExact(int after, const std::u16string& text) const {
  return Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(after), TextParam(text));
}
LRESULT CMVListBox::SelectString(int after, const std::u16string& text) const {
  return Send(LB_SELECTSTRING, static_cast<WPARAM>(after), TextParam(text));
}
LRESULT CMVListBox::GetSelCount() const { return Send(LB_GETSELCOUNT); }
LRESULT CMVListBox::GetSel(int index) const { return Send(LB_GETSEL, static_cast<WPARAM>(index)); }
LRESULT CMVListBox::SetSel(int index, bool select) const {
  return Send(LB_SETSEL, select ? TRUE : FALSE, static_cast<LPARAM>(index));
}
LRESULT CMVListBox::GetCurSel() const { return Send(LB_GETCURSEL); }
LRESULT CMVListBox::SetCurSel(int index) const { return Send(LB_SETCURSEL, static_cast<WPARAM>(index)); }

}  // namespace mv::wizards
