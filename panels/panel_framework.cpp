#include "panels/panel_framework.h"

#include <algorithm>
#include <memory>

#include "core/dc/mv_tool.h"
#include "panels/dock_dynamic_help.h"
#include "panels/dock_form_factory.h"
#include "panels/panel_layout.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/gdi/gdi.h"

namespace mv::panels {

std::vector<CDragDlg*>& DialogBars() {
  static std::vector<CDragDlg*> bars;
  return bars;
}

BYTE& NextDialogId() {
  static BYTE next = 0;
  return next;
}

std::map<std::uint32_t, ClosedFormPlace>& ClosedForms() {
  static std::map<std::uint32_t, ClosedFormPlace> closed;
  return closed;
}

bool& PanelDockingAllowed() {
  static bool allowed = true;
  return allowed;
}

CDragDlg*& HelpBar() {
  static CDragDlg* bar = nullptr;
  return bar;
}

namespace {
std::unique_ptr<CDockDynamicHelp>& HelpPane() {
  static std::unique_ptr<CDockDynamicHelp> pane;
  return pane;
}
}  // namespace

void DeleteHelpPane() {
  std::unique_ptr<CDockDynamicHelp> pane = std::move(HelpPane());
  if (pane && pane->GetSafeHwnd()) pane->DestroyWindow();
}

bool MakeHelpPane(CDragDlg& bar) {
  DeleteHelpPane();
  CPanelDpHolder* panel = bar.GetPanel(0);
  auto pane = std::make_unique<CDockDynamicHelp>();
  if (panel == nullptr || !pane->CreatePane(panel)) {
    if (HelpBar() == &bar) HelpBar() = nullptr;
    return false;
  }
  HelpBar() = &bar;
  pane->ShowWindow(SW_SHOW);
  HelpPane() = std::move(pane);
  bar.SendMessage(WM_SIZE, 0, 0);  // the pane takes the bar's size
  return true;
}

void DeleteAllDialogBars() {
  while (!DialogBars().empty()) delete DialogBars().front();
  ClosedForms().clear();
  NextDialogId() = 0;
}

}  // namespace mv::panels

using mv::panels::DialogBars;

namespace {

constexpr int kDefaultBarWidth = 240;
constexpr UINT kFirstBarId = 59425;
constexpr DWORD kBarStyle = WS_CHILD | 0x1405;  // left alignment, right border, dynamic size

bool IsShown(const CDragDlg& bar) { return bar.GetSafeHwnd() && (bar.GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

int PanelHeightUnit() {
  constexpr int kUnit = 246;
  // Not a screen context: that composes the whole screen, and the frame's
  // layout asks here many times.
  const double scale = GetScreenLogPixelsX() / 96.0;
  return scale > 1 ? static_cast<int>(scale * kUnit) : kUnit;
}

CDragDlg* CreateDialogBar(const RECT* rect, CFrameWnd* parent) {
  const int width = rect ? rect->right - rect->left : kDefaultBarWidth;
  const int height = rect ? rect->bottom - rect->top : PanelHeightUnit();
  auto* bar = new CDragDlg;
  if (parent == nullptr) parent = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  const UINT id = kFirstBarId + static_cast<UINT>(DialogBars().size());
  if (parent == nullptr || !bar->Create(u"", parent, CSize(width, height), TRUE, id, kBarStyle)) {
    delete bar;
    return nullptr;
  }
  // The dock side redraws its bars and what they hold after each layout;
  // a bar clipping its panels would leave them out.
  bar->ModifyStyle(WS_CLIPCHILDREN, 0);
  bar->AddPanel();
  bar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  return bar;
}

CDragDlg* FindEmptyDialogBar(bool create, const RECT* rect, CFrameWnd* parent) {
  for (CDragDlg* bar : DialogBars())
    if (bar->IsEmpty()) return bar;
  return create ? CreateDialogBar(rect, parent) : nullptr;
}

CDragDlg* FindDialogBarById(BYTE dialogId) {
  for (CDragDlg* bar : DialogBars())
    if (bar->GetDialogId() == dialogId) return bar;
  return nullptr;
}

CDragDlg* FindDialogBarHoldingForm(UINT formId) {
  for (CDragDlg* bar : DialogBars())
    if (bar->FindPanelHoldingForm(formId)) return bar;
  return nullptr;
}

CDlgForm* FindFormInDialogBars(UINT formId) {
  for (CDragDlg* bar : DialogBars())
    if (CPanelDpHolder* panel = bar->FindPanelHoldingForm(formId)) return panel->FindForm(formId);
  return nullptr;
}

void UpdateFormIfShown(UINT formId) {
  if (CDlgForm* form = FindFormInDialogBars(formId); form && form->GetSafeHwnd()) form->UpdateControls();
}

DialogBarHit HitTestDialogBars(POINT screen) {
  for (CDragDlg* bar : DialogBars())
    if (const DialogBarHit hit = bar->HitTest(screen); hit.code != 0) return hit;
  return {};
}

bool AnyDialogBarHidden() {
  return std::any_of(DialogBars().begin(), DialogBars().end(),
                     [](const CDragDlg* bar) { return !bar->IsEmpty() && !IsShown(*bar); });
}

void ToggleAllDialogBars() {
  const bool show = AnyDialogBarHidden();
  for (CDragDlg* bar : DialogBars()) {
    if (show && !IsShown(*bar) && !bar->IsEmpty()) bar->ShowBar();
    if (!show && IsShown(*bar)) bar->HideBar();
  }
}

void ToggleForm(UINT formId, bool show) {
  // A layout stored before the program had a help bar has none to show.
  if (formId == mv::forms::kDynamicHelp && show && mv::panels::HelpBar() == nullptr) CreateHelpBar(nullptr);
  CDragDlg* bar = FindDialogBarHoldingForm(formId);
  if (bar && show) {
    if (bar == mv::panels::HelpBar())
      mv::panels::ClosedForms().erase(formId);
    else if (CPanelDpHolder* panel = bar->FindPanelHoldingForm(formId))
      panel->ActivateForm(formId);
    bar->ShowBar();
    if (CDockDynamicHelp* pane = CDockDynamicHelp::Current()) pane->ShowTopic(-1, false);
    return;
  }
  const auto& closed = mv::panels::ClosedForms();
  if (const auto entry = closed.find(formId); entry != closed.end()) bar = FindDialogBarById(entry->second.dialogId);
  if (bar == nullptr) bar = FindEmptyDialogBar(true, nullptr, nullptr);
  if (bar == nullptr) return;
  bar->ShowHideForm(formId, show);
  bar->CompactPanels();
  if (CPanelDpHolder* panel = show ? bar->FindPanelHoldingForm(formId) : nullptr) {
    panel->SelectTab(panel->FindFormTab(formId));
    panel->Invalidate();
  }
}

bool mv::help::ShowHelpPage(const std::u16string& page) {
  // The window that asked (a dialog's Help button, F1) stays the active
  // one: showing the bar and its page would hand activation to the frame.
  const HWND asking = ::GetActiveWindow();
  ToggleForm(mv::forms::kDynamicHelp, true);
  CDockDynamicHelp* pane = CDockDynamicHelp::Current();
  const bool shown = pane != nullptr && pane->ShowPage(page);
  if (asking != nullptr && ::IsWindow(asking) && ::GetActiveWindow() != asking) ::SetActiveWindow(asking);
  return shown;
}
