#include "dialogs/mv_control.h"

#include <vector>

#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "platform/gdi/gdi.h"

CMVControl::CMVControl(CWnd* dialog, int id) : m_id(id) { AttachToDialog(dialog); }

bool CMVControl::AttachToDialog(CWnd* dialog) {
  if (!dialog) return false;
  m_dialog = dialog->GetSafeHwnd();
  m_control = m_dialog ? ::GetDlgItem(m_dialog, m_id) : nullptr;
  return m_control != nullptr;
}

LRESULT CMVControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_control ? ::SendMessageW(m_control, message, wParam, lParam) : 0;
}

void CMVControl::GetText(CString& text) const {
  if (!m_control) return;
  const int length = ::GetWindowTextLengthW(m_control);
  std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1);
  ::GetWindowTextW(m_control, buffer.data(), length + 1);
  text = buffer.data();
}

void CMVControl::SetText(LPCTSTR text) {
  if (m_control) ::SetWindowTextW(m_control, text ? text : u"");
}

bool CMVControl::Enable() {
  if (!m_control) return false;
  const LONG_PTR style = ::GetWindowLongPtrW(m_control, GWL_STYLE);
  ::SetWindowLongPtrW(m_control, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_DISABLED));
  ::InvalidateRect(m_control, nullptr, TRUE);
  return true;
}

bool CMVControl::Disable() {
  if (!m_control) return false;
  const LONG_PTR style = ::GetWindowLongPtrW(m_control, GWL_STYLE);
  ::SetWindowLongPtrW(m_control, GWL_STYLE, style | static_cast<LONG_PTR>(WS_DISABLED));
  ::InvalidateRect(m_control, nullptr, TRUE);
  return true;
}

void CMVControl::Show() {
  if (m_control) ::ShowWindow(m_control, SW_SHOW);
}
void CMVControl::Hide() {
  if (m_control) ::ShowWindow(m_control, SW_HIDE);
}
void CMVControl::SetFocus() {
  if (m_control) ::SetFocus(m_control);
}
void CMVControl::Invalidate() {
  if (m_control) ::InvalidateRect(m_control, nullptr, TRUE);
}
void CMVControl::Redraw() {
  if (!m_control) return;
  ::InvalidateRect(m_control, nullptr, TRUE);
  ::UpdateWindow(m_control);
}

bool CMVControl::IsEnabled() const { return m_control && ::IsWindowEnabled(m_control); }
bool CMVControl::IsVisible() const { return m_control && ::IsWindowVisible(m_control); }
bool CMVControl::HasFocus() const { return m_control && ::GetFocus() == m_control; }

bool CMVControl::IsCheckStyle() const {
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(m_control, GWL_STYLE));
  return (style & 0x2) || (style & 0x4) || (style & 0x9) == 0x9;
}

LRESULT CMVControl::GetCheck() const {
  if (!m_control) return 0;
  return Send(IsCheckStyle() ? BM_GETCHECK : BM_GETSTATE);
}

LRESULT CMVControl::SetCheck(int state) {
  if (!m_control) return 0;
  return Send(IsCheckStyle() ? BM_SETCHECK : BM_SETSTATE, static_cast<WPARAM>(state));
}

bool CMVEditControl::SetReadOnly(bool readOnly) { return Send(EM_SETREADONLY, readOnly ? TRUE : FALSE) != 0; }
void CMVEditControl::SetSel(int start, int end) {
  Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}
void CMVEditControl::LimitText(int limit) { Send(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }

void CMVSliderControl::SetRange(int minimum, int maximum) {
  Send(TBM_SETRANGEMIN, FALSE, minimum);
  Send(TBM_SETRANGEMAX, FALSE, maximum);
}
void CMVSliderControl::SetPos(int position) { Send(TBM_SETPOS, TRUE, position); }
int CMVSliderControl::GetPos() const { return static_cast<int>(Send(TBM_GETPOS)); }

int CMVSpinButtonControl::SetPos(int position) {
  return static_cast<int>(Send(UDM_SETPOS, 0, static_cast<LPARAM>(static_cast<short>(position))));
}
int CMVSpinButtonControl::GetPos() const { return static_cast<int>(static_cast<short>(LOWORD(Send(UDM_GETPOS)))); }
void CMVSpinButtonControl::SetRange(int lower, int upper) {
  Send(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(upper), static_cast<WORD>(lower))));
}
HWND CMVSpinButtonControl::SetBuddy(HWND buddy) {
  return reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)));
}

