#include "panels/panel_dp_holder.h"

#include <algorithm>

#include "panels/dock_form_factory.h"
#include "panels/drag_dlg.h"
#include "platform/controls/common_controls_ext.h"

void CPanelSheet::FitTo(int width, int height) {
  if (!m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!m_hTab) return;
  ::MoveWindow(m_hTab, 0, 0, width, height, TRUE);
  RECT display{0, 0, width, height};
  ::SendMessageW(m_hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  m_rectPage = display;
  if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd)
    page->SetWindowPos(nullptr, display.left, display.top, display.right - display.left, display.bottom - display.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

CPanelDpHolder::CPanelDpHolder() = default;

CPanelDpHolder::~CPanelDpHolder() {
  if (m_hWnd) DestroyWindow();
  DestroyContents();
}

BOOL CPanelDpHolder::CreatePanel(CWnd* parent, const RECT& rect, UINT id) {
  return Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

CDlgForm* CPanelDpHolder::GetActiveForm() const {
  if (m_forms.empty()) return nullptr;
  return dynamic_cast<CDlgForm*>(m_sheet.GetActivePage());
}

CDlgForm* CPanelDpHolder::GetForm(int index) const { return m_forms[static_cast<std::size_t>(index)].get(); }

int CPanelDpHolder::FindFormTab(UINT formId) const {
  for (std::size_t i = 0; i < m_forms.size(); ++i)
    if (m_forms[i]->GetFormId() == formId) return static_cast<int>(i);
  return 0xFFFF;
}

CDlgForm* CPanelDpHolder::FindForm(UINT formId) const {
  const int tab = FindFormTab(formId);
  return tab == 0xFFFF ? nullptr : GetForm(tab);
}

void CPanelDpHolder::UpdateActiveForm() {
  if (CDlgForm* form = GetActiveForm()) form->UpdateControls();
}

int CPanelDpHolder::AddForm(UINT formId, CDlgForm* form, int) {
  std::unique_ptr<CDlgForm> made(form);
  if (!made) made = CreateDockForm(formId, this);
  if (!made) return 0;
  CDlgForm* page = made.get();
  m_forms.push_back(std::move(made));
  m_sheet.AddPage(page);
  if (!m_sheet.GetSafeHwnd()) {
    if (!m_sheet.Create(this, WS_CHILD | WS_VISIBLE)) {
      m_sheet.RemovePage(page);
      m_forms.pop_back();
      return 0;
    }
    m_tabs.SubclassWindow(m_sheet.GetTabHwnd());
    m_tabs.SetNotifyWindow(m_hWnd);
    // More tabs than the dock's width holds wrap into further rows instead
    // of running out of sight past the panel's edge.
    const HWND tabs = m_sheet.GetTabHwnd();
    ::SetWindowLongPtrW(tabs, GWL_STYLE, ::GetWindowLongPtrW(tabs, GWL_STYLE) | TCS_MULTILINE);
  }
  // Another tab may take another row: the page area follows the strip.
  LayOut();
  return 1;
}

int CPanelDpHolder::GetCurrentTab() const {
  return m_forms.empty() ? -1 : static_cast<short>(m_sheet.GetActiveIndex());
}

void CPanelDpHolder::SelectTab(int index) {
  const int count = GetFormCount();
  if (count == 0 || (index & 0x8000) || index > count || index < 0) return;
  m_sheet.SetActivePage(index == count ? count - 1 : index);
}

bool CPanelDpHolder::ActivateForm(UINT formId) {
  const int tab = FindFormTab(formId);
  if (tab != 0xFFFF && tab == GetCurrentTab()) return false;
  if (tab != 0xFFFF) SelectTab(tab);
  return true;
}

void CPanelDpHolder::RemoveFormAt(int index) {
  if (index < 0 || index >= GetFormCount()) return;
  m_sheet.RemovePage(index);
  m_forms.erase(m_forms.begin() + index);
}

void CPanelDpHolder::MoveCurrentFormTo(CPanelDpHolder* target, int index) {
  if (target == nullptr || m_forms.empty()) return;
  const int current = GetCurrentTab();
  const int n = target->GetFormCount();
  if ((index & 0x8000) || index > n || (index == n && target == this)) index = n - 1;
  const UINT moved = GetActiveForm() ? GetActiveForm()->GetFormId() : GetForm(current)->GetFormId();
  if (target == this && current < index) ++index;
  // The moved form, then every form of the target from the drop position on:
  // they are all made again, in this order, at the target's end.
  std::vector<UINT> ids{moved};
  while (index >= 0 && index < target->GetFormCount()) {
    ids.push_back(target->GetForm(index)->GetFormId());
    target->RemoveFormAt(index);
  }
  if (current < GetFormCount()) RemoveFormAt(current);
  for (std::size_t k = 0; k < ids.size(); ++k)
    if (k == 0 || ids[k] != moved) target->AddForm(ids[k], nullptr, 0);
}

PanelTabHit CPanelDpHolder::HitTestTabs(POINT screen) const {
  RECT window{};
  if (!m_hWnd || !IsWindowVisible() || !::GetWindowRect(m_hWnd, &window) || !::PtInRect(&window, screen))
    return {};
  const HWND tabs = m_sheet.GetTabHwnd();
  if (!tabs) return {};
  TCHITTESTINFO info{};
  info.pt = screen;
  ::ScreenToClient(tabs, &info.pt);
  const int hit = static_cast<int>(::SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (hit < 0) {
    RECT item{};
    const int current = GetCurrentTab();
    if (current >= 0 &&
        ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&item))) {
      ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&item), 2);
      if (screen.y > item.top && screen.y < item.bottom) return {2, GetFormCount()};
    }
  }
  if (info.flags == TCHT_NOWHERE) return {};
  return {static_cast<int>(info.flags), hit};
}

bool CPanelDpHolder::GetTabPressPoint(POINT& point) const {
  if (!m_tabs.GetSafeHwnd()) return false;
  point = m_tabs.GetPressPoint();
  return true;
}

int CPanelDpHolder::TabRightEdge(int index) const {
  RECT item{};
  const HWND tabs = m_sheet.GetTabHwnd();
  if (!tabs || !::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
    return 0;
  return item.right;
}

int CPanelDpHolder::ExtraTabRowsHeight() const {
  const HWND tabs = m_sheet.GetTabHwnd();
  if (!tabs) return 0;
  const int rows = static_cast<int>(::SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0));
  RECT item{};
  if (rows <= 1 || !::SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return (rows - 1) * static_cast<int>(item.bottom - item.top);
}

void CPanelDpHolder::LayOut() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_sheet.FitTo(client.right, client.bottom);
}

void CPanelDpHolder::DestroyContents() {
  while (!m_forms.empty()) RemoveFormAt(0);
  if (m_tabs.GetSafeHwnd()) m_tabs.UnsubclassWindow();
  if (m_sheet.GetSafeHwnd()) m_sheet.DestroyWindow();
}

LRESULT CPanelDpHolder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    LayOut();
  } else if (message == WM_DESTROY) {
    DestroyContents();
  } else if (message == CDragTabsControl::EndMoveMessage()) {
    const POINT at{static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam))};
    if (auto* bar = dynamic_cast<CDragDlg*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
      bar->OnTabDropped(at, this, static_cast<int>(lParam));
    return 0;
  }
  return CDpHolderWindow::WindowProc(message, wParam, lParam);
}

void CPanelDpHolder::RaiseSizeHints(int a, int b, int c, int d) {
  const int raised[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) m_sizeHints[i] = std::max(m_sizeHints[i], raised[i]);
}
