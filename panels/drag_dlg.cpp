#include "panels/drag_dlg.h"

#include <algorithm>

#include "panels/dock_dynamic_help.h"
#include "panels/dock_form_factory.h"
#include "panels/panel_framework.h"
#include "platform/afx/afx_frame.h"

namespace {

// Child-window ids of the panels, one new id per panel made.
UINT NextPanelId() {
  static UINT counter = 0;
  return ++counter;
}

RECT WindowRectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

RECT RectInParent(HWND window) {
  RECT r = WindowRectOf(window);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

CDragDlg::CDragDlg() : m_dialogId(mv::panels::NextDialogId()++) { mv::panels::DialogBars().push_back(this); }

CDragDlg::~CDragDlg() {
  // The help pane goes with whichever bar goes first.
  mv::panels::DeleteHelpPane();
  if (IsHelpBar()) mv::panels::HelpBar() = nullptr;
  std::erase(mv::panels::DialogBars(), this);
  m_panels.clear();
  m_spare.clear();
  if (m_hWnd) DestroyWindow();
}

void CDragDlg::UpdateForms() {
  for (const auto& panel : m_panels) panel->UpdateActiveForm();
}

CPanelDpHolder* CDragDlg::GetPanel(int index) const {
  return index >= 0 && index < GetPanelCount() ? m_panels[static_cast<std::size_t>(index)].get() : nullptr;
}

int CDragDlg::IndexOfPanel(const CPanelDpHolder* panel) const {
  for (int i = 0; i < GetPanelCount(); ++i)
    if (m_panels[static_cast<std::size_t>(i)].get() == panel) return i;
  return -1;
}

CPanelDpHolder* CDragDlg::TakePanel() {
  if (!m_spare.empty()) {
    CPanelDpHolder* panel = m_spare.front().release();
    m_spare.erase(m_spare.begin());
    return panel;
  }
  auto panel = std::make_unique<CPanelDpHolder>();
  if (!panel->CreatePanel(this, RECT{0, 0, sizeFloat.cx, sizeFloat.cy}, NextPanelId())) return nullptr;
  return panel.release();
}

CPanelDpHolder* CDragDlg::AddPanel() {
  std::unique_ptr<CPanelDpHolder> panel(TakePanel());
  if (!panel) return nullptr;
  RECT r = RectInParent(panel->GetSafeHwnd());
  ::OffsetRect(&r, 0, GetPanelCount() * PanelHeightUnit() - r.top);
  panel->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  panel->ShowWindow(SW_SHOW);
  m_panels.push_back(std::move(panel));
  LayOutPanels();
  return m_panels.back().get();
}

bool CDragDlg::DockingAllowed() const { return mv::panels::PanelDockingAllowed(); }

bool CDragDlg::IsHelpBar() const { return mv::panels::HelpBar() == this; }

CPanelDpHolder* CDragDlg::FindPanelHoldingForm(UINT formId) const {
  if (formId == mv::forms::kDynamicHelp) return IsHelpBar() ? GetPanel(0) : nullptr;
  for (const auto& panel : m_panels)
    if (panel->FindForm(formId)) return panel.get();
  return nullptr;
}

int CDragDlg::AddFormToPanel(CDlgForm* form, UINT formId, int panelIndex, CPanelDpHolder* panel) {
  if (panel == nullptr) {
    if ((panelIndex & 0x8000) || panelIndex < 0 || panelIndex >= GetPanelCount()) {
      delete form;
      return GetPanelCount();
    }
    panel = GetPanel(panelIndex);
  }
  return panel->AddForm(formId, form, 0);
}

bool CDragDlg::IsEmpty() const {
  if (IsHelpBar()) return false;
  return std::all_of(m_panels.begin(), m_panels.end(), [](const auto& p) { return p->GetFormCount() == 0; });
}

bool CDragDlg::CompactPanels() {
  int firstRemoved = -1;
  for (int i = 0; i < GetPanelCount() && GetPanelCount() >= 2;) {
    CPanelDpHolder* panel = GetPanel(i);
    if (panel->GetFormCount() != 0) {
      ++i;
      continue;
    }
    panel->ShowWindow(SW_HIDE);
    m_spare.push_back(std::move(m_panels[static_cast<std::size_t>(i)]));
    m_panels.erase(m_panels.begin() + i);
    if (firstRemoved < 0) firstRemoved = i;
  }
  if (firstRemoved < 0) return false;
  for (int i = firstRemoved; i < GetPanelCount(); ++i) {
    CPanelDpHolder* panel = GetPanel(i);
    RECT r = RectInParent(panel->GetSafeHwnd());
    const int top = i == 0 ? 0 : RectInParent(GetPanel(i - 1)->GetSafeHwnd()).bottom;
    panel->MoveWindow(r.left, top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  return true;
}

void CDragDlg::LayOutPanels() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int unit = PanelHeightUnit();
  for (const auto& panel : m_panels) {
    const RECT r = RectInParent(panel->GetSafeHwnd());
    // Tabs wrapped into more rows come on top of the unit: the forms keep
    // the page one row of tabs leaves them.
    const int wanted = unit + panel->ExtraTabRowsHeight();
    int height = client.bottom < r.top + wanted ? client.bottom - r.top : wanted;
    if (IsFloating() || IsHelpBar()) height = client.bottom;
    panel->SetWindowPos(nullptr, r.left, r.top, client.right, std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
    if (panel->IsWindowVisible())
      ::RedrawWindow(panel->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  if (CDockDynamicHelp* pane = CDockDynamicHelp::Current(); pane && IsHelpBar())
    pane->LayOutPane(client.right, client.bottom);
}

void CDragDlg::GrowForTabRows() {
  if (!m_hWnd || IsFloating() || m_pDockSite == nullptr) return;
  LayOutPanels();
  int extra = 0;
  for (const auto& panel : m_panels) extra += panel->ExtraTabRowsHeight();
  if (extra <= 0) return;
  // The other bars of the column give the room up, so sharing the column
  // out again keeps it.
  sizeVert.cy += extra;
  for (CMVSSizingControlBar* bar : GetRowBars()) {
    if (bar == this || extra == 0) continue;
    const int given = std::min(extra, std::max(0, static_cast<int>(bar->sizeVert.cy - bar->sizeMin.cy)));
    bar->sizeVert.cy -= given;
    extra -= given;
  }
  m_pDockSite->RecalcLayout();
}

LRESULT CDragDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Closed, a bar hides as its caption's close button has it: destroyed, the
  // forms and the help pane it holds could not be shown again.
  if (message == WM_CLOSE) {
    HideBar();
    return 0;
  }
  const LRESULT result = CDragBar::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) LayOutPanels();
  return result;
}

void CDragDlg::ShowHideForm(UINT formId, bool show) {
  auto& closed = mv::panels::ClosedForms();
  if (show) {
    const auto entry = closed.find(formId);
    if (entry == closed.end()) return;
    const ClosedFormPlace place = entry->second;
    closed.erase(entry);
    CPanelDpHolder* panel = place.panel < GetPanelCount() ? GetPanel(place.panel) : AddPanel();
    if (panel == nullptr) panel = GetPanel(0);
    if (panel == nullptr || !panel->AddForm(formId, nullptr, place.tab)) return;
    // Back at its old tab: the forms that stood behind it follow it again.
    std::vector<UINT> behind;
    while (place.tab < panel->GetFormCount() - 1) {
      behind.push_back(panel->GetForm(place.tab)->GetFormId());
      panel->RemoveFormAt(place.tab);
    }
    for (UINT id : behind) panel->AddForm(id, nullptr, 0);
    panel->Show();
    ShowBar();
    return;
  }
  CPanelDpHolder* panel = FindPanelHoldingForm(formId);
  const int tab = panel ? panel->FindFormTab(formId) & 0xFF : 255;
  const int index = panel ? IndexOfPanel(panel) : 255;
  closed[formId] = ClosedFormPlace{m_dialogId, static_cast<BYTE>(index), static_cast<BYTE>(tab)};
  if (panel) panel->RemoveFormAt(tab);
  if (IsEmpty() || IsHelpBar()) HideBar();
}

void CDragDlg::RestoreHelpPane(UINT formId) {
  if (formId != mv::forms::kDynamicHelp) return;
  mv::panels::DeleteHelpPane();
  if (CDragDlg* older = mv::panels::HelpBar(); older != nullptr && older != this) delete older;
  (void)mv::panels::MakeHelpPane(*this);
}

DialogBarHit CDragDlg::HitTest(POINT screen) {
  if (!m_hWnd || !IsWindowVisible() || IsHelpBar()) return {};
  const RECT window = WindowRectOf(m_hWnd);
  if (!::PtInRect(&window, screen)) return {};
  for (const auto& panel : m_panels)
    if (const PanelTabHit hit = panel->HitTestTabs(screen); hit.code != 0)
      return {hit.code, this, panel.get(), hit.tab};
  if (!m_panels.empty() && screen.y < WindowRectOf(m_panels.back()->GetSafeHwnd()).bottom) return {};
  return {3, this, nullptr, 0};
}

void CDragDlg::OnTabDropped(POINT point, CPanelDpHolder* source, int) {
  if (source == nullptr || source->GetFormCount() == 0) return;
  const DialogBarHit hit = HitTestDialogBars(point);
  CDragDlg* targetBar = hit.bar;
  CPanelDpHolder* target = hit.panel;
  int index = hit.tab;
  if (hit.code == 3) {
    target = targetBar->AddPanel();
    index = 0;
    if (target == nullptr) return;
  } else if (hit.code != 0) {
    if (targetBar == this && target == source) {
      const int current = source->GetCurrentTab(), count = source->GetFormCount();
      if (index == current || (index == count && count == current + 1)) return;
    }
  } else {
    // Floating: the window keeps the point where the tab was grabbed.
    POINT grab{0, 0};
    source->GetTabPressPoint(grab);
    ::ScreenToClient(source->GetSafeHwnd(), &grab);
    grab.x += ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER);
    grab.y += ::GetSystemMetrics(SM_CYSMCAPTION) + ::GetSystemMetrics(SM_CYEDGE) + ::GetSystemMetrics(SM_CYFRAME) +
              ::GetSystemMetrics(SM_CYBORDER);
    const int current = source->GetCurrentTab();
    if (current > 0)
      if (const int right = source->TabRightEdge(current - 1); right > 0) grab.x -= right;
    const CPoint at(point.x - grab.x, point.y - grab.y);
    if (GetPanelCount() == 1 && GetPanel(0) == source && source->GetFormCount() == 1) {
      if (m_pDockSite) m_pDockSite->FloatControlBar(this, at, CBRS_ALIGN_TOP);
      return;
    }
    targetBar = FindEmptyDialogBar(true, nullptr, m_pDockSite);
    if (targetBar == nullptr || targetBar->GetPanelCount() == 0) return;
    if (targetBar->m_pDockSite) targetBar->m_pDockSite->FloatControlBar(targetBar, at, CBRS_ALIGN_TOP);
    target = targetBar->GetPanel(0);
    index = 0;
  }
  source->MoveCurrentFormTo(target, index);
  CompactPanels();
  if (IsEmpty()) HideBar();
  target->SelectTab(index);
  if (targetBar->m_pDockSite) targetBar->m_pDockSite->RecalcLayout();
  targetBar->ShowBar();
  target->Invalidate();
}