int CMVProgressControl::GetLowLimit() const { return static_cast<int>(Send(PBM_GETRANGE, TRUE)); }
int CMVProgressControl::GetHighLimit() const { return static_cast<int>(Send(PBM_GETRANGE, FALSE)); }
LRESULT CMVProgressControl::SetRange(int low, int high) { return Send(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
int CMVProgressControl::SetPos(int position) { return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(position))); }
int CMVProgressControl::GetPos() const { return static_cast<int>(Send(PBM_GETPOS)); }
int CMVProgressControl::SetStep(int step) { return static_cast<int>(Send(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CMVProgressControl::StepIt() { return static_cast<int>(Send(PBM_STEPIT)); }

CMVComboBoxControl::CMVComboBoxControl(CWnd* dialog, int id) : CMVControl(dialog, id) {
  if (m_control) m_combo.Attach(m_control);
}

CMVComboBoxControl::~CMVComboBoxControl() {
  if (m_combo.GetSafeHwnd()) m_combo.Detach();
}

void CMVComboBoxControl::ResetContent() { Send(CB_RESETCONTENT); }
int CMVComboBoxControl::AddString(LPCTSTR text) {
  return m_control ? static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))) : CB_ERR;
}
int CMVComboBoxControl::DeleteString(int index) {
  return m_control ? static_cast<int>(Send(CB_DELETESTRING, static_cast<WPARAM>(index))) : CB_ERR;
}
int CMVComboBoxControl::InsertString(int index, LPCTSTR text) {
  return m_control ? static_cast<int>(Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)))
                   : CB_ERR;
}
int CMVComboBoxControl::GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
int CMVComboBoxControl::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(Send(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CMVComboBoxControl::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(Send(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CMVComboBoxControl::SetCurSel(int index) { return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CMVComboBoxControl::GetCurSel() const { return m_control ? static_cast<int>(Send(CB_GETCURSEL)) : CB_ERR; }
int CMVComboBoxControl::FindStringExact(int start, LPCTSTR text) const {
  return m_control ? static_cast<int>(Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)))
                   : CB_ERR;
}

std::u16string CMVComboBoxControl::GetLBText(int index) const {
  CString text;
  GetLBText(index, text);
  return std::u16string(text.GetString());
}

void CMVComboBoxControl::GetLBText(int index, CString& text) const {
  if (!m_control) return;
  const LRESULT length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return;
  std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1);
  Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  text = buffer.data();
}

void CMVComboBoxControl::GetWindowText(CString& text) const { CMVControl::GetText(text); }
void CMVComboBoxControl::SetWindowText(LPCTSTR text) { CMVControl::SetText(text); }

int CMVComboBoxControl::FindExactText(int start, LPCTSTR text) const {
  const std::u16string_view wanted = text ? text : u"";
  const int count = GetCount();
  for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
    CString item;
    GetLBText(i, item);
    if (std::u16string_view(item.GetString(), static_cast<std::size_t>(item.GetLength())) == wanted) return i;
  }
  return -1;
}

HWND CMVListControl::GetListCtrl() const {
  // The handle, not a temporary window object: those are freed at idle time.
  if (!m_list && GetParentWindow()) m_list = ::GetDlgItem(GetParentWindow(), m_id);
  return m_list;
}

LRESULT CMVListControl::SendList(UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND list = GetListCtrl();
  return list ? ::SendMessageW(list, message, wParam, lParam) : 0;
}

int CMVListControl::GetItemCount() const { return static_cast<int>(SendList(LVM_GETITEMCOUNT)); }
LPARAM CMVListControl::GetItemData(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return SendList(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}
UINT CMVListControl::GetItemState(int index, UINT mask) const {
  return static_cast<UINT>(SendList(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
}
BOOL CMVListControl::GetItem(LVITEMW* item) const {
  return static_cast<BOOL>(SendList(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
int CMVListControl::InsertColumn(int index, const LVCOLUMNW& column) {
  return GetListCtrl() ? static_cast<int>(SendList(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                                                   reinterpret_cast<LPARAM>(&column)))
                       : -1;
}
int CMVListControl::InsertItem(const LVITEMW& item) {
  return GetListCtrl() ? static_cast<int>(SendList(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item))) : -1;
}
BOOL CMVListControl::DeleteItem(int index) { return static_cast<BOOL>(SendList(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
void CMVListControl::DeleteAllItems() {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) DeleteItem(count - 1 - i);
}
int CMVListControl::GetFirstSelected() const {
  return GetListCtrl() ? static_cast<int>(SendList(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
}
BOOL CMVListControl::SetItem(const LVITEMW& item) {
  return static_cast<BOOL>(SendList(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void DrawComboItemSelectionFrame(CMVPortDC& dc, UINT itemState, int left, int top, int right, int bottom) {
  const bool selected = (itemState & ODS_SELECTED) && !(itemState & ODS_COMBOBOXEDIT);
  CMVPen pen(1, 1, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW), 0);
  CMVBasePen* previous = dc.SelectPen(&pen);
  dc.MoveTo(right - 1, top);
  dc.LineTo(left, top);
  dc.LineTo(left, bottom);
  dc.LineTo(right - 1, bottom);
  dc.LineTo(right - 1, top);
  dc.SelectPen(previous);
}
